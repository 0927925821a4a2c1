#pragma once
// Exact fixed-point decimal for money and rates.
//
// The value is an integer mantissa scaled by 10^Decimal::Scale (Scale = 10),
// held in a 128-bit integer: 18 integer digits with 10 decimals fit with room
// to spare. Every operation is exact except division, which rounds the 10th
// decimal half away from zero. Values never pass through floating point unless
// the caller asks for toDouble(). A result outside the mantissa's range
// (about 28 integer digits) raises std::overflow_error.
#include "core/nGlobal.h"
#include <QString>
#include <QVariant>
#include <QMetaType>
#include <compare>
#include <cstdint>
#include <stdexcept>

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

    // Parses "1234.56", "-0.5", "+3", ".5" (blanks around are ignored);
    // "1,234.56" and exponents are NOT accepted; the decimal point is '.'.
    // Decimals beyond Scale are rounded half away from zero. Sets ok (when
    // given) to false on malformed or out-of-range text; returns 0 then.
    static Decimal fromString(const QString& text, bool* ok = nullptr);
    // Parses Brazilian notation "1.234,56" (thousands '.', decimal ','); the
    // thousands separators are optional but must split groups of three.
    static Decimal fromStringBR(const QString& text, bool* ok = nullptr);
    // Converts a double through its shortest round-trip text (so 0.29 is 0.29,
    // not 0.28999...), rounding that text once to `places` (half away from
    // zero; more than Scale places keeps Scale). NaN and infinities raise
    // std::domain_error.
    static Decimal fromDouble(double v, int places = Scale);
    // From a database or QVariant value: Decimal, integers, bool, double
    // (rounded to `places`, through fromDouble), text ("." decimal; a ","
    // is the decimal separator when there is no "."; "1.234,56" is read as
    // Brazilian notation). Null, invalid and malformed text give 0.
    static Decimal fromVariant(const QVariant& v, int places = Scale);
    static Decimal fromMantissa(__int128 m) { Decimal d; d.m_ = m; return d; }

    __int128 mantissa() const { return m_; }

    // Plain text with '.' decimal point and exactly `places` decimals
    // (places < 0: as few decimals as needed, no trailing zeros, at least one
    // digit before the point).
    QString toString(int places = -1) const;
    // Brazilian display: thousands '.', decimals ','; places decimals.
    QString toStringBR(int places = 2) const;
    double toDouble() const;
    long long toLongLong() const; // truncated toward zero
    QVariant toVariant() const { return QVariant::fromValue(*this); }

    // Rounded to `places` decimals, half away from zero (2.675 -> 2.68,
    // -2.675 -> -2.68).
    Decimal round(int places) const;
    Decimal trunc(int places) const;
    Decimal abs() const { return m_ < 0 ? fromMantissa(-m_) : *this; }
    bool isZero() const { return m_ == 0; }
    int sign() const { return m_ < 0 ? -1 : (m_ > 0 ? 1 : 0); }

    Decimal operator-() const { return fromMantissa(-m_); }
    Decimal& operator+=(const Decimal& o) {
        __int128 r;
        if (__builtin_add_overflow(m_, o.m_, &r)) throw std::overflow_error("Decimal: estouro na soma");
        m_ = r;
        return *this;
    }
    Decimal& operator-=(const Decimal& o) {
        __int128 r;
        if (__builtin_sub_overflow(m_, o.m_, &r)) throw std::overflow_error("Decimal: estouro na subtração");
        m_ = r;
        return *this;
    }
    Decimal& operator*=(const Decimal& o);
    Decimal& operator/=(const Decimal& o); // throws std::domain_error on 0
    friend Decimal operator+(Decimal a, const Decimal& b) { return a += b; }
    friend Decimal operator-(Decimal a, const Decimal& b) { return a -= b; }
    friend Decimal operator*(Decimal a, const Decimal& b) { return a *= b; }
    friend Decimal operator/(Decimal a, const Decimal& b) { return a /= b; }
    friend bool operator==(const Decimal& a, const Decimal& b) { return a.m_ == b.m_; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
        return a.m_ < b.m_ ? std::strong_ordering::less
             : a.m_ > b.m_ ? std::strong_ordering::greater : std::strong_ordering::equal;
    }

private:
    __int128 m_ = 0;
};

Q_DECLARE_METATYPE(Decimal)

// Rounds half away from zero to `places` decimals.
NFW_EXPORT Decimal RoundValor(const Decimal& value, int places = 2);
NFW_EXPORT double RoundValor(double value, int places = 2);
// Divides, giving 0 when the divisor is 0.
NFW_EXPORT Decimal Dividir(const Decimal& a, const Decimal& b);

// For gtest/debug printing.
#include <ostream>
inline std::ostream& operator<<(std::ostream& os, const Decimal& d) { return os << d.toString().toStdString(); }
