// The provider of NFS-e system 154 against the loopback TLS service: the
// document of one RPS written by hand from its member table, the answers of
// a send and of a cancellation, and the access token kept out of every file.
#include "ApoioTesteVHSys.h"
#include "ApoioTesteNfseNuvem.h"
#include "nfse/modelo/TarvoNfseEddyData_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/rps/TarvoDPGerarArqRpsObj_U.h"
#include "ApoioTesteFaturamento.h"
#include "registration/nDMPowerParam.h"
#include <QDirIterator>
#include "data/nClientDataSet.h"
#include "data/nField.h"

namespace eddydata_teste {

using namespace apoio_rest_api;

// The same value goes into the stored configuration and is searched for in the log and in the
// written files at the end. The expected request bodies spell it out as a literal,
// "tok-eddy-6612", so changing it here means changing those strings as well.
const QString kEdTokenTeste = QStringLiteral("tok-eddy-6612");

// One RPS as name and value pairs, with values picked so that formatting shows in the document:
// 1234.50 must lose its trailing zero, 12.345 and 37.035 must round to two decimals, the empty
// ServicoAliqInss must come out as 0, and the 15:47 in DataEmissao must be dropped. The names have
// to be fields of the dataset, because Linha looks each one up by name.
const QList<QPair<const char*, QVariant>> kLinhaEd{
    {"NumeroLote", "41"},
    {"IdentificacaoRpsNumero", "120"},
    {"IdentificacaoRpsSerie", "A"},
    {"DataEmissao", QDateTime(QDate(2024, 3, 5), QTime(15, 47))},
    {"NaturezaOperacao", "2"},
    {"TomadorRazaoSocial", QStringLiteral("Padaria São João")},
    {"TomadorInscrFederal", "11.222.333/0001-44"},
    {"TomadorInscricaoMunicipal", ""},
    {"TomadorEnderecoCep", "01002-000"},
    {"TomadorEndereco", "Rua Y"},
    {"TomadorEnderecoNumero", "12"},
    {"TomadorEnderecoBairro", "Vila"},
    {"TomadorEmail", ""},
    {"TomadorEnderecoComplemento", ""},
    {"TomadorEnderecoUf", "SP"},
    {"TomadorEnderecoCodigoMunicipio", "3550308"},
    {"ServicoCodigoMunicipio", "3550308"},
    {"ServicoBaseCalculo", "1234.50"},
    {"ServicoValorIss", "24.69"},
    {"ServicoValorIssRetido", "0"},
    {"ServicoAliqInss", ""},
    {"ServicoValorInss", "0.00"},
    {"ServicoAliqIr", "1.5"},
    {"ServicoValorIr", "18.52"},
    {"ServicoAliqCsll", "1"},
    {"ServicoValorCsll", "12.345"},
    {"ServicoAliqCofins", "3"},
    {"ServicoValorCofins", "37.035"},
    {"ServicoAliqPis", "0.65"},
    {"ServicoValorPis", "8.02"},
    {"PrestadorCnpj", "12.345.678/0001-99"},
    {"PrestadorInscricaoMunicipal", "998877"},
    {"PrestadorCodigoRAIS", "7107"},
    {"ServicoItemListaServico", "17.01"},
    {"ServicoAliquota", "2.00"},
};

class EddyDataTeste : public apoio_vhsys::VHSysTeste {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the inserts below and the service address put into
        // the configuration both come from it.
        VHSysTeste::SetUp();
        RegistrarSegredoTeste(kEdTokenTeste);
        // The RPS row carries no city name for the provider, so "São Paulo" in the document can
        // come only from here, reached through the SIGLAESTADO and CODIGOMUNIC 71 of the ESTAB
        // row. Both codes must stay equal in the two rows.
        Inserir("MUNICIPIO", {{"SIGLAESTADO", "SP"}, {"CODIGOMUNIC", 71}, {"NOMEMUNIC", QStringLiteral("São Paulo")},
                              {"CODIGORAIS", 7107}, {"CODIGOFEDERAL", 3550308}});
        Inserir("TIPOLOGRADOURO", {{"CODIGOTIPOLOGRAD", 3}, {"DESCRTIPOLOGRAD", "Rua"}});
        Inserir("EMPRESA", {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", QStringLiteral("Escritório")}});
        // These provider fields are not in the RPS row either. NOMEESTAB becomes prestador_nome
        // and NOMEESTABCOMPLETO prestador_razao, while CODIGOTIPOLOGRAD 3 leads to the "Rua"
        // expected in prestador_endereco. The postal code is expected with its hyphen, 01001-000,
        // unlike the customer's, which loses it.
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", QStringLiteral("Contábil Ação Ltda")},
                          {"NOMEESTABCOMPLETO", QStringLiteral("Contábil Ação Limitada")}, {"CODIGOTIPOLOGRAD", 3},
                          {"ENDERECOESTAB", "Rua X"}, {"NUMENDERESTAB", "10"}, {"BAIRROENDERESTAB", "Centro"},
                          {"CEPENDERESTAB", "01001-000"}, {"EMAIL", "a@b.com"}, {"SIGLAESTADO", "SP"}, {"CODIGOMUNIC", 71}});
        // The settings are lines of key=value separated by CRLF and go through CifrarConfiguracoes
        // before they are stored. The address ends in /ed, the path on which the tests register
        // their answers. Code 4 is the one Carregar reads below and the one office 7 points to.
        Inserir("CFGNFSE", {{"CODIGOCFGNFSE", 4}, {"DESCRICAO", QStringLiteral("EddyData")}, {"TIPOAMBIENTE", "1"},
                            {"CONFIGURACOES", CifrarConfiguracoes(QStringLiteral("Url=") + m_servidor.Url(QStringLiteral("/ed")) +
                                                                  QStringLiteral("\r\ntoken=") + kEdTokenTeste)}});
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 7}, {"NOMEESCRIT", QStringLiteral("Escritório 7")}, {"SISTEMANFSE", 154},
                               {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOCFGNFSE", 4}});
        // CODIGOSERVICOIBPT 1701 ties the office to the two tax transparency rows below. From them
        // come ibpt_descricao "Contabilidade", ibpt_federal "13.45" and ibpt_municipal "2.5"; the
        // rate row is for SP and its period, the whole of 2024, contains the RPS date of 5 March.
        Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", 7}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                  {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"},
                                  {"DETALHASERVICOSNF", 1}, {"CODIGOSERVICOIBPT", 1701}});
        Inserir("LEITRANSPSERVICO", {{"CODIGOSERVICOIBPT", 1701}, {"DESCRSERVICOIBPT", "Contabilidade"}, {"TIPOSERVICOIBPT", 1}});
        Inserir("LEITRANSPSERVICOALIQUOTA", {{"CODIGOSERVICOIBPT", 1701}, {"SIGLAESTADO", "SP"}, {"SEQALIQUOTA", 1},
                                             {"DATAINICIALALIQUOTA", QDate(2024, 1, 1)}, {"DATAFINALALIQUOTA", QDate(2024, 12, 31)},
                                             {"PERCENTFEDERALALIQUOTA", "13.45"}, {"PERCENTEXPORTIMPORTALIQUOTA", "0"},
                                             {"PERCENTESTADUALALIQUOTA", "0"}, {"PERCENTMUNICIPALALIQUOTA", "2.50"},
                                             {"FONTEALIQUOTA", "IBPT"}});
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs with a
        // configuration that was not loaded.
        ASSERT_TRUE(m_cfgNfse.Carregar(4));
        // The module is created by its registered class name and then cast, so a different class
        // under that name gives null and stops at the next line. The fixture keeps the pointer and
        // destroys the module in TearDown.
        m_base = dynamic_cast<TTarvoGerarArqRPS*>(CriarDMNovo(QStringLiteral("TTarvoGerarArqRPS")));
        ASSERT_NE(m_base, nullptr);
        // The fields of both datasets are taken from the module's own ones instead of a list kept
        // here, so the mappers built in Requisicao work on the names the module declares.
        apoio_nfse_nuvem::CriarCamposTexto(m_rps, *m_base->FCdsRps);
        apoio_nfse_nuvem::CriarCamposTexto(m_itens, *m_base->FCdsItensNota);
        // The two items add up to the totals of kLinhaEd: 1000.00 + 234.50 = 1234.50 for the base
        // and 20.00 + 4.69 = 24.69 for the ISS. Only the first item's service description is
        // expected in desc_servico.
        Item("17.01", QStringLiteral("Consultoria"), "1000.00", QStringLiteral("Serviços contábeis"), "20.00");
        Item("17.01", QStringLiteral("Balanço"), "234.50", QStringLiteral("Balanço anual"), "4.69");
    }
    void TearDown() override
    {
        // The module is destroyed before the base fixture is torn down, the reverse of the order
        // in which they were set up.
        DestruirDMDefinitivo(m_base);
        VHSysTeste::TearDown();
    }
    // Appends one item with quantity 1 and rate 2 fixed. ValorIssRetido is left empty on purpose:
    // the document must still show 0 for it, so the first item reads
    // |17.01|Consultoria|1000|1|2|20|0|0|#, the last two zeros being the retained rate and the
    // retained value.
    void Item(const char* item, const QString& descricao, const char* unitario, const QString& descrServico, const char* iss)
    {
        m_itens.Append();
        const QList<QPair<const char*, QVariant>> v{{"ItemListaServico", item}, {"Descricao", descricao}, {"ValorUnitario", unitario},
                                                    {"Quantidade", "1"}, {"AliqIss", "2"}, {"ValorIss", iss},
                                                    {"AliqIssRetido", "0"}, {"ValorIssRetido", ""},
                                                    {"DescricaoServico", descrServico}};
        for (const auto& [nome, valor] : v) m_itens.FieldByName(QString::fromLatin1(nome))->SetValue(valor);
        m_itens.Post();
    }
    // Leaves exactly one row in m_rps, built from kLinhaEd with the fields in `mudar` replaced,
    // and the cursor on it. It can be called repeatedly within a test; the items are not touched.
    void Linha(const QMap<QString, QVariant>& mudar = {})
    {
        while (!m_rps.IsEmpty()) {
            m_rps.First();
            m_rps.Delete();
        }
        m_rps.Append();
        for (const auto& [nome, valor] : kLinhaEd) m_rps.FieldByName(QString::fromLatin1(nome))->SetValue(valor);
        // The changes are written after the defaults and before Post, so they win over kLinhaEd. A
        // key has to be a field name, since it is looked up like the others.
        for (auto it = mudar.begin(); it != mudar.end(); ++it) m_rps.FieldByName(it.key())->SetValue(it.value());
        m_rps.Post();
        m_rps.First();
    }
    // The request points at the fixture's datasets and configuration and does not own them, so it
    // must not outlive the test. The tests build a new one after each call of Linha, which also
    // gives them new mappers.
    TnGeradorLoteRequest Requisicao()
    {
        TnGeradorLoteRequest r;
        r.CodigoEscrit = 7;
        r.CdsRps = &m_rps;
        r.CdsItensNota = &m_itens;
        r.MapperRps = PegarMapperRps(m_rps);
        r.MapperItensNota = PegarMapperItensNota(m_itens);
        r.CfgNfse = &m_cfgNfse;
        return r;
    }
    // First and last number are both 120 because this provider takes one RPS per lot. Number and
    // series matter beyond the sending: the NFS-e in the response is checked against them.
    TnTransmitidorLoteRequest Envio(const QString& lote)
    {
        TnTransmitidorLoteRequest t;
        t.NumeroNsInicial = 120;
        t.NumeroNsFinal = 120;
        t.Serie = QStringLiteral("A");
        t.NumeroLote = 41;
        t.Lote = lote;
        t.CfgNfse = &m_cfgNfse;
        t.PastaLog = m_temp;
        return t;
    }
    // `codigo` is the stored verification code in the form "code|service", for example
    // AB12-CD34|17.01. The invoice number 120 ends up as rps_numero in the request and in the name
    // of the log file.
    TnCanceladorNfseRequest Cancelamento(const QString& codigo)
    {
        TnCanceladorNfseRequest c;
        c.CodigoEscrit = 7;
        c.NfseResumo.NfseNumero = QStringLiteral("120");
        c.NfseResumo.CodigoVerif = codigo;
        c.PastaLogs = m_temp;
        c.CfgNfse = &m_cfgNfse;
        return c;
    }
    TTarvoGerarArqRPS* m_base = nullptr;
    TnClientDataSet m_rps;
    TnClientDataSet m_itens;
    TCfgNfse m_cfgNfse;
};

