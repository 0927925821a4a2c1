// The cloud NFS-e service (systems 40 and 160): the RPS document against
// texts written by hand, member order included; runs of the generator against
// the loopback TLS server (checks, token before each request, answers of both
// systems, protocol rows, files); the lot query and the cancellation.
#include "ApoioTesteNfseNuvem.h"
#include "ApoioTesteFaturamento.h"
#include "nfse/rps/TarvoDPGerarArqRPSBase_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "net/nMascaraLog.h"
#include <tuple>

using namespace apoio_nfse_nuvem;

namespace nuvem_teste {

// One RPS row as the cloud documents read it (texts exactly as written).
const QList<QPair<const char*, QVariant>> kLinha{
    {"NumeroLote", "50"},
    {"IdentificacaoRpsSerie", "A"},
    {"DataEmissao", QDateTime(QDate(2024, 3, 15), QTime(10, 30))},
    {"NaturezaOperacao", "1"},
    {"RegimeEspecialTributacao", "6"},
    {"OptanteSimplesNacional", true},
    {"IncentivadorCultural", false},
    {"SituacaoTributaria", "2"},
    {"SituacaoPeranteSimplesNacional", "3"},
    {"ServicoValorServicos", "1234,56"},
    {"ServicoBaseCalculo", "1234.56"},
    {"ServicoValorPis", "0"},
    {"ServicoValorCofins", "0,01"},
    {"ServicoValorIr", "15.00"},
    {"ServicoValorCsll", "10"},
    {"ServicoAliqPis", "0.65"},
    {"ServicoAliqCofins", "3"},
    {"ServicoAliqIr", "1,5"},
    {"ServicoAliqCsll", "1"},
    {"ServicoValorLiquidoNfse", "1209,55"},
    {"ServicoAliquota", "2,5"},
    {"ServicoIssRetido", false},
    {"ServicoValorIssRetido", "0"},
    {"ServicoCodigoCnae", "6920601"},
    {"ServicoCodigoTributacaoMunicipio", "17.19"},
    {"ServicoCodigoTributacaoNacional", "171901"},
    {"ServicoDiscriminacao", QStringLiteral("Honorários \"março\"")},
    {"ServicoCodigoMunicipio", "4205407"},
    {"ServicoCodigoPais", "1058"},
    {"UnidadeCodigo", "UN"},
    {"PrestadorCnpj", "11222333000181"},
    {"PrestadorInscricaoMunicipal", "0"},
    {"PrestadorCodigoMunicipio", "4205407"},
    {"PrestadorUF", "SC"},
    {"PrestadorCEP", "88015200"},
    {"PrestadorEnderecoLogradouro", "Rua Felipe Schmidt"},
    {"PrestadorEnderecoNumero", "10"},
    {"PrestadorEnderecoBairro", "Centro"},
    {"PrestadorEnderecoNomeMunic", QStringLiteral("Florianópolis")},
    {"PrestadorNumeroFone", "32221111"},
    {"PrestadorEmail", "fiscal@escritorio.com.br"},
    {"PrestadorDDDFone", "48"},
    {"TomadorRazaoSocial", QStringLiteral("Construções Ávila Ltda")},
    {"TomadorInscrFederal", "11444777000161"},
    {"TomadorInscricaoMunicipal", "998877"},
    {"TomadorEndereco", QStringLiteral("Rua São João")},
    {"TomadorEnderecoNumero", "100"},
    {"TomadorEnderecoComplemento", ""},
    {"TomadorEnderecoBairro", " Centro "},
    {"TomadorEnderecoCodigoMunicipio", "4205407"},
    {"TomadorEnderecoNomeMunic", QStringLiteral("Florianópolis")},
    {"TomadorEnderecoUf", "SC"},
    {"TomadorEnderecoCep", "88015200"},
    {"TomadorNomeFantasia", QStringLiteral("Ávila")},
    {"TomadorContatoTelefone", "33334444"},
    {"TomadorEmail", "cobranca@avila.com.br"},
    {"TomadorContatoDDD", "48"},
    {"ValorTotalTributacaoFederal", "123.4"},
    {"ValorTotalTributacaoMunicipal", "12.345"},
};

// The document of RPS 7 (first row of its run) under system 40, written by
// hand from the document's tables.
const QString kDocumento40 = QStringLiteral(
    "{\"notas\":[{\"numeroRps\":\"7\",\"serie\":\"A\",\"dataEmissao\":\"2024-03-15\",\"dataCompetencia\":\"2024-03-15\","
    "\"naturezaOperacao\":\"1\",\"incentivoFiscal\":true,\"optanteSimplesNacional\":true,\"incentivadorCultural\":false,"
    "\"regimeEspecialTributacao\":6,\"status\":1,"
    "\"tomador\":{\"razaoSocial\":\"Construções Ávila Ltda\",\"cpfCnpj\":\"11444777000161\",\"im\":\"998877\",\"ie\":\"\","
    "\"endereco\":{\"logradouro\":\"Rua São João\",\"numero\":\"100\",\"complemento\":\"\",\"bairro\":\" Centro \","
    "\"codigoPais\":1058,\"codigoMunicipio\":\"4205407\",\"descricaoMunicipio\":\"Florianópolis\",\"uf\":\"SC\","
    "\"cep\":\"88015200\",\"cidade\":\"Florianópolis\"},\"nomeFantasia\":\"Ávila\",\"codigoMunicipio\":\"4205407\","
    "\"contato\":{\"telefone\":\"33334444\",\"email\":\"cobranca@avila.com.br\",\"telefoneDdd\":\"48\"},\"retemIss\":false},"
    "\"servicos\":[{\"itemListaServico\":\"17.19\",\"issRetido\":false,\"exigibilidadeIss\":\"1\",\"numeroProcesso\":\"\","
    "\"discriminacao\":\"Honorários \\\"março\\\"\",\"codigoTributacaoMunicipio\":\"17.19\","
    "\"codigoMunicipioPrestacaoServico\":\"4205407\",\"codigoCnae\":\"6920601\",\"baseCalculo\":1234.56,"
    "\"valorServico\":1234.56,\"valorDeducoes\":0,\"quantidade\":1,\"valorIr\":15.00,\"valorIssRetido\":0,\"valorPis\":0,"
    "\"valorCofins\":0.01,\"valorInss\":null,\"valorInssRetido\":0,\"valorCsll\":10,\"aliquotaPis\":0.65,\"aliquotaCofins\":3,"
    "\"aliquotaInss\":null,\"aliquotaIr\":1.5,\"aliquotaCsll\":1,\"valorLiquidoNfse\":1209.55,\"descontoIncondicionado\":0,"
    "\"descontoCondicionado\":0,\"aliquota\":2.5,\"unidade\":\"UN\",\"descricaoServico\":\"Contabilidade\","
    "\"codigoMunicipio\":4205407}],\"prestadorServico\":{\"uf\":\"SC\",\"codigoMunicipio\":4205407}}],"
    "\"usuario\":\"11222333000181\",\"senha\":\"Senha-WS-71x\",\"certificado\":\"CERT-CONTEUDO-A1-q9\","
    "\"senhaCertificado\":\"Cert-Pw-19z\",\"codigoIbgeCidade\":\"4205407\",\"numeroLote\":\"50\","
    "\"prestador\":{\"razaoSocial\":\"\",\"cpfcnpj\":\"11222333000181\",\"cmc\":\"\",\"im\":\"0\",\"codigoMunicipio\":4205407,"
    "\"codigoPais\":0,\"ccm\":0,\"codigoCnae\":\"\",\"endereco\":{\"logradouro\":\"Rua Felipe Schmidt\",\"numero\":\"10\","
    "\"complemento\":\"\",\"bairro\":\"Centro\",\"codigoPais\":0,\"codigoMunicipio\":4205407,"
    "\"descricaoMunicipio\":\"Florianópolis\",\"uf\":\"SC\",\"cep\":\"88015200\",\"cidade\":\"Florianópolis\"},"
    "\"inscricaoMobiliaria\":0,\"contato\":{\"telefone\":\"32221111\",\"email\":\"fiscal@escritorio.com.br\","
    "\"telefoneDdd\":\"48\"}}}");

// RPS 9, the third row of a run from lot 50, under system 160.
const QString kDocumento160 = QStringLiteral(
    "{\"notas\":[{\"numeroRps\":\"52\",\"serie\":\"A\",\"dataEmissao\":\"2024-03-15\",\"dataCompetencia\":\"2024-03-15\","
    "\"regimeApuracaoTributaria\":\"1\",\"incentivoFiscal\":true,\"optanteSimplesNacional\":true,"
    "\"incentivadorCultural\":false,\"regimeEspecialTributacao\":6,\"status\":1,\"ValorDescontoCondicional\":0,"
    "\"tomador\":{\"razaoSocial\":\"Construções Ávila Ltda\",\"cpfCnpj\":\"11444777000161\",\"im\":null,\"ie\":null,"
    "\"endereco\":{\"logradouro\":\"Rua São João\",\"numero\":\"100\",\"complemento\":null,\"bairro\":\" Centro \","
    "\"codigoPais\":1058,\"codigoMunicipio\":\"4205407\",\"descricaoMunicipio\":\"Florianópolis\",\"uf\":\"SC\","
    "\"cep\":\"88015200\",\"cidade\":\"Florianópolis\",\"codigoTributacaoNacional\":\"171901\"},"
    "\"nomeFantasia\":\"Ávila\",\"codigoMunicipio\":\"4205407\","
    "\"contato\":{\"telefone\":\"33334444\",\"email\":\"cobranca@avila.com.br\",\"telefoneDdd\":\"48\"},\"retemIss\":false},"
    "\"obra\":{\"CodigoART\":null,\"CodigoObra\":0,\"DescricaoObra\":null,\"IncricaoImobiliariaFiscal\":null},"
    "\"intermediarioServico\":null,"
    "\"servicos\":[{\"itemListaServico\":\"17.19\",\"issRetido\":false,\"exigibilidadeIss\":\"1\",\"numeroProcesso\":null,"
    "\"discriminacao\":\"Honorários \\\"março\\\"\",\"codigoTributacaoMunicipio\":\"17.19\","
    "\"codigoMunicipioPrestacaoServico\":\"4205407\",\"codigoCnae\":\"6920601\",\"baseCalculo\":1234.56,"
    "\"valorServico\":1234.56,\"valorDeducoes\":0,\"quantidade\":1,\"valorIr\":15.00,\"valorIssRetido\":0,\"valorPis\":0,"
    "\"valorCofins\":0.01,\"valorInss\":null,\"valorInssRetido\":0,\"valorCsll\":10,\"aliquotaPis\":0.65,\"aliquotaCofins\":3,"
    "\"aliquotaInss\":null,\"aliquotaIr\":1.5,\"aliquotaCsll\":1,\"valorLiquidoNfse\":1209.55,\"descontoIncondicionado\":0,"
    "\"descontoCondicionado\":0,\"aliquota\":2.5,\"unidade\":\"UN\",\"descricaoServico\":\"Contabilidade\","
    "\"codigoMunicipio\":4205407,\"CodigoNBS\":null,\"RetemPisCofins\":true,\"CodigoSituacaoTributariaPisCofins\":\"01\","
    "\"NumeroTipoRetencaoISSQN\":1,\"NumeroTributacaoISSQN\":2,\"ValorBasePisCofins\":1234.56,\"ValorPisNaoRetido\":0,"
    "\"ValorCofinsNaoRetido\":0.01,\"ValorReducaoAlimentacao\":0,\"ValorReducaoAssistenciaMedica\":0,"
    "\"ValorReducaoMateriais\":0,\"ValorReducaoSubContratado\":0,\"ValorReducaoTransporte\":0,\"ValorRetidoCP\":0,"
    "\"ValorRetidoCSLL\":10,\"ValorRetidoIRRF\":15.00,\"observacoes\":null}],"
    "\"prestadorServico\":{\"uf\":\"SC\",\"codigoMunicipio\":4205407},\"ValorTotalTributacaoEstadual\":\"0,00\","
    "\"ValorTotalTributacaoFederal\":\"123,40\",\"ValorTotalTributacaoMunicipal\":\"12,35\",\"simplesNacional\":\"3\"}],"
    "\"usuario\":\"11222333000181\",\"senha\":\"Senha-WS-71x\",\"certificado\":\"CERT-CONTEUDO-A1-q9\","
    "\"senhaCertificado\":\"Cert-Pw-19z\",\"codigoIbgeCidade\":\"4205407\",\"homologacao\":false,\"numeroLote\":\"9\","
    "\"prestador\":{\"razaoSocial\":null,\"cpfcnpj\":\"11222333000181\",\"cmc\":null,\"im\":null,\"codigoMunicipio\":4205407,"
    "\"codigoPais\":0,\"ccm\":0,\"codigoCnae\":null,\"endereco\":{\"logradouro\":\"Rua Felipe Schmidt\",\"numero\":\"10\","
    "\"complemento\":null,\"bairro\":\"Centro\",\"codigoPais\":0,\"codigoMunicipio\":4205407,"
    "\"descricaoMunicipio\":\"Florianópolis\",\"uf\":\"SC\",\"cep\":\"88015200\",\"cidade\":\"Florianópolis\","
    "\"codigoTributacaoNacional\":\"171901\"},\"inscricaoMobiliaria\":0,\"contato\":{\"telefone\":\"32221111\","
    "\"email\":\"fiscal@escritorio.com.br\",\"telefoneDdd\":\"48\"}}}");

// An accepted answer of one RPS.
QString aceito(const QString& nota, const QString& protocolo, const QString& xmlResposta = QString())
{
    // `protocolo` goes in as raw JSON, so callers pass the quotes or brackets themselves: ["778"]
    // for system 40, "PN-1" for 160. `xmlResposta` is placed between quotes and must hold nothing
    // that needs escaping, which Base64 meets. numeroRps 7 and numeroLote 61 are fixed whatever
    // was sent, so a test that finds lot 50 recorded knows it did not come from the answer.
    return QStringLiteral("{\"success\":true,\"data\":{\"rps\":[{\"numeroNota\":\"%1\",\"protocolo\":%2,\"numeroRps\":\"7\","
                          "\"numeroLote\":\"61\",\"codigoVerificador\":\"AB12\",\"linkNfse\":\"https://nfse.invalid/n\","
                          "\"cancelado\":false,\"xmlRequisicao\":\"\",\"xmlResposta\":\"%3\",\"status\":\"1\"}],"
                          "\"mensagens\":[]}}")
        .arg(nota, protocolo, xmlResposta);
}

// A progress display that shows nothing and counts the steps, so a test can tell how far a run
// went.
class ProgressoContado : public InProgresso {
public:
    void Mostrar(const QString&, int) override {}
    void Passo() override { ++passos; }
    void Fechar() override {}
    // Not reset between runs of one test. Two documents sent give 4; rows stopped by the mandatory
    // checks add nothing.
    int passos = 0;
};

// Fixture for the generator. It owns the RPS rows and the item row in memory, and Requisicao hands
// out their addresses, so a test fills rows with Linhas, builds a request and gives it to
// TnGeradorLoteSIGISS, either to assemble one document (MontarJson) or to run the lot (Exec).
class NfseNuvemRun : public NfseNuvemTeste {
protected:
    void SetUp() override
    {
        // The base fixture goes first: the module created next relies on the environment it
        // prepares.
        NfseNuvemTeste::SetUp();
        m_base = dynamic_cast<TTarvoGerarArqRPS*>(CriarDMNovo(QStringLiteral("TTarvoGerarArqRPS")));
        // Fatal because the next lines dereference m_base. After a fatal failure in SetUp,
        // GoogleTest skips the test body.
        ASSERT_NE(m_base, nullptr);
        // The columns are taken from the module's own datasets, so the names used in kLinha must
        // exist there; a column renamed in the module shows up here first.
        CriarCamposTexto(m_rps, *m_base->FCdsRps);
        CriarCamposTexto(m_itens, *m_base->FCdsItensNota);
        // A single item row, with no RPS number in it, serves the whole walk. It is the source of
        // "17.19" in itemListaServico, of "Contabilidade" in descricaoServico and of quantidade 1
        // in the expected documents.
        m_itens.Append();
        m_itens.FieldByName(QStringLiteral("Quantidade"))->SetValue(QStringLiteral("1"));
        m_itens.FieldByName(QStringLiteral("ValorIssRetido"))->SetValue(QStringLiteral("0"));
        m_itens.FieldByName(QStringLiteral("ItemListaServico"))->SetValue(QStringLiteral("17.19"));
        m_itens.FieldByName(QStringLiteral("DescricaoServico"))->SetValue(QStringLiteral("Contabilidade"));
        m_itens.Post();
    }
    void TearDown() override
    {
        // Reverse of SetUp: the module goes before the environment of the base fixture is taken
        // down.
        DestruirDMDefinitivo(m_base);
        NfseNuvemTeste::TearDown();
    }
    // Rows of the RPS numbers, each with the changes of `mudar` for it.
    void Linhas(const QList<int>& numeros, const std::function<void(int, TnClientDataSet&)>& mudar = {})
    {
        // Rows are added to those already there. A test that calls this again must empty m_rps
        // first, as the test of the mandatory checks does.
        for (int n : numeros) {
            m_rps.Append();
            for (const auto& [nome, valor] : kLinha) m_rps.FieldByName(QString::fromLatin1(nome))->SetValue(valor);
            m_rps.FieldByName(QStringLiteral("IdentificacaoRpsNumero"))->SetValue(QString::number(n));
            // Runs after the common values and the number are in place and before Post, so a
            // change made by `mudar` wins over kLinha. An empty function tests as false and is
            // skipped.
            if (mudar) mudar(n, m_rps);
            m_rps.Post();
        }
        // MontarJson reads the current row. Without this the cursor would stay on the last row
        // appended, and {7, 8, 9} would start at RPS 9.
        m_rps.First();
    }
    // Builds a request for office 5 that points into this fixture, so it must not be used after
    // the test ends. `cancelamento` 0 sends the RPS, 1 cancels the NFS-e of the rows.
    TnGeradorLoteRequest Requisicao(int cancelamento = 0)
    {
        TnGeradorLoteRequest r;
        r.CodigoEscrit = 5;
        r.Cancelamento = cancelamento;
        r.CdsRps = &m_rps;
        r.CdsItensNota = &m_itens;
        // The mappers are taken from the same datasets whose addresses go in the request. Columns
        // have to exist by now, which SetUp guarantees.
        r.MapperRps = PegarMapperRps(m_rps);
        r.MapperItensNota = PegarMapperItensNota(m_itens);
        r.CfgNfse = &m_cfgNfse;
        r.Progresso = &m_progresso;
        // The destination folder is apart from the temporary one: the answer of a refused
        // cancellation is expected here, while the JSON request files and RPS_n.xml are expected
        // under the temporary folder.
        r.PathArquivo = m_destino;
        return r;
    }
    // The requests the server received on one path, in order of arrival. Token requests reach the
    // same server, so a count of documents sent has to filter by path.
    QList<TnRequisicaoTeste> Envios(const QString& caminho) const
    {
        QList<TnRequisicaoTeste> r;
        for (const TnRequisicaoTeste& q : m_servidor.Requisicoes())
            if (q.Caminho == caminho.toUtf8()) r << q;
        return r;
    }

