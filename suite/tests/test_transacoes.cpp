// Receipt posting as a transaction, its removal, and the texts of the
// transactions domain.
#include "nTestes.h"
#include "transacoes/SaldoConta.h"
#include "transacoes/TarvoIntegracaoDovra.h"
#include "transacoes/DovraMensagens.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include <QDir>
#include <QSet>
#include <QSettings>
#include <QSqlQuery>
#include <QStandardPaths>
#include <functional>
#include <set>
#include <tuple>

namespace {

using Lcto = std::tuple<int, int, QString>; // account, direction, value "0.00"

// Exercises the path of a receipt into the cash book against a test database, then the message
// texts and the integration file setting. The fixture loads a chart of accounts and fills a
// standard receipt; tests change a field or two of it, call Importar to validate and build the
// entries in memory, and then SalvarTransacao to write them. What was saved is read back with
// plain SQL, as sets of account, direction and value, so that the stored rows are judged and not
// the object's own state. Removal is tested on saved receipts and must also bring the daily
// balances back. The text tests at the end need no fixture.
class TesteTransacoes : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Chart of accounts: 1 synthetic, the others analytic.
        const QList<std::pair<int, int>> contas = {{1, 1}, {10, 2}, {20, 2}, {21, 2}, {22, 2}, {23, 2}, {24, 2}, {25, 2}};
        // Account 1 exists so that a synthetic account can be refused, and 10 to 25 are the
        // accounts the receipts post to. Account 99 must stay out of this list, because a refusal
        // case uses it as one that does not exist.
        for (const auto& [codigo, tipo] : contas)
            Inserir("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"TIPOCONTA", tipo}, {"CLASSIFCONTA", QString::number(codigo)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(codigo)}, {"NATURSALDO", 1}});
    }

    // Office 1, document 42, sequence 3: 90.00 received plus a 10.00
    // discount (100.00 settled), fine 2.00, interest 1.50, bank fee 3.00.
    static void Preencher(TTarvoIntegracaoDovraRecebCR& r)
    {
        r.CodigoEscrit = 1;
        r.NumeroDctoCR = QStringLiteral("42");
        r.SeqCR = 3;
        r.DataRecebimento = QDate(2024, 3, 5);
        // These amounts balance at 103.50: credits of 100.00 + 2.00 + 1.50 against debits of 10.00
        // + 3.00 and the 90.50 left for the cash account. Changing one of them changes the totals
        // expected in several tests.
        r.ValorBaixado = Decimal::fromString("100.00");
        r.ValorMulta = Decimal::fromString("2.00");
        r.ValorJuro = Decimal::fromString("1.50");
        r.ValorDesconto = Decimal::fromString("10.00");
        r.ValorTarifa = Decimal::fromString("3.00");
        r.Observacao = QStringLiteral("retorno banco");
        // The six accounts differ from one another, so an entry in a result set can be told by its
        // account alone.
        r.CodigoContaCaixa = 10;
        r.CodigoContaValor = 20;
        r.CodigoContaMulta = 21;
        r.CodigoContaJuro = 22;
        r.CodigoContaDesconto = 23;
        r.CodigoContaTarifa = 24;
    }

    // Cash entries of a settlement as (account, direction, value), the tie
    // row and the entry agreeing on account, direction and value.
    static std::set<Lcto> Lancamentos(int escrit, int acerto)
    {
        // A set ignores the order in which entries were written, but it also merges identical
        // ones, so a doubled entry has to be caught by a separate row count.
        std::set<Lcto> r;
        // The join repeats account, direction and value on purpose: an entry that disagrees with
        // its tie row drops out of the result and shows up as missing in the comparison.
        QSqlQuery q = nDMConexao().Executar(
            "select C.CODIGOCONTA, C.TIPOMOVCAIXA, C.VALORCAIXA from DOVRAACERTOCX A "
            "join DOVRACAIXA C on C.CODIGOESCRIT = A.CODIGOESCRIT and C.CODIGOCAIXA = A.CODIGOCAIXA "
            "and C.CODIGOCONTA = A.CODIGOCONTA and C.TIPOMOVCAIXA = A.TIPOMOVCAIXA "
            "and ROUND(C.VALORCAIXA, 2) = ROUND(A.VALORCAIXA, 2) "
            "where A.CODIGOESCRIT = ? and A.CODIGOACERTO = ?",
            {escrit, acerto});
        // Values become text with two decimals, so that 100 and 100.00 from the database compare
        // equal to "100.00".
        while (q.next())
            r.insert({q.value(0).toInt(), q.value(1).toInt(), Decimal::fromVariant(q.value(2), 2).toString(2)});
        return r;
    }

