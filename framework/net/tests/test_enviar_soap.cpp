// The SOAP sender against the loopback provider server: content types and
// actions, logs, faults, encodings, time limit and masked secrets; the
// standard envelope and the payload of an answer's element.
#include "nServidorTesteSoap.h"
#include "nTestes.h"
#include "net/nEnviarSoap.h"
#include "net/nMascaraLog.h"
#include "xml/nSoapUtils.h"
#include "core/nExceptions.h"
#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

// A setting of the network layer for the length of a test.
class ConfigRedeTeste {
public:
    // The key keeps this value until the object is destroyed, and is then removed rather than set
    // back to what it held before. The object must therefore outlive every send that depends on
    // the setting.
    ConfigRedeTeste(const QString& chave, const QVariant& valor) : m_chave(chave) { QSettings().setValue(chave, valor); }
    ~ConfigRedeTeste() { QSettings().remove(m_chave); }
private:
    QString m_chave;
};

// Deletes what an earlier run left and returns the path without creating the folder, so a log
// found there later shows that the sender created the folder itself.
QString pastaLogEnvio(const QString& nome)
{
    const QString p = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("logs_envio/") + nome);
    QDir(p).removeRecursively();
    return p;
}

// A file that cannot be opened yields a marker instead of an empty array, so a missing log is told
// apart from an empty one in a failed comparison.
QByteArray lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Returns the message of the framework exception f throws, or a marker text when f returns
// normally, so an expected error that never came fails the comparison visibly. Exceptions of other
// types are not caught here and reach the test runner.
QString erroEnvio(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EnException& e) {
        return e.Message();
    }
    return QStringLiteral("<nada foi lançado>");
}

const QString kRespostaOk = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
    "<soap:Body><ns2:RespostaResponse xmlns:ns2=\"urn:teste\"><return>ok</return></ns2:RespostaResponse></soap:Body>"
    "</soap:Envelope>");

} // namespace

