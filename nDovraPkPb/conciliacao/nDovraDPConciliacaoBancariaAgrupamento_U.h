#pragma once
// "Agrupamento Extrato/Caixa": the cash entries and statement lines one link
// of the bank reconciliation groups, shown read-only.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"

class TnCaixaExtrato;

class TnDovraDPConciliacaoBancariaAgrupamento : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    void DeterminarExtrato(TnCaixaExtrato* ligacao) { FCaixaExtrato = ligacao; }
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* FindDataSet(const QString& nome) override;
    TnClientDataSet CdsCaixa, CdsExtrato;
    TnCaixaExtrato* FCaixaExtrato = nullptr;
};

// Both grids on a visual form (nDovraDPConciliacaoBancaria_ui.cpp).
inline const TnGancho<void(TnDovraDPConciliacaoBancariaAgrupamento& dp, TnFormProcesso* form)>
    GanchoFormAgrupamento{"TnDovraDPConciliacaoBancariaAgrupamento", "ConfigurarForm"};
