#pragma once
// Exact fixed-point decimal for money and rates.
//
// The value is an integer mantissa scaled by 10^Decimal::Scale (Scale = 10),
// kept as a 128-bit two's complement number in two 64-bit words, so the
// header needs nothing beyond standard C++ (no compiler extensions): 18
// integer digits with 10 decimals fit with room to spare. Every operation is
// exact except multiplication and division, which round the 10th decimal half
// away from zero. Values never pass through floating point unless the caller
// asks for toDouble(). A result outside the mantissa's range (magnitude below
// 2^127, about 28 integer digits) and a division by zero raise
// EnArithmeticError (core/nExceptions.h).
//
// Text enters through one of two named parsers, which raise EnField naming
// the field on malformed text and never give 0 for it:
//   fromTyped  - what a user types on a screen (Brazilian notation);
//   fromStored - text stored in a database or read from a file ('.' only).
#include "core/nGlobal.h"
#include <QString>
#include <QVariant>
#include <QMetaType>
#include <compare>
#include <cstdint>
#include <new>
#include <optional>

// How a value with more decimals than its destination keeps is brought to
// them.
enum class TnArredondamento {
    MetadeLongeDoZero,   // rounded half away from zero: 2.675 -> 2.68, -2.675 -> -2.68
    RecusarCasasExtras,  // refused (bank and web-service answers must fit as they are)
};

// The field (or process parameter) a text is read for: the parsers' errors
// name it, and it says how many decimals the value keeps.
struct TnCampoDecimal {
    QString Nome;               // field name, given to EnField::FieldName
    QString Caption;            // shown in the messages; empty: Nome
    bool Obrigatorio = false;   // blank text refused ("Campo '...' deve ser informado")
    int Casas = -1;             // decimals kept; -1 (or more than Decimal::Scale): Decimal::Scale
    TnArredondamento Arredondamento = TnArredondamento::MetadeLongeDoZero;
};

class NFW_EXPORT Decimal {
public:
    static constexpr int Scale = 10;

    constexpr Decimal() = default;
    Decimal(int v);
    Decimal(long v);
    Decimal(long long v);
    Decimal(unsigned v);
    Decimal(unsigned long v);
    Decimal(unsigned long long v);
    // No constructor from double on purpose: a double enters through
    // fromDouble, which says how it is read and rounded.

    // ---- the two parsers of money text. Blanks around the text are ignored;
    // blank text gives no value (nullopt), or EnField when the field is
    // required. Malformed text, a value beyond the range and (with
    // RecusarCasasExtras) more decimals than the field keeps raise EnField
    // naming the field.
    //
    // What a user types: Brazilian notation, ',' before the decimals and,
    // optionally, '.' between thousands groups, which are then checked (the
    // first of 1 to 3 digits, each other of exactly 3):
    //   "1.234,56" = 1234.56   "1234,56" = 1234.56   "1,5" = 1.5   "-0,5"
    //   "1.234" = 1234: on a screen a '.' always separates thousands, never
    //   decimals, so "1.234" is one thousand two hundred thirty-four;
    // refused: "1,234.56", "1.5", "1..2", "12,3,4", "1.2345", "1 234", "1e5".
    static std::optional<Decimal> fromTyped(const QString& text, const TnCampoDecimal& campo);
    // Text stored in a database or read from a file (XML, CNAB, settings):
    // '.' before the decimals, no thousands separators, no exponent:
    //   "1234.56", "-0.5", "+3", ".5", "5."; refused: "1,5", "1.234,56", "1e5".
    static std::optional<Decimal> fromStored(const QString& text, const TnCampoDecimal& campo);

    // Non-raising forms of the same two grammars (ok false on malformed or
    // out-of-range text, and 0 returned then); decimals beyond Scale are
    // rounded half away from zero. For literals in code and tests.
    static Decimal fromString(const QString& text, bool* ok = nullptr);    // as fromStored
    static Decimal fromStringBR(const QString& text, bool* ok = nullptr);  // as fromTyped
    // Converts a double through its shortest round-trip text (so 0.29 is 0.29,
    // not 0.28999...), rounding that text once to `places` (half away from
    // zero; more than Scale places keeps Scale). NaN and infinities raise
    // EnArithmeticError.
    static Decimal fromDouble(double v, int places = Scale);
    // From a database or QVariant value: Decimal, integers, bool, double
    // (rounded to `places`, through fromDouble), text. Text with a ',' is
    // what a user typed and goes through fromTyped ("1.234,56", "1,5"); other
    // text is stored text and goes through fromStored ("1234.56", and so
    // "1.234" is 1.234 here). Null and invalid variants give 0; blank or
    // malformed text raises EnField naming `campo` (may be empty).
    static Decimal fromVariant(const QVariant& v, int places = Scale, const QString& campo = QString());

