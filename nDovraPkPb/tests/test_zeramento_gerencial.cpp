// Managerial zeroing: the direction rule, the rows written per cost centre
// and account, earlier zeroing rows counted, the refusals and the
// cancellation.
#include "ApoioTesteSaldos.h"
#include "saldos/nDovraDPZeramentoSaldoGer_U.h"
#include "transacoes/BalanceteGerencial.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"

extern "C" const char* nPacote_nDovraPkPb();

namespace {

// The direction is 1 when nature and value have opposite signs and -1 otherwise. Nature -1 with
// 300 gives 1, nature 1 with 300 gives -1, and a zero value gives -1 for either nature.
TEST(ZeramentoGerencialDirecao, NaturezaDoGrupoEValor)
{
    const struct {
        int natureza;
        const char* valor;
        int direcao;
    } casos[] = {{-1, "300", 1}, {-1, "-300", -1}, {1, "300", -1}, {1, "-300", 1}, {1, "0", -1}, {-1, "0", -1}};
    for (const auto& c : casos)
        EXPECT_EQ(TnDovraDPZeramentoSaldoGer::Direcao(c.natureza, D(c.valor)), c.direcao) << c.natureza << " " << c.valor;
}

// The starting data has two leaf centres with a balance, 101 and 201, and one whose entry is zero,
// 102. Rodar runs a process by class name and returns its messages; Linhas reads back the zeroing
// rows as text.
class TesteZeramentoGerencial : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        QVariantMap cfg{{"CODIGOCFGCUSTO", "1"}};
        // Nine groups share one mask, and group 2 alone has nature -1. That gives centres 101 and
        // 201 opposite natures, so one run covers both directions.
        for (int g = 1; g <= 9; ++g) {
            cfg.insert(QStringLiteral("MASCGRUPO%1").arg(g), "9.99");
            cfg.insert(QStringLiteral("NATURGRUPO%1").arg(g), g == 2 ? -1 : 1);
        }
        Inserir("DOVRACFGCENTROCUSTO", cfg);
        // Type 1 rows are the parents "1" and "2"; the entries below go to type 2 centres.
        const struct { qint64 codigo; int tipo; const char* classif; } centros[] = {
            {1, 1, "1"}, {101, 2, "1.01"}, {102, 2, "1.02"}, {2, 1, "2"}, {201, 2, "2.01"}};
        for (const auto& c : centros)
            Inserir("DOVRACENTROCUSTO", {{"CODIGOCENTROCUSTO", c.codigo}, {"TIPOCENTROCUSTO", c.tipo},
                                         {"CLASSIFCENTROCUSTO", c.classif}, {"DESCRCENTROCUSTO", c.classif}});
        // The start date matters to the refusals: a base date of 31/12/2023 falls one day before
        // it.
        ApoioSaldos::CfgFinanceiro(1, QDate(2024, 1, 1));
        Rateio(1, 311, QDate(2024, 6, 10), 1, 101, "300.00");
        Rateio(2, 321, QDate(2024, 6, 11), -1, 201, "300.00");
        // A movement of 0.00 must not lead to a zeroing row, which is why the first run reports 2
        // rows and not 3.
        Rateio(3, 311, QDate(2024, 6, 12), 1, 102, "0.00");
    }
    void TearDown() override
    {
        // The product is global to the process, so it is put back before the next test.
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    // A cash entry with all of it on one cost centre.
    static void Rateio(int caixa, int conta, const QDate& data, int mov, qint64 centro, const char* valor)
    {
        // The entry and its cost row carry the same value and the same sign, so the whole amount
        // lands on the one centre.
        ApoioSaldos::Caixa(1, caixa, conta, data, mov, valor);
        Inserir("DOVRACAIXACUSTO", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", caixa}, {"CODIGOCENTROCUSTO", centro},
                                    {"VALORCUSTO", valor}, {"NATURLCTOCUSTO", mov}});
    }
    QStringList Rodar(const char* classe, const QDate& base, int resposta = 0)
    {
        auto* dp = CriarDMNovoComo<TnDMPowerParam>(QString::fromLatin1(classe));
        TnDMGuard guarda(dp);
        dp->Param("pCodigoEscrit").SetAsInteger(1);
        dp->Param("pDataBase").SetAsDate(base);
        // The answer has to be queued before the process runs, because the question comes up
        // during it. Answer 0 confirms and 1 declines.
        Dlg().Responder(resposta);
        dp->ExecutarProcesso();
        // The texts are taken before the guard goes out of scope.
        return dp->MsgTree().TodosTextos();
    }
    static QStringList Linhas()
    {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select DATAZERAGER, CODIGOCENTROCUSTO, CODIGOCONTA, NATURLCTOCUSTO, VALORZERAGER from DOVRAZERAMENTOGER "
            "order by DATAZERAGER, CODIGOCENTROCUSTO, CODIGOCONTA"));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(q.value(0).toDate().toString("dd/MM"), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString(), Decimal::fromVariant(q.value(4), 2).toString(2));
        return r;
    }
};