TEST_F(EddyDataTeste, DocumentoDoRps)
{
    Linha();
    TnGeradorLoteEddyData g;
    EXPECT_EQ(g.PegarQtdeMaximaRps(), 1);
    const TnGeradorLoteResponse r = g.Exec(Requisicao());
    ASSERT_EQ(r.Erros, QStringList());
    EXPECT_EQ(r.ExtensaoArquivo, QStringLiteral("txt"));
    const QString esperado = QStringLiteral(
        R"({"token":"########","tomador_nome":"Padaria S\u00e3o Jo\u00e3o","tomador_cnpjcpf":"11.222.333/0001-44",)"
        R"("tomador_inscrmunicipal":"","tomador_cep":"01002000","tomador_logradouro":"Rua Y","tomador_numero":"12",)"
        R"("tomador_bairro":"Vila","tomador_email":"","tomador_complemento":"","tomador_uf":"SP",)"
        R"("tomador_municipio":"3550308","local_prestacao":"3550308","natureza_operacao":"I",)"
        R"("datahoraemissao":"2024-03-05 00:00:00","rps_numero":"120","rps_data":"2024-03-05 00:00:00",)"
        R"("valor_deducoes":"0","base_calculo":"1234.5","valor_iss":"24.69","valor_retencao_iss":"0",)"
        R"("aliq_inss":"0","valor_inss":"0","aliq_irrf":"1.5","valor_irrf":"18.52","aliq_csll":"1","valor_csll":"12.35",)"
        R"("aliq_cofins":"3","valor_cofins":"37.04","aliq_pis":"0.65","valor_pis":"8.02",)"
        R"("prestador_cnpjcpf":"12.345.678/0001-99","prestador_inscrmunicipal":"998877","prestador_bairro":"Centro",)"
        R"("prestador_cep":"01001-000","prestador_email":"a@b.com","prestador_endereco":"Rua","prestador_logradouro":"Rua X",)"
        R"("prestador_municipio":"S\u00e3o Paulo","prestador_nome":"Cont\u00e1bil A\u00e7\u00e3o Ltda","prestador_numero":"10",)"
        R"("prestador_razao":"Cont\u00e1bil A\u00e7\u00e3o Limitada","prestador_uf":"SP","codigo_municipio_prestador":"7107",)"
        R"("estado_documento":"N","codigo_atividade":"17.01","valor_aliquota":"2",)"
        R"("itens_servico":"|17.01|Consultoria|1000|1|2|20|0|0|#|17.01|Balan\u00e7o|234.5|1|2|4.69|0|0|#",)"
        R"("codigo_ibpt":"1701","desc_servico":"Servi\u00e7os cont\u00e1beis","ibpt_descricao":"Contabilidade",)"
        R"("ibpt_estadual":"0","ibpt_federal":"13.45","ibpt_municipal":"2.5"})");
    EXPECT_EQ(r.LoteGerado, esperado);
    // Generating a document contacts nobody; the request is made only by the transmitter.
    EXPECT_TRUE(m_servidor.Requisicoes().isEmpty());

    // The nature letters; any other nature stops with no document.
    for (const auto& [natureza, letra] : {qMakePair("1", "\"natureza_operacao\":\"N\""), qMakePair("3", "\"natureza_operacao\":\"S\"")}) {
        // Together with the full document above, which covers 2 as I, these two complete the
        // mapping: 1 gives N and 3 gives S. Only the nature changes, so looking for that one
        // member is enough.
        Linha({{QStringLiteral("NaturezaOperacao"), natureza}});
        EXPECT_TRUE(g.Exec(Requisicao()).LoteGerado.contains(QString::fromLatin1(letra))) << natureza;
    }
    Linha({{QStringLiteral("NaturezaOperacao"), "4"}});
    const TnGeradorLoteResponse invalida = g.Exec(Requisicao());
    EXPECT_EQ(invalida.Erros, QStringList{QStringLiteral("Natureza da Operação informada no complemento do RPS é inválida")});
    EXPECT_TRUE(invalida.LoteGerado.isEmpty());
}

