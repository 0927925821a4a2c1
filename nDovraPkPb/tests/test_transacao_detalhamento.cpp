// The detail of a transaction line and the functions that open the dialogs
// of a transaction: the title check and the change of billing receipts, the
// enabling rules, the negotiated amounts, the currency check, replicating the
// history, applying on close and the sizes the dialogs are shown at.
#include "nTestes.h"
#include "transacoes/nDovraDPTransacaoDetalhamento_U.h"
#include "transacoes/nDovraPkPbFuncoes_U.h"
#include "transacoes/nDovraDPTransacaoTitulo_U.h"
#include "transacoes/nDovraDPTransacaoRateioCentroCusto_U.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/ListaCds.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "registration/nDMPowerParam.h"

// SetUp calls this before a test creates or opens a dialog by its name.
extern "C" const char* nPacote_nDovraPkPb();

namespace {

// One date for the transaction, the line handed to the detail dialog and the quotation row, so a
// default taken from any of them can be compared with it.
const QDate kDiaDetalhe(2024, 4, 15);

// A dialog of the tests, opened through the title-view function.
class TTesteDialogoTransacao : public TnDMPowerParam {
public:
    // The hook and the function that opens the dialog both drive this count, so a test compares it
    // with an earlier reading, not with a fixed number.
    int Configuracoes = 0;
    void DepoisConfigurar(TnFormProcesso* f) override
    {
        TnDMPowerParam::DepoisConfigurar(f);
        ++Configuracoes;
    }
};
// AbrirTituloIntegracao and CriarDM find the class by its name; a name that is not registered ends
// in a message instead of a dialog.
N_REGISTRAR_CLASSE(TTesteDialogoTransacao);

// Fixture that replaces the showing of a dialog by a hook. The hook configures the dialog, logs
// its class and size and then runs m_roteiro, which plays the user. The transaction and the lists
// are singletons, so SetUp empties them and TearDown destroys them.
class TesteDetalhamentoLinha : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(1);
        // Type 2 makes an account that a line can take and type 1 a synthetic one that is refused.
        // The currency is null unless given.
        auto conta = [](int c, int tipo, int modalidade = 1, QVariant moeda = {}) {
            Inserir("DOVRACONTA", {{"CODIGOCONTA", c}, {"TIPOCONTA", tipo}, {"CLASSIFCONTA", QString::number(c)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(c)}, {"NATURSALDO", 1},
                                   {"MODALIDADECONTA", modalidade}, {"CODIGOMOEDA", moeda}});
        };
        // 10 is the plain account of most lines, 15 the synthetic one, and 70 is held in currency
        // 3, which has no quotation until a test inserts one.
        conta(10, 2);
        conta(15, 1);
        conta(70, 2, 5, 3);
        Inserir("DOVRAMOEDA", {{"CODIGOMOEDA", 3}, {"NOMEMOEDA", "Euro"}});
        Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 1}, {"DESCRHISTCTB", "Recebimento"}});
        Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 2}, {"DESCRHISTCTB", "Outro"}});
        TTransacao& t = TTransacao::GetInstance();
        t.Clear();
        t.CodigoEscrit = 1;
        t.DataTransacao = kDiaDetalhe;
        // The lists keep rows read from the database, so they are emptied to keep those of an
        // earlier test out of this one.
        TListaCds::GetInstance().Clear();
        // Registering returns the hook that was there before; it is kept so that TearDown can put
        // it back.
        m_anterior = nRegistrarGancho(GanchoMostrarDialogoTransacao,
            [this](TnDMPowerParam& d, int largura, int altura, const std::function<void()>& depois) {
                // Both configuration steps run with a null form, since no window exists here, and
                // before the script, which needs the parameters ready.
                d.AntesConfigurar(nullptr);
                d.DepoisConfigurar(nullptr);
                // The caller's own step comes after the configuration and may be absent.
                if (depois) depois();
                m_dialogos << QStringLiteral("%1 %2x%3").arg(d.ClassName()).arg(largura).arg(altura);
                // The script runs while the opening function is still on the stack, so what it
                // types and closes is seen by the code that follows the dialog there.
                if (m_roteiro) m_roteiro(d);
            });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it has to be replaced before the fixture goes away.
        nRegistrarGancho(GanchoMostrarDialogoTransacao, std::move(m_anterior));
        // The detail dialog gives out a pointer to a transaction line through Conta(), so the
        // dialogs are destroyed before the transaction.
        DestruirDM(QStringLiteral("TnDovraDPTransacaoDetalhamento"));
        DestruirDM(QStringLiteral("TTesteDialogoTransacao"));
        TTransacao::Destruir();
        TListaCds::Destruir();
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    // A transaction of that purpose and kind with one origin line of `valor`
    // on account 10 settling a title whose open balance is `saldo`.
    static TConta& linhaComTitulo(int finalidade, int tipoAcerto, const char* valor, const char* saldo)
    {
        // Nothing is cleared here: a test that loops over cases clears the transaction first, or
        // the lines would add up.
        TTransacao& t = TTransacao::GetInstance();
        t.FinalidadeAcerto = finalidade;
        t.TipoAcerto = tipoAcerto;
        // The line belongs to the transaction. Its reference is still used after more lines are
        // added, which works because Origem() holds pointers to the lines.
        TConta& c = t.AddOrigem();
        c.SetCodigoConta(10);
        c.CodigoHistCtb = 1;
        c.SetValorConta(D(valor));
        c.TemTitulo = true;
        c.Titulo.CodigoTitulo = QStringLiteral("A15");
        c.Titulo.Saldo = D(saldo);
        c.Titulo.CodigoPessoaFin = 7;
        return c;
    }
    // Opens the detail of `c`, runs `roteiro` on the dialog and returns the
    // message it raised ("" when none).
    QString detalhar(TConta& c, int tipo, const std::function<void(TnDovraDPTransacaoDetalhamento&)>& roteiro)
    {
        QString erro;
        // The script captures locals of this call by reference, so m_roteiro is emptied again
        // before returning.
        m_roteiro = [&](TnDMPowerParam& d) {
            // MensagemDe turns an exception into its text, so a refusal inside the dialog does not
            // escape through the opening function. The cast to a reference throws if another
            // dialog was opened.
            erro = MensagemDe([&] { roteiro(dynamic_cast<TnDovraDPTransacaoDetalhamento&>(d)); });
            // MensagemDe answers with this marker when nothing was thrown; callers get an empty
            // string instead.
            if (erro == QStringLiteral("<nada foi lançado>")) erro.clear();
        };
        // The opening function takes the date by reference and may change it. The result is
        // dropped here, so a test that needs it calls AbrirDetalhamentoConta itself.
        QDate data = kDiaDetalhe;
        AbrirDetalhamentoConta(c, tipo, data);
        m_roteiro = nullptr;
        return erro;
    }
    static QVariant dec(const char* v) { return QVariant::fromValue(D(v)); }

    TnMostrarDialogoTransacao m_anterior;
    QStringList m_dialogos;
    // While this is empty a dialog is configured and logged, but nothing is done in it.
    std::function<void(TnDMPowerParam&)> m_roteiro;
};

