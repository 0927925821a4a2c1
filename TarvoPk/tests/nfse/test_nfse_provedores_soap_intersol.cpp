// The SOAP provider Intersol with the Conam consultant.
#include "ApoioTesteProvedoresSoap.h"
#include "nfse/modelo/TarvoNfseIntersol_U.h"

using namespace apoio_provedores_soap;

namespace {

// D(S) as written from the layout, with the default base of the namespaces.
QString DIntersol(const char* esquema, const char* largo = " ")
{
    // The schema name fills three places: the namespace of p and both halves of the schemaLocation
    // pair. The second argument is the blank before xmlns:p1 and before xsi:schemaLocation, one by
    // default and two in the cancellation's header. The text begins with a blank because callers
    // append it straight after a tag name or an attribute.
    const QString s = QString::fromLatin1(esquema);
    return QStringLiteral(" xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:p=\"urn:intersol:nfse:%1\"%2"
                          "xmlns:p1=\"urn:intersol:nfse:tipos_v1.xsd\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"%2"
                          "xsi:schemaLocation=\"urn:intersol:nfse:%1 %1 \"")
        .arg(s, QLatin1String(largo));
}

QString RetornoIntersol(const QString& documento)
{
    // The document travels as escaped text inside return, so each Intersol answer has to be
    // unpacked from the envelope and then parsed on its own.
    return Envelope11Provedores(QStringLiteral("<ns1:Resposta xmlns:ns1=\"urn:r\"><return>") + documento.toHtmlEscaped()
                                + QStringLiteral("</return></ns1:Resposta>"));
}

} // namespace

// The lot: UTF-8 declaration, p:EnviarLoteRpsEnvio with its declarations,
// p:LoteRps, every other element in p1.
TEST_F(ProvedoresSoapTeste, IntersolLoteComPrefixos)
{
    // No address is configured because generating the lot sends nothing. The configuration is
    // passed by pointer below and has to outlive the call.
    const TCfgNfse cfg = Cfg("1", QString());
    RpsProvedores rps;
    rps.Linha(5);
    rps.Linha(6);
    const QString lote = TnGeradorLoteIntersol().Exec(rps.Requisicao(&cfg)).LoteGerado;
    // The start is compared as text and not through a parser, which would accept the declarations
    // in another order or with other blanks.
    EXPECT_TRUE(lote.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:EnviarLoteRpsEnvio")
                                + DIntersol("enviar_lote_rps_envio_v1.xsd")
                                + QStringLiteral("><p:LoteRps Id=\"lote1\"><p1:NumeroLote>7</p1:NumeroLote>")))
        << lote.left(500).toStdString();
    EXPECT_TRUE(lote.endsWith(QStringLiteral("</p1:ListaRps></p:LoteRps></p:EnviarLoteRpsEnvio>")));
    TnXMLDocument d;
    d.LoadFromXML(lote);
    QStringList outros;
    // A std::function is used because the lambda calls itself by name, and it captures that name
    // by reference. Elements with a prefix other than p1 are collected by name, so a failure lists
    // the offenders.
    std::function<void(const TnXmlNode&)> percorrer = [&](const TnXmlNode& n) {
        for (const TnXmlNode& f : n.ChildNodes()) {
            if (f.Prefix() != QLatin1String("p1")) outros << f.NodeName();
            percorrer(f);
        }
    };
    // The walk starts below p:LoteRps: percorrer looks at the children of the node it is given.
    // The root and p:LoteRps, which rightly carry p, are therefore not collected.
    percorrer(d.DocumentElement().ChildNodes(0));
    EXPECT_EQ(outros, QStringList());
    EXPECT_EQ(d.DocumentElement().ChildNodes(0).NodeName(), QStringLiteral("p:LoteRps"));
    // The blank after the name restricts the count to opening tags with attributes. Closing tags
    // and longer names do not match, so two RPS give 2.
    EXPECT_EQ(lote.count(QStringLiteral("<p1:InfRps ")), 2);
}

