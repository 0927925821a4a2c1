// Migration of the legacy cash entries and payables into the transactions
// module.
#include "nTestes.h"
#include "transacoes/TarvoMigracaoDovra.h"
#include "transacoes/SaldoConta.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include "core/Decimal.h"
#include <QSet>
#include <QSqlQuery>
#include <set>
#include <tuple>

namespace {

// The daily balances as "office account dd/MM/yyyy debit credit", in key order.
QStringList SaldosDiariosMigrados()
{
    QStringList r;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOESCRIT, CODIGOCONTA, DATACAIXA, VALORDEB, VALORCRED "
                                                       "from DOVRACONTASALDO order by CODIGOESCRIT, CODIGOCONTA, DATACAIXA"));
    while (q.next())
        r << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(q.value(0).toInt())
                 .arg(q.value(1).toInt())
                 .arg(q.value(2).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                      Decimal::fromVariant(q.value(3), 2).toString(2), Decimal::fromVariant(q.value(4), 2).toString(2));
    return r;
}

class TesteMigracao : public TnTesteBanco {
protected:
    static void CaixaConta(int codigo, const QVariant& plano)
    {
        Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", "Caixa"}, {"CODIGOCAIXAPLANO", plano},
                               {"TAXAMULTACONTA", 0}, {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0}});
    }
    static void Caixa(int seq, int despesaReceita, const char* valor, int plano, int caixaConta = 1)
    {
        Inserir("CAIXA", {{"CODIGOESCRIT", 1}, {"SEQLCTO", seq}, {"DATALCTO", QDate(2023, 6, seq)},
                          {"DESPESARECEITA", despesaReceita}, {"CODIGOCAIXACONTA", caixaConta},
                          {"CODIGOCAIXAPLANO", plano}, {"VALORLCTO", valor}, {"OBSERVLCTO", QStringLiteral("lcto %1").arg(seq)}});
    }
};

using Lado = std::tuple<int, int, int, QString>; // finality, account, direction, value

TEST_F(TesteMigracao, CashEntriesBecomeBalancedTransactions)
{
    CaixaConta(1, 10);
    Caixa(1, -1, "50.00", 20);   // revenue: money in
    Caixa(2, 1, "30.25", 30);    // expense: money out
    Caixa(3, 1, "0", 30);        // nothing to move

    TTarvoMigracaoDovra m;
    EXPECT_EQ(m.MigrarDadosCaixa(), 2);

    std::set<Lado> lados;
    QSqlQuery q = nDMConexao().Executar(
        "select A.FINALIDADEACERTO, C.CODIGOCONTA, C.TIPOMOVCAIXA, C.VALORCAIXA from DOVRAACERTO A "
        "join DOVRAACERTOCX X on X.CODIGOESCRIT = A.CODIGOESCRIT and X.CODIGOACERTO = A.CODIGOACERTO "
        "join DOVRACAIXA C on C.CODIGOESCRIT = X.CODIGOESCRIT and C.CODIGOCAIXA = X.CODIGOCAIXA "
        "where A.CODIGOESCRIT = 1");
    while (q.next())
        lados.insert({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), Decimal::fromVariant(q.value(3), 2).toString(2)});
    const std::set<Lado> esperado = {{1, 10, 1, "50.00"}, {1, 20, -1, "50.00"}, {2, 10, -1, "30.25"}, {2, 30, 1, "30.25"}};
    EXPECT_EQ(lados, esperado);
    EXPECT_EQ(Contar("DOVRAACERTO", "TIPOACERTO = 1 and ORIGEMDADO = 3"), 2);
    // The daily balances of what was converted.
    EXPECT_EQ(SaldosDiariosMigrados(), QStringList({"1 10 01/06/2023 50.00 0.00", "1 10 02/06/2023 0.00 30.25",
                                                    "1 20 01/06/2023 0.00 50.00", "1 30 02/06/2023 30.25 0.00"}));
    EXPECT_TRUE(VerificarSaldoConta().isEmpty());
}

TEST_F(TesteMigracao, CashEntryWithoutChartAccountStopsAndWritesNothing)
{
    CaixaConta(1, 10);
    CaixaConta(2, QVariant());
    Caixa(1, -1, "50.00", 20);
    Caixa(2, -1, "10.00", 20, 2);
    TTarvoMigracaoDovra m;
    try {
        m.MigrarDadosCaixa();
        ADD_FAILURE() << "migrou";
    } catch (const EnException& e) {
        EXPECT_TRUE(e.Message().contains("conta caixa 2")) << e.Message().toStdString();
    }
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
    EXPECT_EQ(Contar("DOVRACAIXA"), 0);
}

