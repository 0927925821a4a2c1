#include "boleto/nBoleto.h"
#include "boleto/nCamposBoleto.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include <algorithm>

namespace {

using campos_boleto::pad;
using campos_boleto::dig;

void exigirDigitos(QStringView texto, const char* rotina)
{
    if (!campos_boleto::soDigitos(texto))
        throw EnException(QStringLiteral("%1: texto com caracteres que não são dígitos: \"%2\".")
                              .arg(QString::fromLatin1(rotina), texto.toString()));
}

// Remainder of 11 with weights 2..pesoMax from the right.
int resto11(QStringView texto, int pesoMax) { return campos_boleto::somaM11(texto, pesoMax) % 11; }

// 11 - remainder, remainders 0 and 1 giving 0.
QString dvResto01Zero(const QString& texto, int pesoMax)
{
    const int r = resto11(texto, pesoMax);
    return QString::number(r < 2 ? 0 : 11 - r);
}

// Banco do Brasil: weights 9 down to 2 from the right, the remainder is the
// digit, 10 giving "X".
QString dvBB(const QString& texto)
{
    int soma = 0, peso = 9;
    for (int i = texto.size() - 1; i >= 0; --i) {
        soma += texto[i].digitValue() * peso;
        peso = peso == 2 ? 9 : peso - 1;
    }
    const int r = soma % 11;
    return r == 10 ? QStringLiteral("X") : QString::number(r);
}

// HSBC non-registered collection: weights 9 down to 2 from the right, the
// remainder is the digit, 10 giving 0.
QString dvHSBC(const QString& texto)
{
    int soma = 0, peso = 9;
    for (int i = texto.size() - 1; i >= 0; --i) {
        soma += texto[i].digitValue() * peso;
        peso = peso == 2 ? 9 : peso - 1;
    }
    const int r = soma % 11;
    return QString::number(r == 10 ? 0 : r);
}

// Sicoob: weights 3, 1, 9, 7 repeating from the left; remainders 0 and 1
// give 0, otherwise 11 - remainder.
QString dvSicoob(const QString& texto)
{
    static const int pesos[4] = {3, 1, 9, 7};
    int soma = 0;
    for (int i = 0; i < texto.size(); ++i) soma += texto[i].digitValue() * pesos[i % 4];
    const int r = soma % 11;
    return QString::number(r < 2 ? 0 : 11 - r);
}

} // namespace

QChar* campos_boleto::padEm(QChar* p, QStringView x, int n)
{
    if (n <= 0) return p;
    const qsizetype copiar = std::min<qsizetype>(x.size(), n);
    p = std::fill_n(p, n - copiar, QChar(u'0'));
    return std::copy(x.end() - copiar, x.end(), p);
}

QChar* campos_boleto::numeroEm(QChar* p, qint64 x, int n)
{
    // The magnitude as unsigned: the lowest number has no positive twin.
    quint64 v = x < 0 ? 0 - quint64(x) : quint64(x);
    for (int i = n - 1; i >= 0; --i, v /= 10) p[i] = QChar(char16_t(u'0' + v % 10));
    return p + n;
}

