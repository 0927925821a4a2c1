// The system 44 canceller against the loopback server: the ABRASF 2 request
// (Id "1") signed into Pedido, the configured user and the office's NFS-e
// password in the message, escaped, and the password in no log file.
#include "nServidorTesteSoap.h"
#include "nTesteCertificados.h"
#include "nTestes.h"
#include "nVerificadorXmlSec.h"
#include "nfse/TarvoCancelarNfseIssWeb_U.h"
#include "seguranca/nSegredo.h"
#include "xml/nCertificadoA1.h"
#include "xml/nSoapUtils.h"
#include "xml/nValidadorXsd.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Runs one NFS-e cancellation from database rows to HTTP message and back, with a local SOAP
// server as the provider. The fixture stores a provider configuration pointing at that server and
// an office linked to it, then the test queues the reply, hands the canceller a certificate and
// calls Cancelar. The returned result is checked first, then the request the server kept: its SOAP
// action, its escaping, its field order and its signature. The log folder is read last, because it
// has to hold what the whole call wrote.
class CancIssWebTeste : public TTarvoCancelarNfseIssWeb {
public:
    using TTarvoCancelarNfseIssWeb::TTarvoCancelarNfseIssWeb;
    QString Certificado;
protected:
    // Replaces the office's certificate lookup, so Certificado must be filled before Cancelar is
    // called; the ESCRITORIO row in SetUp names no certificate.
    QString PegarCertificadoEscritorio() override { return Certificado; }
};

class CancelarNfseIssWeb : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the canceller is not
        // run without a folder for its logs.
        ASSERT_TRUE(m_pasta.isValid());
        // The password holds & and <, and the user a double quote, so a value put into the message
        // unescaped would break the XML or fail the text comparison. CONFIGURACOES is one text of
        // name=value lines parted by CRLF, and its address is taken from the server already
        // running as a member of the fixture.
        InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Provedor"}, {"TIPOAMBIENTE", "2"},
                                 {"SENHA", nSegredo::Cifrar(QStringLiteral("a&b<c"))},
                                 {"CONFIGURACOES", QStringLiteral("URLCancelamento=%1\r\nSoapActionCancelamento=urn:canc44\r\n"
                                                                  "ElementoRespostaCancelamento=return\r\nUsuario=us\"er")
                                                       .arg(m_servidor.Url(QStringLiteral("/cancelar")))}});
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", QStringLiteral("Escritório 1")}, {"SISTEMANFSE", 44},
                                    {"CODIGOCFGNFSE", 1}});
    }
    QString Log() const { return QDir(m_pasta.path()).filePath(QStringLiteral("log")); }
    QTemporaryDir m_pasta;
    TnXMLDocument m_doc;
    TnServidorTesteSoap m_servidor;
};

} // namespace

