#pragma once
// The lot sending of system code 51: the interface `NFSEremessaPortType`
// (document style, SOAP 1.2, UTF-8, action "urn:<operation>", the
// provider's namespace of the setting RS0399/namespace), of which the lot
// generator calls recepcionarLoteRps with the lot text as parameter "xml".
// An empty address is the setting RS0399/url.
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlServico.h"
#include <memory>

inline const QString SnChaveRS0399Url = QStringLiteral("RS0399/url");

class NSUITE_EXPORT NFSEremessaPortType {
public:
    explicit NFSEremessaPortType(TnTransporteSoap transporte);
    static TnPortaSoap Porta();
    TnClienteSoap& Cliente() { return m_cliente; }
    QString recepcionarLoteRps(const QString& xml);
    QString recepcionarLoteRpsDocumento(const QString& xml, qint64 numeroDocumento);
    QString recepcionarLoteRpsLimitado(const QString& xml);

private:
    TnClienteSoap m_cliente;
};

NSUITE_EXPORT std::unique_ptr<NFSEremessaPortType> GetNFSEremessaPortType(const QString& endereco,
                                                                          const TnTransporteSoap* transporte = nullptr);

// Sends the lot text, unchanged, through a port of its own for each call.
class NSUITE_EXPORT TWsdlServicoEnviarRS0399 : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};
