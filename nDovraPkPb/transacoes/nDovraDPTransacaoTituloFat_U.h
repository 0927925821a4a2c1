#pragma once
// What a transaction integrated from the billing module settled, read only:
// the receipts of billing receivables linked through DOVRAACERTOCXFINCR
// (TnDovraDPTransacaoTituloFatCR) and the service invoices linked through
// DOVRAACERTOCXFINSERVICONOTA (TnDovraDPTransacaoTituloFatNF), of the shared
// transaction's office and code. The rows are read when the view is built.
#include "registration/nDMPowerParam.h"
#include <memory>

class TnClientDataSet;

class TnDovraDPTransacaoTituloFat : public TnDMPowerParam {
public:
    TnDovraDPTransacaoTituloFat();
    ~TnDovraDPTransacaoTituloFat() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* CdsTitulos() const { return m_cds.get(); }
    TnClientDataSet* FindDataSet(const QString& nome) override;

protected:
    virtual void carregar(int codigoEscrit, int codigoAcerto) = 0;
    std::unique_ptr<TnClientDataSet> m_cds;
};

class TnDovraDPTransacaoTituloFatCR : public TnDovraDPTransacaoTituloFat {
public:
    void DataModuleCreate() override;
protected:
    void carregar(int codigoEscrit, int codigoAcerto) override;
};

class TnDovraDPTransacaoTituloFatNF : public TnDovraDPTransacaoTituloFat {
public:
    void DataModuleCreate() override;
protected:
    void carregar(int codigoEscrit, int codigoAcerto) override;
};
