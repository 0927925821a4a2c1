#pragma once
// The MGM NFS-e service: rpc style with SOAP encoding, ISO-8859-1, the port
// webservicePortType of service "webservice" / port "webservicePort" of the
// description at the configured address. The invoice goes as the 110
// parameters of EnvNfe, read from its request document; the query as the
// five common ones and the type "2". Each answer is an array of records
// whose first "okk" is the result.
#include "nfse/TarvoXMLRPSMGM_U.h"
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlServico.h"

// The service namespaces and default SOAP actions of the send, query and
// cancellation ports: the settings "nfse/servicos/MGM/<envio|consulta|
// cancelamento>/namespace" and ".../acao", by default on the provider's hosts.
NSUITE_EXPORT TnPortaSoap PortaMGM(const QString& servico);

#define TN_MGM_CAMPO(n) QString n;

// The rpc messages (the operation's element in the port's namespace, the
// parts in no namespace) and the answer: an array of records.
struct NSUITE_EXPORT EnvNfe {
    TN_MGM_PARTES_ENVNFE(TN_MGM_CAMPO)
    static const TnTipoSoap& TipoSoap();
};
struct NSUITE_EXPORT ConsultaNfe {
    TN_MGM_PARTES_COMUNS(TN_MGM_CAMPO)
    QString tipo;
    static const TnTipoSoap& TipoSoap();
};
struct NSUITE_EXPORT TnRegistroMGM {
    TnOpcional<QString> okk;
    static const TnTipoSoap& TipoSoap();
};
struct NSUITE_EXPORT TnRetornoMGM {
    QString Texto;              // a plain answer
    QList<TnRegistroMGM> item;  // the records
    static const TnTipoSoap& TipoSoap();
};

// The service object over a request document; the caller sets the address
// (the description's), description, log folder and flag.
class NSUITE_EXPORT TnWsdlServicoMGM : public TWsdlServico {
public:
    explicit TnWsdlServicoMGM(IXMLNfseMGM dado);
protected:
    // Calls `operacao` of `servico`'s port at the description's port address.
    QString ChamarOperacao(const QString& servico, const QString& operacao, const TnParametroTipado& mensagem);
    // The parts `partes` of a message (text members) read from the request document.
    void Preencher(std::span<const TnMembroSoap> partes, void* mensagem) const;
    IXMLNfseMGM FObjetoDado;
};

// EnvNfe from a send request; the text given is not sent (only logged).
class NSUITE_EXPORT TnWsdlServicoMGMEnvio : public TnWsdlServicoMGM {
public:
    using TnWsdlServicoMGM::TnWsdlServicoMGM;
    QString Chamar(const QString& xml) override;
};

// ConsultaNfe from either request, with type "2".
class NSUITE_EXPORT TnWsdlServicoMGMConsulta : public TnWsdlServicoMGM {
public:
    using TnWsdlServicoMGM::TnWsdlServicoMGM;
    QString Chamar(const QString& xml) override;
};

inline const QString SnMGMNaoEhEnvio = QStringLiteral("O documento dado ao envio MGM não é uma requisição EnvNfeRequest.");