TEST_F(TesteMigracao, PayablesWithTheirPaymentsAreMigratedOnce)
{
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 500}, {"CODIGOPESSOA", 77}, {"NOME", "Fornecedor"}});
    Inserir("CONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPESSOA", 77}, {"NUMERODCTOCP", "NF10"}, {"DATAEMISSAOCP", QDate(2023, 5, 2)},
                           {"DATAVCTOCP", QDate(2023, 6, 2)}, {"VALORCP", "100.00"}, {"CODIGOCAIXAPLANO", 30}});
    Inserir("CONTAPAGA", {{"CODIGOESCRIT", 1}, {"CODIGOPESSOA", 77}, {"NUMERODCTOCP", "NF10"}, {"SEQCP", 1},
                          {"DATAPGTOCP", QDate(2023, 6, 2)}, {"VALORPGTOCP", "35.00"}, {"DESCONTOPGTOCP", "5.00"}});

    TTarvoMigracaoContasPagar m;
    EXPECT_EQ(m.Migrar(), 1);
    QSqlQuery q = nDMConexao().Executar(
        "select P.CODIGOPESSOAFIN, P.DOCUMENTOPAG, P.VALORPAG, P.SALDOPAG, P.SITUACAOPAG, C.VALORPAGCAB, C.CODIGOCONTA "
        "from DOVRACONTAPAGAR P join DOVRACONTAPAGARCAB C on C.CODIGOESCRIT = P.CODIGOESCRIT and C.CODIGOPAGARCAB = P.CODIGOPAGARCAB");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 500);
    EXPECT_EQ(q.value(1).toString(), "NF10");
    EXPECT_EQ(Decimal::fromVariant(q.value(2), 2).toString(2), "100.00");
    EXPECT_EQ(Decimal::fromVariant(q.value(3), 2).toString(2), "60.00");  // 100 - (35 + 5)
    EXPECT_EQ(q.value(4).toInt(), 2);
    EXPECT_EQ(q.value(6).toInt(), 30);
    EXPECT_FALSE(q.next());
    q.finish();
    // what left the instalment: 35 paid and 5 of discount
    EXPECT_EQ(Contar("DOVRACONTAPAGARBAIXA", "ROUND(VALORBAIXA, 2) = 40 and ROUND(VALORDESCBAIXA, 2) = 5"), 1);
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "ROUND(NOMINALPAG, 2) = 100"), 1);

    // A second run finds it migrated.
    EXPECT_EQ(m.Migrar(), 0);
    EXPECT_EQ(Contar("DOVRACONTAPAGARCAB"), 1);
    EXPECT_EQ(Contar("DOVRACONTAPAGARBAIXA"), 1);

    // The adjustment run rewrites its payments from the old rows.
    Inserir("CONTAPAGA", {{"CODIGOESCRIT", 1}, {"CODIGOPESSOA", 77}, {"NUMERODCTOCP", "NF10"}, {"SEQCP", 2},
                          {"DATAPGTOCP", QDate(2023, 6, 9)}, {"VALORPGTOCP", "60.00"}});
    m.FAjustarDados = true;
    EXPECT_EQ(m.Migrar(), 1);
    EXPECT_EQ(Contar("DOVRACONTAPAGARCAB"), 1);
    EXPECT_EQ(Contar("DOVRACONTAPAGARBAIXA"), 2);
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "ROUND(SALDOPAG, 2) = 0 and SITUACAOPAG = 3"), 1);
}