TEST_F(TesteZeramentoGerencial, ZeraCadaCentroEContaEContaZeramentosAnteriores)
{
    EXPECT_EQ(Rodar("TnDovraDPZeramentoSaldoGer", QDate(2024, 6, 30)),
              QStringList{"Zeramento com sucesso! Foram criados 2  lançamentos automáticos."});
    // Centre 101 holds 300.00 in a group of nature 1 and gets direction -1; centre 201 holds
    // 300.00 in a group of nature -1 and gets 1.
    EXPECT_EQ(Linhas(), QStringList({"30/06 101 311 -1 300.00", "30/06 201 321 1 300.00"}));
    // The date already has zeroing rows, so a second run is refused and adds nothing.
    EXPECT_EQ(Rodar("TnDovraDPZeramentoSaldoGer", QDate(2024, 6, 30)),
              QStringList{"Não houve lançamentos para o zeramento. Verifique se o zeramento já foi realizado."});

    // A month later only what moved since is zeroed.
    Rateio(4, 311, QDate(2024, 7, 5), 1, 101, "50.00");
    Rodar("TnDovraDPZeramentoSaldoGer", QDate(2024, 7, 31));
    // June's zeroing row counts as movement: 300 - 300 + 50 leaves 50.00 for centre 101. Centre
    // 201 stands at zero and gets no row. The first two lines are June's and are skipped.
    EXPECT_EQ(Linhas().mid(2), QStringList({"31/07 101 311 -1 50.00"}));

    // The cancellation removes the rows of its own base date; July's row stays.
    EXPECT_EQ(Rodar("TnDovraDPCancelarZeramentoSaldoGer", QDate(2024, 6, 30)),
              QStringList{"Foram cancelados 2 lançamentos de zeramento."});
    EXPECT_EQ(Linhas(), QStringList({"31/07 101 311 -1 50.00"}));
    EXPECT_EQ(Rodar("TnDovraDPCancelarZeramentoSaldoGer", QDate(2024, 6, 30)).value(0),
              "Não foram encontrados lançamentos de zeramento nesta data.");
}

// Another desktop zeroed the date after this run's parameters were checked:
// the run, asking again in its transaction, writes nothing and says so.
TEST_F(TesteZeramentoGerencial, ZeradoPorOutroDesktopDepoisDaValidacaoNadaGrava)
{
    auto* dp = CriarDMNovoComo<TnDMPowerParam>("TnDovraDPZeramentoSaldoGer");
    TnDMGuard guarda(dp);
    dp->Param("pCodigoEscrit").SetAsInteger(1);
    dp->Param("pDataBase").SetAsDate(QDate(2024, 6, 30));
    Dlg().Responder(0);
    // Validation and execution are called apart, instead of through ExecutarProcesso, so that a
    // row can be stored between the two.
    dp->ValidarDado();
    Inserir("DOVRAZERAMENTOGER", {{"CODIGOESCRIT", 1}, {"DATAZERAGER", QDate(2024, 6, 30)}, {"CODIGOCENTROCUSTO", 101},
                                  {"CODIGOCONTA", 311}, {"NATURLCTOCUSTO", -1}, {"VALORZERAGER", "300.00"}});
    nDMConexao().StartTransaction();
    // The run gives up with EAbort and leaves the rollback to whoever opened the transaction. Its
    // message is still in the tree afterwards.
    EXPECT_THROW(dp->Executar(), EAbort);
    nDMConexao().RollBack();
    EXPECT_EQ(dp->MsgTree().TodosTextos(),
              QStringList{"Não houve lançamentos para o zeramento. Verifique se o zeramento já foi realizado."});
    EXPECT_EQ(Linhas(), QStringList{"30/06 101 311 -1 300.00"});
}

// Every centre's balance already at zero: nothing is written and the run
// does not tell of a success.
TEST_F(TesteZeramentoGerencial, SaldosJaZeradosNadaGravam)
{
    // These entries mirror the first two of the set-up: 300 - 300 leaves zero on centres 101 and
    // 201.
    Rateio(4, 311, QDate(2024, 6, 15), -1, 101, "300.00");
    Rateio(5, 321, QDate(2024, 6, 16), 1, 201, "300.00");
    // This text differs from that of a date already zeroed: it lacks the advice to check and ends
    // with a space, which the comparison includes.
    EXPECT_EQ(Rodar("TnDovraDPZeramentoSaldoGer", QDate(2024, 6, 30)), QStringList{"Não houve lançamentos para o zeramento. "});
    EXPECT_EQ(Linhas(), QStringList());
}

TEST_F(TesteZeramentoGerencial, RecusasDaValidacao)
{
    EXPECT_EQ(Rodar("TnDovraDPZeramentoSaldoGer", QDate(2023, 12, 31)),
              QStringList{"Data Base é menor que a data incial de utilização do financeiro. Verifique!"});
    EXPECT_EQ(Rodar("TnDovraDPCancelarZeramentoSaldoGer", QDate(2023, 12, 31)),
              QStringList{"Data Base é menor que a data incial de utilização do financeiro. Verifique!"});
    // Answer 1 declines the question, and the run ends without message or row.
    EXPECT_EQ(Rodar("TnDovraDPZeramentoSaldoGer", QDate(2024, 6, 30), 1), QStringList());
    EXPECT_EQ(Linhas(), QStringList());
    // An office without financial configuration passes the check.
    ExecutarSQLDireto("delete from DOVRACFGFINANCEIRO");
    // With no start date to compare, the early base date is accepted. The run then finds nothing
    // to zero, since the movements are from June 2024.
    EXPECT_EQ(Rodar("TnDovraDPZeramentoSaldoGer", QDate(2023, 12, 31)).value(0),
              "Não houve lançamentos para o zeramento. ");
}

} // namespace
