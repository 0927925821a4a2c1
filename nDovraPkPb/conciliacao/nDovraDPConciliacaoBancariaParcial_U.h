#pragma once
// "Conciliação Caixa Parcial": how much of one cash entry goes into the next
// link of the bank reconciliation, with the remainder shown as it is typed.
#include "registration/nDMPowerParam.h"

class TnDovraDPConciliacaoBancariaParcial : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    // pValorCaixa - pValorConciliado - pValorConciliar (not a number: 0).
    void RecalcularSaldo();
    // The run ended with OK.
    bool Confirmado = false;
    static QString MsgValorSuperior();
};
