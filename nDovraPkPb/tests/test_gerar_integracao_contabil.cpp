// Regeneration of the accounting preview: kinds kept by the offices'
// configuration, split between the billing module's process and the engine,
// deletion of the period's stored postings, one transaction, and the lines
// of the message tree.
#include "ApoioTesteSaldos.h"
#include "contabil/nDovraDPGerarIntegracaoContabil_U.h"
#include "contabil/nDovraDPGerarContabilizacao_U.h"
#include "contabil/nContabilizacaoDovra.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "registration/nAction.h"
#include <QSqlQuery>

// Runs the process that regenerates the accounting preview against a test database and checks what
// it deletes, whom it calls and what it shows. A test double is registered under the billing
// process's class name; it logs its parameters in globals and warns or throws as the test has set.
// The fixture resets those globals, configures office 1 and builds processes for April 2024, while
// its helpers insert settlements and postings under known keys. Tests set edition, configuration
// and globals before running the process, then read back the tables, the call log and the message
// tree. The last test needs no database: it feeds message lists straight to the static display
// methods.
extern "C" const char* nPacote_nDovraPkPb();

namespace teste_integracao_contabil {

// Must equal the name by which the process under test looks up the billing class; otherwise the
// double is not found and no call is logged.
const QString kClasseFin = QStringLiteral("TTarvoDPGerarContabilizacao");

// What the billing module's process was given, and what it answers.
struct TChamada {
    // Copied out of the parameters during the run, because the instance is already destroyed when
    // the test makes its checks.
    int Escrit = 0, Destino = 0;
    QDate Inicio, Fim;
    QString Gerar;
    bool Configurado = false;
};
// Globals carry the data both ways: the process creates and destroys the double itself, so a test
// has no pointer to it.
QList<TChamada> g_chamadas;
QStringList g_mensagens;   // lines it adds (warnings)
bool g_falhar = false;
// True from DataModuleCreate to DataModuleDestroy. It is a single flag, not a count, so it follows
// one instance at a time.
bool g_vivo = false;

class TDPFinTeste : public TnDMPowerParam {
public:
    void DataModuleCreate() override
    {
        TnDMPowerParam::DataModuleCreate();
        // Executar reads the parameters by these names, so they are declared on creation, before
        // the caller fills them in.
        npqPowerParam.AddParam(QStringLiteral("pCodigoEscrit"), TnTipoParam::Integer);
        npqPowerParam.AddParam(QStringLiteral("pDataInicial"), TnTipoParam::Date);
        npqPowerParam.AddParam(QStringLiteral("pDataFinal"), TnTipoParam::Date);
        npqPowerParam.AddParam(QStringLiteral("pDestino"), TnTipoParam::Integer);
        npqPowerParam.AddParam(QStringLiteral("pGerar"), TnTipoParam::String);
        g_vivo = true;
    }
    void DataModuleDestroy() override
    {
        g_vivo = false;
        TnDMPowerParam::DataModuleDestroy();
    }
    void DepoisConfigurar(TnFormProcesso* form) override
    {
        TnDMPowerParam::DepoisConfigurar(form);
        // Noted here and copied into the log by Executar, which proves that this hook ran before
        // the execution and not merely at some point.
        m_configurado = true;
    }
    void Executar() override
    {
        // Logged before the messages and the failure, so a run that throws still leaves its call
        // in the list.
        g_chamadas << TChamada{Param(QStringLiteral("pCodigoEscrit")).GetAsInteger(),
                               Param(QStringLiteral("pDestino")).GetAsInteger(),
                               Param(QStringLiteral("pDataInicial")).GetAsDate(),
                               Param(QStringLiteral("pDataFinal")).GetAsDate(),
                               Param(QStringLiteral("pGerar")).GetAsString(), m_configurado};
        // The warnings go out before the exception, so a failing run can also be checked for the
        // lines it had already given.
        for (const QString& m : g_mensagens) Msg(ntMsgAviso, m);
        if (g_falhar) throw EnException(QStringLiteral("Falha da contabilização do faturamento."));
    }

private:
    bool m_configurado = false;
};

// A tree as lines, two blanks of indentation per level.
QStringList Linhas(const QList<TnMensagem>& itens, int nivel = 0)
{
    // Depth first, parent before children: a line at level 2 with text C becomes "    C", so one
    // flat list comparison checks both order and nesting.
    QStringList r;
    for (const TnMensagem& m : itens) {
        r << QString(nivel * 2, u' ') + m.Texto;
        r << Linhas(m.Filhos, nivel + 1);
    }
    return r;
}

class TesteGerarIntegracaoContabil : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        // The billing library is not part of this test program: its
        // accounting process is played by the stand-in.
        ASSERT_FALSE(nClasseRegistrada(kClasseFin));
        // The factory builds a new instance per call and hands it over as the base type; the
        // caller owns it, and the tests check through g_vivo that it gets destroyed.
        nRegisterClass(kClasseFin, [] { return static_cast<TnDataModule*>(new TDPFinTeste()); });
        // Globals outlive a test, so calls, messages or a failure left by the previous one would
        // otherwise leak into this one.
        g_chamadas.clear();
        g_mensagens.clear();
        g_falhar = false;
        // Company 3 is also the one named by the accounting rule in FalhaDesfazAExclusao; the two
        // must stay equal for that rule to concern this office.
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"CODIGOEMPRESA", 3}, {"CODIGOESTAB", 4}});
        ApoioSaldos::CfgFinanceiro(1, QDate(2024, 1, 1));
        // Default for the tests: the financial module posts. Those about the other settings
        // overwrite it case by case.
        Contabiliza("DOVRACFGFINANCEIRO", "1");
    }
    void TearDown() override
    {
        // Without this the next SetUp would stop at its check that the class is not yet
        // registered.
        nUnRegisterClass(kClasseFin);
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    // Inserts or updates, so a loop may call it once per case whether or not office 1 already has
    // its row. The table name is pasted into the SQL, as a name cannot be bound; the value is
    // bound.
    static void Contabiliza(const char* tabela, const char* valor)
    {
        if (Contar(QString::fromLatin1(tabela), QStringLiteral("CODIGOESCRIT = 1")) == 0)
            InserirLinha(QString::fromLatin1(tabela), {{"CODIGOESCRIT", 1}, {"CONTABILIZA", valor}});
        else
            nDMConexao().Executar(QStringLiteral("update %1 set CONTABILIZA = ? where CODIGOESCRIT = 1").arg(QString::fromLatin1(tabela)),
                                  {QString::fromLatin1(valor)});
    }
    // Builds a process ready to run for office 1 and April 2024. The kinds come as a list
    // separated by semicolons; with the default "0" for pDeletar the stored postings stay.
    TnDovraDPGerarIntegracaoContabil* Processo(const QString& gerar, const char* deletar = "0")
    {
        auto* dp = CriarDMNovoComo<TnDovraDPGerarIntegracaoContabil>("TnDovraDPGerarIntegracaoContabil");
        // The guard is kept by the fixture, not by this call, so the returned pointer stays usable
        // for the rest of the test. The guards go with the fixture's destructor, which runs after
        // TearDown.
        m_guardas.push_back(std::make_unique<TnDMGuard>(dp));
        dp->Param("pCodigoEscrit").SetValue(1);
        dp->Param("pDataInicial").SetAsDate(QDate(2024, 4, 1));
        dp->Param("pDataFinal").SetAsDate(QDate(2024, 4, 30));
        dp->Param("pGerar").SetValue(gerar);
        dp->Param("pDeletar").SetValue(QString::fromLatin1(deletar));
        return dp;
    }
    // Purpose and type decide whether a settlement counts as a payment here: purpose 2 with type 1
    // does, while purpose 3 is a movement and type 3 is left alone by kind 3.
    static void Acerto(int escrit, int codigo, int finalidade, int tipo, const QDate& data)
    {
        InserirLinha("DOVRAACERTO", {{"CODIGOESCRIT", escrit}, {"CODIGOACERTO", codigo}, {"DATAACERTO", data},
                                     {"TIPOACERTO", tipo}, {"FINALIDADEACERTO", finalidade}, {"VALORACERTO", "100.00"}});
    }
    // A posting, its link and its managerial row (and, in edition 0, the
    // accounting side's mirror rows).
    static void Lancamento(int escrit, int chave, const QDate& data, const char* tabela, const char* coluna, const QVariant& origem)
    {
        // The same office and key tie all five rows together; the link table and its column are
        // arguments, since they change with the kind of source document.
        InserirLinha("DOVRALCTOCTB", {{"CODIGOESCRIT", escrit}, {"DOVRACHAVELCTOCTB", chave}, {"DATALCTOCTB", data},
                                      {"CONTACTBDEB", 500}, {"VALORLCTOCTB", "100.00"}});
        InserirLinha(QString::fromLatin1(tabela),
                     {{"CODIGOESCRIT", escrit}, {QString::fromLatin1(coluna), origem}, {"DOVRACHAVELCTOCTB", chave}});
        InserirLinha("DOVRALCTOGER", {{"CODIGOESCRIT", escrit}, {"DOVRACHAVELCTOCTB", chave}, {"CODIGOCENTROCUSTO", 11},
                                      {"SEQ", 1}, {"NATURLCTOCTB", 1}, {"VALORLCTOGER", "100.00"}});
        // Written whatever the edition, so that a run in another edition can be seen to leave them
        // in place.
        InserirLinha("LCTOCTBDOVRA", {{"CODIGOESCRIT", escrit}, {"DOVRACHAVELCTOCTB", chave}});
        InserirLinha("LCTOGERDOVRA", {{"CODIGOESCRIT", escrit}, {"DOVRACHAVELCTOCTB", chave}, {"DOVRACODIGOCENTROCUSTO", 11},
                                      {"SEQ", 1}, {"NATURLCTOCTB", 1}, {"VALORLCTOGER", "100.00"}});
    }
    // Sorted by key, so the result compares directly with a literal list; a key held by two rows
    // would show twice.
    static QList<int> Chaves(const char* tabela, int escrit = 1)
    {
        QList<int> r;
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select DOVRACHAVELCTOCTB from %1 where CODIGOESCRIT = ? order by 1").arg(QString::fromLatin1(tabela)),
            {escrit});
        while (q.next()) r << q.value(0).toInt();
        return r;
    }

    std::vector<std::unique_ptr<TnDMGuard>> m_guardas;
};

