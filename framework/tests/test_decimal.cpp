#include "nTestes.h"

#include "core/Decimal.h"

#include <QVariant>
#include <limits>
#include <stdexcept>

TEST(Decimal, DoubleEntraPeloTextoMaisCurto)
{
    // 0.29 is 0.28999999999999998 in binary; it must stay 29 cents.
    EXPECT_EQ(Decimal::fromDouble(0.29).mantissa(), static_cast<__int128>(2900000000));
    EXPECT_EQ(Decimal::fromDouble(0.1) + Decimal::fromDouble(0.19), D("0.29"));
    EXPECT_EQ((Decimal::fromDouble(0.1) + Decimal::fromDouble(0.19)).round(2) * 100, Decimal(29));
    EXPECT_EQ(Decimal::fromDouble(0.29).toDouble(), 0.29);

    struct Caso { double valor; int casas; const char* esperado; };
    const Caso casos[] = {
        {2.675, 2, "2.68"},   {-2.675, 2, "-2.68"}, {1.005, 2, "1.01"},
        {0.285, 2, "0.29"},   {-0.5, 0, "-1"},      {0.5, 0, "1"},
        {1e-11, 10, "0"},     {123456.789, 10, "123456.789"},
        {0.00499999999996, 2, "0"}, // rounded once, from the full text
    };
    for (const auto& c : casos)
        EXPECT_EQ(Decimal::fromDouble(c.valor, c.casas), D(c.esperado)) << c.valor << " casas " << c.casas;

    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()), std::domain_error);
    EXPECT_THROW(Decimal::fromDouble(1e40), std::overflow_error);
}

