// The SOAP provider Tinus: lot, sending, query and cancellation.
#include "ApoioTesteProvedoresSoap.h"
#include "nfse/modelo/TarvoNfseTinus_U.h"

using namespace apoio_provedores_soap;

namespace {

// Follows a second SOAP provider through its whole cycle: building a lot, sending it, querying the
// result by protocol and cancelling a note. The generator has two modes, an unsigned lot meant for
// the transmitter, which signs it inside the envelope, and a lot for a file, which it signs
// itself. The environment in the configuration selects the namespace, and the SOAP action is built
// on that namespace. Answers come from a test server in an envelope made by this helper, and the
// tests check both the unwrapped result and the exact request text.
QString EnvelopeTinus(const QString& corpo)
{
    return QStringLiteral("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>") + corpo
           + QStringLiteral("</SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

} // namespace

// Send mode, written by hand from the layout: lower-case "id", no
// namespace, no signature; the rate 5 as "0.0500", 1234.5 as "1234.50", a
// zero base kept, empty complement and e-mail left out.
TEST_F(ProvedoresSoapTeste, TinusLoteParaEnvio)
{
    const TCfgNfse cfg = Cfg("1", QString());
    RpsProvedores rps;
    // The values probe the formatting: the rate 5 is divided by 100 and written with four
    // decimals, amounts get two. The empty strings test omission, and without an e-mail the whole
    // Contato element is missing too.
    rps.Linha(5, {{"ServicoValorServicos", DecRLZ("1234.5")}, {"ServicoAliquota", DecRLZ("5")}, {"ServicoBaseCalculo", DecRLZ("0")},
                  {"RegimeEspecialTributacao", "1"}, {"TomadorEndereco", "Rua Um"}, {"TomadorEnderecoComplemento", ""},
                  {"TomadorEmail", ""}});
    TnGeradorLoteRequest req = rps.Requisicao(&cfg);
    const TnGeradorLoteResponse r = TnGeradorLoteTinus().Exec(req);
    EXPECT_EQ(r.Avisos, QStringList());
    // The net amount stays 0.00 next to a service value of 1234.50, so the generator does not work
    // it out from the other amounts. Complete text is compared, which fixes the element order as
    // well.
    EXPECT_EQ(r.LoteGerado,
              QStringLiteral(
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsEnvio><LoteRps id=\"lote1\"><NumeroLote>7</NumeroLote>"
                  "<Cnpj>11222333000181</Cnpj><InscricaoMunicipal>12345</InscricaoMunicipal><QuantidadeRps>1</QuantidadeRps>"
                  "<ListaRps><Rps><InfRps id=\"InfRps1\"><IdentificacaoRps><Numero>5</Numero><Serie>A</Serie><Tipo>1</Tipo>"
                  "</IdentificacaoRps><DataEmissao>2025-03-05T10:00:00</DataEmissao><NaturezaOperacao>1</NaturezaOperacao>"
                  "<RegimeEspecialTributacao>1</RegimeEspecialTributacao><OptanteSimplesNacional>1</OptanteSimplesNacional>"
                  "<IncentivadorCultural>2</IncentivadorCultural><Status>1</Status><Servico><Valores>"
                  "<ValorServicos>1234.50</ValorServicos><ValorPis>0.00</ValorPis><ValorCofins>0.00</ValorCofins>"
                  "<ValorInss>0.00</ValorInss><ValorIr>0.00</ValorIr><ValorCsll>0.00</ValorCsll><IssRetido>2</IssRetido>"
                  "<ValorIss>0.00</ValorIss><ValorIssRetido>0.00</ValorIssRetido><BaseCalculo>0.00</BaseCalculo>"
                  "<Aliquota>0.0500</Aliquota><ValorLiquidoNfse>0.00</ValorLiquidoNfse></Valores>"
                  "<ItemListaServico>14.01</ItemListaServico><Discriminacao>Honorários</Discriminacao>"
                  "<CodigoMunicipio>4209102</CodigoMunicipio></Servico><Prestador><Cnpj>11222333000181</Cnpj>"
                  "<InscricaoMunicipal>12345</InscricaoMunicipal></Prestador><Tomador><IdentificacaoTomador><CpfCnpj>"
                  "<Cnpj>11444777000161</Cnpj></CpfCnpj></IdentificacaoTomador><RazaoSocial>Cliente Doze Ltda</RazaoSocial>"
                  "<Endereco><Endereco>Rua Um</Endereco></Endereco></Tomador></InfRps></Rps></ListaRps></LoteRps>"
                  "</EnviarLoteRpsEnvio>"));
    RpsProvedores duas;
    duas.Linha(5);
    // RPS 6 receives the id InfRps2: the id follows the position in the lot and not the RPS
    // number. Type 1 makes the taker's document a Cpf.
    duas.Linha(6, {{"TomadorInscrFederalTipo", 1}, {"TomadorInscrFederal", "52998224725"}});
    const QString lote = TnGeradorLoteTinus().Exec(duas.Requisicao(&cfg)).LoteGerado;
    EXPECT_TRUE(lote.contains(QStringLiteral("<InfRps id=\"InfRps1\">")));
    EXPECT_TRUE(lote.contains(QStringLiteral("<InfRps id=\"InfRps2\">")));
    EXPECT_TRUE(lote.contains(QStringLiteral("<CpfCnpj><Cpf>52998224725</Cpf></CpfCnpj>")));
    // Even with two RPS nothing is signed in this mode. The signatures are added on sending, as
    // TinusEnvio checks.
    EXPECT_FALSE(lote.contains(QStringLiteral("Signature")));
}

// File mode: the production namespace and "Id", each RPS and the lot signed
// with the office's certificate, also in homologation; without any
// certificate, the warning and the lot unsigned.
TEST_F(ProvedoresSoapTeste, TinusLoteEmArquivo)
{
    // Environment 2 is used on purpose: a lot for a file carries the production namespace all the
    // same, where the sending in this environment uses the homologacao one.
    const TCfgNfse cfg = Cfg("2", QString());
    RpsProvedores rps;
    rps.Linha(5);
    rps.Linha(6);
    TnGeradorLoteRequest req = rps.Requisicao(&cfg);
    // Switches the generator to file mode. The same request then serves both runs below, so the
    // difference between them comes from the certificate alone.
    req.SomenteGeracao = true;
    // Has to run before the office's certificate is set up further down, since this run expects
    // none to be found. The lot is still produced, with a warning in place of the signatures.
    const TnGeradorLoteResponse semCertificado = TnGeradorLoteTinus().Exec(req);
    EXPECT_EQ(semCertificado.Avisos,
              QStringList{QStringLiteral("Para gerar a assinatura do lote RPS, é necessário escolher um certificado digital")});
    EXPECT_EQ(ContarAssinaturasXml(semCertificado.LoteGerado), 0);
    EXPECT_TRUE(semCertificado.LoteGerado.contains(QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"urn:tinus:nfse\"><LoteRps Id=\"lote1\">")))
        << semCertificado.LoteGerado.left(200).toStdString();

    // From here on the office has a certificate. The request is unchanged, so the generator must
    // find it by itself.
    const CertificadoEscritorioTinus certificado(Pasta());
    const TnGeradorLoteResponse assinado = TnGeradorLoteTinus().Exec(req);
    EXPECT_EQ(assinado.Avisos, QStringList());
    EXPECT_TRUE(assinado.LoteGerado.contains(QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"urn:tinus:nfse\">")));
    EXPECT_TRUE(assinado.LoteGerado.contains(QStringLiteral("<InfRps Id=\"InfRps2\">")));
    // Two RPS and the lot make three signatures.
    EXPECT_EQ(ContarAssinaturasXml(assinado.LoteGerado), 3);
    // Each signature is verified by its index. Signing the lot after its RPS must leave the inner
    // signatures intact, and the lot's own digest has to cover them in their final form.
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(VerificarAssinaturaXml(assinado.LoteGerado, AcProvedores(), k).Valida) << k;
}

