#include "nfse/TarvoWsdlMemory_U.h"

namespace {
const QString kUrlPadrao = QStringLiteral("https://homologacao.memory.invalid/webservice/loterps.php");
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
    return m_cliente.Chamar(QStringLiteral("tm_lote_rps_service.") + externo, parametros);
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
        e = usarWsdl ? ConfiguracaoServicoNfse(SnChaveMemoryWsdl, kUrlPadrao + QStringLiteral("?wsdl"))
                     : ConfiguracaoServicoNfse(SnChaveMemoryUrl, kUrlPadrao);
    t.Url = e;
    return std::make_unique<loterpswsdlPortType>(t);
}
