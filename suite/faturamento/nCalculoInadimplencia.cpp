/*
 * Works out late interest either from the ratio of two currency quotations or from the cash
 * account's rate and the days late, as chosen at construction. Rates are kept per account for the
 * life of the object, so a rate changed meanwhile is not seen. Missing quotations pile up in
 * Mensagens while the interest comes back as zero.
 */
#include "faturamento/nCalculoInadimplencia.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include "campos/CAIXACONTA.h"

TnCalculoInadimplencia::TnCalculoInadimplencia(bool juroSimples, const QDate& dataBase, int codigoMoeda, int tipoCalculo)
    : m_dataBase(dataBase), m_moeda(codigoMoeda), m_tipo(tipoCalculo)
{
    Q_UNUSED(juroSimples);
}

bool TnCalculoInadimplencia::cotacao(const QDate& data, Decimal& valor)
{
    const QVariant v = PegarValorCampo(
        QStringLiteral("COTACAO"), QStringLiteral("VALORCOTACAO"),
        TnCondicao(QStringLiteral("CODIGOMOEDA = ? and DATACOTACAO = (select max(DATACOTACAO) from COTACAO "
                                  "where CODIGOMOEDA = ? and DATACOTACAO <= ?)"),
                   {m_moeda, m_moeda, data}));
    if (v.isNull()) {
        Mensagens.append({0, MsgSemCotacao().arg(m_moeda).arg(FormatarData(data))});
        return false;
    }
    valor = Decimal::fromVariant(v, 6, QStringLiteral("VALORCOTACAO"));
    return true;
}

Decimal TnCalculoInadimplencia::CalcularJuro(const QDate& dataInicio, const Decimal& valor, int codigoCaixaConta)
{
    // Leaving before any lookup means a receivable that is not late adds no message.
    if (!dataInicio.isValid() || !m_dataBase.isValid() || m_dataBase <= dataInicio) return Decimal();
    if (m_tipo == 1) {
        Decimal inicio, fim;
        // Both dates are looked up, so each missing one is reported.
        const bool temInicio = cotacao(dataInicio, inicio);
        const bool temFim = cotacao(m_dataBase, fim);
        if (!temInicio || !temFim || inicio.isZero()) return Decimal();
        // With quotations 2.00 and 2.10, a value of 1000 gives 1000 x (1.05 - 1) = 50.00. A zero
        // starting quotation has already returned, as it would be the divisor.
        return (valor * (fim / inicio - Decimal(1))).round(2);
    }
    auto it = m_taxas.constFind(codigoCaixaConta);
    if (it == m_taxas.constEnd()) {
        const QVariant t = PegarValorCampo(campos::CAIXACONTA::Tabela, campos::CAIXACONTA::TAXAJUROCONTA,
                                           TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {codigoCaixaConta}));
        // An account without a rate is stored as zero, so it too is queried just once.
        it = m_taxas.insert(codigoCaixaConta, t.isNull() ? Decimal() : Decimal::fromVariant(t, 6, QStringLiteral("TAXAJUROCONTA")));
    }
    const qint64 dias = dataInicio.daysTo(m_dataBase);
    // The 3000 is 100 for the percentage times 30 days: 1000 at 2 for 15 days is 30000 / 3000 =
    // 10.00.
    return (valor * *it * Decimal(dias) / Decimal(3000)).round(2);
}
