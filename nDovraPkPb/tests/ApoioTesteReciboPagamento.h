/*
 * Writes one payable of two instalments with three payments in two settlements, as data for the
 * payment receipt report. SetUp inserts the office, supplier, account and header and then the
 * payments through Baixa. Parametros passes the report the keys that choose which payments it
 * prints; running the report is left to the tests.
 */
#pragma once
// What test_recibo_pagamento.cpp and test_recibo_pagamento_ui.cpp share.
#include "nTestes.h"
#include "pagar/TarvoRRReciboTransacaoPagamento_U.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteReciboPagamento : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        InserirLinha(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Contábil Um"}});
        InserirLinha(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 7}, {"NOME", "Fornecedor Sete"}});
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 20}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "20"}, {"DESCRCONTA", "Conta 20"},
                               {"NATURSALDO", 1}});
        Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 8}, {"CODIGOPESSOAFIN", 7},
                                       {"DATALANCAMENTOPAGCAB", QDate(2025, 1, 10)}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0},
                                       {"PARCELASCAB", 2}, {"DATAVENCTOPAGCAB", QDate(2025, 2, 10)}, {"VALORPAGCAB", "100.00"},
                                       {"SITUACAOPAG", 2}, {"NUMERONF", 455}});
        // instalment 2: two payments of settlement 30, one of another settlement
        Baixa(2, 1, QDate(2025, 3, 1), "20.00", "1.50", "0.25", "0.75", 30);
        // The empty braces become null values, so this payment has no fine, interest or discount
        // at all, unlike a zero. Settlement 30 thus adds up to 20.00 + 10.00 = 30.00, with extras
        // only on its first payment.
        Baixa(2, 2, QDate(2025, 3, 2), "10.00", {}, {}, {}, 30);
        // Has the same payment code 1 as the first row but on instalment 1, so the payment code
        // alone does not identify a payment; the instalment is needed too.
        Baixa(1, 1, QDate(2025, 3, 3), "50.00", {}, {}, {}, 31);
    }
    // Office 1 and payable 8 are fixed. The history text comes from the payment code, so code 1
    // gives "Pagamento 1" on both instalments.
    static void Baixa(int pagar, int baixa, const QDate& data, const char* valor, const QVariant& multa, const QVariant& juro,
                      const QVariant& desconto, int acerto)
    {
        Inserir("DOVRACONTAPAGARBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 8}, {"CODIGOPAGAR", pagar},
                                         {"CODIGOPAGBAIXA", baixa}, {"DATALANCAMENTOBAIXA", data},
                                         {"VALORBAIXA", QString::fromLatin1(valor)}, {"VALORMULTABAIXA", multa},
                                         {"VALORJUROBAIXA", juro}, {"VALORDESCBAIXA", desconto}, {"CODIGOACERTO", acerto},
                                         {"HISTORICOBAIXA", QStringLiteral("Pagamento %1").arg(baixa)}});
    }
    // All keys go in as text, and the office is always 1. An empty text is passed on as it is, so
    // a test can leave a key open without skipping the call.
    static void Parametros(TTarvoRRReciboTransacaoPagamento& r, const QString& acerto, const QString& cab,
                           const QString& pagar, const QString& baixa)
    {
        r.SetParam(QStringLiteral("pCodigoEscrit"), QStringLiteral("1"));
        r.SetParam(QStringLiteral("pCodigoAcerto"), acerto);
        r.SetParam(QStringLiteral("pCodigoPagarCab"), cab);
        r.SetParam(QStringLiteral("pCodigoPagar"), pagar);
        r.SetParam(QStringLiteral("pCodigoPagBaixa"), baixa);
    }
};

} // namespace
