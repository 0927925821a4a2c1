// The service objects of the NFS-e providers against the loopback provider
// server: the generic service's template, envelope, certificate and answer
// rules, and the envelopes, actions and encodings of the provider interfaces.
#include "nApoioTesteTls.h"
#include "nServidorTesteSoap.h"
#include "nTesteCertificados.h"
#include "nTestes.h"
#include "nfse/TarvoWSDLBethaVersao2_U.h"
#include "nfse/TarvoWSDLDsfUberlandiaMG_U.h"
#include "nfse/TarvoWSDLFortalezaCE_U.h"
#include "nfse/TarvoWSDLGinfesBase_U.h"
#include "nfse/TarvoWSDLGinfesGissOnline_U.h"
#include "nfse/TarvoWSDLNotaControl_U.h"
#include "nfse/TarvoWSDLRS0399ConsultarNFSe_U.h"
#include "nfse/TarvoWsdlGenerico_U.h"
#include "nfse/TarvoWsdlMemory_U.h"
#include "nfse/TarvoWsdlPR0350_U.h"
#include "nfse/nUtilNFSE.h"
#include "seguranca/nSegredo.h"
#include "xml/nCertificadoA1.h"
#include "xml/nSoapUtils.h"
#include "core/nExceptions.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QXmlStreamReader>

namespace {

// A provider setting (nfse/servicos/...) for the length of a test.
class ConfigServicoTeste {
public:
    // Builds the full key once, so the destructor removes the very key that was set.
    ConfigServicoTeste(const QString& chave, const QString& valor) : m_chave(QStringLiteral("nfse/servicos/") + chave)
    {
        QSettings().setValue(m_chave, valor);
    }
    // QSettings is stored outside the process, so a key left behind would reach later tests and
    // runs. It is removed, not put back to an earlier value.
    ~ConfigServicoTeste() { QSettings().remove(m_chave); }
private:
    QString m_chave;
};

// An answer whose operation result element holds `conteudo` as text.
TnRespostaTeste respostaComResultado(const QString& resultado, const QString& conteudo, bool soap12 = false)
{
    const QString env = soap12 ? SnSoap12Envelope : SnSoap11Envelope;
    QString c = conteudo;
    // The ampersand goes first. Done later, it would escape the entities just written, and "<"
    // would end as "&amp;lt;" instead of "&lt;".
    c.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    return TnRespostaTeste::Texto(QStringLiteral("<S:Envelope xmlns:S=\"") + env + QStringLiteral("\"><S:Body><ns2:R xmlns:ns2=\"urn:r\"><")
                                  + resultado + u'>' + c + QStringLiteral("</") + resultado
                                  + QStringLiteral("></ns2:R></S:Body></S:Envelope>"));
}

// The operation element of a request body: its qualified name, its
// namespace and its parameters (name, text) in order.
struct TOperacaoLida {
    // Qualified, so it keeps the prefix the client chose. Tests that do not care about the prefix
    // compare the end of the name with ":" in front.
    QString nome, ns;
    QList<QPair<QString, QString>> parametros;
    // Runs parallel to parametros by index, with an empty entry where a parameter has no type.
    QStringList tipos;  // xsi:type of each parameter
};

// Walks the envelope by depth: Envelope is level 1, Body 2, the operation 3 and its parameters 4.
// A parameter must hold text alone: readElementText stops with an error on a child element, which
// ends the loop, so a payload sent as nested XML instead of escaped text fails the comparisons.
TOperacaoLida lerOperacao(const QString& envelope)
{
    TOperacaoLida op;
    QString texto = envelope;
    // The text is already decoded, so an encoding named in the declaration, such as ISO-8859-1, no
    // longer describes it.
    texto.remove(QRegularExpression(QStringLiteral(R"(^\s*<\?xml[^>]*\?>)")));
    QXmlStreamReader x(texto);
    // With -1 the parameter test compares the level with 0, which no open element has, so nothing
    // counts as a parameter before the operation is found.
    int nivel = 0, nivelOp = -1;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++nivel;
            if (nivel == 3) {
                op.nome = x.qualifiedName().toString();
                op.ns = x.namespaceUri().toString();
                nivelOp = nivel;
            } else if (nivel == nivelOp + 1) {
                // The type and the name have to be taken before readElementText, which moves the
                // reader on to the end tag.
                const QString tipo = x.attributes().value(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                                                          QStringLiteral("type")).toString();
                const QString nome = x.qualifiedName().toString();
                op.parametros.append({nome, x.readElementText()});
                op.tipos << tipo;
                // readElementText has already consumed the end tag, so the loop will not see it
                // and the level is lowered here. Without this the second parameter would be
                // counted at level 5 and missed.
                --nivel;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --nivel;
        }
    }
    return op;
}