    TTarvoGerarArqRPS* m_base = nullptr;
    TnClientDataSet m_rps;
    TnClientDataSet m_itens;
    ProgressoContado m_progresso;
};

} // namespace nuvem_teste

using namespace nuvem_teste;

// Compares the text as a whole, so member order and the form of the numbers count as much as the
// values: "1234,56" and "1234.56" both leave as 1234.56, "15.00" keeps its zeros, and a missing
// INSS value leaves as null.
TEST_F(NfseNuvemRun, DocumentoDosDoisSistemasComoEscritoAMao)
{
    Linhas({7, 8, 9});
    // One generator assembles all the documents of this test. SetNacional(false) selects the form
    // of system 40 and SetNacional(true) that of 160, and switching back must leave no trace of
    // the other form.
    TnGeradorLoteSIGISS g;
    g.FReq = Requisicao();
    g.SetNacional(false);
    EXPECT_EQ(g.MontarJson(), kDocumento40);
    // The first row of the run keeps the lot of its NumeroLote column, 50.
    EXPECT_EQ(g.FNumeroLote, 50);
    EXPECT_EQ(g.FDadosContatoPrestador.PrestadorEmail, QStringLiteral("fiscal@escritorio.com.br"));
    // From the first row to the third. Each row advances the lot by one, so the third has 50 + 2 =
    // 52, although its own NumeroLote column still says 50.
    m_rps.Next();
    m_rps.Next();
    g.SetNacional(true);
    // In the form of 160 the two numbers trade places: the note's numeroRps carries the lot, "52",
    // and the root's numeroLote carries the RPS number, "9".
    EXPECT_EQ(g.MontarJson(), kDocumento160);
    EXPECT_EQ(g.FNumeroLote, 52);
    // Under 40 the third row: the root's lot 52, the note its RPS number.
    g.SetNacional(false);
    const TnJsonValor d = TnUtilJson::Parse(g.MontarJson());
    // GetValueJSON returns the value as JSON text, so a string comes back with its quotes. An
    // expected value without them would not match.
    EXPECT_EQ(TnJSONUtil::GetValueJSON(d, QStringLiteral("numeroLote")), QStringLiteral("\"52\""));
    EXPECT_EQ(TnJSONUtil::GetValueJSON(d.Membro(QStringLiteral("notas"))->Item(0), QStringLiteral("numeroRps")),
              QStringLiteral("\"9\""));
}

