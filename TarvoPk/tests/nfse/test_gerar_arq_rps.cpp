// The RPS generation base: its panel and menu entry, the parameters, the
// answer of a sending with its protocol row, the lot query it starts, the
// four cursors over the invoices, the values, taxes and texts of an RPS, the
// lot number (also with two desktops), the exchange files, and the provider
// and taker data with their checks.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPSBase_U.h"
#include "nfse/TarvoNfseClasses_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <clocale>
#include <iterator>

namespace {

using apoio_faturamento::InserirContaReceber;
using apoio_faturamento::InserirNota;

// The generator as the tests drive it.
std::unique_ptr<TTarvoGerarArqRPS, void (*)(TTarvoGerarArqRPS*)> NovoGeradorRps()
{
    // The module is created by its registered name, then cast. A failed cast gives null and a
    // recorded failure, and unique_ptr does not call its deleter on null. The deleter hands the
    // module to DestruirDMDefinitivo instead of using delete, so the holder's type must carry that
    // function pointer, as the alias below does.
    auto* g = dynamic_cast<TTarvoGerarArqRPS*>(CriarDMNovo(QStringLiteral("TTarvoGerarArqRPS")));
    EXPECT_NE(g, nullptr);
    return {g, [](TTarvoGerarArqRPS* p) { DestruirDMDefinitivo(p); }};
}
using GeradorRps = std::unique_ptr<TTarvoGerarArqRPS, void (*)(TTarvoGerarArqRPS*)>;

// Database fixture for the generator: a fixed clock, a temporary destination folder and one office
// (1) with a contract for client 12 and four services of different types. Static helpers add rows
// with defaults a test can override; Gerador fills the parameters as a user would type them, and
// Aberto goes on to open the cursors for one invoice.
class GerarArqRpsTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // The clock stands at 2025-03-10 09:30:15.123. File names built from it carry
        // 250310093015123, so two files made in one test collide and the numbering of repeated
        // names can be checked.
        SetRelogio([] { return QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15, 123)); });
        ASSERT_TRUE(m_pasta.isValid());
        // State SC is marked as Brazilian but linked to country 77, while the country named Brasil
        // is 1058. Tests can thus tell a code taken through the state's country (77) from one
        // looked up by the country's name (1058).
        InserirLinha("PAIS", {{"CODIGOPAIS", 1058}, {"NOMEPAIS", "Brasil"}});
        InserirLinha("PAIS", {{"CODIGOPAIS", 77}, {"NOMEPAIS", "Outro"}});
        InserirLinha("ESTADO", {{"SIGLAESTADO", "SC"}, {"NOMEESTADO", "Santa Catarina"}, {"CODIGOPAIS", 77},
                                {"ESTADOBRASIL", "1"}, {"CODIGOIBGE", 42}});
        // The municipality has three different codes: 10 as its key, 8105 in CODIGORAIS and
        // 4205407 in CODIGOFEDERAL. An expected 8105 therefore shows which column a method read.
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"NOMEMUNIC", "Florianópolis"},
                                   {"CODIGORAIS", 8105}, {"CODIGOFEDERAL", 4205407}});
        InserirLinha("TIPOLOGRADOURO", {{"CODIGOTIPOLOGRAD", 1}, {"DESCRTIPOLOGRAD", "Rua"}});
        // The federal number and the CEP are masked and the e-mail field holds two addresses, so
        // the provider getters have something to clean and to choose from.
        InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Contábil Um"},
                               {"INSCRFEDERAL", "11.222.333/0001-81"}, {"CODIGOTIPOLOGRAD", 1}, {"SIGLAESTADO", "SC"},
                               {"CODIGOMUNIC", 10}, {"CEPENDERESTAB", "88010-000"}, {"EMAIL", "nf@um.com;fin@um.com"}});
        // Rows are added after those they refer to: the office points to establishment 1/1 above,
        // and the contract to the office and the client.
        Escritorio(1);
        Cliente(12);
        Contrato(1, 12);
        // The last argument is the service type, by which the totals sort the items: 1 is an
        // ordinary service, 2 a reimbursement, -2 change and -1 a discount. Tests refer to these
        // services by codes 10, 20, 30 and 40.
        Servico(10, "CONSULTORIA", 1);
        Servico(20, "REEMBOLSO", 2);
        Servico(30, "TROCO", -2);
        Servico(40, "DESCONTO", -1);
    }
    void TearDown() override
    {
        // The clock is released so that a later test in the same process does not run at the fixed
        // time.
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
    }
    static void Escritorio(int codigo, const QVariantMap& cfg = {}, int sistema = 0)
    {
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", codigo}, {"NOMEESCRIT", QStringLiteral("Escritório %1").arg(codigo)},
                                    {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"SISTEMANFSE", sistema}});
        // Defaults go in first and the caller's values after them. QVariantMap::insert replaces
        // the value of a key already present, so the caller wins. Cliente, Item and Nota work the
        // same way.
        QVariantMap v{{"CODIGOESCRIT", codigo}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                      {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"}, {"DETALHASERVICOSNF", 1}};
        for (auto it = cfg.begin(); it != cfg.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha("CFGESCRITORIO", v);
    }
    static void Cliente(int codigo, const QVariantMap& extra = {})
    {
        // The default CPF has correct check digits and the client has a full address, so an
        // invoice of this client gives no warnings until a test damages one of the columns.
        QVariantMap v{{"CODIGOCLIENTE", codigo}, {"RAZAOSOCIALCLIENTE", QStringLiteral("Cliente %1").arg(codigo)},
                      {"INSCRFEDERAL", "111.444.777-35"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10},
                      {"LOGRADCLIENTE", "AV"}, {"ENDERECOCLIENTE", "Beira-Mar"}, {"BAIRROENDERCLIENTE", "Centro"},
                      {"CEPENDERCLIENTE", "88015-200"}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha("CLIENTE", v);
    }
    static void Contrato(int escrit, int cliente)
    {
        // The contract decides whether an invoice can enter a lot: the invoice cursor leaves out a
        // client without one and reports it, as CursorDeNotasJuncoesFiltroEOrdem shows with client
        // 14.
        InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", escrit}, {"CODIGOCLIENTE", cliente}, {"IRRF", "1"}, {"PIS", "1"},
                                         {"COFINS", "1"}, {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"},
                                         {"CODIGOCAIXACONTA", 1}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
    }
    static void Servico(int codigo, const char* descr, int tipo)
    {
        // The catalogue value is 0, so the amounts seen in the tests come from the invoice items
        // and not from the service.
        InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", codigo}, {"DESCRSERVICOESCRIT", descr},
                                       {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", tipo}, {"PIS", "1"}, {"COFINS", "1"},
                                       {"CSLL", "1"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    }
    static void Item(const QString& serie, int numero, int seq, int servico, const char* total, const QVariantMap& extra = {})
    {
        // The same amount fills the unit value and the total, which agrees with a quantity of 1.
        // Nothing is recalculated, so a test that overrides the quantity has to give a matching
        // unit value itself.
        QVariantMap v{{"CODIGOESCRIT", 1}, {"SERIENS", serie}, {"NUMERONS", numero}, {"SEQSERVNOTAITEM", seq},
                      {"CODIGOSERVICOESCRIT", servico}, {"QTDADESERVNOTAITEM", "1"}, {"VALORUNITSERVNOTAITEM", total},
                      {"VALORTOTALSERVNOTAITEM", total}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha("SERVICONOTAITEM", v);
    }
    static void Nota(const QString& serie, int numero, const QVariantMap& extra = {})
    {
        // The office is fixed at 1 and the client is 12 unless the caller names another.
        QVariantMap v{{"CODIGOCLIENTE", 12}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirNota(1, serie, numero, v);
    }
    GeradorRps Gerador(const QString& serie, int inicio, int fim, int lote = 10)
    {
        // The parameters are only filled here. The FPar fields keep their initial values until
        // ValidarCarregarParametros runs, so a test can still change a parameter before that call.
        GeradorRps g = NovoGeradorRps();
        g->Param("pCodigoEscrit").SetValue("1");
        g->Param("pSerieNF").SetValue(serie);
        g->Param("pNumNotaInicio").SetValue(QString::number(inicio));
        g->Param("pNumNotaFinal").SetValue(QString::number(fim));
        g->Param("pLote").SetValue(QString::number(lote));
        g->Param("pPath").SetValue(m_pasta.path());
        // Replaces the real wait. It records the milliseconds asked for and how many protocol rows
        // existed at that moment, so a test can prove the row was written before the wait without
        // losing a second. The lambda holds the fixture's address, so the generator must not
        // outlive the test body.
        g->Esperar = [this](int ms) {
            m_esperas << ms;
            m_linhasAoEsperar << Contar("LOTERPSPROTOCOLO");
        };
        return g;
    }
    // Generator with the invoice cursor open on the first invoice and its items.
    GeradorRps Aberto(const QString& serie, int numero)
    {
        // The range is a single invoice, which leaves the cursor standing on it. The order
        // matters: parameters give the range, the range opens the invoices, and the configuration
        // and the items are then loaded for that invoice.
        GeradorRps g = Gerador(serie, numero, numero);
        g->ValidarCarregarParametros();
        g->AbrirCursorNotas();
        g->CarregarCfgEscritorio();
        g->AbrirCursorItensNota(1, serie, numero);
        return g;
    }
    QTemporaryDir m_pasta;
    QList<int> m_esperas;
    QList<int> m_linhasAoEsperar;
};

// Looks at the texts of one kind of message, so a test can compare the warnings without counting
// the confirmations or information beside them.
QStringList TextosRps(TTarvoGerarArqRPS& g, TnTipoMensagem t) { return g.MsgTree().Textos(t); }

} // namespace

// ==== panel, menu, parameters

TEST_F(GerarArqRpsTeste, PainelMenuEDataSets)
{
    GeradorRps g = NovoGeradorRps();
    EXPECT_EQ(g->Caption, QStringLiteral("Gerar RPS NFSe"));
    struct P {
        const char* nome;
        const char* caption;
        bool required, visible;
        const char* dic;
    };
    // Compared by position, so the order on the panel is part of what is checked, not just the
    // presence of a parameter. pTipo is required and hidden at once, which means a user has no way
    // to fill it on the panel.
    const P esperados[] = {{"pCodigoEscrit", "Escritório", true, true, "CODIGOESCRIT"},
                           {"pSerieNF", "Série NF", true, true, "SERIENS"},
                           {"pNumNotaInicio", "Número NF-RPS Inicial", true, true, ""},
                           {"pNumNotaFinal", "Número NF-RPS Final", true, true, ""},
                           {"pTipo", "Tipo", true, false, ""},
                           {"pLote", "Lote", true, true, ""},
                           {"pIdUnicoNfse", "Número Sequêncial RPS Enviada", false, true, ""},
                           {"pPath", "Pasta Destino", true, true, "DICDIRETORIO"},
                           {"pObservacao", "Observações", false, true, ""},
                           {"pCancelamento", "", false, false, "DICSIMNAOINT"}};
    const auto& params = g->npqPowerParam.Params();
    // Asserted because the loop uses the same index for both lists; a parameter too many would
    // read past the end of the table.
    ASSERT_EQ(params.size(), std::size(esperados));
    for (size_t i = 0; i < params.size(); ++i) {
        const auto& p = *params[i];
        EXPECT_EQ(p.Nome, QString::fromLatin1(esperados[i].nome)) << i;
        EXPECT_EQ(p.Caption, QString::fromUtf8(esperados[i].caption)) << i;
        EXPECT_EQ(p.Required, esperados[i].required) << p.Nome.toStdString();
        EXPECT_EQ(p.Visible, esperados[i].visible) << p.Nome.toStdString();
        EXPECT_EQ(p.Dicionario, QString::fromLatin1(esperados[i].dic)) << p.Nome.toStdString();
    }
    EXPECT_EQ(g->Param("pSerieNF").LinkClasse, QStringLiteral("TarvoDCServicoNotaSerie"));
    EXPECT_EQ(g->Param("pTipo").Itens, (QStringList{QStringLiteral("Recibo Provisório=1"), QStringLiteral("Nota Fiscal Conjugada Mista=2")}));
    EXPECT_EQ(g->Param("pPath").Hint, QStringLiteral("Caminho da pasta onde será gerado o arquivo"));
    EXPECT_EQ(g->Param("pObservacao").TipoControle, QStringLiteral("ntcMemo"));

    // The root offers no entry of its own: lots start from the "Gerar RPS
    // NFSe" dialog (TTarvoDPGerarArqRPSBase), which holds that entry.
    TnActionList lista;
    g->GerarPrincAction(lista, {}, {int(nmTarvo)});
    EXPECT_EQ(lista.Count(), 0);

    // The datasets: widths of the text layout, the RPS columns the mapper
    // binds one by one, the items as detail of the RPS.
    EXPECT_EQ(g->cdsRPS.FieldCount(), 31);
    EXPECT_EQ(g->cdsRPS.FieldByName("NomeRazaoSocialTomador")->Size(), 115);
    EXPECT_EQ(g->cdsRPS.FieldByName("DiscriminacaoServicos")->Size(), 1000);
    ASSERT_EQ(g->FCdsRps->FieldCount(), 108);
    EXPECT_EQ(g->FCdsRps->FieldByName("DataEmissao")->DataType(), TnFieldType::DateTime);
    EXPECT_EQ(g->FCdsRps->FieldByName("ServicoIssRetido")->DataType(), TnFieldType::Boolean);
    EXPECT_EQ(g->FCdsRps->FieldByName("ServicoBaseIRRF")->DataType(), TnFieldType::String);
    EXPECT_EQ(g->FCdsRps->FieldByName("ServicoValorServicos")->DataType(), TnFieldType::Decimal);
    EXPECT_EQ(g->FCdsRps->FieldByName("TomadorRazaoSocial")->Size(), 500);
    TnMapperRps* m = PegarMapperRps(*g->FCdsRps);
    // Each reference kept by the mapper points to a field pointer, which must have been bound. A
    // column missing from the dataset is reported here by name.
    for (const auto& r : m->Referencias()) EXPECT_NE(*r.Campo, nullptr) << r.Nome;
    EXPECT_EQ(m->ServicoVistaPrazo, g->FCdsRps->FieldByName("ServicoVISTAPRAZO"));
    EXPECT_NE(PegarMapperItensNota(*g->FCdsItensNota)->NumeroNS, nullptr);
    // RPS 1 receives one item and RPS 2 receives two, each appended while its RPS is the current
    // row. Moving the master must then change what the detail shows: one record at First, two at
    // Last.
    for (int n : {1, 2}) {
        g->FCdsRps->Append();
        m->IdentificacaoRpsNumero->SetValue(n);
        m->IdentificacaoRpsSerie->SetValue("A");
        g->FCdsRps->Post();
        for (int i = 0; i < n; ++i) {
            g->FCdsItensNota->Append();
            g->FCdsItensNota->FieldByName("Descricao")->SetValue(QStringLiteral("item %1").arg(n));
            g->FCdsItensNota->Post();
        }
    }
    g->FCdsRps->First();
    EXPECT_EQ(g->FCdsItensNota->RecordCount(), 1);
    g->FCdsRps->Last();
    EXPECT_EQ(g->FCdsItensNota->RecordCount(), 2);
    // The lookup by name ignores case and gives the generator's own dataset, not a copy.
    EXPECT_EQ(g->FindDataSet("fcdsrps"), g->FCdsRps.get());
}

TEST_F(GerarArqRpsTeste, ParametrosPastaEFaixa)
{
    // A folder that does not exist, or none: the dialog, and the run stops
    // before the parameters are loaded.
    for (const QString& pasta : {m_pasta.filePath("nao_existe"), QString()}) {
        GeradorRps g = Gerador("A", 5, 7);
        g->Param("pPath").SetValue(pasta);
        // The answer to the dialog is queued before the call that opens it. EAbort then ends the
        // run, and the parameter fields must still hold 0 and empty text, so a stopped run leaves
        // nothing half loaded.
        Dlg().Responder(0);
        EXPECT_THROW(g->ValidarCarregarParametros(), EAbort);
        EXPECT_EQ(Dlg().Perguntas.last(), QStringLiteral("Pasta de destino do arquivo não existe"));
        EXPECT_EQ(g->FParCodigoEscrit, 0);
        EXPECT_EQ(g->FParNumNotaInicio, 0);
        EXPECT_TRUE(g->FParPath.isEmpty());
    }
    GeradorRps g = Gerador("A", 5, 5);
    g->Param("pObservacao").SetValue("obs");
    g->ValidarCarregarParametros();
    // The path parameter has no separator at its end; the loaded field gains one, so file names
    // can be appended to it directly.
    EXPECT_EQ(g->FParPath, m_pasta.path() + QDir::separator());
    EXPECT_EQ(g->FParCodigoEscrit, 1);
    EXPECT_EQ(g->FParSerieNF, QStringLiteral("A"));
    EXPECT_EQ(g->FParNumNotaInicio, 5);
    EXPECT_EQ(g->FParNumNotaFinal, 5);
    EXPECT_EQ(g->FParLote, 10);
    EXPECT_EQ(g->FParObservacao, QStringLiteral("obs"));
    GeradorRps ruim = Gerador("A", 7, 5);
    EXPECT_EQ(MensagemDe([&] { ruim->ValidarCarregarParametros(); }),
              QStringLiteral("Número NF-RPS Final é anterior a Inicial, verifique!"));
    // A number typed that is no whole number is refused naming its
    // parameter (it never runs as note 0).
    const struct { const char* param; const char* texto; const char* caption; } invalidos[] = {
        {"pNumNotaInicio", "abc", "Número NF-RPS Inicial"},
        {"pNumNotaInicio", "12a", "Número NF-RPS Inicial"},
        {"pNumNotaFinal", "1,5", "Número NF-RPS Final"},
        {"pNumNotaFinal", "1 2", "Número NF-RPS Final"}};
    for (const auto& c : invalidos) {
        // A new generator for each text, so one refusal cannot influence the next. Its other
        // number stays valid (1 or 9), which leaves the typed text as the one reason to refuse.
        GeradorRps errado = Gerador("A", 1, 9);
        errado->Param(QString::fromLatin1(c.param)).SetValue(QString::fromLatin1(c.texto));
        try {
            errado->ValidarCarregarParametros();
            // Reached only when no exception came. The exception is caught here by type, and not
            // through MensagemDe, because its parameter name is checked as well as its text: the
            // name is the internal one, while the message shows the caption.
            ADD_FAILURE() << c.texto << " taken";
        } catch (const EnParam& e) {
            EXPECT_EQ(e.ParamName(), QString::fromLatin1(c.param)) << c.texto;
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' não é um número válido para o parâmetro '%2'.")
                                       .arg(QString::fromLatin1(c.texto), QString::fromUtf8(c.caption)));
        }
    }

    // An empty path stays empty. Given a separator it would become the root folder.
    EXPECT_EQ(TTarvoGerarArqRPS::ArrumarBarraPathArquivo(QString()), QString());
    EXPECT_EQ(TTarvoGerarArqRPS::ArrumarBarraPathArquivo(QStringLiteral("/a/b/")), QStringLiteral("/a/b/"));
    EXPECT_EQ(TTarvoGerarArqRPS::ArrumarBarraPathArquivo(QStringLiteral("/a/b")), QStringLiteral("/a/b") + QDir::separator());
}

TEST_F(GerarArqRpsTeste, AmbienteDeHomologacao)
{
    GeradorRps g = Gerador("A", 1, 1);
    g->ValidarCarregarParametros();
    // The office has no NFS-e configuration yet, and that counts as not being the test
    // environment. Later type 2 gives true and type 1 gives false.
    EXPECT_FALSE(g->EhAmbienteHomologacao());
    InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 3}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"}});
    ExecutarOutroDesktop("update ESCRITORIO set CODIGOCFGNFSE = 3 where CODIGOESCRIT = 1");
    // The same generator sees both changes made by the other connection without reopening a
    // cursor, so the environment is read from the database at the time of the call.
    EXPECT_TRUE(g->EhAmbienteHomologacao());
    ExecutarOutroDesktop("update CFGNFSE set TIPOAMBIENTE = '1'");
    EXPECT_FALSE(g->EhAmbienteHomologacao());
}

// ==== the answer of a sending, the protocol row and the lot query

TEST_F(GerarArqRpsTeste, RetornoAceitoGravaProtocoloEEsperaUmSegundo)
{
    GeradorRps g = Gerador("A", 5, 7);
    g->ValidarCarregarParametros();
    // The result of a sending, filled by hand so that no web service is needed. Its lot is 7 while
    // the generator's own parameter is 10; the row checked below is found under 7, so the number
    // comes from the answer.
    TRetornoWS r;
    r.Sucesso = true;
    r.NumeroLote = 7;
    r.Protocolo = QStringLiteral("123");
    r.ArquivoRetorno = QStringLiteral("/x/Envio_Lote_7_Retorno.xml");
    EXPECT_TRUE(g->TratarRetornoEnvio(r));
    EXPECT_EQ(TextosRps(*g, ntMsgConfirmacao),
              QStringList{QStringLiteral("O lote RPS nº 7 foi recebido com sucesso pelo site da prefeitura. "
                                         "O protocolo de recebimento é 123.")});
    EXPECT_EQ(TextosRps(*g, ntMsgInformacao),
              QStringList{QStringLiteral("Para mais informações, consulte o arquivo: /x/Envio_Lote_7_Retorno.xml")});
    // The row is written before the wait.
    EXPECT_EQ(m_esperas, QList<int>{1000});
    EXPECT_EQ(m_linhasAoEsperar, QList<int>{1});
    // Status 2 marks the lot as received. The series and the invoice range, 5 to 7, are taken from
    // the run's parameters, the protocol and the lot number from the answer.
    EXPECT_EQ(Valor("select STATUS from LOTERPSPROTOCOLO where CODIGOESCRIT = 1 and NUMEROLOTERPS = 7").toString(), QStringLiteral("2"));
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO").toString(), QStringLiteral("123"));
    EXPECT_EQ(Valor("select SERIERPSORIGINAL from LOTERPSPROTOCOLO").toString().trimmed(), QStringLiteral("A"));
    EXPECT_EQ(Valor("select NUMERONSINICIO from LOTERPSPROTOCOLO").toInt(), 5);
    EXPECT_EQ(Valor("select NUMERONSFIM from LOTERPSPROTOCOLO").toInt(), 7);
    EXPECT_FALSE(Valor("select DATAEMISSAO from LOTERPSPROTOCOLO").isNull());

    // The municipality accepts lot 7 again: its row takes the new protocol and
    // the replaced one is reported.
    r.Protocolo = QStringLiteral("456");
    EXPECT_TRUE(g->TratarRetornoEnvio(r));
    EXPECT_EQ(Contar("LOTERPSPROTOCOLO"), 1);
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO").toString(), QStringLiteral("456"));
    EXPECT_EQ(TextosRps(*g, ntMsgAviso),
              QStringList{QStringLiteral("O lote RPS nº 7 já tinha o protocolo 123, substituído pelo protocolo 456.")});
}

TEST_F(GerarArqRpsTeste, RetornoRecusadoListaOsProblemasSemGravar)
{
    GeradorRps g = Gerador("A", 5, 7);
    g->ValidarCarregarParametros();
    // Sucesso is left at its initial value, and the result is handled as a refusal.
    TRetornoWS r;
    r.ArquivoRetorno = QStringLiteral("ret.xml");
    r.Mensagens = QStringList{QStringLiteral("E1 - um"), QStringLiteral("E2 - dois"), QStringLiteral("E3 - três")};
    EXPECT_FALSE(g->TratarRetornoEnvio(r));
    const QList<TnMensagem>& itens = g->MsgTree().Itens();
    // Two top-level messages: the refusal, with the provider's messages as its children in the
    // order they came, and the name of the answer's file. The number in the refusal is the number
    // of children.
    ASSERT_EQ(itens.size(), 2);
    EXPECT_EQ(itens[0].Tipo, ntMsgErro);
    EXPECT_EQ(itens[0].Texto, QStringLiteral("O sistema da prefeitura recusou o lote RPS devido a 3 problema(s)."));
    ASSERT_EQ(itens[0].Filhos.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(itens[0].Filhos[i].Tipo, ntMsgInformacao);
        EXPECT_EQ(itens[0].Filhos[i].Texto, r.Mensagens[i]);
    }
    EXPECT_EQ(itens[1].Texto, QStringLiteral("Para mais informações, consulte o arquivo: ret.xml"));
    EXPECT_EQ(Contar("LOTERPSPROTOCOLO"), 0);
    // A refused lot neither writes a protocol row nor waits, since there is nothing to query
    // afterwards.
    EXPECT_TRUE(m_esperas.isEmpty());

    // Messages accumulate in the tree, so it is emptied before the next case reads index 0.
    g->LimparMsgLista();
    // A refusal without messages is still reported as an error, with a count of 0 and no children.
    r.Mensagens.clear();
    EXPECT_FALSE(g->TratarRetornoEnvio(r));
    EXPECT_EQ(g->MsgTree().Itens()[0].Texto, QStringLiteral("O sistema da prefeitura recusou o lote RPS devido a 0 problema(s)."));
    EXPECT_TRUE(g->MsgTree().Itens()[0].Filhos.isEmpty());

    g->LimparMsgLista();
    // This method has its own wording, "Para maiores informações ... arquivo de retorno",
    // different from the line TratarRetornoEnvio writes. The two texts are compared exactly and
    // are not interchangeable.
    g->MostrarNomeArquivoRetornoNaTree(QStringLiteral("r.xml"));
    EXPECT_EQ(TextosRps(*g, ntMsgInformacao),
              QStringList{QStringLiteral("Para maiores informações, consulte o arquivo de retorno: r.xml")});
}

namespace {

// Double of the lot-query dialog process.
class ConsultaLoteRpsDupla : public TnDMPowerParam, public InConsultaLoteRPS {
public:
    ConsultaLoteRpsDupla()
    {
        // The caller fills these by name, so they have to exist as soon as the object is
        // constructed. Executar reads them back.
        for (const char* p : {"pCodigoEscrit", "pNumeroLoteRPS", "pPastaDestino"})
            npqPowerParam.AddParam(QString::fromLatin1(p), TnTipoParam::String);
    }
    // Counting destructions is how the test proves that the caller freed the object, also after an
    // exception.
    ~ConsultaLoteRpsDupla() override { ++Liberadas(); }
    void SetProcessoUser(TnDMPowerParam* p) override { Usuario = p; }
    void SetCertificado(const QString& c) override { Certificado = c; }
    void Executar() override
    {
        // What was received is recorded before anything can throw, so it can be read in the
        // failing case too.
        Visto = {Param("pCodigoEscrit").Value(), Param("pNumeroLoteRPS").Value(), Param("pPastaDestino").Value(), Certificado};
        // The message goes to the tree of the process that asked for the query, not to the
        // double's own. That is how "consultado" comes to be found in the generator.
        if (Usuario) Usuario->Msg(ntMsgInformacao, QStringLiteral("consultado"));
        if (Falhar()) throw EnException(QStringLiteral("falhou a consulta"));
    }
    // The generator creates and frees the double itself, so the test holds no instance to ask. The
    // counter, the failure switch and the recorded values therefore live in function-local
    // statics, which outlast each instance and have to be reset by the test.
    static int& Liberadas()
    {
        static int n = 0;
        return n;
    }
    static bool& Falhar()
    {
        static bool f = false;
        return f;
    }
    static QVariantList& Ultimo()
    {
        static QVariantList v;
        return v;
    }
    TnDMPowerParam* Usuario = nullptr;
    QString Certificado;
    // A reference to the static list, not a list of its own: the recorded values remain readable
    // after the object is gone.
    QVariantList& Visto = Ultimo();
};

} // namespace

TEST_F(GerarArqRpsTeste, ConsultaDoLoteCriadaPorNomeELiberadaTambemNaFalha)
{
    GeradorRps g = Gerador("A", 5, 7, 33);
    g->ValidarCarregarParametros();
    // The library's own dialog makes way for the test's double.
    nUnRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
    EXPECT_EQ(MensagemDe([&] { g->ChamarConsultaLote(QStringLiteral("cert")); }),
              EnClasseNaoRegistrada(QStringLiteral("TTarvoDPConsultarLoteRPSBase")).Message());
    // The double has two bases, so it is converted explicitly to the module base the factory
    // returns. The generator can then reach the query interface from the created module.
    nRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"), [] { return static_cast<TnDataModule*>(new ConsultaLoteRpsDupla()); });
    ConsultaLoteRpsDupla::Liberadas() = 0;
    ConsultaLoteRpsDupla::Falhar() = false;
    g->ChamarConsultaLote(QStringLiteral("A1:ESCRIT:1"));
    // The office, the lot typed in the parameters (33), the loaded path with its separator and the
    // certificate arrive in the order Executar recorded them.
    EXPECT_EQ(ConsultaLoteRpsDupla::Ultimo(),
              (QVariantList{1, 33, g->FParPath, QStringLiteral("A1:ESCRIT:1")}));
    EXPECT_EQ(TextosRps(*g, ntMsgInformacao), QStringList{QStringLiteral("consultado")});
    EXPECT_EQ(ConsultaLoteRpsDupla::Liberadas(), 1);
    // The exception passes through ChamarConsultaLote with its text intact, and the object is
    // released on the way: the counter goes from 1 to 2.
    ConsultaLoteRpsDupla::Falhar() = true;
    EXPECT_EQ(MensagemDe([&] { g->ChamarConsultaLote(QString()); }), QStringLiteral("falhou a consulta"));
    EXPECT_EQ(ConsultaLoteRpsDupla::Liberadas(), 2);
    ConsultaLoteRpsDupla::Falhar() = false;
    // The class registry is shared by the whole process. Putting the real dialog back keeps later
    // tests from creating this double.
    nUnRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
    nRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"),
                   [] { return static_cast<TnDataModule*>(new TTarvoDPConsultarLoteRPSBase()); });
}

// ==== the cursors

TEST_F(GerarArqRpsTeste, CursorDeNotasJuncoesFiltroEOrdem)
{
    // Client 13 has a contract and a linked person with a municipal registration; client 14 has
    // neither. The first stands for a complete taker, the second for one that is left out.
    Cliente(13, {{"EMAILCLIENTE", "a@x.com;b@y.com"}, {"CODIGOPESSOA", 5}});
    Contrato(1, 13);
    Cliente(14);   // no contract with the office
    InserirLinha("PESSOA", {{"CODIGOPESSOA", 5}, {"NOMEPESSOA", "Pessoa"}, {"INSCRMUNIC", "9988"}, {"SIGLAESTADO", "SC"},
                            {"CODIGOMUNIC", 10}});
    // Invoices 7, 5 and 6 are written out of order to test the sorting. Invoice 8 lies past the
    // range and B 6 has another series, so of the five rows just 5 and 7 may remain once 6 is
    // dropped for lack of a contract.
    Nota("A", 7, {{"CODIGOCLIENTE", 13}, {"CANCELADANS", "1"}, {"BASEISS", "100"}, {"BASEIRRF", "100"}});
    Nota("A", 5, {{"BASEISS", "100"}, {"BASEIRRF", "100"}, {"BASEISSRETIDO", "0"}, {"BASEINSS", "0"}, {"BASEPIS", "0"},
                  {"BASECOFINS", "0"}, {"BASECSLL", "0"}});
    Nota("A", 6, {{"CODIGOCLIENTE", 14}});
    Nota("A", 8);
    Nota("B", 6);
    GeradorRps g = Gerador("A", 5, 7);
    g->ValidarCarregarParametros();
    g->AbrirCursorNotas();
    TnClientDataSet* c = g->curCFGESCRITORIO;
    ASSERT_EQ(c->RecordCount(), 2);
    QList<int> numeros;
    // Nota() follows the cursor: it gives the typed row of the record the cursor stands on, so
    // moving the cursor is enough to change it.
    for (c->First(); !c->Eof(); c->Next()) numeros << g->Nota().Numero.Valor;
    EXPECT_EQ(numeros, (QList<int>{5, 7}));
    EXPECT_EQ(TextosRps(*g, ntMsgAviso),
              QStringList{QStringLiteral("Nota fiscal A 6 não entra no lote RPS: o cliente 14 não tem contrato com o escritório 1.")});
    // An invoice left out is a warning and does not set the error flag, so the others can still be
    // sent.
    EXPECT_FALSE(g->FOcorreramErros);
    // The rows read by column name; the base of taxes from the first invoice.
    c->First();
    EXPECT_EQ(g->Nota().Numero.Valor, 5);
    // FBaseImpostos is a pointer to a member of the typed row, not a value, so it can be applied
    // to any invoice. Invoice 5 has both BASEISS and BASEIRRF at 100, and BaseIrrf is the one
    // chosen.
    EXPECT_EQ(g->FBaseImpostos, &TnNotaRps::BaseIrrf);
    EXPECT_EQ(g->Nota().Operacao.Valor, QStringLiteral("0"));
    EXPECT_EQ(g->Nota().TomadorCodigoPais.Valor, 1058);   // Brazilian state: the country named BRASIL
    // Client 12 has no linked person, so the municipal registration is "0". Client 13 below takes
    // 9988 from its person.
    EXPECT_EQ(g->Nota().TomadorInscrMunic.Valor, QStringLiteral("0"));
    EXPECT_EQ(g->Nota().TomadorEmail.Texto(), QString());
    EXPECT_EQ(g->Nota().CodigoIbgeEstadoEstab.Valor, 42);
    EXPECT_EQ(g->Nota().TipoLogradouroEstab.Valor, QStringLiteral("Rua"));
    c->Last();
    // Invoice 7 was written with CANCELADANS 1: a cancelled invoice stays in the range, and its
    // operation tells it apart from the "0" of invoice 5.
    EXPECT_EQ(g->Nota().Operacao.Valor, QStringLiteral("1"));
    EXPECT_EQ(g->Nota().TomadorInscrMunic.Valor, QStringLiteral("9988"));
    EXPECT_EQ(g->Nota().TomadorEmail.Valor, QStringLiteral("a@x.com;b@y.com"));
    EXPECT_EQ(g->Nota().CodigoCliente.Valor, 13);

    // A non-numeric first number is taken as 0; one number selects one invoice.
    GeradorRps g2 = Gerador("A", 0, 5);
    // The cursor is opened without ValidarCarregarParametros, which would refuse this text. The
    // range becomes 0 to 5 and holds invoice 5 alone.
    g2->Param("pNumNotaInicio").SetValue("x");
    g2->AbrirCursorNotas();
    EXPECT_EQ(g2->curCFGESCRITORIO->RecordCount(), 1);
}

TEST_F(GerarArqRpsTeste, SerieComAspasEBasesMaisTarde)
{
    // The apostrophe in the series would end a quoted SQL text too early, so the invoice is found
    // only when the series reaches the query as a value or properly escaped.
    Nota("A'1", 3, {{"BASEISS", "0"}, {"BASEIRRF", "0"}, {"BASEINSS", "0"}, {"BASEPIS", "0"}, {"BASECOFINS", "0"},
                    {"BASECSLL", "0"}, {"BASEISSRETIDO", "0"}});
    GeradorRps g = Gerador("A'1", 3, 3);
    // Set beforehand to something other than the usual choice, so that a reset made while opening
    // the cursor would be noticed.
    g->FBaseImpostos = &TnNotaRps::BaseCsll;
    g->AbrirCursorNotas();
    ASSERT_EQ(g->curCFGESCRITORIO->RecordCount(), 1);
    EXPECT_EQ(g->Nota().Serie.Valor, QStringLiteral("A'1"));
    // No positive base: the field keeps what it had.
    EXPECT_EQ(g->FBaseImpostos, &TnNotaRps::BaseCsll);
}

TEST_F(GerarArqRpsTeste, CursoresDeComplementoParcelasEItens)
{
    Nota("A", 5);
    Nota("A", 6);
    InserirLinha("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 6}, {"RPSSUBSTITUIDO", "0"},
                                        {"INTERMSERVICO", "0"}, {"TIPOINSCRINTERMEDIARIO", 1}, {"CONSTRUCAOCIVIL", "0"},
                                        {"NATUREZAOPERACAO", 3}, {"SIGLAESTADOLOCALTRIB", "SC"}, {"CODIGOMUNICLOCALTRIB", 10},
                                        {"SIGLAESTADOLOCALPREST", "SC"}, {"CODIGOMUNICLOCALPREST", 10},
                                        {"CODIGOTRIBMUNICSERVICO", "0107"}});
    GeradorRps g = Gerador("A", 5, 6);
    g->ValidarCarregarParametros();
    g->AbrirCursorNotas();
    g->AbrirCursorServicoNotaComplem();
    TnClientDataSet* k = g->curSERVICONOTACOMPLEM;
    // Two invoices are in the range and only 6 has a complement row. The complement cursor
    // therefore has fewer records than the invoice cursor, and the two cannot be matched by
    // position.
    ASSERT_EQ(k->RecordCount(), 1);   // invoice 5 has no complement
    EXPECT_EQ(g->Complemento().NaturezaOperacao.Valor, 3);
    // The complement stores the state and the key 10; the code 8105 comes from the municipality
    // row they point to. PegarCodigoMunicRaisLocalTrib gives the same code as text.
    EXPECT_EQ(g->Complemento().CodigoRaisLocalTrib.Valor, 8105);
    EXPECT_EQ(g->PegarCodigoMunicRaisLocalTrib(true), QStringLiteral("8105"));
    EXPECT_EQ(g->PegarCodigoTributacaoMunicipio(true), QStringLiteral("0107"));
    EXPECT_EQ(g->PegarUFPrestacaoServico(), QStringLiteral("SC"));
    // The country of the place of service comes through the state, so it is 77 and not the 1058
    // expected for the taker.
    EXPECT_EQ(g->PegarCodigoPaisPrestacaoServico(), 77);
    EXPECT_EQ(g->PegarCodigoMunicipioPrestacaoServico(), 8105);
    // The office's own nature of operation wins.
    ExecutarOutroDesktop("update CFGESCRITORIO set NATUREZAOPERACAOMUNICIPIO = 9");
    // The nature of operation is settled when the cursor is opened, so the office's new value
    // shows after this reopening: 3 from the complement gives way to 9.
    g->AbrirCursorServicoNotaComplem();
    EXPECT_EQ(g->Complemento().NaturezaOperacao.Valor, 9);

    // The later due date is written first. Document 52, due in April, must still be the first
    // instalment, which shows that the rows are sorted by due date.
    InserirContaReceber(1, "51", {{"SERIENS", "A"}, {"NUMERONS", 5}, {"DATAVCTOCR", QDate(2025, 5, 10)}});
    InserirContaReceber(1, "52", {{"SERIENS", "A"}, {"NUMERONS", 5}, {"DATAVCTOCR", QDate(2025, 4, 10)}});
    InserirContaReceber(1, "61", {{"SERIENS", "A"}, {"NUMERONS", 6}, {"DATAVCTOCR", QDate(2025, 4, 1)}});
    g->AbrirCursorParcelas(1, "A", 5, 5);
    TnClientDataSet* p = g->CurCONDICAOPAGAMENTO;
    ASSERT_EQ(p->RecordCount(), 2);
    p->First();
    EXPECT_EQ(g->Parcelas().value(0).NumeroDcto.Valor, QStringLiteral("52"));
    g->AbrirCursorParcelas(1, "A", 5, 6);
    // Reopening with a wider range keeps the dataset object, so a pointer taken earlier stays
    // valid while its contents go from two rows to three.
    EXPECT_EQ(g->CurCONDICAOPAGAMENTO, p);   // the same dataset, refreshed
    EXPECT_EQ(p->RecordCount(), 3);
    // The earliest of the invoice's due dates, April and not May. An invoice without receivables
    // gives an invalid QDate, which callers have to test for.
    EXPECT_EQ(g->PegarDataVencimentoNF(1, 5, "A"), QDate(2025, 4, 10));
    EXPECT_FALSE(g->PegarDataVencimentoNF(1, 9, "A").isValid());

    // Transparency text before the observation, or taken out of it.
    Item("A", 5, 1, 10, "100.00", {{"OBSERVLEITRANSP", "T"}, {"OBSSERVNOTAITEM", "O T"}});
    g->AbrirCursorItensNota(1, "A", 5);
    EXPECT_EQ(g->Item().Observacao.Valor, QStringLiteral("O "));
    ExecutarOutroDesktop("update CFGESCRITORIO set LEITRANSPITEMNS = '1'");
    ExecutarOutroDesktop("update SERVICONOTAITEM set OBSSERVNOTAITEM = 'O'");
    g->AbrirCursorItensNota(1, "A", 5);
    EXPECT_EQ(g->Item().Observacao.Valor, QStringLiteral("T O"));
    // The cursors are destroyed and their pointers cleared, so p, taken above, must not be used
    // from here on.
    g->DestruirCursores();
    EXPECT_EQ(g->curCFGESCRITORIO, nullptr);
    EXPECT_EQ(g->CurCONDICAOPAGAMENTO, nullptr);
}

// The items of each invoice of a range wider than one read of items: each
// invoice gets its own, in the order they were written, with its invoice's
// rates (a whole rate before a fractional one), across the reads' borders;
// an invoice without items none; an invoice asked for again, out of order or
// outside the range reads them anew.
TEST_F(GerarArqRpsTeste, ItensDeCadaNotaDaFaixa)
{
    // 255, 256 and 257 are neighbours with different rates and 600 is far from them, so a block of
    // items handed to the wrong invoice changes the result. 601 is written too but lies just
    // outside the range asked for below.
    for (int n : {1, 255, 257, 600, 601}) Nota("A", n, {{"ALIQISS", "5"}});
    Nota("A", 256, {{"ALIQISS", "2.5"}, {"ALIQISSRETIDO", "1.25"}});
    Nota("B", 256);
    // Item 2 is written before item 1, yet 1.01 is expected first: the items come by
    // SEQSERVNOTAITEM and not by insertion.
    Item("A", 1, 2, 10, "1.02");
    Item("A", 1, 1, 10, "1.01");
    Item("A", 256, 1, 10, "256.01");
    Item("A", 257, 3, 10, "257.03");
    Item("A", 257, 1, 20, "257.01");
    Item("A", 600, 1, 10, "600.01");
    Item("A", 601, 1, 10, "601.01");
    Item("B", 256, 1, 10, "9.99");
    // Walks the item cursor and checks each record against the typed row beside it. When they
    // agree the amount is listed once; otherwise both are joined by "!=", so the failure shows the
    // two values. The number of typed rows must also equal the number of records.
    const auto valores = [](TTarvoGerarArqRPS& g) {
        QStringList r;
        TnClientDataSet* i = g.curSERVICONOTAITEM;
        for (i->First(); !i->Eof(); i->Next()) {
            const QString doCursor = i->FieldByName("VALORTOTALSERVNOTAITEM")->AsString();
            const QString daLinha = g.Item().ValorTotal.Valor.toString(2);
            r << (Decimal::fromString(doCursor) == g.Item().ValorTotal.Valor ? daLinha : doCursor + "!=" + daLinha);
        }
        EXPECT_EQ(g.Itens().size(), r.size());
        return r.join(' ');
    };
    GeradorRps g = Gerador("A", 1, 600);
    g->ValidarCarregarParametros();
    g->AbrirCursorNotas();
    QStringList porNota, aliquotas;
    for (g->curCFGESCRITORIO->First(); !g->curCFGESCRITORIO->Eof(); g->curCFGESCRITORIO->Next()) {
        const int numero = g->Nota().Numero.Valor;
        g->AbrirCursorItensNota(1, "A", numero);
        porNota << QString::number(numero) + ":" + valores(*g);
        // Item() is read just for an invoice with items; 255 has none. The result therefore lists
        // four rates for five invoices.
        if (!g->Itens().isEmpty())
            aliquotas << g->Item().AliqIss.Valor.toString(2) + "/" + g->Item().AliqIssRetido.Valor.toString(2);
    }
    EXPECT_EQ(porNota, (QStringList{"1:1.01 1.02", "255:", "256:256.01", "257:257.01 257.03", "600:600.01"}));
    EXPECT_EQ(aliquotas, (QStringList{"5.00/0.00", "2.50/1.25", "5.00/0.00", "5.00/0.00"}));
    // Again, out of order, outside the range, another series.
    ExecutarOutroDesktop("update SERVICONOTAITEM set VALORTOTALSERVNOTAITEM = 600.5 where NUMERONS = 600");
    g->AbrirCursorItensNota(1, "A", 600);
    EXPECT_EQ(valores(*g), QStringLiteral("600.50"));
    g->AbrirCursorItensNota(1, "A", 256);
    EXPECT_EQ(valores(*g), QStringLiteral("256.01"));
    g->AbrirCursorItensNota(1, "A", 601);
    EXPECT_EQ(valores(*g), QStringLiteral("601.01"));
    // Number 256 exists in series A and in series B. The 9.99 shows that the series takes part in
    // choosing the items, and the return to A 257 that its own are found again.
    g->AbrirCursorItensNota(1, "B", 256);
    EXPECT_EQ(valores(*g), QStringLiteral("9.99"));
    g->AbrirCursorItensNota(1, "A", 257);
    EXPECT_EQ(valores(*g), QStringLiteral("257.01 257.03"));
    g->DestruirCursores();
    EXPECT_EQ(g->curSERVICONOTAITEM, nullptr);
}

// The first due date of each invoice (none without one), the same whether
// asked for within the run's range, read a block of numbers at a time, or
// outside it: across the blocks' borders, out of order, another series.
TEST_F(GerarArqRpsTeste, VencimentoDeCadaNotaDaFaixa)
{
    struct Conta {
        const char* Serie;
        int Numero;
        const char* Documento;
        QDate Vencimento;
    };
    // Invoice 1 has its later date first in the table, so taking the first row found would give 10
    // March and not 28 February. Number 400 has a receivable and lies outside the range; B 2
    // shares its number with A 2, which has none.
    const Conta contas[] = {
        {"A", 1, "1a", QDate(2025, 3, 10)}, {"A", 1, "1b", QDate(2025, 2, 28)}, {"A", 256, "256", QDate(2025, 6, 1)},
        {"A", 257, "257a", QDate(2026, 1, 5)}, {"A", 257, "257b", QDate(2026, 2, 1)}, {"A", 300, "300", QDate(2025, 7, 7)},
        {"A", 400, "400", QDate(2025, 8, 8)}, {"B", 2, "B2", QDate(2024, 1, 1)},
    };
    for (int n : {1, 2, 256, 257, 300}) Nota("A", n);
    for (const Conta& c : contas) {
        InserirContaReceber(1, c.Documento,
                            {{"SERIENS", c.Serie},
                             {"NUMERONS", c.Numero},
                             {"DATAVCTOCR", c.Vencimento}});
    }
    // Works out the expected date from the table itself, as the smallest due date of that series
    // and number. With no matching row it stays invalid, as for A 2 and A 299.
    const auto esperado = [&contas](const char* serie, int numero) {
        QDate d;
        for (const Conta& c : contas)
            if (QLatin1String(c.Serie) == QLatin1String(serie) && c.Numero == numero && (!d.isValid() || c.Vencimento < d))
                d = c.Vencimento;
        return d;
    };
    GeradorRps g = Gerador("A", 1, 300);
    g->ValidarCarregarParametros();
    g->AbrirCursorNotas();
    // The requests first go up through the range, then return to 1, leave it for 400 and for
    // series B, and come back to 257. Answers must not depend on what was read before them.
    const std::pair<const char*, int> pedidos[] = {{"A", 1},   {"A", 2},   {"A", 256}, {"A", 257}, {"A", 300},
                                                   {"A", 1},   {"A", 400}, {"B", 2},   {"A", 257}, {"A", 299}};
    for (const auto& [serie, numero] : pedidos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(serie)).arg(numero).toStdString());
        EXPECT_EQ(g->PegarDataVencimentoNF(1, numero, serie), esperado(serie, numero));
    }
    // A due date changed meanwhile is read with the range's next read.
    ExecutarOutroDesktop("update CONTARECEBER set DATAVCTOCR = '2025-01-01' where NUMERONS = 300");
    // The due dates kept for the range are dropped when the invoices are opened again, so the
    // changed date, 2025-01-01 instead of 2025-07-07, is seen.
    g->AbrirCursorNotas();
    EXPECT_EQ(g->PegarDataVencimentoNF(1, 300, "A"), QDate(2025, 1, 1));
}

