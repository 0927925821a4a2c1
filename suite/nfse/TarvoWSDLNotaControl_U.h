/*
 * Declares an interface object that owns its SOAP client and offers one method per operation,
 * together with the factory that binds it to an address.
 */
#pragma once
// The NotaControl interface `ServicosSoap`: document style, SOAP 1.2,
// "utf-8", action "<namespace>/<operation>"; each operation takes one text
// `xml`.
#include "nfse/nClienteSoap.h"
#include <memory>

inline const QString SnChaveNotaControlNamespace = QStringLiteral("NotaControl/namespace");

class NSUITE_EXPORT ServicosSoap {
public:
    explicit ServicosSoap(TnTransporteSoap transporte);
    // Static because the constructor needs the port before m_cliente exists.
    static TnPortaSoap Porta();
    TnClienteSoap& Cliente() { return m_cliente; }
    QString RecepcionarLoteRps(const QString& xml);
    // The "Consulta" and "Consultar" spellings are separate operations, each sent under its exact
    // name, so they are not interchangeable.
    QString ConsultaSituacaoLoteRPS(const QString& xml);
    QString ConsultarSituacaoLoteRPS(const QString& xml);
    QString ConsultaNFSePorRPS(const QString& xml);
    QString ConsultarNFSePorRPS(const QString& xml);
    QString ConsultarLoteRps(const QString& xml);
    QString ConsultarNfse(const QString& xml);
    QString CancelarNfse(const QString& xml);
private:
    TnClienteSoap m_cliente;
};

// With a null `transporte` default options are used; otherwise they are copied and `endereco`
// replaces their Url.
NSUITE_EXPORT std::unique_ptr<ServicosSoap> GetServicosSoap(const QString& endereco,
                                                            const TnTransporteSoap* transporte = nullptr);
