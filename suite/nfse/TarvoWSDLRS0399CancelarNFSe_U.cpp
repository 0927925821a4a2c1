/*
 * Sends a cancellation request as one XML text and returns the service's answer. Chamar passes its
 * log settings and Url to the factory, makes the single call and lets the temporary interface
 * object go.
 */
#include "nfse/TarvoWSDLRS0399CancelarNFSe_U.h"
#include "nfse/TarvoWSDLRS0399ConsultarNFSe_U.h"

NFSEcancelamentoPortType::NFSEcancelamentoPortType(TnTransporteSoap transporte) : m_cliente(Porta(), std::move(transporte)) {}

TnPortaSoap NFSEcancelamentoPortType::Porta()
{
    // The provider's service namespace, shared with its query interface.
    TnPortaSoap p = NFSEconsultaPortType::Porta();
    // Replaces the per-operation pattern taken from the query port with a fixed action; the
    // remaining port settings follow that interface.
    p.AcaoPadrao = QStringLiteral("urn:cancelarNfse");
    return p;
}

QString NFSEcancelamentoPortType::cancelarNfse(const QString& xml)
{
    return m_cliente.Chamar(QStringLiteral("cancelarNfse"), {{QStringLiteral("xml"), xml}});
}

std::unique_ptr<NFSEcancelamentoPortType> GetNFSEcancelamentoPortType(const QString& endereco, const TnTransporteSoap* transporte)
{
    // The copy leaves the caller's options unchanged when the address is set.
    TnTransporteSoap t = transporte ? *transporte : TnTransporteSoap();
    t.Url = endereco;
    return std::make_unique<NFSEcancelamentoPortType>(t);
}

QString TWsdlServicoCancelarNFSeRS0399::Chamar(const QString& xml)
{
    TnTransporteSoap t;
    t.PathLog = PathLog;
    t.NomeLog = Descr;
    return GetNFSEcancelamentoPortType(Url, &t)->cancelarNfse(xml);
}
