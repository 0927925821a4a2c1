#pragma once
// The service clients of NFS-e system 30 (SP0032): the interface
// `NfseSoapPort` (namespace "nfse", document with a literal parameter,
// SOAP 1.1, action "nfseaction/ANFSE.Execute"); every operation is
// "Nfse.Execute" with its number (1 send, 2 cancel, 3 query), the user and
// the MD5 of the password.
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlServico.h"
#include <memory>

inline const QString SnChaveSP0032Url = QStringLiteral("SP0032/url");
inline const QString SnChaveSP0032Wsdl = QStringLiteral("SP0032/wsdl");

// Element "Nfse.Execute" in "nfse".
struct NSUITE_EXPORT Nfse_Execute {
    qint8 Operacao = 0;
    QString Usuario;
    QString Senha;
    QString Webxml;
    static const TnTipoSoap& TipoSoap();
};
// Element "Nfse.ExecuteResponse".
struct NSUITE_EXPORT Nfse_ExecuteResponse {
    QString Mensagem;
    static const TnTipoSoap& TipoSoap();
};

class NSUITE_EXPORT NfseSoapPort {
public:
    explicit NfseSoapPort(TnTransporteSoap transporte);
    Nfse_ExecuteResponse Execute(const Nfse_Execute& parameters);
private:
    TnTransporteSoap m_transporte;
};

// Empty address: the setting SP0032/url (SP0032/wsdl with `usarWsdl`, whose
// service "Nfse" port "NfseSoapPort" is read).
NSUITE_EXPORT std::unique_ptr<NfseSoapPort> GetNfseSoapPort(bool usarWsdl, const QString& endereco,
                                                            const TnTransporteSoap* transporte = nullptr);

class NSUITE_EXPORT TWsdlServicoSP0032 : public TWsdlServico {
public:
    // `senha` is kept as the lower-case MD5 of its text.
    TWsdlServicoSP0032(QString url, QString descr, QString pathLog, QString login, const QString& senha);
    QString FUsuario;
    QString FSenha;
    qint16 FOperacao = 0;
    QString Chamar(const QString& xml) override;
};

class NSUITE_EXPORT TWsdlServicoSP0032Enviar : public TWsdlServicoSP0032 {
public:
    using TWsdlServicoSP0032::TWsdlServicoSP0032;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoSP0032Cancelar : public TWsdlServicoSP0032 {
public:
    using TWsdlServicoSP0032::TWsdlServicoSP0032;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoSP0032Consultar : public TWsdlServicoSP0032 {
public:
    using TWsdlServicoSP0032::TWsdlServicoSP0032;
    QString Chamar(const QString& xml) override;
};
