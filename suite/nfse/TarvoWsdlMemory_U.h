#pragma once
// The Memory provider's interface `loterpswsdlPortType`: rpc with SOAP
// encoding, ISO-8859-1, namespace "urn:loterpswsdl", action
// "urn:loterpswsdl#<external name>". Every operation ends with the
// parameters codMunicipio, cnpjPrestador and hashValidador.
#include "nfse/nClienteSoap.h"
#include <memory>

inline const QString SnChaveMemoryUrl = QStringLiteral("Memory/url");
inline const QString SnChaveMemoryWsdl = QStringLiteral("Memory/wsdl");

class NSUITE_EXPORT loterpswsdlPortType {
public:
    explicit loterpswsdlPortType(TnTransporteSoap transporte);
    static TnPortaSoap Porta();
    TnClienteSoap& Cliente() { return m_cliente; }
    QString tm_lote_rps_service_testarLoteRPS(const QString& xml, const QString& codMunicipio,
                                              const QString& cnpjPrestador, const QString& hashValidador);
    QString tm_lote_rps_service_importarLoteRPS(const QString& xml, const QString& codMunicipio,
                                                const QString& cnpjPrestador, const QString& hashValidador);
    QString tm_lote_rps_service_consultarLoteRPS(const QString& protocolo, const QString& codMunicipio,
                                                 const QString& cnpjPrestador, const QString& hashValidador);
    QString tm_lote_rps_service_consultarRPS(const QString& numeroRPS, const QString& codMunicipio,
                                             const QString& cnpjPrestador, const QString& hashValidador);
    QString tm_lote_rps_service_cancelarNFSE(const QString& numeroNFSE, const QString& codMunicipio,
                                             const QString& cnpjPrestador, const QString& hashValidador);
    QString tm_lote_rps_service_consultarNFSE(const QString& numeroNFSE, const QString& codMunicipio,
                                              const QString& cnpjPrestador, const QString& hashValidador);
    QString tm_lote_rps_service_servicoRPS(const QString& nomeServico, const QString& parametros,
                                           const QString& codMunicipio, const QString& cnpjPrestador,
                                           const QString& hashValidador);
private:
    QString chamar(const QString& externo, TnParametrosSoap parametros, const QString& codMunicipio,
                   const QString& cnpjPrestador, const QString& hashValidador);
    TnClienteSoap m_cliente;
};

// The interface at `endereco` (empty: the default WSDL document or service
// address by `usarWsdl`). With `usarWsdl` the address is the service
// description's: it is read (LerDocumentoHttp) and the operations go to the
// address it gives port "loterpswsdlPort" of service "loterpswsdl"; a
// description that cannot be read or lacks that port raises naming it.
// A failed operation raises naming it ("Serviço NFS-e Memory, operação
// importarLoteRPS: ..." with the sender's text: fault, HTTP status...).
NSUITE_EXPORT std::unique_ptr<loterpswsdlPortType> GetLoteRpsWsdlPort(bool usarWsdl = false, const QString& endereco = QString(),
                                                                      const TnTransporteSoap* transporte = nullptr);
