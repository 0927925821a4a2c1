// The system 59 canceller against the loopback server: the request in its
// CDATA section with the provider's fixed blanks, signed into Pedido; the
// generic reading of its answers; no request without an NFS-e number.
#include "nServidorTesteSoap.h"
#include "nTesteCertificados.h"
#include "nTestes.h"
#include "nVerificadorXmlSec.h"
#include "nfse/TarvoCancelarNfseDBSeller_U.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "xml/nCertificadoA1.h"
#include "xml/nSoapUtils.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"
#include <QDir>
#include <QTemporaryDir>

namespace {

// Replaces only the choice of certificate, so the request, the signing and the reading of answers
// are those of the class under test.
class CancDBSellerTeste : public TTarvoCancelarNfseDBSeller {
public:
    using TTarvoCancelarNfseDBSeller::TTarvoCancelarNfseDBSeller;
    // Set by Cancelador() after construction; until then it is empty.
    QString Certificado;
protected:
    QString PegarCertificadoEscritorio() override { return Certificado; }
};

// The provider's XML goes as escaped text inside return, the element that SetUp names in
// ElementoRespostaCancelamento. The two names must stay equal for the answer to be found.
TnRespostaTeste dbsellerResposta(const QString& conteudo)
{
    return TnRespostaTeste::Texto(QStringLiteral("<soap:Envelope xmlns:soap=\"") + SnSoap11Envelope
                                  + QStringLiteral("\"><soap:Body><CancelarNfseResponse xmlns=\"urn:r\"><return>")
                                  + conteudo.toHtmlEscaped()
                                  + QStringLiteral("</return></CancelarNfseResponse></soap:Body></soap:Envelope>"));
}

// RPS number and series stay empty, since the request expected in these tests has no place for
// them. Passing "" gives the NFS-e that must be refused.
TNFSeGerada dbsellerNfse(const char* numero)
{
    TNFSeGerada n;
    n.NumeroNfse = QString::fromLatin1(numero);
    n.CnpjPrestador = QStringLiteral("11222333000181");
    n.InscricaoMunicipal = QStringLiteral("4455");
    n.CodigoMunicipio = QStringLiteral("4314902");
    return n;
}

// Writes a configuration and an office that uses system 59, and owns the folder, the document and
// the server that the canceller works with.
class CancelarNfseDBSeller : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        ASSERT_TRUE(m_pasta.isValid());
        // The address is known only once the loopback server exists, so the row is written for
        // each test.
        InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Provedor"}, {"TIPOAMBIENTE", "2"},
                                 {"CONFIGURACOES", QStringLiteral("URLCancelamento=%1\r\nSoapActionCancelamento=urn:canc59\r\n"
                                                                  "ElementoRespostaCancelamento=return")
                                                       .arg(m_servidor.Url(QStringLiteral("/cancelar")))}});
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", QStringLiteral("Escritório 1")}, {"SISTEMANFSE", 59},
                                    {"CODIGOCFGNFSE", 1}});
    }
    // The canceller gets a pointer to m_doc and a log folder inside m_pasta, so it has to be
    // destroyed before the fixture, as a local variable of the test is.
    std::unique_ptr<CancDBSellerTeste> Cancelador()
    {
        auto c = std::make_unique<CancDBSellerTeste>(1, QDir(m_pasta.path()).filePath(QStringLiteral("log")), &m_doc);
        auto& certs = TnTesteCertificados::Padrao();
        c->Certificado = GuardarCertificadoNaSessao(TnCertificadoA1::AbrirConteudo(
            certs.Pkcs12(certs.ClientePadrao(), QStringLiteral("1234"), false), QStringLiteral("1234"), QStringLiteral("d.pfx")));
        return c;
    }
    QTemporaryDir m_pasta;
    TnXMLDocument m_doc;
    TnServidorTesteSoap m_servidor;
};

} // namespace