// The send: the envelope written by hand with the header and the lot in
// CDATA, no action, no certificate; the protocol of the answer.
TEST_F(ProvedoresSoapTeste, IntersolEnvio)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("UrlEnvio=") + m_servidor.Url(QStringLiteral("/intersol")));
    m_servidor.Responder(QStringLiteral("/intersol"), QString(),
                         TnRespostaTeste::Texto(RetornoIntersol(QStringLiteral("<EnviarLoteRpsResposta><Protocolo>IS-9</Protocolo>"
                                                                               "</EnviarLoteRpsResposta>"))));
    TnTransmitidorLoteRequest req;
    // A stub is enough, since the transmitter is expected to pass the lot on unchanged. Its XML
    // declaration has to come out again inside the CDATA of parameters.
    req.Lote = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:EnviarLoteRpsEnvio/>");
    req.CfgNfse = &cfg;
    req.NumeroLote = 7;
    req.PastaLog = Pasta();
    const TnTransmitidorLoteResponse r = TnTransmitidorLoteIntersol().Exec(req);
    EXPECT_EQ(r.Protocolo, QStringLiteral("IS-9"));
    // The request names no certificate and the response reports none, in keeping with a lot that
    // goes out unsigned.
    EXPECT_EQ(r.CertificadoUtilizado, QString());
    EXPECT_EQ(m_servidor.Ultima().SoapAction, QString());
    EXPECT_FALSE(m_servidor.Ultima().CertificadoCliente);
    // The whole envelope is compared, so a single blank counts. The outer declaration names no
    // encoding while the lot's own does. The header starts directly with p:cabecalho here, whereas
    // the lot query and the cancellation put an XML declaration before it. The empty xmlns takes
    // header and parameters out of the default namespace of RecepcionarLoteRps.
    EXPECT_EQ(m_servidor.Ultima().Texto(),
              QStringLiteral("<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                             "<SOAP-ENV:Body><RecepcionarLoteRps xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\">"
                             "<header xmlns=\"\"><![CDATA[<p:cabecalho versao=\"1\"")
                  + DIntersol("cabecalho_v1.xsd")
                  + QStringLiteral("><versaoDados>1</versaoDados></p:cabecalho>]]></header><parameters xmlns=\"\"><![CDATA["
                                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:EnviarLoteRpsEnvio/>]]></parameters>"
                                   "</RecepcionarLoteRps></SOAP-ENV:Body></SOAP-ENV:Envelope>"));
}