// Carries its own declaration, quotes and an entity. To arrive unchanged, "A&amp;B" has to travel
// as "A&amp;amp;B", so a service that skips or doubles the escaping is caught.
const QString kLote = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarLoteRpsEnvio xmlns=\"urn:abrasf\">"
                                     "<Protocolo>A&amp;B</Protocolo></ConsultarLoteRpsEnvio>");

} // namespace

TEST(WsdlServicoGenerico, TemplateEnvelopeERespostaDesenvelopada)
{
    TnServidorTesteSoap servidor;
    const QString resposta = QStringLiteral(
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><CancelarNfseResponse>"
        "<outputXML>&lt;Ok/&gt;</outputXML></CancelarNfseResponse></soap:Body></soap:Envelope>");
    // Tied to one path and one action, so a call with a different address or SOAPAction does not
    // get this answer.
    servidor.Responder(QStringLiteral("/g"), QStringLiteral("urn:cancelar"), TnRespostaTeste::Texto(resposta));
    const QString pasta = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("generico"));
    // Files of an earlier run would let the log checks below succeed without a log being written.
    QDir(pasta).removeRecursively();

    struct Caso {
        QString templ, requisicao, enviado;
    };
    const QString comEnvelope = QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                               "<s:Body>{{template}}</s:Body></s:Envelope>");
    // Each case gives the template, the request and the exact text expected on the wire. The third
    // template has two roots and is not well-formed, yet it goes out untouched, so templates are
    // handled as text and not parsed. The request <P/> is dropped there because the template has
    // no place for it.
    const QList<Caso> casos{
        // Blank template: the request itself, wrapped.
        {QStringLiteral("  "), QStringLiteral("<Pedido/>"), EnveloparParaSoapPadrao(QStringLiteral("<Pedido/>"))},
        // The first "{{template}}" only; a template with its envelope is not wrapped.
        {comEnvelope + QStringLiteral("{{template}}"), QStringLiteral("<P/>"),
         QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><P/></s:Body></s:Envelope>"
                        "{{template}}")},
        // A template without the literal is sent as it is.
        {QStringLiteral("<x:Envelope xmlns:x=\"http://schemas.xmlsoap.org/soap/envelope/\"/><a:Envelope>"),
         QStringLiteral("<P/>"),
         QStringLiteral("<x:Envelope xmlns:x=\"http://schemas.xmlsoap.org/soap/envelope/\"/><a:Envelope>")},
        // "Envelope>" without a prefix is wrapped.
        {QString(), QStringLiteral("<Envelope><Body/></Envelope>"),
         EnveloparParaSoapPadrao(QStringLiteral("<Envelope><Body/></Envelope>"))},
    };
    for (const Caso& c : casos) {
        // The fourth argument names the element whose text is the result, the fifth gives the log
        // files their names, and the empty one after it means no certificate.
        TWsdlServicoGenerico s(servidor.Url(QStringLiteral("/g")), QStringLiteral("urn:cancelar"), c.templ,
                               QStringLiteral("outputXML"), QStringLiteral("Cancelar_Nfse_9"), QString(), pasta, false);
        // The text of outputXML comes back unescaped and without the envelope around it.
        EXPECT_EQ(s.ChamarAndLog(c.requisicao), QStringLiteral("<Ok/>"));
        // Compared as bytes, which also fixes the encoding as UTF-8.
        EXPECT_EQ(servidor.Ultima().Corpo, c.enviado.toUtf8()) << c.requisicao.toStdString();
        EXPECT_EQ(servidor.Ultima().SoapAction, QStringLiteral("urn:cancelar"));
    }
    // The request log and the answer file under the description.
    TWsdlServicoGenerico s(servidor.Url(QStringLiteral("/g")), QStringLiteral("urn:cancelar"), QString(),
                           QStringLiteral("outputXML"), QStringLiteral("Cancelar_Nfse_9"), QString(), pasta, false);
    EXPECT_EQ(s.PegarNomeArqLogResponse(), QDir(pasta).filePath(QStringLiteral("Cancelar_Nfse_9_response.xml")));
    QFile f(s.PegarNomeArqLogResponse());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The log holds the unwrapped answer, not the envelope received.
    EXPECT_EQ(f.readAll(), QByteArray("<Ok/>"));
    EXPECT_TRUE(QFile::exists(QDir(pasta).filePath(QStringLiteral("Cancelar_Nfse_9_request.xml"))));

    // The raw answer on request.
    s.IgnorarDesenveloparSoapRetorno = true;
    EXPECT_EQ(s.Chamar(QStringLiteral("<P/>")), resposta);
}