// Every item of an invoice carries its own invoice's amounts, in its typed
// row and in the item cursor, on the first item and on the next ones; an
// invoice without items between two with items takes none of theirs.
TEST_F(GerarArqRpsTeste, ValoresDaNotaEmCadaItem)
{
    // The amounts differ from one invoice to the next. A row that kept its neighbour's values
    // would show at once, above all invoice 4, which follows the one without items.
    Nota("A", 1, {{"ALIQISS", "5"}, {"VALORISS", "7.5"}, {"VALORIRRF", "1.5"}});
    Nota("A", 2, {{"ALIQISS", "2.5"}, {"VALORISS", "3.25"}, {"VALORIRRF", "0"}});
    Nota("A", 3, {{"ALIQISS", "3"}});
    Nota("A", 4, {{"ALIQISS", "4"}, {"VALORISS", "1"}, {"VALORIRRF", "0"}});
    for (int n : {1, 2, 4})
        for (int seq : {1, 2}) Item("A", n, seq, 10, "10.00");
    GeradorRps g = Gerador("A", 1, 4);
    g->ValidarCarregarParametros();
    g->AbrirCursorNotas();
    QStringList lidos;
    for (int n : {1, 2, 3, 4}) {
        g->AbrirCursorItensNota(1, "A", n);
        QStringList itens;
        TnClientDataSet* i = g->curSERVICONOTAITEM;
        for (i->First(); !i->Eof(); i->Next()) {
            const TnItemRps& item = g->Item();
            // The ISS amount is compared between the cursor and the typed row. A "!" is added when
            // they differ, which makes the final comparison fail at the item concerned.
            const bool cursorIgual = Decimal::fromString(i->FieldByName("VALORISS")->AsString()) == item.ValorIss.Valor;
            itens << item.AliqIss.Valor.toString(2) + "/" + item.ValorIss.Valor.toString(2) + "/"
                         + item.ValorIrrf.Valor.toString(2) + (cursorIgual ? "" : "!");
        }
        lidos << QString::number(n) + ":" + itens.join(' ');
    }
    EXPECT_EQ(lidos, (QStringList{"1:5.00/7.50/1.50 5.00/7.50/1.50", "2:2.50/3.25/0.00 2.50/3.25/0.00", "3:",
                                  "4:4.00/1.00/0.00 4.00/1.00/0.00"}));
}