// The same 120.00 on a title with an open balance of 100.00 is refused for kind 1, while kind 7
// accepts it and turns the excess, 120.00 - 100.00 = 20.00, into change.
TEST_F(TesteDetalhamentoLinha, ValorAcimaDoTituloRecusadoOuTroco)
{
    const struct {
        int tipoAcerto;
        QString erro;
        const char* troco;
    } casos[] = {{1, TDovraMensagens::ContaMaiorQueTitulo(), "0.00"}, {7, QString(), "20.00"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tipoAcerto);
        TTransacao::GetInstance().Clear();
        TConta& c = linhaComTitulo(1, caso.tipoAcerto, "100.00", "100.00");
        QDate devolucao;
        bool exigida = false;
        const QString erro = detalhar(c, 1, [&](TnDovraDPTransacaoDetalhamento& d) {
            // Setting the value alone is not the whole of typing: SairParam stands for leaving the
            // field, which is when the dialog reacts to it.
            d.Param("pValorConta").SetValue(dec("120.00"));
            d.npqPowerParam.SairParam("pValorConta");
            // A refusal skips the rest of the script, so these two readings are checked only for
            // kind 7.
            devolucao = d.Param("pDataDevTroco").GetAsDate();
            exigida = d.Param("pDataDevTroco").Required && d.Param("pDataDevTroco").Enabled;
            d.AoFecharForm();
        });
        EXPECT_EQ(erro, caso.erro);
        EXPECT_EQ(c.Troco, D(caso.troco));
        if (caso.tipoAcerto == 7) {
            EXPECT_TRUE(exigida) << "the change asks for its return date";
            EXPECT_EQ(devolucao, kDiaDetalhe) << "defaulting to the line's date";
            EXPECT_EQ(c.DataDevTroco, kDiaDetalhe);
            EXPECT_EQ(c.ValorConta, D("120.00"));
        } else {
            EXPECT_EQ(c.ValorConta, D("100.00")) << "nothing applied";
            // A line changed by a close gets 2 here, as the replication test shows; 0 means that
            // the refused one was left untouched.
            EXPECT_EQ(c.Operacao, 0);
        }
    }
}

