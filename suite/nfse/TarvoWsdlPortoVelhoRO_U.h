#pragma once
// The service objects of NFS-e system 37 (Porto Velho, RO): the ABRASF 2.00
// interface "nfse" (document with literal parameters, SOAP 1.1); the body is
// the request type "<operation>Request" in the service namespace with
// "nfseCabecMsg" (the 2.00 header) and "nfseDadosMsg" (the request) in no
// namespace, the action the namespace + "/" + the operation, and the answer
// the text of "outputXML". Through the service description the address and
// actions are those of service "NfseWSService", port "nfseSOAP".
//
// The namespace and the default description address are settings
// "nfse/servicos/PortoVelho/namespace" and ".../PortoVelho/wsdl".
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlMunicipal.h"
#include "nfse/nWsdlServico.h"
#include <memory>

inline const QString SnChavePortoVelhoNamespace = QStringLiteral("PortoVelho/namespace");
inline const QString SnChavePortoVelhoWsdl = QStringLiteral("PortoVelho/wsdl");
inline const QString SnChavePortoVelhoUrl = QStringLiteral("PortoVelho/url");

// The text of a failed reading of the answer; the callers look for it.
inline const QString SnPortoVelhoConversaoResposta = QStringLiteral("Erro ao realizar conversão dos dados de resposta XML");
inline const QString SnPortoVelhoConsultarDepois =
    QStringLiteral(". Por favor, execute a consulta de lote RPS novamente mais tarde.");

NSUITE_EXPORT QString NamespacePortoVelho();

// The port "nfse": with `usarWsdl` the address is a service description
// (empty: the setting PortoVelho/wsdl), else the endpoint (empty: PortoVelho/url).
NSUITE_EXPORT std::unique_ptr<TnClienteSoap> GetNfsePortoVelho(bool usarWsdl, const QString& endereco,
                                                              const TnTransporteSoap& transporte);

class NSUITE_EXPORT TWsdlServicoRO0017 : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    // The request of every operation (the body's element "<operation>Request")
    // and its answer.
    using input = TnMensagemAbrasf;
    using output = TnRespostaAbrasf;
    // The header: "cabecalho" version "2.00" with "versaoDados" "2.00" in the
    // ABRASF schema namespace, after a UTF-8 declaration, without blanks.
    static QString Cabecalho();
    // A failed reading of the answer comes with the advice to query the lot later.
    QString ChamarAndLog(const QString& xml) override;
protected:
    QString ChamarOperacao(const QString& xml, const QString& operacao);
};

class NSUITE_EXPORT TWsdlServicoEnviarRO0017 : public TWsdlServicoRO0017 {
public:
    using TWsdlServicoRO0017::TWsdlServicoRO0017;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoConsultaLoteRO0017 : public TWsdlServicoRO0017 {
public:
    using TWsdlServicoRO0017::TWsdlServicoRO0017;
    QString Chamar(const QString& xml) override;
};
