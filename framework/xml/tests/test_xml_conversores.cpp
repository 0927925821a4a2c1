// Dates and numbers read from XML, and the text helpers of the NFS-e code.
#include "core/nExceptions.h"
#include "xml/nWexlaUtils.h"
#include "xml/nXmlConversores.h"
#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Pins down how dates and numbers are read from XML text, how dates are written back, and how the
// text helpers join, cut, escape and save. The cases are mostly literal inputs beside their
// expected results, so a change of behaviour shows up as a changed literal. Refusals go through
// one helper, which is true only if the call throws EnException with the given fragment in its
// message. A normal return or another message gives false, and an exception of another type is not
// caught here.
bool falhaConversor(const std::function<void()>& f, const QString& trecho)
{
    try {
        f();
    } catch (const EnException& e) {
        return e.Message().contains(trecho);
    }
    return false;
}

} // namespace

TEST(XmlConversores, DatasDeXml)
{
    struct TCaso {
        const char* texto;
        QDateTime esperado;
    };
    // Surrounding blanks are dropped, absent seconds count as zero, a date alone means midnight,
    // and the fraction .250 is kept as 250 ms. Empty text is no error: it gives a null date.
    const TCaso casos[] = {
        {"2024-03-05T14:07:33", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 33))},
        // The zone is left aside: the time written is the municipality's.
        {"2024-03-05T14:07:33-03:00", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 33))},
        {"2024-03-05T14:07:33.250Z", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 33, 250))},
        {" 2024-12-31T23:59 ", QDateTime(QDate(2024, 12, 31), QTime(23, 59))},
        {"2024-03-05", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"", QDateTime()},
    };
    for (const TCaso& c : casos) EXPECT_EQ(DateTimeXMLToDateTime(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
    // Wrong field order, a day that does not exist, an hour past 23 and plain words all throw, and
    // the message must quote the rejected text.
    for (const char* ruim : {"05/03/2024", "2024-02-30T10:00:00", "2024-03-05T25:00:00", "ontem"})
        EXPECT_TRUE(falhaConversor([&] { DateTimeXMLToDateTime(QString::fromUtf8(ruim)); }, QString::fromUtf8(ruim))) << ruim;
    EXPECT_EQ(DateTimeToDateTimeXML(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))), QStringLiteral("2024-03-05T09:07:03"));
    EXPECT_EQ(DateTimeToDateTimeXML(QDateTime()), QString());
    // Years are padded to four digits, so year 1 is written 0001.
    EXPECT_EQ(DateTimeToDateTimeXML(QDateTime(QDate(1, 1, 1), QTime(0, 0))), QStringLiteral("0001-01-01T00:00:00"));
    EXPECT_EQ(DateToDateXML(QDate(999, 12, 31)), QStringLiteral("0999-12-31"));
    EXPECT_EQ(DateToDateXML(QDate()), QString());
    // Every year as Qt writes it with the same format, inside four digits and beyond.
    for (int ano : {-44, 1, 9, 99, 999, 1000, 2024, 9999, 10000, 123456}) {
        // February 28 exists in every year of the list. The 999 ms must be cut off, not rounded:
        // the text still ends in 23:59:58.
        const QDateTime dh(QDate(ano, 2, 28), QTime(23, 59, 58, 999));
        EXPECT_EQ(DateTimeToDateTimeXML(dh), dh.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))) << ano;
        EXPECT_EQ(DateToDateXML(dh.date()), dh.date().toString(QStringLiteral("yyyy-MM-dd"))) << ano;
    }
    EXPECT_EQ(XmlConversores().DateAbrasf(QStringLiteral("2023-01-02T03:04:05")),
              QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5)));

    // In these masks a lowercase mm next to yyyy and dd is the month, whereas in a Qt format it
    // would mean minutes.
    EXPECT_EQ(TnXmlConversores::DateComMascara(QStringLiteral("2024-03-05"), QStringLiteral("yyyy-mm-dd"), QStringLiteral("-")),
              QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // The mask covers only the date, yet a time following the T is still read.
    EXPECT_EQ(TnXmlConversores::DateComMascara(QStringLiteral("2024-03-05T10:11:12"), QStringLiteral("yyyy-mm-dd"),
                                               QStringLiteral("-")),
              QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12)));
    EXPECT_EQ(TnXmlConversores::DateComMascara(QStringLiteral("05/03/2024"), QStringLiteral("dd/mm/yyyy"), QStringLiteral("/")),
              QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_TRUE(falhaConversor(
        [] { TnXmlConversores::DateComMascara(QStringLiteral("05/03/2024"), QStringLiteral("yyyy-mm-dd"), QStringLiteral("-")); },
        QStringLiteral("05/03/2024")));
}