TEST_F(TesteDetalhamentoLinha, RegrasDeHabilitacao)
{
    // tipoChamada is 1 for an origin line and 2 for a destination. Interest opens only for the
    // origin of a payment, cheques lock just the value, and DesabilitarOrigem locks all three
    // fields.
    const struct {
        const char* caso;
        int finalidade, tipoChamada;
        bool cheques, desabilitar;
        bool juro, valor, historico;
    } casos[] = {
        {"pagamento, origem", 2, 1, false, false, true, true, true},
        {"pagamento, destino", 2, 2, false, false, false, true, true},
        {"movimentação, origem", 3, 1, false, false, false, true, true},
        {"origem com cheques", 2, 1, true, false, true, false, true},
        {"origens travadas", 2, 1, false, true, false, false, false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        TTransacao& t = TTransacao::GetInstance();
        t.Clear();
        // Assigned in each case, false included, so a locked case cannot affect the next one.
        t.DesabilitarOrigem = caso.desabilitar;
        // The line is added as an origin even in the destination case: the rules follow the kind
        // passed to detalhar, not the list that holds the line.
        TConta& c = linhaComTitulo(caso.finalidade, 1, "50.00", "50.00");
        // An empty cheque is enough, since having one is what locks the value.
        if (caso.cheques) c.AddCheque(TnCheque());
        // conta starts as true because false is expected of it; had the script not run, the check
        // below would fail.
        bool juro = false, valor = false, historico = false, conta = true;
        detalhar(c, caso.tipoChamada, [&](TnDovraDPTransacaoDetalhamento& d) {
            juro = d.Param("pJuroConta").Enabled;
            valor = d.Param("pValorConta").Enabled;
            historico = d.Param("pHistorico").Enabled;
            conta = d.Param("pCodigoConta").Enabled;
        });
        EXPECT_EQ(juro, caso.juro);
        EXPECT_EQ(valor, caso.valor);
        EXPECT_EQ(historico, caso.historico);
        EXPECT_FALSE(conta) << "a line with an account keeps it";
    }
}

// The title's interest of 10.00 is the floor: 9.99, one cent below, is refused, while exactly
// 10.00 passes.
TEST_F(TesteDetalhamentoLinha, ValoresNegociadosNaoDiminuem)
{
    TConta& c = linhaComTitulo(1, 1, "100.00", "100.00");
    c.Titulo.OrigemDoc = 2;
    c.Titulo.Juro = D("10.00");
    const struct {
        const char* juro;
        QString erro;
    } casos[] = {{"9.99", TDovraMensagens::JurosMenorQueNegociacao()}, {"10.00", QString()}};
    for (const auto& caso : casos) {
        const QString erro = detalhar(c, 1, [&](TnDovraDPTransacaoDetalhamento& d) {
            d.Param("pJuroConta").SetValue(dec(caso.juro));
            // The exception is caught only to check which field it points to, then thrown again so
            // that detalhar can return its message.
            try {
                d.ValidarDado();
            } catch (const EnParam& e) {
                EXPECT_EQ(e.ParamName(), "pJuroConta");
                throw;
            }
        });
        EXPECT_EQ(erro, caso.erro) << caso.juro;
    }
}

// Account 70 is tried twice with the same steps, first without a quotation for the day and then
// with one, so only the quotation can explain the different outcome.
TEST_F(TesteDetalhamentoLinha, ContaEmMoedaSemCotacao)
{
    TTransacao& t = TTransacao::GetInstance();
    t.FinalidadeAcerto = 2;
    // The line gets no account on purpose, since a line that has one keeps that field disabled.
    TConta& c = t.AddDestino();
    const QString erro = detalhar(c, 2, [](TnDovraDPTransacaoDetalhamento& d) {
        EXPECT_TRUE(d.Param("pCodigoConta").Enabled) << "a line without account takes one";
        d.Param("pHistorico").SetValue(1);
        d.Param("pCodigoConta").SetValue(70);
        d.npqPowerParam.SairParam("pCodigoConta");
    });
    EXPECT_EQ(erro, TDovraMensagens::MoedaSemCotacao(QStringLiteral("Euro"), kDiaDetalhe));
    Inserir("DOVRACOTACAO", {{"CODIGOMOEDA", 3}, {"DATACOTACAO", kDiaDetalhe}, {"VALORCOTACAO", "5.500000"}});
    // The row went straight into the database, so the list of quotations has to be loaded again
    // before the dialog can find it.
    TListaCds::GetInstance().CarregarDovraCotacao();
    Decimal cotacao;
    EXPECT_EQ(detalhar(c, 2,
                       [&](TnDovraDPTransacaoDetalhamento& d) {
                           d.Param("pHistorico").SetValue(1);
                           d.Param("pCodigoConta").SetValue(70);
                           d.npqPowerParam.SairParam("pCodigoConta");
                           cotacao = d.Param("pValorCotacao").GetAsDecimal();
                       }),
              QString());
    EXPECT_EQ(cotacao, D("5.50"));
    // AoFecharForm was not called, so the account reached the line without the dialog being
    // closed.
    EXPECT_EQ(c.CodigoConta, 70) << "the line without account takes it at once";
    // A synthetic account is refused on the field.
    EXPECT_EQ(detalhar(c, 2,
                       [](TnDovraDPTransacaoDetalhamento& d) {
                           d.Param("pHistorico").SetValue(1);
                           // Here the refusal comes from ValidarDado, without leaving the field
                           // first.
                           d.Param("pCodigoConta").SetValue(15);
                           d.ValidarDado();
                       }),
              TDovraMensagens::RelContaCenCustoValConta());
}

// Closing writes every typed value to the line that was opened, while only the history and its
// complement go to the other two origin lines.
TEST_F(TesteDetalhamentoLinha, AplicaAoFecharEReplicaHistorico)
{
    TTransacao& t = TTransacao::GetInstance();
    // The balance of 300.00 is well above the 90.00 typed later, so the title check stays out of
    // this test.
    TConta& primeira = linhaComTitulo(1, 1, "100.00", "300.00");
    for (const char* titulo : {"A16", "A17"}) {
        TConta& o = t.AddOrigem();
        o.SetCodigoConta(10);
        o.CodigoHistCtb = 1;
        o.SetValorConta(D("10.00"));
        o.TemTitulo = true;
        o.Titulo.CodigoTitulo = QString::fromLatin1(titulo);
    }
    // The question about replicating needs other titled lines to copy to, so the test stops here
    // if the three are not counted.
    ASSERT_EQ(t.QuantidadeTituloSelecionado(), 3);
    // The answer has to be queued before the dialog opens, because the question comes up during
    // the script.
    Dlg().Responder(0);   // "Sim"
    QDate data = kDiaDetalhe;
    // Set directly instead of through detalhar, because this test checks the date that comes back.
    m_roteiro = [](TnDMPowerParam& p) {
        auto& d = dynamic_cast<TnDovraDPTransacaoDetalhamento&>(p);
        d.Param("pHistorico").SetValue(2);
        d.npqPowerParam.SairParam("pHistorico");
        EXPECT_EQ(d.TextoHistorico(), "Outro");
        // Typed after the history field was left and still found on all three lines below, so the
        // complement is not copied at the moment the history is.
        d.Param("pComplemento").SetValue("NF 15");
        d.Param("pValorConta").SetValue(QVariant::fromValue(D("90.00")));
        d.Param("pJuroConta").SetValue(QVariant::fromValue(D("3.00")));
        d.Param("pMultaConta").SetValue(QVariant::fromValue(D("2.00")));
        d.Param("pDescontoConta").SetValue(QVariant::fromValue(D("1.50")));
        d.Param("pTarifaConta").SetValue(QVariant::fromValue(D("4.00")));
        d.Param("pDataOperacao").SetAsDate(QDate(2024, 4, 16));
        d.AoFecharForm();
    };
    AbrirDetalhamentoConta(primeira, 1, data);
    m_roteiro = nullptr;
    // Asked once for the whole opening, not once for each line.
    EXPECT_EQ(Dlg().Perguntas, QStringList{nDovraSReplicarHistorico});
    EXPECT_EQ(primeira.ValorConta, D("90.00"));
    // 90.00 + 3.00 + 2.00 - 1.50 = 93.50; adding the fee of 4.00 would give 97.50.
    EXPECT_EQ(primeira.ValorTotal, D("93.50")) << "value + interest + fine - discount; the fee stays out";
    EXPECT_EQ(primeira.Tarifa, D("4.00"));
    EXPECT_EQ(primeira.Operacao, 2);
    EXPECT_EQ(data, QDate(2024, 4, 16)) << "the operation date comes back";
    // A16 and A17 were never opened and started with history 1.
    for (const auto& o : t.Origem()) {
        EXPECT_EQ(o->CodigoHistCtb, 2) << o->Titulo.CodigoTitulo.toStdString();
        EXPECT_EQ(o->Observacao, "NF 15");
    }
    EXPECT_EQ(m_dialogos, QStringList{"TnDovraDPTransacaoDetalhamento 950x715"});
}

// One dialog serves every line: a line's detail opens with an empty log,
// whatever the last opening's run left there, and a run never says that it
// changed nothing (it changes the line, which the transaction stores).
TEST_F(TesteDetalhamentoLinha, CadaAberturaComLogVazio)
{
    TConta& linha = linhaComTitulo(1, 1, "100.00", "300.00");
    QStringList logs;
    // The log is read before and after the run in each of two openings, which gives the four empty
    // entries expected at the end.
    m_roteiro = [&logs](TnDMPowerParam& p) {
        logs << p.MsgTree().TodosTextos().join(u'|');
        EXPECT_TRUE(p.ExecutarProcesso());
        logs << p.MsgTree().TodosTextos().join(u'|');
    };
    for (int vez = 0; vez < 2; ++vez) {
        QDate data = kDiaDetalhe;
        AbrirDetalhamentoConta(linha, 1, data);
    }
    m_roteiro = nullptr;
    EXPECT_EQ(logs, (QStringList{"", "", "", ""}));
}

// Changing the unified line of a billing receipt builds the title's detailed
// lines again from its new values; the history typed there reaches them.
TEST_F(TesteDetalhamentoLinha, UnificadaDoFaturamentoRefazLinhasDoTitulo)
{
    // The first case lowers the value to 80.00 without interest; the second keeps 100.00 and adds
    // 5.00 of interest, so a change of interest alone must also reach the new line.
    const struct {
        const char* valor;
        const char* juro;
        const char* linha;   // value of the rebuilt detailed line
        const char* juroLinha;
    } casos[] = {{"80.00", "0.00", "80.00", "0.00"}, {"100.00", "5.00", "100.00", "5.00"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.valor);
        TTransacao& t = TTransacao::GetInstance();
        t.Clear();
        t.CodigoEscrit = 1;
        t.DataTransacao = kDiaDetalhe;
        t.FinalidadeAcerto = 1;
        t.TipoAcerto = 7;
        t.TipoMovCaixaOrg = -1;
        TnGerenciadorTitulosRecebFat g;
        g.Transacao = &t;
        // A title is put in place first, because the lines below fill it through the arrow.
        g.Titulo = TTitulo();
        g.Titulo->CodigoEscrit = 1;
        g.Titulo->CodigoTitulo = QStringLiteral("A15");
        g.Titulo->Saldo = g.Titulo->Valor = D("100.00");
        g.CodigoConta = 10;
        g.ValorRecebido = D("100.00");
        // Builds the unified line and its detailed line from the fields above, so all of them have
        // to be set before this call.
        g.SetarTitulo();
        // Held as a shared pointer so that the line can still be read after the dialog has closed.
        const std::shared_ptr<TConta> unificada = g.ContaUnificada;
        ASSERT_TRUE(unificada);
        TConta* antiga = nullptr;
        // Origem() can also hold lines that are no longer alive, so they are filtered by Viva()
        // instead of taken by position.
        for (const auto& o : t.Origem())
            if (o->Viva()) antiga = o.get();
        ASSERT_NE(antiga, nullptr);
        ASSERT_EQ(antiga->ValorConta, D("100.00"));

        // The detailed line is what gets opened, as when a user picks it, and the dialog moves to
        // the unified line by itself. The old line is not read after the close, since the rebuild
        // replaces it.
        const QString erro = detalhar(*antiga, 1, [&](TnDovraDPTransacaoDetalhamento& d) {
            EXPECT_EQ(d.Conta(), unificada.get()) << "the dialog works on the unified line";
            d.Param("pHistorico").SetValue(2);
            d.npqPowerParam.SairParam("pHistorico");
            d.Param("pValorConta").SetValue(dec(caso.valor));
            d.npqPowerParam.SairParam("pValorConta");
            d.Param("pJuroConta").SetValue(dec(caso.juro));
            d.npqPowerParam.SairParam("pJuroConta");
            d.Param("pComplemento").SetValue("Recebido em caixa");
            d.AoFecharForm();
        });
        EXPECT_EQ(erro, QString()) << erro.toStdString();
        EXPECT_EQ(unificada->ValorConta, D(caso.valor));
        QList<TConta*> vivas;
        for (const auto& o : t.Origem())
            if (o->Viva()) vivas << o.get();
        ASSERT_EQ(vivas.size(), 1) << "the old detailed line is replaced, not kept beside the new one";
        const TConta& nova = *vivas.first();
        // The rebuilt line must point back to the same unified line, or a later opening could not
        // find its way there.
        EXPECT_EQ(nova.ContaUnificada.get(), unificada.get());
        EXPECT_EQ(nova.CodigoConta, 10);
        EXPECT_EQ(nova.ValorConta, D(caso.linha));
        EXPECT_EQ(nova.Juro, D(caso.juroLinha));
        EXPECT_EQ(nova.CodigoHistCtb, 2);
        EXPECT_EQ(nova.Observacao, "Recebido em caixa");
    }
}

// The split of a line opens on the current line, told which kind of line it
// is, at 800 x 400.
TEST_F(TesteDetalhamentoLinha, RateioAbertoComOTipoDaLinha)
{
    for (const int tipo : {1, 2}) {
        SCOPED_TRACE(tipo);
        TTransacao& t = TTransacao::GetInstance();
        t.Clear();
        t.CodigoEscrit = 1;
        TConta& c = tipo == 1 ? t.AddOrigem() : t.AddDestino();
        c.SetCodigoConta(10);
        c.SetValorConta(D("50.00"));
        // The opening function receives only the kind, so the line to split travels through
        // ContaCurrent, which must be set first.
        t.ContaCurrent = &c;
        // Emptied in each pass so that the comparison below sees one opening only.
        m_dialogos.clear();
        int lido = -1;
        const TConta* conta = nullptr;
        m_roteiro = [&](TnDMPowerParam& d) {
            auto* r = dynamic_cast<TnDovraDPTransacaoRateioCentroCusto*>(&d);
            // This assertion leaves only the lambda. lido then stays -1, which makes the check
            // after the opening fail too.
            ASSERT_NE(r, nullptr);
            lido = r->FTipoChamada;
            conta = t.ContaCurrent;
        };
        AbrirRateioCentroCusto(tipo);
        m_roteiro = nullptr;
        EXPECT_EQ(lido, tipo);
        EXPECT_EQ(conta, &c);
        EXPECT_EQ(m_dialogos, QStringList{"TnDovraDPTransacaoRateioCentroCusto 800x400"});
    }
    // TearDown does not destroy this dialog, so the test that opens it does.
    DestruirDM(QStringLiteral("TnDovraDPTransacaoRateioCentroCusto"));
}

// When both templates name the same marker the destination gets the origin's complement, "NF 20";
// with different markers it stays empty. The first case also shows that the spaces and the dash
// around the marker do not count.
TEST_F(TesteDetalhamentoLinha, ComplementoSugeridoAoDestino)
{
    const struct {
        const char* complemento;
        const char* contrapartida;
        const char* esperado;   // the destination's complement
    } casos[] = {{"[NRDOCUMENTO] -", " [NRDOCUMENTO]", "NF 20"}, {"[NRDOCUMENTO]", "[OBS]", ""}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.complemento);
        // Removes the row of the previous pass, so the templates of this case are the only ones to
        // be found.
        ExecutarOutroDesktop("delete from DOVRACFGFINANCEIRO");
        QVariantMap cfg{{"CODIGOESCRIT", 1},         {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"CONTABILIZA", "0"},
                        {"COMPLHISTDEB", caso.complemento}, {"COMPLHISTCONTDEB", caso.contrapartida}};
        // Only the two templates matter here; the other accounts and histories are all filled with
        // 1.
        for (const char* c : {"CONTAMULTADEB", "CONTAJUROSDEB", "CONTADESCONTODEB", "CONTATARIFADEB", "CODIGOHISTMULTADEB",
                              "CODIGOHISTJURODEB", "CODIGOHISTDESCONTODEB", "CODIGOHISTTARIFADEB", "CODIGOHISTDEB",
                              "CODIGOHISTCONTDEB"})
            cfg.insert(QString::fromLatin1(c), 1);
        Inserir("DOVRACFGFINANCEIRO", cfg);
        TTransacao& t = TTransacao::GetInstance();
        t.Clear();
        TConta& origem = linhaComTitulo(2, 1, "100.00", "100.00");
        origem.Observacao = QStringLiteral("NF 20");
        TConta& destino = t.AddDestino();
        destino.SetCodigoConta(10);
        destino.CodigoHistCtb = 1;
        destino.SetValorConta(D("100.00"));
        QString mostrado;
        // The script only reads and never closes the dialog, so the suggestion must be on the line
        // from the opening itself.
        detalhar(destino, 2, [&](TnDovraDPTransacaoDetalhamento& d) { mostrado = d.Param("pComplemento").GetAsString(); });
        EXPECT_EQ(destino.Observacao, QString::fromLatin1(caso.esperado));
        EXPECT_EQ(mostrado, QString::fromLatin1(caso.esperado));
    }
}

