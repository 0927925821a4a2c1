// The accounting generation process: its panel and menu entry, the choice of
// what is generated, and the integration into the accounting module with the
// replacement of an earlier integration of the period.
#include "nTestes.h"
#include "ApoioTesteContabil.h"
#include "ApoioTesteFaturamento.h"
#include "billing/TarvoDPGerarContabilizacao_U.h"
#include "contabil/nContabilizacaoDovra.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include <QSqlQuery>

namespace {

using TDPContab = TTarvoDPGerarContabilizacao;

// A destination that fails once it is handed the postings.
class TDestinoQueFalha : public TnDestinoContab {
public:
    using TnDestinoContab::TnDestinoContab;
    void Gerar(const TnOrigemContab&, TnpqPowerParam*) override
    {
        throw EnException(QStringLiteral("falha do destino"));
    }
};

class GerarContabilizacaoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        SetRelogio([] { return QDateTime(QDate(2024, 6, 20), QTime(9, 0)); });
        using namespace apoio_contabil;
        EscritorioQueContabiliza();
        InserirTabelaCtb(1, 3, 11101, QStringLiteral("Caixa [NUMNOT]."));
        InserirTabelaCtb(1, 5, 31301, QStringLiteral("Receita avulsa [NUMNOT]."));
        InserirLinha("TABELACTBFINCAIXACONTA", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXACONTA", 1}, {"CODIGOTABCTBFINDEB", 3},
                                                {"CODIGOTABCTBFINCRED", 3}});
        InserirLinha("TABELACTBFINCAIXAPLANO", {{"CODIGOESCRIT", 1}, {"CODIGOTABCTBFIN", 5}, {"CODIGOCAIXAPLANO", 700}});
    }
    void TearDown() override
    {
        m_guardas.clear();
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
    }

    // An invoice of client 12 on credit with one item of 1,000.00 (one
    // posting through the integration).
    static void Nota(int numero, const QDate& emissao)
    {
        apoio_faturamento::InserirNota(1, QStringLiteral("A"), numero,
                                       {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 2}, {"DATAEMISSAONS", emissao}});
        InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"SEQSERVNOTAITEM", 1},
                                         {"CODIGOSERVICOESCRIT", 1}, {"QTDADESERVNOTAITEM", "1"},
                                         {"VALORUNITSERVNOTAITEM", "1000.00"}, {"VALORTOTALSERVNOTAITEM", "1000.00"}});
    }

    TDPContab* Processo(const QString& destino, const QDate& inicio = QDate(2024, 3, 1), const QDate& fim = QDate(2024, 3, 31))
    {
        auto* dp = dynamic_cast<TDPContab*>(CriarDMNovo(QStringLiteral("TTarvoDPGerarContabilizacao")));
        EXPECT_NE(dp, nullptr);
        m_guardas.push_back(std::make_unique<TnDMGuard>(dp));
        dp->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
        dp->Param(QStringLiteral("pDataInicial")).SetAsDate(inicio);
        dp->Param(QStringLiteral("pDataFinal")).SetAsDate(fim);
        dp->Param(QStringLiteral("pDestino")).SetAsString(destino);
        return dp;
    }
    static QStringList ChavesOrigem()
    {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CHAVEORIGEM, DATALCTOCTB from LCTOCTB order by DATALCTOCTB, CHAVELCTOCTB"));
        while (q.next()) r << q.value(0).toString() + QLatin1Char('@') + FormatarData(q.value(1).toDate());
        return r;
    }
    std::vector<std::unique_ptr<TnDMGuard>> m_guardas;
};

} // namespace

