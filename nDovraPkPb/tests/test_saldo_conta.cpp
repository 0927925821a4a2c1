// The daily balances of the accounts follow every write of cash entries, and
// the check finds any day that disagrees with the cash.
#include "nTestes.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/SaldoConta.h"
#include "transacoes/ContasCaixa.h"
#include "transacoes/Transacao.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include <QSqlQuery>
#include <future>
#include <latch>

// Posts cash movements between two accounts and compares the stored daily balances, read back as
// text, with worked totals. Whole transactions go through TTransacao, and single entries go
// through TnContas in batches. VerificarSaldoConta then compares the stored days with the cash,
// and RecalcularSaldoConta rebuilds an office's days. The shared setup must run first, because the
// movements need accounts 10 and 30 and the settings of office 1. The last test repeats the
// postings from two threads, each with its own connection to one shared database.
extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteSaldoDiarioConta : public TnTesteBanco {
protected:
    void SetUp() override
    {
        // The base setup comes first because the inserts below need its database.
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        // This setting outlives the test object, so TearDown puts it back to -1.
        SetProduto(0);
        for (const int c : {10, 30})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", c}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", QString::number(c)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(c)}, {"NATURSALDO", 1},
                                   {"MODALIDADECONTA", 0}});
        Inserir("DOVRACFGFINANCEIRO",
                {{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"CONTABILIZA", "0"},
                 {"UTILCENTROCUSTO", "0"}, {"CONTAMULTADEB", 30}, {"CODIGOHISTMULTADEB", 1}, {"CONTAJUROSDEB", 30},
                 {"CODIGOHISTJURODEB", 1}, {"CONTADESCONTODEB", 30}, {"CODIGOHISTDESCONTODEB", 1}, {"CONTATARIFADEB", 30},
                 {"CODIGOHISTTARIFADEB", 1}, {"CODIGOHISTDEB", 1}, {"CODIGOHISTCONTDEB", 1}});
    }
    void TearDown() override
    {
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }

    // The table as "account date debit credit" lines, in key order.
    static QStringList SaldosDiarios()
    {
        // The office takes part in the sort but not in the text, and the date drops the year, so
        // tests using these lines must keep to one office and one year. Two fixed decimals make
        // zero read "0.00", which lets whole lists be compared as text.
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOCONTA, DATACAIXA, VALORDEB, VALORCRED from DOVRACONTASALDO order by CODIGOESCRIT, CODIGOCONTA, DATACAIXA"));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toDate().toString(QStringLiteral("dd/MM")), Decimal::fromVariant(q.value(2), 2).toString(2),
                          Decimal::fromVariant(q.value(3), 2).toString(2));
        return r;
    }

    // A movement of `valor` out of account `de` (credit) into `para` (debit).
    static int Movimentar(TTransacao& t, int de, int para, const char* valor, const QDate& data)
    {
        t.CodigoEscrit = 1;
        t.DataTransacao = data;
        t.FinalidadeAcerto = 3;
        t.TipoAcerto = 1;
        // The source side is -1 and ends up in the credit column; the destination side is 1 and
        // ends up in the debit column.
        t.TipoMovCaixaOrg = -1;
        t.TipoMovCaixaDst = 1;
        t.AddOrigem().SetCodigoConta(de);
        // The entry just added is reached again through back(), so this must directly follow its
        // AddOrigem. Both sides get the same value, which keeps the movement balanced.
        t.Origem().back()->SetValorConta(D(valor));
        t.AddDestino().SetCodigoConta(para);
        t.Destino().back()->SetValorConta(D(valor));
        t.Salvar();
        // A fatal ASSERT needs a function returning void, so this helper uses EXPECT and its
        // callers go on after a failure. The empty check guards front(), which must not be called
        // on an empty list.
        EXPECT_TRUE(t.OperacaoSucesso) << (t.ListaMensagens.isEmpty() ? QString() : t.ListaMensagens.front().Texto).toStdString();
        return t.CodigoTransacao;
    }
};

