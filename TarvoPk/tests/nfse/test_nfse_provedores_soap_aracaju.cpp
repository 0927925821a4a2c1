// The SOAP provider of Aracaju SE (ABRASF 2.02): one RPS a request.
#include "ApoioTesteProvedoresSoap.h"
#include "nfse/modelo/TarvoNfseAracajuSEv2_U.h"

using namespace apoio_provedores_soap;

namespace {

// The lots of this provider follow 2.02, while the ADM tests validate against 2.01.
QString XsdAbrasf202() { return TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/2.02/nfse_v202.xsd")); }

// The text has no XML declaration and no line breaks, because the tests compare it whole with
// Conteudo, from which both are expected to be gone. The tests look for NFS-e 812, RPS 5, series A
// and code AB12.
const QString kRespostaAracaju = QStringLiteral(
    "<GerarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaNfse><CompNfse><Nfse versao=\"2.02\">"
    "<InfNfse Id=\"n1\"><Numero>812</Numero><CodigoVerificacao>AB12</CodigoVerificacao><DataEmissao>2025-03-10T09:30:00"
    "</DataEmissao><DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>5</Numero>"
    "<Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps></Rps></InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico>"
    "</InfNfse></Nfse></CompNfse></ListaNfse></GerarNfseResposta>");

// The answer's document in a SOAP 1.2 body: as markup, or with its angle
// brackets escaped and line breaks inside.
TnRespostaTeste RespostaAracaju(const QString& documento, bool escapado)
{
    // Unescaped, the document goes in as child elements of outputXML, not as text.
    QString corpo = documento;
    if (escapado) {
        // A refusal has no ListaNfse, so it gets only the line break that follows the declaration.
        corpo.replace(QStringLiteral("<ListaNfse>"), QStringLiteral("\r\n<ListaNfse>"));
        // Only the angle brackets are escaped; quotes and ampersands stay as they are. That is
        // enough for documents without entities of their own; the last test escapes by hand to
        // cover the others.
        corpo = QString(QStringLiteral("<?xml version=\"1.0\"?>\r\n") + corpo).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    }
    return TnRespostaTeste::Texto(QStringLiteral("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                                                 "<GerarNfseResponse xmlns=\"http://nfse.abrasf.org.br\"><outputXML>")
                                  + corpo + QStringLiteral("</outputXML></GerarNfseResponse></soap:Body></soap:Envelope>"));
}

QString CargaAracaju(const QString& envelope)
{
    // The end is the last "]]>" that stands right before the closing nfseDadosMsg, so the whole
    // payload is taken even if the same three characters occur inside it. The 9 skips "<![CDATA[",
    // and a missing start or end gives an empty string.
    const qsizetype i = envelope.indexOf(QStringLiteral("<![CDATA["));
    const qsizetype f = envelope.lastIndexOf(QStringLiteral("]]></nfseDadosMsg>"));
    return i < 0 || f < i ? QString() : envelope.mid(i + 9, f - i - 9);
}

} // namespace

// One RPS: a GerarNfseEnvio holding exactly its Rps (no lot wrapper), the
// declaration signed into that Rps, valid against ABRASF 2.02; the SOAP 1.2
// envelope with the escaped 2.02 header; the certificate reported.
TEST_F(ProvedoresSoapTeste, AracajuRequisicaoDeUmaRps)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("URLEnvio=") + m_servidor.Url(QStringLiteral("/aju")));
    RpsProvedores rps;
    rps.Linha(5, {{"ServicoItemListaServico", "17.01"}, {"ServicoCodigoMunicipio", 2800308}});
    TnGeradorLoteAracajuSE2 gerador;
    // The limit is one RPS a request, where the ADM generator reports 0.
    EXPECT_EQ(gerador.PegarQtdeMaximaRps(), 1);
    const QString lote = gerador.Exec(rps.Requisicao(&cfg)).LoteGerado;
    EXPECT_TRUE(lote.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><GerarNfseEnvio "
                                               "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                               "xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><Rps><InfDeclaracaoPrestacaoServico "
                                               "Id=\"InfRps1\"><Rps>")))
        << lote.left(400).toStdString();
    // The outer Rps closes right after the declaration, so the generated lot has no signature yet;
    // it is added when the lot is sent.
    EXPECT_TRUE(lote.endsWith(QStringLiteral("</InfDeclaracaoPrestacaoServico></Rps></GerarNfseEnvio>"))) << lote.toStdString();
    // These are plain text searches, so they cover tags, attributes and values alike. The name
    // found is printed if one fails.
    for (const char* fora : {"LoteRps", "NumeroLote", "QuantidadeRps", "ListaRps", "EnviarLoteRpsEnvio"})
        EXPECT_FALSE(lote.contains(QString::fromLatin1(fora))) << fora;

    // The server is told the action as well as the path, and the SoapAction of the request is
    // compared with the same address below.
    m_servidor.Responder(QStringLiteral("/aju"), QStringLiteral("http://nfse.abrasf.org.br/GerarNfse"),
                         RespostaAracaju(kRespostaAracaju, false));
    const TnTransmitidorLoteResponse r =
        TnTransmitidorLoteAracajuSE2().Exec(EnvioProvedores(lote, cfg, Pasta(), CertificadoProvedores()));
    EXPECT_EQ(r.CertificadoUtilizado, CertificadoProvedores());
    EXPECT_EQ(r.Protocolo, QString());
    const TnRequisicaoTeste pedido = m_servidor.Ultima();
    EXPECT_EQ(pedido.SoapAction, QStringLiteral("http://nfse.abrasf.org.br/GerarNfse"));
    // SOAP 1.2 has its own media type, application/soap+xml. Only the beginning is compared, as
    // parameters such as the charset may follow it.
    EXPECT_TRUE(pedido.ContentType().startsWith("application/soap+xml")) << pedido.ContentType().toStdString();
    const QString envelope = pedido.Texto();
    // The payload keeps its own XML declaration, which is allowed only because a CDATA section is
    // text to the outer document. The header is text too, but by escaping its angle brackets.
    EXPECT_TRUE(envelope.startsWith(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:nfse=\"http://nfse.abrasf.org.br\"><soap:Body><nfse:GerarNfseRequest><nfseCabecMsg>&lt;?xml version=\"1.0\" "
        "encoding=\"UTF-8\"?&gt;&lt;cabecalho xmlns=\"http://www.abrasf.org.br/nfse.xsd\" versao=\"2.02\"&gt;&lt;versaoDados&gt;"
        "2.02&lt;/versaoDados&gt;&lt;/cabecalho&gt;</nfseCabecMsg><nfseDadosMsg><![CDATA[<?xml version=\"1.0\" "
        "encoding=\"UTF-8\"?><GerarNfseEnvio ")))
        << envelope.left(600).toStdString();
    EXPECT_TRUE(envelope.endsWith(QStringLiteral("]]></nfseDadosMsg></nfse:GerarNfseRequest></soap:Body></soap:Envelope>")));
    // The signature is checked on the payload taken out of the envelope, so it must also have
    // survived being wrapped.
    const QString assinado = CargaAracaju(envelope);
    EXPECT_EQ(ContarAssinaturasXml(assinado), 1);
    // The index 0 picks the first signature, which the count above has shown to be the only one.
    EXPECT_TRUE(VerificarAssinaturaXml(assinado, AcProvedores(), 0).Valida);
    TnXMLDocument d;
    d.LoadFromXML(assinado);
    const QList<TnXmlNode> filhos = d.DocumentElement().ChildNodes();
    // The sizes are asserted because the next lines index into the lists.
    ASSERT_EQ(filhos.size(), 1);
    EXPECT_EQ(filhos[0].LocalName(), QStringLiteral("Rps"));
    const QList<TnXmlNode> doRps = filhos[0].ChildNodes();
    // The signature stands beside the declaration, as the second child of the outer Rps. It is
    // neither inside the declaration nor at the root, and the order of the two matters to the
    // schema.
    ASSERT_EQ(doRps.size(), 2);
    EXPECT_EQ(doRps[0].LocalName(), QStringLiteral("InfDeclaracaoPrestacaoServico"));
    EXPECT_EQ(doRps[1].LocalName(), QStringLiteral("Signature"));
    // The validation runs on the signed document, so the place of the signature is checked against
    // the schema too.
    EXPECT_EQ(TnValidadorXsd::Validar(assinado, XsdAbrasf202()), QStringList());
}