TEST_F(TesteGerarIntegracaoContabil, TiposSeparadosEntreFaturamentoEMotor)
{
    // Kinds 0, 2 and 5 reach the billing process as 1, 2 and 0, in the order asked, while 1 and 4
    // go to the engine: "0;1;2;5;4" gives "1;2;0" and {1, 4}. With setting "2", kind 2 turns into
    // 4 and merges with a 4 already chosen, so "4;2" leaves the engine {4} and the billing process
    // nothing. In edition 1 just kind 5 is passed on.
    const struct {
        int edicao;
        const char* contabiliza;
        const char* gerar;
        const char* fin;       // null: the billing process is not run
        QList<int> motor;
    } casos[] = {
        {0, "1", "0;1;2;5;4", "1;2;0", {1, 4}},
        {0, "2", "0;1;2;5;4", "1;0", {1, 4}},     // receipts posted as movements
        {0, "2", "4;2", nullptr, {4}},            // movements only once
        {1, "1", "0;1;2;5;4", "0", {0, 1, 2, 4}}, // billing always by its process
        {0, "0", "0;1;2;5;4", nullptr, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.edicao).arg(c.contabiliza, c.gerar).toStdString());
        // Edition and setting are in place before the process is created, so they hold for its
        // whole life.
        SetProduto(c.edicao);
        Contabiliza("DOVRACFGFINANCEIRO", c.contabiliza);
        // The log grows with each run; without clearing it, the check for exactly one call would
        // fail from the second case on.
        g_chamadas.clear();
        TnDovraDPGerarIntegracaoContabil* dp = Processo(QString::fromLatin1(c.gerar));
        EXPECT_TRUE(dp->ExecutarProcesso());
        EXPECT_EQ(dp->FGerarDovra, c.motor);
        if (!c.fin) {
            EXPECT_TRUE(g_chamadas.isEmpty());
        } else {
            // An assertion that stops the test, since the next line indexes the list.
            ASSERT_EQ(g_chamadas.size(), 1);
            const TChamada& ch = g_chamadas[0];
            EXPECT_EQ(ch.Gerar, QString::fromLatin1(c.fin));
            EXPECT_EQ(ch.Destino, 3);
            EXPECT_EQ(ch.Escrit, 1);
            EXPECT_EQ(ch.Inicio, QDate(2024, 4, 1));
            EXPECT_EQ(ch.Fim, QDate(2024, 4, 30));
            // The caller has to run the configuration hook itself before executing the process it
            // created.
            EXPECT_TRUE(ch.Configurado);
        }
        EXPECT_FALSE(g_vivo);   // destroyed after its run
        // An office set not to post is reported as an error line in the tree, yet the run still
        // returns true and neither side gets a kind.
        const bool semFinanceiro = QString::fromLatin1(c.contabiliza) == u"0";
        EXPECT_EQ(dp->MsgTree().Textos(ntMsgErro).contains(
                      "Módulo Financeiro: Escritório Selecionado está Configurado para não Contabilizar."),
                  semFinanceiro);
    }
}

