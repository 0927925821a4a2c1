#pragma once
// The SOAP sender: one synchronous HTTP client (Qt Network) that posts an
// envelope, logs the request and the answer and returns the answer text.
//
// Settings (QSettings, changed by the administrator):
//  - "rede/verificarCertificadoServidor" (default true): the server's TLS
//    certificate is checked against the system's certificate authorities and
//    those of "rede/arquivoCertificadosCA" (a PEM file); false accepts any
//    certificate (only for a server the office trusts by other means).
//  - "rede/arquivoCertificadosCA": PEM file of further authorities.
//  - "rede/tempoLimiteSegundos" (default 60): how long an exchange may last.
//
// Logs: with a log folder, the request is written to
// <PathLog>/<NomeLog>_request.xml before it is sent and the answer to
// <NomeLog>_response.xml when it arrives (the folder is created when
// missing), each in the encoding its XML declaration names (UTF-8 without
// one), with the secrets of nMascaraLog.h masked.
#include "net/nNetGlobal.h"
#include <QString>

// What one exchange sends. Texts stay as they are after Init.
struct NNET_EXPORT TnEnviarMensagemSoapRequest {
    QString Mensagem;     // the envelope (or the body, with Opcao)
    QString Url;
    QString SoapAction;   // empty: none
    QString PathLog;      // empty: nothing is logged
    QString NomeLog;
    QString Certificado;  // the certificate presented to the server; empty: none
    bool Opcao = false;          // wrap Mensagem in the standard envelope (SOAP 1.2 with Soap12)
    bool Soap12 = false;         // SOAP 1.2 (application/soap+xml with its action)
    bool RetornarFault = false;  // a fault comes back as the answer instead of raising
    // Clears the flags; the texts stay.
    void Init();
};

// What came back.
struct NNET_EXPORT TnEnviarMensagemSoapResponse {
    QString Retorno;      // the answer text
    int StatusHttp = 0;
};

class NNET_EXPORT TnEnviarMensagemSoapClass {
public:
    // Posts the request and returns the answer. Raises EnException with the
    // fault's text when the answer is a SOAP fault (unless RetornarFault),
    // with the address when the server cannot be reached, its certificate is
    // not trusted, it answers an HTTP error without a fault, or the time runs
    // out.
    static TnEnviarMensagemSoapResponse Exec(const TnEnviarMensagemSoapRequest& requisicao);
};

// The sender (TnEnviarMensagemSoapClass::Exec).
NNET_EXPORT TnEnviarMensagemSoapClass EnviarMensagemSoapClass();

// Posts `mensagem` to `url` with `soapAction`, logged as `nomeLog` in
// `pathLog`; returns the answer. `envelopar`: `mensagem` is a body, sent in a
// SOAP 1.2 envelope; otherwise it is sent as it is, as SOAP 1.2 when its
// envelope is of SOAP 1.2 and as SOAP 1.1 else. `vincularCertificado`:
// `certificado` is presented to the server.
NNET_EXPORT QString EnviarMensagemSoap(const QString& mensagem, const QString& url, const QString& soapAction,
                                       const QString& pathLog, const QString& nomeLog, const QString& certificado,
                                       bool envelopar, bool vincularCertificado);
// EnviarMensagemSoap without a certificate.
NNET_EXPORT QString EnviarMensagemSoap2(const QString& mensagem, const QString& url, const QString& soapAction,
                                        const QString& pathLog, const QString& nomeLog, bool envelopar = false);

// The encoding named by the XML declaration at the head of `texto`
// ("UTF-8" when there is none), and `texto` in that encoding (characters the
// encoding lacks become character references).
NNET_EXPORT QString EncodingDeclarado(const QString& texto);
NNET_EXPORT QByteArray CodificarComoDeclarado(const QString& texto);

inline const QString SnSoapFalhaComunicacao = QStringLiteral("Falha na comunicação com o serviço %s: %s");
inline const QString SnSoapCertificadoServidor = QStringLiteral(
    "O certificado do servidor %s não é confiável (%s). Verifique a data do computador e as autoridades "
    "certificadoras instaladas.");
inline const QString SnSoapTempoEsgotado = QStringLiteral("O serviço %s não respondeu em %s segundos.");
inline const QString SnSoapStatusHttp = QStringLiteral("O serviço %s respondeu com o status HTTP %s: %s");
inline const QString SnSoapPastaLog = QStringLiteral("Não foi possível criar a pasta de log \"%s\".");
inline const QString SnSoapGravarLog = QStringLiteral("Não foi possível gravar o arquivo de log \"%s\".");

// Reads the document at `url` with a GET (a service description, say) and
// returns its text, decoded by the charset of the answer or of its XML
// declaration. TLS as for the exchanges above. Raises EnException naming the
// address when the server cannot be reached, its certificate is not trusted,
// the time runs out or the answer has an HTTP error status.
NNET_EXPORT QString LerDocumentoHttp(const QString& url);