TEST_F(TesteDetalhamentoLinha, AcaoSemMenuNemDireito)
{
    // This dialog is a new instance owned by the guard, so it goes away with the test and not
    // through DestruirDM.
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TnDovraDPTransacaoDetalhamento")));
    auto* d = dynamic_cast<TnDMPowerParam*>(guarda.get());
    ASSERT_NE(d, nullptr);
    TnActionList lista;
    // The action is created when the last list holds 51; with 5 instead, further down, none is
    // added.
    d->GerarPrincAction(lista, {}, {51});
    ASSERT_EQ(lista.Count(), 1);
    // The list owns the action, so this pointer is good only while lista lives.
    const TnAction* a = lista.Actions()[0].get();
    EXPECT_EQ(a->Name, "actTnDovraDPTransacaoDetalhamento");
    EXPECT_EQ(a->Caption, "Transação - Detalhamento");
    EXPECT_EQ(a->Index, 3);
    EXPECT_EQ(a->ImageIndex, 52);
    EXPECT_EQ(a->VerificaSelecao, "CodigoEscrit");
    EXPECT_FALSE(a->CriarMenu);
    EXPECT_FALSE(a->ControlaDireito());
    // A fresh list, so that the count of zero speaks for the second call alone.
    TnActionList outra;
    d->GerarPrincAction(outra, {}, {5});
    EXPECT_EQ(outra.Count(), 0);
}

