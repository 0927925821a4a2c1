#include "core/Decimal.h"
#include "core/nExceptions.h"

#include <QMetaType>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

// The arithmetic works on magnitudes held in 32-bit limbs (least significant
// first) with 64-bit intermediate products, which every C++ compiler has: no
// 128-bit integer type and no compiler builtin is needed.

namespace {

using Limb = std::uint32_t;
using Dupla = std::uint64_t;
constexpr int kLimbs = 4;      // 128 bits: a mantissa's magnitude
constexpr int kMaxLimbs = 8;   // 256 bits: the product of two magnitudes
constexpr Limb kBitSinal = 0x80000000u;
constexpr std::uint64_t kHiMinimo = std::uint64_t(1) << 63;

// Magnitude of a mantissa (below 2^127 once checked).
struct Mag {
    Limb d[kLimbs] = {0, 0, 0, 0};
};

// Powers of ten 10^0 .. 10^38 (10^38 < 2^127).
struct Potencias {
    Mag v[39];
    constexpr Potencias() : v()
    {
        v[0].d[0] = 1;
        for (int i = 1; i < 39; ++i) {
            Dupla vaiUm = 0;
            for (int k = 0; k < kLimbs; ++k) {
                const Dupla t = Dupla(v[i - 1].d[k]) * 10 + vaiUm;
                v[i].d[k] = Limb(t);
                vaiUm = t >> 32;
            }
        }
    }
};
constexpr Potencias kPot;
const Mag& kEscala = kPot.v[Decimal::Scale];

[[noreturn]] void estouro() { throw EnArithmeticError(QStringLiteral("Valor fora da faixa dos números decimais")); }

int comprimento(const Limb* a, int n)
{
    while (n > 0 && a[n - 1] == 0) --n;
    return n;
}

bool ehZero(const Limb* a, int n) { return comprimento(a, n) == 0; }

int comparar(const Limb* a, const Limb* b, int n)
{
    for (int i = n - 1; i >= 0; --i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

// out = a - b (a >= b), n limbs each.
void subtrair(const Limb* a, const Limb* b, Limb* out, int n)
{
    Dupla emprestimo = 0;
    for (int i = 0; i < n; ++i) {
        const Dupla t = Dupla(a[i]) - b[i] - emprestimo;
        out[i] = Limb(t);
        emprestimo = (t >> 32) ? 1 : 0;
    }
}

// a += 1; false when it carries out of the n limbs.
bool incrementar(Limb* a, int n)
{
    for (int i = 0; i < n; ++i)
        if (++a[i] != 0) return true;
    return false;
}

// out[0 .. na+nb) = a * b.
void multiplicar(const Limb* a, int na, const Limb* b, int nb, Limb* out)
{
    for (int i = 0; i < na + nb; ++i) out[i] = 0;
    for (int i = 0; i < na; ++i) {
        Dupla vaiUm = 0;
        for (int j = 0; j < nb; ++j) {
            // (2^32-1)^2 + 2 (2^32-1) = 2^64 - 1: never overflows.
            const Dupla t = Dupla(a[i]) * b[j] + out[i + j] + vaiUm;
            out[i + j] = Limb(t);
            vaiUm = t >> 32;
        }
        out[i + nb] = Limb(vaiUm);
    }
}

int zerosAEsquerda(Limb x)
{
    int n = 0;
    while (!(x & kBitSinal)) {
        x <<= 1;
        ++n;
    }
    return n;
}

// Long division (Knuth's algorithm D): q = u / v and r = u % v, where u has m
// limbs, v has n limbs with v[n-1] != 0 and m >= n; q gets m-n+1 limbs and r
// gets n limbs.
void dividirKnuth(const Limb* u, int m, const Limb* v, int n, Limb* q, Limb* r)
{
    constexpr Dupla base = Dupla(1) << 32;
    if (n == 1) {
        Dupla resto = 0;
        for (int j = m - 1; j >= 0; --j) {
            const Dupla t = (resto << 32) | u[j];
            q[j] = Limb(t / v[0]);
            resto = t % v[0];
        }
        r[0] = Limb(resto);
        return;
    }
    // Normalize: shift so that the divisor's top limb has its high bit set.
    const int s = zerosAEsquerda(v[n - 1]);
    Limb vn[kMaxLimbs];
    Limb un[kMaxLimbs + 1];
    for (int i = n - 1; i > 0; --i) vn[i] = Limb((Dupla(v[i]) << s) | (Dupla(v[i - 1]) >> (32 - s)));
    vn[0] = Limb(Dupla(v[0]) << s);
    un[m] = Limb(Dupla(u[m - 1]) >> (32 - s));
    for (int i = m - 1; i > 0; --i) un[i] = Limb((Dupla(u[i]) << s) | (Dupla(u[i - 1]) >> (32 - s)));
    un[0] = Limb(Dupla(u[0]) << s);

    for (int j = m - n; j >= 0; --j) {
        // Estimate the quotient limb from the top two limbs, then correct it.
        const Dupla topo = (Dupla(un[j + n]) << 32) | un[j + n - 1];
        Dupla qhat = topo / vn[n - 1];
        Dupla rhat = topo % vn[n - 1];
        while (qhat >= base || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2])) {
            --qhat;
            rhat += vn[n - 1];
            if (rhat >= base) break;
        }
        // Multiply and subtract.
        std::int64_t k = 0;
        std::int64_t t = 0;
        for (int i = 0; i < n; ++i) {
            const Dupla p = qhat * vn[i];
            t = std::int64_t(un[i + j]) - k - std::int64_t(p & 0xFFFFFFFFu);
            un[i + j] = Limb(t);
            k = std::int64_t(p >> 32) - (t >> 32);
        }
        t = std::int64_t(un[j + n]) - k;
        un[j + n] = Limb(t);
        q[j] = Limb(qhat);
        if (t < 0) {
            // The estimate was one too large: add the divisor back.
            --q[j];
            Dupla vaiUm = 0;
            for (int i = 0; i < n; ++i) {
                const Dupla soma = Dupla(un[i + j]) + vn[i] + vaiUm;
                un[i + j] = Limb(soma);
                vaiUm = soma >> 32;
            }
            un[j + n] = Limb(Dupla(un[j + n]) + vaiUm);
        }
    }
    // Unnormalize the remainder.
    for (int i = 0; i < n - 1; ++i) r[i] = Limb((Dupla(un[i]) >> s) | (Dupla(un[i + 1]) << (32 - s)));
    r[n - 1] = Limb(Dupla(un[n - 1]) >> s);
}

// q (nu limbs) = u / v, r (nv limbs) = u % v; v is not zero.
void dividir(const Limb* u, int nu, const Limb* v, int nv, Limb* q, Limb* r)
{
    const int n = comprimento(v, nv);
    const int m = comprimento(u, nu);
    for (int i = 0; i < nu; ++i) q[i] = 0;
    for (int i = 0; i < nv; ++i) r[i] = 0;
    if (m < n) {
        for (int i = 0; i < m; ++i) r[i] = u[i];
        return;
    }
    dividirKnuth(u, m, v, n, q, r);
}

// a * b, or false when the product does not fit below 2^127.
bool multiplicarMag(const Mag& a, const Mag& b, Mag& out)
{
    Limb p[kMaxLimbs];
    multiplicar(a.d, kLimbs, b.d, kLimbs, p);
    if (!ehZero(p + kLimbs, kMaxLimbs - kLimbs) || (p[kLimbs - 1] & kBitSinal)) return false;
    for (int i = 0; i < kLimbs; ++i) out.d[i] = p[i];
    return true;
}

// round(a * b / d), half away from zero, on magnitudes; the 256-bit product
// keeps every operand combination inside the range exact before the division.
Mag mulDivArredondado(const Mag& a, const Mag& b, const Mag& d)
{
    // Three magnitudes of 64 bits (amounts, rates and the scale): the
    // product fits in 128 bits and is divided by the machine.
    if ((a.d[2] | a.d[3] | b.d[2] | b.d[3] | d.d[2] | d.d[3]) == 0) {
        const std::uint64_t x = Dupla(a.d[0]) | (Dupla(a.d[1]) << 32), y = Dupla(b.d[0]) | (Dupla(b.d[1]) << 32),
                            z = Dupla(d.d[0]) | (Dupla(d.d[1]) << 32);
        const unsigned __int128 p = static_cast<unsigned __int128>(x) * y;
        unsigned __int128 q = p / z;
        const std::uint64_t r = std::uint64_t(p % z);
        // Half away from zero: up when the remainder is at least half the divisor.
        if (r >= z - r) ++q;
        if (q >> 127) estouro();
        Mag res;
        for (int i = 0; i < kLimbs; ++i) res.d[i] = Limb(q >> (32 * i));
        return res;
    }
    Limb p[kMaxLimbs];
    multiplicar(a.d, kLimbs, b.d, kLimbs, p);
    Limb q[kMaxLimbs];
    Limb r[kLimbs];
    dividir(p, kMaxLimbs, d.d, kLimbs, q, r);
    // Half away from zero: up when the remainder is at least half the divisor.
    Limb falta[kLimbs];
    subtrair(d.d, r, falta, kLimbs);
    if (comparar(r, falta, kLimbs) >= 0 && !incrementar(q, kMaxLimbs)) estouro();
    if (!ehZero(q + kLimbs, kMaxLimbs - kLimbs) || (q[kLimbs - 1] & kBitSinal)) estouro();
    Mag res;
    for (int i = 0; i < kLimbs; ++i) res.d[i] = q[i];
    return res;
}

Mag magnitude(const Decimal& x)
{
    std::uint64_t hi = std::uint64_t(x.mantissaHi());
    std::uint64_t lo = x.mantissaLo();
    if (x.sign() < 0) {
        lo = ~lo + 1;
        hi = ~hi + (lo == 0 ? 1 : 0);
    }
    Mag m;
    m.d[0] = Limb(lo);
    m.d[1] = Limb(lo >> 32);
    m.d[2] = Limb(hi);
    m.d[3] = Limb(hi >> 32);
    return m;
}

Decimal comSinal(const Mag& m, bool negativo)
{
    if (m.d[3] & kBitSinal) estouro();
    std::uint64_t lo = Dupla(m.d[0]) | (Dupla(m.d[1]) << 32);
    std::uint64_t hi = Dupla(m.d[2]) | (Dupla(m.d[3]) << 32);
    if (negativo) {
        lo = ~lo + 1;
        hi = ~hi + (lo == 0 ? 1 : 0);
    }
    return Decimal::fromMantissa(std::int64_t(hi), lo);
}

Decimal deInteiro(std::uint64_t v, bool negativo)
{
    // A whole number whose mantissa fits in 63 bits, as most do: one product.
    constexpr std::uint64_t kEscala64 = 10000000000ull;
    static_assert(Decimal::Scale == 10);
    if (v <= std::uint64_t(std::numeric_limits<std::int64_t>::max()) / kEscala64) {
        const auto m = std::int64_t(v * kEscala64);
        return Decimal::fromMantissa(static_cast<long long>(negativo ? -m : m));
    }
    Mag m;
    m.d[0] = Limb(v);
    m.d[1] = Limb(v >> 32);
    Mag r;
    if (!multiplicarMag(m, kEscala, r)) estouro(); // cannot happen: 2^64 * 10^10 < 2^127
    return comSinal(r, negativo);
}

// m = m * 10 + digito; false when it leaves the range.
bool vezesDezMais(Mag& m, int digito)
{
    Dupla vaiUm = Dupla(digito);
    for (int k = 0; k < kLimbs; ++k) {
        const Dupla t = Dupla(m.d[k]) * 10 + vaiUm;
        m.d[k] = Limb(t);
        vaiUm = t >> 32;
    }
    return vaiUm == 0 && !(m.d[kLimbs - 1] & kBitSinal);
}

QString digitos(Mag v)
{
    // Nine digits at a time, by short division by 10^9.
    char buf[48];
    int i = sizeof buf;
    for (;;) {
        Dupla resto = 0;
        for (int k = kLimbs - 1; k >= 0; --k) {
            const Dupla t = (resto << 32) | v.d[k];
            v.d[k] = Limb(t / 1000000000u);
            resto = t % 1000000000u;
        }
        if (ehZero(v.d, kLimbs)) {
            do {
                buf[--i] = char('0' + int(resto % 10));
                resto /= 10;
            } while (resto != 0);
            break;
        }
        for (int n = 0; n < 9; ++n) {
            buf[--i] = char('0' + int(resto % 10));
            resto /= 10;
        }
    }
    return QString::fromLatin1(buf + i, int(sizeof buf) - i);
}

// Text of a value with `places` decimals (< 0: as few as needed); the value
// must already be rounded to those places. `milhar` null means no thousands
// separator.
QString formatar(const Decimal& valor, int places, QChar decimal, QChar milhar)
{
    const Mag mag = magnitude(valor);
    // A magnitude of 64 bits (every amount a row holds) is cut by machine
    // division into one buffer: the texts below, the same, cost several
    // allocations and a long division per value written.
    if (mag.d[2] == 0 && mag.d[3] == 0 && places <= 2 * Decimal::Scale && decimal.unicode() < 0x80 &&
        milhar.unicode() < 0x80) {
        constexpr std::uint64_t kEscala64 = 10000000000ull;
        static_assert(Decimal::Scale == 10);
        const std::uint64_t m = std::uint64_t(mag.d[0]) | (std::uint64_t(mag.d[1]) << 32);
        std::uint64_t inteiro = m / kEscala64, fracao = m % kEscala64;
        char digitosInteiro[20];
        int nInteiro = 0;
        do {
            digitosInteiro[nInteiro++] = char('0' + int(inteiro % 10));
            inteiro /= 10;
        } while (inteiro != 0);
        // The fraction's digits that are written: all ten less the zeros
        // that end it, or the places asked (the value is rounded to them:
        // the digits beyond are zeros).
        int nFracao = Decimal::Scale;
        if (places < 0) {
            if (fracao == 0) nFracao = 0;
            else
                while (fracao % 10 == 0) {
                    fracao /= 10;
                    --nFracao;
                }
        } else if (places < Decimal::Scale) {
            constexpr std::uint64_t kPotencias[] = {1,      10,      100,      1000,      10000,     100000,
                                                    1000000, 10000000, 100000000, 1000000000, kEscala64};
            fracao /= kPotencias[Decimal::Scale - places];
            nFracao = places;
        }
        char digitosFracao[Decimal::Scale];
        for (int k = nFracao - 1; k >= 0; --k) {
            digitosFracao[k] = char('0' + int(fracao % 10));
            fracao /= 10;
        }
        const int zeros = places > Decimal::Scale ? places - Decimal::Scale : 0;
        const bool comMilhar = !milhar.isNull();
        const int tamanho = (valor.sign() < 0 ? 1 : 0) + nInteiro + (comMilhar ? (nInteiro - 1) / 3 : 0) +
                            (nFracao + zeros > 0 ? 1 + nFracao + zeros : 0);
        QString r(tamanho, Qt::Uninitialized);
        char16_t* o = reinterpret_cast<char16_t*>(r.data());
        if (valor.sign() < 0) *o++ = u'-';
        for (int k = nInteiro - 1; k >= 0; --k) {
            *o++ = char16_t(digitosInteiro[k]);
            if (comMilhar && k > 0 && k % 3 == 0) *o++ = milhar.unicode();
        }
        if (nFracao + zeros > 0) {
            *o++ = decimal.unicode();
            for (int k = 0; k < nFracao; ++k) *o++ = char16_t(digitosFracao[k]);
            for (int k = 0; k < zeros; ++k) *o++ = u'0';
        }
        return r;
    }
    Limb q[kLimbs];
    Limb r[kLimbs];
    dividir(mag.d, kLimbs, kEscala.d, kLimbs, q, r);
    Mag inteiroMag, fracMag;
    for (int k = 0; k < kLimbs; ++k) {
        inteiroMag.d[k] = q[k];
        fracMag.d[k] = r[k];
    }
    QString inteiro = digitos(inteiroMag);
    QString frac = digitos(fracMag).rightJustified(Decimal::Scale, QLatin1Char('0'));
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
    if (valor.sign() < 0) s += QLatin1Char('-');
    s += inteiro;
    if (!frac.isEmpty()) {
        s += decimal;
        s += frac;
    }
    return s;
}

enum class Leitura { Ok, Malformado, Estouro };

// Parses [sign] digits [decimal digits] keeping `places` decimals (0..10)
// and rounding the rest half away from zero; `perdeu` tells whether a
// non-zero digit was dropped. `milhar` (when not null) is accepted between
// groups of integer digits: the first of 1 to 3 digits, the others of 3.
Leitura analisar(QStringView texto, QChar decimal, QChar milhar, int places, Decimal& saida, bool* perdeu = nullptr)
{
    texto = texto.trimmed();
    qsizetype i = 0;
    const qsizetype n = texto.size();
    bool negativo = false;
    if (i < n && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) {
        negativo = texto[i] == QLatin1Char('-');
        ++i;
    }
    Mag mant;
    int nDigitos = 0;
    bool estourou = false;
    auto acumular = [&](int d) {
        if (!estourou && !vezesDezMais(mant, d)) estourou = true;
    };

    // Integer part, with optional thousands groups.
    int grupo = 0;          // digits in the current group
    bool agrupado = false;  // a thousands separator was seen
    for (; i < n; ++i) {
        const QChar c = texto[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            acumular(c.unicode() - '0');
            ++nDigitos;
            ++grupo;
            if (agrupado && grupo > 3) return Leitura::Malformado;
        } else if (!milhar.isNull() && c == milhar) {
            if (grupo == 0 || grupo > 3 || (agrupado && grupo != 3)) return Leitura::Malformado;
            agrupado = true;
            grupo = 0;
        } else {
            break;
        }
    }
    if (agrupado && grupo != 3) return Leitura::Malformado;

    int nFrac = 0;
    int descartado = -1; // first digit beyond `places`
    bool perdido = false;
    if (i < n && texto[i] == decimal) {
        ++i;
        for (; i < n; ++i) {
            const QChar c = texto[i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
            ++nDigitos;
            const int d = c.unicode() - '0';
            if (nFrac < places) {
                acumular(d);
                ++nFrac;
            } else {
                if (descartado < 0) descartado = d;
                if (d != 0) perdido = true;
            }
        }
    }
    if (i != n || nDigitos == 0) return Leitura::Malformado;
    if (estourou) return Leitura::Estouro;
    if (descartado >= 5 && (!incrementar(mant.d, kLimbs) || (mant.d[kLimbs - 1] & kBitSinal))) return Leitura::Estouro;
    Mag escalado;
    if (!multiplicarMag(mant, kPot.v[Decimal::Scale - nFrac], escalado)) return Leitura::Estouro;
    saida = comSinal(escalado, negativo);
    if (perdeu) *perdeu = perdido;
    return Leitura::Ok;
}

Decimal deTexto(const QString& texto, QChar decimal, QChar milhar, bool* ok)
{
    Decimal d;
    const bool valido = analisar(texto, decimal, milhar, Decimal::Scale, d) == Leitura::Ok;
    if (ok) *ok = valido;
    return valido ? d : Decimal();
}

QString rotulo(const TnCampoDecimal& campo) { return campo.Caption.isEmpty() ? campo.Nome : campo.Caption; }

// One text through one of the grammars, with the field's messages.
std::optional<Decimal> lerParaCampo(const QString& texto, const TnCampoDecimal& campo, QChar decimal, QChar milhar)
{
    const QString nome = rotulo(campo);
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        if (!campo.Obrigatorio) return std::nullopt;
        throw EnField(campo.Nome, nome.isEmpty() ? QStringLiteral("Valor não informado.")
                                                 : QStringLiteral("Campo '%1' deve ser informado").arg(nome));
    }
    const int casas = campo.Casas < 0 || campo.Casas > Decimal::Scale ? Decimal::Scale : campo.Casas;
    Decimal d;
    bool perdeu = false;
    switch (analisar(t, decimal, milhar, casas, d, &perdeu)) {
    case Leitura::Ok:
        break;
    case Leitura::Estouro:
        throw EnField(campo.Nome, nome.isEmpty()
                                      ? QStringLiteral("'%1' excede o maior valor aceito.").arg(t)
                                      : QStringLiteral("'%1' excede o maior valor aceito para o campo '%2'.").arg(t, nome));
    case Leitura::Malformado:
        throw EnField(campo.Nome, nome.isEmpty()
                                      ? QStringLiteral("'%1' não é um valor válido.").arg(t)
                                      : QStringLiteral("'%1' não é um valor válido para o campo '%2'.").arg(t, nome));
    }
    if (perdeu && campo.Arredondamento == TnArredondamento::RecusarCasasExtras)
        throw EnField(campo.Nome, QStringLiteral("'%1' tem mais de %2 casas decimais para o campo '%3'.")
                                      .arg(t)
                                      .arg(casas)
                                      .arg(nome));
    return d;
}

[[maybe_unused]] const int s_registro = [] {
    qRegisterMetaType<Decimal>();
    QMetaType::registerConverter<Decimal, QString>([](const Decimal& d) { return d.toString(); });
    QMetaType::registerConverter<Decimal, double>([](const Decimal& d) { return d.toDouble(); });
    return 0;
}();

} // namespace

