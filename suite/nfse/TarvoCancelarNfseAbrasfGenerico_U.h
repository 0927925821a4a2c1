#pragma once
// The canceller of an issued NFS-e through an ABRASF "CancelarNfse" service,
// the type TnNfseFactory::PegarClasseCancelarNfse returns. Here: what the
// factory relies on, its construction (office, log folder, an XML document
// the caller lends for parsing answers) and its life; the cancellers (the
// generic one, its subclasses per system and the object-model adapter) add
// the exchange.
#include "nSuiteGlobal.h"
#include <QString>

class TnXMLDocument;

class NSUITE_EXPORT TTarvoCancelarNfseAbrasfGenerico {
public:
    TTarvoCancelarNfseAbrasfGenerico(int codigoEscrit, const QString& pathLog, TnXMLDocument* xmlDocAux);
    virtual ~TTarvoCancelarNfseAbrasfGenerico();
    TTarvoCancelarNfseAbrasfGenerico(const TTarvoCancelarNfseAbrasfGenerico&) = delete;
    TTarvoCancelarNfseAbrasfGenerico& operator=(const TTarvoCancelarNfseAbrasfGenerico&) = delete;

    int CodigoEscrit() const { return FCodigoEscrit; }
    const QString& PathLog() const { return FPathLog; }
    TnXMLDocument* XmlDocAux() const { return nXmlDocAux; }

protected:
    int FCodigoEscrit = 0;
    QString FPathLog;
    TnXMLDocument* nXmlDocAux = nullptr;   // lent, not owned
};
