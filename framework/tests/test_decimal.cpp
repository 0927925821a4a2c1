/*
 * Checks decimal arithmetic on a signed 128-bit mantissa with ten decimal places, where 0.29 is
 * the mantissa 2900000000. Tables of literal cases fix how doubles, texts and variants enter, how
 * results round and how they are written with a dot or a comma. The ends of the range are then
 * tried, where operations must throw instead of wrapping. Where the compiler has 128-bit integers,
 * random operands from a fixed seed go through the same operations and are compared with a second
 * calculation in those integers.
 */
#include "nTestes.h"

#include "core/Decimal.h"
#include "core/nExceptions.h"

#include <QVariant>
#include <limits>
#include <random>
#include <string>

TEST(Decimal, DoubleEntraPeloTextoMaisCurto)
{
    // 0.29 is 0.28999999999999998 in binary; it must stay 29 cents.
    EXPECT_EQ(Decimal::fromDouble(0.29), Decimal::fromMantissa(2900000000LL));
    // In binary this sum is 0.29000000000000004. Here both terms enter as exact decimals, so their
    // sum is exact too.
    EXPECT_EQ(Decimal::fromDouble(0.1) + Decimal::fromDouble(0.19), D("0.29"));
    EXPECT_EQ((Decimal::fromDouble(0.1) + Decimal::fromDouble(0.19)).round(2) * 100, Decimal(29));
    EXPECT_EQ(Decimal::fromDouble(0.29).toDouble(), 0.29);

    struct Caso { double valor; int casas; const char* esperado; };
    // 2.675 is stored slightly below its decimal value, so rounding the binary number would give
    // 2.67; its shortest text gives 2.68. 0.00499999999996 must be rounded once: going through ten
    // places first would make it 0.005 and then 0.01. Near 10^14 doubles are 1/64 apart, so the
    // last value is really ...99.984375 and its shortest text ends in .98.
    const Caso casos[] = {
        {2.675, 2, "2.68"},   {-2.675, 2, "-2.68"}, {1.005, 2, "1.01"},
        {0.285, 2, "0.29"},   {-0.5, 0, "-1"},      {0.5, 0, "1"},
        {1e-11, 10, "0"},     {123456.789, 10, "123456.789"},
        {0.00499999999996, 2, "0"}, // rounded once, from the full text
        {100.05, 2, "100.05"}, {-7.1, 2, "-7.1"},   {-0.0, 2, "0"},     {3, 0, "3"},
        {0.1, 10, "0.1"},      {1234567890123.45, 2, "1234567890123.45"},
        {12345678.9, 10, "12345678.9"}, {99999999999999.99, 2, "99999999999999.98"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Decimal::fromDouble(c.valor, c.casas), D(c.esperado)) << c.valor << " casas " << c.casas;

    // Neither NaN nor 1e40 has a mantissa (the range ends near 1.7 x 10^28), so both throw instead
    // of giving some number.
    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()), EnArithmeticError);
    EXPECT_THROW(Decimal::fromDouble(1e40), EnArithmeticError);
}