// Two RPS in one lot: both in one GerarNfseEnvio, only the first declaration
// signed.
TEST_F(ProvedoresSoapTeste, AracajuDuasRpsSoPrimeiraAssinada)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("URLEnvio=") + m_servidor.Url(QStringLiteral("/aju")));
    RpsProvedores rps;
    rps.Linha(5);
    rps.Linha(6);
    // PegarQtdeMaximaRps only reports the limit: Exec takes both RPS without cutting the list, so
    // keeping to one a request is up to the caller.
    const QString lote = TnGeradorLoteAracajuSE2().Exec(rps.Requisicao(&cfg)).LoteGerado;
    // The response is not looked at in this test; the answer is there to let the exchange finish,
    // and the checks are on the request.
    m_servidor.Responder(QStringLiteral("/aju"), QString(), RespostaAracaju(kRespostaAracaju, false));
    TnTransmitidorLoteAracajuSE2().Exec(EnvioProvedores(lote, cfg, Pasta(), CertificadoProvedores()));
    const QString assinado = CargaAracaju(m_servidor.Ultima().Texto());
    TnXMLDocument d;
    d.LoadFromXML(assinado);
    const QList<TnXmlNode> filhos = d.DocumentElement().ChildNodes();
    ASSERT_EQ(filhos.size(), 2);
    // The first Rps has the declaration and the signature, the second only its declaration.
    EXPECT_EQ(filhos[0].ChildNodes(1).LocalName(), QStringLiteral("Signature"));
    EXPECT_EQ(filhos[1].ChildCount(), 1);
    // The total of one also rules out a signature in any other place, such as the root.
    EXPECT_EQ(ContarAssinaturasXml(assinado), 1);
    EXPECT_TRUE(VerificarAssinaturaXml(assinado, AcProvedores(), 0).Valida);
}

