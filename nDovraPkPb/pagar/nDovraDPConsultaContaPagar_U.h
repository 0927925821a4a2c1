#pragma once
// Query of the payables' instalments falling due in a period, for a list of
// offices and suppliers: every instalment, or only the first one of each
// payable (listed only when its own due date is in the period). Reads only.
#include "registration/nDMPowerParam.h"
#include <memory>

class TnClientDataSet;

class TnDovraDPConsultaContaPagar : public TnDMPowerParam {
public:
    // A consult: its runs only read.
    bool SomenteConsulta() const override { return true; }
    TnDovraDPConsultaContaPagar();
    ~TnDovraDPConsultaContaPagar() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    TnClientDataSet* FindDataSet(const QString& nome) override;
    // The result grid's rows.
    TnClientDataSet* nClientDataSet = nullptr;

private:
    std::unique_ptr<TnClientDataSet> m_resultado;
};
