// The text helpers of the generators that write their lot themselves: the
// declaration's encoding turned into UTF-8 and the RPS date and time.
#include "nfse/rps/TarvoGeradorMonolitico_U.h"
#include <QDateTime>
#include <gtest/gtest.h>

// The first "UTF-16" (any case) after "=", blanks and a quote becomes
// "UTF-8" in that quote; nothing else of the text changes.
TEST(GeradorMonolitico, DeclararUtf8)
{
    const struct {
        const char* xml;
        const char* esperado;
    } casos[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>UTF-16</a>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>UTF-16</a>"},
        {"<?xml version='1.0' encoding =\t 'utf-16'?><a/>", "<?xml version='1.0' encoding ='UTF-8'?><a/>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-16LE\"?><a/>", "<?xml version=\"1.0\" encoding=\"UTF-8LE\"?><a/>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>UTF-16</a>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>UTF-16</a>"},
        {"<a b=\"x UTF-16\">\"UTF-16</a><c d=\"Utf-16\"/>", "<a b=\"x UTF-16\">\"UTF-16</a><c d=\"UTF-8\"/>"},
        {"\"UTF-16", "\"UTF-16"},
        {"", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(TTarvoEtapasMonoliticas::DeclararUtf8(QString::fromUtf8(c.xml)), QString::fromUtf8(c.esperado));
    }
}

// "yyyy-MM-ddTHH:mm:ss": four digits of year, two of the rest, no
// milliseconds; an invalid (null) date and time gives nothing.
TEST(GeradorMonolitico, DataHoraRps)
{
    const struct {
        QDateTime dataHora;
        const char* esperado;
    } casos[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "2024-03-05T00:00:00"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58, 999)), "2026-12-31T23:59:58"},
        {QDateTime(QDate(987, 1, 2), QTime(9, 8, 7)), "0987-01-02T09:08:07"},
        {QDateTime(), ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        EXPECT_EQ(TTarvoEtapasMonoliticas::DataHoraRps(c.dataHora), QString::fromLatin1(c.esperado));
    }
}
