#pragma once
// The Ginfes version 3 interface `ServiceGinfes` of the Fortaleza variant.
#include "nfse/nClienteSoap.h"
#include <memory>

class NSUITE_EXPORT ServiceGinfes {
public:
    ServiceGinfes(TnPortaSoap porta, TnTransporteSoap transporte);
    TnClienteSoap& Cliente() { return m_cliente; }
    QString ConsultarSituacaoLoteRpsV3(const QString& Cabecalho, const QString& ConsultarSituacaoLoteRpsEnvio);
    QString CancelarNfse(const QString& CancelarNfseEnvio);
    QString ConsultarLoteRpsV3(const QString& Cabecalho, const QString& ConsultarLoteRpsEnvio);
    QString ConsultarNfsePorRpsV3(const QString& Cabecalho, const QString& ConsultarNfseRpsEnvio);
    QString ConsultarNfseV3(const QString& Cabecalho, const QString& ConsultarNfseEnvio);
    QString RecepcionarLoteRpsV3(const QString& Cabecalho, const QString& EnviarLoteRpsEnvio);
private:
    TnClienteSoap m_cliente;
};

// The port with the namespace `ns`: rpc, encoding "UTF-8", empty SOAP action.
NSUITE_EXPORT TnPortaSoap RegistrarServiceGinfes(const QString& ns);
// The interface (service "ServiceGinfesImplServiceService", port
// "ServiceGinfes") at `endereco`, a WSDL document's address with `usarWsdl`.
NSUITE_EXPORT std::unique_ptr<ServiceGinfes> GetServiceGinfes(const TnPortaSoap& porta, bool usarWsdl,
                                                              const QString& endereco,
                                                              const TnTransporteSoap* transporte = nullptr);
