#pragma once
// Tax-code checker: binds a collection code and its variation (two fields of
// a registration) to the tax groups of the suite's tax registry (IMPOSTO) the
// code must belong to. A group names its own taxes and those of its
// subgroups: "1.02" admits a tax of group "1.02" or "1.02.01", not "1.021".
#include "nSuiteGlobal.h"
#include "data/nSQLDataSet.h"
#include <QString>
#include <QStringList>

class TnField;
class TnFormRegistro;

class NSUITE_EXPORT TnControleImposto {
public:
    void AddImpostoGrupo(const QString& grupo);
    void SetCodigoImposto(TnField* campo) { m_codigo = campo; }
    void SetVariacaoImposto(TnField* campo) { m_variacao = campo; }
    TnField* CodigoImposto() const { return m_codigo; }
    TnField* VariacaoImposto() const { return m_variacao; }
    const QStringList& Grupos() const { return m_grupos; }

    // Readies the checker for a form: the searches of the code and variation
    // editors list only the taxes of its groups.
    void CriarControleImposto(TnFormRegistro* form);
    // True when the code and variation in the two fields name a tax of the
    // registry that belongs to one of the groups (false when either field is
    // empty or no such tax exists).
    bool ValidarImpostoGrupo() const;
    // True when a tax group (CODIGOGRUPOIMPOSTO) belongs to one of the groups.
    bool GrupoAceito(const QString& grupoImposto) const;
    // Condition on IMPOSTO's columns admitting the taxes of the groups.
    TnCondicao CondicaoGrupos() const;

private:
    QStringList m_grupos;
    TnField* m_codigo = nullptr;
    TnField* m_variacao = nullptr;
};