Decimal::Decimal(int v) : Decimal(static_cast<long long>(v)) {}
Decimal::Decimal(long v) : Decimal(static_cast<long long>(v)) {}
Decimal::Decimal(long long v)
{
    *this = deInteiro(v < 0 ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v), v < 0);
}
Decimal::Decimal(unsigned v) : Decimal(static_cast<unsigned long long>(v)) {}
Decimal::Decimal(unsigned long v) : Decimal(static_cast<unsigned long long>(v)) {}
Decimal::Decimal(unsigned long long v) { *this = deInteiro(v, false); }

Decimal Decimal::fromMantissa(long long m)
{
    Decimal d;
    d.lo_ = std::uint64_t(m);
    d.hi_ = m < 0 ? ~std::uint64_t(0) : 0;
    return d;
}

Decimal Decimal::fromMantissa(std::int64_t hi, std::uint64_t lo)
{
    Decimal d;
    d.lo_ = lo;
    d.hi_ = std::uint64_t(hi);
    if (d.hi_ == kHiMinimo && d.lo_ == 0) estouro(); // -2^127 has no positive counterpart
    return d;
}

std::optional<Decimal> Decimal::fromTyped(const QString& text, const TnCampoDecimal& campo)
{
    return lerParaCampo(text, campo, QLatin1Char(','), QLatin1Char('.'));
}

