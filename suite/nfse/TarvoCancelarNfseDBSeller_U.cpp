/*
 * Cancels an NFS-e by the generic exchange, with a request in the provider's own layout carried
 * inside a SOAP message. Cancelar sets the template and leaves the rest to the base class, which
 * calls back MontarXMLCancelamento for the signed request. A static initialiser registers the
 * class for the factory.
 */
#include "nfse/TarvoCancelarNfseDBSeller_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/nClienteSoap.h"
#include "xml/nAssinador.h"

namespace {
// The bool exists only so that its initialiser runs the registration when the library is loaded.
const bool registradoDBSeller = [] {
    TnClassesNfse::RegistrarCanceladorAbrasf(QStringLiteral("TTarvoCancelarNfseDBSeller"),
                                             [](int codigoEscrit, const QString& pathLog, TnXMLDocument* doc) {
                                                 return std::unique_ptr<TTarvoCancelarNfseAbrasfGenerico>(
                                                     new TTarvoCancelarNfseDBSeller(codigoEscrit, pathLog, doc));
                                             });
    return true;
}();
} // namespace

QString NamespaceServicoDBSeller() { return ConfiguracaoServicoNfse(SnChaveDBSellerNamespace, SnNamespaceServicoDBSeller); }

// The CDATA section lets the request keep its own XML declaration, which is not allowed in the
// middle of a document and would make the envelope malformed if inserted as plain XML.
QString TTarvoCancelarNfseDBSeller::TemplateCancelamento()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:ii=\"")
           + NamespaceServicoDBSeller()
           + QStringLiteral("\"><soap:Body><ii:CancelarNfse><xml><![CDATA[{{template}}]]></xml></ii:CancelarNfse>"
                            "</soap:Body></soap:Envelope>");
}

TRetornoWS TTarvoCancelarNfseDBSeller::Cancelar(const TNFSeGerada& ANFSeGerada)
{
    // Must come before the base call, which builds the service object from this field at the first
    // cancellation.
    FTemplateCancelamento = TemplateCancelamento();
    return TTarvoCancelarNfseAbrasfGenerico::Cancelar(ANFSeGerada);
}

// Unlike the ABRASF 2 builder, declares no namespace, wraps CancelarNfseEnvio in CancelarNfse and
// writes the attribute as lower-case id. The blanks inside InfPedidoCancelamento are covered by
// the signature, so they cannot be tidied up once it is signed.
QString TTarvoCancelarNfseDBSeller::MontarXMLCancelamento()
{
    const auto esc = [](const QString& t) { return t.toHtmlEscaped(); };
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CancelarNfse><CancelarNfseEnvio><Pedido>  "
                       "<InfPedidoCancelamento id=\"canc1\">    <IdentificacaoNfse>      <Numero>")
        + esc(FNFSeGerada.NumeroNfse) + QStringLiteral("</Numero>") + QStringLiteral("      <Cnpj>")
        + esc(FNFSeGerada.CnpjPrestador) + QStringLiteral("</Cnpj>") + QStringLiteral("      <InscricaoMunicipal>")
        + esc(FNFSeGerada.InscricaoMunicipal) + QStringLiteral("</InscricaoMunicipal>")
        + QStringLiteral("      <CodigoMunicipio>") + esc(FNFSeGerada.CodigoMunicipio)
        + QStringLiteral("</CodigoMunicipio>") + QStringLiteral("    </IdentificacaoNfse>")
        + QStringLiteral("    <CodigoCancelamento>") + QStringLiteral("2") + QStringLiteral("</CodigoCancelamento>")
        + QStringLiteral("  </InfPedidoCancelamento>") + QStringLiteral("</Pedido>")
        + QStringLiteral("</CancelarNfseEnvio>") + QStringLiteral("</CancelarNfse>");
    return nAssinador::AssinarXml2(xml, QStringLiteral("InfPedidoCancelamento"), PegarCertificado(),
                                   QStringLiteral("XPath://*[local-name()='Pedido']"), QString());
}
