// Business services of the billing run: business day, currency quotation and
// approximate taxes of the tax-transparency law.
#include "nTestes.h"
#include "faturamento/nServicosFaturamento.h"
#include "data/nConexao.h"

namespace {

class ServicosFaturamentoTeste : public TnTesteBanco {};

// Easter week of 2024 puts the cases side by side: the 28th is a Thursday, the 30th and 31st are
// the weekend and April 1 is a Monday. Friday the 29th is in neither table, so it counts as a
// business day.
TEST_F(ServicosFaturamentoTeste, DiaUtilPulaFimDeSemanaEFeriadosDaTabela)
{
    InserirLinha(QStringLiteral("FERIADO"), {{"CODIGOTABFERIADO", 1}, {"DATAFERIADO", QDate(2024, 4, 1)}});
    InserirLinha(QStringLiteral("FERIADO"), {{"CODIGOTABFERIADO", 2}, {"DATAFERIADO", QDate(2024, 3, 28)}});
    struct Caso { QDate data; int tabela; bool avancar; QDate esperado; };
    // A date that is already a business day is returned unchanged in both directions. Otherwise
    // the search steps one way until weekend and holidays are both behind it: from Saturday the
    // 30th with table 1 it passes Sunday and Monday's holiday and stops on Tuesday, April 2.
    const std::vector<Caso> casos{
        {QDate(2024, 3, 27), 1, true, QDate(2024, 3, 27)},   // a Wednesday stays
        {QDate(2024, 3, 30), 0, true, QDate(2024, 4, 1)},    // Saturday, no table: Monday
        {QDate(2024, 3, 30), 1, true, QDate(2024, 4, 2)},    // Monday is a holiday of table 1
        {QDate(2024, 3, 30), 2, true, QDate(2024, 4, 1)},    // table 2's holiday is another day
        {QDate(2024, 3, 31), 2, false, QDate(2024, 3, 29)},  // backwards: Friday
        {QDate(2024, 3, 29), 2, false, QDate(2024, 3, 29)},
        {QDate(2024, 3, 31), 2, true, QDate(2024, 4, 1)},
        {QDate(2024, 3, 28), 2, false, QDate(2024, 3, 27)},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(PegarDiaUtil(c.data, c.tabela, c.avancar), c.esperado) << c.data.toString(Qt::ISODate).toStdString() << ' ' << c.tabela;
    // An invalid date has no day to step from and comes back invalid.
    EXPECT_FALSE(PegarDiaUtil(QDate(), 1, true).isValid());
}

TEST_F(ServicosFaturamentoTeste, CotacaoDaDataQueOTipoPede)
{
    InserirLinha(QStringLiteral("MOEDA"), {{"CODIGOMOEDA", 1}, {"NOMEMOEDA", "Diária"}, {"TIPOCOTACAO", 1}});
    InserirLinha(QStringLiteral("MOEDA"), {{"CODIGOMOEDA", 2}, {"NOMEMOEDA", "Mensal"}, {"TIPOCOTACAO", 2}});
    // This currency is given no TIPOCOTACAO, and its quotation is then looked up on January 1 of
    // the year.
    InserirLinha(QStringLiteral("MOEDA"), {{"CODIGOMOEDA", 3}, {"NOMEMOEDA", "Anual"}});
    InserirLinha(QStringLiteral("COTACAO"), {{"CODIGOMOEDA", 1}, {"DATACOTACAO", QDate(2024, 3, 15)}, {"VALORCOTACAO", "4.987654"}});
    InserirLinha(QStringLiteral("COTACAO"), {{"CODIGOMOEDA", 2}, {"DATACOTACAO", QDate(2024, 3, 1)}, {"VALORCOTACAO", "5.100000"}});
    InserirLinha(QStringLiteral("COTACAO"), {{"CODIGOMOEDA", 3}, {"DATACOTACAO", QDate(2024, 1, 1)}, {"VALORCOTACAO", "6.000000"}});
    const QDate base(2024, 3, 15);
    // Each call overwrites d with the date it looked up, which for March 15 is the day itself,
    // March 1 or January 1.
    QDate d;
    EXPECT_EQ(PegarCotacaoMoeda(1, base, &d), D("4.987654"));
    EXPECT_EQ(d, base);
    EXPECT_EQ(PegarCotacaoMoeda(2, base, &d), D("5.1"));
    EXPECT_EQ(d, QDate(2024, 3, 1));
    EXPECT_EQ(PegarCotacaoMoeda(3, base, &d), D("6"));
    EXPECT_EQ(d, QDate(2024, 1, 1));
    // No quote on the date asked: 0, and the date is told.
    EXPECT_EQ(PegarCotacaoMoeda(1, QDate(2024, 3, 16), &d), D("0"));
    EXPECT_EQ(d, QDate(2024, 3, 16));
    // Currency 9 has no row at all: the lookup falls back to January 1, as for currency 3, and
    // gives 0 instead of failing.
    EXPECT_EQ(PegarCotacaoMoeda(9, base, &d), D("0"));
    EXPECT_EQ(d, QDate(2024, 1, 1));
}

TEST_F(ServicosFaturamentoTeste, ValorIbptPorEsferaEMensagem)
{
    TnValorIBPT calc(QStringLiteral("SP"), QStringLiteral("Lei 12.741/2012"));
    calc.Valor = D("1000.00");
    calc.AliqFederal = D("13.45");
    calc.AliqEstadual = D("0");
    calc.AliqMunicipal = D("2.01");
    calc.AliqImportado = D("15.45");
    calc.Chave = QStringLiteral("W7H2");
    calc.Fonte = QStringLiteral("IBPT");
    // Each amount is Valor times its rate over 100, so 1000.00 at 13.45% gives 134.5. The inputs
    // must be set before this call.
    calc.CalcularImpostos();
    EXPECT_EQ(calc.ValorFederal(), D("134.5"));
    EXPECT_EQ(calc.ValorMunicipal(), D("20.1"));
    EXPECT_EQ(calc.ValorEstadual(), D("0"));
    EXPECT_EQ(calc.ValorImportado(), D("154.5"));
    // The total adds the federal, state and municipal amounts, 134.50 + 0.00 + 20.10 = 154.60; the
    // imported amount of 154.5 is left out. A zero rate is still printed.
    EXPECT_EQ(calc.MontarMensagem(),
              QStringLiteral("Val Aprox Tributos R$ 154,60 (15,46%): Federal R$ 134,50 (13,45%), Estadual R$ 0,00 (0,00%), "
                             "Municipal R$ 20,10 (2,01%). Fonte: IBPT W7H2"));
    // Amounts keep four places.
    calc.Valor = D("33.33");
    // The amounts are worked out again from the new Valor: 33.33 * 13.45 / 100 = 4.482885, kept as
    // 4.4829.
    calc.CalcularImpostos();
    EXPECT_EQ(calc.ValorFederal(), D("4.4829"));
}

} // namespace