// The invoices and complements of a range longer than one read of their
// rows: the rows the cursors stand on are their own, forward, backward and
// after jumps across the reads' borders, with every read's values as the
// first read's (an amount, a date, the office's empty RPS series apart from
// null, the complement's nature of operation).
TEST_F(GerarArqRpsTeste, NotasEComplementosDeFaixaLonga)
{
    constexpr int kNotas = 300;
    const QDate base(2025, 1, 1);
    // The values are worked out from the number, so a row read under the wrong one is recognised.
    // Invoice 10 has a gross value of 10.25, a base date of 2025-01-11 and nature 10 % 7 + 1 = 4.
    for (int n = 1; n <= kNotas; ++n) {
        Nota("A", n, {{"VALORBRUTO", QString::number(n) + ".25"}, {"DATABASENS", base.addDays(n)}});
        InserirLinha("SERVICONOTACOMPLEM",
                     {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", n}, {"RPSSUBSTITUIDO", "0"}, {"INTERMSERVICO", "0"},
                      {"TIPOINSCRINTERMEDIARIO", 1}, {"CONSTRUCAOCIVIL", "0"}, {"NATUREZAOPERACAO", n % 7 + 1},
                      {"SIGLAESTADOLOCALTRIB", "SC"}, {"CODIGOMUNICLOCALTRIB", 10}, {"SIGLAESTADOLOCALPREST", "SC"},
                      {"CODIGOMUNICLOCALPREST", 10}});
    }
    // The series is set to empty text, not null, before the cursors open. The lines below write it
    // as '' and a null one as null, so a read that confuses the two fails.
    ExecutarOutroDesktop("update CFGESCRITORIO set SERIERPS = ''");
    GeradorRps g = Gerador("A", 1, kNotas);
    g->ValidarCarregarParametros();
    g->AbrirCursorNotas();
    g->AbrirCursorServicoNotaComplem();
    TnClientDataSet* c = g->curCFGESCRITORIO;
    ASSERT_EQ(c->RecordCount(), kNotas);
    const auto esperada = [&](int n) {
        return QStringLiteral("%1 %2.25 %3 '' %4").arg(n).arg(n).arg(base.addDays(n).toString(Qt::ISODate)).arg(n % 7 + 1);
    };
    const auto lida = [&] {
        const TnNotaRps& nota = g->Nota();
        // The complement cursor has to be placed on the current invoice before Complemento() is
        // read. When there is no row for it, "-" is written instead of some other invoice's
        // nature.
        const QString natureza = g->LocalizarComplementoDaNota() ? g->Complemento().NaturezaOperacao.Texto() : QStringLiteral("-");
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(nota.Numero.Valor)
            .arg(nota.ValorBruto.Valor.toString(2), nota.DataBase.Valor.toString(Qt::ISODate),
                 nota.SerieRps.Nulo ? QStringLiteral("null") : "'" + nota.SerieRps.Valor + "'", natureza);
    };
    QStringList esperadas, lidas;
    for (c->First(); !c->Eof(); c->Next()) {
        // The record number counts from 1, and the invoices run from 1 to 300 without gaps, so it
        // equals the number of the invoice expected there.
        esperadas << esperada(c->RecNo());
        lidas << lida();
    }
    // Jumps to the end, one row back at 257 to 256, to the start, near the end again and to the
    // middle, so rows of different reads are asked for in turn.
    for (int n : {300, 257, 256, 1, 299, 128}) {
        c->SetRecNo(n);
        esperadas << esperada(n);
        lidas << lida();
    }
    EXPECT_EQ(lidas, esperadas);
}

