#pragma once
// A provider's web service for the tests: an HTTP server on 127.0.0.1 at a
// port the system chooses, plain or TLS (with a client certificate asked for
// or required), running in a thread of its own. It answers by path and
// SOAPAction from the answers a test scripts, and records every request.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <memory>

// One scripted answer.
struct TnRespostaTeste {
    int Status = 200;
    QByteArray Corpo;
    QByteArray ContentType = "text/xml; charset=utf-8";
    int AtrasoMs = 0;  // wait before answering
    // An answer from a text, encoded in UTF-8.
    static TnRespostaTeste Texto(const QString& corpo, int status = 200);
    // An answer with no body.
    static TnRespostaTeste Vazia(int status = 200);
};

// One request as the server received it.
struct TnRequisicaoTeste {
    QByteArray Metodo;
    QByteArray Caminho;           // path and query
    QMap<QByteArray, QByteArray> Cabecalhos;  // names in lower case
    QByteArray Corpo;
    QString SoapAction;           // SOAPAction header (quotes removed) or the action of a SOAP 1.2 content type
    bool CertificadoCliente = false;  // the client presented a certificate
    QString SujeitoCertificadoCliente;  // its subject's common name
    QByteArray Cabecalho(const QByteArray& nome) const { return Cabecalhos.value(nome.toLower()); }
    QByteArray ContentType() const { return Cabecalho("content-type"); }
    // The body decoded by the charset of its content type (UTF-8 without one).
    QString Texto() const;
};

class TnServidorTesteSoap {
public:
    struct TnOpcoesTls {
        QSslCertificate Certificado;
        QSslKey Chave;
        QList<QSslCertificate> Cadeia;
        QList<QSslCertificate> AutoridadesCliente;  // authorities of the client certificates
        bool ExigirCertificadoCliente = false;      // false: asked for, not required
    };
    // Plain HTTP.
    TnServidorTesteSoap();
    // HTTPS.
    explicit TnServidorTesteSoap(const TnOpcoesTls& tls);
    ~TnServidorTesteSoap();
    TnServidorTesteSoap(const TnServidorTesteSoap&) = delete;
    TnServidorTesteSoap& operator=(const TnServidorTesteSoap&) = delete;

    quint16 Porta() const;
    // "http://127.0.0.1:<port><caminho>" (https with TLS).
    QString Url(const QString& caminho = QStringLiteral("/")) const;
    // The answers to requests for `caminho` with `soapAction` (empty: any
    // path, any action), given in turn; the last one repeats.
    void Responder(const QString& caminho, const QString& soapAction, const QList<TnRespostaTeste>& respostas);
    void Responder(const QString& caminho, const QString& soapAction, const TnRespostaTeste& resposta)
    {
        Responder(caminho, soapAction, QList<TnRespostaTeste>{resposta});
    }
    // Requests no script answers get 404.
    QList<TnRequisicaoTeste> Requisicoes() const;
    TnRequisicaoTeste Ultima() const;

    struct Impl;
private:
    std::unique_ptr<Impl> d;
};