TEST_F(GerarContabilizacaoTeste, PainelEMenu)
{
    TDPContab* dp = Processo(QString());
    auto par = [dp](const char* n) -> TnParamItem& { return dp->Param(QString::fromLatin1(n)); };
    EXPECT_EQ(dp->Caption, QStringLiteral("Gerar Contabilização"));
    EXPECT_EQ(par("pGerar").GetAsLista(), QStringList({"0", "1", "2"}));
    EXPECT_EQ(par("pDestino").Itens, QStringList({"Exportação=1", "Integração=2"}));
    EXPECT_EQ(par("pGerar").Itens, QStringList({"Faturamento=0", "Contas a Receber=1", "Recebimentos=2"}));
    for (const char* oculto : {"pGravarManual", "pGrupoLcto", "pSerieNS", "pNumeroNS", "pCodigoCabecalho", "pValidarJaExiste"})
        EXPECT_FALSE(par(oculto).Visible) << oculto;

    par("pDestino").SetAsString(QStringLiteral("1"));
    for (const char* p : {"pCaminhoArquivo", "pGerarInscFederal"}) {
        EXPECT_TRUE(par(p).Enabled) << p;
        EXPECT_TRUE(par(p).Required) << p;
    }
    par("pDestino").SetAsString(QStringLiteral("2"));
    for (const char* p : {"pCaminhoArquivo", "pGerarInscFederal"}) {
        EXPECT_FALSE(par(p).Enabled) << p;
        EXPECT_FALSE(par(p).Required) << p;
    }
    par("pNumeroDcto").SetAsString(QStringLiteral("12345678901"));
    EXPECT_EQ(MensagemDe([dp] { dp->ValidarDado(); }), QStringLiteral("O número do documento aceita no máximo 10 caracteres."));
    par("pNumeroDcto").SetAsString(QStringLiteral("1234567890"));
    EXPECT_NO_THROW(dp->ValidarDado());

    TnActionList lista;
    dp->GerarPrincAction(lista, [](TnAction*) {}, {nmTarvo});
    ASSERT_EQ(lista.Count(), 1);
    const TnAction* a = lista.Actions().front().get();
    EXPECT_EQ(a->Name, QStringLiteral("actTTarvoDPGerarContabilizacao"));
    EXPECT_EQ(a->Category, QStringLiteral("110 Arquivos"));
    EXPECT_EQ(a->Caption, QStringLiteral("Gerar Contabilização"));
    EXPECT_EQ(a->ImageIndex, 10);
    EXPECT_FALSE(a->ControlaDireito());
    TnActionList outra;
    dp->GerarPrincAction(outra, [](TnAction*) {}, {nmDovra});
    EXPECT_EQ(outra.Count(), 0);
}

TEST_F(GerarContabilizacaoTeste, SoRecebimentosGeraSoOsRecebimentos)
{
    Nota(15, QDate(2024, 3, 5));
    apoio_faturamento::InserirContaReceber(1, QStringLiteral("R1"), {{"CODIGOCLIENTE", 12}, {"CODIGOCAIXAPLANO", 700}});
    apoio_faturamento::InserirContaReceber(1, QStringLiteral("R9"), {{"CODIGOCLIENTE", 12}, {"SERIENS", "Z"}, {"NUMERONS", 99}});
    InserirLinha("CONTARECEBIDA", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "R9"}, {"SEQCR", 1}, {"DATARCTOCR", QDate(2024, 3, 10)},
                                   {"VALORRCTOCR", "100.00"}, {"CODIGOCAIXACONTA", 1}, {"CODIGOUSUARIO", 1},
                                   {"DATAHORALCTO", QDateTime(QDate(2024, 3, 10), QTime(8, 0))}, {"ORIGEMDADO", 1}});
    InserirLinha("DOVRAACERTOCXFINCR", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 9}, {"NUMERODCTOCR", "R9"}, {"SEQCR", 1}});

    TDPContab* dp = Processo(QStringLiteral("3"));
    dp->Param(QStringLiteral("pGerar")).SetAsString(QStringLiteral("2;"));
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(Contar("DOVRAACERTOCTB", "CODIGOACERTO = 9"), 1);
    EXPECT_EQ(Contar("SERVICONOTACTB"), 0);
    EXPECT_EQ(Contar("CONTARECEBERCTB"), 0);
    EXPECT_EQ(Contar("DOVRALCTOCTB"), Contar("DOVRAACERTOCTB"));
    EXPECT_EQ(Contar("LCTOCTB"), 0);

    // All three: the invoice and the receivable come out too.
    ASSERT_TRUE(Processo(QStringLiteral("3"))->ExecutarProcesso());
    EXPECT_GT(Contar("SERVICONOTACTB", "SERIENS = 'A' and NUMERONS = 15"), 0);
    EXPECT_GT(Contar("CONTARECEBERCTB", "NUMERODCTOCR = 'R1'"), 0);
}

