#pragma once
// Values read from and written to XML documents.
#include "xml/nXmlGlobal.h"
#include <QDateTime>
#include <QString>

// An xsd:dateTime or xsd:date text ("2024-03-05T14:07:33", with optional
// fraction of second and zone, or "2024-03-05") as the date and time written
// in it: a zone suffix ("-03:00", "Z") is read and left aside, since the
// municipalities write their local time. Blank text gives a null QDateTime;
// any other text that is not such a value raises EnException naming it.
NXML_EXPORT QDateTime DateTimeXMLToDateTime(const QString& texto);
// "yyyy-MM-ddTHH:mm:ss"; empty for a null or invalid value.
NXML_EXPORT QString DateTimeToDateTimeXML(const QDateTime& valor);
// "yyyy-MM-dd"; empty for a null or invalid date.
NXML_EXPORT QString DateToDateXML(const QDate& valor);

class NXML_EXPORT TnXmlConversores {
public:
    // A date-time of an ABRASF document (DateTimeXMLToDateTime).
    static QDateTime DateAbrasf(const QString& texto) { return DateTimeXMLToDateTime(texto); }
    // A date written by `mascara`, whose parts "yyyy", "mm" and "dd" (any
    // letter case) are joined by `separador` ("yyyy-mm-dd" and "-",
    // "dd/mm/yyyy" and "/"). A time after the date ("T" or a blank, then
    // "hh:mm" or "hh:mm:ss") is kept. Blank text gives a null value; text
    // that does not follow the mask raises EnException naming it.
    static QDateTime DateComMascara(const QString& texto, const QString& mascara, const QString& separador);
    // The number the last `maxDigitos` characters of `texto` write, so a
    // number written with a prefix comes back without it:
    // IntegerComMaxDigitos("202300000001234", 8) is 1234. Blank text gives 0;
    // text that is not a whole number raises EnException naming it.
    static int IntegerComMaxDigitos(const QString& texto, int maxDigitos);
};

// The shared instance, for the callers that reach the conversions through one.
NXML_EXPORT TnXmlConversores& XmlConversores();
