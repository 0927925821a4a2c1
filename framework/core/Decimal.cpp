#include "core/Decimal.h"

#include <QMetaType>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

constexpr i128 kMax = static_cast<i128>(~u128(0) >> 1);

// 10^0 .. 10^38 (10^38 < 2^127).
struct Potencias {
    u128 v[39];
    constexpr Potencias() : v() {
        v[0] = 1;
        for (int i = 1; i < 39; ++i) v[i] = v[i - 1] * 10;
    }
};
constexpr Potencias kPot;

constexpr u128 kEscala = kPot.v[Decimal::Scale];

u128 magnitude(i128 m) { return m < 0 ? u128(0) - u128(m) : u128(m); }

[[noreturn]] void estouro() { throw std::overflow_error("Decimal: valor fora da faixa"); }

i128 comSinal(u128 mag, bool negativo)
{
    if (mag > u128(kMax)) estouro();
    return negativo ? -static_cast<i128>(mag) : static_cast<i128>(mag);
}

// round(a * b / d), half away from zero, on magnitudes. The product is kept in
// 256 bits (four 64-bit limbs, least significant first) so that no operand
// combination inside the range overflows before the division.
u128 mulDivArredondado(u128 a, u128 b, u128 d)
{
    const u128 m64 = ~std::uint64_t(0);
    const u128 a0 = a & m64, a1 = a >> 64, b0 = b & m64, b1 = b >> 64;
    const u128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;

    std::uint64_t n[4];
    u128 t = (p00 >> 64) + (p01 & m64) + (p10 & m64);
    n[0] = std::uint64_t(p00);
    n[1] = std::uint64_t(t);
    t = (t >> 64) + (p01 >> 64) + (p10 >> 64) + (p11 & m64);
    n[2] = std::uint64_t(t);
    t = (t >> 64) + (p11 >> 64);
    n[3] = std::uint64_t(t);

    std::uint64_t q[4] = {0, 0, 0, 0};
    u128 r = 0;
    if (n[2] == 0 && n[3] == 0) {
        const u128 x = (u128(n[1]) << 64) | n[0];
        const u128 qq = x / d;
        r = x % d;
        q[0] = std::uint64_t(qq);
        q[1] = std::uint64_t(qq >> 64);
    } else if (d <= m64) {
        // Long division by a one-limb divisor: the running remainder is below
        // d, so remainder:limb always fits in 128 bits.
        for (int i = 3; i >= 0; --i) {
            const u128 x = (r << 64) | n[i];
            q[i] = std::uint64_t(x / d);
            r = x % d;
        }
    } else {
        // Bit by bit. The divisor is a magnitude below 2^127, so the
        // remainder shifted left still fits in 128 bits.
        for (int i = 255; i >= 0; --i) {
            r = (r << 1) | ((n[i / 64] >> (i % 64)) & 1u);
            if (r >= d) {
                r -= d;
                q[i / 64] |= std::uint64_t(1) << (i % 64);
            }
        }
    }
    // Half away from zero: up when the remainder is at least half the divisor.
    if (r >= d - r) {
        for (int i = 0; i < 4; ++i)
            if (++q[i] != 0) break;
    }
    if (q[2] != 0 || q[3] != 0) estouro();
    const u128 res = (u128(q[1]) << 64) | q[0];
    if (res > u128(kMax)) estouro();
    return res;
}

QString digitos(u128 v)
{
    char buf[48];
    int i = sizeof buf;
    do {
        buf[--i] = char('0' + int(v % 10));
        v /= 10;
    } while (v != 0);
    return QString::fromLatin1(buf + i, int(sizeof buf) - i);
}

// Text of a mantissa (scale 10) with `places` decimals (< 0: as few as
// needed); the value must already be rounded to those places. `milhar` null
// means no thousands separator.
QString formatar(i128 m, int places, QChar decimal, QChar milhar)
{
    const u128 mag = magnitude(m);
    QString inteiro = digitos(mag / kEscala);
    QString frac = digitos(mag % kEscala).rightJustified(Decimal::Scale, QLatin1Char('0'));
    if (places < 0) {
        qsizetype n = frac.size();
        while (n > 0 && frac[n - 1] == QLatin1Char('0')) --n;
        frac.truncate(n);
    } else if (places <= Decimal::Scale) {
        frac.truncate(places);
    } else {
        frac += QString(places - Decimal::Scale, QLatin1Char('0'));
    }
    if (!milhar.isNull()) {
        for (qsizetype pos = inteiro.size() - 3; pos > 0; pos -= 3) inteiro.insert(pos, milhar);
    }
    QString s;
    if (m < 0) s += QLatin1Char('-');
    s += inteiro;
    if (!frac.isEmpty()) {
        s += decimal;
        s += frac;
    }
    return s;
}