TEST_F(EddyDataTeste, RespostasDoEnvio)
{
    const QString lote = QStringLiteral(R"({"token":"########","rps_numero":"120","codigo_atividade":"17.01"})");
    // One answer of the service and what must be made of it. An empty codigoVerif means no NFS-e
    // at all, whereas "|17.01" means an issued NFS-e whose code could not be read from the
    // message.
    struct Caso {
        QString resposta;
        QString codigoVerif;  // empty: no NFS-e
        QStringList erros;
    };
    // The code is the text between "Cod.Verificacao: " and the colon after it, joined by a bar to
    // the codigo_atividade of the sent lot. In the third case that closing colon is absent, so
    // AB12 is not taken. On refusal the entries of "dados" are reported one by one as "field:
    // reason"; when it is null the message itself becomes the error.
    const Caso casos[] = {
        {QStringLiteral(R"(<pre>ok</pre>{"success":true,"message":"NFS-e 120 Cod.Verificacao: AB12-CD34: - emitida"})"),
         QStringLiteral("AB12-CD34|17.01"), {}},
        {QStringLiteral(R"({"success":true,"message":"emitida"})"), QStringLiteral("|17.01"), {}},
        {QStringLiteral(R"({"success":true,"message":"Cod.Verificacao: AB12"})"), QStringLiteral("|17.01"), {}},
        {QStringLiteral(R"({"success":false,"message":"ERRO .","dados":{"tomador_cep":"inválido","valor_iss":"obrigatório"}})"), {},
         {QStringLiteral("tomador_cep: inválido"), QStringLiteral("valor_iss: obrigatório")}},
        {QStringLiteral(R"({"success":false,"message":"Token expirado","dados":null})"), {}, {QStringLiteral("Token expirado")}},
    };
    TnTransmitidorLoteEddyData t;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta.toStdString());
        // The answer is registered anew for each case, while the same transmitter object serves
        // all of them, so nothing of one case may linger in the next.
        m_servidor.Responder(QStringLiteral("/ed"), QString(), RestJson(c.resposta));
        const TnTransmitidorLoteResponse r = t.Exec(Envio(lote));
        EXPECT_EQ(r.Erros, c.erros);
        EXPECT_EQ(r.ExtensaoArquivo, QStringLiteral("txt"));
        EXPECT_TRUE(r.Protocolo.isEmpty());
        // This must be a fatal check, because the lines below index the first NFS-e.
        ASSERT_EQ(r.NfseGeradas.size(), c.codigoVerif.isEmpty() ? 0 : 1);
        if (!c.codigoVerif.isEmpty()) {
            // Two of the successful answers name no invoice number at all, yet 120 is expected in
            // each: the NFS-e takes the number of the RPS that was sent.
            EXPECT_EQ(r.NfseGeradas[0].NfseNumero, QStringLiteral("120"));
            EXPECT_EQ(r.NfseGeradas[0].NumeroNS, 120);
            EXPECT_EQ(r.NfseGeradas[0].SerieNS, QStringLiteral("A"));
            EXPECT_EQ(r.NfseGeradas[0].CodigoVerif, c.codigoVerif);
        }
        // The kept content is the address, a blank line and the answer from its first brace on. In
        // the first case that drops the leading <pre>ok</pre>; the others start with the brace and
        // stay whole.
        EXPECT_EQ(r.Conteudo, QStringLiteral("Url: ") + m_servidor.Url(QStringLiteral("/ed")) + QStringLiteral("\r\n\r\n") +
                                  c.resposta.mid(c.resposta.indexOf(u'{')));
        // The configured token goes out in place of the mask.
        EXPECT_EQ(m_servidor.Ultima().Corpo, QByteArray(R"({"token":"tok-eddy-6612","rps_numero":"120","codigo_atividade":"17.01"})"));
        EXPECT_EQ(m_servidor.Ultima().ContentType(), QByteArray("application/json; charset=utf-8"));
    }
}