std::optional<Decimal> Decimal::fromStored(const QString& text, const TnCampoDecimal& campo)
{
    return lerParaCampo(text, campo, QLatin1Char('.'), QChar());
}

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
    if (!std::isfinite(v)) throw EnArithmeticError(QStringLiteral("Número não finito não tem valor decimal"));
    // The double nearest to a number of at most `places` decimals and 15
    // significant digits (a value read from SQLite, say): its shortest text
    // is that number, so it is taken without the text.
    if (places >= 0) {
        static constexpr double kPot10[Scale + 1] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
        const int k = places > Scale ? Scale : places;
        const double r = std::nearbyint(v * kPot10[k]);
        if (std::fabs(r) < 1e15 && r / kPot10[k] == v) {
            const __int128 m = static_cast<__int128>(static_cast<long long>(r)) * static_cast<long long>(kPot10[Scale - k]);
            return fromMantissa(static_cast<std::int64_t>(m >> 64), static_cast<std::uint64_t>(m));
        }
    }
    // Shortest text that reads back as the same double, in fixed notation:
    // 0.29 gives "0.29", not 0.28999999999999998.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc()) estouro();
    const QString texto = QString::fromLatin1(buf, int(res.ptr - buf));
    const int casas = places < 0 ? 0 : (places > Scale ? Scale : places);
    Decimal d;
    if (analisar(texto, QLatin1Char('.'), QChar(), casas, d) != Leitura::Ok) estouro();
    return places < 0 ? d.round(places) : d;
}