// Parses [sign] digits [decimal digits] into a mantissa at scale 10, keeping
// `places` decimals (0..10) and rounding the rest half away from zero.
// `milhar` (when not null) is accepted between groups of three integer digits.
bool analisar(QStringView texto, QChar decimal, QChar milhar, int places, i128& saida)
{
    texto = texto.trimmed();
    qsizetype i = 0;
    const qsizetype n = texto.size();
    bool negativo = false;
    if (i < n && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) {
        negativo = texto[i] == QLatin1Char('-');
        ++i;
    }
    const u128 limite = u128(kMax);
    u128 mant = 0;
    int nDigitos = 0;
    auto acumular = [&](int d) {
        if (mant > (limite - u128(d)) / 10) return false;
        mant = mant * 10 + u128(d);
        return true;
    };

    // Integer part, with optional thousands groups.
    int grupo = 0;          // digits in the current group
    bool agrupado = false;  // a thousands separator was seen
    for (; i < n; ++i) {
        const QChar c = texto[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (!acumular(c.unicode() - '0')) return false;
            ++nDigitos;
            ++grupo;
            if (agrupado && grupo > 3) return false;
        } else if (!milhar.isNull() && c == milhar) {
            if (grupo == 0 || grupo > 3 || (agrupado && grupo != 3)) return false;
            agrupado = true;
            grupo = 0;
        } else {
            break;
        }
    }
    if (agrupado && grupo != 3) return false;

    int nFrac = 0;
    int descartado = -1; // first digit beyond `places`
    if (i < n && texto[i] == decimal) {
        ++i;
        for (; i < n; ++i) {
            const QChar c = texto[i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
            ++nDigitos;
            if (nFrac < places) {
                if (!acumular(c.unicode() - '0')) return false;
                ++nFrac;
            } else if (descartado < 0) {
                descartado = c.unicode() - '0';
            }
        }
    }
    if (i != n || nDigitos == 0) return false;
    if (descartado >= 5) {
        if (mant == limite) return false;
        ++mant;
    }
    const u128 fator = kPot.v[Decimal::Scale - nFrac];
    if (mant != 0 && mant > limite / fator) return false;
    mant *= fator;
    saida = negativo ? -static_cast<i128>(mant) : static_cast<i128>(mant);
    return true;
}

Decimal deTexto(const QString& texto, QChar decimal, QChar milhar, bool* ok)
{
    i128 m = 0;
    const bool valido = analisar(texto, decimal, milhar, Decimal::Scale, m);
    if (ok) *ok = valido;
    return valido ? Decimal::fromMantissa(m) : Decimal();
}

// Text read from a database or a variant: '.' decimal point; a ',' is taken
// as the decimal separator when there is no '.', and "1.234,56" is read in
// Brazilian notation.
Decimal deTextoVariante(const QString& texto)
{
    bool ok = false;
    Decimal d = Decimal::fromString(texto, &ok);
    if (ok) return d;
    if (!texto.contains(QLatin1Char('.'))) {
        QString t = texto;
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        d = Decimal::fromString(t, &ok);
        if (ok) return d;
    }
    d = Decimal::fromStringBR(texto, &ok);
    return ok ? d : Decimal();
}

[[maybe_unused]] const int s_registro = [] {
    qRegisterMetaType<Decimal>();
    QMetaType::registerConverter<Decimal, QString>([](const Decimal& d) { return d.toString(); });
    QMetaType::registerConverter<Decimal, double>([](const Decimal& d) { return d.toDouble(); });
    return 0;
}();

} // namespace

Decimal::Decimal(int v) : m_(i128(v) * i128(kEscala)) {}
Decimal::Decimal(long v) : m_(i128(v) * i128(kEscala)) {}
Decimal::Decimal(long long v) : m_(i128(v) * i128(kEscala)) {}
Decimal::Decimal(unsigned v) : m_(i128(v) * i128(kEscala)) {}
Decimal::Decimal(unsigned long v) : m_(i128(v) * i128(kEscala)) {}
Decimal::Decimal(unsigned long long v) : m_(i128(v) * i128(kEscala)) {}