TEST_F(EddyDataTeste, Cancelamento)
{
    struct Caso {
        // `enviado` tells whether the service should be called at all. It is false just for the
        // code without a bar, which is refused before any request because the service code cannot
        // be taken from it.
        QString codigo, resposta;
        bool enviado, sucesso;
        QStringList erros;
    };
    const QString semServico = QStringLiteral(
        "Para cancelar a nota, é necessário informar o código do serviço original no complemento do RPS, juntamente com o "
        "\"Código Verificação Nfse\", separado por \"|\" (exemplo: VRZU-YKLU|08.02)");
    // An empty code before the bar is accepted, since only the service part is sent. The answer
    // "ERRO ." is turned into a message naming the invoice, another refusal is passed on as it
    // came, and an answer that is not JSON gives the fixed text of the last case.
    const Caso casos[] = {
        {QStringLiteral("AB12-CD34"), {}, false, false, {semServico}},
        {QStringLiteral("AB12-CD34|17.01"), QStringLiteral(R"({"success":true})"), true, true, {}},
        {QStringLiteral("|17.01"), QStringLiteral(R"({"success":false,"message":"ERRO ."})"), true, false,
         {QStringLiteral("Não existe NFS-e nº 120")}},
        {QStringLiteral("AB12-CD34|17.01"), QStringLiteral(R"({"success":false,"message":"Prazo vencido"})"), true, false,
         {QStringLiteral("Prazo vencido")}},
        {QStringLiteral("AB12-CD34|17.01"), QStringLiteral("Servidor fora do ar"), true, false,
         {QStringLiteral("O Web Service retornou uma resposta inválida para a solicitação de cancelmanto da nota. Por favor "
                         "verifique o arquivo de retorno para mais informações. ")}},
    };
    TnCanceladorNfseEddyData c;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.codigo.toStdString() + " " + k.resposta.toStdString());
        // The server keeps the requests of earlier cases, so the count is taken before the call
        // and the difference compared: one more when something was sent, none when the code was
        // refused.
        const int antes = m_servidor.Requisicoes().size();
        if (k.enviado) m_servidor.Responder(QStringLiteral("/ed"), QString(), RestJson(k.resposta));
        const TnCanceladorNfseResponse r = c.Exec(Cancelamento(k.codigo));
        EXPECT_EQ(r.Sucesso, k.sucesso);
        EXPECT_EQ(r.DataCancelamento.isValid(), k.sucesso);
        EXPECT_EQ(r.Erros, k.erros);
        ASSERT_EQ(m_servidor.Requisicoes().size(), antes + (k.enviado ? 1 : 0));
        if (k.enviado) {
            // The verification code itself is not part of the request; of AB12-CD34|17.01 only
            // 17.01 goes out. The letter C in estado_documento marks the cancellation, where a new
            // document carries N.
            EXPECT_EQ(m_servidor.Ultima().Corpo,
                      QByteArray(R"({"token":"tok-eddy-6612","rps_numero":"120","codigo_atividade":"17.01","estado_documento":"C"})"));
        }
    }
    // Four cases made a request under the same invoice number, yet the file must hold one request
    // alone, so each sending replaces the file. The token is masked here although the service
    // received the real one.
    QFile log(m_temp + QStringLiteral("/Cancelamento_Nfse_120_envio.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()),
              QStringLiteral("Url: ") + m_servidor.Url(QStringLiteral("/ed")) +
                  QStringLiteral("\r\n\r\nResposta: {\"token\":\"########\",\"rps_numero\":\"120\",\"codigo_atividade\":\"17.01\","
                                 "\"estado_documento\":\"C\"}"));
}