TEST(XmlConversores, InteiroDosUltimosDigitos)
{
    // Only the last 8 digits count: 202300000001234 is cut to 00001234, which gives 1234.
    EXPECT_EQ(TnXmlConversores::IntegerComMaxDigitos(QStringLiteral("202300000001234"), 8), 1234);
    EXPECT_EQ(TnXmlConversores::IntegerComMaxDigitos(QStringLiteral("202412345678"), 8), 12345678);
    EXPECT_EQ(TnXmlConversores::IntegerComMaxDigitos(QStringLiteral(" 57 "), 8), 57);
    EXPECT_EQ(TnXmlConversores::IntegerComMaxDigitos(QString(), 8), 0);
    // A letter is refused even when the text is shorter than the limit, and the message carries
    // the whole text.
    EXPECT_TRUE(falhaConversor([] { TnXmlConversores::IntegerComMaxDigitos(QStringLiteral("12A4"), 8); },
                               QStringLiteral("12A4")));
}

TEST(WexlaUtils, TextosEListas)
{
    QStringList l;
    EXPECT_EQ(TWexlaUtils::AdicionarItem(l, QStringLiteral("a")), 0);
    // The result is the index of the new item, and an empty text is added like any other.
    // JoinSeTemValor below instead skips empties, so no separator is doubled.
    EXPECT_EQ(TWexlaUtils::AdicionarItem(l, QString()), 1);
    EXPECT_EQ(l, (QStringList{"a", ""}));
    EXPECT_EQ(TWexlaUtils::JoinSeTemValor({"Rua A", "", "10", ""}, QStringLiteral(" ")), QStringLiteral("Rua A 10"));
    // Both marks are part of the result, and the cut ends at the first closing mark after the
    // opening one, so the later ?> is ignored.
    EXPECT_EQ(TWexlaUtils::PegarTextoEntre(QStringLiteral("xx<?xml version=\"1.0\"?><a/>?>"), QStringLiteral("<?"),
                                           QStringLiteral("?>")),
              QStringLiteral("<?xml version=\"1.0\"?>"));
    EXPECT_EQ(TWexlaUtils::PegarTextoEntre(QStringLiteral("<a/>"), QStringLiteral("<?"), QStringLiteral("?>")), QString());

    // Quotes and apostrophes stay as they are when escaping. The existing &amp; becomes &amp;amp;,
    // which is what lets the way back restore the exact text.
    const QString xml = QStringLiteral("<a x=\"1 & 2\">R$ 5 < 6 &amp; 'ok'</a>");
    const QString escapado = TWexlaUtils::ConverterXMLParaTexto(xml);
    EXPECT_EQ(escapado, QStringLiteral("&lt;a x=\"1 &amp; 2\"&gt;R$ 5 &lt; 6 &amp;amp; 'ok'&lt;/a&gt;"));
    EXPECT_EQ(TWexlaUtils::ConverterTextoParaXML(escapado), xml);
    EXPECT_EQ(TWexlaUtils::ConverterTextoParaXML(QStringLiteral("&#60;b&#x3E;&quot;&apos;&#231; & &nada; &#xZZ;")),
              QStringLiteral("<b>\"'ç & &nada; &#xZZ;"));

    QTemporaryDir pasta;
    // The name is passed without an extension, and the returned path ends in .xml.
    const QString arq = TWexlaUtils::GravarArquivoERetornarNome(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>ç</r>"), pasta.path(),
        QStringLiteral("Envio_Lote_5_Retorno"), QString());
    EXPECT_EQ(arq, pasta.filePath(QStringLiteral("Envio_Lote_5_Retorno.xml")));
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes follow the declared encoding: ç is the single byte E7, where UTF-8 would write
    // two.
    EXPECT_EQ(f.readAll(), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xe7</r>"));
}

// A document carried as escaped text comes back whole: every predefined
// entity and character reference, once (an escaped ampersand stays the
// ampersand of the document's own entity); anything else as it is.
TEST(WexlaUtils, TextoEscapadoVoltaAoDocumento)
{
    // Decoding is a single pass: &amp;lt; becomes &lt; and is not read again as <. References
    // without a semicolon, without digits, to character 0 or past the last code point 10FFFF stay
    // untouched.
    const struct { const char* texto; QString documento; } casos[] = {
        {"&lt;a x=&quot;1&quot; y=&apos;2&apos;&gt;", QStringLiteral("<a x=\"1\" y='2'>")},
        {"Doze &amp;amp; Cia", QStringLiteral("Doze &amp; Cia")},
        {"&amp;lt;b&amp;gt;", QStringLiteral("&lt;b&gt;")},
        {"&#60;&#x3E;&#X3c;&#231;&#xE7;", QStringLiteral("<><çç")},
        {"&#13;&#xA;", QStringLiteral("\r\n")},
        {"&nbsp; &lt &; &#; &#x; &#0; &#x110000; &#12a;", QStringLiteral("&nbsp; &lt &; &#; &#x; &#0; &#x110000; &#12a;")},
        {"sem marcas", QStringLiteral("sem marcas")},
    };
    for (const auto& c : casos) EXPECT_EQ(TWexlaUtils::ConverterTextoParaXML(QString::fromUtf8(c.texto)), c.documento) << c.texto;
}
