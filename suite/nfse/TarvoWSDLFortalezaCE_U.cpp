/*
 * Wraps the Ginfes version 3 operations as SOAP calls with named text parameters. The caller first
 * makes a port with RegistrarServiceGinfes, then passes it to GetServiceGinfes, which joins it to
 * a transport and returns the interface. The port is a parameter here because its namespace comes
 * from the caller.
 */
#include "nfse/TarvoWSDLFortalezaCE_U.h"

ServiceGinfes::ServiceGinfes(TnPortaSoap porta, TnTransporteSoap transporte) : m_cliente(std::move(porta), std::move(transporte))
{
}

QString ServiceGinfes::ConsultarSituacaoLoteRpsV3(const QString& c, const QString& e)
{
    // The second parameter's name differs from the operation's: it has no "V3" and ends in
    // "Envio". Both are sent as written.
    return m_cliente.Chamar(QStringLiteral("ConsultarSituacaoLoteRpsV3"),
                            {{QStringLiteral("Cabecalho"), c}, {QStringLiteral("ConsultarSituacaoLoteRpsEnvio"), e}});
}
QString ServiceGinfes::CancelarNfse(const QString& e)
{
    // The only operation here without a header: the request document is its single parameter.
    return m_cliente.Chamar(QStringLiteral("CancelarNfse"), {{QStringLiteral("CancelarNfseEnvio"), e}});
}
QString ServiceGinfes::ConsultarLoteRpsV3(const QString& c, const QString& e)
{
    return m_cliente.Chamar(QStringLiteral("ConsultarLoteRpsV3"),
                            {{QStringLiteral("Cabecalho"), c}, {QStringLiteral("ConsultarLoteRpsEnvio"), e}});
}
QString ServiceGinfes::ConsultarNfsePorRpsV3(const QString& c, const QString& e)
{
    return m_cliente.Chamar(QStringLiteral("ConsultarNfsePorRpsV3"),
                            {{QStringLiteral("Cabecalho"), c}, {QStringLiteral("ConsultarNfseRpsEnvio"), e}});
}
QString ServiceGinfes::ConsultarNfseV3(const QString& c, const QString& e)
{
    return m_cliente.Chamar(QStringLiteral("ConsultarNfseV3"),
                            {{QStringLiteral("Cabecalho"), c}, {QStringLiteral("ConsultarNfseEnvio"), e}});
}
QString ServiceGinfes::RecepcionarLoteRpsV3(const QString& c, const QString& e)
{
    // The document parameter is EnviarLoteRpsEnvio, not a name formed from the operation's as in
    // the lot queries.
    return m_cliente.Chamar(QStringLiteral("RecepcionarLoteRpsV3"),
                            {{QStringLiteral("Cabecalho"), c}, {QStringLiteral("EnviarLoteRpsEnvio"), e}});
}

TnPortaSoap RegistrarServiceGinfes(const QString& ns)
{
    TnPortaSoap p;
    p.Namespace = ns;
    p.Encoding = QStringLiteral("UTF-8");
    p.Codificado = true;
    return p;
}

// The port and the transport are both copied, so the caller's objects may go once this returns.
// Any address already in the transport is replaced.
std::unique_ptr<ServiceGinfes> GetServiceGinfes(const TnPortaSoap& porta, bool usarWsdl, const QString& endereco,
                                                const TnTransporteSoap* transporte)
{
    Q_UNUSED(usarWsdl);  // the address is posted to without its WSDL query either way
    TnTransporteSoap t = transporte ? *transporte : TnTransporteSoap();
    // Only a blank address falls back to the setting and then to the built-in default; a given one
    // is kept as it is, outer spaces included.
    t.Url = endereco.trimmed().isEmpty()
                ? ConfiguracaoServicoNfse(QStringLiteral("GinfesFortalezaCE/wsdl"),
                                          QStringLiteral("https://homologacao.ginfes-fortaleza.invalid/ServiceGinfesImpl?wsdl"))
                : endereco;
    return std::make_unique<ServiceGinfes>(porta, t);
}
