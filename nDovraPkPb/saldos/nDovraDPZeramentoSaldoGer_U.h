#pragma once
// Managerial zeroing at a base date: every cost centre's account balance of
// the office is brought to zero by managerial zeroing rows; the
// cancellation deletes the rows of the office and date.
#include "registration/nDMPowerParam.h"

class TnDovraDPZeramentoSaldoGer : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    QString PegarVerificaSelecao() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    void Executar() override;
    // Direction of the zeroing row of a value V in a centre group of
    // nature N: for N = 1, 1 (debit) when V < 0, else -1; otherwise 1 when
    // V > 0, else -1.
    static int Direcao(int natureza, const Decimal& valor);

private:
    int FCodigoEscrit = 0;
    QDate FDataBase;
};

class TnDovraDPCancelarZeramentoSaldoGer : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    QString PegarVerificaSelecao() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    void Executar() override;

private:
    int FCODIGOESCRIT = 0;
    QDate FDataBase;
};
