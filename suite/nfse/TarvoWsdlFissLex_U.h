#pragma once
// The services of NFS-e system 67 (FissLex), all in the namespace
// "FISS-LEX", SOAP 1.1: the cancellation (interface `WS_CancelarNfseSoapPort`,
// document with a literal parameter, action
// "FISS-LEXaction/AWS_CANCELARNFSE.Execute"), the sending of a lot (port
// `WS_RecepcionarLoteRpsSoapPort`) and the lot query (a body posted in the
// standard envelope).
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlServico.h"
#include <memory>

inline const QString SnChaveFissLexUrl = QStringLiteral("FissLex/url");
inline const QString SnChaveFissLexWsdl = QStringLiteral("FissLex/wsdl");
inline const QString SnNsFissLex = QStringLiteral("FISS-LEX");

// Element "WS_CancelarNfse.Execute" in "FISS-LEX".
struct NSUITE_EXPORT WS_CancelarNfse_Execute {
    QString Cancelarnfseenvio;
    static const TnTipoSoap& TipoSoap();
};
// Element "WS_CancelarNfse.ExecuteResponse".
struct NSUITE_EXPORT WS_CancelarNfse_ExecuteResponse {
    QString Cancelarnfseresposta;
    static const TnTipoSoap& TipoSoap();
};

class NSUITE_EXPORT WS_CancelarNfseSoapPort {
public:
    explicit WS_CancelarNfseSoapPort(TnTransporteSoap transporte);
    WS_CancelarNfse_ExecuteResponse Execute(const WS_CancelarNfse_Execute& parameters);
private:
    TnTransporteSoap m_transporte;
};

// Empty address: the setting FissLex/url (FissLex/wsdl with `usarWsdl`,
// whose service "WS_CancelarNfse" port "WS_CancelarNfseSoapPort" is read).
NSUITE_EXPORT std::unique_ptr<WS_CancelarNfseSoapPort> GetWS_CancelarNfseSoapPort(bool usarWsdl, const QString& endereco,
                                                                                  const TnTransporteSoap* transporte = nullptr);

class NSUITE_EXPORT TWsdlServicoCancelarNfseFissLex : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};

// The port of the sending: "utf-8", action
// "FISS-LEXaction/AWS_RECEPCIONARLOTERPS.Execute", document style with the
// parameter qualified; its operation "WS_RecepcionarLoteRps.Execute" carries
// the lot, escaped, in "Enviarloterpsenvio" and answers
// "WS_RecepcionarLoteRps.ExecuteResponse" with "Enviarloterpsresposta".
NSUITE_EXPORT TnPortaSoap PortaRecepcionarLoteRpsFissLex();

// The sending of a signed lot to the object's address (the configuration's
// "URLEnvio"); the text of the answer's Enviarloterpsresposta. An empty
// address is refused naming the setting, nothing sent.
class NSUITE_EXPORT TWsdlServicoEnviarLoteFissLex : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};

// The lot query: the body (the element WS_ConsultaLoteRps.Execute) in the
// standard envelope, action "FISS-LEXaction/AWS_CONSULTALOTERPS.Execute",
// logged as "AWS_CONSULTALOTERPS"; the answer with the XML it carries as
// text turned back into markup.
class NSUITE_EXPORT TWsdlServicoConsultarLoteFissLex : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};