// A blank address in the configuration falls back to the setting.
TEST_F(EddyDataTeste, EnderecoDaConfiguracaoOuDaDefinicao)
{
    // This configuration is set directly as plain text, without passing through the table. Its Url
    // key is present but empty, which is the condition that makes the setting count.
    TCfgNfse cfg;
    cfg.SetConfiguracoes(QStringLiteral("Url=\r\ntoken=") + kEdTokenTeste);
    EXPECT_EQ(TnWebServiceEddyData::Url(cfg), QStringLiteral("https://nfse.eddydata.invalid/"));
    m_cfg.Definir(QStringLiteral("nfse/servicos/EddyData/url"), m_servidor.Url(QStringLiteral("/ed2")));
    EXPECT_EQ(TnWebServiceEddyData::Url(cfg), m_servidor.Url(QStringLiteral("/ed2")));
    // The setting defined above is still in force here, so this shows that an address in the
    // configuration wins over it.
    EXPECT_EQ(TnWebServiceEddyData::Url(m_cfgNfse), m_servidor.Url(QStringLiteral("/ed")));
}

// From the factory's generation process to the invoice's complement: the lot
// file holds the token masked, the service receives the configured one.
TEST_F(EddyDataTeste, DaGeracaoAoComplementoDaNota)
{
    UsoInterno(true);
    m_cfg.Definir(SnChaveEsperaConsultaLote, 0);
    ExecutarOutroDesktop("update CFGESCRITORIO set NUMEROLOTE = 40 where CODIGOESCRIT = 7");
    // The earlier tests took the provider's registrations from the hand-written row. Here the row
    // is built from the tables, and the establishment of SetUp has no registrations yet.
    ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = '998877', INSCRFEDERAL = '12.345.678/0001-99'");
    // From here on the rows are inserted parents first: the state names country 1058, the customer
    // names the state and the city, and the invoice names the customer.
    InserirLinha("PAIS", {{"CODIGOPAIS", 1058}, {"NOMEPAIS", "Brasil"}});
    InserirLinha("ESTADO", {{"SIGLAESTADO", "SP"}, {"NOMEESTADO", QStringLiteral("São Paulo")}, {"CODIGOPAIS", 1058},
                            {"ESTADOBRASIL", "1"}, {"CODIGOIBGE", 35}});
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 12}, {"RAZAOSOCIALCLIENTE", QStringLiteral("Padaria Doze Ltda")},
                             {"INSCRFEDERAL", "11.444.777/0001-61"}, {"TIPOINSCR", 2}, {"SIGLAESTADO", "SP"}, {"CODIGOMUNIC", 71},
                             {"LOGRADCLIENTE", "R"}, {"ENDERECOCLIENTE", "Rua Augusta"}, {"NUMENDERCLIENTE", "100"}, {"BAIRROENDERCLIENTE", "Centro"},
                             {"CEPENDERCLIENTE", "01305-000"}});
    InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 7}, {"CODIGOCLIENTE", 12}, {"IRRF", "1"}, {"PIS", "1"}, {"COFINS", "1"},
                                     {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", 1},
                                     {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 10}, {"DESCRSERVICOESCRIT", "CONSULTORIA"}, {"VALORSERVICOESCRIT", "0"},
                                   {"TIPOSERVICO", 1}, {"PIS", "1"}, {"COFINS", "1"}, {"CSLL", "1"}, {"HONORARIOSALARIO", "0"},
                                   {"FORMAQTDADE", 1}});
    apoio_faturamento::InserirNota(7, "A", 120, {{"CODIGOCLIENTE", 12}, {"VALORISS", "20.00"}, {"ALIQISS", "2"}});
    InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 7}, {"SERIENS", "A"}, {"NUMERONS", 120}, {"SEQSERVNOTAITEM", 1},
                                     {"CODIGOSERVICOESCRIT", 10}, {"QTDADESERVNOTAITEM", "1"}, {"VALORUNITSERVNOTAITEM", "1000.00"},
                                     {"VALORTOTALSERVNOTAITEM", "1000.00"}, {"CODIGOMUNICIPAL", "17.01"}});
    InserirLinha("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 7}, {"SERIENS", "A"}, {"NUMERONS", 120}, {"RPSSUBSTITUIDO", "0"},
                                        {"INTERMSERVICO", "0"}, {"TIPOINSCRINTERMEDIARIO", 1}, {"CONSTRUCAOCIVIL", "0"},
                                        {"NATUREZAOPERACAO", 1}, {"SIGLAESTADOLOCALTRIB", "SP"}, {"CODIGOMUNICLOCALTRIB", 71},
                                        {"SIGLAESTADOLOCALPREST", "SP"}, {"CODIGOMUNICLOCALPREST", 71},
                                        {"OPTANTESIMPLESNACIONAL", "1"}, {"INCENTIVADORCULTURAL", "0"},
                                        {"CODIGOCNAESERVICO", "6920601"}, {"CODIGOTRIBMUNICSERVICO", "17.01"}});
    // The answer holds a code but no invoice number, so the 120 read from NFSENUMERO further down
    // can only be the number of the RPS.
    m_servidor.Responder(QStringLiteral("/ed"), QString(),
                         RestJson(QStringLiteral(R"({"success":true,"message":"Cod.Verificacao: QW12-ER34: - ok"})")));

    TnDMPowerParam* dm = TnNfseFactory::CriarDPGerarLote(154, false);
    ASSERT_NE(dm, nullptr);
    // A failed ASSERT returns from the test at once, so the module is handed to the guard before
    // the next one can fail.
    TnDMGuard guarda(dm);
    ASSERT_NE(dynamic_cast<TTarvoDPGerarArqRpsObj*>(dm), nullptr);
    dm->Param("pCodigoEscrit").SetValue("7");
    dm->Param("pSerieNF").SetValue("A");
    dm->Param("pNumNotaInicio").SetValue("120");
    dm->Param("pNumNotaFinal").SetValue("120");
    dm->Param("pLote").SetValue("41");
    QDir().mkpath(m_temp);
    dm->Param("pPath").SetValue(m_temp);
    dm->Executar();
    // The messages are gathered only to be printed when a check below fails; their content is not
    // tested.
    const QString mensagens = dm->MsgTree().TodosTextos().join(u'\n');

    ASSERT_EQ(m_servidor.Requisicoes().size(), 1) << mensagens.toStdString();
    const QString enviado = m_servidor.Ultima().Texto();
    EXPECT_TRUE(enviado.startsWith(QStringLiteral(R"({"token":"tok-eddy-6612","tomador_nome":"Padaria Doze Ltda")"))) << enviado.toStdString();
    EXPECT_TRUE(enviado.contains(QStringLiteral(R"("rps_numero":"120")")));
    QFile lote(m_temp + QStringLiteral("/Lote_RPS_41.txt"));
    ASSERT_TRUE(lote.open(QIODevice::ReadOnly)) << mensagens.toStdString();
    const QString texto = QString::fromUtf8(lote.readAll());
    EXPECT_TRUE(texto.startsWith(QStringLiteral(R"({"token":"########","tomador_nome":"Padaria Doze Ltda")"))) << texto.toStdString();
    const QString codigo = Valor("select NFSECODIGOVERIF from SERVICONOTACOMPLEM where CODIGOESCRIT = 7 and NUMERONS = 120").toString();
    EXPECT_EQ(Valor("select NFSENUMERO from SERVICONOTACOMPLEM where CODIGOESCRIT = 7 and NUMERONS = 120").toString(),
              QStringLiteral("120"));
    // Only the code and the bar are fixed here; what follows the bar is left open. Cancellation
    // needs that second part, so the bar must be stored too.
    EXPECT_TRUE(codigo.startsWith(QStringLiteral("QW12-ER34|"))) << codigo.toStdString();
    // This service answers with the result at once and the transmitter returns no protocol, so no
    // row may be left waiting for a later query.
    EXPECT_EQ(Contar("LOTERPSPROTOCOLO", QStringLiteral("CODIGOESCRIT = 7")), 0);

    EXPECT_FALSE(Log().contains(kEdTokenTeste));
    // Subfolders are searched as well, so any file the run writes under the folder is covered. The
    // lot file was opened above, which means the loop has at least one file to read.
    QDirIterator it(m_temp, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(kEdTokenTeste.toUtf8())) << f.fileName().toStdString();
    }
}

} // namespace eddydata_teste
