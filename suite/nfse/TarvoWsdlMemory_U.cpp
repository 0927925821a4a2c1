#include "nfse/TarvoWsdlMemory_U.h"
#include "core/nExceptions.h"
#include "net/nEnviarSoap.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"

namespace {
const QString kUrlPadraoMemory = QStringLiteral("https://homologacao.memory.invalid/webservice/loterps.php");
const QString kServico = QStringLiteral("loterpswsdl");
const QString kPorta = QStringLiteral("loterpswsdlPort");

// The address of port "loterpswsdlPort" of service "loterpswsdl" in the
// service description at `wsdl`.
QString enderecoDaDescricao(const QString& wsdl)
{
    const QString texto = LerDocumentoHttp(wsdl);
    TnXMLDocument doc;
    doc.LoadFromXML(texto, QStringLiteral("descrição do serviço ") + wsdl);
    const QString expr = QStringLiteral("//*[local-name()='service'][@name='%1']/*[local-name()='port'][@name='%2']"
                                        "/*[local-name()='address']/@location")
                             .arg(kServico, kPorta);
    const QString local = TnXmlUtils::GetText(doc.DocumentElement(), expr).trimmed();
    if (local.isEmpty())
        throw EnException(QStringLiteral("A descrição do serviço \"%1\" não traz o endereço da porta %2 do serviço %3.")
                              .arg(wsdl, kPorta, kServico));
    return local;
}
} // namespace

loterpswsdlPortType::loterpswsdlPortType(TnTransporteSoap transporte) : m_cliente(Porta(), std::move(transporte)) {}

TnPortaSoap loterpswsdlPortType::Porta()
{
    TnPortaSoap p;
    p.Namespace = QStringLiteral("urn:loterpswsdl");
    p.Encoding = QStringLiteral("ISO-8859-1");
    p.AcaoPadrao = QStringLiteral("urn:loterpswsdl#%operationName%");
    p.Codificado = true;
    return p;
}

QString loterpswsdlPortType::chamar(const QString& externo, TnParametrosSoap parametros, const QString& codMunicipio,
                                    const QString& cnpjPrestador, const QString& hashValidador)
{
    parametros << qMakePair(QStringLiteral("codMunicipio"), codMunicipio)
               << qMakePair(QStringLiteral("cnpjPrestador"), cnpjPrestador)
               << qMakePair(QStringLiteral("hashValidador"), hashValidador);
    try {
        return m_cliente.Chamar(QStringLiteral("tm_lote_rps_service.") + externo, parametros);
    } catch (const EnException& e) {
        throw EnException(QStringLiteral("Serviço NFS-e Memory, operação %1: %2").arg(externo, e.Message()));
    }
}

QString loterpswsdlPortType::tm_lote_rps_service_testarLoteRPS(const QString& xml, const QString& m, const QString& c,
                                                               const QString& h)
{
    return chamar(QStringLiteral("testarLoteRPS"), {{QStringLiteral("xml"), xml}}, m, c, h);
}
QString loterpswsdlPortType::tm_lote_rps_service_importarLoteRPS(const QString& xml, const QString& m, const QString& c,
                                                                 const QString& h)
{
    return chamar(QStringLiteral("importarLoteRPS"), {{QStringLiteral("xml"), xml}}, m, c, h);
}
QString loterpswsdlPortType::tm_lote_rps_service_consultarLoteRPS(const QString& protocolo, const QString& m,
                                                                  const QString& c, const QString& h)
{
    return chamar(QStringLiteral("consultarLoteRPS"), {{QStringLiteral("protocolo"), protocolo}}, m, c, h);
}
QString loterpswsdlPortType::tm_lote_rps_service_consultarRPS(const QString& numeroRPS, const QString& m, const QString& c,
                                                              const QString& h)
{
    return chamar(QStringLiteral("consultarRPS"), {{QStringLiteral("numeroRPS"), numeroRPS}}, m, c, h);
}
QString loterpswsdlPortType::tm_lote_rps_service_cancelarNFSE(const QString& numeroNFSE, const QString& m, const QString& c,
                                                              const QString& h)
{
    return chamar(QStringLiteral("cancelarNFSE"), {{QStringLiteral("numeroNFSE"), numeroNFSE}}, m, c, h);
}
QString loterpswsdlPortType::tm_lote_rps_service_consultarNFSE(const QString& numeroNFSE, const QString& m,
                                                               const QString& c, const QString& h)
{
    return chamar(QStringLiteral("consultarNFSE"), {{QStringLiteral("numeroNFSE"), numeroNFSE}}, m, c, h);
}
QString loterpswsdlPortType::tm_lote_rps_service_servicoRPS(const QString& nomeServico, const QString& parametros,
                                                            const QString& m, const QString& c, const QString& h)
{
    return chamar(QStringLiteral("servicoRPS"),
                  {{QStringLiteral("nomeServico"), nomeServico}, {QStringLiteral("parametros"), parametros}}, m, c, h);
}

std::unique_ptr<loterpswsdlPortType> GetLoteRpsWsdlPort(bool usarWsdl, const QString& endereco,
                                                        const TnTransporteSoap* transporte)
{
    TnTransporteSoap t = transporte ? *transporte : TnTransporteSoap();
    QString e = endereco;
    if (e.trimmed().isEmpty())
        e = usarWsdl ? ConfiguracaoServicoNfse(SnChaveMemoryWsdl, kUrlPadraoMemory + QStringLiteral("?wsdl"))
                     : ConfiguracaoServicoNfse(SnChaveMemoryUrl, kUrlPadraoMemory);
    // In the description's mode the service description is read and the
    // operations are posted to the address it gives the port.
    t.Url = usarWsdl ? enderecoDaDescricao(e) : e;
    return std::make_unique<loterpswsdlPortType>(t);
}