TEST(WsdlServicoGenerico, HttpNuncaApresentaOCertificado)
{
    TnServidorTesteSoap servidor;
    // Empty path and action make an answer for requests to whatever address and action, which
    // suits tests that look at what was sent.
    servidor.Responder(QString(), QString(), respostaComResultado(QStringLiteral("return"), QStringLiteral("<a/>")));
    // Over plain HTTP the certificate is never opened nor presented, so an
    // identifier no opener knows does no harm.
    TWsdlServicoGenerico s(servidor.Url(QStringLiteral("/g")), QString(), QString(), QStringLiteral("return"), QString(),
                           QStringLiteral("certificado-desconhecido"), QString(), false);
    EXPECT_EQ(s.Chamar(QStringLiteral("<P/>")), QStringLiteral("<a/>"));
    // Together with the normal answer above, this shows that the unknown identifier was neither
    // resolved nor reported as an error.
    EXPECT_FALSE(servidor.Ultima().CertificadoCliente);
}

TEST(ServicosProvedoresNfse, RS0399ConsultaEmSoap12)
{
    TnServidorTesteSoap servidor;
    // The operation's namespace is a setting, so the test can give it a value that is easy to
    // recognise in the request.
    const ConfigServicoTeste ns(SnChaveRS0399Namespace, QStringLiteral("urn:rs0399"));
    servidor.Responder(QString(), QString(), respostaComResultado(QStringLiteral("return"), QStringLiteral("<Lote/>"), true));
    TWsdlServicoConsultarLoteRS0399 lote(servidor.Url(QStringLiteral("/rs")), QStringLiteral("Consulta_Lote_3"), QString(), false);
    EXPECT_EQ(lote.Chamar(kLote), QStringLiteral("<Lote/>"));
    TnRequisicaoTeste r = servidor.Ultima();
    // SOAP 1.2 has no SOAPAction header: the action travels as a parameter of the content type.
    // The services that speak SOAP 1.1 have none there.
    EXPECT_EQ(r.ContentType(), "application/soap+xml; charset=UTF-8; action=\"urn:consultarLoteRps\"");
    EXPECT_EQ(r.SoapAction, QStringLiteral("urn:consultarLoteRps"));
    TOperacaoLida op = lerOperacao(r.Texto());
    EXPECT_EQ(op.ns, QStringLiteral("urn:rs0399"));
    ASSERT_EQ(op.parametros.size(), 1);
    EXPECT_EQ(op.parametros[0].first, QStringLiteral("xml"));
    // Equal to kLote after one unescape, so the batch travels as text with its own XML declaration
    // intact.
    EXPECT_EQ(op.parametros[0].second, kLote);
    EXPECT_TRUE(r.Texto().contains(SnSoap12Envelope));

    TWsdlServicoConsultarSituacaoLoteRS0399 situacao(servidor.Url(QStringLiteral("/rs")), QString(), QString(), false);
    situacao.Chamar(kLote);
    // The two services differ in their operation, and the action follows it:
    // consultarSituacaoLoteRps here, consultarLoteRps above.
    EXPECT_EQ(servidor.Ultima().SoapAction, QStringLiteral("urn:consultarSituacaoLoteRps"));
}