TEST_F(CancelarNfseIssWeb, PedidoUsuarioESenha)
{
    // The provider's answer travels as text inside the return element, the name given by
    // ElementoRespostaCancelamento. toHtmlEscaped binds to the last literal before it, so just the
    // inner CancelarNfseResposta is escaped and the SOAP envelope around it stays markup.
    m_servidor.Responder(QString(), QString(),
                         TnRespostaTeste::Texto(
                             QStringLiteral("<soap:Envelope xmlns:soap=\"") + SnSoap11Envelope
                             + QStringLiteral("\"><soap:Body><cancelarNfseResponse xmlns=\"urn:r\"><return>")
                             + QStringLiteral("<CancelarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><RetCancelamento>"
                                              "<NfseCancelamento><Confirmacao><Pedido/><DataHora>2021-02-03T09:15:00</DataHora>"
                                              "</Confirmacao></NfseCancelamento></RetCancelamento></CancelarNfseResposta>")
                                   .toHtmlEscaped()
                             + QStringLiteral("</return></cancelarNfseResponse></soap:Body></soap:Envelope>")));
    CancIssWebTeste c(1, Log(), &m_doc);
    auto& certs = TnTesteCertificados::Padrao();
    // The PKCS#12 content is opened in memory with the password it was made with, and the session
    // hands back the identifier that the override returns.
    c.Certificado = GuardarCertificadoNaSessao(TnCertificadoA1::AbrirConteudo(
        certs.Pkcs12(certs.ClientePadrao(), QStringLiteral("1234"), false), QStringLiteral("1234"), QStringLiteral("i.pfx")));
    TNFSeGerada n;
    n.NumeroNfse = QStringLiteral("301");
    n.CnpjPrestador = QStringLiteral("11222333000181");
    n.InscricaoMunicipal = QStringLiteral("4455");
    n.CodigoMunicipio = QStringLiteral("5208707");
    const TRetornoWS r = c.Cancelar(n);
    EXPECT_TRUE(r.Sucesso) << r.Mensagem.toStdString();
    // The date comes from DataHora in the inner reply, so it matches only if the escaped text was
    // unwrapped and parsed.
    EXPECT_EQ(r.DataCancelamento, QDateTime(QDate(2021, 2, 3), QTime(9, 15)));
    EXPECT_EQ(m_servidor.Ultima().SoapAction, QStringLiteral("urn:canc44"));

    // Well formed, with user and password escaped after the request.
    const QString corpo = m_servidor.Ultima().Texto();
    EXPECT_TRUE(corpo.contains(QStringLiteral("</CancelarNfseEnvio><username>us&quot;er</username>"
                                              "<password>a&amp;b&lt;c</password></tns:cancelarNfse>")))
        << corpo.toStdString();
    TnXMLDocument d;
    // Parsing the body again proves the escaping from the other side: the reader must give back
    // a&b<c, not the entities.
    d.LoadFromXML(corpo);
    const TnXmlNode cancelar = TnXmlUtils::PegarNodePorNome(d.DocumentElement(), QLatin1String("cancelarNfse"));
    ASSERT_FALSE(cancelar.IsNull());
    EXPECT_EQ(cancelar.NamespaceURI(), SnNamespaceServicoIssWeb);
    EXPECT_EQ(TnXmlUtils::PegarNodePorNome(cancelar, QLatin1String("password")).Text(), QStringLiteral("a&b<c"));

    const int i = corpo.indexOf(QStringLiteral("<CancelarNfseEnvio"));
    const int f = corpo.indexOf(QStringLiteral("</CancelarNfseEnvio>"));
    ASSERT_TRUE(i >= 0 && f > i) << corpo.toStdString();
    // The closing tag </CancelarNfseEnvio> has 20 characters; adding them to f - i keeps it in the
    // cut, which must be a complete document for the verifier.
    const QString envio = corpo.mid(i, f - i + 20);
    EXPECT_TRUE(envio.startsWith(QStringLiteral(
        "<CancelarNfseEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><Pedido><InfPedidoCancelamento Id=\"1\">"
        "<IdentificacaoNfse><Numero>301</Numero><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>4455"
        "</InscricaoMunicipal><CodigoMunicipio>5208707</CodigoMunicipio></IdentificacaoNfse><CodigoCancelamento>2"
        "</CodigoCancelamento></InfPedidoCancelamento><Signature")))
        << envio.toStdString();
    // The signature is checked on the request cut out of its envelope, so it must hold without
    // anything declared by the SOAP elements around it. The test authority's certificate is the
    // trust anchor, and the reference #1 must point at the Id="1" of InfPedidoCancelamento.
    const TnVerificacaoXml v = VerificarAssinaturaXml(envio, certs.AC().CertificadoDer);
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(v.Referencia, QStringLiteral("#1"));

    // Neither the password nor its escaped form in any log file.
    bool algum = false;
    for (QDirIterator it(Log(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile arq(it.next());
        ASSERT_TRUE(arq.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(arq.readAll());
        algum = true;
        EXPECT_FALSE(texto.contains(QStringLiteral("a&b<c"))) << arq.fileName().toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("a&amp;b&lt;c"))) << arq.fileName().toStdString();
    }
    // Without this, a missing or empty log folder would skip the loop and the password checks
    // would pass with nothing read.
    EXPECT_TRUE(algum);
}
