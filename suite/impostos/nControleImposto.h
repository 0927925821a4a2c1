#pragma once
// Tax-code group checker: tells whether a collection code and its variation,
// held in two fields of a registration, name a tax of the suite's registry
// (IMPOSTO) that belongs to one of the checker's tax groups
// (CODIGOGRUPOIMPOSTO: "3.01" ISS, "1.02" IRRF, "4.02" INSS, "1.11" PIS,
// COFINS and CSLL ...).
//
// Use, in a registration:
//   DataModuleCreate:        m_ctrl.AddImpostoGrupo("3.01");
//   nClientDataSetAfterOpen: m_ctrl.SetCodigoImposto(Campo("CODIGOIMPOSTO"));
//                            m_ctrl.SetVariacaoImposto(Campo("VARIACAOIMPOSTO"));
//   DepoisConfigurar:        m_ctrl.CriarControleImposto(form);
//   ValidarDado:             if (!m_ctrl.ValidarImpostoGrupo()) throw EnField(...);
#include "nSuiteGlobal.h"
#include "data/nSQLDataSet.h"
#include <QString>
#include <QStringList>
#include <QVariant>

class TnField;
class TnFormRegistro;

class NSUITE_EXPORT TnControleImposto {
public:
    TnControleImposto() = default;
    explicit TnControleImposto(const QString& grupo) { AddImpostoGrupo(grupo); }

    // Adds a tax group the code may belong to (blanks around it ignored; a
    // group added twice counts once).
    void AddImpostoGrupo(const QString& grupo);
    const QStringList& Grupos() const { return m_grupos; }

    // The fields holding the collection code and its variation (they belong
    // to the registration's dataset and outlive the checker's use of them).
    void SetCodigoImposto(TnField* campo) { m_codigo = campo; }
    void SetVariacaoImposto(TnField* campo) { m_variacao = campo; }
    TnField* CodigoImposto() const { return m_codigo; }
    TnField* VariacaoImposto() const { return m_variacao; }

    // Readies the checker for the registration's form: the link editors of
    // the code and of the variation list only the taxes of the groups. A
    // null form (headless) is skipped.
    void CriarControleImposto(TnFormRegistro* form) const;

    // True when the code and variation of the bound fields name a row of
    // IMPOSTO in one of the groups; false when a field is unbound or empty,
    // when no row has that code and variation, when the row is of another
    // group, and when the checker has no group.
    bool ValidarImpostoGrupo() const;
    // The same check for a code and variation given as values.
    bool ValidarImpostoGrupo(const QVariant& codigo, const QVariant& variacao) const;

    // The condition on IMPOSTO's columns that admits the taxes of the groups
    // ("CODIGOGRUPOIMPOSTO in (?, ...)", values bound); one that admits no
    // row when the checker has no group.
    TnCondicao CondicaoGrupos() const;

private:
    QStringList m_grupos;
    TnField* m_codigo = nullptr;
    TnField* m_variacao = nullptr;
};