// A row read with its block (each value as the engine gives it, straight
// into its member) holds what the cursor of that row alone holds (each
// value through its field): amounts of every scale and sign, whole
// amounts, texts empty, ending in blanks or null, CHAR columns, whole
// numbers; the invoice, its complement and its items, the item cursor's
// values as a cursor over the same columns reads them.
TEST_F(GerarArqRpsTeste, LinhasDosBlocosComoOCursorDaLinha)
{
    struct Caso {
        QVariantMap Nota, Complemento, Item;
    };
    // A QVariant without a value, written to the table as null. It is kept apart from the empty
    // texts of the same table of cases.
    const QVariant nulo;
    // The values sit at the edges: amounts with more decimals than cents, 0.0000001, a negative
    // one, eleven digits before the point, 9876543210, which needs more than 32 bits, and 32767,
    // the largest signed 16-bit number. Texts come empty, null and with blanks at the end, which
    // must not be trimmed on one path and kept on the other.
    const Caso casos[] = {
        {{{"VALORBRUTO", "1234.565"}, {"ALIQISS", "2.675"}, {"OBSERVNOTA", ""}, {"VALORLIQUIDO", "0.1"}},
         {{"SIGLAESTADOLOCALPREST", "S "}, {"OPTANTESIMPLESNACIONAL", "1"}, {"NUMERORPSSUBSTITUIDO", 9876543210LL},
          {"CODIGOCNAESERVICO", 6920601}},
         {{"QTDADESERVNOTAITEM", "1.5"}, {"VALORUNITSERVNOTAITEM", "0.3333333"}, {"OBSSERVNOTAITEM", "obs  "}}},
        {{{"VALORBRUTO", "1000"}, {"ALIQISS", "0.0000001"}, {"OBSERVNOTA", "texto  "}, {"VALORLIQUIDO", "-5.5"}},
         {{"SIGLAESTADOLOCALPREST", nulo}, {"OPTANTESIMPLESNACIONAL", ""}, {"CODIGOCNAESERVICO", nulo}},
         {{"QTDADESERVNOTAITEM", "1000"}, {"VALORUNITSERVNOTAITEM", "-2.675"}, {"OBSSERVNOTAITEM", ""}}},
        {{{"VALORBRUTO", "99999999999.99"}, {"ALIQISS", "5"}, {"OBSERVNOTA", nulo}, {"VISTAPRAZO", 2}},
         {{"SIGLAESTADOLOCALPREST", "SC"}, {"NATUREZAOPERACAO", 32767}},
         {{"QTDADESERVNOTAITEM", "0"}, {"VALORUNITSERVNOTAITEM", "12345678.9"}, {"OBSSERVNOTAITEM", nulo}}},
    };
    // The three cases take numbers 2 to 4, after the ordinary invoice 1, so this is 4: the last
    // invoice of the range.
    const int numeros = int(std::size(casos)) + 1;
    const auto complemento = [](int n, const QVariantMap& extra) {
        QVariantMap v{{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", n}, {"RPSSUBSTITUIDO", "0"},
                      {"INTERMSERVICO", "0"}, {"TIPOINSCRINTERMEDIARIO", 1}, {"CONSTRUCAOCIVIL", "0"},
                      {"NATUREZAOPERACAO", 1}, {"SIGLAESTADOLOCALTRIB", "SC"}, {"CODIGOMUNICLOCALTRIB", 10}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha("SERVICONOTACOMPLEM", v);
    };
    // Number 1 is an ordinary invoice: the others are read with a block.
    Nota("A", 1);
    complemento(1, {});
    Item("A", 1, 1, 10, "1.00");
    for (int i = 0; i < int(std::size(casos)); ++i) {
        Nota("A", i + 2, casos[i].Nota);
        complemento(i + 2, casos[i].Complemento);
        Item("A", i + 2, 1, 10, "10.00", casos[i].Item);
        Item("A", i + 2, 2, 20, "2.675");
    }
    // This and the next two lambdas turn a typed row into one line for comparison. Texts are
    // quoted and null is written without quotes, so an empty text, one ending in blanks and a null
    // stay distinct. Amounts are shown with 7 decimals, enough for 0.0000001 to be seen.
    const auto textoNota = [](const TnNotaRps& n) {
        QStringList r;
        for (const TnValorRps<Decimal>* v : {&n.ValorBruto, &n.AliqIss, &n.AliqIssRetido, &n.ValorLiquido})
            r << (v->Nulo ? QStringLiteral("null") : v->Valor.toString(7));
        for (const TnValorRps<QString>* v : {&n.Observacao, &n.Operacao, &n.TomadorRazao, &n.TomadorNumero})
            r << (v->Nulo ? QStringLiteral("null") : "'" + v->Valor + "'");
        for (const TnValorRps<int>* v : {&n.VistaPrazo, &n.CodigoCliente, &n.Numero})
            r << (v->Nulo ? QStringLiteral("null") : QString::number(v->Valor));
        r << n.DataEmissao.Valor.toString(Qt::ISODate) << n.DataBase.Valor.toString(Qt::ISODate);
        return r.join(' ').toStdString();
    };
    const auto textoComplemento = [](const TnComplementoRps& c) {
        QStringList r;
        for (const TnValorRps<QString>* v : {&c.UfLocalPrest, &c.OptanteSimplesNacional, &c.UfLocalTrib})
            r << (v->Nulo ? QStringLiteral("null") : "'" + v->Valor + "'");
        for (const TnValorRps<int>* v : {&c.CodigoCnaeServico, &c.NaturezaOperacao, &c.CodigoMunicLocalTrib})
            r << (v->Nulo ? QStringLiteral("null") : QString::number(v->Valor));
        r << (c.NumeroRpsSubstituido.Nulo ? QStringLiteral("null") : QString::number(c.NumeroRpsSubstituido.Valor));
        return r.join(' ').toStdString();
    };
    const auto textoItem = [](const TnItemRps& i) {
        QStringList r;
        for (const TnValorRps<Decimal>* v : {&i.Quantidade, &i.ValorUnitario, &i.ValorTotal, &i.AliqIss, &i.AliqIssRetido,
                                             &i.ValorLiquido, &i.BaseIss})
            r << (v->Nulo ? QStringLiteral("null") : v->Valor.toString(7));
        for (const TnValorRps<QString>* v : {&i.Observacao, &i.CodigoMunicipal, &i.DescrServico})
            r << (v->Nulo ? QStringLiteral("null") : "'" + v->Valor + "'");
        for (const TnValorRps<int>* v : {&i.CodigoServico, &i.TipoServico, &i.VistaPrazo})
            r << (v->Nulo ? QStringLiteral("null") : QString::number(v->Valor));
        return r.join(' ').toStdString();
    };
    // Every invoice of the range from 1, its complement and items.
    GeradorRps todas = Gerador("A", 1, numeros);
    todas->ValidarCarregarParametros();
    todas->AbrirCursorNotas();
    todas->AbrirCursorServicoNotaComplem();
    ASSERT_EQ(todas->curCFGESCRITORIO->RecordCount(), numeros);
    for (int n = 2; n <= numeros; ++n) {
        SCOPED_TRACE(n);
        // The long-range generator is moved to the row by position. Numbers start at 1 without
        // gaps, and the assertion after it confirms that record n is invoice n.
        todas->curCFGESCRITORIO->SetRecNo(n);
        ASSERT_EQ(todas->Nota().Numero.Valor, n);
        ASSERT_TRUE(todas->LocalizarComplementoDaNota());
        todas->AbrirCursorItensNota(1, "A", n);
        // The invoice alone: its cursor's rows through their fields. A
        // schema change drops what the runs before made of the statements'
        // columns, so the cursor is opened anew.
        nDMConexao().Executar(QStringLiteral("DROP TABLE IF EXISTS SEM_TABELA_TESTE_RPS"));
        // Opens a generator for the range n to n, so the invoice is read as the single row of its
        // cursor. It is the reference the row from the longer range is compared with.
        const auto soEla = [&] {
            GeradorRps g = Gerador("A", n, n);
            g->ValidarCarregarParametros();
            g->AbrirCursorNotas();
            g->AbrirCursorServicoNotaComplem();
            EXPECT_TRUE(g->LocalizarComplementoDaNota());
            return g;
        };
        GeradorRps so = soEla();
        EXPECT_EQ(textoNota(todas->Nota()), textoNota(so->Nota()));
        EXPECT_EQ(textoComplemento(todas->Complemento()), textoComplemento(so->Complemento()));
        // A second run of it reads over the fields the first one made.
        GeradorRps deNovo = soEla();
        EXPECT_EQ(textoNota(deNovo->Nota()), textoNota(so->Nota()));
        EXPECT_EQ(textoComplemento(deNovo->Complemento()), textoComplemento(so->Complemento()));
        deNovo->AbrirCursorItensNota(1, "A", n);
        // The items: a cursor over the item columns, opened through its
        // fields, against the item cursor and the typed rows.
        TnClientDataSet cursor;
        // The column list is the library's own, so this reference reads the same columns as the
        // generator. It is joined and ordered here by hand, with the invoice number bound as a
        // parameter.
        cursor.CommandText = QStringLiteral("SELECT ") + SqlColunasItemRps()
                             + " FROM SERVICONOTA JOIN CFGESCRITORIO ON CFGESCRITORIO.CODIGOESCRIT = SERVICONOTA.CODIGOESCRIT "
                               "JOIN SERVICONOTAITEM ON SERVICONOTAITEM.CODIGOESCRIT = SERVICONOTA.CODIGOESCRIT "
                               "AND SERVICONOTAITEM.SERIENS = SERVICONOTA.SERIENS AND SERVICONOTAITEM.NUMERONS = SERVICONOTA.NUMERONS "
                               "JOIN SERVICOESCRIT ON SERVICOESCRIT.CODIGOSERVICOESCRIT = SERVICONOTAITEM.CODIGOSERVICOESCRIT "
                               "WHERE SERVICONOTA.CODIGOESCRIT = 1 AND SERVICONOTA.SERIENS = 'A' AND SERVICONOTA.NUMERONS = :N "
                               "ORDER BY SERVICONOTAITEM.SEQSERVNOTAITEM";
        cursor.Params = QVariantMap{{"N", n}};
        // The expressions are defined before the dataset is opened.
        DefinirExpressoesItemRps(cursor);
        cursor.Open();
        // This reads the cursor through to typed rows, so the comparison loop has to start it
        // again with First.
        const QList<TnItemRps> esperados = LerItensRps(cursor);
        ASSERT_EQ(esperados.size(), 2);
        // Both the generator that read a range and the one that read the invoice alone are held
        // against the same reference.
        for (TTarvoGerarArqRPS* g : {todas.get(), deNovo.get()}) {
            TnClientDataSet* itens = g->curSERVICONOTAITEM;
            ASSERT_EQ(itens->RecordCount(), 2);
            int linha = 0;
            // The two cursors and the index advance together. Both were found to hold two records,
            // so checking the end of one is enough.
            for (itens->First(), cursor.First(); !itens->Eof(); itens->Next(), cursor.Next(), ++linha) {
                EXPECT_EQ(textoItem(g->Item()), textoItem(esperados.at(linha)));
                for (int f = 0; f < cursor.FieldCount(); ++f) {
                    const TnField* esperado = cursor.Field(f);
                    // Fields are matched by name and not by position, so the item cursor may order
                    // its columns differently or hold more of them.
                    const TnField* lido = itens->FindField(esperado->FieldName());
                    ASSERT_NE(lido, nullptr) << qPrintable(esperado->FieldName());
                    EXPECT_EQ(lido->Value(), esperado->Value()) << qPrintable(esperado->FieldName());
                }
            }
        }
    }
}

// ==== values, taxes and texts

TEST_F(GerarArqRpsTeste, AliquotaComExcecaoEPadraoDoEscritorio)
{
    // Three sources of a rate are prepared with different values: 5 for the office, 3 for the
    // client's exception and, later, 2 on the invoice. The result tells which one was used.
    ExecutarOutroDesktop("update CFGESCRITORIO set ALIQUOTAISSPADRAO = 5");
    InserirLinha("EXCECAOISS", {{"CODIGOEXCECAOISS", 1}, {"DESCREXCECAOISS", "Exc"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10},
                                {"CODIGOIMPOSTO", 1}, {"VARIACAOIMPOSTO", 1}, {"ALIQISS", "3"}, {"NORMALRETIDO", 1},
                                {"CFGVALORMINIMOISSRETIDO", 0}, {"VALORMINIMOISSRETIDO", "0"}, {"CODIGOMUNICIPAL", "0107"}});
    InserirLinha("SERVICOCONTRATOEXCECAOISS", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 12}, {"CODIGOEXCECAOISS", 1}});
    Nota("A", 5, {{"ALIQISS", "0"}, {"ALIQISSRETIDO", "0"}});
    GeradorRps g = Aberto("A", 5);
    // The invoice's own rates are 0 and count as absent, so the exception's 3 is used. Once the
    // exception's minimum-value setting becomes 1 it no longer applies, and the office's 5 is the
    // last resort.
    EXPECT_EQ(g->PegarAliquota(), D("3"));
    ExecutarOutroDesktop("update EXCECAOISS set CFGVALORMINIMOISSRETIDO = 1");
    EXPECT_EQ(g->PegarAliquota(), D("5"));
    // The invoice's own rate first.
    ExecutarOutroDesktop("update SERVICONOTA set ALIQISSRETIDO = 2");
    // The invoice's rate is held in the cursor, so it has to be opened again before the new value,
    // 2, is seen.
    g->AbrirCursorNotas();
    EXPECT_EQ(g->PegarAliquota(), D("2"));
    // A client without exception: empty code and 0, the cursor reused.
    TnClientDataSet* cursor = g->FCdsExcecaoIss;
    // Both outputs start with values that cannot be right. Client 99 has no exception, and the
    // call must clear them rather than leave them untouched.
    QString codigo = QStringLiteral("x");
    Decimal aliquota = D("9");
    g->PegarCamposExcecaoIss(1, 99, codigo, aliquota);
    EXPECT_EQ(codigo, QString());
    EXPECT_EQ(aliquota, D("0"));
    EXPECT_EQ(g->FCdsExcecaoIss, cursor);
    EXPECT_EQ(TTarvoGerarArqRPS::PegarAliquotaIssPadraoEscrit(1), D("5"));
    // With no default ISS rate the office's ALIQISS column is used, 2.5.
    ExecutarOutroDesktop("update CFGESCRITORIO set ALIQUOTAISSPADRAO = null, ALIQISS = 2.5");
    EXPECT_EQ(TTarvoGerarArqRPS::PegarAliquotaIssPadraoEscrit(1), D("2.5"));
}