TEST_F(GerarContabilizacaoTeste, IntegrarDuasVezesPerguntaESubstitui)
{
    Nota(15, QDate(2024, 3, 5));
    Nota(16, QDate(2024, 3, 20));
    // An invoice of another service the tables do not know: its message
    // comes from the origin in every run.
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 8}, {"DESCRSERVICOESCRIT", "Consultoria"}, {"VALORSERVICOESCRIT", "0"},
                                   {"TIPOSERVICO", 1}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"}, {"HONORARIOSALARIO", "0"},
                                   {"FORMAQTDADE", 1}});
    apoio_faturamento::InserirNota(1, QStringLiteral("A"), 17, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 2}});
    InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 17}, {"SEQSERVNOTAITEM", 1},
                                     {"CODIGOSERVICOESCRIT", 8}, {"QTDADESERVNOTAITEM", "1"},
                                     {"VALORUNITSERVNOTAITEM", "5.00"}, {"VALORTOTALSERVNOTAITEM", "5.00"}});
    const QString ignorada =
        QStringLiteral("Registro de nota fiscal A17 foi ignorado. Não possui vinculo do serviço 8 com a tabela contábil.");

    // The start date typed as text without leading zeros: the key is still dd/MM/yyyy.
    TDPContab* primeiro = Processo(QStringLiteral("2"));
    primeiro->Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("1/3/2024"));
    ASSERT_TRUE(primeiro->ExecutarProcesso());
    EXPECT_TRUE(Dlg().Perguntas.isEmpty());
    const QStringList antes = ChavesOrigem();
    // Client debit and revenue credit of each invoice: one posting each.
    EXPECT_EQ(antes, QStringList({"01/03/2024@05/03/2024", "01/03/2024@20/03/2024"}));
    EXPECT_EQ(Contar("LCTOCTB", "CODIGOORIGLCTOCTB = 'FN' and CODIGOEMPRESA = 3 and CODIGOESTAB = 4"), 2);

    // "Não": nothing changes, the origin still reports.
    TDPContab* dp = Processo(QStringLiteral("2"));
    Dlg().Responder(1);
    ASSERT_TRUE(dp->ExecutarProcesso());
    ASSERT_EQ(Dlg().Perguntas.size(), 1);
    EXPECT_TRUE(Dlg().Perguntas[0].contains(QStringLiteral("01/03/2024")));
    EXPECT_EQ(dp->MsgTree().Textos(ntMsgAviso), QStringList({QStringLiteral("Operação Abortada!"), ignorada}));
    EXPECT_EQ(ChavesOrigem(), antes);

    // "Sim": the first run's rows are replaced, not added to.
    Dlg().Responder(0);
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(Dlg().Perguntas.size(), 2);
    EXPECT_EQ(ChavesOrigem(), antes);
    EXPECT_EQ(dp->MsgTree().Textos(ntMsgAviso), QStringList({ignorada}));

    // Another start date inside the period also finds them: the rows dated
    // from 15/03 are replaced, the one of 05/03 stays.
    TDPContab* meio = Processo(QStringLiteral("2"), QDate(2024, 3, 15));
    Dlg().Responder(0);
    ASSERT_TRUE(meio->ExecutarProcesso());
    EXPECT_EQ(Dlg().Perguntas.size(), 3);
    EXPECT_EQ(ChavesOrigem(), QStringList({"01/03/2024@05/03/2024", "15/03/2024@20/03/2024"}));

    // The preview never asks.
    ASSERT_TRUE(Processo(QStringLiteral("3"))->ExecutarProcesso());
    EXPECT_EQ(Dlg().Perguntas.size(), 3);
    EXPECT_EQ(Contar("LCTOCTB"), 2);
}

