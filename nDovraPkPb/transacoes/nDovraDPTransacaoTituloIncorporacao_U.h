#pragma once
// The supplier-invoice instalments of the development module that a
// settlement of the development finality wrote off, read only, for the shared
// transaction's office and code. Read when the view is built and on every
// run.
#include "registration/nDMPowerParam.h"
#include <memory>

class TnClientDataSet;

class TnDovraDPTransacaoTituloIncorporacao : public TnDMPowerParam {
public:
    TnDovraDPTransacaoTituloIncorporacao();
    ~TnDovraDPTransacaoTituloIncorporacao() override;
    void DataModuleCreate() override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEscrit"); }
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* FindDataSet(const QString& nome) override;
    TnClientDataSet* nClientDataSet() const { return m_cds.get(); }

private:
    void PegarDadosBaixa();
    std::unique_ptr<TnClientDataSet> m_cds;
};
