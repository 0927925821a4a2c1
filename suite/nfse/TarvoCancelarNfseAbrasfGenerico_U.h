#pragma once
// The canceller of an issued NFS-e through an ABRASF "CancelarNfse" service,
// the type TnNfseFactory::PegarClasseCancelarNfse returns: construction
// (office, log folder, an XML document the caller lends for parsing answers),
// and the exchange of the generic canceller, whose address, SOAP action and
// answer element come from the office's NFS-e configuration. Subclasses per
// system change the configuration read, the request and the service object.
//
// One canceller may cancel several NFS-e in turn: its configuration is read
// at the first cancellation, its certificate asked once, and its one service
// object renamed per NFS-e.
#include "nSuiteGlobal.h"
#include "nfse/nRetornoWS.h"
#include "nfse/nUtilNFSE.h"
#include <QString>
#include <memory>

class TnXMLDocument;
class TWsdlServico;
class TWsdlServicoGenerico;

class NSUITE_EXPORT TTarvoCancelarNfseAbrasfGenerico {
public:
    TTarvoCancelarNfseAbrasfGenerico(int codigoEscrit, const QString& pathLog, TnXMLDocument* xmlDocAux);
    virtual ~TTarvoCancelarNfseAbrasfGenerico();
    TTarvoCancelarNfseAbrasfGenerico(const TTarvoCancelarNfseAbrasfGenerico&) = delete;
    TTarvoCancelarNfseAbrasfGenerico& operator=(const TTarvoCancelarNfseAbrasfGenerico&) = delete;

    int CodigoEscrit() const { return FCodigoEscrit; }
    const QString& PathLog() const { return FPathLog; }
    TnXMLDocument* XmlDocAux() const { return nXmlDocAux; }

    // Cancels the NFS-e: Sucesso with DataCancelamento, or Mensagem; the
    // answer file in ArquivoRetorno. ENumeroNFSe (empty message) for an
    // NFS-e without number, before anything is sent.
    virtual TRetornoWS Cancelar(const TNFSeGerada& ANFSeGerada);

protected:
    // The service object of the request (kept; owned by the canceller).
    virtual TWsdlServico* PegarWsdlServicoCancelarNfse();
    // The signed request text.
    virtual QString MontarXMLCancelamento();
    // The certificate, asked of PegarCertificadoEscritorio once.
    virtual QString PegarCertificado();
    virtual void ValidarNumeroNfse();
    // Settings "URLCancelamento", "SoapActionCancelamento" and
    // "ElementoRespostaCancelamento" of the office's configuration.
    virtual void CarregarCfgNfse();
    // The certificate of the selected office (TnUtilNFSE::PegarCertificado).
    virtual QString PegarCertificadoEscritorio();
    // Reads a cancellation answer (every subclass).
    TRetornoWS LerRespostaCancelamento(const QString& resposta);
    // The one-line ABRASF 2 request of the subclasses (code "2", Id `id`),
    // in namespace `ns`, signed into Pedido.
    QString MontarXMLCancelamentoAbrasf2(const QString& ns, const QString& inscricao,
                                         const QString& id = QStringLiteral("cancelar"));
    // "Cancelar_Nfse_<n>_Rps_<rps>_Serie_<série>".
    QString DescrCancelamentoRps() const;

    int FCodigoEscrit = 0;
    QString FPathLog;
    TnXMLDocument* nXmlDocAux = nullptr;   // lent, not owned
    std::unique_ptr<TWsdlServicoGenerico> FWsdlServico;
    TNFSeGerada FNFSeGerada;
    QString FURLCancelamento;
    QString FSoapActionCancelamento;
    QString FElementoRespostaCancelamento;
    QString FCertificado;
    QString FTemplateCancelamento;  // with "{{template}}"; empty: the request as it is
    bool FIgnorarEnveloparSoap = false;
    // The service object of a subclass that makes a new one per call.
    std::unique_ptr<TWsdlServico> FWsdlServicoNovo;

private:
    bool FCfgCarregada = false;
};

// System 74: the ABRASF 2 request in the provider's cancel namespace
// (setting nfse/servicos/PR0350/namespaceCancelamento) through its service.
class NSUITE_EXPORT TTarvoCancelarNfsePR0350 : public TTarvoCancelarNfseAbrasfGenerico {
public:
    using TTarvoCancelarNfseAbrasfGenerico::TTarvoCancelarNfseAbrasfGenerico;
protected:
    void CarregarCfgNfse() override;
    QString MontarXMLCancelamento() override;
    TWsdlServico* PegarWsdlServicoCancelarNfse() override;
};
inline const QString SnChavePR0350NamespaceCancelamento = QStringLiteral("PR0350/namespaceCancelamento");

// System 126: the ABRASF 2 request through the Coplan envelope.
class NSUITE_EXPORT TTarvoCancelarNfseCoplan : public TTarvoCancelarNfseAbrasfGenerico {
public:
    using TTarvoCancelarNfseAbrasfGenerico::TTarvoCancelarNfseAbrasfGenerico;
protected:
    void CarregarCfgNfse() override;
    QString MontarXMLCancelamento() override;
    TWsdlServico* PegarWsdlServicoCancelarNfse() override;
};

// The provider's web-service namespace of the envelopes of system 17 (lot,
// lot query and cancellation): the setting "nfse/servicos/GovDigitalWS/namespace",
// or the default below; and the ABRASF schema namespace as the provider's lot
// header writes it: "nfse/servicos/GovDigitalWS/namespaceCabecalho", or its
// default. Both defaults are placeholders the installer replaces with the
// provider's values.
inline const QString SnChaveGovDigitalWSNamespace = QStringLiteral("GovDigitalWS/namespace");
inline const QString SnChaveGovDigitalWSNamespaceCabecalho = QStringLiteral("GovDigitalWS/namespaceCabecalho");
inline const QString SnNamespaceServicoGovDigital = QStringLiteral("http://nfse.govdigital.invalid/ws");
inline const QString SnNamespaceCabecalhoGovDigital = QStringLiteral("http://ws.govdigital.invalid/nfse.xsd");
NSUITE_EXPORT QString NamespaceServicoGovDigital();
NSUITE_EXPORT QString NamespaceCabecalhoGovDigital();

// System 17: the ABRASF 2 request in the configured generic service, with
// the registration adjusted for the municipality.
class NSUITE_EXPORT TTarvoCancelarNfseGovDigitalWS : public TTarvoCancelarNfseAbrasfGenerico {
public:
    using TTarvoCancelarNfseAbrasfGenerico::TTarvoCancelarNfseAbrasfGenerico;
    // The request template of the service (SOAP 1.1, header and data in CDATA).
    static QString TemplateCancelamento();
protected:
    void CarregarCfgNfse() override;
    QString MontarXMLCancelamento() override;
    TWsdlServico* PegarWsdlServicoCancelarNfse() override;
};