    static int ContarTudo(const QString& tabela) { return Contar(tabela); }
};

TEST_F(TesteTransacoes, ReceiptBecomesOneBalancedSettlementLinkedToTheReceipt)
{
    // Codes already used: settlement 7 and cash entry 5 in office 1; higher
    // ones in office 2, which must not count.
    Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 7}, {"DATAACERTO", QDate(2024, 1, 2)}, {"TIPOACERTO", 1}});
    Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 2}, {"CODIGOACERTO", 30}, {"DATAACERTO", QDate(2024, 1, 2)}, {"TIPOACERTO", 1}});
    // With entry 5 as the highest of office 1, the six new entries must take 6 to 11; counting
    // office 2 as well would start them at 41.
    for (const auto& [escrit, caixa] : {std::pair{1, 5}, std::pair{2, 40}})
        Inserir("DOVRACAIXA", {{"CODIGOESCRIT", escrit}, {"CODIGOCAIXA", caixa}, {"DATACAIXA", QDate(2024, 1, 2)},
                               {"TIPOMOVCAIXA", 1}, {"CODIGOCONTA", 10}, {"ORIGEMLCTOCAIXA", 2}, {"CODIGOHISTCTB", 0},
                               {"VALORCAIXA", 1}, {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 1, 2), QTime(8, 0))}});

    TTarvoIntegracaoDovraRecebCR r;
    Preencher(r);
    r.Importar();
    // The two settlements counted are the ones inserted above.
    EXPECT_EQ(Contar("DOVRAACERTO"), 2) << "Importar writes nothing";
    r.SalvarTransacao();

    // The next code is the highest of the same office plus one: 7 + 1 = 8, not 31.
    EXPECT_EQ(r.CodigoAcerto(), 8);
    QSqlQuery q = nDMConexao().Executar(
        "select FINALIDADEACERTO, TIPOACERTO, DATAACERTO, VALORACERTO from DOVRAACERTO where CODIGOESCRIT = 1 and CODIGOACERTO = 8");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 7);
    EXPECT_EQ(q.value(2).toDate(), QDate(2024, 3, 5));
    // The settlement's value is the total of one side, 90.50 + 10.00 + 3.00 or 100.00 + 2.00 +
    // 1.50, not the cash that came in.
    EXPECT_EQ(Decimal::fromVariant(q.value(3), 2).toString(2), "103.50");
    q.finish();

    // Cash: 100 + 2 + 1.50 - 10 - 3 = 90.50 on the cash account's account.
    const std::set<Lcto> esperado = {{10, 1, "90.50"}, {20, -1, "100.00"}, {21, -1, "2.00"},
                                 {22, -1, "1.50"}, {23, 1, "10.00"}, {24, 1, "3.00"}};
    EXPECT_EQ(Lancamentos(1, 8), esperado);
    // Counts the tie rows without the join, so a surplus or mismatched row that Lancamentos would
    // hide is noticed.
    EXPECT_EQ(Contar("DOVRAACERTOCX", "CODIGOESCRIT = 1 and CODIGOACERTO = 8"), 6);
    EXPECT_EQ(Contar("DOVRACAIXA", "CODIGOESCRIT = 1 and CODIGOCAIXA between 6 and 11 and DATACAIXA = ?", {QDate(2024, 3, 5)}), 6);
    // Direction is 1 or -1, so multiplying it by the value makes the two sides cancel: 103.50 -
    // 103.50 = 0. The office can be left out because only settlement 8 has tie rows here.
    EXPECT_EQ(Valor("select ROUND(SUM(TIPOMOVCAIXA * VALORCAIXA), 2) from DOVRAACERTOCX where CODIGOACERTO = 8").toDouble(), 0.0);
    EXPECT_EQ(Contar("DOVRAACERTOCXFINCR", "CODIGOESCRIT = 1 and CODIGOACERTO = 8 and NUMERODCTOCR = '42' and SEQCR = 3"), 1);
    EXPECT_EQ(Contar("DOVRAACERTOCXFINCR"), 1);
}

