#pragma once
// The rental titles a settlement of the rental finality wrote off, read only:
// one row per title (the first write-off found) for the shared transaction's
// office and code. The rows are read when the view is built.
#include "registration/nDMPowerParam.h"
#include <memory>

class TnClientDataSet;
class TTransacao;

class TnDovraDPTransacaoTituloLocacao : public TnDMPowerParam {
public:
    TnDovraDPTransacaoTituloLocacao();
    ~TnDovraDPTransacaoTituloLocacao() override;
    void DataModuleCreate() override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEscrit"); }
    void DepoisConfigurar(TnFormProcesso* form) override;
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* FindDataSet(const QString& nome) override;
    TnClientDataSet* CdsTitulos() const { return m_cds.get(); }

private:
    void carregar(int codigoEscrit, int codigoAcerto);
    TTransacao* FTransacao = nullptr;
    std::unique_ptr<TnClientDataSet> m_cds;
};