TEST(SoapUtils, EnvelopePadraoESoap12)
{
    EXPECT_EQ(TnSoapUtils::EnveloparParaSoapPadrao(QStringLiteral("<a>1</a>")),
              QStringLiteral("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                             "<a>1</a></soap:Body></soap:Envelope>"));
    // The free function and the class method must give the same envelope.
    EXPECT_EQ(EnveloparParaSoapPadrao(QStringLiteral("<a/>")), TnSoapUtils::EnveloparParaSoapPadrao(QStringLiteral("<a/>")));
    EXPECT_EQ(TnSoapUtils::EnveloparParaSoap12(QStringLiteral("<a/>")),
              QStringLiteral("<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
                             "<a/></soap12:Body></soap12:Envelope>"));
}

TEST(SoapUtils, DesenveloparPorNomeComOuSemPrefixo)
{
    // The text in outputXML is escaped on two levels. Reading it removes one: &lt;Msg&gt; becomes
    // a tag, while &amp;amp; becomes &amp;, which keeps the payload valid XML. The ISO-8859-1
    // declaration must not disturb the accents, since the text is already decoded.
    const QString resposta = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns1=\"urn:prov\">"
        "<SOAP-ENV:Body><ns1:GerarNfseResponse>"
        "<outputXML>&lt;Resposta&gt;&lt;Msg&gt;Situação &amp;amp; ok&lt;/Msg&gt;&lt;/Resposta&gt;</outputXML>"
        "<ns1:Dados><![CDATA[<Lote>1</Lote>]]></ns1:Dados>"
        "<ns1:Item ns1:id=\"7\"><ns1:Valor>1.00</ns1:Valor></ns1:Item>"
        "</ns1:GerarNfseResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>");
    struct Caso {
        const char* elemento;
        QString esperado;
    };
    const QList<Caso> casos{
        // Text payload comes back unescaped, once.
        {"outputXML", QStringLiteral("<Resposta><Msg>Situação &amp; ok</Msg></Resposta>")},
        {"Dados", QStringLiteral("<Lote>1</Lote>")},
        {"ns1:Dados", QStringLiteral("<Lote>1</Lote>")},
        // A prefix the answer does not use falls back to the local name.
        {"soap:Dados", QStringLiteral("<Lote>1</Lote>")},
        // Element payload declares the namespace it took from the envelope.
        {"ns1:Item", QStringLiteral("<ns1:Valor xmlns:ns1=\"urn:prov\">1.00</ns1:Valor>")},
        {"Inexistente", QString()},
    };
    // A null QString equals an empty one, so the Inexistente case proves that nothing was found
    // but does not tell null from empty.
    for (const Caso& c : casos)
        EXPECT_EQ(TnSoapUtils::Desenvelopar(resposta, QString::fromLatin1(c.elemento)), c.esperado) << c.elemento;
    // The result is used as a document of its own in the second call. That works only because the
    // ns1 declaration, which stood on the envelope, was copied to the extracted element; without
    // it the prefix would be unbound.
    const QString corpo = TnSoapUtils::Desenvelopar(resposta, QStringLiteral("SOAP-ENV:Body"));
    EXPECT_TRUE(corpo.startsWith(QStringLiteral("<ns1:GerarNfseResponse xmlns:ns1=\"urn:prov\">"))) << corpo.toStdString();
    EXPECT_EQ(TnSoapUtils::Desenvelopar(corpo, QStringLiteral("ns1:Valor")), QStringLiteral("1.00"));
}

TEST(SoapUtils, RespostaMalFormadaNomeiaDocumentoELinha)
{
    // The element b is still open when the closing tag of a arrives on the third line, which is
    // the line the message must give. The third argument supplies the service address quoted in
    // it.
    const QString msg = erroEnvio([] {
        TnSoapUtils::Desenvelopar(QStringLiteral("<a>\n<b>\n</a>"), QStringLiteral("b"), QStringLiteral("https://prov/ws"));
    });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("A resposta do serviço \"https://prov/ws\" não é um XML válido (linha 3)")))
        << msg.toStdString();
    // Text that is not XML gives a null fault instead of an exception, so a caller can probe any
    // answer for a fault.
    EXPECT_TRUE(TnSoapUtils::TextoFault(QStringLiteral("não é xml")).isNull());
}

TEST(EnviarSoap, Soap11ComAcaoELogsNaPastaCriada)
{
    TnServidorTesteSoap servidor;
    servidor.Responder(QStringLiteral("/ws"), QStringLiteral("urn:Enviar"), TnRespostaTeste::Texto(kRespostaOk));
    // Neither soap11 nor sub is there beforehand, so the sender has to create both levels before
    // it writes the logs.
    const QString pasta = pastaLogEnvio(QStringLiteral("soap11/sub"));
    // The message has no XML declaration, so it must travel as UTF-8; the accented characters make
    // the byte comparisons below sensitive to a wrong encoding.
    const QString mensagem = TnSoapUtils::EnveloparParaSoapPadrao(QStringLiteral("<Enviar>ção</Enviar>"));

    const QString r = EnviarMensagemSoap2(mensagem, servidor.Url(QStringLiteral("/ws")), QStringLiteral("urn:Enviar"),
                                          pasta, QStringLiteral("Enviar_lote_12"));
    EXPECT_EQ(r, kRespostaOk);
    const TnRequisicaoTeste req = servidor.Ultima();
    EXPECT_EQ(req.Metodo, "POST");
    EXPECT_EQ(req.Caminho, "/ws");
    EXPECT_EQ(req.ContentType(), "text/xml; charset=UTF-8");
    // SOAP 1.1 carries the action in this header, and the value goes between double quotes.
    EXPECT_EQ(req.Cabecalho("SOAPAction"), "\"urn:Enviar\"");
    EXPECT_EQ(req.Corpo, mensagem.toUtf8());
    // Each log takes the given name plus _request.xml or _response.xml and must match the message
    // byte for byte, with nothing added or reformatted.
    EXPECT_EQ(lerArquivo(QDir(pasta).filePath(QStringLiteral("Enviar_lote_12_request.xml"))), mensagem.toUtf8());
    EXPECT_EQ(lerArquivo(QDir(pasta).filePath(QStringLiteral("Enviar_lote_12_response.xml"))), kRespostaOk.toUtf8());
}