Decimal Decimal::fromVariant(const QVariant& v, int places, const QString& campo)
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
    if (!v.canConvert<QString>())
        throw EnField(campo, QStringLiteral("Valor do tipo '%1' não é um número").arg(QString::fromLatin1(v.typeName())));
    const QString texto = v.toString();
    TnCampoDecimal c;
    c.Nome = campo;
    c.Obrigatorio = true; // blank text is no number: refused like any malformed text
    const std::optional<Decimal> d = texto.contains(QLatin1Char(',')) ? fromTyped(texto, c) : fromStored(texto, c);
    return d ? *d : Decimal();
}

const char16_t* Decimal::textoEm(char16_t* fim, int places) const
{
    // A magnitude of 64 bits (every amount a row holds) with a given number
    // of places is rounded and written by machine division straight into the
    // text.
    if (places < 0 || places > Scale) return nullptr;
    static_assert(Scale == 10);
    static constexpr std::uint64_t kPot10[Scale + 1] = {1ull,         10ull,         100ull,        1000ull,
                                                        10000ull,     100000ull,     1000000ull,    10000000ull,
                                                        100000000ull, 1000000000ull, 10000000000ull};
    const bool negativo = sign() < 0;
    // The two's complement magnitude: it fits when its high word is 0.
    const std::uint64_t lo = negativo ? ~lo_ + 1 : lo_;
    const std::uint64_t hi = negativo ? ~hi_ + (lo == 0 ? 1 : 0) : hi_;
    if (hi != 0) return nullptr;
    const std::uint64_t p = kPot10[Scale - places];
    std::uint64_t q = lo / p;
    const std::uint64_t r = lo % p;
    if (r != 0 && r >= p - r) ++q; // half away from zero
    std::uint64_t inteiro = q / kPot10[places], fracao = q % kPot10[places];
    char16_t* o = fim;
    if (places > 0) {
        for (int k = 0; k < places; ++k) {
            *--o = char16_t(u'0' + fracao % 10);
            fracao /= 10;
        }
        *--o = u'.';
    }
    do {
        *--o = char16_t(u'0' + inteiro % 10);
        inteiro /= 10;
    } while (inteiro != 0);
    if (negativo && q != 0) *--o = u'-';
    return o;
}

