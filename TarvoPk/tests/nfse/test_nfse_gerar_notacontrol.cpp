// The RPS lot of NFS-e system 3: the lot document written by hand from the
// provider's layout, the signed lot, the SOAP 1.2 sending to a loopback
// service and the reading of its answer.
#include "ApoioTesteAbrasf2.h"
#include "ApoioTesteCancelarNota.h"
#include "nfse/rps/TarvoDPGerarArqRPSNotaControl_U.h"
#include "nfse/nCertificadoNFSe.h"
#include <QDir>

using namespace apoio_abrasf2;

namespace {

using GeradorNotaControl = std::unique_ptr<TTarvoDPGerarArqRPSNotaControl, void (*)(TTarvoDPGerarArqRPSNotaControl*)>;
using NotaControlSemEnvio = GeradorSemTransmissao<TTarvoDPGerarArqRPSNotaControl>;

// Runs the lot generator of NFS-e system 3 against a test database and compares its files,
// messages and stored lot number with text written by hand. The fixture stores the office, its
// certificate and the provider's settings, then builds generators with parameters already filled
// in. Two tests use a registered variant that counts transmissions instead of making them; the
// other two run the real class against a local SOAP server. Tests that go through several
// scenarios call TearDown and SetUp themselves, and empty the output folder because it outlives
// that reset.
const char* kNsEnvioNC = "urn:nc:envio";
const char* kNsTiposNC = "urn:nc:tipos";

// Wraps a provider answer in the SOAP 1.2 envelope the client expects. The answer travels as text
// inside the result element, so toHtmlEscaped turns its markup into entities; unescaped, it would
// become child elements of the envelope instead.
QString RespostaSoapNC(const QString& corpo)
{
    return QStringLiteral("<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>"
                          "<RecepcionarLoteRpsResponse xmlns=\"urn:nc\"><RecepcionarLoteRpsResult>")
           + corpo.toHtmlEscaped() + QStringLiteral("</RecepcionarLoteRpsResult></RecepcionarLoteRpsResponse></env:Body></env:Envelope>");
}

// Fixture for system 3. It leaves the database ready for production mode ("1") with an address
// where no service is expected; tests that send replace that configuration through Configurar once
// their server is running.
class GerarNotaControlTeste : public GerarArqRpsAbrasfTeste {
protected:
    void SetUp() override
    {
        GerarArqRpsAbrasfTeste::SetUp();
        // The counter is reached through a static call, so it belongs to the class and not to one
        // generator. Without this reset a count from an earlier test would be added to the next
        // one.
        NotaControlSemEnvio::Transmissoes() = 0;
        ExecutarOutroDesktop("update CFGESCRITORIO set DESCRPADRAOSERVICOS = 'Honorários contábeis'");
        ExecutarOutroDesktop("update CLIENTE set NUMEROFONECLIENTE = '4833334444'");
        ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = 3, CODIGOCFGNFSE = 1");
        Configurar(QStringLiteral("http://127.0.0.1:9/"), "1");
        auto& certs = TnTesteCertificados::Padrao();
        // The certificate file goes to its own temporary directory, apart from m_pasta, so
        // LimparPasta doesn't delete it and Arquivos doesn't list it among the generated files.
        nCertificadoNFSe::GravarCertificadoEscritorio(
            1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_certificados.path(), QStringLiteral("c.pfx")),
            QStringLiteral("1234"));
        // This parameter is set on an object outside the fixture and would outlive the test, which
        // is why TearDown removes it again.
        nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
    }
    void TearDown() override
    {
        // Undoes what this SetUp added, before the base class takes down its own part. The order
        // mirrors SetUp, where the base runs first.
        nDMConexao().Selecao().Remover(QStringLiteral("CodigoEscrit"));
        nCertificadoNFSe::EsquecerEscolhas();
        GerarArqRpsAbrasfTeste::TearDown();
    }
    // Replaces the whole provider configuration. The delete comes first because SetUp has already
    // stored a row with code 1 and the tests call this again with another address or environment.
    // CONFIGURACOES holds key=value lines parted by CRLF; one arg call fills all three markers
    // together, so a percent sign in the address can't be taken for a marker.
    static void Configurar(const QString& url, const char* ambiente)
    {
        ExecutarOutroDesktop("delete from CFGNFSE");
        InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", ambiente},
                                 {"CONFIGURACOES", QStringLiteral("URLAmbiente=%1\r\nXmlNsEnviarLoteRpsEnvio=%2\r\nNsTiposComplexos=%3")
                                                       .arg(url, QString::fromLatin1(kNsEnvioNC), QString::fromLatin1(kNsTiposNC))}});
    }
    // Builds a generator for the invoices from `inicio` to `fim` of series A, in lot 10. The class
    // is chosen by its registered name: the default is the variant that doesn't transmit, and the
    // sending tests pass the name of the real class.
    GeradorNotaControl Gerador(int inicio, int fim, const char* classe = "TGeradorNotaControlSemEnvio")
    {
        GeradorNotaControl r = NovoNivelAbrasf<TTarvoDPGerarArqRPSNotaControl>(classe);
        TTarvoDPGerarArqRPSNotaControl* g = r.get();
        g->Param("pCodigoEscrit").SetValue("1");
        g->Param("pSerieNF").SetValue("A");
        g->Param("pNumNotaInicio").SetValue(QString::number(inicio));
        g->Param("pNumNotaFinal").SetValue(QString::number(fim));
        g->Param("pLote").SetValue("10");
        g->Param("pPath").SetValue(m_pasta.path());
        // An empty function takes the place of the wait, so a run that pauses costs the test no
        // time.
        g->Esperar = [](int) {};
        return r;
    }
    // The folder emptied of the files of earlier runs.
    void LimparPasta() const
    {
        for (const QString& n : QDir(m_pasta.path()).entryList(QDir::Files)) QFile::remove(m_pasta.filePath(n));
    }
    // Full paths of the output files whose names start with `prefixo`, sorted by name. A short
    // prefix also matches longer ones: the prefix of the plain lot takes in the signed lot as
    // well.
    QStringList Arquivos(const QString& prefixo) const
    {
        QStringList r;
        for (const QString& n : QDir(m_pasta.path()).entryList({prefixo + QStringLiteral("*")}, QDir::Files, QDir::Name))
            r << m_pasta.filePath(n);
        return r;
    }
    // Content of the one file with this prefix. None, several or an unreadable file all give an
    // empty array, so a missing or duplicated file makes the caller's comparison fail rather than
    // pass on an arbitrary choice.
    QByteArray Bytes(const QString& prefixo) const
    {
        const QStringList a = Arquivos(prefixo);
        if (a.size() != 1) return QByteArray();
        QFile f(a.first());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir m_certificados;
    // Registers the variant under the name that Gerador uses by default. Being a member, it exists
    // before SetUp and the test body run.
    RegistroGerador m_registro = RegistroGerador::De<NotaControlSemEnvio>("TGeradorNotaControlSemEnvio");
};

