#pragma once
// The canceller of the offices of NFS-e system 44: the generic exchange with
// the ABRASF 2 request (Id "1") in the provider's SOAP 1.1 message, which
// also carries the configured user name and the office's NFS-e password.
#include "nfse/TarvoCancelarNfseAbrasfGenerico_U.h"

class NSUITE_EXPORT TTarvoCancelarNfseIssWeb : public TTarvoCancelarNfseAbrasfGenerico {
public:
    using TTarvoCancelarNfseAbrasfGenerico::TTarvoCancelarNfseAbrasfGenerico;

    TRetornoWS Cancelar(const TNFSeGerada& ANFSeGerada) override;
    // The SOAP message around the request; user and password escaped as
    // element text.
    static QString TemplateCancelamento(const QString& usuario, const QString& senha);

protected:
    QString MontarXMLCancelamento() override;
};

// The provider's web-service namespace of the lot, the lot query and the
// cancellation: the setting "nfse/servicos/IssWeb/namespace", or the default
// below (a placeholder the installer replaces with the provider's value).
inline const QString SnChaveIssWebNamespace = QStringLiteral("IssWeb/namespace");
inline const QString SnNamespaceServicoIssWeb = QStringLiteral("http://nfse.issweb.invalid/ws");
NSUITE_EXPORT QString NamespaceServicoIssWeb();