TEST(EnviarSoap, Soap12PorFlagOuPeloEnvelope)
{
    TnServidorTesteSoap servidor;
    // Registered with an empty path and action, this answer serves all three requests of the test,
    // whatever their action.
    servidor.Responder(QString(), QString(), TnRespostaTeste::Texto(kRespostaOk));

    // The flag: the body goes in a SOAP 1.2 envelope, the action in the content type.
    TnEnviarMensagemSoapRequest req;
    req.Mensagem = QStringLiteral("<Consultar/>");
    req.Url = servidor.Url(QStringLiteral("/ws12"));
    req.SoapAction = QStringLiteral("urn:consultar");
    req.Opcao = true;
    req.Soap12 = true;
    EXPECT_EQ(EnviarMensagemSoapClass().Exec(req).Retorno, kRespostaOk);
    TnRequisicaoTeste r = servidor.Ultima();
    EXPECT_EQ(r.ContentType(), "application/soap+xml; charset=UTF-8; action=\"urn:consultar\"");
    // SOAP 1.2 has no SOAPAction header; the action travels as a parameter of the content type
    // instead.
    EXPECT_TRUE(r.Cabecalho("SOAPAction").isEmpty());
    EXPECT_EQ(r.Corpo, TnSoapUtils::EnveloparParaSoap12(QStringLiteral("<Consultar/>")).toUtf8());

    // EnviarMensagemSoap with wrapping sends SOAP 1.2; a full SOAP 1.2
    // envelope is sent as SOAP 1.2 without a flag.
    EnviarMensagemSoap(QStringLiteral("<B/>"), req.Url, QStringLiteral("a"), QString(), QString(), QString(), true, false);
    EXPECT_EQ(servidor.Ultima().Corpo, TnSoapUtils::EnveloparParaSoap12(QStringLiteral("<B/>")).toUtf8());
    EnviarMensagemSoap2(TnSoapUtils::EnveloparParaSoap12(QStringLiteral("<C/>")), req.Url, QString(), QString(), QString());
    // With an empty action the parameter is left out altogether, not sent as an empty value.
    EXPECT_EQ(servidor.Ultima().ContentType(), "application/soap+xml; charset=UTF-8");

    // Init clears the flags and keeps the texts.
    req.RetornarFault = true;
    req.Init();
    // Opcao and Soap12 were set for the first send and RetornarFault just above, so all three
    // start true and a flag that Init forgot would fail this check.
    EXPECT_FALSE(req.Opcao || req.Soap12 || req.RetornarFault);
    EXPECT_EQ(req.Mensagem, QStringLiteral("<Consultar/>"));
    EXPECT_EQ(req.SoapAction, QStringLiteral("urn:consultar"));
}

