#pragma once
// The time-sheet calculation: the quantities of work of a period per company,
// establishment, service, user and module, summed from the time sheets
// (APONTAMENTO) of one configuration, left in the dataset "nClientDataSet".
// The billing-data fetch creates it by name and reads that dataset.
#include "registration/nDMClientDataSet.h"
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"
#include <memory>

class TKudraDPCalculoApontamentoModulo : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    void Executar() override;
    TnClientDataSet* FindDataSet(const QString& nome) override;
private:
    std::unique_ptr<TnClientDataSet> m_dados;
};

// The time sheets, typed by hand.
class TKudraDMApontamento : public TnDMClientDataSet {};