TEST_F(GerarArqRpsTeste, TotaisDaNotaPorTipoDeServico)
{
    Nota("A", 5, {{"VALORBRUTO", "1000.00"}, {"VALORSERVICO", "1000.00"}});
    // One item for each service type: 850 of service, 100 of reimbursement, 50 of change and 20 of
    // discount. The amounts differ, so each expected total shows which types went into it.
    Item("A", 5, 1, 10, "850.00");
    Item("A", 5, 2, 20, "100.00");
    Item("A", 5, 3, 30, "50.00");
    Item("A", 5, 4, 40, "20.00");
    GeradorRps g = Aberto("A", 5);
    struct Caso {
        bool deduzir, somar;
        const char* total;
    };
    // The expected totals fit the gross value of 1000: less the 100 of reimbursement it is 900,
    // with the 50 of change added 950, and without deduction it stays 1000.
    for (const Caso& c : {Caso{true, false, "900"}, Caso{true, true, "950"}, Caso{false, false, "1000"}}) {
        g->FCfgEscritorio.DeduzirRessarcimentos = c.deduzir;
        g->FCfgEscritorio.SomarTroco = c.somar;
        EXPECT_EQ(g->CalcularValorTotalNota(), D(c.total)) << c.deduzir << c.somar;
        // The calculation walks the item cursor and leaves it at its end. Code that needs the
        // current item afterwards has to move the cursor first.
        EXPECT_TRUE(g->curSERVICONOTAITEM->Eof());
    }
    EXPECT_EQ(g->CalcularTotalServicosPorTipo(2), D("100"));
    g->FSomarDescontos = false;
    // 70 is the 50 of change plus the 20 of discount. With FSomarDescontos set the change drops
    // out and 20 remains.
    EXPECT_EQ(g->CalcularTotalDeducoesNota(), D("70"));
    g->FSomarDescontos = true;
    EXPECT_EQ(g->CalcularTotalDeducoesNota(), D("20"));
    // The gross value is VALORSERVICO for every system but 159.
    g->FCfgEscritorio.DeduzirRessarcimentos = true;
    g->FCfgEscritorio.SomarTroco = true;
    g->SetSistemaNFSe(2);
    EXPECT_EQ(g->CalcularValorBruto(), D("1000"));
    g->SetSistemaNFSe(159);
    // System 159 calculates the value: the 950 of the total with both options on, less the 20 of
    // deductions, is 930. System 2 takes the stored 1000.
    EXPECT_EQ(g->CalcularValorBruto(), D("930"));
}

TEST_F(GerarArqRpsTeste, DiscriminacaoDeUmTextoQualquerQueSejaOLocale)
{
    Nota("A", 5, {{"VALORIRRF", "15.00"}, {"VALORCSLL", "0"}});
    Item("A", 5, 1, 10, "1234.50", {{"OBSSERVNOTAITEM", "MENSAL"}});
    const QString esperado = QStringLiteral("10 - CONSULTORIA MENSAL - R$ 1.234,50\rRetenção IRRF: R$ 15,00");
    // A default-constructed QLocale takes the default in force now, so it can be put back after
    // the loop.
    const QLocale anterior;
    // The C library's locale and Qt's default are both changed, since either could affect how
    // numbers are written. The text must come out the same, with a point for thousands and a comma
    // for cents. A system without the pt_BR locale leaves the C library's setting as it was.
    for (const char* loc : {"C", "pt_BR.UTF-8"}) {
        std::setlocale(LC_ALL, loc);
        QLocale::setDefault(QString::fromLatin1(loc) == QLatin1String("C") ? QLocale::c()
                                                                            : QLocale(QLocale::Portuguese, QLocale::Brazil));
        GeradorRps g = Aberto("A", 5);
        EXPECT_EQ(g->MontarDiscriminacao(), esperado) << loc;
    }
    // Both settings belong to the whole process and are restored before the test goes on.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(anterior);

    // With the observations of the invoice and of the run; the due date of an
    // instalment invoice with a receivable.
    ExecutarOutroDesktop("update SERVICONOTA set OBSERVNOTA = 'Obs nota', VISTAPRAZO = 2");
    InserirContaReceber(1, "51", {{"SERIENS", "A"}, {"NUMERONS", 5}, {"DATAVCTOCR", QDate(2025, 4, 10)}});
    GeradorRps g = Aberto("A", 5);
    g->FParObservacao = QStringLiteral("Obs run");
    EXPECT_EQ(g->MontarDiscriminacao(), esperado + QStringLiteral("\r\rVencimento: 10/04/2025\rObs nota\rObs run"));
    // The same data in another format: no blank after the colon, CR LF after the date, and the two
    // observations joined by a blank on one line.
    EXPECT_EQ(g->MontarDescrVencimentoObs(), QStringLiteral("Vencimento:10/04/2025\r\nObs nota Obs run"));
    // A standard description replaces the items and retentions.
    g->FCfgEscritorio.DescrPadraoServicos = QStringLiteral("Serviços contábeis");
    // The standard description also leaves out the due date. Only the two observations follow it.
    EXPECT_EQ(g->MontarDiscriminacao(), QStringLiteral("Serviços contábeis\rObs nota\rObs run"));
}