TEST(Decimal, ArredondaMetadeParaLongeDoZero)
{
    struct Caso { const char* valor; int casas; const char* arred; const char* trunc; };
    // Halves go away from zero with either sign, while trunc moves toward zero: -2.665 gives -2.67
    // and -2.66. Results that vanish are plain zero, as with -0.004.
    const Caso casos[] = {
        {"2.675", 2, "2.68", "2.67"},      {"-2.675", 2, "-2.68", "-2.67"},
        {"-0.5", 0, "-1", "0"},            {"0.5", 0, "1", "0"},
        {"2.6749999999", 2, "2.67", "2.67"}, {"-2.665", 2, "-2.67", "-2.66"},
        {"9.995", 2, "10", "9.99"},        {"-0.004", 2, "0", "0"},
        {"1.23456789", 4, "1.2346", "1.2345"}, {"7", 0, "7", "7"},
        // Mantissas about 2^64: rounding up carries past 64 bits.
        {"1844674407.3709551615", 9, "1844674407.370955162", "1844674407.370955161"},
        {"-1844674407.3709551616", 9, "-1844674407.370955162", "-1844674407.370955161"},
        {"1844674407.3709551625", 0, "1844674407", "1844674407"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(D(c.valor).round(c.casas), D(c.arred)) << c.valor;
        // RoundValor must agree with the round method on each case.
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
    // The full product has twenty decimals and is cut to ten once, at the end. In the fourth case
    // the mantissas are about 10^28 and 10^18, so their product, near 10^46, does not fit in 128
    // bits although the result does.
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

    EXPECT_THROW(D("100000000000000000000") * D("100000000000000000000"), EnArithmeticError);
    // Each operand fits, but their sum of 2 x 10^28 passes the limit of about 1.7 x 10^28.
    EXPECT_THROW(D("10000000000000000000000000000") + D("10000000000000000000000000000"), EnArithmeticError);
}

TEST(Decimal, DivisaoArredondaNaDecimaCasa)
{
    struct Caso { const char* a; const char* b; const char* quociente; };
    // The dividend is scaled by 10^10 before dividing. For 12345678901234567890.123456789 that
    // makes about 1.2 x 10^39, more than 128 bits hold. Half of the smallest unit rounds up to one
    // unit, with the sign kept.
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

    EXPECT_THROW(D("1") / Decimal(), EnArithmeticError);
    // The operator throws on a zero divisor; Dividir answers zero instead, so its callers can't
    // tell the two cases apart by the result.
    EXPECT_EQ(Dividir(D("1"), Decimal()), Decimal());
    EXPECT_EQ(Dividir(D("10"), D("4")), D("2.5"));
}

TEST(Decimal, LeituraDeTexto)
{
    struct Valido { const char* texto; long long mantissa; };
    // Mantissas count units of 10^-10. The eleventh decimal rounds: 0.00000000005 is half a unit
    // and becomes 1, while 0.00000000004 becomes 0.
    const Valido validos[] = {
        {"1234.56", 12345600000000LL}, {"-0.5", -5000000000},
        {"+3", 30000000000},   {".5", 5000000000},   {"5.", 50000000000},
        {"  7.25 ", 72500000000}, {"0.00000000005", 1}, {"-0.00000000004", 0},
    };
    for (const auto& c : validos) {
        // Starts at the opposite of what is expected, so a call that never wrote the flag would
        // fail.
        bool ok = false;
        EXPECT_EQ(Decimal::fromString(QString::fromLatin1(c.texto), &ok), Decimal::fromMantissa(c.mantissa)) << c.texto;
        EXPECT_TRUE(ok) << c.texto;
    }
    // Grouping, a decimal comma, exponents and inner spaces are refused here, and so is a
    // well-formed number that is past the range.
    const char* invalidos[] = {"", "-", ".", "1,234.56", "1,5", "1.2.3", "abc", "12a",
                               "1 000", "1e5", "--1", "+-1", "100000000000000000000000000000"};
    for (const char* t : invalidos) {
        bool ok = true;
        // A refused text gives zero, the same value as "0", so the flag alone tells them apart.
        EXPECT_EQ(Decimal::fromString(QString::fromLatin1(t), &ok), Decimal()) << t;
        EXPECT_FALSE(ok) << t;
    }

    struct ValidoBR { const char* texto; const char* valor; };
    // Dots may be left out, but where they appear they must mark groups of three digits.
    const ValidoBR validosBR[] = {
        {"1.234,56", "1234.56"}, {"-1.234.567,89", "-1234567.89"}, {"1234,5", "1234.5"},
        {"0,01", "0.01"},        {"12", "12"},
    };
    for (const auto& c : validosBR) {
        bool ok = false;
        EXPECT_EQ(Decimal::fromStringBR(QString::fromUtf8(c.texto), &ok), D(c.valor)) << c.texto;
        EXPECT_TRUE(ok) << c.texto;
    }
    // "12.34" is refused because its last group has two digits: reading it as 12.34 or as 1234
    // would be a guess.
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
    // With -1 places the text has just the decimals the value needs; otherwise it has exactly the
    // number asked for, padded with zeros even past ten. Rounding comes before grouping, so
    // 999.995 becomes 1000.00 and gains a separator in "1.000,00".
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
        // either side of a 64-bit mantissa (2^64 - 1 and 2^64)
        {"1844674407.3709551615", -1, "1844674407.3709551615", "1.844.674.407,3709551615"},
        {"1844674407.3709551616", -1, "1844674407.3709551616", "1.844.674.407,3709551616"},
        {"-1844674407.3709551615", 10, "-1844674407.3709551615", "-1.844.674.407,3709551615"},
        {"-1844674407.3709551616", 10, "-1844674407.3709551616", "-1.844.674.407,3709551616"},
        {"1000", -1, "1000", "1.000"},
        {"100000.5", 1, "100000.5", "100.000,5"},
        // each count of places of the fraction, and its trailing zeros
        {"12.3456789012", 0, "12", "12"},
        {"12.3456789012", 3, "12.346", "12,346"},
        {"12.3456789012", 9, "12.345678901", "12,345678901"},
        {"12.3456789012", 10, "12.3456789012", "12,3456789012"},
        {"12.3456789012", 11, "12.34567890120", "12,34567890120"},
        {"0.05", 4, "0.0500", "0,0500"},
        {"0.05", -1, "0.05", "0,05"},
        {"-0.5", -1, "-0.5", "-0,5"},
        {"7.1000000000", -1, "7.1", "7,1"},
        {"-999.999", 2, "-1000.00", "-1.000,00"},
        {"123456.78", 2, "123456.78", "123.456,78"},
        {"-1234567890.12", 2, "-1234567890.12", "-1.234.567.890,12"},
        // rounded half away from zero into the integer part, with either sign
        {"9.995", 2, "10.00", "10,00"},
        {"-9.995", 2, "-10.00", "-10,00"},
        {"-0.005", 2, "-0.01", "-0,01"},
        {"0.0049999999", 2, "0.00", "0,00"},
        {"2.5", 0, "3", "3"},
        {"-2.5", 0, "-3", "-3"},
        {"-0.4", 0, "0", "0"},
        {"1844674407.3709551615", 2, "1844674407.37", "1.844.674.407,37"},
        {"-1844674407.3709551616", 0, "-1844674407", "-1.844.674.407"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(D(c.valor).toString(c.casas), QString::fromLatin1(c.texto)) << c.valor;
        EXPECT_EQ(D(c.valor).toStringBR(c.casas), QString::fromLatin1(c.br)) << c.valor;
    }
    EXPECT_EQ(D("999999999999999999.99").toString(), QStringLiteral("999999999999999999.99"));
    // Conversion to an integer drops the fraction toward zero: -2.9 gives -2, not -3.
    EXPECT_EQ(D("-2.9").toLongLong(), -2);
    EXPECT_EQ(D("0.29").toDouble(), 0.29);
}

TEST(Decimal, DeVariant)
{
    struct Caso { QVariant valor; int casas; const char* esperado; };
    // The places apply to a double, where 2.675 becomes 2.68, but a value that is already a
    // Decimal keeps all its digits: 3.14159 is not cut to two. A null variant counts as zero. Text
    // may use either separator.
    const Caso casos[] = {
        {QVariant(), 10, "0"},
        {QVariant(5), 10, "5"},
        {QVariant(qlonglong(-9000000000LL)), 10, "-9000000000"},
        {QVariant(0.29), 10, "0.29"},
        {QVariant(2.675), 2, "2.68"},
        {QVariant(QStringLiteral("12.5")), 2, "12.5"},
        {QVariant(QStringLiteral("12,5")), 2, "12.5"},
        {QVariant(QStringLiteral("1.234,56")), 2, "1234.56"},
        {QVariant(QByteArray("7.75")), 2, "7.75"},
        {QVariant::fromValue(D("3.14159")), 2, "3.14159"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Decimal::fromVariant(c.valor, c.casas), D(c.esperado)) << c.valor.toString().toStdString();
    // Malformed text is refused, never read as 0.
    for (const char* t : {"abc", "1,234.56", "1..2", "12,3,4", " "}) {
        try {
            Decimal::fromVariant(QVariant(QString::fromLatin1(t)), 2, QStringLiteral("VALOR"));
            ADD_FAILURE() << t;
        } catch (const EnField& e) {
            // The name given to fromVariant must come back in the exception, so that the message
            // can point to the field.
            EXPECT_EQ(e.FieldName(), QStringLiteral("VALOR")) << t;
        }
    }
}

TEST(Decimal, MetatipoNoQVariant)
{
    const QVariant v = QVariant::fromValue(D("1234.5"));
    EXPECT_EQ(v.metaType(), QMetaType::fromType<Decimal>());
    // QVariant knows no conversion for a custom type by itself; this and the next line depend on
    // those registered for Decimal.
    EXPECT_EQ(v.toString(), QStringLiteral("1234.5"));
    EXPECT_EQ(v.toDouble(), 1234.5);
    EXPECT_EQ(v.value<Decimal>(), D("1234.5"));
    // Trailing zeros are not kept: both texts give the same mantissa, so the variants compare
    // equal.
    EXPECT_EQ(v, QVariant::fromValue(D("1234.50")));
    EXPECT_NE(v, QVariant::fromValue(D("1234.51")));
    EXPECT_EQ(D("2").toVariant().toString(), QStringLiteral("2"));
}

// toVariant builds the variant in place: it must be the variant fromValue
// builds, whatever the value, and behave as one when copied, compared,
// converted and reassigned.
TEST(Decimal, VariantFeitoNoLugarIgualAoDeFromValue)
{
    // Besides zero and ordinary values, the two ends are used: 2^127 - 1 and its negative, which
    // exercise both 64-bit words.
    for (const Decimal& d : {Decimal(), D("-0.0000000001"), D("1234.5"), D("-98765432109876543.21"),
                             Decimal::fromMantissa(std::numeric_limits<std::int64_t>::max(), ~std::uint64_t(0)),
                             Decimal::fromMantissa(std::numeric_limits<std::int64_t>::min(), 1)}) {
        const QVariant esperado = QVariant::fromValue(d);
        const QVariant v = d.toVariant();
        EXPECT_EQ(v.metaType(), esperado.metaType()) << d;
        EXPECT_EQ(v.typeId(), qMetaTypeId<Decimal>()) << d;
        EXPECT_TRUE(v.isValid()) << d;
        EXPECT_EQ(v.isNull(), esperado.isNull()) << d;
        EXPECT_EQ(v.value<Decimal>(), d) << d;
        EXPECT_EQ(v, esperado) << d;
        EXPECT_EQ(v.toString(), esperado.toString()) << d;
        QVariant copia = v;
        EXPECT_EQ(copia, esperado) << d;
        // Reassigning the copy must leave the first variant alone, which the next line checks.
        copia = D("7").toVariant();
        EXPECT_EQ(v.value<Decimal>(), d) << d;
        EXPECT_EQ(copia.value<Decimal>(), D("7")) << d;
    }
}

TEST(Decimal, LimitesDaFaixa)
{
    // The largest magnitude: 2^127 - 1 at scale 10.
    const Decimal maior = Decimal::fromMantissa(std::numeric_limits<std::int64_t>::max(), ~std::uint64_t(0));
    EXPECT_EQ(maior.toString(), QStringLiteral("17014118346046923173168730371.5884105727"));
    EXPECT_EQ(D("17014118346046923173168730371.5884105727"), maior);
    EXPECT_EQ(-(-maior), maior);
    // Multiplying or dividing by one passes through a value of about 160 bits, yet must give the
    // operand back unchanged.
    EXPECT_EQ(maior * Decimal(1), maior);
    EXPECT_EQ(maior / Decimal(1), maior);
    EXPECT_EQ(maior - maior, Decimal());
    EXPECT_EQ(maior.integerDigits(), 29);
    // One unit of the last place is enough to leave the range, on either side.
    EXPECT_THROW(maior + D("0.0000000001"), EnArithmeticError);
    EXPECT_THROW(-maior - D("0.0000000001"), EnArithmeticError);
    EXPECT_THROW(maior * D("1.0000000001"), EnArithmeticError);
    EXPECT_THROW(maior / D("0.9999999999"), EnArithmeticError);
    // The fraction .588... rounds up to ...372, whose mantissa is more than 2^127 - 1.
    EXPECT_THROW(maior.round(0), EnArithmeticError); // rounds up past the range
    EXPECT_THROW((void)maior.toLongLong(), EnArithmeticError);
    bool ok = true;
    // One unit above the largest value. Reading text reports it through the flag, where arithmetic
    // would throw.
    EXPECT_EQ(Decimal::fromString(QStringLiteral("17014118346046923173168730371.5884105728"), &ok), Decimal());
    EXPECT_FALSE(ok);

    // Whole numbers, either side of the largest whose mantissa is one 64-bit product (1,844,674,407).
    struct Inteiro { long long valor; const char* texto; };
    // 1844674407 x 10^10 is 18446744070000000000, just under 2^64 (18446744073709551616); the next
    // integer passes it and needs the high word.
    const Inteiro inteiros[] = {
        {0, "0"},
        {1, "1"},
        {-1, "-1"},
        {100, "100"},
        {1844674407, "1844674407"},
        {1844674408, "1844674408"},
        {-1844674407, "-1844674407"},
        {-1844674408, "-1844674408"},
        {std::numeric_limits<long long>::max(), "9223372036854775807"},
        {std::numeric_limits<long long>::min(), "-9223372036854775808"},
    };
    for (const Inteiro& c : inteiros) {
        const Decimal d(c.valor);
        EXPECT_EQ(d, D(c.texto)) << c.texto;
        EXPECT_EQ(d.toString(), QString::fromLatin1(c.texto)) << c.texto;
        EXPECT_EQ(d.sign(), c.valor < 0 ? -1 : c.valor > 0 ? 1 : 0) << c.texto;
        EXPECT_EQ(d.toLongLong(), c.valor) << c.texto;
    }
    EXPECT_EQ(Decimal(1844674407u), D("1844674407"));
    EXPECT_EQ(Decimal(1844674408ull), D("1844674408"));
    EXPECT_EQ(Decimal(std::numeric_limits<long long>::min()).toLongLong(), std::numeric_limits<long long>::min());
    // The top bit of an unsigned value is part of the number: taken as signed, this would be -1.
    EXPECT_EQ(Decimal(std::numeric_limits<unsigned long long>::max()).toString(), QStringLiteral("18446744073709551615"));
    // Given one argument, the mantissa's sign must extend into the high word.
    EXPECT_EQ(Decimal::fromMantissa(-1).toString(), QStringLiteral("-0.0000000001"));

    struct Digitos { const char* valor; int inteiros; int significativos; };
    // Integer digits leave out a lone leading zero, so 0.5 has none. Significant digits leave out
    // zeros at both ends: 1200 has two and 0.0012345 has five. Zero has none of either.
    const Digitos digitos[] = {
        {"0", 0, 0},         {"0.5", 0, 1},        {"1234.5", 4, 5},     {"-1234.5", 4, 5},
        {"1200", 4, 2},      {"0.0012345", 0, 5},  {"9999999999999.99", 13, 15},
        {"10000000000", 11, 1},
    };
    for (const auto& c : digitos) {
        EXPECT_EQ(D(c.valor).integerDigits(), c.inteiros) << c.valor;
        EXPECT_EQ(D(c.valor).significantDigits(), c.significativos) << c.valor;
    }
}

#ifdef __SIZEOF_INT128__
// The word-by-word arithmetic against the compiler's 128-bit integers, on
// operands of every width (one to four 32-bit limbs), where the compiler has
// them.
namespace {
using i128 = __int128;

// The high word carries the sign and the low word is plain bits: -1 becomes a high word of -1 and
// a low word of all ones.
Decimal deI128(i128 m) { return Decimal::fromMantissa(static_cast<std::int64_t>(m >> 64), static_cast<std::uint64_t>(m)); }

// round(n / d) half away from zero; d > 0.
i128 dividirArredondado(i128 n, i128 d)
{
    const bool neg = n < 0;
    // The magnitude is unsigned, because negating the most negative signed value would overflow.
    const unsigned __int128 mag = neg ? -static_cast<unsigned __int128>(n) : static_cast<unsigned __int128>(n);
    unsigned __int128 q = mag / static_cast<unsigned __int128>(d);
    const unsigned __int128 r = mag % static_cast<unsigned __int128>(d);
    // Same as 2r >= d, written so that doubling r can't overflow. For 5 / 2, q is 2 and r is 1,
    // and 1 >= 1 rounds up to 3; for 7 / 3, 1 >= 2 fails and q stays 2.
    if (r >= static_cast<unsigned __int128>(d) - r) ++q;
    return neg ? -static_cast<i128>(q) : static_cast<i128>(q);
}

// Writes a mantissa independently of Decimal::toString, so the two can check each other. For
// -5000000000 the ten digits are padded to eleven, "05000000000", then become "0.5000000000" and
// finally "-0.5".
QString textoI128(i128 m)
{
    const bool neg = m < 0;
    unsigned __int128 v = neg ? -static_cast<unsigned __int128>(m) : static_cast<unsigned __int128>(m);
    std::string s;
    // Runs at least once, so that zero still yields a digit.
    do {
        s.insert(s.begin(), char('0' + int(v % 10)));
        v /= 10;
    } while (v != 0);
    while (s.size() < 11) s.insert(s.begin(), '0');
    // The padding guarantees a digit before the point. The zeros are stripped after the point is
    // in, so those of a whole number such as 100 are kept.
    s.insert(s.size() - 10, ".");
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return QString::fromStdString((neg && m != 0 ? "-" : "") + s);
}
} // namespace

// A whole number is its value times 10^10, whether its mantissa fits in 63
// bits or not, at and around where it stops fitting.
TEST(Decimal, InteiroConfereComInteiros128)
{
    const i128 escala = 10000000000LL;
    // The largest integer whose scaled mantissa fits in 63 bits: 922337203 x 10^10 is
    // 9223372030000000000, below 2^63 - 1. One more does not fit.
    const long long limite = std::numeric_limits<std::int64_t>::max() / 10000000000LL;  // 922337203
    for (const long long v : {0LL, 1LL, -1LL, 5LL, -37LL, limite - 1, limite, limite + 1, -limite, -limite - 1,
                              1844674407LL, 1844674408LL, static_cast<long long>(std::numeric_limits<int>::max()),
                              static_cast<long long>(std::numeric_limits<int>::min()), std::numeric_limits<long long>::max(),
                              std::numeric_limits<long long>::min()}) {
        SCOPED_TRACE(v);
        const Decimal esperado = deI128(i128(v) * escala);
        const Decimal d(v);
        // The words are compared one by one, so a wrong carry or sign in the high word is named
        // directly.
        EXPECT_EQ(d.mantissaHi(), esperado.mantissaHi());
        EXPECT_EQ(d.mantissaLo(), esperado.mantissaLo());
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            EXPECT_EQ(Decimal(int(v)), esperado);
        }
    }
    // For unsigned input, 922337204 is the first whose mantissa passes 2^63 and 1844674408 the
    // first to pass 2^64.
    for (const unsigned long long v : {0ULL, 922337203ULL, 922337204ULL, 1844674407ULL, 1844674408ULL,
                                       std::numeric_limits<unsigned long long>::max()}) {
        SCOPED_TRACE(v);
        const Decimal esperado = deI128(i128(v) * escala);
        const Decimal d(v);
        EXPECT_EQ(d.mantissaHi(), esperado.mantissaHi());
        EXPECT_EQ(d.mantissaLo(), esperado.mantissaLo());
    }
}

TEST(Decimal, AritmeticaConfereComInteiros128)
{
    // The fixed seed repeats the same operands on each run, so a failure can be reproduced.
    std::mt19937_64 gerador(20240305);
    // A value of about `bits` bits, with either sign.
    auto aleatorio = [&](int bits) {
        unsigned __int128 v = (static_cast<unsigned __int128>(gerador()) << 64) | gerador();
        // Keeps the top bits, leaving a value below 2^bits. Callers pass 1 to 124, so the shift
        // stays under 128 and the cast to signed gives no negative number.
        v >>= (128 - bits);
        const i128 m = static_cast<i128>(v);
        return (gerador() & 1) ? -m : m;
    };
    const i128 escala = 10000000000LL;
    // Integers enter scaled, to the ends of their types.
    for (const long long n : {0LL, -1LL, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()})
        ASSERT_EQ(Decimal(n), deI128(i128(n) * escala)) << n;
    ASSERT_EQ(Decimal(std::numeric_limits<unsigned long long>::max()),
              deI128(i128(std::numeric_limits<unsigned long long>::max()) * escala));
    for (int i = 0; i < 20000; ++i) {
        // Shifting by 0 to 63 spreads the integers over all widths; unshifted, nearly all would be
        // huge.
        const long long inteiro = static_cast<long long>(gerador()) >> (gerador() % 64);
        ASSERT_EQ(Decimal(inteiro), deI128(i128(inteiro) * escala)) << inteiro;

        // At most 124 bits each, so sums and differences stay below 2^125 and neither calculation
        // overflows.
        const int bitsA = 1 + int(gerador() % 124), bitsB = 1 + int(gerador() % 124);
        const i128 a = aleatorio(bitsA), b = aleatorio(bitsB);
        const Decimal da = deI128(a), db = deI128(b);
        ASSERT_EQ(da + db, deI128(a + b)) << textoI128(a).toStdString() << " + " << textoI128(b).toStdString();
        ASSERT_EQ(da - db, deI128(a - b)) << textoI128(a).toStdString() << " - " << textoI128(b).toStdString();
        ASSERT_EQ(da < db, a < b);
        ASSERT_EQ(da.toString(), textoI128(a));
        ASSERT_EQ(D(textoI128(a).toLatin1().constData()), da);

        // Two factors of at most 62 bits keep the reference product within 124 bits, so it can be
        // formed in a plain 128-bit integer.
        const i128 ma = aleatorio(1 + int(gerador() % 62)), mb = aleatorio(1 + int(gerador() % 62));
        ASSERT_EQ(deI128(ma) * deI128(mb), deI128(dividirArredondado(ma * mb, escala)))
            << textoI128(ma).toStdString() << " * " << textoI128(mb).toStdString();

        // 10^10 takes 34 bits, so a 90-bit dividend is still within 124 bits once scaled.
        const i128 n = aleatorio(1 + int(gerador() % 90));
        i128 d = aleatorio(1 + int(gerador() % 120));
        // Narrow widths often give zero, which the division would refuse.
        if (d == 0) d = 7;
        // dividirArredondado needs a positive divisor, so a negative one passes its sign to the
        // dividend.
        const i128 q = dividirArredondado(n * escala * (d < 0 ? -1 : 1), d < 0 ? -d : d);
        ASSERT_EQ(deI128(n) / deI128(d), deI128(q)) << textoI128(n).toStdString() << " / " << textoI128(d).toStdString();

        const int casas = int(gerador() % 11);
        i128 fator = 1;
        // Builds 10^(10 - casas), the size of the last place kept: with 2 places it is 10^8, and
        // with 10 it stays 1, so nothing is rounded.
        for (int k = casas; k < Decimal::Scale; ++k) fator *= 10;
        ASSERT_EQ(da.round(casas), deI128(dividirArredondado(a, fator) * fator)) << textoI128(a).toStdString() << " " << casas;
        // Written with `casas` places: the rounded value's text, its decimals padded with zeros.
        QString esperado = textoI128(dividirArredondado(a, fator) * fator);
        // textoI128 drops the point of a whole number; it has to be back before the zeros are
        // added, so that 7 with two places becomes "7.00".
        if (casas > 0 && !esperado.contains(u'.')) esperado += u'.';
        while (casas > 0 && esperado.size() - esperado.indexOf(u'.') - 1 < casas) esperado += u'0';
        ASSERT_EQ(da.toString(casas), esperado) << textoI128(a).toStdString() << " " << casas;
        // Integer division in C++ drops the remainder toward zero, which is the rule trunc follows
        // for both signs.
        ASSERT_EQ(da.trunc(casas), deI128(a / fator * fator)) << textoI128(a).toStdString() << " " << casas;
    }
}
#endif