// The adjustment after the old row changed (its value 100,00 became 150,00,
// with a payment of 40,00; its due date, plan and note too): the value, the
// nominal, the header's value and the balance agree with the old row, and so
// does every other column taken from it.
TEST_F(TesteMigracao, AdjustmentTakesTheOldRowsValuesWithTheBalance)
{
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 500}, {"CODIGOPESSOA", 77}, {"NOME", "Fornecedor"}});
    Inserir("CONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPESSOA", 77}, {"NUMERODCTOCP", "NF20"}, {"DATAEMISSAOCP", QDate(2023, 5, 2)},
                           {"DATAVCTOCP", QDate(2023, 6, 2)}, {"VALORCP", "100.00"}, {"CODIGOCAIXAPLANO", 30},
                           {"OBSERVCP", "Aluguel"}});
    Inserir("CONTAPAGA", {{"CODIGOESCRIT", 1}, {"CODIGOPESSOA", 77}, {"NUMERODCTOCP", "NF20"}, {"SEQCP", 1},
                          {"DATAPGTOCP", QDate(2023, 6, 2)}, {"VALORPGTOCP", "40.00"}});
    TTarvoMigracaoContasPagar m;
    ASSERT_EQ(m.Migrar(), 1);

    ExecutarOutroDesktop("update CONTAPAGAR set VALORCP = 150.00, DATAEMISSAOCP = ?, DATAVCTOCP = ?, CODIGOCAIXAPLANO = 31, "
                         "OBSERVCP = 'Aluguel corrigido' where NUMERODCTOCP = 'NF20'",
                         {QDate(2023, 5, 3), QDate(2023, 7, 2)});
    m.FAjustarDados = true;
    EXPECT_EQ(m.Migrar(), 1);
    QSqlQuery q = nDMConexao().Executar(
        "select P.VALORPAG, P.NOMINALPAG, C.VALORPAGCAB, P.SALDOPAG, P.SITUACAOPAG, C.SITUACAOPAG, P.DATALANCAMENTOPAG, "
        "C.DATALANCAMENTOPAGCAB, P.DATAVENCIMENTOPAG, C.DATAVENCTOPAGCAB, P.CODIGOCONTA, C.CODIGOCONTA, P.HISTORICOPAG, "
        "C.HISTORICOCAIXACAB from DOVRACONTAPAGAR P "
        "join DOVRACONTAPAGARCAB C on C.CODIGOESCRIT = P.CODIGOESCRIT and C.CODIGOPAGARCAB = P.CODIGOPAGARCAB");
    ASSERT_TRUE(q.next());
    QStringList valores;
    for (int i = 0; i < 4; ++i) valores << Decimal::fromVariant(q.value(i), 2).toString(2);
    EXPECT_EQ(valores, QStringList({"150.00", "150.00", "150.00", "110.00"}));
    EXPECT_EQ(q.value(4).toInt(), 2);
    EXPECT_EQ(q.value(5).toInt(), 2);
    EXPECT_EQ(q.value(6).toDate(), QDate(2023, 5, 3));
    EXPECT_EQ(q.value(7).toDate(), QDate(2023, 5, 3));
    EXPECT_EQ(q.value(8).toDate(), QDate(2023, 7, 2));
    EXPECT_EQ(q.value(9).toDate(), QDate(2023, 7, 2));
    EXPECT_EQ(q.value(10).toInt(), 31);
    EXPECT_EQ(q.value(11).toInt(), 31);
    EXPECT_EQ(q.value(12).toString(), "Aluguel corrigido");
    EXPECT_EQ(q.value(13).toString(), "Aluguel corrigido");
    EXPECT_FALSE(q.next());
    q.finish();
    // the settled sum and the balance make the value
    EXPECT_EQ(Contar("DOVRACONTAPAGARBAIXA", "ROUND(VALORBAIXA, 2) = 40"), 1);
    EXPECT_EQ(Contar("DOVRACONTAPAGARBAIXA"), 1);
}