// Changes one column of the common row at a time and looks at one place of the document, so that a
// failure points to a single rule.
TEST_F(NfseNuvemRun, ValoresDoDocumentoPorCaso)
{
    struct Caso {
        const char* nome;
        // Selects the form: true for system 160, false for 40. Several columns are tried under
        // both because the rules differ.
        bool nacional;
        const char* campo;
        QVariant valor;
        // Steps are separated by '/' and start at the note, so "tomador/endereco/numero" goes down
        // three levels.
        const char* caminho;  // in the note's first service, the note or the client
        // The raw JSON expected, quotes included, which is what separates null from "" and from
        // the text "null".
        const char* json;
    };
    // Under 160 the client's `im` depends on the provider's registration: "0", empty and "ISENTO"
    // give null, while 4471 lets the client's 998877 through. For the obra, a row with neither ART
    // nor code has CodigoObra 0, but one with an ART has it null. The common row already has PIS
    // 0, so emptying COFINS to "0" is enough to turn RetemPisCofins to false and its code from
    // "01" to "00". ISS withheld of 3,10 turns the withholding type from 1 to 3.
    const Caso casos[] = {
        {"registro municipal 0 do prestador: im nulo", true, "PrestadorInscricaoMunicipal", "0", "tomador/im", "null"},
        {"registro municipal vazio", true, "PrestadorInscricaoMunicipal", "", "tomador/im", "null"},
        {"registro municipal não numérico", true, "PrestadorInscricaoMunicipal", "ISENTO", "tomador/im", "null"},
        {"registro municipal válido", true, "PrestadorInscricaoMunicipal", "4471", "tomador/im", "\"998877\""},
        {"sob 40 o im do cliente sempre", false, "PrestadorInscricaoMunicipal", "0", "tomador/im", "\"998877\""},
        {"só brancos: nulo sob 160", true, "TomadorEnderecoNumero", "   ", "tomador/endereco/numero", "null"},
        {"só brancos sob 40", false, "TomadorEnderecoNumero", "   ", "tomador/endereco/numero", "\"   \""},
        {"regime vazio: nulo", false, "RegimeEspecialTributacao", "", "regimeEspecialTributacao", "null"},
        {"obra com ART", true, "ServicoARTContrucaoCivil", "ART-1",
         "obra", "{\"CodigoART\":\"ART-1\",\"CodigoObra\":null,\"DescricaoObra\":null,\"IncricaoImobiliariaFiscal\":null}"},
        {"obra com código", true, "ServicoCodigoObraContrucaoCivil", "77",
         "obra", "{\"CodigoART\":null,\"CodigoObra\":77,\"DescricaoObra\":null,\"IncricaoImobiliariaFiscal\":null}"},
        {"pis e cofins zerados", true, "ServicoValorCofins", "0", "servicos", "RetemPisCofins\":false,\"CodigoSituacaoTributariaPisCofins\":\"00\""},
        {"iss retido", true, "ServicoValorIssRetido", "3,10", "servicos", "\"NumeroTipoRetencaoISSQN\":3"},
    };
    // Gives each case an RPS number of its own, as the rows of earlier cases stay in the dataset.
    int linha = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Linhas is not used here because it ends on the first row. Append followed by Post leaves
        // the cursor on the new row, the one MontarJson must read.
        m_rps.Append();
        for (const auto& [nome, valor] : kLinha) m_rps.FieldByName(QString::fromLatin1(nome))->SetValue(valor);
        m_rps.FieldByName(QStringLiteral("IdentificacaoRpsNumero"))->SetValue(QString::number(linha++));
        // Set after the common values, so the case's value replaces the one from kLinha.
        m_rps.FieldByName(QString::fromLatin1(c.campo))->SetValue(c.valor);
        m_rps.Post();
        TnGeradorLoteSIGISS g;
        g.FReq = Requisicao();
        g.SetNacional(c.nacional);
        const QString texto = g.MontarJson();
        // Fatal, since the next line takes `notas` out of the parsed text without testing for its
        // presence.
        ASSERT_TRUE(TnJSONUtil::EhJSON(texto)) << texto.toStdString();
        const TnJsonValor nota = TnUtilJson::Parse(texto).Membro(QStringLiteral("notas"))->Item(0);
        const QString caminho = QString::fromLatin1(c.caminho);
        const QString obtido = TnJSONUtil::GetValueJSON(nota, caminho);
        // The service array is long, so its cases give a fragment and ask for it to be contained.
        // The fragment may span neighbouring members, which also fixes their order. The other
        // paths are compared whole.
        if (caminho == QLatin1String("servicos")) EXPECT_TRUE(obtido.contains(QString::fromUtf8(c.json))) << obtido.toStdString();
        else EXPECT_EQ(obtido, QString::fromUtf8(c.json));
    }
}

// Assembles the cancellation document twice, before and after the rows it looks up exist, without
// sending it.
TEST_F(NfseNuvemRun, DocumentoDeCancelamentoNacional)
{
    Escritorio(160);
    Linhas({9});
    TnGeradorLoteSIGISS g;
    // The 1 asks for the cancellation form, which adds the reason, protocol, type and NFS-e number
    // to the members of the sending form.
    g.FReq = Requisicao(1);
    g.SetNacional(true);
    // Neither the protocol row nor the NFS-e number: null and "".
    TnJsonValor d = TnUtilJson::Parse(g.MontarJson());
    // The names are listed in the order they appear, so the comparison fixes both which members
    // the root has and where the cancellation ones sit: between codigoIbgeCidade and homologacao.
    QStringList nomes;
    for (int i = 0; i < d.QtdeMembros(); ++i) nomes << d.NomeMembro(i);
    EXPECT_EQ(nomes, (QStringList{"notas", "usuario", "senha", "certificado", "senhaCertificado", "codigoIbgeCidade",
                                  "motivoCancelamento", "protocolo", "tipoCancelamento", "numeroNota", "homologacao",
                                  "numeroLote", "prestador"}));
    EXPECT_EQ(TnJSONUtil::GetValueJSON(d, QStringLiteral("protocolo")), QStringLiteral("null"));
    // The missing values differ in form: the protocol leaves as null and the number as an empty
    // string.
    EXPECT_EQ(TnJSONUtil::GetValueJSON(d, QStringLiteral("numeroNota")), QStringLiteral("\"\""));
    EXPECT_EQ(TnJSONUtil::GetValueJSON(d, QStringLiteral("tipoCancelamento")), QStringLiteral("1"));
    EXPECT_EQ(TnJSONUtil::GetValueJSON(d, QStringLiteral("motivoCancelamento")), QStringLiteral("null"));
    // With them (another office's row must not count).
    Inserir("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 5}, {"NUMEROLOTERPS", 50}, {"PROTOCOLORECEB", "PR-9"},
                                 {"DATAEMISSAO", QDateTime(QDate(2024, 3, 15), QTime(9, 0))}, {"STATUS", "2"},
                                 {"SERIERPSORIGINAL", "A"}, {"NUMERONSINICIO", 9}, {"NUMERONSFIM", 9}});
    // Same lot, series and numbers as the row above, with only the office different: a lookup that
    // left out CODIGOESCRIT could return "OUTRO".
    Inserir("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 6}, {"NUMEROLOTERPS", 50}, {"PROTOCOLORECEB", "OUTRO"},
                                 {"DATAEMISSAO", QDateTime(QDate(2024, 3, 15), QTime(9, 0))}, {"STATUS", "2"},
                                 {"SERIERPSORIGINAL", "A"}, {"NUMERONSINICIO", 9}, {"NUMERONSFIM", 9}});
    Inserir("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 5}, {"SERIENS", "A"}, {"NUMERONS", 9}, {"NFSENUMERO", "3301"}});
    // The same generator is used again, so this also shows that the database is read for each
    // document and not remembered from the first one.
    d = TnUtilJson::Parse(g.MontarJson());
    EXPECT_EQ(TnJSONUtil::GetValueJSON(d, QStringLiteral("protocolo")), QStringLiteral("\"PR-9\""));
    EXPECT_EQ(TnJSONUtil::GetValueJSON(d, QStringLiteral("numeroNota")), QStringLiteral("\"3301\""));
}