// The answer escaped or as markup reads the same: Conteudo holds only
// GerarNfseResposta without line breaks; the NFS-e with the series of its
// RPS; a refusal gives its messages and no NFS-e.
TEST_F(ProvedoresSoapTeste, AracajuRespostaEscapadaOuNao)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("URLEnvio=") + m_servidor.Url(QStringLiteral("/aju")));
    // Codigo and Mensagem are expected joined as "E160 - Alíquota inválida".
    const QString recusa = QStringLiteral("<GerarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaMensagemRetorno>"
                                          "<MensagemRetorno><Codigo>E160</Codigo><Mensagem>Alíquota inválida</Mensagem>"
                                          "</MensagemRetorno></ListaMensagemRetorno></GerarNfseResposta>");
    // The issued NFS-e comes both ways and must give the same result; the refusal comes escaped
    // only.
    const struct {
        QString documento;
        bool escapado;
        QStringList erros;
        int nfse;
    } casos[] = {{kRespostaAracaju, false, {}, 1},
                 {kRespostaAracaju, true, {}, 1},
                 {recusa, true, {QStringLiteral("E160 - Alíquota inválida")}, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escapado);
        m_servidor.Responder(QStringLiteral("/aju"), QString(), RespostaAracaju(c.documento, c.escapado));
        // This small document is enough: it has a declaration with an Id to sign. It would not
        // pass the schema, yet the first two cases expect no errors, so the sending does not
        // depend on a complete declaration.
        const TnTransmitidorLoteResponse r = TnTransmitidorLoteAracajuSE2().Exec(EnvioProvedores(
            QStringLiteral("<GerarNfseEnvio><Rps><InfDeclaracaoPrestacaoServico Id=\"r\"/></Rps></GerarNfseEnvio>"), cfg, Pasta(),
            CertificadoProvedores()));
        // The comparison is exact: the envelope, the XML declaration, the added line breaks and
        // the escaping must all be gone.
        EXPECT_EQ(r.Conteudo, c.documento);
        EXPECT_EQ(r.Erros, c.erros);
        // The count is asserted so that the reading of NfseGeradas[0] below never meets an empty
        // list.
        ASSERT_EQ(r.NfseGeradas.size(), c.nfse);
        if (c.nfse) {
            EXPECT_EQ(r.NfseGeradas[0].NfseNumero, QStringLiteral("812"));
            EXPECT_EQ(r.NfseGeradas[0].NumeroNS, 5);
            EXPECT_EQ(r.NfseGeradas[0].SerieNS, QStringLiteral("A"));
            EXPECT_EQ(r.NfseGeradas[0].CodigoVerif, QStringLiteral("AB12"));
        }
    }
}

