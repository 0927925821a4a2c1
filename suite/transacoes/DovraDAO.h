#pragma once
// Readers the transaction screens share: the service invoice behind a
// billing receivable, the office configuration's tax accounts and histories,
// and the quotation of the national currency.
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// One item of a service invoice with its service.
struct NSUITE_EXPORT TnServicoNotaItem {
    int Sequencia = 0;
    int CodigoServico = 0;
    QString DescrServico;
    int CodigoConta = 0;          // the service's chart account (0: none)
    // Sign of the service (TIPOSERVICO): 1 revenue, -1 deduction, 0 none
    // (treated as revenue by the callers).
    int Sinal = 1;
    Decimal Valor;
    QString Observacao;
};

// A service invoice (SERVICONOTA) and its items.
struct NSUITE_EXPORT TnServicoNota {
    int CodigoEscrit = 0;
    QString SerieNS;
    int NumeroNS = 0;
    int CodigoCliente = 0;
    QDate DataEmissao;
    QString NumeroDctoCR;
    bool Cancelada = false;
    Decimal ValorBruto, ValorLiquido;
    // Withheld taxes.
    Decimal ValorIRRF, ValorCSLL, ValorPIS, ValorCOFINS, ValorINSS, ValorISS;
    QList<TnServicoNotaItem> Itens;
};

class NSUITE_EXPORT TnServicoNotaDAO {
public:
    // The invoice of a billing receivable (office, document): the one the
    // receivable names by series and number. No value when there is none.
    static std::optional<TnServicoNota> PegarServicoNotaByContaReceber(int codigoEscrit, const QString& numeroDctoCR);
};

// Account (with its description) and history of one withheld tax.
struct NSUITE_EXPORT TnContaImpostoCfg {
    int CodigoConta = 0;
    QString DescrConta;
    int CodigoHistorico = 0;
};

// What the transaction screens read of an office's configuration.
struct NSUITE_EXPORT TnCfgEscritorio {
    int CodigoEscrit = 0;
    TnContaImpostoCfg IRRF, CSLL, PIS, COFINS, ISS, INSS;
    int CodigoServicoTroco = 0;
    int CodigoContaTroco = 0;     // the change service's chart account
    int CodigoHistCred = 0;
    QString ComplHistCred;
};

class NSUITE_EXPORT TnCfgEscritorioDAO {
public:
    // The office's configuration (CFGESCRITORIO); no value when it has none.
    static std::optional<TnCfgEscritorio> PegarCfgEscritorioByEscritorio(int codigoEscrit);
};

class NSUITE_EXPORT TDovraTransacao {
public:
    // Code of the national currency in the module's currencies.
    static constexpr int CodigoMoedaReal = 0;
    // Quotation of the national currency: always 1.
    static Decimal GetReal() { return Decimal(1); }
};
