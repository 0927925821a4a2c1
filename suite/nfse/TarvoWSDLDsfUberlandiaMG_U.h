#pragma once
// The DSF interface `LoteRps`: rpc, "UTF-8", empty SOAP action; each
// operation takes one text `mensagemXml`.
#include "nfse/nClienteSoap.h"
#include <memory>

inline const QString SnChaveDsfNamespace = QStringLiteral("DSF/namespace");
inline const QString SnChaveDsfUrl = QStringLiteral("DSF/url");
inline const QString SnChaveDsfWsdl = QStringLiteral("DSF/wsdl");

class NSUITE_EXPORT LoteRps {
public:
    explicit LoteRps(TnTransporteSoap transporte);
    static TnPortaSoap Porta();
    TnClienteSoap& Cliente() { return m_cliente; }
    QString consultarSequencialRps(const QString& mensagemXml);
    QString enviarSincrono(const QString& mensagemXml);
    QString testeEnviar(const QString& mensagemXml);
    QString enviar(const QString& mensagemXml);
    QString consultarLote(const QString& mensagemXml);
    QString consultarNota(const QString& mensagemXml);
    QString cancelar(const QString& mensagemXml);
    QString consultarNFSeRps(const QString& mensagemXml);
private:
    TnClienteSoap m_cliente;
};

// The interface at `endereco` (empty: the default WSDL document or service
// address by `usarWsdl`; service "LoteRpsService", port "LoteRps").
NSUITE_EXPORT std::unique_ptr<LoteRps> GetLoteRps(bool usarWsdl = false, const QString& endereco = QString(),
                                                  const TnTransporteSoap* transporte = nullptr);
