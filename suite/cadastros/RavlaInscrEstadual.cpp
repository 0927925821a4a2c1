/*
 * Checks state registrations and lays them out on their masks. A table keyed by state abbreviation
 * pairs each edit mask with a validator; the public check strips the separators, finds the state's
 * entry and hands the bare text to its validator. The validators test the length first, then
 * compare weighted sums with the check digits through the shared helpers. The mask functions are
 * independent of that check: a mask is prepared first, so that its slots are all '0', and then
 * filled.
 */
#include "cadastros/RavlaInscrEstadual.h"
#include <QMap>
#include <initializer_list>

namespace {

// Gives -1 for a character that is not a digit, so the validators must receive digits only.
int dig(QChar c) { return c.digitValue(); }

// Sum of the digits of `d` from `inicio` times the weights, in order.
int somaPesos(const QString& d, std::initializer_list<int> pesos, int inicio = 0)
{
    // The count of weights decides how many digits are read, and at() needs each of them to exist;
    // callers test the length beforehand.
    int s = 0;
    int i = inicio;
    for (int p : pesos) s += dig(d.at(i++)) * p;
    return s;
}

// Weights from `maior` down to 2.
QList<int> pesosDecrescentes(int maior)
{
    QList<int> p;
    for (int w = maior; w >= 2; --w) p << w;
    return p;
}

int somaPesos(const QString& d, const QList<int>& pesos, int inicio = 0)
{
    int s = 0;
    for (int i = 0; i < pesos.size(); ++i) s += dig(d.at(inicio + i)) * pesos.at(i);
    return s;
}

// The most common digit: 11 less the remainder by 11, 0 for remainders 0 and 1.
int dvMod11(int soma)
{
    // A sum of 24 leaves 2 and gives 9. Remainders 0 and 1 would give 11 and 10, which do not fit
    // in one digit.
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

bool confere(const QString& d, int posicao, int dv) { return dig(d.at(posicao)) == dv; }

bool comeca(const QString& d, std::initializer_list<const char*> prefixos)
{
    for (const char* p : prefixos)
        if (d.startsWith(QLatin1String(p))) return true;
    return false;
}

// Nine digits, weights 9..2 on the first eight, the common digit.
bool noveDigitosMod11(const QString& d)
{
    // The length test must come first, as it keeps the reads in range. For 123456789 the first
    // eight digits sum to 156, the remainder is 2 and the digit is 9, so it passes.
    return d.size() == 9 && confere(d, 8, dvMod11(somaPesos(d, pesosDecrescentes(9))));
}

bool validarAC_DF(const QString& d, std::initializer_list<const char*> prefixos)
{
    if (d.size() != 13 || !comeca(d, prefixos)) return false;
    const int d1 = dvMod11(somaPesos(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    if (!confere(d, 11, d1)) return false;
    // The second sum runs over twelve digits, the first check digit included, which is already
    // confirmed at this point.
    return confere(d, 12, dvMod11(somaPesos(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})));
}

bool validarAL(const QString& d)
{
    if (d.size() != 9 || !d.startsWith(QLatin1String("24")) || !QStringLiteral("03578").contains(d.at(2)))
        return false;
    // Multiplying by 10 before the remainder gives the same digit as dvMod11: a sum of 24 gives
    // 240 % 11 = 9, and a result of 10 becomes 0.
    int dv = (somaPesos(d, pesosDecrescentes(9)) * 10) % 11;
    if (dv == 10) dv = 0;
    return confere(d, 8, dv);
}

bool validarAP(const QString& d)
{
    if (d.size() != 9 || !d.startsWith(QLatin1String("03"))) return false;
    // The range of the first eight digits chooses p, added to the sum, and dd, the digit used when
    // the result is 11. For 030170011 the sum is 67, plus 9 makes 76, the remainder is 10 and the
    // digit is 1.
    const qint64 n = d.left(8).toLongLong();
    int p = 0, dd = 0;
    if (n >= 3000001 && n <= 3017000) {
        p = 5;
        dd = 0;
    } else if (n >= 3017001 && n <= 3019022) {
        p = 9;
        dd = 1;
    }
    int dv = 11 - (p + somaPesos(d, pesosDecrescentes(9))) % 11;
    if (dv == 10) dv = 0;
    else if (dv == 11) dv = dd;
    return confere(d, 8, dv);
}

bool validarAM(const QString& d)
{
    if (d.size() != 9) return false;
    const int s = somaPesos(d, pesosDecrescentes(9));
    // The two branches differ only for eight zeros: the sum 0 gives 11, which no digit matches, so
    // an all-zero number is refused.
    const int dv = s < 11 ? 11 - s : dvMod11(s);
    return confere(d, 8, dv);
}

// Eight or nine digits; the second check digit is computed first, the
// modulus (10 or 11) chosen by the first digit (the second for nine digits).
bool validarBA(const QString& d)
{
    if (d.size() != 8 && d.size() != 9) return false;
    const int base = d.size() - 2;   // digits before the check digits
    const int escolha = dig(d.at(d.size() == 8 ? 0 : 1));
    const bool mod10 = escolha <= 5 || escolha == 8;
    auto dv = [mod10](int s) {
        if (mod10) {
            const int r = s % 10;
            return r == 0 ? 0 : 10 - r;
        }
        return dvMod11(s);
    };
    // In 20000026 the leading 2 selects modulus 10: 2 * 7 = 14 gives the last digit 6, then 2 * 8
    // + 6 * 2 = 28 gives the 2 before it.
    const int d2 = dv(somaPesos(d, pesosDecrescentes(base + 1)));
    if (!confere(d, base + 1, d2)) return false;
    // The first check digit weighs the base and the second check digit.
    int s = 0;
    const QList<int> pesos = pesosDecrescentes(base + 2);
    for (int i = 0; i < base; ++i) s += dig(d.at(i)) * pesos.at(i);
    s += d2 * pesos.at(base);
    return confere(d, base, dv(s));
}

bool validarGO(const QString& d)
{
    if (d.size() != 9) return false;
    const int pre = d.left(2).toInt();
    if (pre != 10 && pre != 11 && pre != 15 && !(pre >= 20 && pre <= 29)) return false;
    const int r = somaPesos(d, pesosDecrescentes(9)) % 11;
    // Remainder 0 gives 0. Remainder 1 would give 10, so the digit is 1 inside the number range
    // below and 0 outside it.
    int dv = 11 - r;
    if (r == 0) dv = 0;
    else if (r == 1) {
        const qint64 n = d.left(8).toLongLong();
        dv = (n >= 10103105 && n <= 10119997) ? 1 : 0;
    }
    return confere(d, 8, dv);
}

bool validarMT(QString d)
{
    if (d.size() > 11 || d.size() < 9) return false;
    // Shorter numbers get leading zeros up to eleven digits; the zeros add nothing to the sum but
    // line the other digits up with their weights.
    d = QString(11 - d.size(), u'0') + d;
    return confere(d, 10, dvMod11(somaPesos(d, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2})));
}

// Thirteen digits: municipality (3), number (6), order (2), two check digits.
bool validarMG(const QString& d)
{
    if (d.size() != 13) return false;
    // First digit: a zero put after the municipality, weights 1 and 2 in
    // turn, the digits of each product added; the distance to the next ten.
    const QString e = d.left(3) + u'0' + d.mid(3, 8);
    int s = 0;
    for (int i = 0; i < e.size(); ++i) {
        // i counts from 0, so the second, fourth and later even places are doubled. A 9 there
        // makes 18 and adds 1 + 8 = 9.
        const int prod = dig(e.at(i)) * (i % 2 == 0 ? 1 : 2);
        s += prod / 10 + prod % 10;
    }
    // A sum of 32 gives 8; the outer remainder turns the 10 of an exact ten, such as 30, into 0.
    const int d1 = (10 - s % 10) % 10;
    if (!confere(d, 11, d1)) return false;
    return confere(d, 12, dvMod11(somaPesos(d, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2})));
}

bool validarPR(const QString& d)
{
    if (d.size() != 10) return false;
    if (!confere(d, 8, dvMod11(somaPesos(d, {3, 2, 7, 6, 5, 4, 3, 2})))) return false;
    // The ninth digit, just confirmed, takes part in this sum with weight 2.
    return confere(d, 9, dvMod11(somaPesos(d, {4, 3, 2, 7, 6, 5, 4, 3, 2})));
}

bool validarPE(const QString& d)
{
    if (d.size() == 9) {
        if (!confere(d, 7, dvMod11(somaPesos(d, pesosDecrescentes(8))))) return false;
        // These eight weights reach index 7, so the first check digit counts in the second.
        return confere(d, 8, dvMod11(somaPesos(d, pesosDecrescentes(9))));
    }
    if (d.size() == 14) {   // the former registration (CACEPE)
        int dv = 11 - somaPesos(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        // 10 becomes 0 and 11 becomes 1, so remainder 0 gives 1 here where dvMod11 would give 0.
        if (dv > 9) dv -= 10;
        return confere(d, 13, dv);
    }
    return false;
}

bool validarRJ(const QString& d)
{
    return d.size() == 8 && confere(d, 7, dvMod11(somaPesos(d, {2, 7, 6, 5, 4, 3, 2})));
}

bool validarRN(const QString& d)
{
    if ((d.size() != 9 && d.size() != 10) || !d.startsWith(QLatin1String("20"))) return false;
    // The weights start at the length itself, so nine digits use 9 to 2 and ten digits use 10 to
    // 2, always leaving out the last digit.
    int dv = (somaPesos(d, pesosDecrescentes(d.size())) * 10) % 11;
    if (dv == 10) dv = 0;
    return confere(d, d.size() - 1, dv);
}

bool validarRS(const QString& d)
{
    return d.size() == 10 && confere(d, 9, dvMod11(somaPesos(d, {2, 9, 8, 7, 6, 5, 4, 3, 2})));
}

bool validarRO(const QString& d)
{
    int s = 0;
    if (d.size() == 14) s = somaPesos(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    else if (d.size() == 9) s = somaPesos(d, {6, 5, 4, 3, 2}, 3);   // the municipality does not count
    else return false;
    int dv = 11 - s % 11;
    // As the result lies between 1 and 11, this turns 10 into 0 and 11 into 1.
    if (dv >= 10) dv -= 10;
    return confere(d, d.size() - 1, dv);
}

bool validarRR(const QString& d)
{
    if (d.size() != 9 || !d.startsWith(QLatin1String("24"))) return false;
    // The weights rise from 1 to 8 and the modulus is 9, so a last digit of 9 is never accepted.
    return confere(d, 8, somaPesos(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 9);
}

bool validarSP(const QString& d)
{
    // The remainder itself is the digit, not its distance to 11; a remainder of 10 becomes 0.
    auto digitoSP = [](int s) { return (s % 11) % 10; };
    if (d.startsWith(u'P')) {   // rural producer: P, 8 digits, check digit, 3 digits
        // Without the P the positions match those of the ordinary form, with the check digit at
        // index 8. The last three digits enter no sum.
        const QString n = d.mid(1);
        if (n.size() != 12 || !n.front().isDigit()) return false;
        for (QChar c : n)
            if (!c.isDigit()) return false;
        return confere(n, 8, digitoSP(somaPesos(n, {1, 3, 4, 5, 6, 7, 8, 10})));
    }
    if (d.size() != 12) return false;
    if (!confere(d, 8, digitoSP(somaPesos(d, {1, 3, 4, 5, 6, 7, 8, 10})))) return false;
    // This sum covers the first eleven digits, including the check digit at index 8 and the two
    // digits after it.
    return confere(d, 11, digitoSP(somaPesos(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2})));
}

bool validarTO(const QString& d)
{
    if (d.size() == 9) return noveDigitosMod11(d);
    if (d.size() != 11) return false;
    // The former form carries the kind of company in its 3rd and 4th digits,
    // left out of the computation.
    const QString tipo = d.mid(2, 2);
    if (tipo != QLatin1String("01") && tipo != QLatin1String("02") && tipo != QLatin1String("03") &&
        tipo != QLatin1String("99"))
        return false;
    // Removing the kind leaves eight digits for the weights 9 to 2; the check digit is still read
    // from the full number at index 10.
    return confere(d, 10, dvMod11(somaPesos(d.left(2) + d.mid(4, 6), pesosDecrescentes(9))));
}

// One state's rule. The function receives text without separators: digits, or for SP possibly a
// leading P.
struct TRegra {
    const char* mascara;
    bool (*validar)(const QString&);
};

const QMap<QString, TRegra>& regras()
{
    // Built on the first call and kept, so the returned reference and its iterators stay valid.
    // QMap orders the keys, which makes the list of states alphabetical. A validator may accept
    // more lengths than its mask has slots, as TO does with eleven digits.
    static const QMap<QString, TRegra> r{
        {"AC", {"00.000.000/000-00", [](const QString& d) { return validarAC_DF(d, {"01"}); }}},
        {"AL", {"000000000", validarAL}},
        {"AM", {"00.000.000-0", validarAM}},
        {"AP", {"000000000", validarAP}},
        {"BA", {"0000000-00", validarBA}},
        {"CE", {"00000000-0", noveDigitosMod11}},
        {"DF", {"00000000000-00", [](const QString& d) { return validarAC_DF(d, {"07", "08"}); }}},
        {"ES", {"000.000.00-0", noveDigitosMod11}},
        {"GO", {"00.000.000-0", validarGO}},
        {"MA", {"000000000", [](const QString& d) { return d.startsWith(QLatin1String("12")) && noveDigitosMod11(d); }}},
        {"MG", {"000.000.000/0000", validarMG}},
        {"MS", {"00000000-0", [](const QString& d) { return comeca(d, {"28", "50"}) && noveDigitosMod11(d); }}},
        {"MT", {"0000000000-0", [](const QString& d) { return validarMT(d); }}},
        {"PA", {"00-000000-0", [](const QString& d) { return comeca(d, {"15", "75", "76", "77", "78", "79"}) && noveDigitosMod11(d); }}},
        {"PB", {"00000000-0", noveDigitosMod11}},
        {"PE", {"0000000-00", validarPE}},
        {"PI", {"000000000", noveDigitosMod11}},
        {"PR", {"00000000-00", validarPR}},
        {"RJ", {"00.000.00-0", validarRJ}},
        {"RN", {"00.000.000-0", validarRN}},
        {"RO", {"0000000000000-0", validarRO}},
        {"RR", {"00000000-0", validarRR}},
        {"RS", {"000/0000000", validarRS}},
        {"SC", {"000.000.000", noveDigitosMod11}},
        {"SE", {"00000000-0", noveDigitosMod11}},
        {"SP", {"000.000.000.000", validarSP}},
        {"TO", {"00000000-0", validarTO}},
    };
    return r;
}

} // namespace

QString MascaraInscrEstadual(const QString& siglaEstado)
{
    const auto it = regras().find(siglaEstado.trimmed().toUpper());
    return it == regras().end() ? QString() : QString::fromLatin1(it->mascara);
}

QStringList EstadosInscrEstadual() { return regras().keys(); }

bool ValidarInscrEstSINTEGRA(const QString& inscricao, const QString& mascara, const QString& siglaEstado,
                             bool permitirIsento)
{
    const QString texto = inscricao.trimmed().toUpper();
    // This comes before the state lookup, so with permitirIsento off a blank text is refused even
    // for an unknown state.
    if (texto.isEmpty() || texto == QLatin1String("ISENTO")) return permitirIsento;
    const auto it = regras().find(siglaEstado.trimmed().toUpper());
    if (it == regras().end()) return true;
    QString d;
    // "12.345.678-9" is reduced to 123456789. A P is kept only as the first character, and a
    // character that is neither a digit nor a separator or mask literal refuses the whole text.
    for (QChar c : texto) {
        if (c.isDigit() || (c == u'P' && d.isEmpty())) d += c;
        else if (c.isSpace() || c == u'.' || c == u'-' || c == u'/' || (mascara.contains(c) && c != u'0')) continue;
        else return false;
    }
    // Text made only of separators ends here, which also guarantees that front() below has a
    // character to read.
    if (d.isEmpty()) return false;
    // The other states' validators compute with every character as a digit, so a P must not reach
    // them.
    if (d.front() == u'P' && siglaEstado.trimmed().toUpper() != QLatin1String("SP")) return false;
    return it->validar(d);
}

QString PrepararMascara(const QString& mascara, bool somenteDigitos)
{
    QString m = mascara.trimmed();
    // A mask of the form "mask;keep literals;blank" keeps its first part.
    const int sep = m.indexOf(u';');
    if (sep >= 0) m = m.left(sep);
    // FormatarConteudoMascara counts only '0' as a slot, so "999.999;1;_" has to become "000.000"
    // before it is used there.
    if (somenteDigitos)
        for (QChar& c : m)
            if (c == u'9' || c == u'#') c = u'0';
    return m;
}

QString FormatarConteudoMascara(const QString& texto, const QString& mascara, int tamanho)
{
    QString conteudo;
    for (QChar c : texto)
        if (c.isLetterOrNumber()) conteudo += c;
    const int vagas = int(mascara.count(u'0'));
    QString r;
    // Equal counts keep at(i++) in range below. On "00000000-0", "123456789" becomes "12345678-9",
    // while "1234" stays as it is. Text without letters or digits comes back trimmed.
    if (mascara.isEmpty() || vagas != conteudo.size()) {
        r = conteudo.isEmpty() ? texto.trimmed() : conteudo;
    } else {
        int i = 0;
        for (QChar c : mascara) r += (c == u'0') ? conteudo.at(i++) : c;
    }
    // The literals count towards tamanho, so a masked result can lose its last digits here.
    if (tamanho > 0 && r.size() > tamanho) r = r.left(tamanho);
    return r;
}