TEST(ServicosProvedoresNfse, MemoryImportaEmRpcIso88591)
{
    TnServidorTesteSoap servidor;
    servidor.Responder(QString(), QString(), respostaComResultado(QStringLiteral("return"), QStringLiteral("protocolo 1")));
    // The accents make the encoding visible in the bytes sent, and the batch declares the same
    // encoding as the envelope around it.
    const QString lote = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Lote><Razao>Construção</Razao></Lote>");
    const auto porta = GetLoteRpsWsdlPort(false, servidor.Url(QStringLiteral("/memory/loterps.php")));
    EXPECT_EQ(porta->tm_lote_rps_service_importarLoteRPS(lote, QStringLiteral("4106902"), QStringLiteral("11222333000181"),
                                                         QStringLiteral("h4sh")),
              QStringLiteral("protocolo 1"));
    const TnRequisicaoTeste r = servidor.Ultima();
    EXPECT_EQ(r.ContentType(), "text/xml; charset=ISO-8859-1");
    // Namespace, '#', then service and method joined by a dot. The C++ method has an underscore
    // there because a dot cannot stand in an identifier.
    EXPECT_EQ(r.SoapAction, QStringLiteral("urn:loterpswsdl#tm_lote_rps_service.importarLoteRPS"));
    EXPECT_TRUE(r.Corpo.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    // In ISO-8859-1 "ç" and "ã" are the single bytes E7 and E3; UTF-8 would send C3 A7 and C3 A3.
    // The header, the declaration and the bytes must agree, or the provider reads the accents
    // wrongly.
    EXPECT_TRUE(r.Corpo.contains("Constru\xE7\xE3o"));
    EXPECT_TRUE(r.Texto().contains(QStringLiteral("encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"")));
    const TOperacaoLida op = lerOperacao(r.Texto());
    EXPECT_EQ(op.ns, QStringLiteral("urn:loterpswsdl"));
    EXPECT_TRUE(op.nome.endsWith(QStringLiteral(":tm_lote_rps_service.importarLoteRPS"))) << op.nome.toStdString();
    const QList<QPair<QString, QString>> esperados{{QStringLiteral("xml"), lote},
                                                   {QStringLiteral("codMunicipio"), QStringLiteral("4106902")},
                                                   {QStringLiteral("cnpjPrestador"), QStringLiteral("11222333000181")},
                                                   {QStringLiteral("hashValidador"), QStringLiteral("h4sh")}};
    // Compares names, values and order at once, so two arguments swapped in the interface would
    // show.
    EXPECT_EQ(op.parametros, esperados);
    // RPC encoding gives each parameter a type. The text is compared as written, prefix included.
    EXPECT_EQ(op.tipos, QStringList(4, QStringLiteral("xsd:string")));

    porta->tm_lote_rps_service_servicoRPS(QStringLiteral("s"), QStringLiteral("p"), QStringLiteral("1"), QStringLiteral("2"),
                                          QStringLiteral("3"));
    EXPECT_EQ(servidor.Ultima().SoapAction, QStringLiteral("urn:loterpswsdl#tm_lote_rps_service.servicoRPS"));
    // value(1) gives an empty pair when the parameter is missing, so the check fails without
    // aborting the run.
    EXPECT_EQ(lerOperacao(servidor.Ultima().Texto()).parametros.value(1).first, QStringLiteral("parametros"));
}

TEST(ServicosProvedoresNfse, GinfesLeNamespaceAcadaChamadaEFabricaPorSistema)
{
    TnServidorTesteSoap servidor;
    servidor.Responder(QString(), QString(), respostaComResultado(QStringLiteral("return"), QStringLiteral("<Resp/>")));
    TCfgNfse cfg;
    // URLRegistro supplies the namespace and URLAmbiente the address. The lines are separated here
    // by a bare LF, so both LF and CR LF texts have to be readable.
    cfg.SetConfiguracoes(QStringLiteral("URLRegistro=urn:ginfes:a\nURLAmbiente=") + servidor.Url(QStringLiteral("/ginfes")));

    // The service gets a pointer to cfg and reads it again on later calls, so cfg must outlive the
    // service.
    const auto padrao = TnWsdlGinfesFactory::Build(&cfg, 6, QStringLiteral("ignorado"));
    // An ASSERT, because the calls below would use a null pointer if the factory returned nothing.
    ASSERT_NE(dynamic_cast<TnWsdlGinfesPadrao*>(padrao.get()), nullptr);
    EXPECT_EQ(padrao->ConsultarLoteRpsV3(QStringLiteral("<cab/>"), kLote), QStringLiteral("<Resp/>"));
    TOperacaoLida op = lerOperacao(servidor.Ultima().Texto());
    EXPECT_EQ(op.ns, QStringLiteral("urn:ginfes:a"));
    EXPECT_TRUE(op.nome.endsWith(QStringLiteral(":ConsultarLoteRpsV3")));
    // The standard variant names its parameters by position: arg0 is the header, arg1 the data.
    EXPECT_EQ(op.parametros, (QList<QPair<QString, QString>>{{QStringLiteral("arg0"), QStringLiteral("<cab/>")},
                                                              {QStringLiteral("arg1"), kLote}}));
    // This provider's operations are told apart by the element in Body, so the action stays empty.
    EXPECT_EQ(servidor.Ultima().SoapAction, QString());
    EXPECT_FALSE(servidor.Ultima().CertificadoCliente);

    // Another namespace in the configuration is used by the next call.
    cfg.SetConfiguracoes(QStringLiteral("URLRegistro=urn:ginfes:b\nURLAmbiente=") + servidor.Url(QStringLiteral("/ginfes")));
    padrao->CancelarNfse(QStringLiteral("<c/>"));
    op = lerOperacao(servidor.Ultima().Texto());
    EXPECT_EQ(op.ns, QStringLiteral("urn:ginfes:b"));
    // Cancelling takes a single parameter, with no header before it.
    EXPECT_EQ(op.parametros.size(), 1);

    // Code 58: the Fortaleza variant, its parameters named by the interface,
    // its address a WSDL document's.
    cfg.SetConfiguracoes(QStringLiteral("URLRegistro=urn:fortaleza\nURLAmbiente=") + servidor.Url(QStringLiteral("/fortaleza?wsdl")));
    const auto fortaleza = TnWsdlGinfesFactory::Build(&cfg, 58, QString());
    ASSERT_NE(dynamic_cast<TnWsdlGinfesFortalezaCE*>(fortaleza.get()), nullptr);
    fortaleza->RecepcionarLoteRpsV3(QStringLiteral("<cab/>"), QStringLiteral("<lote/>"));
    // The configured address ends in "?wsdl", which names the description and not the service, so
    // the query is cut before the call.
    EXPECT_EQ(servidor.Ultima().Caminho, "/fortaleza");
    op = lerOperacao(servidor.Ultima().Texto());
    EXPECT_EQ(op.ns, QStringLiteral("urn:fortaleza"));
    EXPECT_EQ(op.parametros.value(0).first, QStringLiteral("Cabecalho"));
    EXPECT_EQ(op.parametros.value(1).first, QStringLiteral("EnviarLoteRpsEnvio"));
}

TEST(ServicosProvedoresNfse, BethaAcoesPorOperacaoECabecalho)
{
    TnServidorTesteSoap servidor;
    const ConfigServicoTeste ns(SnChaveBetha2Namespace, QStringLiteral("urn:betha"));
    const ConfigServicoTeste nsCab(SnChaveBetha2NamespaceCabecalho, QStringLiteral("urn:betha:cab"));
    servidor.Responder(QString(), QString(), respostaComResultado(QStringLiteral("return"), QStringLiteral("<R/>")));
    struct Caso {
        // A function and not a ready object, since the address is known once the server runs.
        // Returning the base type lets one loop drive the three services.
        std::function<std::unique_ptr<TWsdlServicoBethaVersao2>(const QString&)> criar;
        QString acao, operacao;
    };
    // The action is the name of the request message and ends in Envio, while the element in Body
    // is the operation without that ending. The two must not be derived from each other by a plain
    // copy.
    const QList<Caso> casos{
        {[](const QString& u) { return std::make_unique<TWsdlServicoBethaVersao2Enviar>(u, QString(), QString(), true); },
         QStringLiteral("RecepcionarLoteRpsEnvio"), QStringLiteral("RecepcionarLoteRps")},
        {[](const QString& u) { return std::make_unique<TWsdlServicoBethaVersao2Consultar>(u, QString(), QString(), true); },
         QStringLiteral("ConsultarLoteRpsEnvio"), QStringLiteral("ConsultarLoteRps")},
        {[](const QString& u) { return std::make_unique<TWsdlServicoBethaVersao2Cancelar>(u, QString(), QString(), true); },
         QStringLiteral("CancelarNfseEnvio"), QStringLiteral("CancelarNfse")},
    };
    for (const Caso& c : casos) {
        auto s = c.criar(servidor.Url(QStringLiteral("/betha")));
        EXPECT_EQ(s->Chamar(kLote), QStringLiteral("<R/>"));
        EXPECT_FALSE(s->MostrarExceptionPadrao);
        const TnRequisicaoTeste r = servidor.Ultima();
        EXPECT_EQ(r.SoapAction, c.acao);
        EXPECT_EQ(r.ContentType(), "text/xml; charset=UTF-8");
        const TOperacaoLida op = lerOperacao(r.Texto());
        // The colon makes the whole local name match and also requires a prefix; a longer name
        // with the same ending would fail.
        EXPECT_TRUE(op.nome.endsWith(u':' + c.operacao)) << op.nome.toStdString();
        EXPECT_EQ(op.ns, QStringLiteral("urn:betha"));
        // The header goes first, itself as escaped text. Its namespace comes from a second
        // setting, and the version 2.02 appears both as attribute and as element.
        EXPECT_EQ(op.parametros,
                  (QList<QPair<QString, QString>>{
                      {QStringLiteral("nfseCabecMsg"),
                       QStringLiteral("<cabecalho xmlns=\"urn:betha:cab\" versao=\"2.02\"><versaoDados>2.02</versaoDados></cabecalho>")},
                      {QStringLiteral("nfseDadosMsg"), kLote}}));
    }
}

TEST(ServicosProvedoresNfse, PR0350SemEnderecoUsaOPadraoConfigurado)
{
    TnServidorTesteSoap servidor;
    // The default address points at the test server, so a service that ignored the setting would
    // not reach it.
    const ConfigServicoTeste url(SnChavePR0350Url, servidor.Url(QStringLiteral("/pr0350/nfse")));
    const ConfigServicoTeste ns(SnChavePR0350Namespace, QStringLiteral("urn:pr0350"));
    // Bound to path and action: getting this answer already proves that the configured address and
    // the right action were used.
    servidor.Responder(QStringLiteral("/pr0350/nfse"), QStringLiteral("RecepcionarLoteRpsV3"),
                       respostaComResultado(QStringLiteral("return"), QStringLiteral("<Enviado/>")));
    // The empty first argument makes the service fall back on the configured address.
    TWsdlServicoEnviarPR0350 s(QString(), QStringLiteral("EnviarLote_5"), QString(), false);
    EXPECT_EQ(s.Chamar(kLote), QStringLiteral("<Enviado/>"));
    const TOperacaoLida op = lerOperacao(servidor.Ultima().Texto());
    EXPECT_EQ(op.ns, QStringLiteral("urn:pr0350"));
    // The header is empty and still sent as arg0; leaving it out would shift the batch to the
    // first position.
    EXPECT_EQ(op.parametros, (QList<QPair<QString, QString>>{{QStringLiteral("arg0"), QString()},
                                                              {QStringLiteral("arg1"), kLote}}));
}

TEST(ServicosProvedoresNfse, NotaControlEDsf)
{
    TnServidorTesteSoap servidor;
    // The action is this namespace followed directly by the operation name, so the final slash
    // belongs to the setting.
    const ConfigServicoTeste nsNc(SnChaveNotaControlNamespace, QStringLiteral("http://nc.teste/"));
    const ConfigServicoTeste nsDsf(SnChaveDsfNamespace, QStringLiteral("urn:dsf"));
    // The result element here is the operation name with Result at its end. The Dsf call further
    // down gets the same answer, and its return value is not looked at.
    servidor.Responder(QString(), QString(), respostaComResultado(QStringLiteral("RecepcionarLoteRpsResult"), QStringLiteral("<ok/>")));
    EXPECT_EQ(GetServicosSoap(servidor.Url(QStringLiteral("/nc")))->RecepcionarLoteRps(kLote), QStringLiteral("<ok/>"));
    TnRequisicaoTeste r = servidor.Ultima();
    EXPECT_EQ(r.ContentType(), "application/soap+xml; charset=utf-8; action=\"http://nc.teste/RecepcionarLoteRps\"");
    TOperacaoLida op = lerOperacao(r.Texto());
    // Equality and not endsWith: this interface writes the operation without a prefix, in a
    // default namespace.
    EXPECT_EQ(op.nome, QStringLiteral("RecepcionarLoteRps"));
    EXPECT_EQ(op.ns, QStringLiteral("http://nc.teste/"));
    EXPECT_EQ(op.parametros.value(0), qMakePair(QStringLiteral("xml"), kLote));

    GetLoteRps(false, servidor.Url(QStringLiteral("/dsf")))->consultarLote(kLote);
    r = servidor.Ultima();
    // Read from the raw header: an empty action is still sent, as a pair of quotes.
    EXPECT_EQ(r.Cabecalho("SOAPAction"), "\"\"");
    op = lerOperacao(r.Texto());
    EXPECT_EQ(op.ns, QStringLiteral("urn:dsf"));
    EXPECT_TRUE(op.nome.endsWith(QStringLiteral(":consultarLote")));
    EXPECT_EQ(op.parametros.value(0), qMakePair(QStringLiteral("mensagemXml"), kLote));
}

// ---- over TLS, with the office's secrets

namespace {

// The key of the secrets in a file of the test's own, for the length of a test.
class ChaveSegredosServicos {
public:
    // Saves the old path before the body sets the new one. The file has a name of its own, apart
    // from those of the other secrets tests.
    ChaveSegredosServicos() : m_antes(qgetenv("TARVO_CHAVE_SEGREDOS"))
    {
        qputenv("TARVO_CHAVE_SEGREDOS", QDir(PastaTemporariaTestes()).filePath(QStringLiteral("chave_servicos_soap")).toUtf8());
    }
    ~ChaveSegredosServicos() { qputenv("TARVO_CHAVE_SEGREDOS", m_antes); }
private:
    QByteArray m_antes;
};

// Writes the test authority's certificate to a file and returns its path, because the setting
// takes a file name and not the content.
QString acServicosNfse()
{
    return TnTesteCertificados::GravarArquivo(QDir(PastaTemporariaTestes()).filePath(QStringLiteral("servicos_soap/ac.pem")),
                                              TnTesteCertificados::Padrao().AC().CertificadoPem);
}

// The test authority trusted through the CA-file setting, for a test's length.
class ConfigAcServicos {
public:
    // Has to be alive before the first TLS call of a test: without the authority the client would
    // reject the server's certificate.
    ConfigAcServicos() { QSettings().setValue(QStringLiteral("rede/arquivoCertificadosCA"), acServicosNfse()); }
    ~ConfigAcServicos() { QSettings().remove(QStringLiteral("rede/arquivoCertificadosCA")); }
};

// A certificate resolver for a configuration's file and password, as the
// NFS-e layer has: the password deciphered only when the file is opened.
class ResolvedorCfgTeste {
public:
    ResolvedorCfgTeste()
    {
        // The part after the prefix is the configuration code: section(':', 2) of "A1:TESTECFG:7"
        // is "7". The row is loaded each time an identifier is resolved, so it must be in the
        // database by the time of the call, and the identifier itself carries no password.
        RegistrarResolvedorCertificado(QStringLiteral("A1:TESTECFG:"), [](const QString& id) {
            TCfgNfse cfg;
            cfg.Carregar(id.section(u':', 2).toInt());
            return TnCertificadoA1::AbrirArquivo(cfg.CertConteudo, cfg.SenhaCertificado());
        });
    }
    // The registration outlives this object unless it is removed by the same prefix.
    ~ResolvedorCfgTeste() { RemoverResolvedorCertificado(QStringLiteral("A1:TESTECFG:")); }
};

// Adds nothing to the database fixture; the separate name groups the TLS tests.
class ServicosNfseTls : public TnTesteBanco {};

} // namespace

TEST_F(ServicosNfseTls, HttpsApresentaOCertificadoSalvoQuandoIgnorado)
{
    TnTesteCertificados& certs = TnTesteCertificados::Padrao();
    TnServidorTesteSoap servidor(apoio_tls::OpcoesTlsTeste());
    servidor.Responder(QString(), QString(), respostaComResultado(QStringLiteral("return"), QStringLiteral("<ok/>")));
    const ConfigAcServicos ca;
    // The PKCS#12 content is made and opened with the same password. The session keeps the opened
    // certificate, and the service receives just the identifier.
    const QString id = GuardarCertificadoNaSessao(TnCertificadoA1::AbrirConteudo(
        certs.Pkcs12(certs.ClientePadrao(), QStringLiteral("x")), QStringLiteral("x"), QStringLiteral("cliente")));

    TWsdlServicoGenerico s(servidor.Url(QStringLiteral("/ws")), QStringLiteral("a"), QString(), QStringLiteral("return"),
                           QStringLiteral("d"), id, QString(), false);
    EXPECT_EQ(s.Chamar(QStringLiteral("<P/>")), QStringLiteral("<ok/>"));
    EXPECT_TRUE(servidor.Ultima().CertificadoCliente);
    // The holder is compared too, so presenting some other certificate would not be enough.
    EXPECT_EQ(servidor.Ultima().SujeitoCertificadoCliente, certs.ClientePadrao().Titular);
    // Set on the same object, so the choice has to be read at each call and not fixed in the
    // constructor.
    s.IgnorarVincularCertificado = true;
    s.Chamar(QStringLiteral("<P/>"));
    // The server accepts a client without a certificate, so the call succeeds and the difference
    // shows in what was presented.
    EXPECT_FALSE(servidor.Ultima().CertificadoCliente);
    // Both calls reached the server, which rules out reading the first request twice.
    EXPECT_EQ(servidor.Requisicoes().size(), 2);
}

TEST_F(ServicosNfseTls, SenhasDoEscritorioForaDosLogs)
{
    // Must come before the passwords are enciphered below, so that storing and reading use the
    // same key.
    const ChaveSegredosServicos chave;
    const ResolvedorCfgTeste resolvedor;
    TnTesteCertificados& certs = TnTesteCertificados::Padrao();
    // Holds the characters XML escapes, so it can show up in a log raw, escaped once or escaped
    // twice, and hiding a single form would not do.
    const QString senhaWs = QStringLiteral("Ws&Senh@<9>");
    const QString senhaCert = QStringLiteral("pfx-S3nha");
    const QString pfx = certs.GravarPkcs12(certs.ClientePadrao(), senhaCert,
                                           QDir(PastaTemporariaTestes()).filePath(QStringLiteral("servicos_soap")),
                                           QStringLiteral("escritorio.pfx"), true);
    Inserir(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 7}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                        {"SENHA", nSegredo::Cifrar(senhaWs)}, {"CERTCONTEUDO", pfx},
                                        {"CERTSENHA", nSegredo::Cifrar(senhaCert)}});
    TCfgNfse cfg;
    ASSERT_TRUE(cfg.Carregar(7));

    TnServidorTesteSoap servidor(apoio_tls::OpcoesTlsTeste());
    // The provider echoes the password back.
    servidor.Responder(QString(), QString(),
                       respostaComResultado(QStringLiteral("return"), QStringLiteral("<Senha>Ws&amp;Senh@&lt;9&gt;</Senha>")));
    const ConfigAcServicos ca;
    const QString pasta = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("servicos_soap/logs"));
    // Starts from an empty folder, so the count at the end covers this call alone.
    QDir(pasta).removeRecursively();
    QString senhaEscapada = cfg.SenhaWebService();
    // Escaped by hand because the password becomes part of the template's XML; the ampersand goes
    // first, as in the answer helper.
    senhaEscapada.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));

    // The template brings its own envelope, so it is sent without wrapping. The password is inside
    // it and would reach the request log if nothing replaced it.
    TWsdlServicoGenerico s(servidor.Url(QStringLiteral("/ws")), QStringLiteral("urn:Enviar"),
                           QStringLiteral("<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
                                          "<Login><Senha>") + senhaEscapada + QStringLiteral("</Senha>{{template}}</Login>"
                                          "</e:Body></e:Envelope>"),
                           QStringLiteral("return"), QStringLiteral("Enviar_lote_1"), QStringLiteral("A1:TESTECFG:7"), pasta, false);
    // The caller receives the provider's answer untouched; hiding the password concerns the log
    // files alone.
    EXPECT_EQ(s.ChamarAndLog(QStringLiteral("<Lote/>")), QStringLiteral("<Senha>Ws&amp;Senh@&lt;9&gt;</Senha>"));

    // Sent unchanged, with the certificate the configuration names.
    EXPECT_TRUE(servidor.Ultima().Texto().contains(QStringLiteral("<Senha>Ws&amp;Senh@&lt;9&gt;</Senha>")));
    // Shows that the resolver opened the file with the deciphered password, so the certificate
    // password was in use while the logs were written.
    EXPECT_TRUE(servidor.Ultima().CertificadoCliente);
    // No file of the log folder holds either password, in any form.
    int arquivos = 0;
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray conteudo = f.readAll();
        ++arquivos;
        // The web-service password in its three forms, and the certificate password in one, since
        // it has no character that XML escapes.
        for (const QString& proibido : {senhaWs, senhaEscapada, QStringLiteral("Ws&amp;amp;Senh@&amp;lt;9&amp;gt;"), senhaCert})
            EXPECT_FALSE(conteudo.contains(proibido.toUtf8())) << f.fileName().toStdString() << " " << proibido.toStdString();
    }
    // Without this count the loop would also succeed on an empty folder.
    EXPECT_EQ(arquivos, 2);  // the request and the answer
}