TEST_F(TesteSaldoDiarioConta, TransacaoGravadaRegravadaEExcluidaMantemOsSaldosDoDia)
{
    TTransacao a;
    Movimentar(a, 10, 30, "100.00", QDate(2024, 3, 10));
    EXPECT_EQ(SaldosDiarios(), (QStringList{"10 10/03 0.00 100.00", "30 10/03 100.00 0.00"}));
    TTransacao b;
    Movimentar(b, 30, 10, "40.00", QDate(2024, 3, 10));
    // Debits and credits add up in their own columns and are not netted: account 10 shows 40.00
    // and 100.00, not a single 60.00 credit.
    EXPECT_EQ(SaldosDiarios(), (QStringList{"10 10/03 40.00 100.00", "30 10/03 100.00 40.00"}));

    // Saved again on another day: the first day keeps only the other one.
    TTransacao a2;
    // Office and code together identify the saved transaction, so both are set before loading it
    // into this fresh object.
    a2.CodigoEscrit = 1;
    a2.CodigoTransacao = a.CodigoTransacao;
    a2.CarregarTransacao();
    a2.DataTransacao = QDate(2024, 3, 11);
    a2.Salvar();
    ASSERT_TRUE(a2.OperacaoSucesso);
    EXPECT_EQ(SaldosDiarios(), (QStringList{"10 10/03 40.00 0.00", "10 11/03 0.00 100.00", "30 10/03 0.00 40.00",
                                            "30 11/03 100.00 0.00"}));
    b.Deletar();
    ASSERT_TRUE(b.OperacaoSucesso);
    // With its last entry gone, a day loses its row; it does not stay behind with zeros.
    EXPECT_EQ(SaldosDiarios(), (QStringList{"10 11/03 0.00 100.00", "30 11/03 100.00 0.00"}));
    EXPECT_TRUE(VerificarSaldoConta().isEmpty());
}

TEST_F(TesteSaldoDiarioConta, VerificacaoApontaCadaDiaQueDiverge)
{
    TTransacao t;
    Movimentar(t, 10, 30, "100.00", QDate(2024, 3, 10));
    // Starting from agreement proves that the differences found below come only from the three
    // changes made here.
    ASSERT_TRUE(VerificarSaldoConta().isEmpty());
    // A day changed behind the routine's back, one lost, one made up.
    nDMConexao().Executar(QStringLiteral("update DOVRACONTASALDO set VALORDEB = 90 where CODIGOCONTA = 30"));
    nDMConexao().Executar(QStringLiteral("delete from DOVRACONTASALDO where CODIGOCONTA = 10"));
    // The invented day holds zeros on both sides and there is no cash on 12/03, so it can be
    // reported only because the row exists, not because of its amounts.
    Inserir("DOVRACONTASALDO", {{"CODIGOESCRIT", 1}, {"CODIGOCONTA", 30}, {"DATACAIXA", QDate(2024, 3, 12)},
                                {"VALORDEB", "0"}, {"VALORCRED", "0"}});
    const QList<TnDiferencaSaldoConta> d = VerificarSaldoConta(1);
    // The size must be fatal, since the lines below index the list up to d[2].
    ASSERT_EQ(d.size(), 3);
    // Differences come by account and then by day, so the lost row of account 10 is first. A
    // missing row counts as zero recorded: 0 against 100.
    EXPECT_EQ(d[0].Dia, (TnDiaSaldoConta{1, 10, QDate(2024, 3, 10)}));
    EXPECT_EQ(d[0].CreditoGravado, D("0"));
    EXPECT_EQ(d[0].CreditoCaixa, D("100"));
    EXPECT_EQ(d[1].Dia, (TnDiaSaldoConta{1, 30, QDate(2024, 3, 10)}));
    EXPECT_EQ(d[1].DebitoGravado, D("90"));
    EXPECT_EQ(d[1].DebitoCaixa, D("100"));
    EXPECT_EQ(d[2].Dia, (TnDiaSaldoConta{1, 30, QDate(2024, 3, 12)}));
    EXPECT_TRUE(VerificarSaldoConta(2).isEmpty()) << "another office's days are not looked at";
    // Rebuilding the office puts every day right.
    RecalcularSaldoConta(1);
    EXPECT_TRUE(VerificarSaldoConta().isEmpty());
    EXPECT_EQ(SaldosDiarios(), (QStringList{"10 10/03 0.00 100.00", "30 10/03 100.00 0.00"}));
}

