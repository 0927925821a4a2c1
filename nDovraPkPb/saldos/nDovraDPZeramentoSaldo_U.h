#pragma once
// Zeroing of the result accounts at a base date: every analytic account of
// the groups marked in the zeroing configuration is brought to zero against
// the counterpart account, the counterpart is closed with the net result and,
// when so configured, the result goes to the profit or the loss account. All
// entries are cash entries of origin 8. The cancellation deletes them.
#include "registration/nDMPowerParam.h"

class TnDovraDPGerarSaldoContaIndividual;

class TnDovraDPZeramentoSaldo : public TnDMPowerParam {
public:
    TnDovraDPZeramentoSaldo();
    ~TnDovraDPZeramentoSaldo() override;
    void DataModuleCreate() override;
    QString PegarVerificaSelecao() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    void Executar() override;

    static QString MsgSemConfiguracao();

private:
    TnDovraDPGerarSaldoContaIndividual* FDMGeraSaldo = nullptr;
    QDate FDataBase;
    int FCodigoEscrit = 0, FCodUsuAtivo = 0;
    QString FFiltroClassifGrupo, FComplemento;
};

class TnDovraDPCancelarZeramentoSaldo : public TnDMPowerParam {
public:
    QString PegarVerificaSelecao() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
};