Decimal Decimal::fromString(const QString& text, bool* ok)
{
    return deTexto(text, QLatin1Char('.'), QChar(), ok);
}

Decimal Decimal::fromStringBR(const QString& text, bool* ok)
{
    return deTexto(text, QLatin1Char(','), QLatin1Char('.'), ok);
}

Decimal Decimal::fromDouble(double v, int places)
{
    if (!std::isfinite(v)) throw std::domain_error("Decimal: número não finito");
    // Shortest text that reads back as the same double, in fixed notation:
    // 0.29 gives "0.29", not 0.28999999999999998.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc()) estouro();
    const QString texto = QString::fromLatin1(buf, int(res.ptr - buf));
    const int casas = places < 0 ? 0 : (places > Scale ? Scale : places);
    i128 m = 0;
    if (!analisar(texto, QLatin1Char('.'), QChar(), casas, m)) estouro();
    Decimal d = fromMantissa(m);
    return places < 0 ? d.round(places) : d;
}

Decimal Decimal::fromVariant(const QVariant& v, int places)
{
    if (!v.isValid() || v.isNull()) return Decimal();
    const int tipo = v.metaType().id();
    if (tipo == qMetaTypeId<Decimal>()) return v.value<Decimal>();
    switch (tipo) {
    case QMetaType::Bool:
        return Decimal(v.toBool() ? 1 : 0);
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Long: case QMetaType::LongLong:
    case QMetaType::Char: case QMetaType::SChar:
        return Decimal(v.toLongLong());
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::ULong: case QMetaType::ULongLong:
    case QMetaType::UChar:
        return Decimal(v.toULongLong());
    case QMetaType::Double: case QMetaType::Float:
        return fromDouble(v.toDouble(), places);
    default:
        break;
    }
    if (v.canConvert<QString>()) return deTextoVariante(v.toString());
    return Decimal();
}

QString Decimal::toString(int places) const
{
    const Decimal r = places >= 0 && places < Scale ? round(places) : *this;
    return formatar(r.m_, places, QLatin1Char('.'), QChar());
}

QString Decimal::toStringBR(int places) const
{
    const Decimal r = places >= 0 && places < Scale ? round(places) : *this;
    return formatar(r.m_, places, QLatin1Char(','), QLatin1Char('.'));
}

double Decimal::toDouble() const
{
    // Through the exact text, so the double is the nearest to the value.
    const std::string s = toString().toStdString();
    double d = 0;
    std::from_chars(s.data(), s.data() + s.size(), d);
    return d;
}

long long Decimal::toLongLong() const
{
    const i128 q = m_ / i128(kEscala); // C++ division truncates toward zero
    if (q > std::numeric_limits<long long>::max() || q < std::numeric_limits<long long>::min()) estouro();
    return static_cast<long long>(q);
}

Decimal Decimal::round(int places) const
{
    if (places >= Scale) return *this;
    const int k = Scale - places;
    if (k > 38) return Decimal();
    const u128 f = kPot.v[k];
    const u128 mag = magnitude(m_);
    u128 q = mag / f;
    const u128 r = mag % f;
    if (r >= f - r) ++q;
    u128 res;
    if (__builtin_mul_overflow(q, f, &res)) estouro();
    return fromMantissa(comSinal(res, m_ < 0));
}

Decimal Decimal::trunc(int places) const
{
    if (places >= Scale) return *this;
    const int k = Scale - places;
    if (k > 38) return Decimal();
    const u128 f = kPot.v[k];
    return fromMantissa(comSinal(magnitude(m_) / f * f, m_ < 0));
}

Decimal& Decimal::operator*=(const Decimal& o)
{
    const bool negativo = (m_ < 0) != (o.m_ < 0);
    m_ = comSinal(mulDivArredondado(magnitude(m_), magnitude(o.m_), kEscala), negativo);
    return *this;
}

Decimal& Decimal::operator/=(const Decimal& o)
{
    if (o.m_ == 0) throw std::domain_error("Decimal: divisão por zero");
    const bool negativo = (m_ < 0) != (o.m_ < 0);
    m_ = comSinal(mulDivArredondado(magnitude(m_), kEscala, magnitude(o.m_)), negativo);
    return *this;
}

Decimal RoundValor(const Decimal& value, int places)
{
    return value.round(places);
}

double RoundValor(double value, int places)
{
    return Decimal::fromDouble(value, places).toDouble();
}

Decimal Dividir(const Decimal& a, const Decimal& b)
{
    return b.isZero() ? Decimal() : a / b;
}