TEST(Decimal, ArredondaMetadeParaLongeDoZero)
{
    struct Caso { const char* valor; int casas; const char* arred; const char* trunc; };
    const Caso casos[] = {
        {"2.675", 2, "2.68", "2.67"},      {"-2.675", 2, "-2.68", "-2.67"},
        {"-0.5", 0, "-1", "0"},            {"0.5", 0, "1", "0"},
        {"2.6749999999", 2, "2.67", "2.67"}, {"-2.665", 2, "-2.67", "-2.66"},
        {"9.995", 2, "10", "9.99"},        {"-0.004", 2, "0", "0"},
        {"1.23456789", 4, "1.2346", "1.2345"}, {"7", 0, "7", "7"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(D(c.valor).round(c.casas), D(c.arred)) << c.valor;
        EXPECT_EQ(RoundValor(D(c.valor), c.casas), D(c.arred)) << c.valor;
        EXPECT_EQ(D(c.valor).trunc(c.casas), D(c.trunc)) << c.valor;
    }
    EXPECT_EQ(RoundValor(D("12.345")), D("12.35")); // 2 places by default

    // The double form goes through the shortest text too.
    EXPECT_EQ(RoundValor(2.675, 2), 2.68);
    EXPECT_EQ(RoundValor(-2.675, 2), -2.68);
    EXPECT_EQ(RoundValor(1.005, 2), 1.01);
    EXPECT_EQ(RoundValor(-0.5, 0), -1.0);
    EXPECT_EQ(RoundValor(0.285, 2), 0.29);
}

TEST(Decimal, MultiplicacaoExataComValoresGrandes)
{
    struct Caso { const char* a; const char* b; const char* produto; };
    const Caso casos[] = {
        {"999999999999999999.99", "1", "999999999999999999.99"},
        {"123456789012.345678", "1000.5", "123518517406851.850839"},
        {"-123456789012.345678", "1000.5", "-123518517406851.850839"},
        {"999999999999999999.9999999999", "99999999.9999999999", "99999999999999999899999999.99"},
        {"0.1", "0.19", "0.019"},
        // The dropped 11th decimal rounds half away from zero.
        {"0.0000000001", "0.5", "0.0000000001"},
        {"-0.0000000001", "0.5", "-0.0000000001"},
        {"0.0000000001", "0.4", "0"},
        {"-3", "-4.5", "13.5"},
    };
    for (const auto& c : casos) EXPECT_EQ(D(c.a) * D(c.b), D(c.produto)) << c.a << " * " << c.b;

    EXPECT_THROW(D("100000000000000000000") * D("100000000000000000000"), std::overflow_error);
    EXPECT_THROW(D("10000000000000000000000000000") + D("10000000000000000000000000000"), std::overflow_error);
}

TEST(Decimal, DivisaoArredondaNaDecimaCasa)
{
    struct Caso { const char* a; const char* b; const char* quociente; };
    const Caso casos[] = {
        {"1", "3", "0.3333333333"},          {"2", "3", "0.6666666667"},
        {"-2", "3", "-0.6666666667"},        {"2", "-3", "-0.6666666667"},
        {"10", "4", "2.5"},                  {"0.0000000001", "2", "0.0000000001"},
        {"-0.0000000001", "2", "-0.0000000001"},
        {"999999999999999999.99", "0.0000000003", "3333333333333333333300000000"},
        {"12345678901234567890.123456789", "98765432109876543.21", "124.9999988609"},
        {"-12345678901234567890.123456789", "98765432109876543.21", "-124.9999988609"},
    };
    for (const auto& c : casos) EXPECT_EQ(D(c.a) / D(c.b), D(c.quociente)) << c.a << " / " << c.b;

    EXPECT_THROW(D("1") / Decimal(), std::domain_error);
    EXPECT_EQ(Dividir(D("1"), Decimal()), Decimal());
    EXPECT_EQ(Dividir(D("10"), D("4")), D("2.5"));
}

TEST(Decimal, LeituraDeTexto)
{
    struct Valido { const char* texto; __int128 mantissa; };
    const Valido validos[] = {
        {"1234.56", static_cast<__int128>(12345600000000)}, {"-0.5", -5000000000},
        {"+3", 30000000000},   {".5", 5000000000},   {"5.", 50000000000},
        {"  7.25 ", 72500000000}, {"0.00000000005", 1}, {"-0.00000000004", 0},
    };
    for (const auto& c : validos) {
        bool ok = false;
        EXPECT_EQ(Decimal::fromString(QString::fromLatin1(c.texto), &ok).mantissa(), c.mantissa) << c.texto;
        EXPECT_TRUE(ok) << c.texto;
    }
    const char* invalidos[] = {"", "-", ".", "1,234.56", "1,5", "1.2.3", "abc", "12a",
                               "1 000", "1e5", "--1", "+-1", "100000000000000000000000000000"};
    for (const char* t : invalidos) {
        bool ok = true;
        EXPECT_EQ(Decimal::fromString(QString::fromLatin1(t), &ok), Decimal()) << t;
        EXPECT_FALSE(ok) << t;
    }

    struct ValidoBR { const char* texto; const char* valor; };
    const ValidoBR validosBR[] = {
        {"1.234,56", "1234.56"}, {"-1.234.567,89", "-1234567.89"}, {"1234,5", "1234.5"},
        {"0,01", "0.01"},        {"12", "12"},
    };
    for (const auto& c : validosBR) {
        bool ok = false;
        EXPECT_EQ(Decimal::fromStringBR(QString::fromUtf8(c.texto), &ok), D(c.valor)) << c.texto;
        EXPECT_TRUE(ok) << c.texto;
    }
    const char* invalidosBR[] = {"1.23,4", "12.34", "1..234", "1,234.56", ".123,4", "1.2345", "abc", ""};
    for (const char* t : invalidosBR) {
        bool ok = true;
        Decimal::fromStringBR(QString::fromLatin1(t), &ok);
        EXPECT_FALSE(ok) << t;
    }
}

TEST(Decimal, Texto)
{
    struct Caso { const char* valor; int casas; const char* texto; const char* br; };
    const Caso casos[] = {
        {"1234567.891", 2, "1234567.89", "1.234.567,89"},
        {"-1234.565", 2, "-1234.57", "-1.234,57"},
        {"0", 2, "0.00", "0,00"},
        {"-0.001", 2, "0.00", "0,00"}, // no negative zero
        {"999.995", 2, "1000.00", "1.000,00"},
        {"2.5", 4, "2.5000", "2,5000"},
        {"123", 0, "123", "123"},
        {"2.5", -1, "2.5", "2,5"},
        {"-3.0000", -1, "-3", "-3"},
        {"0.0000000001", 12, "0.000000000100", "0,000000000100"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(D(c.valor).toString(c.casas), QString::fromLatin1(c.texto)) << c.valor;
        EXPECT_EQ(D(c.valor).toStringBR(c.casas), QString::fromLatin1(c.br)) << c.valor;
    }
    EXPECT_EQ(D("999999999999999999.99").toString(), QStringLiteral("999999999999999999.99"));
    EXPECT_EQ(D("-2.9").toLongLong(), -2);
    EXPECT_EQ(D("0.29").toDouble(), 0.29);
}

TEST(Decimal, DeVariant)
{
    struct Caso { QVariant valor; int casas; const char* esperado; };
    const Caso casos[] = {
        {QVariant(), 10, "0"},
        {QVariant(5), 10, "5"},
        {QVariant(qlonglong(-9000000000LL)), 10, "-9000000000"},
        {QVariant(0.29), 10, "0.29"},
        {QVariant(2.675), 2, "2.68"},
        {QVariant(QStringLiteral("12.5")), 2, "12.5"},
        {QVariant(QStringLiteral("12,5")), 2, "12.5"},
        {QVariant(QStringLiteral("1.234,56")), 2, "1234.56"},
        {QVariant(QStringLiteral("abc")), 2, "0"},
        {QVariant(QByteArray("7.75")), 2, "7.75"},
        {QVariant::fromValue(D("3.14159")), 2, "3.14159"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Decimal::fromVariant(c.valor, c.casas), D(c.esperado)) << c.valor.toString().toStdString();
}

TEST(Decimal, MetatipoNoQVariant)
{
    const QVariant v = QVariant::fromValue(D("1234.5"));
    EXPECT_EQ(v.metaType(), QMetaType::fromType<Decimal>());
    EXPECT_EQ(v.toString(), QStringLiteral("1234.5"));
    EXPECT_EQ(v.toDouble(), 1234.5);
    EXPECT_EQ(v.value<Decimal>(), D("1234.5"));
    EXPECT_EQ(v, QVariant::fromValue(D("1234.50")));
    EXPECT_NE(v, QVariant::fromValue(D("1234.51")));
    EXPECT_EQ(D("2").toVariant().toString(), QStringLiteral("2"));
}