TEST_F(TesteGerarIntegracaoContabil, VendasSemContabilizarNaoTocaNada)
{
    // Inserted once, outside the loop, so the order of the cases matters: "0" must leave the
    // posting for "1" to delete. Both ask for deletion.
    Lancamento(1, 1, QDate(2024, 4, 2), "VENDACTB", "CODIGOVENDA", 70);
    const struct { const char* contabiliza; bool mensagem; int restantes; } casos[] = {{"0", true, 1}, {"1", false, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.contabiliza);
        Contabiliza("DOVRACFGVENDA", c.contabiliza);
        TnDovraDPGerarIntegracaoContabil* dp = Processo(QStringLiteral("6"), "1");
        EXPECT_TRUE(dp->ExecutarProcesso());
        EXPECT_EQ(dp->MsgTree().Textos(ntMsgErro).contains(
                      "Módulo Vendas: Escritório Selecionado está Configurado para não Contabilizar."),
                  c.mensagem);
        EXPECT_EQ(Contar("DOVRALCTOCTB"), c.restantes);
        EXPECT_EQ(Contar("VENDACTB"), c.restantes);
        // Kind 6 is never handed to the billing process, whatever the sales setting.
        EXPECT_TRUE(g_chamadas.isEmpty());
    }
}

TEST_F(TesteGerarIntegracaoContabil, ExclusaoPorTipoPeriodoEAcerto)
{
    const QDate dia(2024, 4, 2);
    // Empties and refills the tables before each case, because a deleting run removes key 1 that
    // the next case needs again.
    const auto dados = [&] {
        for (const char* t : {"DOVRAACERTO", "DOVRALCTOCTB", "DOVRAACERTOCTB", "DOVRALCTOGER", "LCTOCTBDOVRA", "LCTOGERDOVRA"})
            nDMConexao().Executar(QStringLiteral("delete from ") + QString::fromLatin1(t));
        Acerto(1, 5, 2, 1, dia);                 // payment of the period
        Acerto(1, 6, 2, 1, QDate(2024, 3, 30));  // settled before the period
        Acerto(1, 7, 3, 1, dia);                 // a movement
        Acerto(1, 8, 2, 3, dia);                 // a payment of another type
        Acerto(2, 5, 2, 1, dia);                 // another office
        // Key 1 meets every condition for deletion. Keys 2 to 5 each break one: settlement date,
        // purpose, settlement type, posting date. The other office reuses settlement 5 and key 1.
        Lancamento(1, 1, dia, "DOVRAACERTOCTB", "CODIGOACERTO", 5);
        Lancamento(1, 2, dia, "DOVRAACERTOCTB", "CODIGOACERTO", 6);
        Lancamento(1, 3, dia, "DOVRAACERTOCTB", "CODIGOACERTO", 7);
        Lancamento(1, 4, dia, "DOVRAACERTOCTB", "CODIGOACERTO", 8);
        Lancamento(1, 5, QDate(2024, 5, 1), "DOVRAACERTOCTB", "CODIGOACERTO", 5);   // posted after the period
        Lancamento(2, 1, dia, "DOVRAACERTOCTB", "CODIGOACERTO", 5);
    };
    dados();
    // An end before the start deletes nothing.
    TnDovraDPGerarIntegracaoContabil* invertido = Processo(QStringLiteral("3"), "1");
    // One day before the start of 1 April, the closest inverted period.
    invertido->Param("pDataFinal").SetAsDate(QDate(2024, 3, 31));
    EXPECT_EQ(MensagemDe([&] { invertido->ExecutarProcesso(); }), "A data final não pode anteceder a data inicial, verifique!");
    // All six remain, five of office 1 and one of office 2, although deletion was asked for: the
    // period is checked first.
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 6);

    // The first list covers the postings, their links and the managerial rows, which must go
    // together; the second covers the two mirror tables. In edition 2 key 1 leaves the first three
    // tables and stays in the mirrors.
    const struct {
        int edicao;
        const char* deletar;
        QList<int> restantes, espelhos;
    } casos[] = {
        {0, "0", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {0, "1", {2, 3, 4, 5}, {2, 3, 4, 5}},
        {2, "1", {2, 3, 4, 5}, {1, 2, 3, 4, 5}},   // the accounting side is edition 0's
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.edicao).arg(c.deletar).toStdString());
        dados();
        SetProduto(c.edicao);
        EXPECT_TRUE(Processo(QStringLiteral("3"), c.deletar)->ExecutarProcesso());
        EXPECT_EQ(Chaves("DOVRALCTOCTB"), c.restantes);
        EXPECT_EQ(Chaves("DOVRAACERTOCTB"), c.restantes);
        EXPECT_EQ(Chaves("DOVRALCTOGER"), c.restantes);
        EXPECT_EQ(Chaves("LCTOCTBDOVRA"), c.espelhos);
        EXPECT_EQ(Chaves("LCTOGERDOVRA"), c.espelhos);
        // Key 1 exists in both offices, so a deletion by key without the office would empty this
        // list.
        EXPECT_EQ(Chaves("DOVRALCTOCTB", 2), QList<int>{1});
    }
}