// Another desktop integrated the period after this run found nothing to
// ask about: this run's integration replaces it, so the period holds one.
TEST_F(GerarContabilizacaoTeste, IntegracaoDeOutroDesktopDepoisDaContagemSubstituida)
{
    Nota(15, QDate(2024, 3, 5));
    TDPContab* dp = Processo(QStringLiteral("2"));
    dp->FabricaDestinoIntegracao = [](TnMsgTree* mensagens) -> std::unique_ptr<TnDestinoContab> {
        ExecutarOutroDesktop(QStringLiteral("insert into LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                                            "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOORIGLCTOCTB, CHAVEORIGEM) "
                                            "values (3, 9, 4, ?, 113, 31101, 1000, 'FN', '01/03/2024')"),
                             {QDate(2024, 3, 5)});
        ExecutarOutroDesktop(QStringLiteral("insert into LCTOCTBINTEGRADODOVRA (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESCRIT, "
                                            "TIPOGERACAO) values (3, 9, 1, 10)"));
        return std::make_unique<TnDestinoContabIntegra>(mensagens);
    };
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_TRUE(Dlg().Perguntas.isEmpty());
    EXPECT_EQ(ChavesOrigem(), QStringList{"01/03/2024@05/03/2024"});
    EXPECT_EQ(Contar("LCTOCTB", "CHAVELCTOCTB = 9"), 0);
}

// The transactions module's integration of the office writes postings of
// origin 'FN' too, keyed on the same start date, and records them as its
// own: the billing's integration of the period neither asks about them nor
// deletes them, also when another desktop writes one after the question.
TEST_F(GerarContabilizacaoTeste, LancamentosDaIntegracaoDasTransacoesNaoSaoDoFaturamento)
{
    Nota(15, QDate(2024, 3, 5));
    // A movement of 500,00 integrated by the transactions module (kind 4).
    const auto integradoPelasTransacoes = [](int chave, const QDate& data) {
        ExecutarOutroDesktop(QStringLiteral("insert into LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                                            "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOORIGLCTOCTB, CHAVEORIGEM) "
                                            "values (3, ?, 4, ?, 11101, 21101, 500, 'FN', '01/03/2024')"),
                             {chave, data});
        ExecutarOutroDesktop(QStringLiteral("insert into LCTOCTBINTEGRADODOVRA (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESCRIT, "
                                            "TIPOGERACAO) values (3, ?, 1, 4)"),
                             {chave});
    };
    const auto doFaturamento = [] {
        return Contar("LCTOCTB", "CODIGOORIGLCTOCTB = 'FN' and VALORLCTOCTB = 1000 and DATALCTOCTB = ?", {QDate(2024, 3, 5)});
    };
    integradoPelasTransacoes(1, QDate(2024, 3, 10));

    // Nothing of the billing's yet: no question, its posting beside.
    ASSERT_TRUE(Processo(QStringLiteral("2"))->ExecutarProcesso());
    EXPECT_TRUE(Dlg().Perguntas.isEmpty());
    EXPECT_EQ(doFaturamento(), 1);

    // Again, "Sim": its own posting replaced, the movement kept.
    Dlg().Responder(0);
    ASSERT_TRUE(Processo(QStringLiteral("2"))->ExecutarProcesso());
    EXPECT_EQ(Dlg().Perguntas.size(), 1);
    EXPECT_EQ(doFaturamento(), 1);

    // Another desktop integrates a movement after the question.
    TDPContab* dp = Processo(QStringLiteral("2"));
    dp->FabricaDestinoIntegracao = [&](TnMsgTree* mensagens) -> std::unique_ptr<TnDestinoContab> {
        integradoPelasTransacoes(50, QDate(2024, 3, 20));
        return std::make_unique<TnDestinoContabIntegra>(mensagens);
    };
    Dlg().Responder(0);
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(Dlg().Perguntas.size(), 2);
    EXPECT_EQ(doFaturamento(), 1);
    EXPECT_EQ(Contar("LCTOCTB", "CHAVELCTOCTB in (1, 50) and VALORLCTOCTB = 500"), 2);
    EXPECT_EQ(Contar("LCTOCTB"), 3);
}