// `valores`: the Valores element; `ident`: number and series.
QByteArray RpsEsperadoNC(const char* numero, const char* serie, const char* valores, const char* municipio = "4205407")
{
    // Built as bytes, not as QString, because the file is compared in ISO-8859-1, where \xE1 is
    // one byte. The literal is split after the second \xE1 since "b" and "e" are hexadecimal
    // digits and would otherwise be read as part of the escape.
    return QByteArray("<tc:Rps><tc:InfRps><tc:IdentificacaoRps><tc:Numero>") + numero + "</tc:Numero><tc:Serie>" + serie +
           "</tc:Serie><tc:Tipo>1</tc:Tipo></tc:IdentificacaoRps><tc:DataEmissao>2024-03-05T00:00:00</tc:DataEmissao>"
           "<tc:NaturezaOperacao>1</tc:NaturezaOperacao><tc:OptanteSimplesNacional>1</tc:OptanteSimplesNacional>"
           "<tc:IncentivadorCultural>2</tc:IncentivadorCultural><tc:Status>1</tc:Status><tc:Servico>" +
           valores +
           "<tc:ItemListaServico>1701</tc:ItemListaServico><tc:CodigoCnae>6920601</tc:CodigoCnae>"
           "<tc:CodigoTributacaoMunicipio>0107</tc:CodigoTributacaoMunicipio>"
           "<tc:Discriminacao>Honor\xE1rios cont\xE1" "beis</tc:Discriminacao>"
           "<tc:MunicipioPrestacaoServico>" +
           municipio +
           "</tc:MunicipioPrestacaoServico></tc:Servico><tc:Prestador><tc:CpfCnpj><tc:Cnpj>11222333000181</tc:Cnpj></tc:CpfCnpj>"
           "<tc:InscricaoMunicipal>123456</tc:InscricaoMunicipal></tc:Prestador><tc:Tomador><tc:IdentificacaoTomador>"
           "<tc:CpfCnpj><tc:Cnpj>11444777000161</tc:Cnpj></tc:CpfCnpj><tc:InscricaoMunicipal>0</tc:InscricaoMunicipal>"
           "</tc:IdentificacaoTomador><tc:RazaoSocial>Cliente Doze Ltda</tc:RazaoSocial><tc:Endereco>"
           "<tc:Endereco>AV Beira-Mar</tc:Endereco><tc:Numero>100</tc:Numero><tc:Bairro>Centro</tc:Bairro>"
           "<tc:Cidade>4205407</tc:Cidade><tc:Estado>SC</tc:Estado><tc:Cep>88015200</tc:Cep></tc:Endereco>"
           "<tc:Contato><tc:Telefone>4833334444</tc:Telefone></tc:Contato></tc:Tomador></tc:InfRps></tc:Rps>";
}

} // namespace

