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

// The parameters of the send and the query operations, in order.
#define TN_MGM_PARTES_COMUNS(X) X(usuario) X(pass) X(prf) X(usr) X(ctr)
#define TN_MGM_PARTES_ENVNFE(X)                                                                                          \
    TN_MGM_PARTES_COMUNS(X)                                                                                              \
    X(cnpj) X(cnpjn) X(ie) X(im) X(lgr) X(num) X(cpl) X(bai) X(cid) X(est) X(cep) X(fon) X(mail) X(dat) X(f1n) X(f1d) X(f1v) \
    X(f2n) X(f2d) X(f2v) X(f3n) X(f3d) X(f3v) X(f4n) X(f4d) X(f4v) X(f5n) X(f5d) X(f5v) X(f6n) X(f6d) X(f6v) X(item1)       \
    X(item2) X(item3) X(aliq1) X(aliq2) X(aliq3) X(val1) X(val2) X(val3) X(loc) X(ret) X(txt) X(val) X(valtrib) X(iss)       \
    X(issret) X(desci) X(desco) X(binss) X(birrf) X(bcsll) X(bpis) X(bcofins) X(ainss) X(airrf) X(acsll) X(apis)           \
    X(acofins) X(inss) X(irrf) X(csll) X(pis) X(cofins) X(item4) X(item5) X(item6) X(item7) X(item8) X(aliq4) X(aliq5)      \
    X(aliq6) X(aliq7) X(aliq8) X(val4) X(val5) X(val6) X(val7) X(val8) X(iteser1) X(iteser2) X(iteser3) X(iteser4)          \
    X(iteser5) X(iteser6) X(iteser7) X(iteser8) X(alqser1) X(alqser2) X(alqser3) X(alqser4) X(alqser5) X(alqser6)         \
    X(alqser7) X(alqser8) X(valser1) X(valser2) X(valser3) X(valser4) X(valser5) X(valser6) X(valser7) X(valser8) X(paisest)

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
