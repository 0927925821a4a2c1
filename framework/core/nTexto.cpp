/*
 * Pads, strips and masks text, formats and parses numbers and dates in the Brazilian notation, and
 * gives the time to the business code. The cleaning functions build on one another:
 * LimparStrToAlphaNumeric takes accents off through LimparAcentuacao, and the postal code and
 * telephone functions reduce their input with LimparStrToInteger. FormatarValor cuts a mask into
 * sections, picks one by the sign of the rounded value, turns it into items and writes the digits
 * over them. Most functions depend on their arguments alone; the state kept between calls is the
 * accent table, built on first use, and the replaceable clock, which a mutex guards.
 */
#include "core/nTexto.h"
#include "core/nTelefone.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

namespace {

// Just '0' to '9': QChar::isDigit would also accept the digits of other scripts, which the
// cleaning functions have to drop.
bool ehDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool ehLetraAscii(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

} // namespace

QString PreencherEsquerda(const QString& texto, int tamanho, QChar caractere)
{
    // A width of zero or less gives an empty text, so the sizes computed below stay positive.
    if (tamanho <= 0) return QString();
    if (texto.size() >= tamanho) return texto.right(tamanho);
    // One allocation: the fill, then the text.
    QString saida(tamanho, Qt::Uninitialized);
    QChar* p = saida.data();
    // At least 1 here, since a text as long as the width or longer has already returned. "42" in 5
    // with '0' gives 3 fill characters, then the text: "00042".
    const qsizetype preencher = tamanho - texto.size();
    std::fill(p, p + preencher, caractere);
    std::copy(texto.cbegin(), texto.cend(), p + preencher);
    return saida;
}

QString PreencherDireita(const QString& texto, int tamanho, QChar caractere)
{
    if (tamanho <= 0) return QString();
    // A text exactly as long as the width also leaves here, unchanged, so the fill below has at
    // least one character.
    if (texto.size() >= tamanho) return texto.left(tamanho);
    return texto + QString(tamanho - texto.size(), caractere);
}

namespace {

// Canonical decomposition splits "á" into "a" and a combining accent;
// dropping the combining marks leaves the base letters.
QString semMarcas(const QString& texto)
{
    // Form D is the canonical decomposition, so a letter that has none, such as "ø", passes
    // through as it is. Only non-spacing marks are dropped below; blanks and punctuation remain.
    const QString decomposto = texto.normalized(QString::NormalizationForm_D);
    QString saida;
    saida.reserve(decomposto.size());
    for (const QChar c : decomposto) {
        if (c.category() != QChar::Mark_NonSpacing) saida += c;
    }
    return saida;
}

// What semMarcas makes of each Latin-1 character alone: one character (its
// base letter, or itself), or 0xFFFF when it makes anything else. A Latin-1
// character decomposes into its base and accents only, and nothing in a
// decomposition joins its neighbours, so a Latin-1 text is taken character
// by character through this table, without decomposing the whole.
struct TnSemAcentoLatin1 {
    // Indexed by the character code, 0 to 255.
    char16_t c[256];
};

const TnSemAcentoLatin1& semAcentoLatin1()
{
    // Built on the first call and kept. The language runs the initialisation of a static local
    // once even when several threads arrive together, so no lock is needed.
    static const TnSemAcentoLatin1 tabela = [] {
        TnSemAcentoLatin1 t{};
        for (int i = 0; i < 256; ++i) {
            const QString s = semMarcas(QString(QChar(char16_t(i))));
            // "Ç" decomposes into "C" and a cedilla, the cedilla is dropped, and the entry holds
            // 'C'. The 0xFFFF mark sends LimparAcentuacao to the full decomposition.
            t.c[i] = s.size() == 1 && s[0].unicode() < 0x100 ? s[0].unicode() : char16_t(0xFFFF);
        }
        return t;
    }();
    return tabela;
}

} // namespace

QString LimparAcentuacao(const QString& texto)
{
    // A text of ASCII alone has no accent to take off.
    const QChar* inicio = texto.constData();
    const QChar* fim = inicio + texto.size();
    const QChar* p = inicio;
    // Four characters at a time while all are ASCII (one test of their bits).
    while (fim - p >= 4) {
        quint64 quatro;
        std::memcpy(&quatro, p, sizeof quatro);
        // The mask covers bits 7 to 15 of each of the four UTF-16 units, so a nonzero result means
        // that one of them is 0x80 or above. It is the same in the four units, so byte order does
        // not matter. Leaving here keeps p at the start of the group, and the loop below finds the
        // exact character.
        if (quatro & 0xFF80FF80FF80FF80ull) break;
        p += 4;
    }
    while (p < fim && p->unicode() < 0x80) ++p;
    // Reached by an empty text as well; the result shares the data of the argument.
    if (p == fim) return texto;
    const TnSemAcentoLatin1& tabela = semAcentoLatin1();
    // Sized as the input because the table gives one character for one character; a text that
    // would break this leaves through semMarcas below.
    QString saida(texto.size(), Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(saida.data());
    std::copy(reinterpret_cast<const char16_t*>(inicio), reinterpret_cast<const char16_t*>(p), o);
    o += p - inicio;
    for (; p < fim; ++p) {
        const char16_t u = p->unicode();
        const char16_t base = u < 0x100 ? tabela.c[u] : char16_t(0xFFFF);
        // A character above 0xFF, a loose combining accent among them, has no entry in the table.
        // What was written so far is dropped and the whole text is decomposed, because a combining
        // mark makes the result shorter than the input.
        if (base == 0xFFFF) return semMarcas(texto);
        *o++ = base;
    }
    return saida;
}

QString LimparStrToInteger(const QString& texto, const QString& padrao)
{
    // A text of digits alone is its own answer (no copy).
    if (!texto.isEmpty() && std::all_of(texto.cbegin(), texto.cend(), ehDigito)) return texto;
    QString saida;
    saida.reserve(texto.size());
    for (const QChar c : texto)
        if (ehDigito(c)) saida += c;
    // The default answers for an empty text and for one without a digit, such as "abc".
    return saida.isEmpty() ? padrao : saida;
}

QString LimparStrToAlphaNumeric(const QString& texto, const QString& padrao, bool apenasLetras,
                                const QString& permitidos)
{
    // A text every character of which is kept is its own answer (no copy).
    const auto mantido = [apenasLetras](QChar c) { return ehLetraAscii(c) || (!apenasLetras && ehDigito(c)); };
    // `permitidos` is left out of this quick test, so a text holding one of those characters takes
    // the longer way below and is still kept whole.
    if (!texto.isEmpty() && std::all_of(texto.cbegin(), texto.cend(), mantido)) return texto;
    // Written in place: what is kept is never longer than the text.
    const QString semAcento = LimparAcentuacao(texto);
    QString saida(semAcento.size(), Qt::Uninitialized);
    QChar* o = saida.data();
    for (const QChar c : semAcento) {
        // Accents are already off when `permitidos` is looked at, so an accented letter listed
        // there matches nothing; its base letter is kept as a letter.
        if (ehLetraAscii(c) || (!apenasLetras && ehDigito(c)) || (!permitidos.isEmpty() && permitidos.contains(c)))
            *o++ = c;
    }
    // The buffer was made at full length without being filled: what lies beyond the last character
    // written is garbage and has to be cut.
    saida.truncate(o - saida.constData());
    return saida.isEmpty() ? padrao : saida;
}

QString TirarMascaraCEP(const QString& cep)
{
    return LimparStrToInteger(cep);
}

QString FormatarTelefone(const QString& ddd, const QString& numero)
{
    QString n = numero;
    // The dash goes before the last four digits: "32345678" becomes "3234-5678" and "933334444"
    // becomes "93333-4444".
    if (n.size() == 8 || n.size() == 9) n.insert(n.size() - 4, u'-');
    if (ddd.isEmpty()) return n;
    const QString area = QStringLiteral("(%1)").arg(ddd);
    // The blank is written only between two parts, so an area code alone gives "(48)" with nothing
    // after it.
    return n.isEmpty() ? area : area + u' ' + n;
}

QString SetMascaraTelefone(const QString& fone, int tipo)
{
    const QString digitos = LimparStrToInteger(fone);
    // Two digits of area code and a number of eight or nine. With twelve digits or more the area
    // code is not split off either, and the number part is the whole run.
    const bool comArea = digitos.size() == 10 || digitos.size() == 11;
    if (tipo == 0) return comArea ? FormatarTelefone(digitos.left(2), QString()) : QString();
    // "4832345678" has ten digits, so the first two go and "3234-5678" is returned. A `tipo` other
    // than 0 ends here.
    return FormatarTelefone(QString(), comArea ? digitos.mid(2) : digitos);
}

QString TextoDeInteiro(qint64 n)
{
    // Nineteen digits and a sign is the longest text a qint64 gives, so the buffer cannot
    // overflow.
    char16_t buf[20]; // "-9223372036854775808"
    char16_t* const fim = buf + 20;
    char16_t* o = fim;
    // The subtraction is done unsigned: negating the lowest qint64 as a signed value would
    // overflow, while here it gives 9223372036854775808.
    quint64 u = n < 0 ? 0 - quint64(n) : quint64(n);
    // Digits come out from the last to the first, so the buffer is filled backwards from its end.
    // The test comes after the body so that 0 still writes one digit.
    do {
        *--o = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (n < 0) *--o = u'-';
    return QString(reinterpret_cast<const QChar*>(o), qsizetype(fim - o));
}

int VarToIntDef(const QVariant& valor, int padrao)
{
    if (!valor.isValid() || valor.isNull()) return padrao;
    const int tipo = valor.metaType().id();
    // Narrows a 64-bit value to int, giving the default when it does not fit instead of cutting
    // off its high bits.
    auto faixa = [padrao](long long v) {
        return v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max() ? padrao : int(v);
    };
    switch (tipo) {
    case QMetaType::Bool:
        return valor.toBool() ? 1 : 0;
    // The common kinds read where they are, without the general conversion.
    case QMetaType::Int:
        // The type id was just checked, so the stored data is an int and the cast reads it as what
        // it is.
        return *static_cast<const int*>(valor.constData());
    case QMetaType::LongLong:
        return faixa(*static_cast<const qlonglong*>(valor.constData()));
    case QMetaType::Short: case QMetaType::Long: case QMetaType::Char: case QMetaType::SChar:
        return faixa(valor.toLongLong());
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::ULong: case QMetaType::ULongLong:
    case QMetaType::UChar: {
        // Unsigned kinds have their own path: the largest 64-bit value taken as signed would be
        // -1, which would pass the range test.
        const qulonglong u = valor.toULongLong();
        return u > qulonglong(std::numeric_limits<int>::max()) ? padrao : int(u);
    }
    default:
        break;
    }
    if (tipo == qMetaTypeId<Decimal>() || tipo == QMetaType::Double || tipo == QMetaType::Float) {
        Decimal d;
        try {
            d = Decimal::fromVariant(valor);
        } catch (const std::exception&) {
            // A value Decimal refuses counts as no integer and gives the default.
            return padrao;
        }
        // 12.0 passes as 12, while 12.5 differs from its truncated value and gives the default.
        if (d.trunc(0) != d) return padrao;
        // Checked while still a Decimal, before the conversions to 64 bits and to int could lose
        // the value.
        if (d > Decimal(std::numeric_limits<int>::max()) || d < Decimal(std::numeric_limits<int>::min()))
            return padrao;
        return int(d.toLongLong());
    }
    if (!valor.canConvert<QString>()) return padrao;
    bool ok = false;
    // toInt refuses a fraction, trailing letters and numbers beyond int, so "12.0" as text gives
    // the default although 12.0 as a number gives 12.
    const int v = valor.toString().trimmed().toInt(&ok, 10);
    return ok ? v : padrao;
}

QStringList StrToStrArray(const QString& texto, const QString& separador)
{
    // A split of an empty text would give one empty piece instead of none.
    if (texto.isEmpty()) return {};
    // An empty separator would make split cut between characters; the text is kept as a single
    // piece.
    if (separador.isEmpty()) return {texto};
    return texto.split(separador, Qt::KeepEmptyParts);
}

QString PegarProximoToken(QString& texto, const QString& separador)
{
    // An empty separator counts as not found, so the whole text is the token and a loop over the
    // tokens ends.
    const qsizetype pos = separador.isEmpty() ? -1 : texto.indexOf(separador);
    if (pos < 0) {
        QString token = texto;
        texto.clear();
        return token;
    }
    QString token = texto.left(pos);
    // "a;b;c" returns "a" and leaves "b;c". "a;" also returns "a" and leaves an empty text, so a
    // loop that stops on an empty text does not see the empty piece after the last separator.
    texto.remove(0, pos + separador.size());
    return token;
}

// ---------------------------------------------------------------------------
// Number masks

namespace {

struct ItemMascara {
    enum Tipo { Zero, Sustenido, Ponto, Virgula, Literal } tipo;
    QString texto; // Literal only
};

// Splits a mask in its ';' sections, ignoring ';' inside quotes.
QStringList secoes(const QString& mascara)
{
    QStringList lista;
    QString atual;
    // The quote character that is open, or null outside quotes. Only the same character closes it,
    // so "it's" within double quotes is plain text.
    QChar aspa;
    for (const QChar c : mascara) {
        if (!aspa.isNull()) {
            if (c == aspa) aspa = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            aspa = c;
        } else if (c == QLatin1Char(';')) {
            lista << atual;
            atual.clear();
            continue;
        }
        // The quotes stay in the section because itens needs them to tell literal text from
        // placeholders.
        atual += c;
    }
    // Added even when empty, so there is at least one section and FormatarValor can read the first
    // without a test. "0;" gives "0" and "".
    lista << atual;
    return lista;
}

std::vector<ItemMascara> itens(const QString& secao)
{
    std::vector<ItemMascara> lista;
    for (qsizetype i = 0; i < secao.size(); ++i) {
        const QChar c = secao[i];
        if (c == QLatin1Char('0')) lista.push_back(ItemMascara{ItemMascara::Zero, {}});
        else if (c == QLatin1Char('#')) lista.push_back(ItemMascara{ItemMascara::Sustenido, {}});
        else if (c == QLatin1Char('.')) lista.push_back(ItemMascara{ItemMascara::Ponto, {}});
        else if (c == QLatin1Char(',')) lista.push_back(ItemMascara{ItemMascara::Virgula, {}});
        else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype fim = secao.indexOf(c, i + 1);
            // A quote without its pair runs to the end of the section.
            const qsizetype ate = fim < 0 ? secao.size() : fim;
            lista.push_back(ItemMascara{ItemMascara::Literal, secao.mid(i + 1, ate - i - 1)});
            // Left on the closing quote, which the loop's increment then passes.
            i = ate;
        } else {
            lista.push_back(ItemMascara{ItemMascara::Literal, QString(c)});
        }
    }
    return lista;
}

bool ehDigitoMascara(const ItemMascara& it)
{
    return it.tipo == ItemMascara::Zero || it.tipo == ItemMascara::Sustenido;
}

// Decimals of a section: the digit placeholders after its first '.'.
int casasDecimais(const std::vector<ItemMascara>& it)
{
    int casas = 0;
    bool depois = false;
    for (const auto& i : it) {
        if (i.tipo == ItemMascara::Ponto) depois = true;
        else if (depois && ehDigitoMascara(i)) ++casas;
    }
    return casas;
}

// Formats the magnitude of `valor` with one section; `sinal` is written first.
QString formatarSecao(const Decimal& valor, const std::vector<ItemMascara>& it, bool sinal)
{
    // Only the first '.' is the decimal point; a later one is neither a digit nor a literal and
    // writes nothing.
    qsizetype ponto = -1;
    for (qsizetype i = 0; i < qsizetype(it.size()); ++i)
        if (it[i].tipo == ItemMascara::Ponto) { ponto = i; break; }
    const qsizetype fimInteiro = ponto < 0 ? qsizetype(it.size()) : ponto;

    bool milhar = false;
    int posInteiro = 0;      // integer placeholders
    int primeiroZero = -1;   // index of the first '0' among them
    for (qsizetype i = 0; i < qsizetype(it.size()); ++i) {
        // Looked for in the whole section: a ',' after the point turns the thousands separators on
        // too.
        if (it[i].tipo == ItemMascara::Virgula) milhar = true;
        if (i < fimInteiro && ehDigitoMascara(it[i])) {
            if (it[i].tipo == ItemMascara::Zero && primeiroZero < 0) primeiroZero = posInteiro;
            ++posInteiro;
        }
    }
    // Digits always written: from the first '0' to the point ("#0#" -> 2).
    const int minInteiro = primeiroZero < 0 ? 0 : posInteiro - primeiroZero;
    // For "0.0#" the maximum is 2 and the minimum 1: the position of the last '0' tells how many
    // decimals are written even when they are zeros.
    int maxFrac = 0, minFrac = 0;
    if (ponto >= 0) {
        for (qsizetype i = ponto + 1; i < qsizetype(it.size()); ++i) {
            if (!ehDigitoMascara(it[i])) continue;
            ++maxFrac;
            if (it[i].tipo == ItemMascara::Zero) minFrac = maxFrac;
        }
    }

    // "1234.5600" -> integer digits and decimals of the rounded magnitude.
    const QString texto = valor.abs().toString(maxFrac);
    const qsizetype p = texto.indexOf(QLatin1Char('.'));
    QString inteiro = p < 0 ? texto : texto.left(p);
    QString frac = p < 0 ? QString() : texto.mid(p + 1);
    // A zero integer part has no digit of its own, so "#.00" of 0.5 gives ",50"; the padding below
    // brings the '0' back for masks that ask for it.
    if (inteiro == QLatin1String("0")) inteiro.clear();
    if (inteiro.size() < minInteiro) inteiro = QString(minInteiro - inteiro.size(), QLatin1Char('0')) + inteiro;
    // Trailing zeros go down to the minimum: 2.50 with "0.##" keeps "5", and with "0.00" keeps
    // "50".
    qsizetype nFrac = frac.size();
    while (nFrac > minFrac && frac[nFrac - 1] == QLatin1Char('0')) --nFrac;
    frac.truncate(nFrac);

    QString saida;
    if (sinal) saida += QLatin1Char('-');
    const qsizetype L = inteiro.size();
    auto escreverDigitos = [&](qsizetype de, qsizetype ate) {
        for (qsizetype d = de; d < ate; ++d) {
            saida += inteiro[d];
            // Digits still to come before the point. In 1234567 it is 6 after the '1' and 3 after
            // the '4', which gives "1.234.567".
            const qsizetype resto = L - 1 - d;
            if (milhar && resto > 0 && resto % 3 == 0) saida += QLatin1Char('.');
        }
    };

    int k = 0; // integer placeholder index
    for (qsizetype i = 0; i < fimInteiro; ++i) {
        const ItemMascara& item = it[i];
        if (item.tipo == ItemMascara::Literal) { saida += item.texto; continue; }
        if (!ehDigitoMascara(item)) continue;
        // When the number has more digits than the mask has placeholders, the first placeholder
        // writes the surplus too: "0" of 1234 writes "123" here and "4" below.
        if (k == 0 && L > posInteiro) escreverDigitos(0, L - posInteiro);
        const qsizetype posicao = posInteiro - k; // digits from here to the point
        // A placeholder to the left of the first digit writes nothing: for 7 in "##0" the
        // positions are 3, 2 and 1, and only the last is within the single digit. Literals between
        // placeholders thus keep their place.
        if (posicao <= L) escreverDigitos(L - posicao, L - posicao + 1);
        ++k;
    }
    // A mask such as ".00" has no integer placeholder, yet the integer digits are not lost: 12.5
    // gives "12,50".
    if (posInteiro == 0) escreverDigitos(0, L);

    if (ponto >= 0) {
        // The comma depends on the decimals left, not on the mask: "0.##" of 3 gives "3".
        if (!frac.isEmpty()) saida += QLatin1Char(',');
        int j = 0;
        for (qsizetype i = ponto + 1; i < qsizetype(it.size()); ++i) {
            const ItemMascara& item = it[i];
            if (item.tipo == ItemMascara::Literal) saida += item.texto;
            else if (ehDigitoMascara(item)) {
                if (j < frac.size()) saida += frac[j];
                ++j;
            }
        }
    }
    return saida;
}

} // namespace

namespace {

// A money mask ("#,##0.00", "###,##0.00"...): one section of '#' and ','
// (a ',' at least) ending in "0.00". It writes what toStringBR(2) writes:
// the lines of a batch format thousands of amounts with it, without reading
// the mask each time.
bool ehMascaraDinheiro(const QString& mascara)
{
    const qsizetype n = mascara.size();
    // The shortest mask accepted has one ',' before "0.00". A quote, a ';' or another literal
    // fails the loop below and goes through the general formatting.
    if (n < 5 || !mascara.endsWith(QLatin1String("0.00"))) return false;
    bool virgula = false;
    for (qsizetype i = 0; i < n - 4; ++i) {
        const QChar c = mascara.at(i);
        if (c == u',') virgula = true;
        else if (c != u'#') return false;
    }
    return virgula;
}

} // namespace

QString FormatarValor(const Decimal& valor, const QString& mascara)
{
    // An empty mask writes the decimals as they are, without rounding and without thousands
    // separators.
    if (mascara.isEmpty()) return valor.toString().replace(QLatin1Char('.'), QLatin1Char(','));
    if (ehMascaraDinheiro(mascara)) return valor.toStringBR(2);
    const QStringList sec = secoes(mascara);
    const std::vector<ItemMascara> positiva = itens(sec[0]);
    // The section is chosen by the rounded value, so that no minus is left on a zero: -0.004 with
    // "0.00" gives "0,00". The decimals of the first section decide this, even when another
    // section is then used.
    const Decimal arredondado = valor.round(casasDecimais(positiva));
    if (arredondado.isZero() && sec.size() > 2 && !sec[2].isEmpty())
        return formatarSecao(Decimal(), itens(sec[2]), false);
    // The sign is left to the section itself: -5 with "0.00;(0.00)" gives "(5,00)". With an empty
    // or absent second section the first one is used and '-' is written before it.
    if (arredondado.sign() < 0 && sec.size() > 1 && !sec[1].isEmpty())
        return formatarSecao(valor, itens(sec[1]), false);
    return formatarSecao(valor, positiva, arredondado.sign() < 0);
}

// ---------------------------------------------------------------------------
// Dates and the clock

QString FormatarData(const QDate& data)
{
    if (!data.isValid()) return QString();
    int ano = 0, mes = 0, dia = 0;
    data.getDate(&ano, &mes, &dia);
    // The digits below have room for a year of four digits without sign; other years go through
    // Qt's formatting.
    if (ano < 1 || ano > 9999) return data.toString(QStringLiteral("dd/MM/yyyy"));
    // The digits written in place: reading the format would cost the batch
    // processes more than the date itself.
    QString r(10, Qt::Uninitialized);
    QChar* s = r.data();
    const auto doisDigitos = [](QChar* p, int v) {
        p[0] = QLatin1Char(char('0' + v / 10));
        p[1] = QLatin1Char(char('0' + v % 10));
    };
    doisDigitos(s, dia);
    s[2] = u'/';
    doisDigitos(s + 3, mes);
    s[5] = u'/';
    // The year goes in two halves: 2024 is written as 20 and 24.
    doisDigitos(s + 6, ano / 100);
    doisDigitos(s + 8, ano % 100);
    return r;
}

QDate StrToDateBR(const QString& texto)
{
    const QString t = texto.trimmed();
    // Eight digits typed without separators: ddMMyyyy.
    if (t.size() == 8 && std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); }))
        return QDate::fromString(t, QStringLiteral("ddMMyyyy"));
    return QDate::fromString(t, QStringLiteral("d/M/yyyy"));
}

