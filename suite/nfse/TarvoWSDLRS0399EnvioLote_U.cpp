/*
 * Submits RPS lots through a SOAP client that uses the same port as the query interface. Chamar
 * builds the transport from its log settings, has the factory settle the address and calls
 * recepcionarLoteRps; the other two submission operations are reached through the interface
 * itself.
 */
#include "nfse/TarvoWSDLRS0399EnvioLote_U.h"
#include "nfse/TarvoWSDLRS0399ConsultarNFSe_U.h"

NFSEremessaPortType::NFSEremessaPortType(TnTransporteSoap transporte) : m_cliente(Porta(), std::move(transporte)) {}

TnPortaSoap NFSEremessaPortType::Porta()
{
    // The provider's service namespace, shared with its query interface,
    // with the same style, version, encoding and actions.
    return NFSEconsultaPortType::Porta();
}

QString NFSEremessaPortType::recepcionarLoteRps(const QString& xml)
{
    return m_cliente.Chamar(QStringLiteral("recepcionarLoteRps"), {{QStringLiteral("xml"), xml}});
}
QString NFSEremessaPortType::recepcionarLoteRpsDocumento(const QString& xml, qint64 numeroDocumento)
{
    // The number travels as decimal text, 123 as "123", after the XML.
    return m_cliente.Chamar(QStringLiteral("recepcionarLoteRpsDocumento"),
                            {{QStringLiteral("xml"), xml}, {QStringLiteral("numeroDocumento"), QString::number(numeroDocumento)}});
}
QString NFSEremessaPortType::recepcionarLoteRpsLimitado(const QString& xml)
{
    return m_cliente.Chamar(QStringLiteral("recepcionarLoteRpsLimitado"), {{QStringLiteral("xml"), xml}});
}

std::unique_ptr<NFSEremessaPortType> GetNFSEremessaPortType(const QString& endereco, const TnTransporteSoap* transporte)
{
    TnTransporteSoap t = transporte ? *transporte : TnTransporteSoap();
    // An address that is empty or only spaces falls back to the setting and, without one, to the
    // default given here. Any other address is used exactly as passed, without trimming.
    t.Url = endereco.trimmed().isEmpty()
                ? ConfiguracaoServicoNfse(SnChaveRS0399Url, QStringLiteral("https://nfse.rs0399.invalid/nfse/services/remessa"))
                : endereco;
    return std::make_unique<NFSEremessaPortType>(t);
}

QString TWsdlServicoEnviarRS0399::Chamar(const QString& xml)
{
    // An unset Url is acceptable for this service, since the factory supplies the fallback.
    const TnTransporteSoap t = TransporteServicoRS0399(*this);
    return GetNFSEremessaPortType(Url, &t)->recepcionarLoteRps(xml);
}