TEST_F(TesteTransacoes, CashSideFollowsFeeAndCreditGoesToTheCreditServiceAccount)
{
    struct Caso {
        const char* nome;
        const char* baixado; const char* tarifa; const char* credito;
        std::set<Lcto> esperado;
    };
    // In the first case 5.00 - 8.00 = -3.00 turns into 3.00 with direction -1, since the sign is
    // carried by the direction and not by the value. Amounts of zero produce no entry, which is
    // why each case expects only three.
    const Caso casos[] = {
        // The fee exceeds what came in: the cash account is credited.
        {"tarifa maior", "5.00", "8.00", "0", {{10, -1, "3.00"}, {20, -1, "5.00"}, {24, 1, "8.00"}}},
        // 120.00 paid against 100.00: 20.00 is the client's credit.
        {"credito", "120.00", "0", "20.00", {{10, 1, "120.00"}, {20, -1, "100.00"}, {25, -1, "20.00"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TTarvoIntegracaoDovraRecebCR r;
        Preencher(r);
        // Both cases save into the same database, and a receipt already tied to a settlement is
        // refused, so each needs its own sequence.
        r.SeqCR = c.credito == QStringLiteral("0") ? 1 : 2;
        r.ValorBaixado = Decimal::fromString(c.baixado);
        r.ValorMulta = r.ValorJuro = r.ValorDesconto = Decimal();
        r.ValorTarifa = Decimal::fromString(c.tarifa);
        r.ValorCredito = Decimal::fromString(c.credito);
        r.CodigoServicoCredito = 9;
        // The credit account is set in both cases, but with a credit of 0 it must receive nothing.
        r.CodigoContaServicoCredito = 25;
        r.Importar();
        // Both sides come to 8.00 in the first case (8.00 against 3.00 + 5.00) and to 120.00 in
        // the second (120.00 against 100.00 + 20.00).
        EXPECT_EQ(r.TotalDebito(), r.TotalCredito());
        r.SalvarTransacao();
        EXPECT_EQ(Lancamentos(1, r.CodigoAcerto()), c.esperado);
    }
}

TEST_F(TesteTransacoes, ImportarRefusesWhatCannotBePosted)
{
    struct Caso {
        const char* nome;
        std::function<void(TTarvoIntegracaoDovraRecebCR&)> alterar;
        // Only a fragment of the message is compared, enough to tell which rule refused the
        // receipt.
        QString trecho;
    };
    // Each case spoils a receipt that would otherwise be accepted. The limits are met closely: a
    // discount of 100.01 is one cent over the 100.00 settled, and a credit of 95 is below that
    // value but above the 90.00 received after the discount. In "sem valor" the fee of 3.00 stays,
    // so a fee alone does not make a receipt postable.
    const Caso casos[] = {
        {"sem data", [](auto& r) { r.DataRecebimento = QDate(); }, "data do recebimento não informada"},
        {"sem documento", [](auto& r) { r.NumeroDctoCR = "  "; }, "documento não informado"},
        {"multa negativa", [](auto& r) { r.ValorMulta = Decimal::fromString("-1"); }, "valor da multa não pode ser negativo"},
        {"desconto maior", [](auto& r) { r.ValorDesconto = Decimal::fromString("100.01"); }, "desconto não pode ser maior"},
        {"sem conta da multa", [](auto& r) { r.CodigoContaMulta = 0; }, "da multa não informada"},
        {"sem conta caixa", [](auto& r) { r.CodigoContaCaixa = 0; }, "da conta caixa não informada"},
        {"conta inexistente", [](auto& r) { r.CodigoContaJuro = 99; }, TDovraMensagens::ContaNaoLocalizada()},
        {"conta sintetica", [](auto& r) { r.CodigoContaTarifa = 1; }, TDovraMensagens::TipoContaSintetica()},
        {"credito maior que o recebido", [](auto& r) { r.ValorCredito = Decimal::fromString("95"); r.CodigoContaServicoCredito = 25; },
         "crédito não pode ser maior"},
        {"sem valor", [](auto& r) { r.ValorBaixado = r.ValorMulta = r.ValorJuro = r.ValorDesconto = Decimal(); },
         "não há valor"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TTarvoIntegracaoDovraRecebCR r;
        Preencher(r);
        c.alterar(r);
        try {
            r.Importar();
            // Reached only if Importar did not throw; without it an accepted receipt would pass
            // this block unnoticed.
            ADD_FAILURE() << "aceitou";
        } catch (const EnException& e) {
            EXPECT_TRUE(e.Message().contains(c.trecho)) << e.Message().toStdString();
        }
        // A refused receipt must not count as imported, and saving it must fail too, so a caller
        // that ignores the first error still writes nothing.
        EXPECT_FALSE(r.Importado());
        EXPECT_THROW(r.SalvarTransacao(), EnException);
    }
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
    EXPECT_EQ(Contar("DOVRACAIXA"), 0);

    // An amount of 0 needs no account.
    TTarvoIntegracaoDovraRecebCR r;
    Preencher(r);
    r.ValorMulta = Decimal();
    r.CodigoContaMulta = 0;
    r.Importar();
    // The six entries of the standard receipt less the fine.
    EXPECT_EQ(r.Lancamentos().size(), 5);
}

TEST_F(TesteTransacoes, FailedSaveLeavesNothingAndKeepsTheCallersTransaction)
{
    // A stray tie row takes the key the save will use for its first entry, so
    // the save fails after writing the settlement and one cash entry.
    Inserir("DOVRAACERTOCX", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 1}, {"CODIGOCAIXA", 1}, {"CODIGOCONTA", 10},
                              {"TIPOMOVCAIXA", 1}, {"VALORCAIXA", 1}, {"ORIGEMCAIXA", 2}});
    TTarvoIntegracaoDovraRecebCR r;
    Preencher(r);
    r.Importar();

    auto& con = nDMConexao();
    // The caller's transaction is open before the save, so the save has to undo its own writes
    // without rolling back the outer work.
    con.StartTransaction();
    Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 1}, {"DESCRHISTCTB", "antes"}});
    EXPECT_THROW(r.SalvarTransacao(), EnException);
    // The code tried for the failed settlement must not remain in the object, or the caller would
    // take it for a saved one.
    EXPECT_EQ(r.CodigoAcerto(), 0);
    // The caller's work goes on in its transaction.
    Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 2}, {"DESCRHISTCTB", "depois"}});
    con.Commit();

    // Both rows survive only if the outer transaction was still the same one after the failure; a
    // full rollback would have lost "antes".
    EXPECT_EQ(Contar("DOVRAHISTORICO"), 2);
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
    EXPECT_EQ(Contar("DOVRACAIXA"), 0);
    // The one row left is the stray one inserted at the start.
    EXPECT_EQ(Contar("DOVRAACERTOCX"), 1);
    EXPECT_EQ(Contar("DOVRAACERTOCXFINCR"), 0);
}

