#pragma once
// What the ISS, IRRF and INSS exception registrations share: a tax-code
// checker of the tax's group bound to CODIGOIMPOSTO and VARIACAOIMPOSTO, and
// the office-service level of the exception shown as its detail grid.
#include "registration/nDMClientDataSet.h"
#include "impostos/nControleImposto.h"
#include <QString>
#include <memory>

class TTarvoDMExcecaoImposto : public TnDMClientDataSet {
public:
    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    void nClientDataSetAfterOpen(TnClientDataSet& ds) override;
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ValidarDado() override;

    // The checker of the tax's group (from creation to destruction).
    TnControleImposto* ControleImposto() const { return m_controle.get(); }

protected:
    // grupo: tax group of the collection code; detalhe: the class of the
    // office-service level; chave: the exception's key field; mensagem: the
    // refusal of a code outside the group.
    TTarvoDMExcecaoImposto(QString grupo, QString detalhe, QString chave, QString mensagem);

private:
    QString m_grupo, m_detalhe, m_chave, m_mensagem;
    std::unique_ptr<TnControleImposto> m_controle;
};