// A batch whose insert finds its code taken, or whose update or deletion
// finds its entry gone, is refused whole.
TEST_F(TesteSaldoDiarioConta, LoteRecusadoInteiroQuandoOutroDesktopMexeu)
{
    // Builds a debit on account 10, always on the same day, so that accepted entries all fall into
    // one balance row. Only code, state and value vary.
    const auto conta = [](int codigo, int estado, const char* valor = "5.00") {
        TnContaCaixa c;
        c.CodigoEscrit = 1;
        c.CodigoCaixa = codigo;
        c.CodigoConta = 10;
        c.DataCaixa = QDate(2024, 3, 20);
        c.TipoMovimento = 1;
        c.ValorConta = D(valor);
        c.OrigemLctoCaixa = 9;
        c.Estado = estado;
        return c;
    };
    // The other desktop takes code 2 with a value of 7. It is written by plain SQL, without
    // passing through TnContas.
    ExecutarOutroDesktop("insert into DOVRACAIXA (CODIGOESCRIT, CODIGOCAIXA, DATACAIXA, TIPOMOVCAIXA, CODIGOCONTA, "
                         "ORIGEMLCTOCAIXA, CODIGOHISTCTB, VALORCAIXA, CODIGOUSUARIO, DATAHORALCTO) "
                         "values (1, 2, ?, 1, 10, 0, 0, 7, 1, ?)",
                         {QDate(2024, 3, 20), QDateTime(QDate(2024, 3, 20), QTime(9, 0))});
    // Each batch starts with a valid insert of code 1 and fails on its second entry. That order
    // shows whether the work already done is undone. Code 9 does not exist, so changing or
    // deleting it finds nothing.
    const struct {
        const char* nome;
        QList<TnContaCaixa> lote;
        QString mensagem;
    } casos[] = {
        {"codigo usado", {conta(1, ecInserir), conta(2, ecInserir)}, TnContas::MsgCodigoUsado().arg(1).arg(2)},
        {"alteracao sumida", {conta(1, ecInserir), conta(9, ecAlterar)}, TnContas::MsgLancamentoSumiu()},
        {"exclusao sumida", {conta(1, ecInserir), conta(9, ecExcluir)}, TnContas::MsgLancamentoSumiu()},
    };
    for (const auto& c : casos) {
        TnContas lote;
        for (const TnContaCaixa& x : c.lote) lote.AddConta(x);
        EXPECT_EQ(MensagemDe([&] { lote.SalvarNoDB(); }), c.mensagem) << c.nome;
        // The one row left is the other desktop's entry; a second row would mean that code 1
        // survived the refusal.
        EXPECT_EQ(Contar("DOVRACAIXA"), 1) << c.nome;
    }
    TnContas ok;
    ok.AddConta(conta(1, ecInserir));
    ok.AddConta(conta(2, ecAlterar, "8.00"));
    ok.SalvarNoDB();
    // 5.00 from entry 1 plus the 8.00 that replaced 7 in entry 2 gives 13.00. Adding only the
    // change of 1.00 to a day with no row would give 6.00, so the total must come from the cash
    // itself.
    EXPECT_EQ(SaldosDiarios(), QStringList{"10 20/03 13.00 0.00"});
}

// Two desktops posting on the same accounts and day at once: the day's row
// holds every entry of both.
class TesteSaldoDiarioDesktops : public TesteSaldoDiarioConta {
protected:
    // Both threads open the test's database by its address, so it has to be one that several
    // connections can share.
    bool BancoCompartilhado() const override { return true; }
};

TEST_F(TesteSaldoDiarioDesktops, DoisDesktopsNoMesmoDiaSomamTudo)
{
    // The count must match the number of tasks started below, or the wait would never end.
    std::latch juntos(2);
    std::vector<std::future<QString>> fs;
    // The async policy is required: a deferred task would run inside get() and wait on the latch
    // for a partner that had not started.
    for (int i = 0; i < 2; ++i)
        fs.push_back(std::async(std::launch::async, [&] {
            try {
                TnDMConexao con;
                ConectarOutroDesktop(con, UrlBanco());
                // Declared after the connection, so it is destroyed before it.
                TnConexaoAtual atual(con);
                // Both connections are ready before either thread posts, which makes the writes
                // likely to overlap.
                juntos.arrive_and_wait();
                for (int n = 0; n < 3; ++n) {
                    TTransacao t;
                    Movimentar(t, 10, 30, "10.00", QDate(2024, 3, 10));
                    if (!t.OperacaoSucesso) return t.ListaMensagens.value(0).Texto;
                }
                return QString();
            } catch (const EnException& e) {
                // Turning the exception into text lets the comparison below show its message.
                return e.Message();
            }
        }));
    // get() waits for each thread, so the balances are read only after both have finished.
    for (auto& f : fs) EXPECT_EQ(f.get(), QString());
    // Two desktops with three movements of 10.00 each make 60.00; a lost update would leave less.
    EXPECT_EQ(SaldosDiarios(), (QStringList{"10 10/03 0.00 60.00", "30 10/03 60.00 0.00"}));
    EXPECT_TRUE(VerificarSaldoConta().isEmpty());
}

} // namespace