// A lot in which the middle RPS fails its checks must go on to the next one, and nothing of the
// failed RPS may be sent or recorded.
TEST_F(NfseNuvemRun, TresRpsOSegundoSemEmailDoCliente)
{
    Escritorio(40);
    // Changes RPS 8 alone; an empty text is enough to count as a missing e-mail.
    Linhas({7, 8, 9}, [](int n, TnClientDataSet& ds) {
        if (n == 8) ds.FieldByName(QStringLiteral("TomadorEmail"))->SetValue(QString());
    });
    // The rows that receive the NFS-e number. They start without NFSENUMERO, so a null afterwards
    // means nothing was written.
    for (int n : {7, 8, 9})
        Inserir("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 5}, {"SERIENS", "A"}, {"NUMERONS", n}});
    // Two answers for three RPS: they are handed out in order of arrival, and as 8 is not sent the
    // second one belongs to 9. Its number has leading zeros, "0001009", and is recorded as 1009.
    m_servidor.Responder(QStringLiteral("/api/v1/nfse/emitir"), QString(),
                         QList<TnRespostaTeste>{NuvemJson(aceito("1007", "[\"778\"]")), NuvemJson(aceito("0001009", "[\"779\"]"))});
    const TnGeradorLoteResponse r = TnGeradorLoteSIGISS().Exec(Requisicao());
    // The problem names its own RPS, not the last of the walk.
    EXPECT_TRUE(r.Erros.isEmpty()) << r.Erros.join(u'\n').toStdString();
    // The key is the series and the number, "A 8". Missing data of one RPS goes in this list and
    // leaves Erros empty.
    EXPECT_EQ(r.ErrosDoRps, (QList<QPair<QString, QString>>{
                                {QStringLiteral("A 8"), SnSigissEmailCliente.arg(QStringLiteral("Construções Ávila Ltda"))}}));
    // RPS 9 has lot 52 and not 51: the lot follows the position in the walk, so an RPS that is not
    // sent still uses up its number.
    EXPECT_EQ(r.Avisos, (QStringList{SnSigissRpsEnviado.arg(QStringLiteral("7")).arg(50),
                                     SnSigissRpsEnviado.arg(QStringLiteral("9")).arg(52)}));
    EXPECT_EQ(r.ExtensaoArquivo, QStringLiteral("txt"));
    // The text kept as the generated lot includes the last document sent.
    EXPECT_TRUE(r.LoteGerado.contains(QStringLiteral("\"numeroRps\":\"9\"")));
    // Two steps for each of the two documents sent; RPS 8 adds none.
    EXPECT_EQ(m_progresso.passos, 4);
    // A token before each document.
    const QList<TnRequisicaoTeste> todas = m_servidor.Requisicoes();
    QStringList caminhos;
    for (const auto& q : todas) caminhos << QString::fromUtf8(q.Caminho);
    // RPS 8 leaves no trace here, not even a token request, so the checks come before any contact
    // with the service.
    EXPECT_EQ(caminhos, (QStringList{"/api/v1/conta/acesso", "/api/v1/nfse/emitir", "/api/v1/conta/acesso", "/api/v1/nfse/emitir"}));
    const QList<TnRequisicaoTeste> envios = Envios(QStringLiteral("/api/v1/nfse/emitir"));
    ASSERT_EQ(envios.size(), 2);
    // The token the access request returned is what authorises the document that follows it.
    EXPECT_EQ(envios.at(0).Cabecalho("authorization"), ("Bearer " + kToken).toUtf8());
    EXPECT_EQ(envios.at(0).ContentType(), "application/json; charset=utf-8");
    EXPECT_TRUE(envios.at(1).Texto().contains(QStringLiteral("\"numeroLote\":\"52\"")));
    // Protocol rows of the two accepted RPS, and their NFS-e numbers.
    const QList<std::tuple<int, const char*, int>> protocolos{{50, "778", 7}, {52, "779", 9}};
    // The answer brought the protocol as an array, ["778"], and the plain text 778 is stored. The
    // lot is the generator's, 50 or 52, and not the 61 the answer states.
    for (const auto& [lote, protocolo, rps] : protocolos) {
        SCOPED_TRACE(lote);
        EXPECT_EQ(Valor(QStringLiteral("select PROTOCOLORECEB from LOTERPSPROTOCOLO where CODIGOESCRIT = 5 and NUMEROLOTERPS = ?"),
                        {lote}).toString(), QString::fromLatin1(protocolo));
        // Trimmed so that padding of the column does not affect the comparison.
        EXPECT_EQ(Valor(QStringLiteral("select STATUS from LOTERPSPROTOCOLO where CODIGOESCRIT = 5 and NUMEROLOTERPS = ?"), {lote})
                      .toString().trimmed(), QStringLiteral("2"));
        EXPECT_EQ(Valor(QStringLiteral("select NUMERONSINICIO from LOTERPSPROTOCOLO where CODIGOESCRIT = 5 and NUMEROLOTERPS = ?"),
                        {lote}).toInt(), rps);
    }
    // Counts the rows of the whole table, which rules out a row for lot 51 as well.
    EXPECT_EQ(Contar(QStringLiteral("LOTERPSPROTOCOLO")), 2);
    EXPECT_EQ(Valor(QStringLiteral("select NFSENUMERO from SERVICONOTACOMPLEM where NUMERONS = 7")).toString(), QStringLiteral("1007"));
    EXPECT_EQ(Valor(QStringLiteral("select NFSENUMERO from SERVICONOTACOMPLEM where NUMERONS = 9")).toString(), QStringLiteral("1009"));
    EXPECT_TRUE(Valor(QStringLiteral("select NFSENUMERO from SERVICONOTACOMPLEM where NUMERONS = 8")).isNull());
    // The internal-use switch is off: no request file.
    EXPECT_FALSE(QFile::exists(QDir(m_temp).filePath(QStringLiteral("RPS_7_JsonEnvio.json"))));
}

// Three ways to fail in one run: a refusal, an answer that is not JSON and an exception while
// recording. The first two must let the walk go on; the third ends it, and Exec still returns a
// response in place of throwing.
TEST_F(NfseNuvemRun, RecusasRespostasQueNaoSaoJsonEExcecaoNoMeio)
{
    Escritorio(40);
    Linhas({7, 8, 9});
    for (int n : {7, 8, 9})
        Inserir("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 5}, {"SERIENS", "A"}, {"NUMERONS", n}});
    // RPS 7 refused, 8 answered with an HTML page, 9 accepted under a lot
    // that already has a protocol row: the database refuses the row.
    const QString recusa = QStringLiteral("{\"success\":false,\"errors\":[\"Tomador inválido\"]}");
    // What a gateway in front of the service may return: a body that is not JSON under an error
    // status.
    TnRespostaTeste html = TnRespostaTeste::Texto(QStringLiteral("<html>Bad Gateway</html>"), 502);
    html.ContentType = "text/html";
    // In order for RPS 7, 8 and 9. The 9 is accepted by the service, so its error can only arise
    // after the answer.
    m_servidor.Responder(QStringLiteral("/api/v1/nfse/emitir"), QString(),
                         QList<TnRespostaTeste>{NuvemJson(recusa, 400), html, NuvemJson(aceito("1009", "[\"779\"]"))});
    // Lot 52 is the one the third row gets (50 + 2), so inserting its protocol meets an existing
    // key.
    Inserir("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 5}, {"NUMEROLOTERPS", 52}, {"PROTOCOLORECEB", "ANTIGO"},
                                 {"DATAEMISSAO", QDateTime(QDate(2024, 3, 1), QTime(9, 0))}, {"STATUS", "2"}});
    const TnGeradorLoteResponse r = TnGeradorLoteSIGISS().Exec(Requisicao());
    const QString txt = m_temp + QStringLiteral("/RPS_7.txt");
    // One error for each RPS, in the order of the walk. Fatal because the three are read by index
    // below.
    ASSERT_EQ(r.Erros.size(), 3) << r.Erros.join(u'\n').toStdString();
    // The message ends in the path of the file where the answer was saved. cleanPath on both sides
    // evens out doubled separators, which do not matter here.
    EXPECT_EQ(QDir::cleanPath(r.Erros.at(0)), QStringLiteral("Já informado. ") + QDir::cleanPath(txt));
    // The refusal is saved exactly as received, so the user can read the provider's own words.
    EXPECT_EQ(Arquivo(QStringLiteral("RPS_7.txt")), recusa);
    // The error names the RPS, the HTTP status and the beginning of the body. startsWith leaves
    // the end of the message free.
    EXPECT_TRUE(r.Erros.at(1).startsWith(QStringLiteral("RPS 8 série A: o serviço de NFS-e em nuvem devolveu uma resposta que "
                                                       "não é JSON (status HTTP 502): <html>Bad Gateway</html>")))
        << r.Erros.at(1).toStdString();
    // The text after the colon comes from the database and varies, so only the part that says
    // where the run stopped is fixed.
    EXPECT_TRUE(r.Erros.at(2).startsWith(QStringLiteral("Envio interrompido no RPS 9 série A: "))) << r.Erros.at(2).toStdString();
    EXPECT_TRUE(r.Avisos.isEmpty());
    // The refused row stays as it was; nothing else recorded.
    EXPECT_EQ(Contar(QStringLiteral("LOTERPSPROTOCOLO")), 1);
    // The number the service returned is not recorded either, when the protocol row it goes with
    // could not be stored.
    EXPECT_TRUE(Valor(QStringLiteral("select NFSENUMERO from SERVICONOTACOMPLEM where NUMERONS = 9")).isNull());
}

// Under 160 an accepted RPS and a refused one, with the files each leaves and the notices that
// name them.
TEST_F(NfseNuvemRun, NacionalAceitaERecusadaComArquivos)
{
    Escritorio(160);
    Linhas({7, 8});
    for (int n : {7, 8})
        Inserir("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 5}, {"SERIENS", "A"}, {"NUMERONS", n}});
    // The answer carries this XML in Base64. The file RPS_7.xml must hold it decoded.
    const QString xml = QStringLiteral("<NFSe><infNFSe Id=\"NFS4205407\"><nNFSe>3301</nNFSe></infNFSe></NFSe>");
    // The refusal is told by "success":false in the body, and its message becomes an error in
    // plain text, without JSON quotes.
    m_servidor.Responder(
        QStringLiteral("/api/v1/nfse/emitir"), QString(),
        QList<TnRespostaTeste>{NuvemJson(aceito("3301", "\"PN-1\"", QString::fromLatin1(xml.toUtf8().toBase64()))),
                               NuvemJson(QStringLiteral("{\"success\":false,\"errors\":[\"CNPJ inválido\"]}"))});
    const TnGeradorLoteResponse r = TnGeradorLoteSIGISS().Exec(Requisicao());
    const QString envio7 = PegarDirTemp() + QStringLiteral("RPS_7_JsonEnvio.json");
    const QString envio8 = PegarDirTemp() + QStringLiteral("RPS_8_JsonEnvio.json");
    // The order is that of the work: request file written, RPS sent, answer's XML saved. RPS 8 was
    // refused and stops after the first, which shows that the request file is written before the
    // answer is known.
    EXPECT_EQ(r.Avisos, (QStringList{QStringLiteral("Arquivo RPS_Json gerado em:") + envio7,
                                     SnSigissRpsEnviado.arg(QStringLiteral("7")).arg(50),
                                     QStringLiteral("XML Resposta: ") + PegarDirTemp() + QStringLiteral("RPS_7.xml"),
                                     QStringLiteral("Arquivo RPS_Json gerado em:") + envio8}));
    // The refusal is followed by the path of the request file, so the user can see what was sent.
    EXPECT_EQ(r.Erros, (QStringList{QStringLiteral("CNPJ inválido"), QStringLiteral("JSON Requisição: ") + envio8}));
    EXPECT_EQ(Arquivo(QStringLiteral("RPS_7.xml")), xml);
    EXPECT_EQ(Valor(QStringLiteral("select PROTOCOLORECEB from LOTERPSPROTOCOLO where NUMEROLOTERPS = 50")).toString(),
              QStringLiteral("PN-1"));
    // The request file holds the document with the credentials masked.
    const TnJsonValor doc = TnUtilJson::Parse(Arquivo(QStringLiteral("RPS_7_JsonEnvio.json")));
    // Reading the members one by one also proves that the masked file is still valid JSON.
    for (const char* m : {"senha", "certificado", "senhaCertificado"})
        EXPECT_EQ(TnUtilJson::GetValorJson(doc, QString::fromLatin1(m)), QStringLiteral("########")) << m;
    // The user is not treated as a credential and stays readable, here the office's CNPJ.
    EXPECT_EQ(TnUtilJson::GetValorJson(doc, QStringLiteral("usuario")), QStringLiteral("11222333000181"));
    // What was sent carries them in the clear.
    EXPECT_TRUE(Envios(QStringLiteral("/api/v1/nfse/emitir")).first().Texto().contains(kSenhaWs));
    // The checks above look at known files; this one searches what the run left on disk, whatever
    // the file's name.
    SemSegredosNosArquivos();
}

// With the internal-use switch on, system 40 also leaves request files and the log of the
// exchange.
TEST_F(NfseNuvemRun, UsoInternoGravaRequisicaoELogSemSegredos)
{
    Escritorio(40);
    // Set before Exec. With it off, the three-RPS run above leaves no RPS_7_JsonEnvio.json.
    m_cfg.Definir(QStringLiteral("sistema/usoInterno"), true);
    Linhas({7});
    Inserir("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 5}, {"SERIENS", "A"}, {"NUMERONS", 7}});
    m_servidor.Responder(QStringLiteral("/api/v1/nfse/emitir"), QString(), NuvemJson(aceito("1007", "[\"778\"]")));
    const TnGeradorLoteResponse r = TnGeradorLoteSIGISS().Exec(Requisicao());
    EXPECT_TRUE(r.Erros.isEmpty()) << r.Erros.join(u'\n').toStdString();
    EXPECT_EQ(r.Avisos.first(), QStringLiteral("Arquivo RPS_Json gerado em:") + PegarDirTemp() + QStringLiteral("RPS_7_JsonEnvio.json"));
    // The emission leaves its request and its answer under nfse/, but the token exchange must
    // leave no answer file, since its body is itself a credential.
    EXPECT_TRUE(QFile::exists(QDir(m_temp).filePath(QStringLiteral("nfse/SIGISS_RPS_7_request.json"))));
    EXPECT_TRUE(QFile::exists(QDir(m_temp).filePath(QStringLiteral("nfse/SIGISS_RPS_7_response.json"))));
    EXPECT_FALSE(QFile::exists(QDir(m_temp).filePath(QStringLiteral("nfse/SIGISS_token_response.json"))));
    SemSegredosNosArquivos();
}

// Cancels through the generator, which shares the walk and the document with the sending but goes
// to another path and fills RetornoCancelamento.
TEST_F(NfseNuvemRun, CancelamentoNacionalPeloGerador)
{
    Escritorio(160);
    Linhas({9});
    // The number of the NFS-e to cancel comes from this row. There is no protocol row, which does
    // not prevent the cancellation.
    Inserir("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 5}, {"SERIENS", "A"}, {"NUMERONS", 9}, {"NFSENUMERO", "3301"}});
    // One answer for each of the two runs. The second says "success":true but has a null protocol
    // and a message, and must still count as refused.
    m_servidor.Responder(QStringLiteral("/api/v1/nfse/cancelar"), QString(),
                         QList<TnRespostaTeste>{NuvemJson(aceito("3301", "\"PC-1\"")),
                                                NuvemJson(QStringLiteral("{\"success\":true,\"data\":{\"rps\":[{\"protocolo\":null,"
                                                                         "\"xmlRequisicao\":\"\"}],\"mensagens\":[{\"codigo\":\"E1\","
                                                                         "\"correcao\":\"Nota já cancelada\"}]}}"))});
    TnGeradorLoteResponse r = TnGeradorLoteSIGISS().Exec(Requisicao(1));
    EXPECT_TRUE(r.RetornoCancelamento.Sucesso);
    EXPECT_EQ(r.RetornoCancelamento.Status, QStringLiteral("2"));
    // Here the lot is the one in the answer, 61, and not the row's 50, unlike the sending, where
    // the generator's own lot is recorded.
    EXPECT_EQ(r.RetornoCancelamento.NumeroLote, 61);
    EXPECT_EQ(r.RetornoCancelamento.Protocolo, QStringLiteral("PC-1"));
    // The protocol of a cancellation is returned to the caller and adds no row to the table.
    EXPECT_EQ(Contar(QStringLiteral("LOTERPSPROTOCOLO")), 0);
    // None of the notices may say that an RPS was sent, since the same code path produces that
    // notice when sending.
    for (const QString& a : r.Avisos) EXPECT_FALSE(a.startsWith(QStringLiteral("RPS número"))) << a.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(m_temp).filePath(QStringLiteral("RPS_9_JsonCancelamento.json"))));
    // Proves that the cancellation did not go through the sending path as well.
    EXPECT_EQ(Envios(QStringLiteral("/api/v1/nfse/emitir")).size(), 0);
    // Refused with messages: the first correction, the answer in the destination folder.
    m_rps.First();
    // The first run walked the rows to the end, hence the return to the first one. The request is
    // built again and the second answer is served.
    r = TnGeradorLoteSIGISS().Exec(Requisicao(1));
    EXPECT_FALSE(r.RetornoCancelamento.Sucesso);
    // The text comes from the message's `correcao` member, the only readable text this answer has.
    EXPECT_EQ(r.RetornoCancelamento.Mensagem, QStringLiteral("Nota já cancelada"));
    EXPECT_EQ(QDir::cleanPath(r.RetornoCancelamento.ArquivoRetorno), QDir::cleanPath(m_destino + QStringLiteral("/Cancelar_Nfse_9.json")));
    EXPECT_TRUE(QFile::exists(r.RetornoCancelamento.ArquivoRetorno));
}

// The query fills its answer from two sources: the service gives the number, code, link and state,
// and the request gives the series, RPS number and date. Both are checked, for a valid note and
// for a cancelled one, followed by the exact text sent.
TEST_F(NfseNuvemTeste, ConsultaDoSistema40)
{
    Escritorio(40);
    TnConsultadorNfseRequest req;
    req.CodigoEscrit = 5;
    req.CfgNfse = &m_cfgNfse;
    req.NumeroLoteRPS = 50;
    req.Protocolo = QStringLiteral("778");
    req.SerieRPSOriginal = QStringLiteral("A");
    // A range of a single RPS. The number sent in identificacaoRps, "7", is this one.
    req.NumeroNSInicio = 7;
    req.NumeroNSFim = 7;
    req.CnpjEscrit = QStringLiteral("11222333000181");
    req.InscrMunicEscrit = QStringLiteral("4471");
    // This code is what leaves as codigoIbgeCidade and as the provider's codigoMunicipio in the
    // text compared below.
    req.CodigoRAISEscrit = QStringLiteral("8105");
    req.DataEmissao = QDateTime(QDate(2024, 3, 15), QTime(9, 0));
    // The argument is put in without quotes, so that `cancelado` is a JSON boolean and not a text.
    auto resposta = [](const char* cancelado) {
        return NuvemJson(QStringLiteral("{\"success\":true,\"data\":{\"rps\":[{\"numeroNota\":\"1007\",\"numeroLote\":\"50\","
                                        "\"codigoVerificador\":\"AB12\",\"linkNfse\":\"https://nfse.invalid/1007\","
                                        "\"cancelado\":%1,\"xmlResposta\":\"<x/>\"}]}}")
                             .arg(QString::fromLatin1(cancelado)));
    };
    // A valid note has status "1" and a cancelled one "2".
    const struct {
        const char* cancelado;
        const char* status;
    } casos[] = {{"false", "1"}, {"true", "2"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cancelado);
        // Set again in each round, so the query meets the answer of its own case.
        m_servidor.Responder(QStringLiteral("/api/v1/nfse/consultar"), QString(), resposta(c.cancelado));
        const TnConsultadorNfseResponse r = TnConsultadorNfseSIGISS().Exec(req);
        EXPECT_TRUE(r.Erros.isEmpty());
        ASSERT_EQ(r.NfseGeradas.size(), 1);
        const TnNfseResumo& n = r.NfseGeradas.first();
        EXPECT_EQ(n.NfseNumero, QStringLiteral("1007"));
        EXPECT_EQ(n.CodigoVerif, QStringLiteral("AB12"));
        EXPECT_EQ(n.Status, QString::fromLatin1(c.status));
        // The answer has neither series nor RPS number nor date, so these three can only be copies
        // of what was asked.
        EXPECT_EQ(n.SerieNS, QStringLiteral("A"));
        EXPECT_EQ(n.NumeroNS, 7);
        EXPECT_EQ(n.DataEmissao, req.DataEmissao);
        // Under 40 the XML in the answer is plain text and is used as it came. The link follows it
        // after two carriage returns.
        EXPECT_EQ(r.XML, QStringLiteral("Xml: <x/>\r\rDanfe: https://nfse.invalid/1007"));
        EXPECT_EQ(r.Avisos, QStringList{QStringLiteral("https://nfse.invalid/1007")});
    }
    // A query asks for a token first, so the last request received is the query itself.
    const QString enviado = m_servidor.Ultima().Texto();
    // The whole text is compared, so a member added, moved or changed from string to number fails
    // here. Contact data is absent from the request and leaves as empty strings.
    EXPECT_EQ(enviado, QStringLiteral("{\"identificacaoRps\":{\"serie\":\"A\",\"numero\":\"7\"},\"certificado\":\"") + kCertificado +
                           QStringLiteral("\",\"senhaCertificado\":\"") + kSenhaCert +
                           QStringLiteral("\",\"codigoIbgeCidade\":\"8105\",\"numeroLote\":\"50\",\"protocolo\":\"778\","
                                          "\"senha\":\"") + kSenhaWs +
                           QStringLiteral("\",\"prestador\":{\"cpfcnpj\":\"11222333000181\",\"im\":\"4471\","
                                          "\"codigoMunicipio\":\"8105\"},\"contato\":{\"telefone\":\"\",\"email\":\"\","
                                          "\"telefoneDdd\":\"\"}}"));
    // Not yet an NFS-e: the messages are the error; a refusal: the whole answer.
    const QString semNota = QStringLiteral("{\"success\":true,\"data\":{\"rps\":[{\"codigoVerificador\":null}],"
                                           "\"mensagens\":[{\"mensagem\":\"Em processamento\"}]}}");
    const QString recusa = QStringLiteral("{\"success\":false,\"errors\":[\"Protocolo inexistente\"]}");
    // Both answers yield no note, but they differ in "success": where it is true the `mensagens`
    // array alone is the error, where it is false the full body is.
    for (const QString& a : {semNota, recusa}) {
        m_servidor.Responder(QStringLiteral("/api/v1/nfse/consultar"), QString(), NuvemJson(a));
        const TnConsultadorNfseResponse r = TnConsultadorNfseSIGISS().Exec(req);
        EXPECT_TRUE(r.NfseGeradas.isEmpty());
        // The array is kept as raw JSON, brackets included.
        EXPECT_EQ(r.Erros, QStringList{a == recusa ? recusa : QStringLiteral("[{\"mensagem\":\"Em processamento\"}]")});
    }
}

// Under 160 the number and the key are read from the XML inside the answer, and the query also
// writes them to the invoice's complement row.
TEST_F(NfseNuvemTeste, ConsultaNacionalAtualizaNumeroEChave)
{
    Escritorio(160);
    // The row the query updates, found by office, series and number; it starts without a number
    // and without a code.
    Inserir("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 5}, {"SERIENS", "A"}, {"NUMERONS", 7}});
    // Protocolo is left unset on purpose: it must leave as null in the document checked at the
    // end.
    TnConsultadorNfseRequest req;
    req.CodigoEscrit = 5;
    req.CfgNfse = &m_cfgNfse;
    req.NumeroLoteRPS = 50;
    req.SerieRPSOriginal = QStringLiteral("A");
    req.NumeroNSInicio = 7;
    req.CnpjEscrit = QStringLiteral("11222333000181");
    req.CodigoRAISEscrit = QStringLiteral("8105");
    // The key: 50 characters from the 17th of "<infNFSe".
    const QString chave = QStringLiteral("42054072211222333000181000000000000330124030000000");
    // Guards the test's own data: with another length the comparison below would fail for a reason
    // that has nothing to do with the query.
    ASSERT_EQ(chave.size(), 50);
    // The text `<infNFSe Id="NFS` has 16 characters, which is why the key begins at the 17th.
    const QString xml = QStringLiteral("<NFSe><infNFSe Id=\"NFS") + chave + QStringLiteral("\"><nNFSe>3301</nNFSe></infNFSe></NFSe>");
    // The note number "x" and the code "?" are decoys: a query that took them from the answer's
    // members, as system 40 does, would fail the checks below.
    m_servidor.Responder(QStringLiteral("/api/v1/nfse/consultar"), QString(),
                         NuvemJson(QStringLiteral("{\"success\":true,\"data\":{\"rps\":[{\"numeroNota\":\"x\",\"numeroLote\":\"50\","
                                                  "\"codigoVerificador\":\"?\",\"linkNfse\":\"\",\"cancelado\":false,"
                                                  "\"xmlResposta\":\"%1\"}]}}")
                                       .arg(QString::fromLatin1(xml.toUtf8().toBase64()))));
    const TnConsultadorNfseResponse r = TnConsultadorNfseSIGISS().Exec(req);
    ASSERT_EQ(r.NfseGeradas.size(), 1) << r.Erros.join(u'\n').toStdString();
    EXPECT_EQ(r.NfseGeradas.first().NfseNumero, QStringLiteral("3301"));
    EXPECT_EQ(r.NfseGeradas.first().CodigoVerif, chave);
    // The XML is returned decoded, without the labels and the link that system 40 adds.
    EXPECT_EQ(r.XML, xml);
    // Both columns are written by the query itself, not by its caller.
    EXPECT_EQ(Valor(QStringLiteral("select NFSENUMERO from SERVICONOTACOMPLEM where NUMERONS = 7")).toString(), QStringLiteral("3301"));
    EXPECT_EQ(Valor(QStringLiteral("select NFSECODIGOVERIF from SERVICONOTACOMPLEM where NUMERONS = 7")).toString(), chave);
    // The query document of 160.
    const TnJsonValor d = TnUtilJson::Parse(m_servidor.Ultima().Texto());
    // The member starts with a capital here, whereas the sending document of 160 calls it
    // `homologacao`. JSON names are case-sensitive, so the two are not interchangeable.
    EXPECT_EQ(TnJSONUtil::GetValueJSON(d, QStringLiteral("Homologacao")), QStringLiteral("false"));
    // A missing contact is null under 160, where system 40 sends empty strings.
    EXPECT_EQ(TnJSONUtil::GetValueJSON(d, QStringLiteral("contato")),
              QStringLiteral("{\"telefone\":null,\"email\":null,\"telefoneDdd\":null}"));
    EXPECT_EQ(TnJSONUtil::GetValueJSON(d, QStringLiteral("protocolo")), QStringLiteral("null"));
    EXPECT_TRUE(QFile::exists(QDir(m_temp).filePath(QStringLiteral("RPS_7_JsonConsulta.json"))));
    SemSegredosNosArquivos();
}

// When the service cannot be reached, the query and the cancellation return one error that says
// which address failed, and let no exception out.
TEST_F(NfseNuvemTeste, ConsultaEFalhaDeTransporteDizemOQueAconteceu)
{
    Escritorio(40);
    // Port 1 of the local machine, where no service is expected to listen, so the connection fails
    // without leaving the computer. The address ends in '/', and the error below shows that
    // joining it to the path does not double it.
    m_cfg.Definir(QStringLiteral("nfse/servicos/") + SnChaveSigissUrl, QStringLiteral("https://127.0.0.1:1/"));
    TnConsultadorNfseRequest req;
    req.CodigoEscrit = 5;
    req.CfgNfse = &m_cfgNfse;
    const TnConsultadorNfseResponse r = TnConsultadorNfseSIGISS().Exec(req);
    ASSERT_EQ(r.Erros.size(), 1);
    // The address of the token request, the first contact of a query: the failure is reported from
    // there and the query itself is not attempted.
    EXPECT_TRUE(r.Erros.first().contains(QStringLiteral("https://127.0.0.1:1/api/v1/conta/acesso"))) << r.Erros.first().toStdString();
    // Almost empty, which is enough because the run ends at the connection.
    TnCanceladorNfseRequest c;
    c.CodigoEscrit = 5;
    c.CfgNfse = &m_cfgNfse;
    const TnCanceladorNfseResponse rc = TnCanceladorNfseSIGISS().Exec(c);
    EXPECT_FALSE(rc.Sucesso);
    ASSERT_EQ(rc.Erros.size(), 1);
    EXPECT_TRUE(rc.Erros.first().contains(QStringLiteral("127.0.0.1:1"))) << rc.Erros.first().toStdString();
}

// An accepted and a refused cancellation of system 40. It takes its data from the request alone,
// with no RPS rows involved.
TEST_F(NfseNuvemTeste, CancelamentoDoSistema40)
{
    Escritorio(40);
    TnCanceladorNfseRequest req;
    req.CodigoEscrit = 5;
    req.CnpjEscrit = QStringLiteral("11222333000181");
    req.InscrMunicipalEscrit = QStringLiteral("4471");
    // Two municipality codes with different uses: the office's goes as a number in the provider's
    // data, and the note's, on the next line, as the text in codigoIbgeCidade.
    req.CodigoMunicipioEscrit = QStringLiteral("8105");
    req.CodigoMunicipioNota = QStringLiteral("4205407");
    req.NfseResumo.NfseNumero = QStringLiteral("1007");
    req.NfseResumo.SerieNS = QStringLiteral("A");
    req.CfgNfse = &m_cfgNfse;
    const QString aceita = QStringLiteral("{\"success\":true,\"data\":{\"rps\":[{\"numeroNota\":\"1007\"}]}}");
    m_servidor.Responder(QStringLiteral("/api/v1/nfse/cancelar"), QString(), NuvemJson(aceita));
    const QDateTime agora(QDate(2024, 4, 2), QTime(11, 0));
    // Fixes the clock so that the cancellation date can be compared exactly. The date is captured
    // by copy, so the function does not depend on the local variable.
    SetRelogio([agora] { return agora; });
    const TnCanceladorNfseResponse r = TnCanceladorNfseSIGISS().Exec(req);
    // The clock is shared by the whole program, so it is put back right after the call that needed
    // it.
    SetRelogio(nullptr);
    EXPECT_TRUE(r.Sucesso);
    EXPECT_TRUE(r.SomenteSolicitacao);
    // The accepted answer has no date in it: the cancellation takes the clock's.
    EXPECT_EQ(r.DataCancelamento, agora);
    EXPECT_EQ(r.ExtensaoArquivo, QStringLiteral("txt"));
    // The answer is returned unchanged, with extension "txt", for the caller to save.
    EXPECT_EQ(r.Conteudo, aceita);
    EXPECT_TRUE(r.Erros.isEmpty());
    // Compared as a whole text. Address fields the request leaves empty are still sent, as empty
    // strings, and the provider's codigoMunicipio is a number in both places.
    EXPECT_EQ(m_servidor.Ultima().Texto(),
              QStringLiteral("{\"motivoCancelamento\":\"Cancelamento\",\"numeroNota\":\"1007\",\"usuario\":\"") + kCertificado +
                  QStringLiteral("\",\"senha\":\"") + kSenhaWs + QStringLiteral("\",\"certificado\":\"") + kCertificado +
                  QStringLiteral("\",\"senhaCertificado\":\"") + kSenhaCert +
                  QStringLiteral("\",\"codigoIbgeCidade\":\"4205407\",\"prestador\":{\"cpfcnpj\":\"11222333000181\","
                                 "\"im\":\"4471\",\"codigoMunicipio\":8105,\"endereco\":{\"logradouro\":\"\",\"numero\":\"\","
                                 "\"complemento\":\"\",\"bairro\":\"\",\"codigoMunicipio\":8105,\"descricaoMunicipio\":\"\","
                                 "\"cidade\":\"\"}}}"));
    // Refused with messages: the first message's text as JSON; the answer kept.
    const QString recusada = QStringLiteral("{\"success\":true,\"data\":{\"rps\":[{\"numeroNota\":null}],"
                                            "\"mensagens\":[{\"mensagem\":\"Prazo expirado\"}]}}");
    // "success":true does not settle it: with a null note number and a message, the cancellation
    // counts as refused.
    m_servidor.Responder(QStringLiteral("/api/v1/nfse/cancelar"), QString(), NuvemJson(recusada));
    const TnCanceladorNfseResponse r2 = TnCanceladorNfseSIGISS().Exec(req);
    EXPECT_FALSE(r2.Sucesso);
    // The quotes are part of the expected value: the message's text is kept in its JSON form.
    EXPECT_EQ(r2.Erros, QStringList{QStringLiteral("\"Prazo expirado\"")});
    // Kept on a refusal too, so the user can read the full answer.
    EXPECT_EQ(r2.Conteudo, recusada);
}

// Each RPS reports the first datum it lacks and stops there. The order is telephone, municipality,
// company e-mail, client e-mail and tax code.
TEST_F(NfseNuvemRun, ChecagensObrigatoriasNaOrdem)
{
    Escritorio(40);
    const QString cliente = QStringLiteral("Construções Ávila Ltda");
    struct Caso {
        const char* nome;
        QList<const char*> vazios;  // columns emptied
        // The company's e-mail is read from the ESTAB table and not from the RPS row, hence a
        // switch apart from the list of columns.
        bool semEmailEmpresa;
        QString erro;
    };
    // Most cases lack more than one datum, so the message shows which check runs first: "sem DDD"
    // also has no municipality and no company e-mail, and must still report the telephone. A
    // missing area code and a missing number give the same message.
    const QList<Caso> casos{
        {"sem DDD", {"TomadorContatoDDD", "TomadorEnderecoCodigoMunicipio"}, true, SnSigissDddTelefone.arg(cliente)},
        {"sem telefone", {"TomadorContatoTelefone"}, false, SnSigissDddTelefone.arg(cliente)},
        {"sem município", {"TomadorEnderecoCodigoMunicipio", "TomadorEmail"}, true, SnSigissMunicipioCliente.arg(cliente)},
        {"sem e-mail da empresa", {"TomadorEmail", "ServicoCodigoTributacaoMunicipio"}, true, SnSigissEmailEmpresa.arg(5)},
        {"sem e-mail do cliente", {"TomadorEmail", "ServicoCodigoTributacaoMunicipio"}, false, SnSigissEmailCliente.arg(cliente)},
        {"sem código de tributação", {"ServicoCodigoTributacaoMunicipio"}, false, SnSigissCodigoTributacao},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // An invalid QVariant is bound as NULL. The other branch puts the e-mail back, since the
        // table keeps the change of the previous case.
        ExecutarOutroDesktop(QStringLiteral("update ESTAB set EMAIL = ?"),
                             {c.semEmailEmpresa ? QVariant() : QVariant(QStringLiteral("fiscal@escritorio.com.br"))});
        // Linhas appends, so rows left from the previous case would be checked again and add their
        // own errors.
        while (!m_rps.IsEmpty()) {
            m_rps.First();
            m_rps.Delete();
        }
        Linhas({7}, [&c](int, TnClientDataSet& ds) {
            for (const char* v : c.vazios) ds.FieldByName(QString::fromLatin1(v))->SetValue(QString());
        });
        const TnGeradorLoteResponse r = TnGeradorLoteSIGISS().Exec(Requisicao());
        // Missing data is a matter of the RPS, so the list of run errors stays empty.
        EXPECT_TRUE(r.Erros.isEmpty()) << r.Erros.join(u'\n').toStdString();
        // Exactly one entry, although the row may lack three things.
        EXPECT_EQ(r.ErrosDoRps, (QList<QPair<QString, QString>>{{QStringLiteral("A 7"), c.erro}}));
    }
    // Covers the six runs together: not one document went out.
    EXPECT_TRUE(Envios(QStringLiteral("/api/v1/nfse/emitir")).isEmpty());
    // The counter was not reset between the cases, so 0 holds for all of them.
    EXPECT_EQ(m_progresso.passos, 0);
}

// The token request identifies the program with its own user and key, set in the configuration and
// separate from the office's credentials.
TEST_F(NfseNuvemRun, CredenciaisDoPedidoDeTokenSaoConfiguracaoCifrada)
{
    Escritorio(40);
    // Turned on so that the request and answer files are written; otherwise the search at the end
    // would have little to look through.
    m_cfg.Definir(QStringLiteral("sistema/usoInterno"), true);
    m_cfg.Definir(QStringLiteral("nfse/servicos/") + SnChaveSigissUsuario, QStringLiteral("tarvo-fin"));
    // Stored encrypted and expected decrypted in the header below, so the generator has to decrypt
    // it before use.
    m_cfg.Definir(QStringLiteral("nfse/servicos/") + SnChaveSigissChave, nSegredo::Cifrar(QStringLiteral("Chave-Acesso-5521")));
    Linhas({7});
    Inserir("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 5}, {"SERIENS", "A"}, {"NUMERONS", 7}});
    m_servidor.Responder(QStringLiteral("/api/v1/nfse/emitir"), QString(), NuvemJson(aceito("1007", "[\"778\"]")));
    const TnGeradorLoteResponse r = TnGeradorLoteSIGISS().Exec(Requisicao());
    EXPECT_TRUE(r.Erros.isEmpty()) << r.Erros.join(u'\n').toStdString();
    const QList<TnRequisicaoTeste> tokens = Envios(QStringLiteral("/api/v1/conta/acesso"));
    // One document, one token.
    ASSERT_EQ(tokens.size(), 1);
    // HTTP Basic: the word, a space and the Base64 of "user:key".
    EXPECT_EQ(tokens.first().Cabecalho("authorization"), "Basic " + QByteArray("tarvo-fin:Chave-Acesso-5521").toBase64());
    // Walks the temporary folder with its subfolders, since the log of the exchange is written
    // under nfse/. The key belongs to this test alone, so it is searched for here, apart from the
    // common secrets.
    for (QDirIterator it(m_temp, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("Chave-Acesso-5521")) << f.fileName().toStdString();
    }
    SemSegredosNosArquivos();
}

// The dialog runs a lot of system 40 from the factory to the service: the
// generation adapter fills the RPS from the invoices, the cloud generator
// sends each one, the dialog shows what happened and suggests the next lot.
TEST_F(NfseNuvemTeste, DialogoGeraLoteDoSistema40PelaFabrica)
{
    using apoio_faturamento::InserirNota;
    // Country, state, municipality and street type come first because the office and the client
    // refer to them by code.
    InserirLinha("PAIS", {{"CODIGOPAIS", 1058}, {"NOMEPAIS", "Brasil"}});
    InserirLinha("ESTADO", {{"SIGLAESTADO", "SC"}, {"NOMEESTADO", "Santa Catarina"}, {"CODIGOPAIS", 1058},
                            {"ESTADOBRASIL", "1"}, {"CODIGOIBGE", 42}});
    // The municipality has three codes: 10 is the one the other tables refer to, and the two
    // others are those the documents carry.
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"NOMEMUNIC", "Florianópolis"},
                               {"CODIGORAIS", 8105}, {"CODIGOFEDERAL", 4205407}});
    InserirLinha("TIPOLOGRADOURO", {{"CODIGOTIPOLOGRAD", 1}, {"DESCRTIPOLOGRAD", "Rua"}});
    // The office's CNPJ is stored with punctuation. The document must carry the digits alone,
    // checked below in `usuario`.
    ExecutarOutroDesktop(QStringLiteral("update ESTAB set CODIGOTIPOLOGRAD = 1, SIGLAESTADO = 'SC', CODIGOMUNIC = 10, "
                                        "INSCRFEDERAL = '11.222.333/0001-81', INSCRMUNIC = '12345'"));
    Escritorio(40);
    // NUMEROLOTE 11 is the last lot used, so the dialog must suggest 12.
    InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 5}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                   {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"},
                                   {"DETALHASERVICOSNF", 1}, {"NUMEROLOTE", 11}});
    // The client has area code, telephone, e-mail and municipality because the mandatory checks
    // stop an RPS that lacks one of them.
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 12}, {"RAZAOSOCIALCLIENTE", "Cliente Doze Ltda"},
                             {"INSCRFEDERAL", "11.444.777/0001-61"}, {"TIPOINSCR", 2}, {"SIGLAESTADO", "SC"},
                             {"CODIGOMUNIC", 10}, {"LOGRADCLIENTE", "AV"}, {"ENDERECOCLIENTE", "Beira-Mar"},
                             {"NUMENDERCLIENTE", "100"}, {"BAIRROENDERCLIENTE", "Centro"}, {"CEPENDERCLIENTE", "88015-200"},
                             {"EMAILCLIENTE", "cobranca@cliente.com.br"}, {"DDDFONECLIENTE", "48"},
                             {"NUMEROFONECLIENTE", "33334444"}});
    InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 5}, {"CODIGOCLIENTE", 12}, {"IRRF", "1"}, {"PIS", "1"},
                                     {"COFINS", "1"}, {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"},
                                     {"CODIGOCAIXACONTA", 1}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 10}, {"DESCRSERVICOESCRIT", "CONSULTORIA"},
                                   {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", 1}, {"PIS", "1"}, {"COFINS", "1"},
                                   {"CSLL", "1"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    // Two invoices, so that the lot number is seen to advance within one run: 12 for RPS 5 and 13
    // for RPS 6.
    for (int numero : {5, 6}) {
        // The ISS agrees with the item below: 5% of 1000.00 is 50.00.
        InserirNota(5, "A", numero, {{"CODIGOCLIENTE", 12}, {"VALORISS", "50.00"}, {"ALIQISS", "5"}});
        InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 5}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"SEQSERVNOTAITEM", 1},
                                         {"CODIGOSERVICOESCRIT", 10}, {"QTDADESERVNOTAITEM", "1"},
                                         {"VALORUNITSERVNOTAITEM", "1000.00"}, {"VALORTOTALSERVNOTAITEM", "1000.00"},
                                         {"CODIGOMUNICIPAL", "1701"}});
        // Also the row where the NFS-e number is recorded after each answer.
        InserirLinha("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 5}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"RPSSUBSTITUIDO", "0"},
                                            {"INTERMSERVICO", "0"}, {"TIPOINSCRINTERMEDIARIO", 1}, {"CONSTRUCAOCIVIL", "0"},
                                            {"NATUREZAOPERACAO", 1}, {"SIGLAESTADOLOCALTRIB", "SC"}, {"CODIGOMUNICLOCALTRIB", 10},
                                            {"SIGLAESTADOLOCALPREST", "SC"}, {"CODIGOMUNICLOCALPREST", 10},
                                            {"OPTANTESIMPLESNACIONAL", "1"}, {"INCENTIVADORCULTURAL", "0"},
                                            {"CODIGOCNAESERVICO", "6920601"}, {"CODIGOTRIBMUNICSERVICO", "0107"}});
    }
    // In the order the RPS are walked: the first answer is for 5, the second for 6.
    m_servidor.Responder(QStringLiteral("/api/v1/nfse/emitir"), QString(),
                         QList<TnRespostaTeste>{NuvemJson(aceito("9005", "[\"P5\"]")), NuvemJson(aceito("9006", "[\"P6\"]"))});

    // The guard owns the module and frees it when the test ends, also when an ASSERT returns
    // early. `d` is a view of the same object and must not be deleted.
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDPGerarArqRPSBase")));
    auto* d = dynamic_cast<TTarvoDPGerarArqRPSBase*>(guarda.get());
    ASSERT_NE(d, nullptr);
    d->Param(QStringLiteral("pCodigoEscrit")).SetValue(QStringLiteral("5"));
    // Setting the value alone does not do what leaving the field does. This call stands for the
    // user leaving the office field, after which the lot is suggested; it has to come after the
    // value and before the check of pLote.
    d->npqPowerParam.SairParam(QStringLiteral("pCodigoEscrit"));
    EXPECT_EQ(d->Param(QStringLiteral("pLote")).GetAsString(), QStringLiteral("12"));
    d->Param(QStringLiteral("pSerieNF")).SetValue(QStringLiteral("A"));
    d->Param(QStringLiteral("pNumNotaInicio")).SetValue(QStringLiteral("5"));
    // The range is inclusive: from 5 to 6 are two RPS.
    d->Param(QStringLiteral("pNumNotaFinal")).SetValue(QStringLiteral("6"));
    d->Param(QStringLiteral("pPath")).SetValue(m_destino);
    d->Executar();
    // The generator's notices reach the user through the message tree, so they are looked for
    // there. `contains` tolerates other notices, such as those about files.
    const QStringList avisos = d->MsgTree().Textos(ntMsgAviso);
    EXPECT_TRUE(avisos.contains(SnSigissRpsEnviado.arg(QStringLiteral("5")).arg(12))) << d->MsgTree().TodosTextos().join(u'\n').toStdString();
    EXPECT_TRUE(avisos.contains(SnSigissRpsEnviado.arg(QStringLiteral("6")).arg(13))) << d->MsgTree().TodosTextos().join(u'\n').toStdString();
    // Checked apart from the notices, because an RPS may be sent and still leave an error when its
    // result is recorded.
    EXPECT_EQ(d->MsgTree().Count(ntMsgErro), 0) << d->MsgTree().TodosTextos().join(u'\n').toStdString();
    const QList<TnRequisicaoTeste> rs = m_servidor.Requisicoes();
    // A token and a document for each RPS, so index 1 holds the first document.
    ASSERT_EQ(rs.size(), 4);
    const TnJsonValor doc = TnUtilJson::Parse(rs.at(1).Texto());
    EXPECT_EQ(TnUtilJson::GetValorJson(doc, QStringLiteral("numeroLote")), QStringLiteral("12"));
    EXPECT_EQ(TnUtilJson::GetValorJson(doc, QStringLiteral("usuario")), QStringLiteral("11222333000181"));
    // The value started in the CLIENTE table, so this follows it through the adapter, the RPS row
    // and the document.
    EXPECT_EQ(TnUtilJson::GetValorJson(doc.Membro(QStringLiteral("notas"))->Item(0), QStringLiteral("tomador/contato/email")),
              QStringLiteral("cobranca@cliente.com.br"));
    // The second RPS is checked because it proves both the advanced lot, 13, and that each answer
    // was recorded under its own number.
    EXPECT_EQ(Valor(QStringLiteral("select PROTOCOLORECEB from LOTERPSPROTOCOLO where CODIGOESCRIT = 5 and NUMEROLOTERPS = 13"))
                  .toString(), QStringLiteral("P6"));
    EXPECT_EQ(Valor(QStringLiteral("select NFSENUMERO from SERVICONOTACOMPLEM where CODIGOESCRIT = 5 and NUMERONS = 6")).toString(),
              QStringLiteral("9006"));
    // The lot file the user keeps is the document sent with its credentials
    // masked (the run's folders are searched for the secrets as each test ends).
    const QStringList lotes = QDir(m_destino).entryList({QStringLiteral("Lote_RPS_*.txt")}, QDir::Files);
    // Without this the loop below would pass with no file at all. The message lists what the
    // folder does hold.
    ASSERT_FALSE(lotes.isEmpty()) << QDir(m_destino).entryList(QDir::Files).join(u' ').toStdString();
    for (const QString& nome : lotes) {
        QFile f(QDir(m_destino).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The file is parsed and not searched as text, so the lot file has to be valid JSON after
        // masking.
        const TnJsonValor lote = TnUtilJson::Parse(QString::fromUtf8(f.readAll()));
        for (const char* membro : {"senha", "certificado", "senhaCertificado"})
            EXPECT_EQ(TnUtilJson::GetValorJson(lote, QString::fromLatin1(membro)).toStdString(), SnMascaraLog.toStdString())
                << nome.toStdString() << " " << membro;
        // Masking stops at the credentials: the user stays readable.
        EXPECT_EQ(TnUtilJson::GetValorJson(lote, QStringLiteral("usuario")), QStringLiteral("11222333000181")) << nome.toStdString();
    }
    // The next lot the dialog suggests follows the last one used.
    const int ultimo = Valor(QStringLiteral("select NUMEROLOTE from CFGESCRITORIO where CODIGOESCRIT = 5")).toInt();
    // At least the last lot sent, 13; a larger value is accepted.
    EXPECT_GE(ultimo, 13);
    // Ties the suggestion to what was stored: with 13 in the table the dialog shows 14, without
    // having to leave the office field again.
    EXPECT_EQ(d->Param(QStringLiteral("pLote")).GetAsString(), QString::number(ultimo + 1));
}
