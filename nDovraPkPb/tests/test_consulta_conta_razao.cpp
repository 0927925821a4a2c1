// Account ledger, headless: a stand-in balance process registered under the
// name the ledger creates, the heading and previous-balance lines, the
// running balance after the nature of the account's first group, the
// entries of the period (every value bound, entries without a standard
// history too), origins left out, and the opening of a line's transaction.
#include "ApoioTesteConsultaContaRazao.h"

namespace {

TEST_F(TesteConsultaContaRazao, SemProcessoDeSaldosAvisa)
{
    Razao().Param("pDataInicial").SetAsDate(QDate(2024, 3, 1));
    Razao().Param("pDataFinal").SetAsDate(QDate(2024, 3, 31));
    try {
        Razao().ExecutarProcesso();
        ADD_FAILURE() << "ran without the balance process";
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(), MsgRotinaIndisponivel());
    }
    EXPECT_TRUE(Razao().Grade()->IsEmpty());
}

TEST_F(TesteConsultaContaRazao, LinhasESaldoCorrentePelaNatureza)
{
    RegistrarSaldo();
    const QStringList esperado{
        "||Conta: 12 - Caixa|||",
        "29/02||Saldo Anterior...||50,00D|",
        "10/03|57|Recebimento Cliente A|30,00D|80,00D|TR",
        "11/03||Sem histórico|100,00C|20,00C|CR",
        "||Conta: 13 - Fornecedores|||",
        "29/02||Saldo Anterior...||0,00C|",
        "10/03||Recebimento Fornecedor|100,00C|100,00C|TR",
        "||Conta: 14 - Receitas|||",
        "29/02||Saldo Anterior...||-5,00|",
    };
    EXPECT_EQ(Listar({}), esperado.join(u'\n').toStdString());
    // Each account's previous balance is drawn in bold, nothing else.
    for (int l = 0; l < esperado.size(); ++l)
        EXPECT_EQ(Razao().LinhaEmNegrito(l), esperado[l].contains(QLatin1String("Saldo Anterior"))) << l;
    EXPECT_EQ(g_paramsSaldoRazao.value("pGerarSaldoAnterior").toString(), "1");
    EXPECT_EQ(g_paramsSaldoRazao.value("pQuebra").toString(), "1");
    EXPECT_EQ(g_paramsSaldoRazao.value("pDataInicial").toDate(), QDate(2024, 3, 1));

    // An origin left out: its entry is hidden, and the balance process is
    // told to leave it out of the previous balance.
    g_saldosRazao = {{1, 12, "", "1.1.01", "Caixa", "50.00"}};
    const QStringList semOrigem{
        "||Conta: 12 - Caixa|||",
        "29/02||Saldo Anterior...||50,00D|",
        "10/03|57|Recebimento Cliente A|30,00D|80,00D|TR",
    };
    EXPECT_EQ(Listar({{"pOrigemDados", "2"}, {"pCodigoEscrit", "1"}}), semOrigem.join(u'\n').toStdString());
    EXPECT_EQ(g_paramsSaldoRazao.value("pOrigemLctoCaixa").toString(), "2");
    EXPECT_EQ(g_paramsSaldoRazao.value("pCodigoEscrit").toString(), "1");
    EXPECT_EQ(g_paramsSaldoRazao.value("pQuebra").toString(), "2");

    // An account row of office 0 reads every office's entries.
    g_saldosRazao = {{0, 12, "", "1.1.01", "Caixa", "0"}};
    const QStringList todos{
        "||Conta: 12 - Caixa|||",
        "29/02||Saldo Anterior...||0,00D|",
        "10/03|57|Recebimento Cliente A|30,00D|30,00D|TR",
        "11/03||Sem histórico|100,00C|70,00C|CR",
        "12/03||Recebimento Outro escritório|7,00D|63,00C|TR",
    };
    EXPECT_EQ(Listar({{"pOrigemDados", QVariant()}, {"pCodigoEscrit", QVariant()}}), todos.join(u'\n').toStdString());

    // No balance rows: an empty grid.
    g_saldosRazao.clear();
    EXPECT_EQ(Listar({}), "");
}

TEST_F(TesteConsultaContaRazao, FormatoDoSaldoPelaNatureza)
{
    const struct {
        const char* saldo;
        int natureza;
        const char* texto;
    } casos[] = {
        {"1234.5", 1, "1.234,50D"}, {"-1234.5", 1, "1.234,50C"}, {"100", -1, "100,00C"},
        {"-100", -1, "100,00D"},    {"-3", 0, "-3,00"},           {"0", 1, "0,00D"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TnDovraDPConsultaConta::FormatarSaldo(Decimal::fromString(QString::fromLatin1(c.saldo)), c.natureza),
                  QString::fromUtf8(c.texto))
            << c.saldo << " " << c.natureza;
}

} // namespace