// The lot file, declared and written in ISO-8859-1: a zero ISS value and a
// zero rate leave ValorIss and Aliquota out, a zero tax is "0.00"; the
// municipal code loses its first point only.
TEST_F(GerarNotaControlTeste, ArquivoDoLote)
{
    // Invoice 5 keeps the default amounts and invoice 6 sets ISS, rate and PIS to zero, so one lot
    // shows both the elements that are dropped and those written as "0.00".
    NotaCompleta(5);
    NotaCompleta(6, {{"VALORISS", "0"}, {"ALIQISS", "0"}, {"VALORPIS", "0"}});
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '01.01.01' where NUMERONS = 6");
    auto g = Gerador(5, 6);
    g->Executar();
    // The net value is 1000.00 - 6.50 - 30.00 - 15.00 - 10.00 = 938.50. The ISS of 50.00 isn't
    // deducted, as it is not retained (IssRetido 2, ValorIssRetido 0.00).
    const QByteArray valores5 =
        "<tc:Valores><tc:ValorServicos>1000.00</tc:ValorServicos><tc:ValorPis>6.50</tc:ValorPis><tc:ValorCofins>30.00</tc:ValorCofins>"
        "<tc:ValorInss>0.00</tc:ValorInss><tc:ValorIr>15.00</tc:ValorIr><tc:ValorCsll>10.00</tc:ValorCsll><tc:IssRetido>2</tc:IssRetido>"
        "<tc:ValorIss>50.00</tc:ValorIss><tc:ValorIssRetido>0.00</tc:ValorIssRetido><tc:BaseCalculo>1000.00</tc:BaseCalculo>"
        "<tc:Aliquota>5.00</tc:Aliquota><tc:ValorLiquidoNfse>938.50</tc:ValorLiquidoNfse></tc:Valores>";
    // With PIS at zero the net value rises to 1000.00 - 30.00 - 15.00 - 10.00 = 945.00. ValorIss
    // and Aliquota are absent, while ValorPis and ValorIssRetido stay as "0.00".
    const QByteArray valores6 =
        "<tc:Valores><tc:ValorServicos>1000.00</tc:ValorServicos><tc:ValorPis>0.00</tc:ValorPis><tc:ValorCofins>30.00</tc:ValorCofins>"
        "<tc:ValorInss>0.00</tc:ValorInss><tc:ValorIr>15.00</tc:ValorIr><tc:ValorCsll>10.00</tc:ValorCsll><tc:IssRetido>2</tc:IssRetido>"
        "<tc:ValorIssRetido>0.00</tc:ValorIssRetido><tc:BaseCalculo>1000.00</tc:BaseCalculo>"
        "<tc:ValorLiquidoNfse>945.00</tc:ValorLiquidoNfse></tc:Valores>";
    // Invoice 6 differs from the common text in its service code too: 01.01.01 becomes 0101.01,
    // with the second point kept.
    QByteArray rps6 = RpsEsperadoNC("6", "A", valores6);
    rps6.replace("<tc:ItemListaServico>1701</tc:ItemListaServico>", "<tc:ItemListaServico>0101.01</tc:ItemListaServico>");
    const QByteArray esperado =
        QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><EnviarLoteRpsEnvio xmlns=\"urn:nc:envio\" xmlns:tc=\"urn:nc:tipos\">"
                   "<LoteRps id=\"lote\"><tc:NumeroLote>10</tc:NumeroLote><tc:CpfCnpj><tc:Cnpj>11222333000181</tc:Cnpj></tc:CpfCnpj>"
                   "<tc:InscricaoMunicipal>123456</tc:InscricaoMunicipal><tc:QuantidadeRps>2</tc:QuantidadeRps><tc:ListaRps>") +
        RpsEsperadoNC("5", "A", valores5) + rps6 + "</tc:ListaRps></LoteRps></EnviarLoteRpsEnvio>";
    // The comparison covers the whole file byte by byte, so a change in element order, spacing,
    // prefix or encoding fails it.
    EXPECT_EQ(Bytes(QStringLiteral("NOTACONTROL_ENVIO_LOTE_10_")), esperado);
    const QStringList arquivos = Arquivos(QStringLiteral("NOTACONTROL_ENVIO_LOTE_10_"));
    // Must hold before the lines below call first(), which needs a list that isn't empty.
    ASSERT_EQ(arquivos.size(), 1);
    EXPECT_EQ(g->MsgTree().Textos(ntMsgInformacao), QStringList{QStringLiteral("Arquivo gerado com sucesso em ") + arquivos.first()});
    EXPECT_EQ(g->FPathArquivoGerado, arquivos.first());
    // The run reached the sending step exactly once; the counting variant stops it from going
    // further.
    EXPECT_EQ(NotaControlSemEnvio::Transmissoes(), 1);
    EXPECT_EQ(NumeroLoteGravado(), 10);
}