QString Decimal::toString(int places) const
{
    // One allocation for the common case.
    char16_t buf[TamanhoTexto];
    char16_t* fim = buf + TamanhoTexto;
    if (const char16_t* o = textoEm(fim, places)) return QString(reinterpret_cast<const QChar*>(o), qsizetype(fim - o));
    const Decimal r = places >= 0 && places < Scale ? round(places) : *this;
    return formatar(r, places, QLatin1Char('.'), QChar());
}

QString Decimal::toStringBR(int places) const
{
    const Decimal r = places >= 0 && places < Scale ? round(places) : *this;
    return formatar(r, places, QLatin1Char(','), QLatin1Char('.'));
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
    const Mag mag = magnitude(*this);
    Limb q[kLimbs];
    Limb r[kLimbs];
    dividir(mag.d, kLimbs, kEscala.d, kLimbs, q, r); // truncates toward zero
    if (q[2] != 0 || q[3] != 0) estouro();
    const std::uint64_t u = Dupla(q[0]) | (Dupla(q[1]) << 32);
    if (sign() < 0) {
        if (u > kHiMinimo) estouro();
        return u == kHiMinimo ? std::numeric_limits<long long>::min() : -static_cast<long long>(u);
    }
    if (u > std::uint64_t(std::numeric_limits<long long>::max())) estouro();
    return static_cast<long long>(u);
}

