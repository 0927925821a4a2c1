#pragma once
// The service clients of NFS-e system 16 (Foz do Iguaçu): the interface
// `NFSEWSSoap` (document style, SOAP 1.2, ASP.NET default namespace, each
// operation with one XML-fragment parameter "xml" and an XML-fragment
// result), bound through the service description (service "NFSEWS", port
// "NFSEWSSoap12"): its address and the operation's soapAction.
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlMunicipal.h"
#include "nfse/nWsdlServico.h"
#include <memory>

inline const QString SnChaveFozIguacuUrl = QStringLiteral("FozIguacu/url");
inline const QString SnChaveFozIguacuWsdl = QStringLiteral("FozIguacu/wsdl");

class NSUITE_EXPORT NFSEWSSoap {
public:
    // `descricao`: the port's address, SOAP version and actions.
    NFSEWSSoap(TnDescricaoServico descricao, TnTransporteSoap transporte);
    static QString Namespace();
    QString HelloWorld();
    QString RecebeLoteRPS(const QString& xml);
    QString ConsultarNFSEPorRPS(const QString& xml);
    QString ConsultarLoteRPS(const QString& xml);
    QString ConsultaNFSE(const QString& xml);
    QString CancelamentoNFSE(const QString& xml);
    QString ConsultarSituacaoLoteRPS(const QString& xml);
    // Any of the operations above by name: `xml` goes as markup, the answer
    // is the markup of the result's element.
    QString Chamar(const QString& operacao, const QString& xml);
    // The request `Chamar` posts for `operacao` with `xml`, as the service receives it.
    QString Requisicao(const QString& operacao, const QString& xml) const;
private:
    TnChamadaSoap MontarChamada(const QString& operacao) const;
    TnDescricaoServico m_descricao;
    TnTransporteSoap m_transporte;
};

// With `usarWsdl`, `endereco` is the description's location (empty: the
// setting FozIguacu/wsdl); without, the endpoint (empty: FozIguacu/url),
// with the action namespace + operation.
NSUITE_EXPORT std::unique_ptr<NFSEWSSoap> GetNFSEWSSoap(bool usarWsdl, const QString& endereco,
                                                        const TnTransporteSoap* transporte = nullptr);

class NSUITE_EXPORT TWsdlServicoFozIguacu : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    // `xml` without its XML declaration (the root element's text) when it
    // has one; unchanged otherwise.
    static QString RemoverDeclaracaoXml(const QString& xml);
protected:
    QString ChamarOperacao(const QString& xml, const QString& operacao);
};

class NSUITE_EXPORT TWsdlServicoFozIguacuPREnvio : public TWsdlServicoFozIguacu {
public:
    using TWsdlServicoFozIguacu::TWsdlServicoFozIguacu;
    QString Chamar(const QString& xml) override;
    // The request `Chamar` posts with the lot `xml`, as the service receives it.
    QString Requisicao(const QString& xml);
};
class NSUITE_EXPORT TWsdlServicoFozIguacuPRConsultaSituacao : public TWsdlServicoFozIguacu {
public:
    using TWsdlServicoFozIguacu::TWsdlServicoFozIguacu;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoFozIguacuPRConsultaLote : public TWsdlServicoFozIguacu {
public:
    using TWsdlServicoFozIguacu::TWsdlServicoFozIguacu;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoFozIguacuPRCancelarNfse : public TWsdlServicoFozIguacu {
public:
    using TWsdlServicoFozIguacu::TWsdlServicoFozIguacu;
    QString Chamar(const QString& xml) override;
};