// Sending: the body inside Arg, one signature per RPS counted by the
// request plus the lot's (only the lot's with none); the environment
// switches namespace and action; the answer unwrapped, its protocol and
// messages.
TEST_F(ProvedoresSoapTeste, TinusEnvio)
{
    // Both cases send a lot with two RPS, and qtde is what the request claims. A claim of 2 gives
    // 2 + 1 = 3 signatures; a claim of 0 gives the lot's single one, although the RPS are there.
    const struct {
        const char* ambiente;
        int qtde;
        int assinaturas;
        const char* ns;
    } casos[] = {{"1", 2, 3, "urn:tinus:nfse"}, {"2", 0, 1, "urn:tinus:nfse:homologacao"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ambiente);
        // A server for each case instead of the fixture's, so that answers and last request of one
        // environment cannot reach the other.
        TnServidorTesteSoap servidor;
        const TCfgNfse cfg = Cfg(c.ambiente, QStringLiteral("UrlEnvio=") + servidor.Url(QStringLiteral("/tinus")));
        RpsProvedores rps;
        rps.Linha(5);
        rps.Linha(6);
        const QString lote = TnGeradorLoteTinus().Exec(rps.Requisicao(&cfg)).LoteGerado;
        const QString ns = QString::fromLatin1(c.ns);
        // The action is the namespace followed by a fixed path, so the environment changes both
        // together.
        servidor.Responder(QStringLiteral("/tinus"), ns + QStringLiteral("/WSNFSE.RecepcionarLoteRps.RecepcionarLoteRps"),
                           TnRespostaTeste::Texto(EnvelopeTinus(
                               QStringLiteral("<RecepcionarLoteRpsResponse><EnviarLoteRpsResposta><Protocolo>T-1</Protocolo>"
                                              "<ListaMensagemRetorno><MensagemRetorno><Codigo>A1</Codigo><Mensagem>Aviso</Mensagem>"
                                              "</MensagemRetorno></ListaMensagemRetorno></EnviarLoteRpsResposta>"
                                              "</RecepcionarLoteRpsResponse>"))));
        TnTransmitidorLoteRequest req = EnvioProvedores(lote, cfg, Pasta(), CertificadoProvedores());
        // Decides how many RPS signatures are made. The transmitter goes by this count and not by
        // the number of RPS in the lot text.
        req.QtdeRPSGerados = c.qtde;
        const TnTransmitidorLoteResponse r = TnTransmitidorLoteTinus().Exec(req);
        EXPECT_EQ(r.Protocolo, QStringLiteral("T-1"));
        // The message arrives in Erros although a protocol was given, so a filled list does not by
        // itself mean that the lot was refused.
        EXPECT_EQ(r.Erros, QStringList{QStringLiteral("A1 - Aviso")});
        // Starts at the content of the Body: the SOAP envelope has been taken off, the response
        // element is kept.
        EXPECT_TRUE(r.Conteudo.startsWith(QStringLiteral("<RecepcionarLoteRpsResponse>"))) << r.Conteudo.toStdString();
        const QString envelope = servidor.Ultima().Texto();
        // LoteRps stands directly inside Arg, so the lot's XML declaration and its
        // EnviarLoteRpsEnvio root are dropped on the way. The unprefixed elements take their
        // namespace from RecepcionarLoteRps, which is why the generated lot needs none.
        EXPECT_TRUE(envelope.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
                                                       "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:www2=\"")
                                        + ns
                                        + QStringLiteral("\" xmlns:xd=\"http://www.w3.org/2000/09/xmldsig#\">   <soapenv:Header/>"
                                                         "   <soapenv:Body>      <RecepcionarLoteRps xmlns=\"")
                                        + ns + QStringLiteral("\">         <Arg><LoteRps id=\"lote1\">")))
            << envelope.left(500).toStdString();
        EXPECT_TRUE(envelope.endsWith(QStringLiteral("</Arg>      </RecepcionarLoteRps>   </soapenv:Body></soapenv:Envelope>")));
        EXPECT_EQ(ContarAssinaturasXml(envelope), c.assinaturas);
        // The signatures are checked in the finished envelope, where the inherited namespaces are
        // part of what was signed. Moving a signed lot into another surrounding would break them.
        for (int k = 0; k < c.assinaturas; ++k) EXPECT_TRUE(VerificarAssinaturaXml(envelope, AcProvedores(), k).Valida) << k;
    }
}