TEST_F(TesteTransacoes, SavingTheSameReceiptTwiceIsRefusedAndRollsBackWithTheCaller)
{
    TTarvoIntegracaoDovraRecebCR r;
    Preencher(r);
    r.Importar();
    r.SalvarTransacao();
    try {
        // The object is still imported, so the refusal comes from the link already stored for this
        // receipt; the message names settlement 1, where it was posted.
        r.SalvarTransacao();
        ADD_FAILURE() << "gravou duas vezes";
    } catch (const EnException& e) {
        EXPECT_TRUE(e.Message().contains("já está integrado ao caixa na transação 1")) << e.Message().toStdString();
    }
    EXPECT_EQ(Contar("DOVRAACERTO"), 1);
    EXPECT_EQ(Contar("DOVRACAIXA"), 6);

    // Inside a caller's transaction that is then undone, nothing stays.
    TTarvoIntegracaoDovraRecebCR outro;
    Preencher(outro);
    // Another sequence makes this a different receipt; with sequence 3 it would be refused before
    // the rollback could be tested.
    outro.SeqCR = 4;
    outro.Importar();
    nDMConexao().StartTransaction();
    outro.SalvarTransacao();
    // The save joins the caller's transaction and takes the next code, 2, which disappears with
    // the rollback below.
    EXPECT_EQ(outro.CodigoAcerto(), 2);
    nDMConexao().RollBack();
    EXPECT_EQ(Contar("DOVRAACERTO"), 1);
    EXPECT_EQ(Contar("DOVRACAIXA"), 6);
    EXPECT_EQ(Contar("DOVRAACERTOCXFINCR"), 1);
}