TEST_F(TesteGerarIntegracaoContabil, MuitasChavesEmVariosLotes)
{
    // 400 keys of five digits take more than one chunk of 900 characters.
    for (int chave = 10000; chave < 10400; ++chave)
        Lancamento(1, chave, QDate(2024, 4, 2), "DOVRACONTAPAGARCABCTB", "CODIGOPAGARCAB", chave);
    // Dated after the period, it must survive: this tells a deletion limited to the collected keys
    // from one that clears the table. The 400 keys alone make 2000 digits, so at least three
    // chunks are needed, and a lost chunk would leave its keys in the lists below.
    Lancamento(1, 20000, QDate(2024, 5, 2), "DOVRACONTAPAGARCABCTB", "CODIGOPAGARCAB", 1);
    EXPECT_TRUE(Processo(QStringLiteral("1"), "1")->ExecutarProcesso());
    EXPECT_EQ(Chaves("DOVRALCTOCTB"), QList<int>{20000});
    EXPECT_EQ(Chaves("DOVRACONTAPAGARCABCTB"), QList<int>{20000});
    EXPECT_EQ(Chaves("LCTOGERDOVRA"), QList<int>{20000});
}

TEST_F(TesteGerarIntegracaoContabil, FalhaDesfazAExclusao)
{
    // Payment 30 of the period, its posting stored; its account's table asks
    // for the supplier's accounting account, which the company's chart
    // cannot give (no group for people): the engine fails.
    const QDate dia(2024, 4, 2);
    // Settlement and posting both fall in the period, so the run does delete key 1 before the
    // failure; finding it afterwards shows the rollback.
    Acerto(1, 30, 2, 1, dia);
    Lancamento(1, 1, dia, "DOVRAACERTOCTB", "CODIGOACERTO", 30);
    InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 60}, {"NOME", "Fornecedor Sessenta"}});
    InserirLinha("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 9}, {"CODIGOPESSOAFIN", 60},
                                        {"DATALANCAMENTOPAGCAB", QDate(2024, 3, 1)}, {"CODIGOCONTA", 7},
                                        {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", dia},
                                        {"VALORPAGCAB", "100.00"}});
    // This row joins the chain: settlement 30 pays payable 9, whose supplier is 60, through
    // account 7, which the last insert links to table 5 and its rule.
    InserirLinha("DOVRAACERTOCX", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 30}, {"CODIGOCAIXA", 100}, {"CODIGOCONTA", 7},
                                   {"TIPOMOVCAIXA", -1}, {"VALORCAIXA", "100.00"}, {"ORIGEMCAIXA", 0}, {"CODIGOPAGARCAB", 9}});
    InserirLinha("TABELACTB", {{"CODIGOTABELACTB", 5}, {"DESCRTABELACTB", "Pagamentos"}, {"CODIGOMODULO", 7}});
    InserirLinha("TABELACTBREGRA", {{"CODIGOTABELACTB", 5}, {"CODIGOREGRA", 1}, {"ORIGEMCONTACTB", 2}, {"NATUREZAREGRA", 1},
                                    {"CODIGOEMPRESA", 3}, {"CODIGOHISTORICO", 10}, {"REGRAVALOR", "VALOR"}});
    InserirLinha("DOVRACONTATABELACTB", {{"CODIGOCONTA", 7}, {"TIPOCONTACTB", 1}, {"CODIGOTABELACTB", 5}});

    // The error comes once from the engine and once from the billing process. Kind 3 is in both
    // lists, so there is a posting to delete in either case.
    const struct { const char* caso; const char* gerar; bool falharFin; } casos[] = {
        {"motor", "3", false},
        {"faturamento", "5;3", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        g_falhar = c.falharFin;
        TnDovraDPGerarIntegracaoContabil* dp = Processo(QString::fromLatin1(c.gerar), "1");
        EXPECT_THROW(dp->ExecutarProcesso(), std::exception);
        // The posting is not inserted again between the cases: the second one relies on the first
        // having restored it.
        EXPECT_EQ(Chaves("DOVRALCTOCTB"), QList<int>{1});
        EXPECT_EQ(Chaves("DOVRAACERTOCTB"), QList<int>{1});
        EXPECT_EQ(Chaves("LCTOGERDOVRA"), QList<int>{1});
        // The billing process must be destroyed on the error path too, not just after a normal
        // end.
        EXPECT_FALSE(g_vivo);
    }
}