TEST_F(TesteDetalhamentoLinha, FuncoesDeAbertura)
{
    AbrirTituloIntegracao(QStringLiteral("TTesteDialogoTransacao"));
    EXPECT_EQ(m_dialogos, QStringList{"TTesteDialogoTransacao 1000x700"});
    EXPECT_TRUE(Dlg().Mensagens.isEmpty());
    // A dialog not registered says so and opens nothing.
    AbrirTituloIntegracao(QStringLiteral("TnDovraDPTransacaoTituloInexistente"));
    EXPECT_EQ(Dlg().Mensagens, QStringList{MsgRotinaIndisponivel()});
    EXPECT_EQ(m_dialogos.size(), 1);
    // Without forms a dialog is configured, never shown.
    nRegistrarGancho(GanchoMostrarDialogoTransacao, {});
    // CriarDM has to hand back the instance that the opening below uses, or the count read here
    // would not move.
    auto* d = dynamic_cast<TTesteDialogoTransacao*>(CriarDM(QStringLiteral("TTesteDialogoTransacao")));
    ASSERT_NE(d, nullptr);
    // The first opening already passed through DepoisConfigurar, so the count does not start from
    // zero.
    const int antes = d->Configuracoes;
    AbrirTituloIntegracao(QStringLiteral("TTesteDialogoTransacao"));
    EXPECT_EQ(d->Configuracoes, antes + 1);
    // Still the one entry from the first opening, since no hook was there to log this one.
    EXPECT_EQ(m_dialogos.size(), 1);
}

} // namespace
