#pragma once
// The Ginfes version 3 interface `ServiceGinfesImpl`. Its namespace is the
// office's ("URLRegistro" of its NFS-e configuration): the caller declares
// the port anew on every call (RegistrarServiceGinfesImpl).
#include "nfse/nClienteSoap.h"
#include <memory>

class NSUITE_EXPORT ServiceGinfesImpl {
public:
    ServiceGinfesImpl(TnPortaSoap porta, TnTransporteSoap transporte);
    TnClienteSoap& Cliente() { return m_cliente; }
    QString CancelarNfse(const QString& arg0);
    QString CancelarNfseV3(const QString& arg0, const QString& arg1);
    QString ConsultarLoteRps(const QString& arg0);
    QString ConsultarLoteRpsV3(const QString& arg0, const QString& arg1);
    QString ConsultarNfse(const QString& arg0);
    QString ConsultarNfsePorRps(const QString& arg0);
    QString ConsultarNfsePorRpsV3(const QString& arg0, const QString& arg1);
    QString ConsultarNfseV3(const QString& arg0, const QString& arg1);
    QString ConsultarSituacaoLoteRps(const QString& arg0);
    QString ConsultarSituacaoLoteRpsV3(const QString& arg0, const QString& arg1);
    QString RecepcionarLoteRps(const QString& arg0);
    QString RecepcionarLoteRpsV3(const QString& arg0, const QString& arg1);
private:
    TnClienteSoap m_cliente;
};

// The port of `ServiceGinfesImpl` with the namespace `ns`: rpc, no encoding
// named (UTF-8), empty SOAP action.
NSUITE_EXPORT TnPortaSoap RegistrarServiceGinfesImpl(const QString& ns);
// The interface at `endereco`; `certificado`, when not empty, is presented to
// the server.
NSUITE_EXPORT std::unique_ptr<ServiceGinfesImpl> GetServiceGinfesImpl(const TnPortaSoap& porta, const QString& endereco,
                                                                       const QString& certificado);