// The request the provider receives: in a CDATA section of ii:CancelarNfse,
// the text with its blanks exactly, reason 2, the signature of canc1 put in
// Pedido after the request and verifying.
TEST_F(CancelarNfseDBSeller, PedidoNoCDataAssinado)
{
    m_servidor.Responder(QString(), QString(),
                         dbsellerResposta(QStringLiteral("<CancelarNfseResposta><Cancelamento><Confirmacao><Pedido/>"
                                                         "<DataHoraCancelamento>2020-05-04T10:30:00</DataHoraCancelamento>"
                                                         "</Confirmacao></Cancelamento></CancelarNfseResposta>")));
    auto c = Cancelador();
    const TRetornoWS r = c->Cancelar(dbsellerNfse("77"));
    EXPECT_TRUE(r.Sucesso) << r.Mensagem.toStdString();
    EXPECT_EQ(r.DataCancelamento, QDateTime(QDate(2020, 5, 4), QTime(10, 30)));
    EXPECT_EQ(m_servidor.Ultima().SoapAction, QStringLiteral("urn:canc59"));

    const QString corpo = m_servidor.Ultima().Texto();
    // Looked for in the raw body, because after parsing, a CDATA section and escaped text give the
    // same value and the difference could no longer be seen.
    EXPECT_TRUE(corpo.contains(QStringLiteral("<soap:Body><ii:CancelarNfse><xml><![CDATA["))) << corpo.toStdString();
    TnXMLDocument d;
    d.LoadFromXML(corpo);
    const TnXmlNode xml = TnXmlUtils::PegarNodePorNome(d.DocumentElement(), QLatin1String("xml"));
    ASSERT_FALSE(xml.IsNull()) << corpo.toStdString();
    // The body search above proves only the ii prefix; this checks that it is bound to the
    // service's namespace.
    EXPECT_EQ(xml.ParentNode().NamespaceURI(), SnNamespaceServicoDBSeller);
    const QString pedido = xml.Text();
    // The text starts with its own XML declaration, as the CDATA section holds a whole document.
    // Unlike the generic request, it has six blanks between Cnpj and InscricaoMunicipal and sends
    // code 2 instead of 0. The signature follows InfPedidoCancelamento with no blank between them.
    const QString esperado = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CancelarNfse><CancelarNfseEnvio><Pedido>  <InfPedidoCancelamento id=\"canc1\">    <IdentificacaoNfse>      "
        "<Numero>77</Numero>      <Cnpj>11222333000181</Cnpj>      <InscricaoMunicipal>4455</InscricaoMunicipal>      "
        "<CodigoMunicipio>4314902</CodigoMunicipio>    </IdentificacaoNfse>    <CodigoCancelamento>2</CodigoCancelamento>  "
        "</InfPedidoCancelamento><Signature");
    EXPECT_TRUE(pedido.startsWith(esperado)) << pedido.toStdString();
    // Trimmed because blanks or a line break after the root element make no difference; the
    // signature must still be the last thing inside Pedido.
    EXPECT_TRUE(pedido.trimmed().endsWith(QStringLiteral("</Signature></Pedido></CancelarNfseEnvio></CancelarNfse>")))
        << pedido.toStdString();
    // Verified on the text taken from the CDATA section, so the fixed blanks must have reached the
    // server just as they were signed.
    const TnVerificacaoXml v = VerificarAssinaturaXml(pedido, TnTesteCertificados::Padrao().AC().CertificadoDer);
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(v.Referencia, QStringLiteral("#canc1"));
}

// A refusal reads the answer's first message; without a number nothing is sent.
TEST_F(CancelarNfseDBSeller, RecusaESemNumero)
{
    m_servidor.Responder(QString(), QString(),
                         dbsellerResposta(QStringLiteral(
                             "<CancelarNfseResposta><ListaMensagemRetorno><MensagemRetorno><Codigo>E79</Codigo><Mensagem>"
                             "NFS-e já cancelada</Mensagem></MensagemRetorno></ListaMensagemRetorno></CancelarNfseResposta>")));
    auto c = Cancelador();
    // The exception comes first, and the same canceller is then used for number 78: a refused
    // NFS-e must not leave it unusable.
    EXPECT_THROW(c->Cancelar(dbsellerNfse("")), ENumeroNFSe);
    EXPECT_TRUE(m_servidor.Requisicoes().isEmpty());
    const TRetornoWS r = c->Cancelar(dbsellerNfse("78"));
    EXPECT_FALSE(r.Sucesso);
    EXPECT_EQ(r.Mensagem, QStringLiteral("NFS-e já cancelada"));
    // Counts both calls together: one request from two attempts, so the first one never reached
    // the server.
    EXPECT_EQ(m_servidor.Requisicoes().size(), 1);
}
