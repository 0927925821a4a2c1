#pragma once
// The Ginfes version 3 service of the Ginfes / GISS Online generation and its
// lot query: the standard variant over `ServiceGinfesImpl` and the Fortaleza
// variant over `ServiceGinfes`. Both read the namespace ("URLRegistro") and
// the address ("URLAmbiente") from the office's NFS-e configuration on every
// call.
#include "nfse/nUtilNFSE.h"
#include <array>
#include <memory>

class NSUITE_EXPORT TnWsdlGinfes {
public:
    explicit TnWsdlGinfes(const TCfgNfse* cfgNfse);  // not owned
    virtual ~TnWsdlGinfes();
    virtual QString ConsultarSituacaoLoteRpsV3(const QString& Cabecalho, const QString& ConsultarSituacaoLoteRpsEnvio) = 0;
    virtual QString CancelarNfse(const QString& CancelarNfseEnvio) = 0;
    virtual QString ConsultarLoteRpsV3(const QString& Cabecalho, const QString& ConsultarLoteRpsEnvio) = 0;
    virtual QString ConsultarNfsePorRpsV3(const QString& Cabecalho, const QString& ConsultarNfseRpsEnvio) = 0;
    virtual QString ConsultarNfseV3(const QString& Cabecalho, const QString& ConsultarNfseEnvio) = 0;
    virtual QString RecepcionarLoteRpsV3(const QString& Cabecalho, const QString& EnviarLoteRpsEnvio) = 0;
    // The version 3 header on one line: <ns2:cabecalho xmlns:ns2="<ns>"
    // versao="3"><versaoDados>3</versaoDados></ns2:cabecalho>.
    static QString MontarCabecalhoV3(const QString& nsCabecalho);
    // The sixteen signer flags of these providers' documents: the 9th, 11th
    // and 16th set.
    static std::array<bool, 16> OpcoesAssinatura();
protected:
    const TCfgNfse* FCfgNfse;
};

class ServiceGinfesImpl;

class NSUITE_EXPORT TnWsdlGinfesPadrao : public TnWsdlGinfes {
public:
    using TnWsdlGinfes::TnWsdlGinfes;
    QString Certificado;  // presented to the server when not empty
    QString ConsultarSituacaoLoteRpsV3(const QString& Cabecalho, const QString& ConsultarSituacaoLoteRpsEnvio) override;
    QString CancelarNfse(const QString& CancelarNfseEnvio) override;
    QString ConsultarLoteRpsV3(const QString& Cabecalho, const QString& ConsultarLoteRpsEnvio) override;
    QString ConsultarNfsePorRpsV3(const QString& Cabecalho, const QString& ConsultarNfseRpsEnvio) override;
    QString ConsultarNfseV3(const QString& Cabecalho, const QString& ConsultarNfseEnvio) override;
    QString RecepcionarLoteRpsV3(const QString& Cabecalho, const QString& EnviarLoteRpsEnvio) override;
    // The interface, declared with the configuration's namespace.
    std::unique_ptr<ServiceGinfesImpl> PegarObjService() const;
};

class ServiceGinfes;

class NSUITE_EXPORT TnWsdlGinfesFortalezaCE : public TnWsdlGinfes {
public:
    using TnWsdlGinfes::TnWsdlGinfes;
    QString ConsultarSituacaoLoteRpsV3(const QString& Cabecalho, const QString& ConsultarSituacaoLoteRpsEnvio) override;
    QString CancelarNfse(const QString& CancelarNfseEnvio) override;
    QString ConsultarLoteRpsV3(const QString& Cabecalho, const QString& ConsultarLoteRpsEnvio) override;
    QString ConsultarNfsePorRpsV3(const QString& Cabecalho, const QString& ConsultarNfseRpsEnvio) override;
    QString ConsultarNfseV3(const QString& Cabecalho, const QString& ConsultarNfseEnvio) override;
    QString RecepcionarLoteRpsV3(const QString& Cabecalho, const QString& EnviarLoteRpsEnvio) override;
    std::unique_ptr<ServiceGinfes> PegarObjService() const;
};

class NSUITE_EXPORT TnWsdlGinfesFactory {
public:
    // A new Fortaleza variant for a system whose row names that service, the
    // standard one for any other code. `certificado` is not used: the caller sets Certificado on
    // the standard variant. The caller owns the object.
    static std::unique_ptr<TnWsdlGinfes> Build(const TCfgNfse* cfgNfse, int sistema, const QString& certificado);
};
