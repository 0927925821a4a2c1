#pragma once
// The client of the Florianópolis NFPS-e REST service (NFS-e system 108):
// every call asks the token URL for a token (password grant, the program's
// client id and secret in Basic authentication, the password as its
// upper-case MD5), then posts the XML with "Bearer <token>".
//
// Settings: "nfse/servicos/Softplan/clientId" and
// "nfse/servicos/Softplan/clientSecret" (stored enciphered like every
// secret; the program's own values by default).
#include "nfse/nWsdlServico.h"

class TnXMLDocument;
class TCfgNfse;

inline const QString SnChaveSoftplanClientId = QStringLiteral("Softplan/clientId");
inline const QString SnChaveSoftplanClientSecret = QStringLiteral("Softplan/clientSecret");

class NSUITE_EXPORT TRestServicoSoftplan : public TWsdlServico {
public:
    TRestServicoSoftplan(QString url, QString descr, QString pathLog, QString login, QString senha, QString urlToken);
    QString FLogin;
    QString FSenha;
    QString FUrlToken;
    TnXMLDocument* XmlDoc = nullptr;  // lent by the caller

    QString Chamar(const QString& xml) override;
    QString PegarTokenAutenticacao();
    // The AEDF to use: `aedf` trimmed (empty: the configuration's "AEDF"),
    // without its last character in the test environment (unless
    // `cortarEmTeste` is false); 6 or 7 characters.
    static QString ValidarAEDF(const QString& aedf, const TCfgNfse& cfg, bool cortarEmTeste = true);
    // The answer without "&quot;", UTF-8 declarations and line feeds.
    static QString LimparRetorno(const QString& resposta);
    static QString ClientId();
    static QString ClientSecret();
};

inline const QString SnSoftplanErroToken = QStringLiteral(
    "Erro ao solicitar o token de autenticação %s, tente novamente mais tarde ou contate o suporte!");
inline const QString SnSoftplanAedf = QStringLiteral(
    "O valor do campo \"AEDF\" da configuração de NFSe associada a Florianópolis-SC deve ter 6 ou 7 caracteres.");