namespace {

// A magnitude below 2^64 cut to a multiple of 10^k (k at most 19, so that
// 10^k fits in 64 bits), rounded half away from zero or truncated; false
// when the magnitude does not fit, and the long division is taken. The
// result may pass 2^64 but stays far below 2^127.
bool cortar64(const Mag& mag, int k, bool arredondar, Mag& res, bool& exato)
{
    if (k > 19 || mag.d[2] != 0 || mag.d[3] != 0) return false;
    const std::uint64_t m = (std::uint64_t(mag.d[1]) << 32) | mag.d[0];
    const Mag& f = kPot.v[k];
    const std::uint64_t p = (std::uint64_t(f.d[1]) << 32) | f.d[0];
    const std::uint64_t r = m % p;
    exato = r == 0;
    if (exato) return true;
    unsigned __int128 q = m / p;
    if (arredondar && r >= p - r) ++q;
    const unsigned __int128 v = q * p;
    for (int i = 0; i < kLimbs; ++i) res.d[i] = Limb(v >> (32 * i));
    return true;
}

} // namespace

Decimal Decimal::round(int places) const
{
    if (places >= Scale) return *this;
    const int k = Scale - places;
    if (k > 38) return Decimal();
    const Mag& f = kPot.v[k];
    const Mag mag = magnitude(*this);
    {
        Mag res;
        bool exato = false;
        if (cortar64(mag, k, true, res, exato)) return exato ? *this : comSinal(res, sign() < 0);
    }
    Mag q;
    Limb r[kLimbs];
    dividir(mag.d, kLimbs, f.d, kLimbs, q.d, r);
    Limb falta[kLimbs];
    subtrair(f.d, r, falta, kLimbs);
    if (comparar(r, falta, kLimbs) >= 0) incrementar(q.d, kLimbs); // q <= mag / 10: no carry out
    Mag res;
    if (!multiplicarMag(q, f, res)) estouro();
    return comSinal(res, sign() < 0);
}

