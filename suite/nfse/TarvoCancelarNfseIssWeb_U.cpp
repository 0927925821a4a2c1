/*
 * Cancels an NFS-e by the generic exchange, with the office's user name and password written into
 * the SOAP message beside the request. Cancelar puts the credentials into the template before the
 * base class runs, and the base then asks MontarXMLCancelamento for the ABRASF 2 request.
 */
#include "nfse/TarvoCancelarNfseIssWeb_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/TarvoWsdlGenerico_U.h"
#include "nfse/nClienteSoap.h"

namespace {
const bool registradoIssWeb = [] {
    TnClassesNfse::RegistrarCanceladorAbrasf(QStringLiteral("TTarvoCancelarNfseIssWeb"),
                                             [](int codigoEscrit, const QString& pathLog, TnXMLDocument* doc) {
                                                 return std::unique_ptr<TTarvoCancelarNfseAbrasfGenerico>(
                                                     new TTarvoCancelarNfseIssWeb(codigoEscrit, pathLog, doc));
                                             });
    return true;
}();
} // namespace

QString NamespaceServicoIssWeb() { return ConfiguracaoServicoNfse(SnChaveIssWebNamespace, SnNamespaceServicoIssWeb); }

// The request is placed as XML inside cancelarNfse, not in CDATA, so it becomes part of the
// envelope. User and password are escaped because a < or & in either would break that document.
QString TTarvoCancelarNfseIssWeb::TemplateCancelamento(const QString& usuario, const QString& senha)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                          "xmlns:ns2=\"http://www.w3.org/2000/09/xmldsig#\"><soap:Body><tns:cancelarNfse xmlns:tns=\"")
           + NamespaceServicoIssWeb() + QStringLiteral("\">{{template}}<username>") + usuario.toHtmlEscaped()
           + QStringLiteral("</username><password>") + senha.toHtmlEscaped()
           + QStringLiteral("</password></tns:cancelarNfse></soap:Body></soap:Envelope>");
}

TRetornoWS TTarvoCancelarNfseIssWeb::Cancelar(const TNFSeGerada& ANFSeGerada)
{
    // The password comes deciphered, which also keeps it out of the logs.
    const QString senha = TnUtilNFSE::PegarCfgNfsePorEscrit(FCodigoEscrit).SenhaWebService();
    const QString usuario = TnUtilNFSE::VarNfse(QStringLiteral("Usuario"), FCodigoEscrit, false);
    FTemplateCancelamento = TemplateCancelamento(usuario, senha);
    // The service kept from an earlier cancellation still holds the template it was built with, so
    // the current credentials are written into it. At the first cancellation it is still null, and
    // the base class builds it from FTemplateCancelamento.
    if (FWsdlServico) FWsdlServico->Template = FTemplateCancelamento;
    return TTarvoCancelarNfseAbrasfGenerico::Cancelar(ANFSeGerada);
}

QString TTarvoCancelarNfseIssWeb::MontarXMLCancelamento()
{
    return MontarXMLCancelamentoAbrasf2(QStringLiteral("http://www.abrasf.org.br/nfse.xsd"), FNFSeGerada.InscricaoMunicipal,
                                        QStringLiteral("1"));
}