// Postings an earlier version wrote before either module recorded its own
// (recorded by the update as an earlier version's, kind -1), under the
// period's key: the billing's integration replaces the one it writes again
// and leaves the transactions module's movement, and records what it writes
// as its own.
TEST_F(GerarContabilizacaoTeste, LancamentosDaVersaoAnteriorSoOsQueOFaturamentoGeraDeNovo)
{
    Nota(15, QDate(2024, 3, 5));
    const auto anterior = [](int chave, const QDate& data, qint64 debito, qint64 credito, int valor) {
        ExecutarOutroDesktop(QStringLiteral("insert into LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                                            "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOORIGLCTOCTB, CHAVEORIGEM) "
                                            "values (3, ?, 4, ?, ?, ?, ?, 'FN', '01/03/2024')"),
                             {chave, data, debito, credito, valor});
        ExecutarOutroDesktop(QStringLiteral("insert into LCTOCTBINTEGRADODOVRA (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESCRIT, "
                                            "TIPOGERACAO) values (3, ?, 0, -1)"),
                             {chave});
    };
    anterior(7, QDate(2024, 3, 5), 113, 31101, 1000);  // the invoice's, as this run writes it
    anterior(8, QDate(2024, 3, 10), 11101, 21101, 500); // a movement of the transactions module
    Dlg().Responder(0);
    ASSERT_TRUE(Processo(QStringLiteral("2"))->ExecutarProcesso());
    EXPECT_EQ(Dlg().Perguntas.size(), 1);
    EXPECT_EQ(Contar("LCTOCTB", "VALORLCTOCTB = 1000"), 1);
    EXPECT_EQ(Contar("LCTOCTB", "CHAVELCTOCTB = 7"), 0);
    EXPECT_EQ(Contar("LCTOCTB", "CHAVELCTOCTB = 8 and VALORLCTOCTB = 500"), 1);
    EXPECT_EQ(Contar("LCTOCTBINTEGRADODOVRA", "TIPOGERACAO = 10 and CODIGOESCRIT = 1 and CHAVELCTOCTB in "
                                              "(select CHAVELCTOCTB from LCTOCTB where VALORLCTOCTB = 1000)"),
              1);
    // run again over a period that starts later: its own posting found by its date
    Dlg().Responder(0);
    ASSERT_TRUE(Processo(QStringLiteral("2"), QDate(2024, 3, 2))->ExecutarProcesso());
    EXPECT_EQ(Dlg().Perguntas.size(), 2);
    EXPECT_EQ(Contar("LCTOCTB", "VALORLCTOCTB = 1000"), 1);
    EXPECT_EQ(Contar("LCTOCTB", "CHAVELCTOCTB = 8 and VALORLCTOCTB = 500"), 1);
}