Decimal Decimal::trunc(int places) const
{
    if (places >= Scale) return *this;
    const int k = Scale - places;
    if (k > 38) return Decimal();
    const Mag& f = kPot.v[k];
    const Mag mag = magnitude(*this);
    {
        Mag res;
        bool exato = false;
        if (cortar64(mag, k, false, res, exato)) return exato ? *this : comSinal(res, sign() < 0);
    }
    Mag q;
    Limb r[kLimbs];
    dividir(mag.d, kLimbs, f.d, kLimbs, q.d, r);
    Mag res;
    if (!multiplicarMag(q, f, res)) estouro();
    return comSinal(res, sign() < 0);
}

int Decimal::integerDigits() const
{
    const Mag mag = magnitude(*this);
    int n = 0;
    while (Scale + n <= 38 && comparar(mag.d, kPot.v[Scale + n].d, kLimbs) >= 0) ++n;
    return n;
}

int Decimal::significantDigits() const
{
    if (isZero()) return 0;
    const QString s = digitos(magnitude(*this));
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char('0')) --n;
    return int(n);
}

Decimal Decimal::operator-() const
{
    Decimal d;
    d.lo_ = ~lo_ + 1;
    d.hi_ = ~hi_ + (d.lo_ == 0 ? 1 : 0);
    return d;
}