// The registration by environment (555 in homologation; an empty one
// dropped from the lot query, sent empty in the cancellation); the series of
// the answer's NFS-e; only "true" is a cancelled NFS-e.
TEST_F(ProvedoresSoapTeste, IntersolConsultaECancelamentoPorAmbiente)
{
    // Environment 2 sends 555 although the office has 4455; environment 1 sends 4455. In the third
    // row the query excerpt joins the end of Cnpj to the end of Prestador, which leaves no room
    // for a registration element between them.
    const struct {
        const char* ambiente;
        const char* inscricao;
        const char* consulta;
        const char* cancelamento;
    } casos[] = {{"2", "4455", "<p1:InscricaoMunicipal>555</p1:InscricaoMunicipal>", "<p1:InscricaoMunicipal>555</p1:InscricaoMunicipal>"},
                 {"1", "4455", "<p1:InscricaoMunicipal>4455</p1:InscricaoMunicipal>", "<p1:InscricaoMunicipal>4455</p1:InscricaoMunicipal>"},
                 {"1", "", "</p1:Cnpj></p:Prestador>", "<p1:InscricaoMunicipal></p1:InscricaoMunicipal>"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.ambiente) + "/" + c.inscricao);
        TnServidorTesteSoap servidor;
        // Two paths tell the calls apart: the lot query has to arrive at the sending address and
        // the cancellation at its own, or they would meet the wrong answer.
        const TCfgNfse cfg = Cfg(c.ambiente, QStringLiteral("UrlEnvio=%1\r\nUrlCancelamento=%2")
                                                 .arg(servidor.Url(QStringLiteral("/envio")), servidor.Url(QStringLiteral("/canc"))));
        servidor.Responder(QStringLiteral("/envio"), QString(),
                           TnRespostaTeste::Texto(RetornoIntersol(QStringLiteral(
                               "<ConsultarLoteRpsResposta><ListaNfse><CompNfse><Nfse><Numero>41</Numero>"
                               "<CodigoVerificacao>K41</CodigoVerificacao><DataEmissao>2025-03-06</DataEmissao>"
                               "<IdentificacaoRps><Numero>5</Numero><Serie>B</Serie></IdentificacaoRps></Nfse></CompNfse>"
                               "</ListaNfse></ConsultarLoteRpsResposta>"))));
        // The two answers differ in one capital letter and are used in this order: the first Exec
        // of the cancellation gets True, the second true.
        servidor.Responder(QStringLiteral("/canc"), QString(),
                           {TnRespostaTeste::Texto(RetornoIntersol(QStringLiteral("<Retorno><Sucesso>True</Sucesso></Retorno>"))),
                            TnRespostaTeste::Texto(RetornoIntersol(QStringLiteral("<Retorno><Sucesso>true</Sucesso></Retorno>")))});
        // SerieRPSOriginal is left unset, so the series B expected below can come from the answer
        // alone.
        TnConsultadorNfseRequest q;
        q.CfgNfse = &cfg;
        q.CnpjEscrit = QStringLiteral("11222333000181");
        q.InscrMunicEscrit = QString::fromLatin1(c.inscricao);
        q.Protocolo = QStringLiteral("IS-9");
        q.NumeroLoteRPS = 7;
        q.PastaLogs = Pasta();
        const TnConsultadorNfseResponse r = TnConsultadorNfseConam().Exec(q);
        // Stops the test on another count, because the next line reads element 0.
        ASSERT_EQ(r.NfseGeradas.size(), 1);
        EXPECT_EQ(r.NfseGeradas[0].SerieNS, QStringLiteral("B"));
        const QString consulta = servidor.Ultima().Texto();
        EXPECT_TRUE(consulta.contains(QString::fromLatin1(c.consulta))) << consulta.toStdString();
        // The first character of an empty C string is its terminator, so this holds for the third
        // row. The element must then be missing altogether, even in an empty form.
        if (!*c.inscricao) {
            EXPECT_FALSE(consulta.contains(QStringLiteral("InscricaoMunicipal"))) << consulta.toStdString();
        }
        EXPECT_TRUE(consulta.contains(QStringLiteral("<![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:cabecalho versao=\"1\"")
                                      + DIntersol("cabecalho_v1.xsd")));

        TnCanceladorNfseRequest k;
        k.NfseResumo.NfseNumero = QStringLiteral("41");
        k.CnpjEscrit = q.CnpjEscrit;
        k.InscrMunicipalEscrit = q.InscrMunicEscrit;
        k.CodigoMunicipioNota = QStringLiteral("1");
        k.CfgNfse = &cfg;
        k.PastaLogs = Pasta();
        const TnCanceladorNfseResponse maiuscula = TnCanceladorNfseIntersol().Exec(k);
        // The capitalised True is refused and leaves the date invalid, so a caller can't take a
        // date from a cancellation that did not succeed.
        EXPECT_FALSE(maiuscula.Sucesso);
        EXPECT_FALSE(maiuscula.DataCancelamento.isValid());
        // Read before the second Exec, after which Ultima would return the later request.
        const QString pedido = servidor.Ultima().Texto();
        EXPECT_TRUE(pedido.contains(QString::fromLatin1(c.cancelamento))) << pedido.toStdString();
        // In the cancellation the header is escaped text instead of CDATA, and its declarations
        // are parted by two blanks. That is why the second argument of DIntersol is given here.
        QString cabecalho = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:cabecalho versao=\"1\"")
                            + DIntersol("cabecalho_v1.xsd", "  ") + QStringLiteral("><versaoDados>1</versaoDados></p:cabecalho>");
        // Just the angle brackets are replaced and the quotes stay as they are. toHtmlEscaped
        // would also turn each quote into &quot; and the comparison would fail.
        cabecalho.replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
        EXPECT_TRUE(pedido.contains(QStringLiteral("\t\t\t<header xmlns=\"\">") + cabecalho + QStringLiteral("</header>")))
            << pedido.toStdString();
        EXPECT_EQ(ContarAssinaturasXml(pedido), 0);
        const TnCanceladorNfseResponse ok = TnCanceladorNfseIntersol().Exec(k);
        EXPECT_TRUE(ok.Sucesso);
        // Neither the request nor the answer carries a date, so this moment comes from the clock
        // the test runs under and not from the service.
        EXPECT_EQ(ok.DataCancelamento, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    }
}