    // The raw mantissa (value * 10^Scale): from a 64-bit integer, or from the
    // two words of its 128-bit two's complement form.
    static Decimal fromMantissa(long long m);
    static Decimal fromMantissa(std::int64_t hi, std::uint64_t lo);
    std::int64_t mantissaHi() const { return static_cast<std::int64_t>(hi_); }
    std::uint64_t mantissaLo() const { return lo_; }

    // Plain text with '.' decimal point and exactly `places` decimals
    // (places < 0: as few decimals as needed, no trailing zeros, at least one
    // digit before the point).
    QString toString(int places = -1) const;
    // The room the text of toString(places) takes at most when written by
    // textoEm.
    static constexpr int TamanhoTexto = 1 + 20 + 1 + Scale;
    // The text of toString(places), 0 <= places <= Scale, written so that it
    // ends at `fim` (room for TamanhoTexto characters before it): where it
    // starts, or null for a value whose magnitude does not fit 64 bits
    // (toString writes it then).
    const char16_t* textoEm(char16_t* fim, int places) const;
    // Brazilian display: thousands '.', decimals ','; places decimals (< 0:
    // as few as needed).
    QString toStringBR(int places = 2) const;
    double toDouble() const;
    long long toLongLong() const; // truncated toward zero
    // The same variant as QVariant::fromValue(*this), made in place: the
    // value fits the variant's own room, so nothing is allocated or looked up.
    inline QVariant toVariant() const;

    // Rounded to `places` decimals, half away from zero (2.675 -> 2.68,
    // -2.675 -> -2.68).
    Decimal round(int places) const;
    Decimal trunc(int places) const;
    Decimal abs() const { return sign() < 0 ? -*this : *this; }
    bool isZero() const { return hi_ == 0 && lo_ == 0; }
    int sign() const { return static_cast<std::int64_t>(hi_) < 0 ? -1 : (isZero() ? 0 : 1); }
    // Digits before the decimal point (0 for |value| < 1): 1234.5 has 4.
    int integerDigits() const;
    // Digits from the first non-zero digit to the last one: 1234.5 and
    // 0.0012345 have 5, 1200 has 2, 0 has 0.
    int significantDigits() const;

    Decimal operator-() const;
    Decimal& operator+=(const Decimal& o);
    Decimal& operator-=(const Decimal& o);
    Decimal& operator*=(const Decimal& o);
    Decimal& operator/=(const Decimal& o); // EnArithmeticError on 0
    friend Decimal operator+(Decimal a, const Decimal& b) { return a += b; }
    friend Decimal operator-(Decimal a, const Decimal& b) { return a -= b; }
    friend Decimal operator*(Decimal a, const Decimal& b) { return a *= b; }
    friend Decimal operator/(Decimal a, const Decimal& b) { return a /= b; }
    friend bool operator==(const Decimal& a, const Decimal& b) { return a.hi_ == b.hi_ && a.lo_ == b.lo_; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
    {
        const auto ha = static_cast<std::int64_t>(a.hi_), hb = static_cast<std::int64_t>(b.hi_);
        if (ha != hb) return ha < hb ? std::strong_ordering::less : std::strong_ordering::greater;
        return a.lo_ < b.lo_ ? std::strong_ordering::less
             : a.lo_ > b.lo_ ? std::strong_ordering::greater : std::strong_ordering::equal;
    }

private:
    std::uint64_t lo_ = 0; // low word of the mantissa
    std::uint64_t hi_ = 0; // high word, with the sign bit
};

Q_DECLARE_METATYPE(Decimal)

inline QVariant Decimal::toVariant() const
{
    static_assert(QVariant::Private::CanUseInternalSpace<Decimal>, "a Decimal is kept inside the variant");
    QVariant v;
    QVariant::Private& d = v.data_ptr();
    d = QVariant::Private(QMetaType::fromType<Decimal>());
    new (&d.data.data) Decimal(*this);
    return v;
}

// Rounds half away from zero to `places` decimals.
NFW_EXPORT Decimal RoundValor(const Decimal& value, int places = 2);
NFW_EXPORT double RoundValor(double value, int places = 2);
// Divides, giving 0 when the divisor is 0.
NFW_EXPORT Decimal Dividir(const Decimal& a, const Decimal& b);

// For gtest/debug printing.
#include <ostream>
inline std::ostream& operator<<(std::ostream& os, const Decimal& d) { return os << d.toString().toStdString(); }