// The query: two NFS-e in document order with the request's series,
// "Covertido" read as "Convertido"; the cancellation with code 0 signed into
// its Pedido, a confirmation a success; homologation's namespace and actions.
TEST_F(ProvedoresSoapTeste, TinusConsultaECancelamento)
{
    // Two settings in one text, separated by a line break, so query and cancellation go to
    // different paths of the same server.
    const TCfgNfse cfg = Cfg("2", QStringLiteral("UrlConsultaLote=%1\r\nUrlCancelarNfse=%2")
                                      .arg(m_servidor.Url(QStringLiteral("/lote")), m_servidor.Url(QStringLiteral("/canc"))));
    // The notes come in descending order, 31 for RPS 6 before 30 for RPS 5, so a result sorted by
    // number would be noticed. The second note lacks code and date, and must still be reported.
    m_servidor.Responder(
        QStringLiteral("/lote"), QStringLiteral("urn:tinus:nfse:homologacao/WSNFSE.ConsultarLoteRps.ConsultarLoteRps"),
        TnRespostaTeste::Texto(EnvelopeTinus(
            QStringLiteral("<R><Situacao>Covertido</Situacao><ListaNfse><CompNfse><Nfse><InfNfse><Numero>31</Numero>"
                           "<CodigoVerificacao>K31</CodigoVerificacao><DataEmissao>2025-03-06T08:00:00</DataEmissao>"
                           "<IdentificacaoRps><Numero>6</Numero></IdentificacaoRps></InfNfse></Nfse></CompNfse><CompNfse><Nfse>"
                           "<InfNfse><Numero>30</Numero><IdentificacaoRps><Numero>5</Numero></IdentificacaoRps></InfNfse></Nfse>"
                           "</CompNfse></ListaNfse></R>"))));
    TnConsultadorNfseRequest q;
    // Held as a pointer, so the configuration has to outlive the query.
    q.CfgNfse = &cfg;
    q.CnpjEscrit = QStringLiteral("11222333000181");
    q.InscrMunicEscrit = QStringLiteral("12345");
    q.Protocolo = QStringLiteral("T-1");
    // The answer has no series, so the "B" in both summaries comes from here. The lots above use
    // "A", which rules out a value taken from them.
    q.SerieRPSOriginal = QStringLiteral("B");
    // Appears in the log name Consultar_lote_7_response.xml but not in the message, which
    // identifies the lot by its protocol.
    q.NumeroLoteRPS = 7;
    q.PastaLogs = Pasta();
    const TnConsultadorNfseResponse r = TnConsultadorNfseTinus().Exec(q);
    EXPECT_TRUE(r.XML.contains(QStringLiteral("<Situacao>Convertido</Situacao>")));
    EXPECT_FALSE(r.XML.contains(QStringLiteral("Covertido")));
    ASSERT_EQ(r.NfseGeradas.size(), 2);
    EXPECT_EQ(r.NfseGeradas[0].NfseNumero, QStringLiteral("31"));
    // The RPS number is read from IdentificacaoRps inside the note. Both levels have an element
    // called Numero, and mixing them up would give 31 here instead of 6.
    EXPECT_EQ(r.NfseGeradas[0].NumeroNS, 6);
    EXPECT_EQ(r.NfseGeradas[0].CodigoVerif, QStringLiteral("K31"));
    EXPECT_EQ(r.NfseGeradas[0].DataEmissao.date(), QDate(2025, 3, 6));
    EXPECT_EQ(r.NfseGeradas[1].NumeroNS, 5);
    EXPECT_EQ(r.NfseGeradas[0].SerieNS, QStringLiteral("B"));
    EXPECT_EQ(r.NfseGeradas[1].SerieNS, QStringLiteral("B"));
    // The query goes out unsigned, and its elements carry the www2 prefix, unlike the sending and
    // the cancellation, which set a default namespace.
    EXPECT_EQ(m_servidor.Ultima().Texto(),
              QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                             "xmlns:www2=\"urn:tinus:nfse:homologacao\">   <soapenv:Header/>   <soapenv:Body>      "
                             "<www2:ConsultarLoteRps>         <www2:Arg>            <www2:Prestador>               "
                             "<www2:Cnpj>11222333000181</www2:Cnpj>               <www2:InscricaoMunicipal>12345"
                             "</www2:InscricaoMunicipal>            </www2:Prestador>            <www2:Protocolo>T-1"
                             "</www2:Protocolo>         </www2:Arg>      </www2:ConsultarLoteRps>   </soapenv:Body>"
                             "</soapenv:Envelope>"));
    EXPECT_TRUE(QFile::exists(QDir(Pasta()).filePath(QStringLiteral("Consultar_lote_7_response.xml"))));

    m_servidor.Responder(QStringLiteral("/canc"), QStringLiteral("urn:tinus:nfse:homologacao/WSNFSE.CancelarNfse.CancelarNfse"),
                         TnRespostaTeste::Texto(EnvelopeTinus(QStringLiteral("<R><Confirmacao>ok</Confirmacao></R>"))));
    const TnCanceladorNfseResponse k =
        TnCanceladorNfseTinus().Exec(CancelamentoProvedores(QStringLiteral("31"), cfg, Pasta(), CertificadoProvedores()));
    EXPECT_TRUE(k.Sucesso);
    EXPECT_EQ(k.DataCancelamento, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    const QString pedido = m_servidor.Ultima().Texto();
    // The expected piece ends at the closing InfPedidoCancelamento because the signature comes
    // after it and differs with key and content. It is checked separately below.
    EXPECT_TRUE(pedido.contains(QStringLiteral(
        "<soapenv:Body>      <CancelarNfse xmlns=\"urn:tinus:nfse:homologacao\">         <Arg>            <Pedido>"
        "               <InfPedidoCancelamento id=\"canc1\">                  <IdentificacaoNfse>                     "
        "<Numero>31</Numero>                     <Cnpj>11222333000181</Cnpj>                     <InscricaoMunicipal>12345"
        "</InscricaoMunicipal>                     <CodigoMunicipio>4209102</CodigoMunicipio>                  "
        "</IdentificacaoNfse>                  <CodigoCancelamento>0</CodigoCancelamento>               "
        "</InfPedidoCancelamento>")))
        << pedido.toStdString();
    EXPECT_EQ(ContarAssinaturasXml(pedido), 1);
    EXPECT_TRUE(VerificarAssinaturaXml(pedido, AcProvedores(), 0).Valida);
    // The log is named after the cancelled note, 31, so cancelling several notes gives separate
    // files.
    EXPECT_TRUE(QFile::exists(QDir(Pasta()).filePath(QStringLiteral("Cancelar_nfse_31_response.xml"))));
}