TEST_F(GerarContabilizacaoTeste, FalhaDepoisDoSimMantemAIntegracaoAnterior)
{
    Nota(15, QDate(2024, 3, 5));
    ASSERT_TRUE(Processo(QStringLiteral("2"))->ExecutarProcesso());
    const QStringList antes = ChavesOrigem();
    ASSERT_EQ(antes.size(), 1);

    // Run as its callers run it (Executar, no transaction of the process).
    TDPContab* dp = Processo(QStringLiteral("2"));
    dp->FabricaDestinoIntegracao = [](TnMsgTree* m) { return std::make_unique<TDestinoQueFalha>(m); };
    Dlg().Responder(0);
    EXPECT_EQ(MensagemDe([dp] { dp->Executar(); }), QStringLiteral("falha do destino"));
    EXPECT_EQ(ChavesOrigem(), antes);

    // An origin that aborts writes nothing and deletes nothing.
    ExecutarOutroDesktop(QStringLiteral("update PESSOAFINANCEIRO set CODIGOPESSOA = 0"));
    TDPContab* abortado = Processo(QStringLiteral("2"));
    Dlg().Responder(0);
    abortado->Executar();
    EXPECT_TRUE(abortado->MsgTree().Textos(ntMsgAviso).contains(
        QStringLiteral("Foram encontrados (1) registros com problemas. Operação abortada!")));
    EXPECT_EQ(ChavesOrigem(), antes);
}

TEST_F(GerarContabilizacaoTeste, EscritorioSemEmpresaNaoTemDestinoNemMensagemDoProcesso)
{
    Nota(15, QDate(2024, 3, 5));
    ASSERT_TRUE(Processo(QStringLiteral("2"))->ExecutarProcesso());
    ExecutarOutroDesktop(QStringLiteral("update ESCRITORIO set CODIGOEMPRESA = null"));
    TDPContab* dp = Processo(QStringLiteral("2"));
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_TRUE(Dlg().Perguntas.isEmpty());
    // Only the origin's own message, which tells that nothing was written.
    EXPECT_EQ(dp->MsgTree().TodosTextos(),
              QStringList({QStringLiteral("Não foi possível gerar a contabilização pois não existe empresa configurada neste "
                                          "escritório.")}));
    EXPECT_EQ(Contar("LCTOCTB"), 1);
}

TEST_F(GerarContabilizacaoTeste, ChamadaPorNomeDaRegeneracao)
{
    // As the regeneration of accounting data runs it: created by name with
    // its suffix, configured, its list of kinds and the preview; it reads the
    // messages and destroys the process.
    Nota(15, QDate(2024, 3, 5));
    apoio_faturamento::InserirContaReceber(1, QStringLiteral("R1"), {{"CODIGOCLIENTE", 12}, {"CODIGOCAIXAPLANO", 700}});
    apoio_faturamento::InserirContaReceber(1, QStringLiteral("R2"), {{"CODIGOCLIENTE", 12}, {"CODIGOCAIXAPLANO", 799}});
    auto* dp = dynamic_cast<TnDMPowerParam*>(CriarDM(QStringLiteral("TTarvoDPGerarContabilizacao"), nullptr,
                                                     QStringLiteral("DovraLctoCtbFinVelho")));
    ASSERT_NE(dp, nullptr);
    EXPECT_EQ(dp->Name(), QStringLiteral("TarvoDPGerarContabilizacaoDovraLctoCtbFinVelho"));
    dp->DepoisConfigurar(nullptr);
    dp->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(1);
    dp->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
    dp->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
    dp->Param(QStringLiteral("pDestino")).SetAsInteger(3);
    dp->Param(QStringLiteral("pGerar")).SetAsString(QStringLiteral("1;2"));
    dp->Executar();
    EXPECT_EQ(dp->MsgTree().TodosTextos(),
              QStringList({QStringLiteral("Registro de conta a receber documento R2 foi ignorado. Não possui vinculo da conta "
                                          "do plano com a tabela contábil.")}));
    EXPECT_EQ(Contar("CONTARECEBERCTB", "NUMERODCTOCR = 'R1'"), 1);
    EXPECT_EQ(Contar("SERVICONOTACTB"), 0);
    DestruirDMDefinitivo(dp);
    EXPECT_EQ(PegarDM(QStringLiteral("TTarvoDPGerarContabilizacao"), QStringLiteral("DovraLctoCtbFinVelho")), nullptr);
}