// Amounts in Brazilian notation (thousands by points, cents rounded half
// away from zero, a negative one with its sign); in the observations a CR LF
// becomes a CR, a lone LF and tabs stay, other control characters become
// blanks (the words around them kept apart).
TEST_F(GerarArqRpsTeste, DiscriminacaoValoresEQuebrasDasObservacoes)
{
    // 0.125 is a tie at the third decimal and must give 0,13. Taxes of 0 produce no line. The
    // observation mixes line breaks with control characters 1 and 7 and has blanks at both ends.
    Nota("A", 5, {{"VALORIRRF", "1000000"}, {"VALORCSLL", "0"}, {"VALORPIS", "0.125"}, {"VALORCOFINS", "0"},
                  {"VALORINSS", "0"}, {"VALORISSRETIDO", "0"},
                  {"OBSERVNOTA", QStringLiteral(" linha 1\r\nlinha\u0001 2\n\tfim\u0007\r\n ")}});
    // 0.005 becomes 0,01 and -0.375 becomes -0,38: ties move away from zero on both sides.
    // 1234567.5 shows two thousands points and a filled second decimal.
    Item("A", 5, 1, 10, "0.005");
    Item("A", 5, 2, 10, "1234567.5");
    Item("A", 5, 3, 10, "-0.375");
    GeradorRps g = Aberto("A", 5);
    g->FParObservacao = QStringLiteral("\r\nrun\r\r\n");
    // The two blanks in "linha  2" are the replaced control character and the blank already there.
    // The one after "fim" also stands for a control character, which is not white space and so
    // survived the trimming of the ends. The run's observation loses its outer breaks.
    EXPECT_EQ(g->MontarDiscriminacao(),
              QStringLiteral("10 - CONSULTORIA  - R$ 0,01\r10 - CONSULTORIA  - R$ 1.234.567,50\r"
                             "10 - CONSULTORIA  - R$ -0,38\rRetenção IRRF: R$ 1.000.000,00\rRetenção PIS: R$ 0,13\r"
                             "linha 1\rlinha  2\n\tfim \rrun"));
}

TEST_F(GerarArqRpsTeste, ItensDaDiscriminacaoRepartemAsDeducoes)
{
    // Three equal items of 100.00 and a discount of 10.00. The discount is no line of its own, so
    // three lines come back for four items.
    Nota("A", 5);
    for (int i = 1; i <= 3; ++i) Item("A", 5, i, 10, "100.00", {{"CODIGOMUNICIPAL", "0107"}, {"QTDADESERVNOTAITEM", "2"},
                                                                {"VALORUNITSERVNOTAITEM", "50.00"}});
    Item("A", 5, 4, 40, "10.00");
    GeradorRps g = Aberto("A", 5);
    const TnItemDiscriminacaoArray itens = g->GerarItensDiscriminacao();
    ASSERT_EQ(itens.size(), 3);
    // A third of 10.00 rounds to 3.33, and the last line takes what is left, 3.34, so the shares
    // add up to exactly 10.00. Rounding each share alone would lose a cent.
    EXPECT_EQ(itens[0].DescontoIncondicionado, D("3.33"));
    EXPECT_EQ(itens[1].DescontoIncondicionado, D("3.33"));
    EXPECT_EQ(itens[2].DescontoIncondicionado, D("3.34"));
    // The line's total less its share, divided by the quantity: (100.00 - 3.33) / 2 = 48.335. The
    // unit value is kept unrounded, so multiplying it by the quantity gives the line's total back.
    EXPECT_EQ(itens[0].ValorUnitarioDescontado, D("48.335"));
    EXPECT_EQ(itens[0].Descricao, QStringLiteral("10 - CONSULTORIA "));
    EXPECT_EQ(itens[0].ItemListaServico, QStringLiteral("0107"));
    EXPECT_EQ(itens[0].Quantidade, D("2"));
}

TEST_F(GerarArqRpsTeste, ItensDaDiscriminacaoComTotalOuQuantidadeZero)
{
    // Items worth 0: the whole deduction goes to the last line; a quantity of
    // 0 is one unit.
    Nota("A", 5);
    Item("A", 5, 1, 10, "0.00", {{"VALORUNITSERVNOTAITEM", "0.00"}});
    Item("A", 5, 2, 10, "0.00", {{"VALORUNITSERVNOTAITEM", "0.00"}, {"QTDADESERVNOTAITEM", "0"}});
    Item("A", 5, 3, 40, "10.00");
    GeradorRps g = Aberto("A", 5);
    const TnItemDiscriminacaoArray itens = g->GerarItensDiscriminacao();
    ASSERT_EQ(itens.size(), 2);
    // With a total of 0 there is no proportion to share by, so the first line gets nothing and the
    // last one the 10. Its discounted unit value stays 0 and does not become negative.
    EXPECT_EQ(itens[0].DescontoIncondicionado, D("0"));
    EXPECT_EQ(itens[1].DescontoIncondicionado, D("10"));
    EXPECT_EQ(itens[1].ValorUnitarioDescontado, D("0"));
    EXPECT_EQ(itens[0].ValorUnitarioDescontado, D("0"));
}

TEST_F(GerarArqRpsTeste, CodigosDoSistema18)
{
    ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = 18");
    Nota("A", 5);
    // System 18 expects two numbers parted by a bar. The first becomes the activity, where 0101 as
    // a number is 101, and the second the CNAE identifier.
    Item("A", 5, 1, 10, "100.00", {{"CODIGOMUNICIPAL", "0101|6201"}});
    GeradorRps g = Aberto("A", 5);
    TnItemDiscriminacaoArray itens = g->GerarItensDiscriminacao();
    ASSERT_EQ(itens.size(), 1);
    EXPECT_EQ(itens[0].CodigoAtividade, 101);
    EXPECT_EQ(itens[0].IdCNAE, 6201);
    EXPECT_FALSE(g->FOcorreramErros);
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '0101'");
    // The items are opened again so that the code without a bar is read. This time the error flag
    // is set as well as the warning, since neither identifier can be made complete from the text.
    g->AbrirCursorItensNota(1, "A", 5);
    itens = g->GerarItensDiscriminacao();
    EXPECT_TRUE(g->FOcorreramErros);
    EXPECT_EQ(TextosRps(*g, ntMsgAviso),
              QStringList{QStringLiteral("O Código Municipal do serviço 10 (CONSULTORIA) precisa ter o seguinte formato: "
                                         "Código da Atividade Federal|Identificador CNAE")});
}

TEST_F(GerarArqRpsTeste, TextosDeValores)
{
    Nota("A", 5, {{"VALORIRRF", "1234.5"}, {"VALORCSLL", "0"}});
    Item("A", 5, 1, 10, "10.00");
    GeradorRps g = Aberto("A", 5);
    TnClientDataSet* i = g->curSERVICONOTAITEM;
    // The label, the amount in Brazilian notation and the ending are joined only when there is a
    // value. A zero gives an empty text, with no label left behind. The overload that takes a
    // typed value must give the same as the one that takes a field.
    EXPECT_EQ(g->VerificaGeraValor("IR: ", i->FieldByName("VALORIRRF"), "|"), QStringLiteral("IR: 1.234,50|"));
    EXPECT_EQ(g->VerificaGeraValor("CSLL: ", i->FieldByName("VALORCSLL"), "|"), QString());
    EXPECT_EQ(g->VerificaGeraValor("INSS: ", i->FieldByName("VALORINSS"), "|"), QString());
    EXPECT_EQ(g->VerificaGeraValor("IR: ", g->Item().ValorIrrf, "|"), QStringLiteral("IR: 1.234,50|"));
    EXPECT_EQ(g->VerificaGeraValor("INSS: ", g->Item().ValorInss, "|"), QString());
    // A different method with a different format: the amount has no thousands separator and a
    // decimal point, the currency is written, and the line ends in CR LF.
    EXPECT_EQ(g->VerificarGerarValor("IRRF", D("1234.5")), QStringLiteral("IRRF: R$ 1234.50\r\n"));
    EXPECT_EQ(g->VerificarGerarValor("IRRF", D("0")), QString());
    EXPECT_EQ(TTarvoGerarArqRPS::IntFormatFloat(D("1234.5"), 2), QStringLiteral("1234.50"));
    // A zero becomes a marker instead of a number, while other values are written with two
    // decimals. ForcarTag does the related job of wrapping a text between markers.
    EXPECT_EQ(TTarvoGerarArqRPS::IntFormatFloatForcarZerado(D("0")), QStringLiteral("{sub}"));
    EXPECT_EQ(TTarvoGerarArqRPS::IntFormatFloatForcarZerado(D("2")), QStringLiteral("2.00"));
    EXPECT_EQ(TTarvoGerarArqRPS::ForcarTag(QStringLiteral("0.00")), QStringLiteral("{exc}0.00{/exc}"));
    // The defaults are "1" for retained and "2" for not retained. Callers whose layout uses other
    // letters pass the pair, yes first.
    EXPECT_EQ(g->PegarTemIssRetido(), QStringLiteral("2"));
    EXPECT_EQ(g->PegarTemIssRetido("S", "N"), QStringLiteral("N"));
}

TEST_F(GerarArqRpsTeste, FlagsDoEscritorioDatasEIss)
{
    ExecutarOutroDesktop("update CFGESCRITORIO set DEDUZIRRESSARCIMENTOS = '1', SOMARDESCONTOS = '0', "
                         "ALIQUOTAISSPADRAO = 4.5, DESCRPADRAOSERVICOS = '  Padrão  '");
    // The dates do not follow the numbers: invoice 6 is the earliest and 7 the latest. Taking the
    // dates of the first and last invoices would give 9 March as the start.
    Nota("A", 5, {{"VALORISS", "20.00"}, {"VALORISSRETIDO", "5.00"}, {"DATAEMISSAONS", QDate(2025, 3, 9)}});
    Nota("A", 6, {{"DATAEMISSAONS", QDate(2025, 2, 1)}});
    Nota("A", 7, {{"DATAEMISSAONS", QDate(2025, 3, 20)}});
    Item("A", 5, 1, 20, "10.00");
    GeradorRps g = Gerador("A", 5, 7);
    g->ValidarCarregarParametros();
    g->AbrirCursorNotas();
    g->CarregarCfgEscritorio();
    EXPECT_TRUE(g->FCfgEscritorio.DeduzirRessarcimentos);
    EXPECT_FALSE(g->FCfgEscritorio.SomarTroco);
    EXPECT_EQ(g->FCfgEscritorio.AliquotaIssPadrao, D("4.5"));
    // The blanks around the description are trimmed when the configuration is loaded.
    EXPECT_EQ(g->FCfgEscritorio.DescrPadraoServicos, QStringLiteral("Padrão"));
    EXPECT_TRUE(TTarvoGerarArqRPS::PegarDeduzirRessarcimentosEscrit(1));
    EXPECT_FALSE(TTarvoGerarArqRPS::PegarSomarDescontosEscrit(1));
    g->CarregarAliquotaISSPadrao();
    EXPECT_EQ(g->FAliquotaISSPadrao, D("4.5"));
    // Both dates start with a value outside the data, so a date left unset would be noticed.
    QDate inicial(2000, 1, 1), final(2000, 1, 1);
    g->PegarDatasInicialFinalNF(inicial, final);
    EXPECT_EQ(inicial, QDate(2025, 2, 1));
    EXPECT_EQ(final, QDate(2025, 3, 20));
    // The cursor is put back on invoice 5 so that the current invoice is the one whose items are
    // opened next.
    g->curCFGESCRITORIO->First();
    g->AbrirCursorItensNota(1, "A", 5);
    // The ISS of the invoice and the retained ISS are added: 20.00 + 5.00 = 25. The retained part
    // above zero also makes PegarTemIssRetido give "1".
    EXPECT_EQ(g->PegarValorIss(), D("25"));
    EXPECT_EQ(g->PegarTemIssRetido(), QStringLiteral("1"));
    // A reimbursement enters the discrimination only while the office does not deduct it.
    EXPECT_FALSE(g->ServicoEntraNaDiscriminacao());
    ExecutarOutroDesktop("update CFGESCRITORIO set DEDUZIRRESSARCIMENTOS = '0'");
    // Opening the invoices again is enough for the changed option to be seen;
    // CarregarCfgEscritorio is not called a second time here.
    g->AbrirCursorNotas();
    EXPECT_TRUE(g->ServicoEntraNaDiscriminacao());
}

// ==== lot number, protocol and files

TEST_F(GerarArqRpsTeste, NumeroDoLotePorSistema)
{
    struct Caso {
        int sistema, inicio, fim;
        int gravado;
        const char* proximo;
    };
    // Systems 160 and 40 use one lot number for each invoice: starting at 10, the range 5 to 7
    // uses 10, 11 and 12, so 12 is stored and 13 comes next. System 2 sends the range as one lot,
    // so 10 is stored and 11 comes next. A range of one invoice gives the same either way.
    for (const Caso& c : {Caso{160, 5, 7, 12, "13"}, Caso{160, 5, 5, 10, "11"}, Caso{40, 5, 7, 12, "13"},
                          Caso{2, 5, 7, 10, "11"}}) {
        GeradorRps g = Gerador("A", c.inicio, c.fim);
        g->ValidarCarregarParametros();
        g->SetSistemaNFSe(c.sistema);
        g->FNumeroLote = QStringLiteral("10");
        g->IncrementarNumeroLote();
        EXPECT_EQ(Valor("select NUMEROLOTE from CFGESCRITORIO where CODIGOESCRIT = 1").toInt(), c.gravado) << c.sistema;
        EXPECT_EQ(g->FNumeroLote, QString::fromLatin1(c.proximo)) << c.sistema;
    }
    GeradorRps g = Gerador("A", 1, 1);
    // A lot number that is no number must raise an error. Only the presence of a message is
    // checked, not its wording.
    g->FNumeroLote = QStringLiteral("x");
    EXPECT_FALSE(MensagemDe([&] { g->IncrementarNumeroLote(); }).isEmpty());
}

