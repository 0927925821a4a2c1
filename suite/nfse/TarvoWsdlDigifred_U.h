#pragma once
// The service clients of NFS-e system 25 (Digifred): the ABRASF 2 interface
// "nfse" of the ABRASF service namespace (document with literal parameters,
// SOAP 1.1), bound through the service description (service
// "NfseWSService", port "nfseSOAP"); the request types "<operation>Request"
// carry the 2.00 header and the request, the answer types
// "<operation>Response" the "outputXML".
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlMunicipal.h"
#include "nfse/nWsdlServico.h"
#include <memory>

inline const QString SnChaveDigifredUrl = QStringLiteral("Digifred/url");
inline const QString SnChaveDigifredWsdl = QStringLiteral("Digifred/wsdl");

// The ABRASF 2 wrapper types; members unqualified.
using input = TnMensagemAbrasf;
using output = TnRespostaAbrasf;

class NSUITE_EXPORT nfseDigifred {
public:
    nfseDigifred(TnDescricaoServico descricao, TnTransporteSoap transporte);
    // `operacao` with its request type "<operacao>Request".
    output Chamar(const QString& operacao, const input& parameters);
    output CancelarNfse(const input& p) { return Chamar(QStringLiteral("CancelarNfse"), p); }
    output ConsultarLoteRps(const input& p) { return Chamar(QStringLiteral("ConsultarLoteRps"), p); }
    output ConsultarNfseServicoPrestado(const input& p) { return Chamar(QStringLiteral("ConsultarNfseServicoPrestado"), p); }
    output ConsultarNfseServicoTomado(const input& p) { return Chamar(QStringLiteral("ConsultarNfseServicoTomado"), p); }
    output ConsultarNfsePorFaixa(const input& p) { return Chamar(QStringLiteral("ConsultarNfsePorFaixa"), p); }
    output ConsultarNfsePorRps(const input& p) { return Chamar(QStringLiteral("ConsultarNfsePorRps"), p); }
    output RecepcionarLoteRps(const input& p) { return Chamar(QStringLiteral("RecepcionarLoteRps"), p); }
    output GerarNfse(const input& p) { return Chamar(QStringLiteral("GerarNfse"), p); }
    output SubstituirNfse(const input& p) { return Chamar(QStringLiteral("SubstituirNfse"), p); }
    output RecepcionarLoteRpsSincrono(const input& p) { return Chamar(QStringLiteral("RecepcionarLoteRpsSincrono"), p); }
private:
    TnDescricaoServico m_descricao;
    TnTransporteSoap m_transporte;
};

// With `usarWsdl` the address is the description's (empty: the setting
// Digifred/wsdl); without, the endpoint (empty: Digifred/url) with the
// action namespace + "/" + operation.
NSUITE_EXPORT std::unique_ptr<nfseDigifred> GetNfseDigifred(bool usarWsdl, const QString& endereco,
                                                            const TnTransporteSoap* transporte = nullptr);

class NSUITE_EXPORT TWsdlServicoDigifred : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    // The header document: "cabecalho" version "2.00" with "versaoDados" "2.00".
    static QString Cabecalho();
protected:
    QString ChamarOperacao(const QString& xml, const QString& operacao);
};

class NSUITE_EXPORT TWsdlServicoEnviarDigifred : public TWsdlServicoDigifred {
public:
    using TWsdlServicoDigifred::TWsdlServicoDigifred;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoConsultarDigifred : public TWsdlServicoDigifred {
public:
    using TWsdlServicoDigifred::TWsdlServicoDigifred;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoCancelarDigifred : public TWsdlServicoDigifred {
public:
    using TWsdlServicoDigifred::TWsdlServicoDigifred;
    QString Chamar(const QString& xml) override;
};
