// Interest of a late receivable: the cash account's rate pro rata, or a
// currency taken as an index.
#include "nTestes.h"
#include "faturamento/nCalculoInadimplencia.h"

namespace {

class CalculoInadimplenciaTeste : public TnTesteBanco {
protected:
    static void Conta(int codigo, const char* taxaJuro)
    {
        InserirLinha(QStringLiteral("CAIXACONTA"),
                     {{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", QStringLiteral("Conta %1").arg(codigo)},
                      {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", QString::fromLatin1(taxaJuro)}, {"TARIFABANCARIA", "0"}});
    }
    static void Cotacao(const QDate& data, const char* valor)
    {
        InserirLinha(QStringLiteral("COTACAO"),
                     {{"CODIGOMOEDA", 3}, {"DATACOTACAO", data}, {"VALORCOTACAO", QString::fromLatin1(valor)}});
    }
};

TEST_F(CalculoInadimplenciaTeste, TaxaDaContaProRata)
{
    Conta(1, "2.00");
    Conta(2, "0.00");
    const QDate base(2024, 2, 10);
    TnCalculoInadimplencia c(true, base, 0, 0);
    struct Caso { QDate inicio; const char* valor; int conta; const char* juro; };
    const Caso casos[] = {
        {QDate(2024, 1, 10), "1000.00", 1, "20.67"},  // 31 days: 1000 x 2% x 31/30 = 20.666...
        {QDate(2024, 1, 11), "1000.00", 1, "20.00"},  // 30 days
        {QDate(2024, 2, 9), "100.00", 1, "0.07"},     // one day: 0.0666... half away from zero
        {QDate(2024, 2, 10), "1000.00", 1, "0.00"},   // due on the base date
        {QDate(2024, 3, 1), "1000.00", 1, "0.00"},    // due later
        {QDate(2024, 1, 10), "1000.00", 2, "0.00"},   // no rate
        {QDate(2024, 1, 10), "1000.00", 9, "0.00"},   // no account
        {QDate(2024, 1, 10), "0.00", 1, "0.00"},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(c.CalcularJuro(k.inicio, Decimal::fromString(QString::fromLatin1(k.valor)), k.conta).toString(2),
                  QString::fromLatin1(k.juro))
            << k.inicio.toString(Qt::ISODate).toStdString() << ' ' << k.conta;
    EXPECT_TRUE(c.Mensagens.isEmpty());
}

TEST_F(CalculoInadimplenciaTeste, MoedaComoIndiceComCotacaoMaisRecente)
{
    Cotacao(QDate(2024, 1, 1), "1.00");
    Cotacao(QDate(2024, 1, 5), "1.10");
    Cotacao(QDate(2024, 2, 8), "1.25");
    Cotacao(QDate(2024, 2, 20), "9.00");  // after the base date: never used
    TnCalculoInadimplencia c(true, QDate(2024, 2, 10), 3, 1);
    // 10/01 takes 05/01's 1.10 and 10/02 takes 08/02's 1.25: 1000 x (1.25/1.10 - 1) = 136.3636...
    EXPECT_EQ(c.CalcularJuro(QDate(2024, 1, 10), Decimal::fromString(QStringLiteral("1000.00")), 1).toString(2),
              QStringLiteral("136.36"));
    // on a quotation's own date: 1.00 to 1.25
    EXPECT_EQ(c.CalcularJuro(QDate(2024, 1, 1), Decimal::fromString(QStringLiteral("200.00")), 1).toString(2),
              QStringLiteral("50.00"));
    EXPECT_TRUE(c.Mensagens.isEmpty());

    // before the first quotation: nothing added, one error line naming currency and date
    EXPECT_TRUE(c.CalcularJuro(QDate(2023, 12, 31), Decimal::fromString(QStringLiteral("1000.00")), 1).isZero());
    ASSERT_EQ(c.Mensagens.size(), 1);
    EXPECT_EQ(c.Mensagens[0].first, 0);
    EXPECT_EQ(c.Mensagens[0].second, QStringLiteral("Não existe cotação da moeda 3 até o dia 31/12/2023: juros não calculados."));
}

} // namespace
