#pragma once
// SOAP envelopes: the standard envelope around a body and the payload of an
// element of an answer.
#include <QString>
#include <QtCore/qglobal.h>

#if defined(TARVO_FRAMEWORK_XML_BUILD)
#  define NSOAPUTILS_EXPORT Q_DECL_EXPORT
#else
#  define NSOAPUTILS_EXPORT Q_DECL_IMPORT
#endif

// Namespaces of the SOAP 1.1 and SOAP 1.2 envelopes.
inline const QString SnSoap11Envelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
inline const QString SnSoap12Envelope = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");

// Messages of an answer that cannot be read.
inline const QString SnSoapRespostaMalFormada =
    QStringLiteral("A resposta do serviço \"%s\" não é um XML válido (linha %s): %s");

class NSOAPUTILS_EXPORT TnSoapUtils {
public:
    // The payload of the first element named `elemento` in `resposta`, in
    // document order: its child nodes as XML text (each element carrying the
    // namespace declarations it uses) or, when it holds only text and CDATA,
    // that text unescaped (an XML document sent as text comes back as XML).
    // A name with a prefix ("soap:Body") is matched by its qualified name
    // first and by its local name when no element has that qualified name;
    // a name without a prefix ("return") is matched by local name. Empty when
    // no element has the name. A malformed answer raises EnException naming
    // `documento` (the exchange, for the message) and the line.
    static QString Desenvelopar(const QString& resposta, const QString& elemento,
                                const QString& documento = QString());
    // `corpo` as the content of the Body of a SOAP 1.1 envelope (prefix
    // "soap", no XML declaration, no header).
    static QString EnveloparParaSoapPadrao(const QString& corpo);
    // The same envelope in SOAP 1.2 (prefix "soap12").
    static QString EnveloparParaSoap12(const QString& corpo);
    // The text of the fault of a SOAP 1.1 ("faultstring") or SOAP 1.2
    // ("Reason"/"Text") answer; a null string when the answer holds no fault
    // (or is not XML).
    static QString TextoFault(const QString& resposta);
};

// TnSoapUtils::EnveloparParaSoapPadrao.
inline QString EnveloparParaSoapPadrao(const QString& corpo) { return TnSoapUtils::EnveloparParaSoapPadrao(corpo); }