Decimal& Decimal::operator+=(const Decimal& o)
{
    const std::uint64_t lo = lo_ + o.lo_;
    const std::uint64_t hi = hi_ + o.hi_ + (lo < lo_ ? 1 : 0);
    const bool sa = (hi_ >> 63) != 0, sb = (o.hi_ >> 63) != 0, sr = (hi >> 63) != 0;
    if ((sa == sb && sr != sa) || (hi == kHiMinimo && lo == 0)) estouro();
    lo_ = lo;
    hi_ = hi;
    return *this;
}

Decimal& Decimal::operator-=(const Decimal& o)
{
    const std::uint64_t lo = lo_ - o.lo_;
    const std::uint64_t hi = hi_ - o.hi_ - (lo_ < o.lo_ ? 1 : 0);
    const bool sa = (hi_ >> 63) != 0, sb = (o.hi_ >> 63) != 0, sr = (hi >> 63) != 0;
    if ((sa != sb && sr != sa) || (hi == kHiMinimo && lo == 0)) estouro();
    lo_ = lo;
    hi_ = hi;
    return *this;
}

Decimal& Decimal::operator*=(const Decimal& o)
{
    const bool negativo = (sign() < 0) != (o.sign() < 0);
    *this = comSinal(mulDivArredondado(magnitude(*this), magnitude(o), kEscala), negativo);
    return *this;
}

Decimal& Decimal::operator/=(const Decimal& o)
{
    if (o.isZero()) throw EnArithmeticError(QStringLiteral("Divisão por zero"));
    const bool negativo = (sign() < 0) != (o.sign() < 0);
    *this = comSinal(mulDivArredondado(magnitude(*this), kEscala, magnitude(o)), negativo);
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
