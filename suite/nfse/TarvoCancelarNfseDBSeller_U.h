#pragma once
// The canceller of the offices of NFS-e system 59: the generic exchange with
// the request carried in a CDATA section of the provider's SOAP 1.1 message,
// in the provider's own layout (fixed blanks kept), signed into Pedido.
#include "nfse/TarvoCancelarNfseAbrasfGenerico_U.h"

class NSUITE_EXPORT TTarvoCancelarNfseDBSeller : public TTarvoCancelarNfseAbrasfGenerico {
public:
    using TTarvoCancelarNfseAbrasfGenerico::TTarvoCancelarNfseAbrasfGenerico;

    TRetornoWS Cancelar(const TNFSeGerada& ANFSeGerada) override;
    // The SOAP message around the request (placeholder in a CDATA section).
    static QString TemplateCancelamento();

protected:
    QString MontarXMLCancelamento() override;
};

// The provider's web-service namespace of the lot, the lot query and the
// cancellation: the setting "nfse/servicos/DBSeller/namespace", or the
// default below (a placeholder the installer replaces with the provider's value).
inline const QString SnChaveDBSellerNamespace = QStringLiteral("DBSeller/namespace");
inline const QString SnNamespaceServicoDBSeller = QStringLiteral("http://nfse.dbseller.invalid/webservice");
NSUITE_EXPORT QString NamespaceServicoDBSeller();