TEST(EnviarSoap, EncodingDeclaradoNoFioENosLogs)
{
    TnServidorTesteSoap servidor;
    // The answer declares ISO-8859-1 and comes in it, without a charset.
    TnRespostaTeste resp;
    // No charset in the header leaves the XML declaration as the only source for the encoding.
    // Read as UTF-8, the single Latin-1 byte of ã would be invalid.
    resp.ContentType = "text/xml";
    resp.Corpo = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>Atenção</r>").toLatin1();
    servidor.Responder(QString(), QString(), resp);
    const QString pasta = pastaLogEnvio(QStringLiteral("latin1"));
    const QString mensagem = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><e>Razão € 1</e>");

    const QString r = EnviarMensagemSoap2(mensagem, servidor.Url(), QString(), pasta, QStringLiteral("x"));
    EXPECT_EQ(r, QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>Atenção</r>"));
    const TnRequisicaoTeste req = servidor.Ultima();
    EXPECT_EQ(req.ContentType(), "text/xml; charset=ISO-8859-1");
    // A character the encoding lacks goes as a character reference.
    const QByteArray esperado = QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><e>Raz\xE3o &#8364; 1</e>");
    // The ã is U+00E3 and goes as the one byte E3. The euro sign is U+20AC, decimal 8364, which
    // ISO-8859-1 lacks, hence &#8364;. In the literal the escape \xE3 ends before the o because o
    // is not a hexadecimal digit.
    EXPECT_EQ(req.Corpo, esperado);
    EXPECT_EQ(lerArquivo(QDir(pasta).filePath(QStringLiteral("x_request.xml"))), esperado);
    // The response log keeps the encoding the answer declares, so its bytes equal those the server
    // sent.
    EXPECT_EQ(lerArquivo(QDir(pasta).filePath(QStringLiteral("x_response.xml"))), resp.Corpo);
}

TEST(EnviarSoap, FaultLevantaOuVoltaComoResposta)
{
    TnServidorTesteSoap servidor;
    const QString fault11 = QStringLiteral(
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
        "<faultcode>soap:Server</faultcode><faultstring>Lote já enviado</faultstring></soap:Fault></soap:Body>"
        "</soap:Envelope>");
    const QString fault12 = QStringLiteral(
        "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><env:Fault>"
        "<env:Code><env:Value>env:Receiver</env:Value></env:Code><env:Reason><env:Text xml:lang=\"pt\">CNPJ inválido"
        "</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>");
    // The SOAP 1.1 fault comes with status 500 and the SOAP 1.2 one with 200. A fault therefore
    // has to be recognised by the body, not by the HTTP status, and its text is read from
    // faultstring or from Reason/Text.
    servidor.Responder(QStringLiteral("/f11"), QString(), TnRespostaTeste::Texto(fault11, 500));
    servidor.Responder(QStringLiteral("/f12"), QString(), TnRespostaTeste::Texto(fault12, 200));
    servidor.Responder(QStringLiteral("/erro"), QString(), TnRespostaTeste::Texto(QStringLiteral("<html>falhou</html>"), 500));
    servidor.Responder(QStringLiteral("/vazia"), QString(), TnRespostaTeste::Vazia());

    TnEnviarMensagemSoapRequest req;
    req.Mensagem = QStringLiteral("<x/>");
    req.Opcao = true;
    req.Url = servidor.Url(QStringLiteral("/f11"));
    EXPECT_EQ(erroEnvio([&] { EnviarMensagemSoapClass().Exec(req); }), QStringLiteral("Lote já enviado"));
    req.Url = servidor.Url(QStringLiteral("/f12"));
    EXPECT_EQ(erroEnvio([&] { EnviarMensagemSoapClass().Exec(req); }), QStringLiteral("CNPJ inválido"));
    // This flag stays set for the rest of the test. It turns a fault into an ordinary return
    // value, but the /erro case below shows that an HTTP 500 whose body holds no fault still
    // raises.
    req.RetornarFault = true;
    EXPECT_EQ(EnviarMensagemSoapClass().Exec(req).Retorno, fault12);
    req.Url = servidor.Url(QStringLiteral("/f11"));
    const TnEnviarMensagemSoapResponse r = EnviarMensagemSoapClass().Exec(req);
    EXPECT_EQ(r.Retorno, fault11);
    // When the fault is returned instead of raised, the HTTP status is still available to the
    // caller.
    EXPECT_EQ(r.StatusHttp, 500);

    // An HTTP error without a fault names the address; an empty answer is empty.
    req.Url = servidor.Url(QStringLiteral("/erro"));
    const QString msg = erroEnvio([&] { EnviarMensagemSoapClass().Exec(req); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("O serviço ") + req.Url + QStringLiteral(" respondeu com o status HTTP 500")))
        << msg.toStdString();
    req.Url = servidor.Url(QStringLiteral("/vazia"));
    EXPECT_EQ(EnviarMensagemSoapClass().Exec(req).Retorno, QString());
}

TEST(EnviarSoap, TempoLimiteEServidorAusente)
{
    // The limit is 1 second and the answer waits 2500 ms, so the timeout fires well before the
    // answer arrives. The object lives to the end of the test, so the limit also covers the
    // connection attempt to the absent server.
    const ConfigRedeTeste limite(QStringLiteral("rede/tempoLimiteSegundos"), 1);
    TnServidorTesteSoap servidor;
    TnRespostaTeste lenta = TnRespostaTeste::Texto(kRespostaOk);
    lenta.AtrasoMs = 2500;
    servidor.Responder(QString(), QString(), lenta);
    const QString url = servidor.Url(QStringLiteral("/lento"));
    EXPECT_EQ(erroEnvio([&] { EnviarMensagemSoap2(QStringLiteral("<x/>"), url, QString(), QString(), QString(), true); }),
              QStringLiteral("O serviço ") + url + QStringLiteral(" não respondeu em 1 segundos."));

    QString semServidor;
    {
        // This server exists only to obtain a valid local address. It is destroyed at the end of
        // the block, so the later send finds nothing listening there.
        TnServidorTesteSoap desligado;
        semServidor = desligado.Url(QStringLiteral("/ws"));
    }
    const QString msg = erroEnvio([&] { EnviarMensagemSoap2(QStringLiteral("<x/>"), semServidor, QString(), QString(), QString(), true); });
    // Only the start of the message is compared; what follows the address is left out of the
    // check.
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Falha na comunicação com o serviço ") + semServidor)) << msg.toStdString();
}

TEST(EnviarSoap, SegredosMascaradosNosLogsEnviadosIntactos)
{
    // The two secrets take different paths: the first has 12 characters and is replaced wherever
    // it appears, while k9 has two and is replaced only as a whole element text or attribute
    // value. Neither can be unregistered, so both also affect logs written by later tests in the
    // same process.
    RegistrarSegredoLog(QStringLiteral("S&nh@<Forte>"));
    RegistrarSegredoLog(QStringLiteral("k9"));
    TnServidorTesteSoap servidor;
    // The answer holds the long secret in its escaped form, k9 as a whole element and k99 as a
    // near miss, which must survive in the log.
    servidor.Responder(QString(), QString(),
                       TnRespostaTeste::Texto(QStringLiteral("<r><eco>S&amp;nh@&lt;Forte&gt;</eco><t>k9</t><n>k99</n></r>")));
    const QString pasta = pastaLogEnvio(QStringLiteral("segredos"));
    const QString mensagem = QStringLiteral("<m><Senha>S&amp;nh@&lt;Forte&gt;</Senha><Token>k9</Token><k a=\"k9\">k90</k></m>");
    const QString r = EnviarMensagemSoap2(mensagem, servidor.Url(), QString(), pasta, QStringLiteral("s"));

    // Masking applies to the log copies alone: the server receives the original bytes and the
    // caller gets the answer with the secret still in it.
    EXPECT_EQ(servidor.Ultima().Corpo, mensagem.toUtf8());
    EXPECT_TRUE(r.contains(QStringLiteral("S&amp;nh@&lt;Forte&gt;")));
    // The attribute value k9 is masked because it fills the quotes, while k90 in the element text
    // stays, since k9 is only part of it.
    EXPECT_EQ(lerArquivo(QDir(pasta).filePath(QStringLiteral("s_request.xml"))),
              QByteArray("<m><Senha>########</Senha><Token>########</Token><k a=\"########\">k90</k></m>"));
    EXPECT_EQ(lerArquivo(QDir(pasta).filePath(QStringLiteral("s_response.xml"))),
              QByteArray("<r><eco>########</eco><t>########</t><n>k99</n></r>"));
}