QDateTime StrToDateTimeBR(const QString& texto)
{
    // Runs of blanks become one, so the date is the part before the first blank and the rest is
    // the time.
    const QString t = texto.simplified();
    const QDate d = StrToDateBR(t.section(u' ', 0, 0));
    if (!d.isValid()) return QDateTime();
    const QString hora = t.section(u' ', 1);
    if (hora.isEmpty()) return QDateTime(d, QTime(0, 0));
    const QTime h = QTime::fromString(hora, hora.count(u':') == 2 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
    // A wrong time makes the whole result invalid; the date is not returned on its own.
    return h.isValid() ? QDateTime(d, h) : QDateTime();
}

int MesesEntreDataInicialEFinal(const QDate& inicial, const QDate& final)
{
    if (!inicial.isValid() || !final.isValid()) return 0;
    // From November 2023 to February 2024: 12 + (2 - 11) = 3.
    return (final.year() - inicial.year()) * 12 + (final.month() - inicial.month());
}

namespace {
// Guards s_relogio, which one thread may replace while another reads it.
std::mutex s_mutexRelogio;
std::function<QDateTime()> s_relogio;
} // namespace

QDateTime Now()
{
    std::function<QDateTime()> relogio;
    {
        // The function is copied under the lock and called after its release. A clock that itself
        // calls Now or SetRelogio does not block, and one replaced meanwhile lives until its call
        // ends.
        std::lock_guard<std::mutex> trava(s_mutexRelogio);
        relogio = s_relogio;
    }
    return relogio ? relogio() : QDateTime::currentDateTime();
}

QDate Date()
{
    // Taken from Now, so a clock fixed by SetRelogio holds for both.
    return Now().date();
}

void SetRelogio(std::function<QDateTime()> relogio)
{
    std::lock_guard<std::mutex> trava(s_mutexRelogio);
    s_relogio = std::move(relogio);
}