TEST_F(TesteTransacoes, DeletarTransacaoRemovesTheSettlementAndEverythingTiedToIt)
{
    TTarvoIntegracaoDovraRecebCR a, b;
    Preencher(a);
    Preencher(b);
    // The receipts differ only in sequence, so they share accounts and day, and removing one must
    // subtract from a balance instead of clearing it.
    b.SeqCR = 4;
    a.Importar();
    a.SalvarTransacao();
    b.Importar();
    b.SalvarTransacao();
    const int acerto = a.CodigoAcerto();
    // Rows other modules tie to the settlement.
    Inserir("DOVRAACERTOCXFINSERVICONOTA", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", acerto}, {"SERIENS", "A"}, {"NUMERONS", 5}});
    // The cost row needs a cash entry that belongs to this settlement; the lowest code serves as
    // well as another.
    const QVariant caixa = Valor("select min(CODIGOCAIXA) from DOVRAACERTOCX where CODIGOESCRIT = 1 and CODIGOACERTO = ?", {acerto});
    Inserir("DOVRACAIXACUSTO", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", caixa}, {"CODIGOCENTROCUSTO", 3},
                                {"VALORCUSTO", 10}, {"NATURLCTOCUSTO", 1}});
    Inserir("DOVRALCTOCTB", {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", 70}, {"DATALCTOCTB", QDate(2024, 3, 5)},
                             {"CONTACTBDEB", 1111}, {"VALORLCTOCTB", 90.5}});
    // This row is the only link between the settlement and accounting entry 70, so the removal has
    // to follow it to find the entry.
    Inserir("DOVRAACERTOCTB", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", acerto}, {"DOVRACHAVELCTOCTB", 70}});

    // The cash account's day holds both receipts' 90.50.
    const auto debitoDoDia = [] {
        return Decimal::fromVariant(Valor("select VALORDEB from DOVRACONTASALDO where CODIGOESCRIT = 1 and CODIGOCONTA = 10 "
                                          "and DATACAIXA = ?", {QDate(2024, 3, 5)}), 2);
    };
    // 90.50 + 90.50 = 181.00.
    EXPECT_EQ(debitoDoDia(), D("181.00"));
    // Code 0 does nothing.
    TTarvoIntegracaoDovraUtil::DeletarTransacao(1, 0);
    EXPECT_EQ(Contar("DOVRAACERTO"), 2);
    EXPECT_EQ(Contar("DOVRACAIXA"), 12);

    TTarvoIntegracaoDovraUtil::DeletarTransacao(1, acerto);
    const QString doAcerto = QStringLiteral("CODIGOESCRIT = 1 and CODIGOACERTO = %1").arg(acerto);
    for (const char* t : {"DOVRAACERTO", "DOVRAACERTOCX", "DOVRAACERTOCXFINCR", "DOVRAACERTOCXFINSERVICONOTA", "DOVRAACERTOCTB"})
        EXPECT_EQ(Contar(t, doAcerto), 0) << t;
    // The cost and accounting rows were inserted without a settlement code, so they are counted
    // over the whole table, which held one row each.
    EXPECT_EQ(Contar("DOVRACAIXACUSTO"), 0);
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 0);
    // The other receipt's transaction is untouched.
    EXPECT_EQ(Contar("DOVRAACERTO"), 1);
    EXPECT_EQ(Lancamentos(1, b.CodigoAcerto()).size(), 6);
    EXPECT_EQ(Contar("DOVRACAIXA"), 6);
    EXPECT_EQ(Contar("DOVRAACERTOCXFINCR", "SEQCR = 4"), 1);
    // 181.00 - 90.50 = 90.50: the removal takes back only its own receipt's share of the day.
    EXPECT_EQ(debitoDoDia(), D("90.50"));
    EXPECT_TRUE(VerificarSaldoConta().isEmpty());
}

TEST(TesteTransacoesTextos, AccountModalityDescriptions)
{
    const QStringList esperado = {"Não se aplica", "Conta Caixa", "Conta Cheque Pré-Datado", "Conta Cheque",
                                  "Conta Bancária", "Conta Moeda"};
    // The modality code is the position in the list, from 0 to 5; the codes just outside, 6 and
    // -1, must give an empty text and not an error.
    for (int i = 0; i < esperado.size(); ++i) EXPECT_EQ(TDovraListDescricao::DescricaoModalidadeConta(i), esperado[i]);
    EXPECT_EQ(TDovraListDescricao::DescricaoModalidadeConta(6), QString());
    EXPECT_EQ(TDovraListDescricao::DescricaoModalidadeConta(-1), QString());
}

