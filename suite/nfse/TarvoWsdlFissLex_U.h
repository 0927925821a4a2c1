#pragma once
// The cancellation of NFS-e system 67 (FissLex): the interface
// `WS_CancelarNfseSoapPort` (namespace "FISS-LEX", document with a literal
// parameter, SOAP 1.1, action "FISS-LEXaction/AWS_CANCELARNFSE.Execute").
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlServico.h"
#include <memory>

inline const QString SnChaveFissLexUrl = QStringLiteral("FissLex/url");
inline const QString SnChaveFissLexWsdl = QStringLiteral("FissLex/wsdl");
inline const QString SnNsFissLex = QStringLiteral("FISS-LEX");

// Element "WS_CancelarNfse.Execute" in "FISS-LEX".
struct NSUITE_EXPORT WS_CancelarNfse_Execute {
    QString Cancelarnfseenvio;
    QString Xml() const;
};
// Element "WS_CancelarNfse.ExecuteResponse".
struct NSUITE_EXPORT WS_CancelarNfse_ExecuteResponse {
    QString Cancelarnfseresposta;
    // Read from the answer's Body; raises EnException without the element.
    static WS_CancelarNfse_ExecuteResponse Ler(const QString& resposta, const QString& descricao);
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