// The answer escaped whole, quotes and ampersands too (as the provider
// sends it when the NFS-e was issued): read as the document it carries.
TEST_F(ProvedoresSoapTeste, AracajuRespostaEscapadaComAspasEEComercial)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("URLEnvio=") + m_servidor.Url(QStringLiteral("/aju")));
    // The message has entities of its own, so its value is "Alíquota & base <inválidas>". They
    // show whether exactly one level of escaping is undone.
    const QString recusa = QStringLiteral("<GerarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaMensagemRetorno>"
                                          "<MensagemRetorno><Codigo>E160</Codigo><Mensagem>Alíquota &amp; base &lt;inválidas&gt;</Mensagem>"
                                          "</MensagemRetorno></ListaMensagemRetorno></GerarNfseResposta>");
    const struct {
        QString documento;
        QStringList erros;
        int nfse;
    } casos[] = {{kRespostaAracaju, {}, 1}, {recusa, {QStringLiteral("E160 - Alíquota & base <inválidas>")}, 0}};
    for (const auto& c : casos) {
        // Written by hand as the provider escapes: & < > and the quotes.
        QString escapado = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n") + c.documento;
        // The ampersand must be replaced first, or the "&" of each new "&lt;" would be escaped
        // again. The message's own "&lt;" becomes "&amp;lt;" and its "&amp;" becomes "&amp;amp;",
        // while a real tag bracket becomes just "&lt;".
        escapado.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"))
            .replace(u'"', QStringLiteral("&quot;"));
        m_servidor.Responder(QStringLiteral("/aju"), QString(),
                             TnRespostaTeste::Texto(QStringLiteral("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                                                                   "<soap:Body><GerarNfseResponse xmlns=\"http://nfse.abrasf.org.br\">"
                                                                   "<outputXML>")
                                                    + escapado + QStringLiteral("</outputXML></GerarNfseResponse></soap:Body></soap:Envelope>")));
        const TnTransmitidorLoteResponse r = TnTransmitidorLoteAracajuSE2().Exec(EnvioProvedores(
            QStringLiteral("<GerarNfseEnvio><Rps><InfDeclaracaoPrestacaoServico Id=\"r\"/></Rps></GerarNfseEnvio>"), cfg, Pasta(),
            CertificadoProvedores()));
        // Conteudo keeps the entities that belong to the document. Undoing a second level would
        // turn "&lt;inválidas&gt;" into a tag and spoil the markup.
        EXPECT_EQ(r.Conteudo, c.documento);
        // Here the entities are resolved, since the message is the value read from the parsed
        // document and not its markup.
        EXPECT_EQ(r.Erros, c.erros);
        ASSERT_EQ(r.NfseGeradas.size(), c.nfse);
        if (c.nfse) {
            EXPECT_EQ(r.NfseGeradas[0].NfseNumero, QStringLiteral("812"));
            EXPECT_EQ(r.NfseGeradas[0].NumeroNS, 5);
            EXPECT_EQ(r.NfseGeradas[0].CodigoVerif, QStringLiteral("AB12"));
        }
    }
}
