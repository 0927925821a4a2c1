#pragma once
// The lot-situation and lot queries of system code 51: the interface
// `NFSEconsultaPortType` (document style, SOAP 1.2, action
// "urn:<operation>").
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlServico.h"
#include <memory>

inline const QString SnChaveRS0399Namespace = QStringLiteral("RS0399/namespace");

class NSUITE_EXPORT NFSEconsultaPortType {
public:
    explicit NFSEconsultaPortType(TnTransporteSoap transporte);
    static TnPortaSoap Porta();
    TnClienteSoap& Cliente() { return m_cliente; }
    QString consultarLoteRps(const QString& xml);
    QString consultarNfsePorRps(const QString& xml);
    QString consultarSituacaoLoteRps(const QString& xml);
    QString consultarNfse(const QString& xml);
private:
    TnClienteSoap m_cliente;
};

// The exchange of a service object: its log folder and log name.
NSUITE_EXPORT TnTransporteSoap TransporteServicoRS0399(const TWsdlServico& s);

NSUITE_EXPORT std::unique_ptr<NFSEconsultaPortType> GetNFSEconsultaPortType(const QString& endereco,
                                                                            const TnTransporteSoap* transporte = nullptr);

class NSUITE_EXPORT TWsdlServicoConsultarSituacaoLoteRS0399 : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};

class NSUITE_EXPORT TWsdlServicoConsultarLoteRS0399 : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};