TEST_F(TesteGerarIntegracaoContabil, SucessoSoQuandoOFaturamentoTerminaBem)
{
    // The success line needs a run with neither warning nor failure. A warning takes its place,
    // shown under the process title, and stays visible even when the run then fails; a failure
    // without warnings adds none of these lines.
    const struct {
        QStringList mensagens;
        bool falhar;
        QStringList linhas;   // what the process shows of the billing run
    } casos[] = {
        {{}, false, {"Dados Contábeis Gerados com Sucesso!"}},
        {{"Nota A1 sem tabela contábil."}, false, {"Gerar Integração Contábil", "  Nota A1 sem tabela contábil."}},
        {{"Nota A1 sem tabela contábil."}, true, {"Gerar Integração Contábil", "  Nota A1 sem tabela contábil."}},
        {{}, true, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.mensagens.join(u',')).arg(c.falhar).toStdString());
        g_mensagens = c.mensagens;
        g_falhar = c.falhar;
        TnDovraDPGerarIntegracaoContabil* dp = Processo(QStringLiteral("5"));
        if (c.falhar) EXPECT_THROW(dp->ExecutarProcesso(), std::exception);
        else EXPECT_TRUE(dp->ExecutarProcesso());
        QStringList vistas;
        // Keeps the lines about the billing run and drops others the process may add. The title is
        // matched without its blanks, but the line is stored with them, so the nesting is still
        // compared.
        for (const QString& l : Linhas(dp->MsgTree().Itens()))
            if (l.trimmed().startsWith(QStringLiteral("Gerar Integração")) || l.contains(QStringLiteral("Sucesso")) ||
                l.contains(QStringLiteral("Nota A1")))
                vistas << l;
        EXPECT_EQ(vistas, c.linhas);
    }
}

