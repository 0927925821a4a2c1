/*
 * Adapts the two-step lot query to a provider that wants each request as text inside a CDATA
 * section. Consultar builds one template per operation and then hands over to the inherited flow,
 * which calls the two MontarXML methods for the requests. Both requests identify the lot by the
 * office's CNPJ, its municipal registration and the protocol, so these fields must be loaded
 * before they are built; the inherited Consultar does that first.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRpsDBSeller_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoCancelarNfseDBSeller_U.h"
#include "nfse/nWsdlMunicipal.h"

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRpsDBSeller);

QString TTarvoDPConsultarLoteRpsDBSeller::TemplateConsulta(const QString& operacao)
{
    // The CDATA is needed because the requests start with their own XML declaration, which is not
    // allowed in the middle of another document. The two-argument arg fills both uses of %1 in one
    // pass.
    return QStringLiteral("<ii:%1 xmlns:ii=\"%2\"><xml xmlns=\"\"><![CDATA[{{template}}]]></xml></ii:%1>")
        .arg(operacao, NamespaceServicoDBSeller());
}

void TTarvoDPConsultarLoteRpsDBSeller::Consultar()
{
    // The templates have to be set before the inherited Consultar, which builds the services from
    // them.
    FTemplateConsultaSituacaoLote = TemplateConsulta(QStringLiteral("ConsultarSituacaoLoteRps"));
    FTemplateConsultaLote = TemplateConsulta(QStringLiteral("ConsultarLoteRps"));
    TTarvoDPConsultarLoteRpsAbrasfGenerico::Consultar();
}

namespace {
QString EnvioConsultaDBSeller(const QString& elemento, const QString& cnpj, const QString& im, const QString& protocolo)
{
    // Each arg applies only to its own literal, before the values are joined, so a "%1" inside a
    // protocol would stay as it is.
    return QStringLiteral("<%1><Prestador><Cnpj>").arg(elemento) + EscaparXml(cnpj) +
           QStringLiteral("</Cnpj><InscricaoMunicipal>") + EscaparXml(im) +
           QStringLiteral("</InscricaoMunicipal></Prestador><Protocolo>") + EscaparXml(protocolo) +
           QStringLiteral("</Protocolo></%1>").arg(elemento);
}
const QString kDeclaracaoDBSeller = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
} // namespace

QString TTarvoDPConsultarLoteRpsDBSeller::MontarXMLConsultaSituacao()
{
    return kDeclaracaoDBSeller + QStringLiteral("<ConsultarSituacaoLoteRps>") +
           EnvioConsultaDBSeller(QStringLiteral("ConsultarSituacaoLoteRpsEnvio"), FCnpjEscrit, FInscrMunicEscrit, FProtocolo) +
           QStringLiteral("</ConsultarSituacaoLoteRps>");
}

QString TTarvoDPConsultarLoteRpsDBSeller::MontarXMLConsultaLote()
{
    return kDeclaracaoDBSeller +
           EnvioConsultaDBSeller(QStringLiteral("ConsultarLoteRpsEnvio"), FCnpjEscrit, FInscrMunicEscrit, FProtocolo);
}