// Homologation: series "8" and place "999" whatever the data; a run with
// errors writes no file and still stores the lot number.
TEST_F(GerarNotaControlTeste, HomologacaoEErros)
{
    // Environment "2" replaces the "1" that SetUp stored. The office's own RPS series is set to
    // 'NF' as well, to show that neither it nor the invoice's series A reaches the file.
    Configurar(QStringLiteral("http://127.0.0.1:9/"), "2");
    ExecutarOutroDesktop("update CFGESCRITORIO set SERIERPS = 'NF'");
    NotaCompleta(5);
    auto g = Gerador(5, 5);
    g->Executar();
    // Decoded as Latin-1 to match the encoding of the unsigned lot. If the file were missing,
    // Bytes would return nothing and both checks below would fail.
    const QString texto = QString::fromLatin1(Bytes(QStringLiteral("NOTACONTROL_ENVIO_LOTE_10_")));
    EXPECT_TRUE(texto.contains(QStringLiteral("<tc:Numero>5</tc:Numero><tc:Serie>8</tc:Serie>"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("<tc:MunicipioPrestacaoServico>999</tc:MunicipioPrestacaoServico>")));

    // Starts the second scenario inside the same test. SetUp puts the environment back to "1" and
    // the counter to zero, so the zero transmissions expected at the end concern the second run
    // alone.
    TearDown();
    SetUp();
    LimparPasta();
    ExecutarOutroDesktop("update CLIENTE set BAIRROENDERCLIENTE = ''");
    NotaCompleta(5);
    // Only the invoice row is inserted here, without the rest that NotaCompleta adds, and the
    // generator reports such an invoice as already cancelled.
    InserirNota(1, "A", 6, {{"CODIGOCLIENTE", 12}});
    // A number other than the lot's is stored first, so finding 10 at the end proves that this run
    // wrote it.
    ExecutarOutroDesktop("update CFGESCRITORIO set NUMEROLOTE = 3");
    auto e = Gerador(5, 6);
    e->Executar();
    // A problem in the first RPS doesn't stop the check of the second: both are listed in invoice
    // order, then the closing line. The first text ends at the colon because the district is
    // empty.
    EXPECT_EQ(e->MsgTree().Textos(ntMsgAviso),
              (QStringList{QStringLiteral("RPS \"A 5\": Cliente 12 com BAIRRO incorreto :"),
                           QStringLiteral("RPS \"A 6\": Não foi possível incluir o RPS no lote pois já está cancelado."),
                           QStringLiteral("Lote RPS não gerado")}));
    EXPECT_TRUE(Arquivos(QStringLiteral("NOTACONTROL_")).isEmpty());
    EXPECT_EQ(NotaControlSemEnvio::Transmissoes(), 0);
    EXPECT_EQ(NumeroLoteGravado(), 10);
}

// The sending: the signed lot kept and posted as SOAP 1.2 with the
// provider's action; the answers read: accepted (protocol row, no query),
// refused with two messages, an answer without a lot number.
TEST_F(GerarNotaControlTeste, Envio)
{
    // One scenario: the provider's answer, the lines expected at the end of the message tree and
    // the number of protocol rows. In `linhas`, %1 stands for the path of the saved answer, known
    // only after the run.
    struct Caso {
        const char* nome;
        QString resposta;
        QStringList linhas;      // from the first line after the file's
        int protocolos;
    };
    const QString aceito = QStringLiteral("<EnviarLoteRpsResposta xmlns=\"urn:nc:envio\"><NumeroLote>10</NumeroLote>"
                                          "<DataRecebimento>2024-03-05T10:00:00</DataRecebimento><Protocolo>PRT-77</Protocolo>"
                                          "</EnviarLoteRpsResposta>");
    // E160 comes here beside a second message, and no explanation of the tax regime is expected.
    // RecusaDoRegime covers the refusal in which it stands alone.
    const QString recusado = QStringLiteral(
        "<EnviarLoteRpsResposta xmlns=\"urn:nc:envio\" xmlns:tc=\"urn:nc:tipos\"><ListaMensagemRetorno>"
        "<tc:MensagemRetorno><tc:Codigo>E10</tc:Codigo><tc:Mensagem>RPS repetido</tc:Mensagem></tc:MensagemRetorno>"
        "<tc:MensagemRetorno><tc:Codigo>E160</tc:Codigo><tc:Mensagem>Regime inválido</tc:Mensagem></tc:MensagemRetorno>"
        "</ListaMensagemRetorno></EnviarLoteRpsResposta>");
    // The lot number is a word, not digits. Although the answer does carry a protocol, no row may
    // be stored for it.
    const QString semNumero = QStringLiteral("<EnviarLoteRpsResposta xmlns=\"urn:nc:envio\"><NumeroLote>dez</NumeroLote>"
                                             "<DataRecebimento/><Protocolo>P</Protocolo></EnviarLoteRpsResposta>");
    const QList<Caso> casos{
        {"aceito", aceito,
         {QStringLiteral("5|O lote RPS nº 10 foi recebido com sucesso pelo site da prefeitura. O protocolo de recebimento é PRT-77.")}, 1},
        {"recusado", recusado,
         {QStringLiteral("0|O sistema da prefeitura recusou o lote RPS devido a 2 problema(s)."), QStringLiteral(">4|E10 - RPS repetido"),
          QStringLiteral(">4|E160 - Regime inválido"), QStringLiteral("-1|Para mais informações, consulte o arquivo: %1")},
         0},
        {"sem número de lote", semNumero,
         {QStringLiteral("0|A resposta do envio do lote RPS não traz o número do lote; nenhum protocolo foi gravado. "
                         "Consulte o arquivo: %1")},
         0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The framework has already called SetUp, so TearDown comes first. Each turn then ends
        // with one SetUp open, which the framework's final TearDown closes.
        TearDown();
        SetUp();
        LimparPasta();
        TnServidorTesteSoap servidor;
        servidor.Responder(QString(), QString(), TnRespostaTeste::Texto(RespostaSoapNC(c.resposta)));
        // The server must exist before this call, because its address is part of the
        // configuration. This replaces the address stored by SetUp.
        Configurar(servidor.Url(QStringLiteral("/nc")), "1");
        NotaCompleta(5);
        auto g = Gerador(5, 5, "TTarvoDPGerarArqRPSNotaControl");
        g->Executar();

        // The signed lot: what was posted, verified as the provider would.
        const QByteArray assinado = Bytes(QStringLiteral("NOTACONTROL_ENVIO_LOTE_10_ASSINADO_"));
        ASSERT_FALSE(assinado.isEmpty());
        // The signed lot declares UTF-8, unlike the ISO-8859-1 of the unsigned file, and is
        // therefore decoded as UTF-8 below.
        EXPECT_TRUE(assinado.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsEnvio "));
        const QString lote = QString::fromUtf8(assinado);
        // Checks the signature against the test authority's certificate, then that it refers to
        // "#lote", the id of the LoteRps element. A valid signature over another element would
        // fail the second check.
        const TnVerificacaoXml v = VerificarAssinaturaXml(lote, TnTesteCertificados::Padrao().AC().CertificadoDer);
        EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
        EXPECT_EQ(v.Referencia, QStringLiteral("#lote"));
        // Exactly one request: the lot itself, with no later query to the service. It also
        // guarantees that Ultima has something to return.
        ASSERT_EQ(servidor.Requisicoes().size(), 1);
        const TnRequisicaoTeste pedido = servidor.Ultima();
        EXPECT_TRUE(pedido.ContentType().startsWith("application/soap+xml")) << pedido.ContentType().toStdString();
        EXPECT_EQ(pedido.SoapAction, QStringLiteral("http://notacontrol.invalid/RecepcionarLoteRps"));
        TnXMLDocument env;
        env.LoadFromXML(pedido.Texto());
        // The lot travels as text in the `xml` element. Reading it through the parser undoes the
        // escaping, so it can be compared directly with the signed file, declaration included.
        EXPECT_EQ(TnXmlUtils::GetText(env.DocumentElement(), QStringLiteral("xml")), lote);

        const QStringList respostas = Arquivos(QStringLiteral("NOTACONTROL_LOTE_10_ENVIO_RESPOSTA_"));
        ASSERT_EQ(respostas.size(), 1);
        QStringList esperadas;
        // The path is filled in only where the marker stands, since QString::arg warns when a text
        // has no marker to replace.
        for (const QString& l : c.linhas) esperadas << (l.contains(QStringLiteral("%1")) ? l.arg(respostas.first()) : l);
        apoio_cancelar_nota::EsperarFimDaArvore(g->MsgTree(), esperadas);
        EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO").toInt(), c.protocolos);
        if (c.protocolos) {
            // Four columns joined into one text for a single comparison: protocol, status 2, and
            // invoice 5 as both first and last of the lot.
            EXPECT_EQ(Valor("select PROTOCOLORECEB || '|' || STATUS || '|' || NUMERONSINICIO || '|' || NUMERONSFIM "
                            "from LOTERPSPROTOCOLO where NUMEROLOTERPS = 10")
                          .toString(),
                      QStringLiteral("PRT-77|2|5|5"));
        }
        // Holds for the accepted lot too: this system records the protocol without starting a
        // query.
        EXPECT_TRUE(ConsultaLoteAbrasfDupla::Lotes().isEmpty());
    }
}

// A one-message refusal carrying E160 (any case) from an office of
// Ribeirão Preto with RPS of regime 5 or 6 explains the regime; elsewhere,
// or without such RPS, only the refusal.
TEST_F(GerarNotaControlTeste, RecusaDoRegime)
{
    // The code is in lower case on purpose, while the texts of Envio use the upper case form; both
    // must be recognised as the same code.
    const QString resposta = QStringLiteral(
        "<EnviarLoteRpsResposta xmlns=\"urn:nc:envio\" xmlns:tc=\"urn:nc:tipos\"><ListaMensagemRetorno><tc:MensagemRetorno>"
        "<tc:Codigo>e160</tc:Codigo><tc:Mensagem>Estrutura</tc:Mensagem></tc:MensagemRetorno></ListaMensagemRetorno>"
        "</EnviarLoteRpsResposta>");
    struct Caso {
        int rais;
        const char* regime;
        bool explica;
    };
    // The first case meets both conditions. The second keeps the municipality but has regime 1,
    // and the third has regime 6 in another municipality, so each of the two fails a single
    // condition.
    for (const Caso& c : {Caso{3543402, "5", true}, Caso{3543402, "1", false}, Caso{4205407, "6", false}}) {
        SCOPED_TRACE(c.rais);
        TearDown();
        SetUp();
        LimparPasta();
        TnServidorTesteSoap servidor;
        servidor.Responder(QString(), QString(), TnRespostaTeste::Texto(RespostaSoapNC(resposta)));
        Configurar(servidor.Url(QStringLiteral("/nc")), "1");
        // Changes every row of the table, so whichever municipality the office points to has the
        // code under test.
        ExecutarOutroDesktop("update MUNICIPIO set CODIGORAIS = ?", {c.rais});
        // The regime is stored in the invoice's complement, through the last argument.
        NotaCompleta(5, {}, "5", true, {{"REGIMEESPECIALTRIBUTACAO", c.regime}});
        auto g = Gerador(5, 5, "TTarvoDPGerarArqRPSNotaControl");
        g->Executar();
        const QStringList erros = g->MsgTree().Textos(ntMsgErro);
        // The refusal line is expected in all three cases. The two lines of explanation follow it
        // when `explica` is set, and the comparison of the full list also proves their absence in
        // the others.
        QStringList esperados{QStringLiteral("O sistema da prefeitura recusou o lote RPS devido a 1 problema(s).")};
        if (c.explica)
            esperados << QStringLiteral("A estrutura do XML foi rejeitada devido a 1 RPSs com \"Regime Especial Tributação\" inválido "
                                        "para o município de Ribeirão Preto-SP")
                      << QStringLiteral("Por favor, verifique o campo \"Regime Especial Tributação\" dos RPSs listados acima no menu "
                                        "Movimentos \\ Faturamento \\ Complemento Nota Fiscal - RPS");
        EXPECT_EQ(erros, esperados);
    }
}