bool campos_boleto::soDigitos(QStringView texto)
{
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int campos_boleto::somaM10(QStringView texto)
{
    // The digits of twice each digit, for the places of weight 2.
    static constexpr int dobro[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    auto d = [&texto](qsizetype i) { return unsigned(texto[i].unicode() - u'0'); };
    int soma = 0;
    qsizetype i = texto.size() - 1;
    for (; i > 0; i -= 2) soma += (d(i) < 10 ? dobro[d(i)] : 0) + int(d(i - 1));
    if (i == 0) soma += d(0) < 10 ? dobro[d(0)] : 0;
    return soma;
}

int campos_boleto::somaM11(QStringView texto, int pesoMax)
{
    int soma = 0, peso = 2;
    for (qsizetype i = texto.size() - 1; i >= 0; --i) {
        const char16_t c = texto[i].unicode();
        soma += (c >= u'0' && c <= u'9' ? c - u'0' : QChar::digitValue(c)) * peso;
        peso = peso == pesoMax ? 2 : peso + 1;
    }
    return soma;
}

namespace {
// The modulo-11 sum with weights 2 to 9 of a text of digits, eight places
// at a time from the right.
int boletoSomaM11Barra(QStringView t)
{
    int soma = 0;
    qsizetype i = t.size();
    for (; i >= 8; i -= 8) {
        const char16_t* p = t.utf16() + i;
        // The weights 2 to 9 add up to 44.
        soma += p[-1] * 2 + p[-2] * 3 + p[-3] * 4 + p[-4] * 5 + p[-5] * 6 + p[-6] * 7 + p[-7] * 8 + p[-8] * 9 - u'0' * 44;
    }
    for (int k = 0; i > 0; --i, ++k) soma += (t[i - 1].unicode() - u'0') * (2 + k);
    return soma;
}
} // namespace

int campos_boleto::dvBarra(QStringView cb43)
{
    const int dv = 11 - boletoSomaM11Barra(cb43) % 11;
    return dv == 0 || dv == 10 || dv == 11 ? 1 : dv;
}

int campos_boleto::dvBarraUni(QStringView cb43)
{
    const int d = boletoSomaM11Barra(cb43) * 10 % 11;
    return d == 0 || d == 10 ? 1 : d;
}

QStringView campos_boleto::baseDacItau(QStringView prefixo)
{
    const QStringView w3 = prefixo.right(3);
    if (w3.size() != 3 || !soDigitos(w3)) return prefixo;
    switch ((w3[0].unicode() - u'0') * 100 + (w3[1].unicode() - u'0') * 10 + (w3[2].unicode() - u'0')) {
    case 126: case 131: case 146: case 150: case 168: return w3;
    default: return prefixo;
    }
}

int campos_boleto::dacItau(QStringView base, QStringView numero8)
{
    // Eight digits: the weights over the base start again at 2.
    return (10 - (somaM10(base) + somaM10(numero8)) % 10) % 10;
}

QString M11CodigoBarra(const QString& texto, bool resto)
{
    exigirDigitos(texto, "M11CodigoBarra");
    if (resto) return QString::number(resto11(texto, 9));
    return QString(QChar(char16_t(u'0' + campos_boleto::dvBarra(texto))));
}

int campos_boleto::dvM10(QStringView texto) { return (10 - somaM10(texto) % 10) % 10; }

QString M10LinhaDigitavel(const QString& texto)
{
    exigirDigitos(texto, "M10LinhaDigitavel");
    return QString::number(campos_boleto::dvM10(texto));
}

void campos_boleto::escreverLinha(QStringView b, QChar* p)
{
    // The first field joins the bank and currency with the first five
    // digits of the free field.
    QChar c1[9];
    std::copy(b.begin(), b.begin() + 4, c1);
    std::copy(b.begin() + 19, b.begin() + 24, c1 + 4);
    // "AAAAA.AAAAD BBBBB.BBBBBD CCCCC.CCCCCD D FFFFVVVVVVVVVV".
    auto campo = [&p](QStringView v) {
        p = std::copy(v.begin(), v.begin() + 5, p);
        *p++ = u'.';
        p = std::copy(v.begin() + 5, v.end(), p);
        *p++ = QChar(char16_t(u'0' + campos_boleto::dvM10(v)));
        *p++ = u' ';
    };
    campo(QStringView(c1, 9));
    campo(b.mid(24, 10));
    campo(b.mid(34, 10));
    *p++ = b[4];
    *p++ = u' ';
    std::copy(b.begin() + 5, b.begin() + 19, p);
}

QString LinhaDigitavel(const QString& cb)
{
    if (cb.size() != 44) throw EnException(QStringLiteral("Código de barras com %1 dígitos (esperados 44).").arg(cb.size()));
    exigirDigitos(cb, "LinhaDigitavel");
    QString l(54, Qt::Uninitialized);
    campos_boleto::escreverLinha(cb, l.data());
    return l;
}

QString M11NossoNumeroCEF(const QString& texto)
{
    const QString t = dig(texto);
    const int dv = 11 - resto11(t, 9);
    return QString::number(dv > 9 ? 0 : dv);
}

bool EhCodigoBeneficiario7DigitosCEF(const QString& k)
{
    const int traco = k.indexOf(u'-');
    const QString antes = traco < 0 ? k : k.left(traco);
    return antes.size() == 7 && dig(antes) == antes;
}

QString CompletarCodigoCedenteCEF(const QString& k)
{
    if (k.size() == 14) return k;
    return k + u'-' + M11NossoNumeroCEF(k);
}

QString DigitosASBACE(const QString& texto)
{
    exigirDigitos(texto, "DigitosASBACE");
    int d1 = M10LinhaDigitavel(texto).toInt();
    for (;;) {
        const QString comDigito = texto + QString::number(d1);
        const int r = resto11(comDigito, 7);
        if (r == 0) return QString::number(d1) + u'0';
        if (r != 1) return QString::number(d1) + QString::number(11 - r);
        d1 = (d1 + 1) % 10;
    }
}

QString GerarChaveASBACE(const QString& nossoNumero, const QString& conta7, const QString& agencia3)
{
    const QString chave = QStringLiteral("000") + pad(agencia3, 3) + pad(conta7, 7) + pad(nossoNumero, 7) + QStringLiteral("027");
    return chave + DigitosASBACE(chave);
}

QString M11BescChave25TRX336(const QString& texto)
{
    exigirDigitos(texto, "M11BescChave25TRX336");
    return dvResto01Zero(texto, 7);
}

QString M11BescTRX336(const QString& texto)
{
    exigirDigitos(texto, "M11BescTRX336");
    return dvResto01Zero(texto, 9);
}

QString M11NossoNumeroBANRISUL(const QString& texto, QString& dv1, QString& dv2)
{
    const QString d = DigitosASBACE(texto);
    dv1 = d.left(1);
    dv2 = d.mid(1);
    return d;
}

QString CalcularDVNossoNumeroUNIPRIME(const QString& texto)
{
    exigirDigitos(texto, "CalcularDVNossoNumeroUNIPRIME");
    const int r = resto11(texto, 7);
    if (r == 0) return QStringLiteral("0");
    if (r == 1) return QStringLiteral("P");
    return QString::number(11 - r);
}

QString M11NossoNumeroBRA(const QString& texto)
{
    exigirDigitos(texto, "M11NossoNumeroBRA");
    const int r = resto11(texto, 7);
    if (r == 0) return QStringLiteral("0");
    if (r == 1) return QStringLiteral("P");
    return QString::number(11 - r);
}

QString CalcularDVCodBarrasUNIPRIME(const QString& codigoBarra43) { return M11CodigoBarra(codigoBarra43, false); }

QString M11CodigoBarraCECRED(const QString& codigoBarra43) { return M11CodigoBarra(codigoBarra43, false); }

QString M11NossoNumeroUNI(const QString& texto, bool nossoNumero)
{
    exigirDigitos(texto, "M11NossoNumeroUNI");
    if (!nossoNumero) return QString(QChar(char16_t(u'0' + campos_boleto::dvBarraUni(texto))));
    const int d = campos_boleto::somaM11(texto, 9) * 10 % 11;
    return QString::number(d == 10 ? 0 : d);
}

QString DigitaoCobrancaABN(const QString& texto) { return M10LinhaDigitavel(texto); }

QString GerarNossoNumero(int banco, const QString& prefixo, const QString& numero, bool flag, int inteiro1,
                         const QDate& data, int inteiro2, int inteiro3)
{
    Q_UNUSED(inteiro2);
    Q_UNUSED(inteiro3);
    QString nt = dig(numero);
    if (nt.isEmpty()) nt = QStringLiteral("0");
    switch (banco) {
    case 1: {
        const QString q = dig(prefixo);
        if (q.size() > 6) return pad(q, 7) + pad(nt, 10);
        if (q.size() == 6) {
            const QString s = q + pad(nt, 5);
            return s + dvBB(s);
        }
        return pad(q, 4) + pad(nt, 7);
    }
    case 4: {
        const QString s = pad(nt, 7);
        return s + dvResto01Zero(s, 8);
    }
    case 8: case 33: case 351: case 353: {
        const QString s = pad(nt, 12);
        const int r = resto11(s, 9);
        return s + QString::number(r == 10 ? 1 : (r < 2 ? 0 : 11 - r));
    }
    case 27:
        return pad(prefixo, 1) + pad(nt, 6);
    case 41: {
        const QString s = pad(nt, 8);
        return s + DigitosASBACE(s);
    }
    case 84:
        return pad(nt, 11);
    case 85:
        return pad(dig(prefixo), 8) + pad(nt, 9);
    case 91: {
        const QString s = pad(nt, 8);
        return s + dvResto01Zero(data.toString(QStringLiteral("yy")) + s, 9);
    }
    case 136: {
        const QString s = pad(nt, 10);
        return s + dvResto01Zero(s, 9);
    }
    case 104: {
        const QString s = pad(nt, 10);
        Q_UNUSED(inteiro1);
        return s + u'-' + M11NossoNumeroCEF(s);
    }
    case 237: {
        const QString carteira = pad(prefixo.left(2), 2);
        const QString resto = prefixo.mid(2);
        const QString num = resto + pad(nt, 11 - int(resto.size()));
        const QString dv = CalcularDVNossoNumeroUNIPRIME(carteira + num);
        return carteira + u'/' + num + u'-' + dv;
    }
    case 275: case 356:
        return pad(nt, 13);
    case 341: {
        // Eight digits and the modulo-10 digit of the wallet (with agency and
        // account for most wallets) followed by them.
        const QString s = pad(nt, 8);
        const QStringView base = campos_boleto::baseDacItau(prefixo);
        if (!campos_boleto::soDigitos(base) || !campos_boleto::soDigitos(s))
            return s + M10LinhaDigitavel(base.toString() + s); // raises
        QString r(9, Qt::Uninitialized);
        std::copy(s.cbegin(), s.cend(), r.data());
        r[8] = QChar(char16_t(u'0' + campos_boleto::dacItau(base, s)));
        return r;
    }
    case 389: {
        const QString s = pad(nt, 10);
        return s + dvResto01Zero(prefixo.left(4) + s, 9);
    }
    case 399: {
        if (flag) {
            const QString s = pad(dig(prefixo), 5) + pad(nt, 5);
            return s + dvResto01Zero(s, 7);
        }
        const QString s = pad(nt, 13);
        const QString d1 = dvHSBC(s);
        const qint64 soma = (s + d1 + u'4').toLongLong() + dig(prefixo).toLongLong() +
                            data.toString(QStringLiteral("ddMMyy")).toLongLong();
        return s + d1 + u'4' + dvHSBC(QString::number(soma));
    }
    case 409: {
        const QString s = pad(nt, 10);
        return s + M11NossoNumeroUNI(s, true);
    }
    case 422: {
        const QString s = pad(nt, 8);
        const int r = resto11(s, 9);
        return s + QString::number(r == 0 ? 1 : (r == 1 ? 0 : 11 - r));
    }
    case 748: {
        exigirDigitos(prefixo, "GerarNossoNumero");
        const int r = resto11(prefixo, 9);
        const int dv = 11 - r;
        return prefixo.mid(11) + QString::number(dv > 9 ? 0 : dv);
    }
    case 756: {
        const QString s = pad(nt, 7);
        return s + u'-' + dvSicoob(prefixo + s);
    }
    default:
        return QString();
    }
}

QString CalcularFatorVencimento(const QString& banco, const QDate& vencimento)
{
    static const QDate base(1997, 10, 7), base2(2000, 7, 3), limite(2025, 2, 21);
    // Three digits, as the run keeps a bank, read as they are.
    const int b = banco.size() == 3 && campos_boleto::soDigitos(banco)
        ? (banco[0].unicode() - u'0') * 100 + (banco[1].unicode() - u'0') * 10 + (banco[2].unicode() - u'0')
        : banco.toInt();
    qint64 f;
    if (b == 237 || b == 748 || b == 756) {
        f = base.daysTo(vencimento);
        while (f > 9999) f -= 9000;
    } else if (vencimento > limite) {
        f = base2.daysTo(vencimento) % 9000 + 1000;
    } else {
        f = base.daysTo(vencimento);
    }
    if (f < 0) f = 0;
    QString fator(4, Qt::Uninitialized);
    campos_boleto::numeroEm(fator.data(), f, 4);
    return fator;
}

bool ValorCodigoBarra(const Decimal& valor, QString& campo)
{
    // Rounded to cents, the mantissa is the cents times 10^(Scale - 2).
    constexpr std::uint64_t kPorCentavo = [] {
        std::uint64_t p = 1;
        for (int i = 2; i < Decimal::Scale; ++i) p *= 10;
        return p;
    }();
    const Decimal arredondado = valor.round(2);
    if (arredondado.sign() < 0 || arredondado.mantissaHi() != 0) return false;
    std::uint64_t centavos = arredondado.mantissaLo() / kPorCentavo;
    if (centavos >= 10000000000ULL) return false;
    campo.resize(10);
    QChar* p = campo.data();
    for (int i = 9; i >= 0; --i, centavos /= 10) p[i] = QChar(char16_t(u'0' + centavos % 10));
    return true;
}
