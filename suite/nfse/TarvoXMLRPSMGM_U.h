#pragma once
// The request documents of the MGM NFS-e service: a root in no namespace
// whose children are one text element per parameter, each at most once.
// An element is appended at the root's end when it is first read or set, so
// the document holds them in the order the caller first touched them.
#include "nSuiteGlobal.h"
#include <QString>
#include <QStringList>
#include <memory>

class TnXMLDocument;

class NSUITE_EXPORT TXMLNfseMGM {
public:
    virtual ~TXMLNfseMGM();
    // The text of the element (empty, and the element appended, when absent).
    QString Get(const QString& elemento);
    // The element's content replaced by `valor`.
    void Set(const QString& elemento, const QString& valor);
    // The root element's own XML, without declaration.
    QString XML() const;
    // usuario, pass, prf, usr and ctr: the elements both requests share.
    static const QStringList& ElementosComuns();
protected:
    explicit TXMLNfseMGM(const QString& raiz);
private:
    std::unique_ptr<TnXMLDocument> m_doc;
};
using IXMLNfseMGM = std::shared_ptr<TXMLNfseMGM>;

// The send request, root EnvNfeRequest.
class NSUITE_EXPORT TXMLNfseEnvio : public TXMLNfseMGM {
public:
    TXMLNfseEnvio();
    // The 110 parameters of the send operation, "usuario" to "paisest", in
    // the operation's order; "ssrecbr", "ssanexo" and "ssdtini" come after
    // them in the document only.
    static const QStringList& ElementosEnvNfe();
};
using IXMLNfseEnvio = std::shared_ptr<TXMLNfseEnvio>;

// The query request, root ConsultaNfeRequest (the common elements and "tipo").
class NSUITE_EXPORT TXMLNfseConsulta : public TXMLNfseMGM {
public:
    TXMLNfseConsulta();
};
using IXMLNfseConsulta = std::shared_ptr<TXMLNfseConsulta>;

NSUITE_EXPORT IXMLNfseEnvio NewEnvNfeRequest();
NSUITE_EXPORT IXMLNfseConsulta NewConsultaNfeRequest();
