#pragma once
// The cancellation of NFS-e system 51: the interface
// `NFSEcancelamentoPortType` (document style, SOAP 1.2, "UTF-8", action
// "urn:cancelarNfse"), bound to the address it is given.
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlServico.h"
#include <memory>

class NSUITE_EXPORT NFSEcancelamentoPortType {
public:
    explicit NFSEcancelamentoPortType(TnTransporteSoap transporte);
    static TnPortaSoap Porta();
    TnClienteSoap& Cliente() { return m_cliente; }
    QString cancelarNfse(const QString& xml);
private:
    TnClienteSoap m_cliente;
};

NSUITE_EXPORT std::unique_ptr<NFSEcancelamentoPortType> GetNFSEcancelamentoPortType(const QString& endereco,
                                                                                    const TnTransporteSoap* transporte = nullptr);

class NSUITE_EXPORT TWsdlServicoCancelarNFSeRS0399 : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};