// A converted payable paid in this system and then adjusted: NF1 of 100,00
// with 30,00 paid in the old system; the remaining 70,00 paid here. The
// adjustment writes the old payment again and keeps the one made here: the
// payable stays settled (balance 0, situation 3) on the instalment and on the
// header, with both payments.
TEST_F(TesteMigracao, AdjustmentKeepsThePaymentsMadeHereInTheBalance)
{
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 500}, {"CODIGOPESSOA", 77}, {"NOME", "Fornecedor"}});
    Inserir("CONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPESSOA", 77}, {"NUMERODCTOCP", "NF1"}, {"DATAEMISSAOCP", QDate(2023, 5, 2)},
                           {"DATAVCTOCP", QDate(2023, 6, 2)}, {"VALORCP", "100.00"}, {"CODIGOCAIXAPLANO", 30}});
    Inserir("CONTAPAGA", {{"CODIGOESCRIT", 1}, {"CODIGOPESSOA", 77}, {"NUMERODCTOCP", "NF1"}, {"SEQCP", 1},
                          {"DATAPGTOCP", QDate(2023, 6, 2)}, {"VALORPGTOCP", "30.00"}});
    TTarvoMigracaoContasPagar m;
    ASSERT_EQ(m.Migrar(), 1);
    ASSERT_EQ(Contar("DOVRACONTAPAGAR", "ROUND(SALDOPAG, 2) = 70 and SITUACAOPAG = 2"), 1);
    const int cab = PegarValorCampo("DOVRACONTAPAGARCAB", "min(CODIGOPAGARCAB)", TnCondicao("CODIGOESCRIT = 1")).toInt();

    // the payment of the remaining 70,00 in this system
    ExecutarOutroDesktop("insert into DOVRACONTAPAGARBAIXA (CODIGOESCRIT, CODIGOPAGARCAB, CODIGOPAGAR, CODIGOPAGBAIXA, "
                         "DATALANCAMENTOBAIXA, VALORBAIXA, VALORJUROBAIXA, VALORMULTABAIXA, VALORDESCBAIXA, CODIGOACERTO) "
                         "values (1, ?, 1, 2, ?, 70.00, 0, 0, 0, 9)",
                         {cab, QDate(2023, 7, 1)});
    ExecutarOutroDesktop("update DOVRACONTAPAGAR set SALDOPAG = 0, SITUACAOPAG = 3 where CODIGOESCRIT = 1 and CODIGOPAGARCAB = ?", {cab});
    ExecutarOutroDesktop("update DOVRACONTAPAGARCAB set SITUACAOPAG = 3 where CODIGOESCRIT = 1 and CODIGOPAGARCAB = ?", {cab});

    m.FAjustarDados = true;
    EXPECT_EQ(m.Migrar(), 1);
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "ROUND(SALDOPAG, 2) = 0 and SITUACAOPAG = 3"), 1);
    EXPECT_EQ(Contar("DOVRACONTAPAGARCAB", "SITUACAOPAG = 3"), 1);
    EXPECT_EQ(Contar("DOVRACONTAPAGARBAIXA", "ROUND(VALORBAIXA, 2) = 70 and CODIGOACERTO = 9"), 1);
    EXPECT_EQ(Contar("DOVRACONTAPAGARBAIXA", "ROUND(VALORBAIXA, 2) = 30 and CODIGOACERTO is null"), 1);
    EXPECT_EQ(Contar("DOVRACONTAPAGARBAIXA"), 2);
}

// A converted payable whose document number was corrected here (NF1 became
// NF-1) is the same payable to the conversion: neither a second run nor the
// adjustment brings it in again. One converted by an earlier version (no old
// key recorded) is still recognised by its number, and the adjustment
// records its key.
TEST_F(TesteMigracao, ConvertedPayableIsKnownByItsOldKeyAfterItsNumberChanged)
{
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 500}, {"CODIGOPESSOA", 77}, {"NOME", "Fornecedor"}});
    for (const char* doc : {"NF1", "NF2"}) {
        Inserir("CONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPESSOA", 77}, {"NUMERODCTOCP", doc}, {"DATAEMISSAOCP", QDate(2023, 5, 2)},
                               {"DATAVCTOCP", QDate(2023, 6, 2)}, {"VALORCP", "100.00"}, {"CODIGOCAIXAPLANO", 30}});
        Inserir("CONTAPAGA", {{"CODIGOESCRIT", 1}, {"CODIGOPESSOA", 77}, {"NUMERODCTOCP", doc}, {"SEQCP", 1},
                              {"DATAPGTOCP", QDate(2023, 6, 2)}, {"VALORPGTOCP", "30.00"}});
    }
    TTarvoMigracaoContasPagar m;
    ASSERT_EQ(m.Migrar(), 2);
    ExecutarOutroDesktop("update DOVRACONTAPAGAR set DOCUMENTOPAG = 'NF-1' where DOCUMENTOPAG = 'NF1'");
    // NF2 as an earlier version converted it
    ExecutarOutroDesktop("update DOVRACONTAPAGARCAB set CODIGOPESSOAMIGRADA = null, DOCUMENTOMIGRADO = null "
                         "where DOCUMENTOMIGRADO = 'NF2'");

    EXPECT_EQ(m.Migrar(), 0);
    m.FAjustarDados = true;
    EXPECT_EQ(m.Migrar(), 2);
    EXPECT_EQ(Contar("DOVRACONTAPAGARCAB"), 2);
    EXPECT_EQ(Contar("DOVRACONTAPAGAR"), 2);
    EXPECT_EQ(Contar("DOVRACONTAPAGARBAIXA"), 2);
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "DOCUMENTOPAG = 'NF-1' and ROUND(SALDOPAG, 2) = 70"), 1);
    EXPECT_EQ(Contar("DOVRACONTAPAGARCAB", "CODIGOPESSOAMIGRADA = 77 and DOCUMENTOMIGRADO = 'NF2'"), 1);
}

} // namespace