TEST_F(GerarArqRpsTeste, ArquivosNuncaSobrescrevem)
{
    GeradorRps g = Gerador("A", 1, 1, 15);
    g->ValidarCarregarParametros();
    const QString carimbo = QStringLiteral("250310093015123");
    // The last argument says whether the lot number goes between the prefix and the time stamp.
    // Building the name creates no file, so asking again in the same millisecond gives the same
    // one.
    const QString nome = g->CriarNomeArquivoXML("EnvioLote", true);
    EXPECT_EQ(nome, QDir(m_pasta.path()).filePath(QStringLiteral("EnvioLote_15_") + carimbo + QStringLiteral(".xml")));
    EXPECT_EQ(g->CriarNomeArquivoXML("EnvioLote", true), nome);   // same millisecond, same name
    EXPECT_EQ(g->CriarNomeArquivoXML("Consulta", false),
              QDir(m_pasta.path()).filePath(QStringLiteral("Consulta_") + carimbo + QStringLiteral(".xml")));
    // With the clock standing still the three names would be equal. The first free suffix is
    // taken, _1 and then _2, and the contents read back show that the earlier files were not
    // touched.
    const QString primeiro = g->SalvarArquivoXML("<a>1</a>", "EnvioLote", true);
    const QString segundo = g->SalvarArquivoXML("<a>2</a>", "EnvioLote", true);
    const QString terceiro = g->SalvarArquivoXML("<a>3</a>", "EnvioLote", true);
    EXPECT_EQ(primeiro, nome);
    EXPECT_EQ(segundo, QDir(m_pasta.path()).filePath(QStringLiteral("EnvioLote_15_") + carimbo + QStringLiteral("_1.xml")));
    EXPECT_EQ(terceiro, QDir(m_pasta.path()).filePath(QStringLiteral("EnvioLote_15_") + carimbo + QStringLiteral("_2.xml")));
    // A file that cannot be opened gives a text no test writes, so a missing file fails the
    // comparison with a clear value.
    auto ler = [](const QString& n) {
        QFile f(n);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<ausente>");
    };
    EXPECT_EQ(ler(primeiro), QStringLiteral("<a>1</a>"));
    EXPECT_EQ(ler(segundo), QStringLiteral("<a>2</a>"));

    // With or without the separator at the end of the folder: the same name.
    const QString semBarra = TTarvoGerarArqRPS::NomeArquivoTemporal(m_pasta.path(), "txt", "Lote");
    EXPECT_EQ(TTarvoGerarArqRPS::NomeArquivoTemporal(m_pasta.path() + QDir::separator(), "txt", "Lote"), semBarra);
    EXPECT_EQ(semBarra, QDir(m_pasta.path()).filePath(QStringLiteral("Lote_") + carimbo + QStringLiteral(".txt")));
    // The folder is given once without and once with its final separator. Both lead to the same
    // name, so the second file gets the suffix. The accented letter read back as UTF-8 checks the
    // encoding.
    const QString t1 = g->CriarArquivoNomeTemporal("ç1", m_pasta.path(), "txt", "Lote", false);
    const QString t2 = g->CriarArquivoNomeTemporal("ç2", m_pasta.path() + QDir::separator(), "txt", "Lote", true);
    EXPECT_EQ(t1, semBarra);
    EXPECT_EQ(t2, QDir(m_pasta.path()).filePath(QStringLiteral("Lote_") + carimbo + QStringLiteral("_1.txt")));
    EXPECT_EQ(ler(t1), QStringLiteral("ç1"));
    EXPECT_EQ(ler(t2), QStringLiteral("ç2"));
}

// ==== provider and taker data

TEST_F(GerarArqRpsTeste, DadosDoPrestadorEDoTomador)
{
    // The column holds 9 characters: the dot and the hyphen of a masked CEP
    // each taken out.
    ExecutarOutroDesktop("update CLIENTE set CEPENDERCLIENTE = '12.345678', EMAILCLIENTE = 'a@x.com;b@y.com'");
    Nota("A", 5);
    GeradorRps g = Aberto("A", 5);
    EXPECT_EQ(g->PegarInscrFederalEscrit(), QStringLiteral("11222333000181"));
    EXPECT_EQ(g->PegarRazaoSocialEscrit(), QStringLiteral("Contábil Um"));
    EXPECT_EQ(g->PegarNomeFantasiaEscrit(), QStringLiteral("Contábil Um"));
    EXPECT_EQ(g->PegarCEPPrestador(), QStringLiteral("88010000"));
    EXPECT_EQ(g->PegarEmailPrestadorUnico(), QStringLiteral("nf@um.com"));
    EXPECT_EQ(g->PegarInscrFederalTomador(), QStringLiteral("11144477735"));
    EXPECT_EQ(g->PegarCEPTomador(), QStringLiteral("12345678"));
    ExecutarOutroDesktop("update CLIENTE set CEPENDERCLIENTE = '12345-678'");
    g->AbrirCursorNotas();
    EXPECT_EQ(g->PegarCEPTomador(), QStringLiteral("12345678"));
    EXPECT_EQ(g->PegarEmailTomadorUnico(), QStringLiteral("a@x.com"));
    EXPECT_EQ(g->PegarEmailTomador(0), QStringLiteral("a@x.com;b@y.com"));
    // Whole addresses only: the first alone when the second does not fit,
    // and never cut, even when the first does not fit either.
    EXPECT_EQ(g->PegarEmailTomador(14), QStringLiteral("a@x.com"));
    EXPECT_EQ(g->PegarEmailTomador(3), QStringLiteral("a@x.com"));
    EXPECT_EQ(g->PegarEnderTomador(0), QStringLiteral("AV Beira-Mar"));
    // Address and district are cut to the number of characters asked for, unlike e-mail addresses;
    // 0 means no limit.
    EXPECT_EQ(g->PegarEnderTomador(5), QStringLiteral("AV Be"));
    EXPECT_EQ(g->PegarBairroTomador(3), QStringLiteral("Cen"));
    EXPECT_EQ(g->PegarCodigoRaisMunicipioTomador(), 8105);
    // With sound data the getters report nothing. The messages compared further down thus come
    // from the columns damaged next.
    EXPECT_TRUE(g->MsgTree().Itens().isEmpty());
    EXPECT_FALSE(g->FOcorreramErros);

    // One column is damaged for each getter called below: a CEP of seven digits, no e-mail, no
    // street type, no district, and a CPF with wrong check digits. The municipality loses its code
    // as well.
    ExecutarOutroDesktop("update CLIENTE set CEPENDERCLIENTE = '1234567', EMAILCLIENTE = null, LOGRADCLIENTE = null, "
                         "BAIRROENDERCLIENTE = null, INSCRFEDERAL = '111.444.777-00'");
    ExecutarOutroDesktop("update MUNICIPIO set CODIGORAIS = null");
    g->AbrirCursorNotas();
    // A wrong value is still returned, without its mask, and the problem is reported beside it.
    // The caller learns of it from the messages and FOcorreramErros, not from an empty result. The
    // CPF below behaves the same way.
    EXPECT_EQ(g->PegarCEPTomador(), QStringLiteral("1234567"));
    EXPECT_TRUE(g->FOcorreramErros);
    EXPECT_EQ(g->PegarInscrFederalTomador(), QStringLiteral("11144477700"));
    // Without a street type the blank that would part it from the street stays in front.
    EXPECT_EQ(g->PegarEnderTomador(0), QStringLiteral(" Beira-Mar"));
    EXPECT_EQ(g->PegarBairroTomador(0), QString());
    EXPECT_EQ(g->PegarEmailTomador(0), QString());
    EXPECT_EQ(g->PegarCodigoRaisMunicipioTomador(), 0);
    // The messages stand in the order the getters were called above, since each reports its own
    // problem when it runs. Changing the order of those calls changes this list.
    EXPECT_EQ(TextosRps(*g, ntMsgAviso),
              (QStringList{QStringLiteral("Cliente 12 com CEP incorreto :1234567"),
                           QStringLiteral("Cliente 12 com CPF/CNPJ inválido:111.444.777-00"),
                           QStringLiteral("Cliente 12 não possui LOGRADOURO"),
                           QStringLiteral("Cliente 12 com BAIRRO incorreto :"),
                           QStringLiteral("Cliente 12 não possui E-MAIL"),
                           QStringLiteral("Município do cliente 12 (Florianópolis - SC) não possui código RAIS")}));

    // Problems of the RPS carry its series and number; the flag only when asked.
    Nota("A1", 15);
    GeradorRps h = Aberto("A1", 15);
    h->RelatarProblemaGeracaoRPS(QStringLiteral("falta algo"), false);
    EXPECT_FALSE(h->FOcorreramErros);
    EXPECT_EQ(TextosRps(*h, ntMsgAviso), QStringList{QStringLiteral("RPS \"A1 15\": falta algo")});
    h->RelatarProblemaGeracaoRPS(QStringLiteral("outra"), true);
    EXPECT_TRUE(h->FOcorreramErros);
    // The required complement codes of an invoice without complement.
    h->AbrirCursorServicoNotaComplem();
    h->LimparMsgLista();
    // The complement cursor is open but has no row. The argument says whether the code is
    // required: with true its absence is reported, with false the result is the same empty text
    // and the tree still holds one message.
    EXPECT_EQ(h->PegarCodigoMunicRaisLocalTrib(true), QString());
    EXPECT_EQ(TextosRps(*h, ntMsgAviso),
              QStringList{QStringLiteral("RPS \"A1 15\": Local de tributação não informado. Por favor verifique o complemento do RPS")});
    EXPECT_EQ(h->PegarCodigoMunicRaisLocalTrib(false), QString());
    EXPECT_EQ(h->MsgTree().Count(), 1);
}

TEST_F(GerarArqRpsTeste, CodigoMunicipal)
{
    Nota("A", 5);
    // The first item has no municipal code and the second has one, so the code must be searched
    // for along the items and not just read from the first.
    Item("A", 5, 1, 10, "1.00");
    Item("A", 5, 2, 10, "1.00", {{"CODIGOMUNICIPAL", "17"}});
    GeradorRps g = Aberto("A", 5);
    struct Caso {
        const char* codigo;
        const char* formatado;
    };
    // The last two digits are the sub-item: "107" gives 1.07 and "1401" gives 14.01. With two
    // digits, "17" is read as item 1, sub-item 7, and gives 1.07 too. A code that already has its
    // point, or has five digits, stays as it is.
    for (const Caso& c : {Caso{"17", "1.07"}, Caso{"107", "1.07"}, Caso{"1401", "14.01"}, Caso{"14.01", "14.01"},
                          Caso{"10501", "10501"}}) {
        ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = ? where SEQSERVNOTAITEM = 2", {QString::fromLatin1(c.codigo)});
        g->AbrirCursorItensNota(1, "A", 5);
        EXPECT_EQ(g->PegarCodigoMunicipal(true), QString::fromLatin1(c.formatado)) << c.codigo;
        // The cursor is left on the item that holds the code. Callers that read other columns
        // afterwards get them from that item.
        EXPECT_EQ(g->curSERVICONOTAITEM->RecNo(), 2);
        EXPECT_EQ(g->PegarCodigoMunicipal(false), QString::fromLatin1(c.codigo));
    }
    EXPECT_EQ(g->PegarCodigoMunicipalNumeric(), QStringLiteral("10501"));
    // No item with a code: the client's ISS exception.
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = null");
    InserirLinha("EXCECAOISS", {{"CODIGOEXCECAOISS", 1}, {"DESCREXCECAOISS", "Exc"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10},
                                {"CODIGOIMPOSTO", 1}, {"VARIACAOIMPOSTO", 1}, {"ALIQISS", "3"}, {"NORMALRETIDO", 1},
                                {"CFGVALORMINIMOISSRETIDO", 0}, {"VALORMINIMOISSRETIDO", "0"}, {"CODIGOMUNICIPAL", "702"}});
    InserirLinha("SERVICOCONTRATOEXCECAOISS", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 12}, {"CODIGOEXCECAOISS", 1}});
    // With the items reread and no code on either, the one of the client's exception is used and
    // formatted the same way: 702 gives 7.02.
    g->AbrirCursorItensNota(1, "A", 5);
    EXPECT_EQ(g->PegarCodigoMunicipal(true), QStringLiteral("7.02"));
}

TEST(GerarArqRpsTextos, UtilitariosDeTexto)
{
    struct Rua {
        const char* rua;
        const char* tipo;
    };
    // The street type is recognised without regard to case and returned in capitals, accents kept.
    // A text with no type from the list gives RUA, and so does an empty one.
    for (const Rua& r : {Rua{"AV. BRASIL", "AVENIDA"}, Rua{"Alameda das Flores", "RUA"}, Rua{"TRAVESSA DO OUVIDOR", "AVENIDA"},
                         Rua{"VIADUTO DO CHÁ", "VIA"}, Rua{"rodovia sc 401", "RODOVIA"}, Rua{"sítio bom", "SÍTIO"},
                         Rua{"vila nova", "VILA"}, Rua{"", "RUA"}})
        EXPECT_EQ(TTarvoGerarArqRPS::PegarTipoLogradouro(QString::fromUtf8(r.rua)), QString::fromUtf8(r.tipo)) << r.rua;

    // One character is taken from each end when it matches. Two give an empty text, but a single
    // one stays. With no character given, the blanks at the ends are trimmed instead.
    EXPECT_EQ(TTarvoGerarArqRPS::TrimCaractere(";a;b;", ";"), QStringLiteral("a;b"));
    EXPECT_EQ(TTarvoGerarArqRPS::TrimCaractere(";;", ";"), QString());
    EXPECT_EQ(TTarvoGerarArqRPS::TrimCaractere(";", ";"), QStringLiteral(";"));
    EXPECT_EQ(TTarvoGerarArqRPS::TrimCaractere("  a; ", ""), QStringLiteral("a;"));
    // An empty text in the middle adds neither itself nor a separator. An empty first one still
    // counts, so the result then begins with the separator.
    EXPECT_EQ(TTarvoGerarArqRPS::IntercalarStringsComSeparador({"a", "", "b"}, ","), QStringLiteral("a,b"));
    EXPECT_EQ(TTarvoGerarArqRPS::IntercalarStringsComSeparador({"", "b"}, ","), QStringLiteral(",b"));
    EXPECT_EQ(TTarvoGerarArqRPS::IntercalarStringsComSeparador({}, ","), QString());
    EXPECT_TRUE(TTarvoGerarArqRPS::EhZeros("000"));
    EXPECT_FALSE(TTarvoGerarArqRPS::EhZeros("0a"));
    // An empty text is not zeros: at least one digit is required.
    EXPECT_FALSE(TTarvoGerarArqRPS::EhZeros(""));
    EXPECT_FALSE(TTarvoGerarArqRPS::EhZeros("1"));
    // Blanks are trimmed, the first four characters are kept, and a shorter code is filled with
    // zeros on the left: "12" gives 0012.
    EXPECT_EQ(TTarvoGerarArqRPS::ExtraiCodigoTOM("  4205407 "), QStringLiteral("4205"));
    EXPECT_EQ(TTarvoGerarArqRPS::ExtraiCodigoTOM("12"), QStringLiteral("0012"));
    EXPECT_TRUE(TTarvoGerarArqRPS::ValidarInscrFederal("11222333000181"));
    EXPECT_TRUE(TTarvoGerarArqRPS::ValidarInscrFederal("11144477735"));
    EXPECT_FALSE(TTarvoGerarArqRPS::ValidarInscrFederal("11144477700"));

    auto componente = CriarComponenteNFSeCOM();
    ASSERT_NE(componente, nullptr);
    // The property is set as "Operacao" and read as "operacao", so names are matched without
    // regard to case. Running the component raises an error that names the operation it was given.
    componente->SetPropriedade("Operacao", "Envio");
    EXPECT_EQ(componente->Propriedade("operacao"), QStringLiteral("Envio"));
    EXPECT_TRUE(MensagemDe([&] { componente->Executar(); }).contains(QStringLiteral("\"Envio\"")));
}