TEST_F(TesteGerarIntegracaoContabil, EntradaDeMenuPorModulo)
{
    const struct { int modulo; const char* caption; } casos[] = {
        {7, "Gerar Dados Contábeis no Financeiro"},
        {51, "Gerar Dados Contábeis no Financeiro"},
        {53, "Gerar Dados Contábeis no Vendas"},
        {54, "Gerar Dados Contábeis no Incorporação"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modulo);
        // No kinds are given: the process is not run here, just asked for its menu entry.
        TnDovraDPGerarIntegracaoContabil* dp = Processo(QString());
        TnActionList lista;
        dp->GerarPrincAction(lista, {}, {c.modulo});
        // Stops the test before the first action is read from an empty list.
        ASSERT_EQ(lista.Count(), 1);
        const TnAction& a = *lista.Actions()[0];
        EXPECT_EQ(a.Name, "actTnDovraDPGerarIntegracaoContabil");
        EXPECT_EQ(a.Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(a.Category, "05 Utilitários\\");
        EXPECT_EQ(a.Index, 3);
        EXPECT_TRUE(a.Separador);
    }
    // The generation of the postings stands apart from the billing module's
    // "Gerar Contabilização" in the same menu.
    auto* geracao = CriarDMNovoComo<TnDMPowerParam>("TnDovraDPGerarContabilizacao");
    TnDMGuard g(geracao);
    TnActionList lista;
    geracao->GerarPrincAction(lista, {}, {7});
    ASSERT_EQ(lista.Count(), 1);
    EXPECT_EQ(lista.Actions()[0]->Category, "110 Arquivos");
    EXPECT_EQ(lista.Actions()[0]->Caption, "Gerar Contabilização Financeira");
}

// A plain test without the fixture: the display methods are static and need just a tree and a
// list.
TEST(MensagensContabilizacaoDovra, LinhasDoMotorNaArvore)
{
    using M = TnMensagemContabilizacao;
    // The third value marks a detail line. The last one, F, carries the mark too, to show that its
    // position counts for more.
    const QList<M> mensagens{{ntMsgAviso, "A", false}, {ntMsgAviso, "B", true},  {ntMsgAviso, "C", true},
                             {ntMsgErro, "D", false},  {ntMsgAviso, "E", true},  {ntMsgAviso, "F", true}};
    // With the root, A goes under it as first line; B nests under A and C under B; D is unmarked
    // and starts a top-level line that takes E; F, as last line, returns to the root despite its
    // mark. Without the root, A and F stand at the top level. A single line is first and last at
    // once yet appears once, and an empty list does not even create the root.
    const struct { bool raiz; QList<M> lista; QStringList linhas; } casos[] = {
        // The regeneration: first and last under the root; a detail line
        // under the line before it; others at the top level.
        {true, mensagens, {"Gerar Integração Contábil - Novo", "  A", "    B", "      C", "  F", "D", "  E"}},
        {false, mensagens, {"A", "  B", "    C", "D", "  E", "F"}},
        {true, {{ntMsgAviso, "X", true}}, {"Gerar Integração Contábil - Novo", "  X"}},
        {true, {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linhas.join(u'|').toStdString());
        TnMsgTree arvore;
        TnDovraDPGerarIntegracaoContabil::MostrarMensagensMotor(arvore, c.lista, c.raiz);
        EXPECT_EQ(Linhas(arvore.Itens()), c.linhas);
    }
    // The generation process: detail lines under the last top-level line,
    // one before any line at the top level.
    TnMsgTree arvore;
    // Here B and C become siblings under A, where the regeneration would nest C under B. X is
    // marked as detail but has no line to hang from, so it stays at the top.
    TnDovraDPGerarContabilizacao::MostrarMensagens(
        arvore, {{ntMsgAviso, "X", true}, {ntMsgAviso, "A", false}, {ntMsgAviso, "B", true}, {ntMsgAviso, "C", true},
                 {ntMsgErro, "D", false}});
    EXPECT_EQ(Linhas(arvore.Itens()), QStringList({"X", "A", "  B", "  C", "D"}));
}

} // namespace teste_integracao_contabil