TEST(TesteTransacoesTextos, EachMessageHasItsOwnText)
{
    const QStringList textos = {
        TDovraMensagens::AgenciaNaoLocalizada(), TDovraMensagens::CentroCustoAnalitica(),
        TDovraMensagens::CentroCustoJaCadastrado(), TDovraMensagens::ClienteFornecedorNaoLocalizada(),
        TDovraMensagens::CodigoCentroCustoInvalido(), TDovraMensagens::CodigoCentroCustoNaoLocalizado(),
        TDovraMensagens::ConfiguracaoNaoLocalizada(), TDovraMensagens::ContaAnalitica(),
        TDovraMensagens::ContaBancNaoLocalizada(), TDovraMensagens::ContaMaiorQueTitulo(),
        TDovraMensagens::ContaNaoLocalizada(), TDovraMensagens::ContaSelecionadaJaEstaVinculada("10"),
        TDovraMensagens::ContaSemRateio(), TDovraMensagens::DataLctoMenorVcto(),
        TDovraMensagens::DataMenorQueInicialControleCaixa(), TDovraMensagens::DescontoMenorQueNegociacao(),
        TDovraMensagens::ErroInserirCheque(), TDovraMensagens::HistoricoNaoLocalizado(),
        TDovraMensagens::JurosMenorQueNegociacao(), TDovraMensagens::MoedaSemCotacao("Dólar", QDate(2024, 3, 5)),
        TDovraMensagens::MultaMenorQueNegociacao(), TDovraMensagens::NaoEhTransacao(),
        TDovraMensagens::NaoPodeTrocarValor(), TDovraMensagens::NumeroDeParcelasMaiorQueZero(),
        TDovraMensagens::PrazoEntreParcelasMaiorQueZero(), TDovraMensagens::RateioMaiorLimite(),
        TDovraMensagens::RelContaCenCustoValConta(), TDovraMensagens::StatusNaoPodeSerIgual(),
        TDovraMensagens::TipoContaSintetica(), TDovraMensagens::TransacaoNaoLocalizada(),
        TDovraMensagens::TrocarModalidadeContaComLcto(), TDovraMensagens::TrocarTipoCentroCustoComLcto(),
        TDovraMensagens::TrocarTipoContaComLcto(), TDovraMensagens::ZeroNegativo(),
        TDovraMensagens::ZeroNegativoTitulo(), TDovraPercentual::MaximoPercentual(),
    };
    QSet<QString> vistos;
    for (const QString& t : textos) {
        EXPECT_FALSE(t.trimmed().isEmpty());
        // The lookup comes before the insert, so the first use of a text passes and a later repeat
        // fails, showing the repeated text.
        EXPECT_FALSE(vistos.contains(t)) << t.toStdString();
        vistos.insert(t);
    }
    EXPECT_TRUE(TDovraMensagens::ContaSelecionadaJaEstaVinculada("4711").contains("4711"));
    const QString moeda = TDovraMensagens::MoedaSemCotacao("Dólar", QDate(2024, 3, 5));
    // The date must appear as day/month/year: 5 March 2024 is 05/03/2024.
    EXPECT_TRUE(moeda.contains("Dólar") && moeda.contains("05/03/2024")) << moeda.toStdString();
    EXPECT_TRUE(TDovraPercentual::MaximoPercentual().contains("100%"));
}

TEST(TesteTransacoesTextos, IntegrationFileFollowsTheSetting)
{
    // Test mode moves Qt's standard folders to separate test locations. It has to be on before the
    // data folder is read below, so that the expected path and the function's own agree.
    QStandardPaths::setTestModeEnabled(true);
    QSettings s;
    const QString chave = QStringLiteral("integracao/arquivoFinDovra");
    // A value left from an earlier run would hide the default file name.
    s.remove(chave);
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    EXPECT_EQ(ArquivoIntegracaoFinDovra(), QDir::cleanPath(QDir(pasta).filePath("IntegracaoFinDovra.txt")));

    s.setValue(chave, "outro.txt");
    // A relative name is resolved against the application's data folder, while the absolute path
    // below is taken as it is.
    EXPECT_EQ(ArquivoIntegracaoFinDovra(), QDir::cleanPath(QDir(pasta).filePath("outro.txt")));
    const QString absoluto = QDir(PastaTemporariaTestes()).filePath("sub/integra.txt");
    s.setValue(chave, absoluto);
    EXPECT_EQ(ArquivoIntegracaoFinDovra(), QDir::cleanPath(absoluto));
    // Nothing in this test creates "sub", so asking for the file's path is expected to leave its
    // folder in place.
    EXPECT_TRUE(QDir(PastaTemporariaTestes()).exists("sub"));
    s.remove(chave);
    // Test mode holds for the whole process, so it is switched off for the tests that follow.
    QStandardPaths::setTestModeEnabled(false);
}

} // namespace
