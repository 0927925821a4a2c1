#pragma once
// Selection of stored transactions for their conference: the transactions of
// a period that meet the filters, loaded with their lines (TTransacao).
//
// Filters (texts of codes and ranges as "1;3-5"; empty or 0 = not given):
//  - offices, operation types (FINALIDADEACERTO) and transaction codes;
//  - ValorMinimo / ValorMaximo bound the transaction's origin total;
//  - Documento: a line settles that title (a billing receivable's number,
//    or the code of a payable or receivable header);
//  - ClienteFornecedor: a line settles a title of one of those persons;
//  - CodigoConta, CodigoHistCtb: any line on one of those accounts, with one
//    of those standard histories;
//  - ComplHistorico: contained in any line's history text, any letter case.
// Order: 1 by office and code, 2 by date, office and code.
// Every value is bound.
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include <QDate>
#include <QString>
#include <memory>
#include <vector>

class TTransacao;

class NSUITE_EXPORT TnConferenciaTransacoes {
public:
    QDate DataInicial, DataFinal;
    QString CodigoEscritIncl, TipoOperacaoIncl, CodigoAcertoIncl;
    Decimal ValorMinimo, ValorMaximo;
    QString Documento, ClienteFornecedor, CodigoConta, CodigoHistCtb, ComplHistorico;
    int Ordenar = 1;

    std::vector<std::unique_ptr<TTransacao>> Consultar() const;
};