TEST_F(GerarContabilizacaoTeste, MotorDoFinanceiroPassaAsContasAReceberAoFaturamento)
{
    // In this edition the transactions module's engine hands the receivables
    // to this process with its own destination; the preview leaves the
    // receivable linked by the first run alone.
    apoio_faturamento::InserirContaReceber(1, QStringLiteral("R1"), {{"CODIGOCLIENTE", 12}, {"CODIGOCAIXAPLANO", 700}});
    apoio_faturamento::InserirContaReceber(1, QStringLiteral("R2"), {{"CODIGOCLIENTE", 12}, {"CODIGOCAIXAPLANO", 799}});
    const QString semVinculo = QStringLiteral("Registro de conta a receber documento R2 foi ignorado. Não possui vinculo da "
                                              "conta do plano com a tabela contábil.");
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        auto c = TnFactoryContabilizacaoDovra::NovaContabilizacao(QDate(2024, 3, 1), QDate(2024, 3, 31), 1, 3, {7, 0}, QString(), 0);
        c->Gerar();
        QStringList mensagens;
        for (const TnMensagemContabilizacao& m : c->Mensagens())
            mensagens << QStringLiteral("%1 %2 %3").arg(int(m.Tipo)).arg(m.Detalhe).arg(m.Texto);
        EXPECT_EQ(mensagens, QStringList({QStringLiteral("1 0 ") + semVinculo,
                                          QStringLiteral("1 0 Empreendimento: módulo não disponível neste produto, nada foi gerado.")}));
        EXPECT_EQ(Contar("CONTARECEBERCTB", "NUMERODCTOCR = 'R1'"), 1);
        EXPECT_EQ(Contar("CONTARECEBERCTB"), 1);
    }
}

TEST_F(GerarContabilizacaoTeste, MotorDoFinanceiroGeraUmRecebimentoPeloFaturamento)
{
    // One receipt settlement of the transactions module, dated outside any
    // period given: its postings come from the billing receipt it settled.
    apoio_faturamento::InserirContaReceber(1, QStringLiteral("R3"), {{"CODIGOCLIENTE", 12}, {"SERIENS", "Z"}, {"NUMERONS", 99}});
    InserirLinha("CONTARECEBIDA", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "R3"}, {"SEQCR", 1}, {"DATARCTOCR", QDate(2024, 5, 10)},
                                   {"VALORRCTOCR", "100.00"}, {"CODIGOCAIXACONTA", 1}, {"CODIGOUSUARIO", 1},
                                   {"DATAHORALCTO", QDateTime(QDate(2024, 5, 10), QTime(8, 0))}, {"ORIGEMDADO", 1}});
    InserirLinha("DOVRAACERTOCXFINCR", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 21}, {"NUMERODCTOCR", "R3"}, {"SEQCR", 1}});
    TnContabilizacaoDovra c(QDate(), QDate(), 1, 3, {2}, QString());
    c.SomenteAcerto = 21;
    c.Gerar();
    EXPECT_TRUE(c.Mensagens().isEmpty());
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select L.CODIGOACERTO, C.CONTACTBDEB, C.VALORLCTOCTB, C.DATALCTOCTB from DOVRAACERTOCTB L join DOVRALCTOCTB C "
        "on C.CODIGOESCRIT = L.CODIGOESCRIT and C.DOVRACHAVELCTOCTB = L.DOVRACHAVELCTOCTB"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 21);
    EXPECT_EQ(q.value(1).toLongLong(), 11101);
    EXPECT_EQ(Decimal::fromVariant(q.value(2), 2).toString(2), QStringLiteral("100.00"));
    EXPECT_EQ(q.value(3).toDate(), QDate(2024, 5, 10));
    EXPECT_FALSE(q.next());
}
