#pragma once
// "Incluir Item do Extrato": completes one link of the bank reconciliation
// with the cash entry posted for it (office, counterpart account, operation,
// standard history and complement). A link with no cash entry gets a new one
// of the statement's value; a link that has one completes its first entry.
#include "registration/nDMPowerParam.h"

class TnCaixaExtrato;

class TnDovraDPConciliacaoBancariaDetalhe : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    void DeterminarExtrato(TnCaixaExtrato* ligacao) { FCaixaExtrato = ligacao; }
    // Text typed as the account: "0" or nothing clears it; a CPF or CNPJ
    // gives the account of that person, other text the account the search
    // finds (for the office of pCodigoEscrit); a code stays.
    void ResolverConta(const QString& texto);
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    // The run ended with OK.
    bool Confirmado = false;
    TnCaixaExtrato* FCaixaExtrato = nullptr;

private:
    QString m_descrConta;
};