// A phone as offices type it becomes the digits the documents take: the
// number without an area code typed in front of it, the area code from its
// column or else from those parentheses, and both together.
TEST(GerarArqRpsTextos, TelefonesEmDigitos)
{
    // Each row gives the two columns as typed and the results of the functions called below. The
    // last two members default to null, which stands for "same as the plain result", so only rows
    // where a separate area code field matters fill them in.
    const struct {
        const char* ddd;
        const char* numero;
        const char* soNumero;
        const char* soDdd;
        const char* juntos;
        // The area code and the number where the row has a separate area
        // code field (null: as soDdd and soNumero).
        const char* dddSeparado = nullptr;
        const char* semDdd = nullptr;
    } casos[] = {
        {"(48)", "3333-4444", "33334444", "48", "4833334444"},
        {"48", "3333.4444", "33334444", "48", "4833334444"},
        {"", "(48) 3333.4444", "33334444", "48", "4833334444"},
        {"", "(48)99988-7766", "999887766", "48", "48999887766"},
        {" 048 ", " 9 9988 - 7766 ", "999887766", "48", "48999887766"},
        {"(47)", "(48) 3333-4444", "33334444", "47", "4733334444"},
        {"", "+1 212 555-0100", "12125550100", "", "12125550100"},
        {"(48)", "", "", "48", "48"},
        {"", "", "", "", ""},
        {"", "ramal", "", "", ""},
        {"", "   ", "", "", ""},
        // Brazil's country code in front of the area code and 8 or 9 digits
        // is left out, wherever it was typed; 55 as an area code stays.
        {"", "+55 48 33334444", "4833334444", "", "4833334444", "48", "33334444"},
        {"", "+55 (48) 3333-4444", "33334444", "48", "4833334444"},
        {"", "(48) 3333-4444", "33334444", "48", "4833334444"},
        {"", "48 9 9999-8888", "48999998888", "", "48999998888", "48", "999998888"},
        {"", "+55 48 99999-8888", "48999998888", "", "48999998888", "48", "999998888"},
        {"+55 48", "3333-4444", "33334444", "48", "4833334444"},
        {"55", "48 99999-8888", "48999998888", "", "48999998888", "48", "999998888"},
        {"(55)", "9999-8888", "99998888", "55", "5599998888"},
        {"55", "99999-8888", "999998888", "55", "55999998888"},
        {"", "55 3333-4444", "5533334444", "", "5533334444", "55", "33334444"},
        // The same after the international prefix 00.
        {"", "0055 48 3333-4444", "4833334444", "", "4833334444", "48", "33334444"},
        {"", "55 48 3333-4444", "4833334444", "", "4833334444", "48", "33334444"},
        {"", "00 55 48 99999-8888", "48999998888", "", "48999998888", "48", "999998888"},
        {"0055 48", "3333-4444", "33334444", "48", "4833334444"},
        {"0055", "48 3333-4444", "4833334444", "", "4833334444", "48", "33334444"},
        {"", "0055 (48) 3333-4444", "33334444", "48", "4833334444"},
        {"", "0048 3333-4444", "004833334444", "", "004833334444"},
        // The number cleaned on its own beside an area code of its own: the
        // country code and the area code it repeats left out.
        {"48", "+55 48 3333-4444", "4833334444", "48", "4833334444", "48", "33334444"},
        {"48", "55 48 3333 4444", "4833334444", "48", "4833334444", "48", "33334444"},
        {"48", "0055 48 3333-4444", "4833334444", "48", "4833334444", "48", "33334444"},
        {"48", "48 3333-4444", "4833334444", "48", "4833334444", "48", "33334444"},
        {"48", "048 99999-8888", "48999998888", "48", "48999998888", "48", "999998888"},
        // A toll-free or shared-cost number has no area code: kept whole.
        {"", "0800 123 4567", "08001234567", "", "08001234567"},
        {"48", "0800 123 4567", "08001234567", "", "08001234567"},
        {"", "0300 123 4567", "03001234567", "", "03001234567"},
        // The area code in the number with none apart: taken out where the
        // row has an area code field, after the trunk prefix 0.
        {"", "48 3333-4444", "4833334444", "", "4833334444", "48", "33334444"},
        {"", "048 3333-4444", "4833334444", "", "4833334444", "48", "33334444"},
        {"", "(048) 3333-4444", "33334444", "48", "4833334444"},
        {"", "048 99999-8888", "48999998888", "", "48999998888", "48", "999998888"},
        {"", "3333-4444", "33334444", "", "33334444"},
        // An extension typed after the number is not part of it.
        {"48", "3333-4444 ramal 21", "33334444", "48", "4833334444"},
        {"48", "3333-4444 RAMAL 321", "33334444", "48", "4833334444"},
        {"48", "3333-4444 r. 21", "33334444", "48", "4833334444"},
        {"48", "3333-4444 R 21", "33334444", "48", "4833334444"},
        {"48", "3333-4444 ext. 21", "33334444", "48", "4833334444"},
        {"48", "3333-4444 x21", "33334444", "48", "4833334444"},
        {"48", "3333-4444/21", "33334444", "48", "4833334444"},
        {"", "(48) 3333-4444 ramal 21", "33334444", "48", "4833334444"},
        {"", "+55 48 3333-4444 r. 21", "4833334444", "", "4833334444", "48", "33334444"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.ddd << " | " << c.numero);
        const QString ddd = QString::fromUtf8(c.ddd), numero = QString::fromUtf8(c.numero);
        // Takes the number alone. An area code is removed only when it stands in parentheses:
        // "(48) 3333.4444" gives 33334444, while "48 3333-4444" keeps its ten digits.
        EXPECT_EQ(TTarvoGerarArqRPS::LimparTelefone(numero), QString::fromLatin1(c.soNumero));
        // The column's area code wins over the parentheses: "(47)" with "(48) 3333-4444" gives 47.
        // For an 0800 or 0300 number it is empty even when the column has one.
        EXPECT_EQ(TTarvoGerarArqRPS::LimparDdd(ddd, numero), QString::fromLatin1(c.soDdd));
        // The joined form does not repeat an area code the number already holds: "48" with "48
        // 3333-4444" gives 4833334444.
        EXPECT_EQ(TTarvoGerarArqRPS::LimparTelefone(ddd, numero), QString::fromLatin1(c.juntos));
        // For documents with two fields, the area code is also found without parentheses. "+55 48
        // 33334444" with an empty column gives 48 here and 33334444 from the call below, where the
        // single-field functions keep 4833334444 together.
        EXPECT_EQ(TTarvoGerarArqRPS::LimparDddSeparado(ddd, numero), QString::fromLatin1(c.dddSeparado ? c.dddSeparado : c.soDdd));
        EXPECT_EQ(TTarvoGerarArqRPS::LimparNumeroTelefone(ddd, numero), QString::fromLatin1(c.semDdd ? c.semDdd : c.soNumero));
    }
}

// The e-mail addresses of one field as offices type them (separated by
// ";", "," or blanks): the first whole address, and the whole addresses
// from the first, separated by ";", as many as fit the limit; an address
// is never cut, the first going alone when even it does not fit; a word
// without "@" (a display name) is no address.
TEST(GerarArqRpsTextos, EmailsInteirosDoCampo)
{
    // 98 characters; the first two make 62 once joined by ";", the three 96.
    const char* tres = "maria.avila@ateliedavila.com.br; financeiro@ateliedavila.com.br, nfse.contatos@ateliedavila.com.br";
    // A limit of -1 means none. The limit counts the joined text with its separators: the pair of
    // seven-character addresses fits in 15 and not in 14. With a limit of 3 the first address is
    // still given whole.
    const struct {
        const char* campo;
        int limite;
        const char* primeiro;
        const char* ateOLimite;
    } casos[] = {
        {"a@x.com;b@y.com", -1, "a@x.com", "a@x.com;b@y.com"},
        {"a@x.com, b@y.com", -1, "a@x.com", "a@x.com;b@y.com"},
        {"a@x.com b@y.com", -1, "a@x.com", "a@x.com;b@y.com"},
        {" a@x.com ;; b@y.com\t; ", -1, "a@x.com", "a@x.com;b@y.com"},
        {"a@x.com;b@y.com", 15, "a@x.com", "a@x.com;b@y.com"},
        {"a@x.com;b@y.com", 14, "a@x.com", "a@x.com"},
        {"a@x.com;b@y.com", 3, "a@x.com", "a@x.com"},
        {tres, 80, "maria.avila@ateliedavila.com.br", "maria.avila@ateliedavila.com.br;financeiro@ateliedavila.com.br"},
        {tres, 96, "maria.avila@ateliedavila.com.br",
         "maria.avila@ateliedavila.com.br;financeiro@ateliedavila.com.br;nfse.contatos@ateliedavila.com.br"},
        {tres, 60, "maria.avila@ateliedavila.com.br", "maria.avila@ateliedavila.com.br"},
        {"", 80, "", ""},
        {" ; , ", 80, "", ""},
        // A display name is not an address; the address is taken out of
        // its angle brackets and quotes.
        {"Fulano de Tal <fulano@x.com.br>", -1, "fulano@x.com.br", "fulano@x.com.br"},
        {"Fulano de Tal <fulano@x.com.br>", 20, "fulano@x.com.br", "fulano@x.com.br"},
        {"\"Fulano de Tal\" <fulano@x.com.br>; Beltrano <b@y.com>", -1, "fulano@x.com.br", "fulano@x.com.br;b@y.com"},
        {"Fulano<fulano@x.com.br>, 'b@y.com'", -1, "fulano@x.com.br", "fulano@x.com.br;b@y.com"},
        {"financeiro; contato", 80, "", ""},
        // The address alone, as typed around it, and each once.
        {"a @ b.com.br", -1, "a@b.com.br", "a@b.com.br"},
        {"(a@b.com.br)", -1, "a@b.com.br", "a@b.com.br"},
        {"mailto:a@b.com.br", -1, "a@b.com.br", "a@b.com.br"},
        {"a@b.com.br.", -1, "a@b.com.br", "a@b.com.br"},
        {"a@b.com.br/c@d.com.br", -1, "a@b.com.br", "a@b.com.br;c@d.com.br"},
        {"\"a@b.com\" <a@b.com>", -1, "a@b.com", "a@b.com"},
        {"financeiro+nfse@x.com.br", -1, "financeiro+nfse@x.com.br", "financeiro+nfse@x.com.br"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.campo << " | " << c.limite);
        const QString campo = QString::fromUtf8(c.campo);
        // PrimeiroEmail has no limit, so rows that differ only in the limit expect the same first
        // address.
        EXPECT_EQ(TTarvoGerarArqRPS::PrimeiroEmail(campo), QString::fromLatin1(c.primeiro));
        EXPECT_EQ(TTarvoGerarArqRPS::EmailsAteOLimite(campo, c.limite), QString::fromLatin1(c.ateOLimite));
    }
}

// A text that goes into a document: each control character other than line
// breaks and tabs (a NUL among them) a blank, keeping its words apart;
// cut to a number of characters as a schema counts them, a character beyond
// the basic plane once and never split.
TEST(GerarArqRpsTextos, ControlesComoBrancosECorteEmCaracteres)
{
    // The emoji lies outside the basic plane, so a QString stores it in two code units. That is
    // what tells counting characters from counting units in the cuts below.
    const QString nul(QChar(0)), emoji = QStringLiteral("\U0001F4CA");
    const struct {
        QString texto, limpo;
    } limpos[] = {
        {QStringLiteral("a") + QChar(0x02) + QStringLiteral("b"), QStringLiteral("a b")},
        {QStringLiteral("ab") + nul + QStringLiteral("cd"), QStringLiteral("ab cd")},
        {nul + QStringLiteral("x") + QChar(0x1F), QStringLiteral(" x ")},
        {QStringLiteral("a\r\nb\tc"), QStringLiteral("a\r\nb\tc")},
        {QStringLiteral("ação ") + emoji, QStringLiteral("ação ") + emoji},
    };
    // CR, LF and tab pass unchanged, accents and the emoji too. A replaced character at either end
    // leaves its blank there: the cleaning does not trim.
    for (const auto& c : limpos) EXPECT_EQ(TTarvoGerarArqRPS::LimparTextoDocumento(c.texto), c.limpo) << c.texto.toStdString();
    const struct {
        QString texto;
        int tam;
        QString cortado;
    } cortes[] = {
        {QStringLiteral("abcdef"), 4, QStringLiteral("abcd")},
        {QStringLiteral("ab") + emoji + QStringLiteral("cd"), 3, QStringLiteral("ab") + emoji},
        {QStringLiteral("ab") + emoji + QStringLiteral("cd"), 4, QStringLiteral("ab") + emoji + u'c'},
        {emoji + emoji, 1, emoji},
        {QStringLiteral("abc"), 0, QStringLiteral("abc")},
        {QStringLiteral("abc"), 5, QStringLiteral("abc")},
    };
    // Cutting "ab", the emoji and "cd" to 3 keeps four code units, because the emoji counts once.
    // Counting units would cut it in half. A length of 0 means no cut, and one longer than the
    // text leaves it whole.
    for (const auto& c : cortes) EXPECT_EQ(TTarvoGerarArqRPS::CortarCaracteres(c.texto, c.tam), c.cortado) << c.texto.toStdString();
}

// ==== two desktops take lot numbers of one office

namespace {

// The same fixture on a database that a second connection can open, needed for two desktops to see
// each other's rows.
class GerarArqRpsDesktops : public GerarArqRpsTeste {
protected:
    bool BancoCompartilhado() const override { return true; }
};

} // namespace

TEST_F(GerarArqRpsDesktops, DoisDesktopsNuncaEnviamOMesmoLote)
{
    // Both desktops are set to lot 10. The first takes it: the number is stored as the office's
    // last one at that moment, before any sending, and no warning is given.
    GeradorRps a = Gerador("A", 1, 1, 10);
    a->ValidarCarregarParametros();
    a->TomarNumeroLote();
    EXPECT_EQ(a->FNumeroLote, QStringLiteral("10"));
    EXPECT_EQ(Valor("select NUMEROLOTE from CFGESCRITORIO where CODIGOESCRIT = 1").toInt(), 10);
    EXPECT_TRUE(a->MsgTree().Itens().isEmpty());

    TnDMConexao outro;
    ConectarOutroDesktop(outro, UrlBanco());
    {
        // Makes the second connection the current one until the block ends. The generator b is
        // declared after it and so is destroyed before it, while its connection is still in use.
        TnConexaoAtual atual(outro);
        GeradorRps b = Gerador("A", 2, 2, 10);
        b->ValidarCarregarParametros();
        b->TomarNumeroLote();
        // The second desktop finds 10 taken and moves to 11. The field, the loaded parameter and
        // the panel's parameter all change, so what is read from any of them afterwards agrees
        // with the number reserved.
        EXPECT_EQ(b->FNumeroLote, QStringLiteral("11"));
        EXPECT_EQ(b->FParLote, 11);
        EXPECT_EQ(b->Param("pLote").GetAsInteger(), 11);
        EXPECT_EQ(TextosRps(*b, ntMsgAviso),
                  QStringList{QStringLiteral("O lote RPS nº 10 já foi usado pelo escritório 1 (último lote: 10); "
                                             "este lote será o nº 11.")});
    }
    // Disconnected once the generator that used it is gone. The stored number is then read through
    // the first connection, which must see the 11 written by the other desktop.
    outro.Desconectar();
    EXPECT_EQ(Valor("select NUMEROLOTE from CFGESCRITORIO where CODIGOESCRIT = 1").toInt(), 11);
}
