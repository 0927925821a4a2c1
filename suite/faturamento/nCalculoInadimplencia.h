#pragma once
// Interest on a receivable paid late, up to a base date.
//  - kind 0 (the cash account's rate): simple interest pro rata,
//    value x CAIXACONTA.TAXAJUROCONTA / 100 x days late / 30;
//  - kind 1 (a currency as an index): value x (quotation on the base date /
//    quotation on the start date - 1), each quotation the latest one on or
//    before its date. A missing quotation adds nothing and leaves an error
//    line naming the currency and the date.
// Days late run from the start date to the base date (none when the base
// date is not later). Each interest is rounded half away from zero to cents.
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

class NSUITE_EXPORT TnCalculoInadimplencia {
public:
    // `juroSimples` is kept for the callers that pass it (always true).
    TnCalculoInadimplencia(bool juroSimples, const QDate& dataBase, int codigoMoeda, int tipoCalculo);

    Decimal CalcularJuro(const QDate& dataInicio, const Decimal& valor, int codigoCaixaConta);

    // Lines of the calculation (level, text), in the order given.
    QList<QPair<int, QString>> Mensagens;
    static QString MsgSemCotacao() { return QStringLiteral("Não existe cotação da moeda %1 até o dia %2: juros não calculados."); }

private:
    // The latest quotation on or before `data`; false when there is none.
    bool cotacao(const QDate& data, Decimal& valor);
    QDate m_dataBase;
    int m_moeda = 0;
    int m_tipo = 0;
    QHash<int, Decimal> m_taxas;
};
