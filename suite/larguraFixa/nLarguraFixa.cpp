/*
 * Writes and reads records made of fields at fixed positions. A table of fields is checked once,
 * when the record is built, to cover its positions with no gap or overlap, so writing can just
 * append field after field and reading can slice by position. On the way out, values are matched
 * to fields, padded to width, encoded and given a line end. On the way in, bytes are split into
 * lines, from memory or a block at a time, decoded, matched to a record by their marks, and
 * numbers and dates are checked before the line is handed over. Read lines, files and readers
 * point to the record or file description they were given without owning it, so those must live
 * longer.
 */
#include "larguraFixa/nLarguraFixa.h"
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include "core/nTexto.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace larguraFixa {

// ------------------------------------------------------------------ rows

namespace {

// Common start of the factories below, which then set what their own kind adds. Positions count
// from 1: start 4 and size 3 cover 4-6.
TnCampoFixo campo(const QString& nome, int inicio, int tamanho, TnTipoCampo tipo)
{
    TnCampoFixo c;
    c.Nome = nome;
    c.Inicio = inicio;
    c.Tamanho = tamanho;
    c.Tipo = tipo;
    return c;
}

QString posicoes(const TnCampoFixo& c) { return QStringLiteral("%1-%2").arg(c.Inicio).arg(c.Fim()); }

// Accepts only 0 to 9 of ASCII, because the callers turn a character into its value by subtracting
// '0'. An empty text passes, which is how lerNumero comes to read a blank field as 0.
bool soDigitos(QStringView t)
{
    for (const QChar ch : t)
        if (ch < u'0' || ch > u'9') return false;
    return true;
}

// The digits of a number field, blanks around them ignored (none: 0); false
// when anything else is there or the number has more than 18 digits.
bool lerNumero(QStringView t, qint64& valor)
{
    // The order matters: blanks go first so that the zeros are at the front, and the zeros go
    // before the size is measured. A field of 20 positions holding 00000000000000000123 is thus
    // read as 123 instead of being refused for its length.
    t = t.trimmed();
    while (t.size() > 1 && t.front() == u'0') t = t.sliced(1);
    // Eighteen nines still fit a qint64, so the sum below cannot overflow. On a refusal `valor`
    // keeps what it had.
    if (t.size() > 18 || !soDigitos(t)) return false;
    qint64 v = 0;
    for (const QChar ch : t) v = v * 10 + (ch.unicode() - u'0');
    valor = v;
    return true;
}

// 10^n, n from 0 to 18.
qint64 potenciaDez(int n)
{
    // 10^18 is the largest power of ten a qint64 holds; n = 19 would overflow.
    qint64 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The number at two positions of a date's digits.
int doisDigitos(QStringView t, int i) { return (t[i].unicode() - u'0') * 10 + (t[i + 1].unicode() - u'0'); }

} // namespace

TnCampoFixo Numero(const QString& nome, int inicio, int tamanho) { return campo(nome, inicio, tamanho, TnTipoCampo::Numero); }
TnCampoFixo Texto(const QString& nome, int inicio, int tamanho) { return campo(nome, inicio, tamanho, TnTipoCampo::Texto); }

// Built on TextoLivre, so a long name is cut to the field. The accents and the case are changed
// when the field is written, not here.
TnCampoFixo Nome(const QString& nome, int inicio, int tamanho)
{
    TnCampoFixo c = TextoLivre(nome, inicio, tamanho);
    c.Maiusculas = true;
    return c;
}

// With Cortar a text longer than the field loses its end; a field made by Texto refuses it with an
// error.
TnCampoFixo TextoLivre(const QString& nome, int inicio, int tamanho)
{
    TnCampoFixo c = campo(nome, inicio, tamanho, TnTipoCampo::Texto);
    c.Cortar = true;
    return c;
}

// The decimals are implied, with no separator in the file: 1234.56 in 10 positions with 2 decimals
// is 0000123456.
TnCampoFixo Valor(const QString& nome, int inicio, int tamanho, int decimais)
{
    TnCampoFixo c = campo(nome, inicio, tamanho, TnTipoCampo::Valor);
    c.Decimais = decimais;
    return c;
}

// The width follows from the format, 6 positions for a two-digit year and 8 for the others, so the
// format cannot disagree with the size.
TnCampoFixo Data(const QString& nome, int inicio, TnFormatoData formato)
{
    TnCampoFixo c = campo(nome, inicio, formato == TnFormatoData::DDMMAA ? 6 : 8, TnTipoCampo::Data);
    c.Formato = formato;
    return c;
}

// The width is the length of the text, which is what the record's constructor demands of a
// constant.
TnCampoFixo Constante(const QString& nome, int inicio, const QString& texto)
{
    TnCampoFixo c = campo(nome, inicio, int(texto.size()), TnTipoCampo::Constante);
    c.Constante = texto;
    return c;
}

// The name is made from the positions because names must be unique within a record: 5 blanks from
// position 3 are "brancos 3-7".
TnCampoFixo Brancos(int inicio, int tamanho)
{
    return campo(QStringLiteral("brancos %1-%2").arg(inicio).arg(inicio + tamanho - 1), inicio, tamanho,
                 TnTipoCampo::Brancos);
}

TnCampoFixo Zeros(int inicio, int tamanho)
{
    return campo(QStringLiteral("zeros %1-%2").arg(inicio).arg(inicio + tamanho - 1), inicio, tamanho,
                 TnTipoCampo::Zeros);
}

// ------------------------------------------------------------------ errors

EnLarguraFixa::EnLarguraFixa(const QString& mensagem, const QString& leiaute, const QString& registro,
                             const QString& campo)
    : EnException(mensagem), m_leiaute(leiaute), m_registro(registro), m_campo(campo),
      m_what(QStringLiteral("%1 [leiaute %2, registro %3, campo %4]").arg(mensagem, leiaute, registro, campo).toStdString())
{
}

// ------------------------------------------------------------------ record

TnRegistroFixo::TnRegistroFixo(const QString& leiaute, const QString& nome, int tamanho, const QList<TnCampoFixo>& campos)
    : m_leiaute(leiaute), m_nome(nome), m_tamanho(tamanho), m_campos(campos)
{
    // The first position no field covers yet. Each field must start exactly here: after a field at
    // 1-3 it is 4, so a next field at 3 overlaps and one at 5 leaves 4-4 without a field. Escrever
    // relies on this, since it appends the fields in table order without looking at their
    // positions.
    int proxima = 1;
    for (qsizetype i = 0; i < m_campos.size(); ++i) {
        const TnCampoFixo& c = m_campos.at(i);
        if (c.Tamanho <= 0)
            recusar(c, QStringLiteral("Leiaute %1, registro %2: o campo %3 não tem tamanho.").arg(leiaute, nome, c.Nome));
        if (c.Inicio < proxima)
            recusar(c, QStringLiteral("Leiaute %1, registro %2: o campo %3 (posições %4) sobrepõe o campo %5.")
                           .arg(leiaute, nome, c.Nome, posicoes(c), i > 0 ? m_campos.at(i - 1).Nome : QString()));
        if (c.Inicio > proxima)
            recusar(c, QStringLiteral("Leiaute %1, registro %2: as posições %3-%4, antes do campo %5, não têm campo.")
                           .arg(leiaute, nome)
                           .arg(proxima)
                           .arg(c.Inicio - 1)
                           .arg(c.Nome));
        if (c.Fim() > tamanho)
            recusar(c, QStringLiteral("Leiaute %1, registro %2: o campo %3 (posições %4) passa do fim do registro (%5 "
                                      "posições).")
                           .arg(leiaute, nome, c.Nome, posicoes(c))
                           .arg(tamanho));
        // Writing appends the constant as it is, without padding or cutting, so a different length
        // would shift the fields after it.
        if (c.Tipo == TnTipoCampo::Constante && c.Constante.size() != c.Tamanho)
            recusar(c, QStringLiteral("Leiaute %1, registro %2: a constante do campo %3 não tem %4 posições.")
                           .arg(leiaute, nome, c.Nome)
                           .arg(c.Tamanho));
        // The index holds one place for each name, so with a repeated name values and lookups
        // could reach only one of the two fields.
        if (m_indice.contains(c.Nome))
            recusar(c, QStringLiteral("Leiaute %1, registro %2: o campo %3 aparece duas vezes.").arg(leiaute, nome, c.Nome));
        m_indice.insert(c.Nome, int(i));
        proxima = c.Fim() + 1;
    }
    // Catches a table that ends early. An empty table for 10 positions also fails here, with 1-10
    // reported and an empty field name.
    if (proxima != tamanho + 1)
        recusar(m_campos.isEmpty() ? TnCampoFixo() : m_campos.last(),
                QStringLiteral("Leiaute %1, registro %2: as posições %3-%4, no fim do registro, não têm campo.")
                    .arg(leiaute, nome)
                    .arg(proxima)
                    .arg(tamanho));
}

// Never returns. Callers depend on that: Campo, for one, goes on to use its iterator as if the
// name had been found.
void TnRegistroFixo::recusar(const TnCampoFixo& c, const QString& mensagem) const
{
    throw EnLarguraFixa(mensagem, m_leiaute, m_nome, c.Nome);
}

// The reference points into the record's own table, so it is good only while the record lives.
const TnCampoFixo& TnRegistroFixo::Campo(const QString& nome) const
{
    const auto it = m_indice.constFind(nome);
    if (it == m_indice.constEnd()) {
        TnCampoFixo c;
        c.Nome = nome;
        recusar(c, QStringLiteral("Leiaute %1, registro %2: não há campo %3.").arg(m_leiaute, m_nome, nome));
    }
    return m_campos.at(*it);
}

namespace {

// 10 to the `decimais`: the scale of an amount's implied decimals.
Decimal escalaDecimais(int decimais)
{
    // Powers from 10^0 to 10^10, built at the first call and kept. A larger scale goes on
    // multiplying from the last one: 12 decimals take two more steps.
    static const std::array<Decimal, 11> escalas = [] {
        std::array<Decimal, 11> e;
        e[0] = Decimal(1);
        for (size_t i = 1; i < e.size(); ++i) e[i] = e[i - 1] * Decimal(10);
        return e;
    }();
    if (decimais >= 0 && decimais < int(escalas.size())) return escalas[size_t(decimais)];
    Decimal e = escalas.back();
    for (int i = int(escalas.size()) - 1; i < decimais; ++i) e = e * Decimal(10);
    return e;
}

// The parts of a date, each zero-filled to its digits (a year of four
// digits from 1 to 9999, as the date fields hold).
QString digitosData(std::pair<int, int> a, std::pair<int, int> b, std::pair<int, int> c)
{
    // Filled from the last digit back to the first, so the parts are walked in reverse and each
    // gives up its digits by remainder. Day 5, month 3, year 2024 come out as 05032024; a part
    // shorter than its width gets its zeros because v has already reached 0.
    QString t(a.second + b.second + c.second, Qt::Uninitialized);
    QChar* p = t.data() + t.size();
    for (const auto& [valor, digitos] : {c, b, a}) {
        int v = valor;
        for (int i = 0; i < digitos; ++i, v /= 10) *--p = QChar(u'0' + v % 10);
    }
    return t;
}

} // namespace

void TnValoresFixos::compactar()
{
    // The last value of each name, in the order they were last set.
    QVarLengthArray<TnItem, 32> ultimos;
    // An item is dropped when the same name appears later in the list: A, B, A becomes B, A. Each
    // item is compared with those after it, so the cost grows with the square of the list.
    for (qsizetype i = 0, n = m_v.size(); i < n; ++i) {
        bool substituido = false;
        for (qsizetype k = i + 1; k < n && !substituido; ++k) substituido = m_v[k].Campo == m_v[i].Campo;
        if (!substituido) ultimos.append(m_v[i]);
    }
    m_v = std::move(ultimos);
    // Twice what is left, and at least 64: 40 distinct names give a limit of 80, and 10 give 64.
    m_limite = std::max<qsizetype>(64, 2 * m_v.size());
}

// The place of the field in the table, counted from 0. Escrever asks TnValoresFixos::ValorPos for
// values by this same numbering.
qsizetype TnRegistroFixo::Indice(const QString& nome) const
{
    const auto it = m_indice.constFind(nome);
    if (it == m_indice.constEnd()) Campo(nome);  // raises naming the field
    return *it;
}

namespace {

// The decimal digits of `n` at the end of `fim`; returns where they start.
char16_t* digitos(quint64 n, char16_t* fim)
{
    // Tests at the end so that 0 still gives one digit. The caller's buffer must have room for 20
    // digits before `fim`.
    do {
        *--fim = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n);
    return fim;
}

// `t` into `r`, filled with `enche` to `tamanho` on the left (or on the
// right).
void preencher(QString& r, QStringView t, qsizetype tamanho, QChar enche, bool aDireita)
{
    // `aDireita` says where the filling goes, not the text: "12" to 5 with zeros is 00012 when
    // false and 12000 when true. Nothing is cut here, so the caller must already have brought `t`
    // within `tamanho`.
    if (aDireita) r.append(t);
    if (t.size() < tamanho) r.resize(r.size() + tamanho - t.size(), enche);
    if (!aDireita) r.append(t);
}

// Formatar's text of field `c` of record `reg` appended to `r`.
void acrescentarCampo(const TnRegistroFixo& reg, QString& r, const TnCampoFixo& c, const TnValoresFixos::TnValor* v)
{
    const auto recusar = [&](const QString& mensagem) { throw EnLarguraFixa(mensagem, reg.Leiaute(), reg.Nome(), c.Nome); };
    // Kinds whose content comes from the table alone are finished first, so `v` may be null for
    // them. The rest need a value and raise without one.
    switch (c.Tipo) {
    case TnTipoCampo::Constante: r += c.Constante; return;
    case TnTipoCampo::Brancos: r.resize(r.size() + c.Tamanho, u' '); return;
    case TnTipoCampo::Zeros: r.resize(r.size() + c.Tamanho, u'0'); return;
    default: break;
    }
    if (!v)
        recusar(QStringLiteral("Leiaute %1, registro %2: o campo %3 (posições %4) não tem valor.")
                       .arg(reg.Leiaute(), reg.Nome(), c.Nome, posicoes(c)));
    // A value of another type is refused, not converted: an amount given as qint64 raises. The
    // throw also keeps the null pointer left by get_if from being used below.
    const auto tipoErrado = [&] {
        recusar(QStringLiteral("Leiaute %1, registro %2: o valor do campo %3 não é do seu tipo.").arg(reg.Leiaute(), reg.Nome(), c.Nome));
    };
    const auto naoCabe = [&](QStringView t) {
        recusar(QStringLiteral("Campo %1: '%2' não cabe nas %3 posições do arquivo.").arg(c.Nome, t).arg(c.Tamanho));
    };
    // Room for the 20 digits of the largest 64-bit number and a sign. The views made from it below
    // are used before the function ends.
    char16_t buf[24];
    char16_t* const fim = buf + std::size(buf);

    switch (c.Tipo) {
    case TnTipoCampo::Numero: {
        QStringView t;
        if (const auto* n = std::get_if<qint64>(v)) {
            // The sign, if any, before the digits.
            const bool negativo = *n < 0;
            // Negated as unsigned, since the lowest qint64 has no positive counterpart in its own
            // type: -9223372036854775808 gives the digits 9223372036854775808.
            char16_t* p = digitos(negativo ? 0 - quint64(*n) : quint64(*n), fim);
            if (negativo) *--p = u'-';
            t = QStringView(p, fim);
        } else if (const auto* s = std::get_if<QString>(v)) {
            // Text is taken as given, so a number with more digits than a qint64 holds can still
            // be written.
            t = *s;
        } else {
            tipoErrado();
        }
        if (t.size() > c.Tamanho && !c.AlinhadoDireita && !c.Cortar) {
            // Zeros on the left beyond the field say nothing.
            qsizetype z = 0;
            while (t.size() - z > c.Tamanho && t.at(z) == u'0') ++z;
            t = t.sliced(z);
        }
        // Zeros on the left beyond the field say nothing.
        if (t.size() > c.Tamanho && !c.AlinhadoDireita && !c.Cortar)
            while (t.size() > c.Tamanho && t.front() == u'0') t = t.sliced(1);
        if (t.size() > c.Tamanho) {
            if (!c.Cortar) naoCabe(t);
            t = t.first(c.Tamanho);
        }
        preencher(r, t, c.Tamanho, u'0', c.AlinhadoDireita);
        return;
    }
    case TnTipoCampo::Texto: {
        const auto* s = std::get_if<QString>(v);
        if (!s) tipoErrado();
        // Declared outside the `if` because `t` views it until the field is appended.
        QString maiusculas;
        QStringView t = *s;
        if (c.Maiusculas) {
            maiusculas = LimparAcentuacao(*s).toUpper();
            t = maiusculas;
        }
        // Measured after the change to uppercase, which can lengthen a text (ß becomes SS). With
        // Cortar the first positions are kept.
        if (t.size() > c.Tamanho) {
            if (!c.Cortar) naoCabe(t);
            t = t.first(c.Tamanho);
        }
        preencher(r, t, c.Tamanho, u' ', !c.AlinhadoDireita);
        return;
    }
    case TnTipoCampo::Valor: {
        const auto* d = std::get_if<Decimal>(v);
        if (!d) tipoErrado();
        // Tested on the value before rounding, so an amount that merely rounds to zero is written
        // as zeros, not blanks.
        if (c.BrancoSeZero && d->isZero()) {
            r.resize(r.size() + c.Tamanho, u' ');
            return;
        }
        // Owns the digits of the slower path while `t` views them.
        QString grande;
        QStringView t;
        if (d->mantissaHi() == 0 && d->mantissaLo() <= quint64(std::numeric_limits<qint64>::max()) &&
            c.Decimais >= 0 && c.Decimais <= Decimal::Scale) {
            // A positive amount of 64 bits: its mantissa divided down to the
            // field's decimals, half away from zero.
            const quint64 p = quint64(potenciaDez(Decimal::Scale - c.Decimais));
            quint64 q = d->mantissaLo() / p;
            // Rounds half up on whole numbers. If three places are dropped, p is 1000: mantissa
            // 1234500 gives q 1234 and remainder 500, and 2 x 500 >= 1000 makes it 1235.
            if (2 * (d->mantissaLo() % p) >= p) ++q;
            t = QStringView(digitos(q, fim), fim);
        } else {
            // Negative amounts, mantissas beyond 64 signed bits and fields with more decimals than
            // Decimal keeps come here, through Decimal's own arithmetic.
            grande = (*d * escalaDecimais(c.Decimais)).round(0).toString(0);
            t = grande;
        }
        // The field has no place for a sign, so a negative amount is refused even when its digits
        // would fit or it would round to zero. An amount too large is refused too, because cutting
        // it would write a different sum.
        if (d->sign() < 0 || t.size() > c.Tamanho)
            recusar(QStringLiteral("Campo %1: o valor %2 não cabe nas %3 posições do arquivo.")
                           .arg(c.Nome, d->toStringBR(c.Decimais))
                           .arg(c.Tamanho));
        preencher(r, t, c.Tamanho, u'0', false);
        return;
    }
    case TnTipoCampo::Data: {
        const auto* d = std::get_if<QDate>(v);
        if (!d) tipoErrado();
        // An invalid QDate means "no date" and fills the whole field with zeros or blanks.
        // TnLinhaFixa::data reads both back as an invalid QDate.
        if (!d->isValid()) {
            r.resize(r.size() + c.Tamanho, c.DataNulaEmBranco ? u' ' : u'0');
            return;
        }
        switch (c.Formato) {
        // The century is lost here: 2024 is written as 24, and reading it back needs a century
        // from elsewhere.
        case TnFormatoData::DDMMAA: r += digitosData({d->day(), 2}, {d->month(), 2}, {d->year() % 100, 2}); return;
        case TnFormatoData::DDMMAAAA: r += digitosData({d->day(), 2}, {d->month(), 2}, {d->year(), 4}); return;
        case TnFormatoData::AAAAMMDD: r += digitosData({d->year(), 4}, {d->month(), 2}, {d->day(), 2}); return;
        }
        return;
    }
    default: break;
    }
}

} // namespace

QString TnRegistroFixo::Formatar(const TnCampoFixo& c, const TnValoresFixos::TnValor* v) const
{
    QString t;
    t.reserve(c.Tamanho);
    acrescentarCampo(*this, t, c, v);
    return t;
}

// Appends to the caller's text; the other form returns the field alone.
void TnRegistroFixo::Formatar(const TnCampoFixo& c, const TnValoresFixos::TnValor* v, QString& saida) const
{
    const qsizetype antes = saida.size();
    try {
        acrescentarCampo(*this, saida, c, v);
    } catch (...) {
        // Some of the field may already be appended when it is refused, so the caller's text goes
        // back to its former length before the error goes on.
        saida.truncate(antes);
        throw;
    }
}

QString TnRegistroFixo::Escrever(const TnValoresFixos& valores) const
{
    QString r;
    r.reserve(m_tamanho);
    Escrever(valores, r);
    return r;
}

void TnRegistroFixo::Escrever(const TnValoresFixos& valores, QString& saida) const
{
    // Each value by name to its field, once (a later value of a name takes
    // its place; a name the table lacks is not written); a value set by
    // position before it.
    QVarLengthArray<const TnValoresFixos::TnValor*, 64> porCampo(m_campos.size(), nullptr);
    // Holds pointers into `valores`, not copies. Because later items overwrite earlier ones in the
    // slot, the last value set under a name wins even if the list was not compacted.
    for (const TnValoresFixos::TnItem& v : valores) {
        const auto it = m_indice.constFind(v.Campo);
        if (it != m_indice.constEnd()) porCampo[*it] = &v.Valor;
    }
    const bool posicoes = valores.TemPosicoes();
    saida.reserve(saida.size() + m_tamanho);
    // Each field adds exactly its own width and the constructor proved the widths add up to the
    // record, so the result has m_tamanho positions with no final check.
    for (qsizetype i = 0, n = m_campos.size(); i < n; ++i) {
        const TnCampoFixo& c = m_campos.at(i);
        // The fields that take no value go straight into the record.
        switch (c.Tipo) {
        case TnTipoCampo::Constante: saida += c.Constante; break;
        case TnTipoCampo::Brancos: saida.resize(saida.size() + c.Tamanho, u' '); break;
        case TnTipoCampo::Zeros: saida.resize(saida.size() + c.Tamanho, u'0'); break;
        default: {
            const TnValoresFixos::TnValor* v = posicoes ? valores.ValorPos(i) : nullptr;
            // When neither a position nor a name gave a value this passes null, and
            // acrescentarCampo raises naming the field.
            acrescentarCampo(*this, saida, c, v ? v : porCampo[i]);
            break;
        }
        }
    }
}

TnLinhaFixa TnRegistroFixo::Ler(const QString& texto, const QString& arquivo, int numero, int seculo) const
{
    TnLinhaFixa l;
    // The line keeps a bare pointer to this record and uses it at each later lookup by name, so
    // the record must outlive the line.
    l.m_registro = this;
    l.m_arquivo = arquivo;
    l.m_numero = numero;
    // Extra positions are accepted when blank and then dropped. Whatever its length at first, the
    // stored text ends with exactly m_tamanho characters, and the slices taken by inteiro and data
    // depend on that.
    if (texto.size() > m_tamanho) {
        if (!texto.mid(m_tamanho).trimmed().isEmpty())
            throw EnLarguraFixa(QStringLiteral("%1, linha %2: a linha tem %3 posições e o registro %4 tem %5; o que passa "
                                               "do registro não está em branco.")
                                    .arg(arquivo)
                                    .arg(numero)
                                    .arg(texto.size())
                                    .arg(m_nome)
                                    .arg(m_tamanho),
                                m_leiaute, m_nome, QString());
        l.m_texto = texto.left(m_tamanho);
    } else if (texto.size() < m_tamanho) {
        // A short line is padded with blanks only if no required field is lost. With a field at
        // 1-6 and blanks at 7-10, a line of 6 is read and a line of 5 is refused.
        if (const TnCampoFixo* c = CampoCortado(texto.size()))
            throw EnLarguraFixa(QStringLiteral("%1, linha %2: a linha tem %3 posições e corta o campo %4 (posições %5) "
                                               "do registro %6.")
                                    .arg(arquivo)
                                    .arg(numero)
                                    .arg(texto.size())
                                    .arg(c->Nome, posicoes(*c), m_nome),
                                m_leiaute, m_nome, c->Nome);
        l.m_texto = texto.leftJustified(m_tamanho, u' ');
    } else {
        l.m_texto = texto;
    }
    // Every checked field, in position order; two-digit years in the
    // century given, else in that of the current date, taken once.
    l.m_seculo = seculo;
    // The values are thrown away: the point is to raise now, while the file is being read, instead
    // of when somebody asks for the field. Texts, constants and fillers are not compared with the
    // table here.
    for (const TnCampoFixo& c : m_campos) {
        switch (c.Tipo) {
        case TnTipoCampo::Numero:
        case TnTipoCampo::Valor: l.inteiro(c); break;
        case TnTipoCampo::Data:
            // Reads the clock only if some date needs it, and stores the century (2024 gives 2000)
            // in the line, so that later calls to Data give the year that was checked here.
            if (l.m_seculo < 0 && c.Formato == TnFormatoData::DDMMAA && c.Seculo < 0)
                l.m_seculo = ::Date().year() / 100 * 100;
            l.data(c);
            break;
        default: break;
        }
    }
    return l;
}

// The first field that a line of `tamanho` positions does not hold whole, including one that
// starts after the end; null when the line may be padded. Blank fillers and fields marked
// PodeFaltar do not count.
const TnCampoFixo* TnRegistroFixo::CampoCortado(qsizetype tamanho) const
{
    for (const TnCampoFixo& c : m_campos)
        if (c.Fim() > tamanho && c.Tipo != TnTipoCampo::Brancos && !c.PodeFaltar) return &c;
    return nullptr;
}

// ------------------------------------------------------------------ line read

const TnCampoFixo& TnLinhaFixa::campo(const QString& nome) const
{
    // Lines that matched no record are kept by TnArquivoFixo::Ler without one. They have a text
    // and a number, but asking them for a field by name raises.
    if (!m_registro)
        throw EnException(QStringLiteral("%1, linha %2: a linha não é de registro conhecido.").arg(m_arquivo).arg(m_numero));
    return m_registro->Campo(nome);
}

// Never returns. It shows the raw text of the field, and it also works for a line without a
// record, leaving layout and record names empty.
void TnLinhaFixa::Invalido(const TnCampoFixo& c) const
{
    throw EnLarguraFixa(QStringLiteral("%1, linha %2: campo %3 (posições %4-%5) inválido: '%6'")
                            .arg(m_arquivo)
                            .arg(m_numero)
                            .arg(c.Nome)
                            .arg(c.Inicio)
                            .arg(c.Fim())
                            .arg(Pos(c.Inicio, c.Fim())),
                        m_registro ? m_registro->Leiaute() : QString(), m_registro ? m_registro->Nome() : QString(),
                        c.Nome);
}

QString TnLinhaFixa::Texto(const QString& nome) const
{
    const TnCampoFixo& c = campo(nome);
    return Pos(c.Inicio, c.Fim());
}

qint64 TnLinhaFixa::Inteiro(const QString& nome) const { return inteiro(campo(nome)); }

qint64 TnLinhaFixa::inteiro(const TnCampoFixo& c) const
{
    qint64 v = 0;
    // Positions count from 1 and the view from 0, hence the -1. A blank field reads as 0; letters,
    // a sign or more than 18 significant digits raise.
    if (!lerNumero(QStringView(m_texto).sliced(c.Inicio - 1, c.Tamanho), v)) Invalido(c);
    return v;
}

Decimal TnLinhaFixa::Valor(const QString& nome) const
{
    const TnCampoFixo& c = campo(nome);
    const qint64 v = inteiro(c);
    if (c.Decimais <= 0) return Decimal(v);
    if (c.Decimais <= Decimal::Scale) {
        // The mantissa itself: v scaled to the Decimal's places, exact.
        const __int128 m = static_cast<__int128>(v) * potenciaDez(Decimal::Scale - c.Decimais);
        return Decimal::fromMantissa(static_cast<std::int64_t>(m >> 64), static_cast<std::uint64_t>(m));
    }
    // The field has more decimals than Decimal keeps, so the mantissa cannot be built exactly and
    // a division is used.
    Decimal escala(1);
    for (int i = 0; i < c.Decimais; ++i) escala = escala * Decimal(10);
    return Decimal(v) / escala;
}

QDate TnLinhaFixa::Data(const QString& nome) const { return data(campo(nome)); }

QDate TnLinhaFixa::data(const TnCampoFixo& c) const
{
    const QStringView t = QStringView(m_texto).sliced(c.Inicio - 1, c.Tamanho);
    // All blanks or all zeros is "no date", not an error. A mixture of the two is neither, and
    // fails the digit test below.
    bool branco = true, zeros = true;
    for (const QChar ch : t) {
        if (!ch.isSpace()) branco = false;
        if (ch != u'0') zeros = false;
    }
    if (branco || zeros) return QDate();
    if (!soDigitos(t)) Invalido(c);
    int ano = 0, mes = 0, dia = 0;
    switch (c.Formato) {
    case TnFormatoData::DDMMAA:
        dia = doisDigitos(t, 0);
        mes = doisDigitos(t, 2);
        // The field's own century comes first, then the line's, then that of today. With 2000, the
        // digits 150324 are 15/03/2024.
        ano = (c.Seculo >= 0 ? c.Seculo : m_seculo >= 0 ? m_seculo : ::Date().year() / 100 * 100) + doisDigitos(t, 4);
        break;
    case TnFormatoData::DDMMAAAA:
        dia = doisDigitos(t, 0);
        mes = doisDigitos(t, 2);
        ano = doisDigitos(t, 4) * 100 + doisDigitos(t, 6);
        break;
    case TnFormatoData::AAAAMMDD:
        ano = doisDigitos(t, 0) * 100 + doisDigitos(t, 2);
        mes = doisDigitos(t, 4);
        dia = doisDigitos(t, 6);
        break;
    }
    const QDate d(ano, mes, dia);
    // No bank writes a year before 1900: four digits that read as one are
    // a field shifted by a lost or gained character (11/02/0240).
    if (!d.isValid() || ano < 1900) Invalido(c);
    return d;
}

// ------------------------------------------------------------------ file

TnArquivoFixo::TnArquivoFixo(const QString& nome, int tamanho, TnCodificacao codificacao, const QByteArray& fimDeLinha)
    : m_nome(nome), m_tamanho(tamanho), m_codificacao(codificacao), m_fimDeLinha(fimDeLinha)
{
}

// Order of registration matters, because RegistroDa returns the first record whose marks all
// match: register a record with more marks before one whose marks are a part of them, and one
// without marks last, since it matches any line.
void TnArquivoFixo::Registro(const TnRegistroFixo* registro, const QList<TnMarca>& marcas)
{
    if (registro->Tamanho() != m_tamanho)
        throw EnLarguraFixa(QStringLiteral("Leiaute %1: o registro %2 tem %3 posições e o arquivo %4.")
                                .arg(m_nome, registro->Nome())
                                .arg(registro->Tamanho())
                                .arg(m_tamanho),
                            m_nome, registro->Nome(), QString());
    // Stores the pointer, not a copy, so the record must live as long as this object and the lines
    // read through it.
    m_registros.append({registro, marcas});
}

const TnRegistroFixo* TnArquivoFixo::RegistroDa(const QString& linha) const
{
    for (const auto& [registro, marcas] : m_registros) {
        bool ok = true;
        // All the marks must hold. On a line too short for a mark, mid returns less text, so the
        // comparison fails and nothing is read out of range.
        for (const TnMarca& m : marcas)
            if (linha.mid(m.Inicio - 1, m.Texto.size()) != m.Texto) {
                ok = false;
                break;
            }
        if (ok) return registro;
    }
    return nullptr;
}

QByteArray TnArquivoFixo::Codificar(const QString& registro, bool ultimo) const
{
    QByteArray b;
    Codificar(registro, b, ultimo);
    return b;
}

void TnArquivoFixo::Codificar(const QString& registro, QByteArray& saida, bool ultimo) const
{
    if (m_codificacao == TnCodificacao::Utf8) saida += registro.toUtf8();
    else ParaWindows1252(registro, saida);
    // `ultimo` has an effect only when the file is set to end without a line end. The caller must
    // say which record is the last.
    if (!(ultimo && UltimoSemFimDeLinha)) saida += m_fimDeLinha;
}

QString TnArquivoFixo::Decodificar(const QByteArray& bytes) const
{
    return m_codificacao == TnCodificacao::Utf8 ? QString::fromUtf8(bytes) : DeWindows1252(bytes.constData(), bytes.size());
}

// Reads a file already in memory, whole. Unlike TnLeitorArquivoFixo, it gives no special treatment
// to an end-of-file mark and does not look for UTF-8.
QList<TnLinhaFixa> TnArquivoFixo::Ler(const QByteArray& bytes, const QString& arquivo) const
{
    QList<TnLinhaFixa> linhas;
    const char* d = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype inicio = 0;
    int numero = 0;
    // Runs one step past the last byte and treats it as a line end, so a last line without one is
    // still read.
    for (qsizetype i = 0; i <= n; ++i) {
        const char c = i == n ? '\n' : d[i];
        if (c != '\r' && c != '\n') continue;
        // The file ended right after a line end, so there is no further line to count.
        if (i == n && i == inicio) break;
        // Empty lines are counted though they return nothing, which keeps the numbers in messages
        // equal to those a text editor shows.
        ++numero;
        if (i > inicio) {
            // Wraps the bytes without copying them; the decoded text is a QString of its own.
            const QString texto = Decodificar(QByteArray::fromRawData(d + inicio, i - inicio));
            if (const TnRegistroFixo* r = RegistroDa(texto)) {
                linhas.append(r->Ler(texto, arquivo, numero));
            } else {
                // A line of no known record is returned too, so the caller can decide what to do
                // with it.
                TnLinhaFixa l;
                l.m_arquivo = arquivo;
                l.m_numero = numero;
                l.m_texto = texto;
                linhas.append(l);
            }
        }
        if (c == '\r' && i + 1 < n && d[i + 1] == '\n') ++i;
        inicio = i + 1;
    }
    return linhas;
}

// ------------------------------------------------------------------ file read a block at a time

struct TnLeitorArquivoFixo::Dados {
    // Not owned: the file description must outlive the reader.
    const TnArquivoFixo* arquivo = nullptr;
    QString nome;
    // Bytes asked for in each read, and the longest line accepted, also in bytes.
    qsizetype bloco = 0, maximo = 0;
    QFile f;
    // Bytes read and not yet dropped. Between calls ini <= busca <= buf.size(), and encher moves
    // all three together.
    QByteArray buf;
    qsizetype ini = 0;     // first byte not yet handed out
    qsizetype busca = 0;   // first byte not yet searched for a line end
    bool fim = false;      // the file has no more bytes
    bool pularLF = false;  // the last line ended with CR: an LF right after it belongs to it
    int numero = 0;        // lines ended so far
};

TnLeitorArquivoFixo::TnLeitorArquivoFixo(const TnArquivoFixo& arquivo, const QString& caminho, const QString& nome,
                                         qsizetype bloco, qsizetype maximoLinha)
    : d(std::make_unique<Dados>())
{
    d->arquivo = &arquivo;
    // The name is used in messages; without one, the file name in the path serves.
    d->nome = nome.isEmpty() ? QFileInfo(caminho).fileName() : nome;
    // A block of 0 bytes would make a read return 0, which encher takes as the end of the file.
    d->bloco = std::max<qsizetype>(bloco, 1);
    d->maximo = maximoLinha;
    d->f.setFileName(caminho);
    if (!d->f.open(QIODevice::ReadOnly))
        throw EnException(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(caminho, d->f.errorString()));
}

// Defaulted here and not in the class because unique_ptr needs the complete Dados to destroy it.
TnLeitorArquivoFixo::~TnLeitorArquivoFixo() = default;

const QString& TnLeitorArquivoFixo::Nome() const { return d->nome; }

// Adds one block to the buffer; false when the file has no more. It may move the buffer, so
// pointers and offsets taken before the call must be taken again.
bool TnLeitorArquivoFixo::encher()
{
    if (d->fim) return false;
    // Drops the bytes already handed out, so the buffer holds about the current line and one
    // block, not the whole file. `busca` moves back by the same amount to keep pointing at the
    // same byte.
    if (d->ini > 0) {
        d->buf.remove(0, d->ini);
        d->busca -= d->ini;
        d->ini = 0;
    }
    const qsizetype antes = d->buf.size();
    d->buf.resize(antes + d->bloco);
    const qint64 lidos = d->f.read(d->buf.data() + antes, d->bloco);
    if (lidos < 0)
        throw EnException(QStringLiteral("Falha ao ler o arquivo %1: %2").arg(d->nome, d->f.errorString()));
    d->buf.resize(antes + qsizetype(lidos));
    // Only a read of zero bytes marks the end; a read shorter than the block does not.
    if (lidos == 0) d->fim = true;
    return lidos > 0;
}

// Looks ahead without moving d->ini, so when the answer is false Proxima still finds all the bytes
// it passed. The bytes looked at stay in the buffer meanwhile.
bool TnLeitorArquivoFixo::soFimDepois()
{
    for (qsizetype i = d->ini;;) {
        for (; i < d->buf.size(); ++i) {
            const char c = d->buf.at(i);
            if (c != '\r' && c != '\n' && c != ' ' && c != '\x1A') return false;
        }
        if (d->fim) return true;
        // What was searched stays searched: encher drops the bytes before
        // d->ini.
        const qsizetype visto = i - d->ini;
        encher();
        i = d->ini + visto;
    }
}

// Returns quietly when no UTF-8 sequence is found. It must see the raw bytes, before decoding
// turns each of them into a character of its own.
void TnLeitorArquivoFixo::recusarUtf8(const char* linha, qsizetype n) const
{
    int bytes = 0;
    const qsizetype k = Utf8EmOitoBits(linha, n, d->numero == 1, &bytes);
    if (k < 0) return;
    // The mark can also turn up in the middle of a file, for instance where files were joined;
    // there the general search finds it as a three-byte sequence and the message gives its
    // position.
    const bool marca = bytes == 3 && static_cast<unsigned char>(linha[k]) == 0xEF &&
                       static_cast<unsigned char>(linha[k + 1]) == 0xBB && static_cast<unsigned char>(linha[k + 2]) == 0xBF;
    // Indexed by the length of the sequence, which is 2, 3 or 4 here.
    static const char* const kBytes[] = {"", "", "dois", "três", "quatro"};
    const QString onde = marca && k == 0 && d->numero == 1
                             ? QStringLiteral("a linha começa pela marca de ordem de bytes do UTF-8")
                         : marca ? QStringLiteral("a posição %1 traz a marca de ordem de bytes do UTF-8").arg(k + 1)
                                 : QStringLiteral("a posição %1 traz '%2' escrito em UTF-8, em %3 bytes")
                                       .arg(k + 1)
                                       .arg(QString::fromUtf8(linha + k, bytes), QString::fromUtf8(kBytes[bytes]));
    throw EnLarguraFixa(QStringLiteral("%1, linha %2: o arquivo não está na página de código de 8 bits do banco "
                                       "(Windows-1252), e sim em UTF-8: %3. O arquivo foi salvo de novo por um "
                                       "editor; use o arquivo como o banco o entregou.")
                            .arg(d->nome)
                            .arg(d->numero)
                            .arg(onde),
                        d->arquivo->Nome(), QString(), QString());
}

// Each turn finds one line end or reads another block. It returns when a line has content, and
// false at the end of the file; empty lines are counted and passed over.
bool TnLeitorArquivoFixo::Proxima(int& numero, QString& texto)
{
    for (;;) {
        // The LF of a CR LF pair may be in a block not yet read, so it is left for the next call.
        // Without this a pair split between blocks would count as two lines.
        if (d->pularLF) {
            if (d->ini >= d->buf.size()) encher();
            if (d->ini < d->buf.size()) {
                if (d->buf.at(d->ini) == '\n') {
                    ++d->ini;
                    d->busca = std::max(d->busca, d->ini);
                }
                d->pularLF = false;
            } else if (d->fim) {
                d->pularLF = false;
            }
        }
        const char* p = d->buf.constData();
        const qsizetype n = d->buf.size();
        // Starts where the last search stopped, so a line spread over many blocks is not searched
        // again from its beginning.
        qsizetype i = std::max(d->busca, d->ini);
        while (i < n && p[i] != '\r' && p[i] != '\n') ++i;
        qsizetype fimLinha = -1;
        if (i < n) {
            fimLinha = i;
            d->pularLF = p[i] == '\r';
        } else {
            d->busca = n;
            // Checked before reading more, so a file with no line ends stops here instead of
            // growing the buffer to its full size. The line has not been counted yet, hence the +
            // 1.
            if (n - d->ini > d->maximo)
                throw EnLarguraFixa(QStringLiteral("%1, linha %2: a linha passa de %3 posições.")
                                        .arg(d->nome)
                                        .arg(d->numero + 1)
                                        .arg(d->maximo),
                                    d->arquivo->Nome(), QString(), QString());
            if (!d->fim) {
                // The buffer may have moved, so the loop starts over and takes `p` and `n` again.
                encher();
                continue;
            }
            if (d->ini >= n) return false;
            fimLinha = n;  // the last line, without line end
        }
        // Counted before the test for an empty line, so numbers follow the file.
        ++d->numero;
        const qsizetype inicio = d->ini;
        // The bytes of this line are marked as handed out but stay in the buffer until the next
        // encher, so `p` can still be used below.
        d->ini = fimLinha < n ? fimLinha + 1 : n;
        d->busca = d->ini;
        // The end-of-file mark and the search for UTF-8 apply only to files flagged as written by
        // the bank and read as Windows-1252.
        const bool comoOBanco = d->arquivo->ComoOBancoGrava && d->arquivo->Codificacao() == TnCodificacao::Windows1252;
        // The DOS end-of-file mark ending the file.
        if (comoOBanco && fimLinha == n && fimLinha > inicio && p[fimLinha - 1] == '\x1A') --fimLinha;
        if (fimLinha == inicio) continue;  // an empty line
        // The end-of-file mark on a line of its own: the end of the file
        // when nothing but line ends and blanks follow it; else a line.
        if (comoOBanco && fimLinha - inicio == 1 && p[inicio] == '\x1A') {
            // This call may refill the buffer and leave `p` dangling; that is why the text below
            // comes from a literal and not from the buffer.
            if (soFimDepois()) return false;
            numero = d->numero;
            texto = QStringLiteral("\x1A");
            return true;
        }
        if (comoOBanco) recusarUtf8(p + inicio, fimLinha - inicio);
        // A line that arrived whole within the buffer never met the earlier size test, so it is
        // measured here.
        if (fimLinha - inicio > d->maximo)
            throw EnLarguraFixa(QStringLiteral("%1, linha %2: a linha passa de %3 posições.")
                                    .arg(d->nome)
                                    .arg(d->numero)
                                    .arg(d->maximo),
                                d->arquivo->Nome(), QString(), QString());
        numero = d->numero;
        // Decoded into a text of its own before any later read can move the bytes.
        texto = d->arquivo->Decodificar(QByteArray::fromRawData(p + inicio, fimLinha - inicio));
        return true;
    }
}

// ------------------------------------------------------------------ Windows-1252

qsizetype Utf8EmOitoBits(const char* bytes, qsizetype n, bool inicioDoArquivo, int* tamanho)
{
    // Unsigned, because where char is signed the bytes from 0x80 up would compare as negative.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    const auto achou = [tamanho](qsizetype i, int bytesSequencia) {
        if (tamanho) *tamanho = bytesSequencia;
        return i;
    };
    if (inicioDoArquivo && n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return achou(0, 3);
    // ASCII eight bytes at a time: no sequence starts there.
    qsizetype i = 0;
    // Stops at the first group with a high bit set. The loop below then goes byte by byte from the
    // start of that group, which may still begin with ASCII.
    for (std::uint64_t w = 0; i + 8 <= n; i += 8) {
        std::memcpy(&w, b + i, 8);
        if (w & 0x8080808080808080ULL) break;
    }
    const auto continuacao = [b, n](qsizetype k, unsigned char de = 0x80, unsigned char ate = 0xBF) {
        return k < n && b[k] >= de && b[k] <= ate;
    };
    for (; i + 1 < n; ++i) {
        const unsigned char c = b[i];
        // ASCII, continuation bytes and C0 or C1, which would start only overlong forms, cannot
        // begin a sequence.
        if (c < 0xC2) continue;
        if (c <= 0xDF) {
            if (continuacao(i + 1)) return achou(i, 2);
        } else if (c <= 0xEF) {
            // No overlong form (E0 A0-BF) and no surrogate (ED 80-9F).
            const unsigned char de = c == 0xE0 ? 0xA0 : 0x80, ate = c == 0xED ? 0x9F : 0xBF;
            // Bytes that fail move the search on by one. An E9 (é in Windows-1252) followed by a
            // plain letter lacks the two continuation bytes, so ordinary accented text is not
            // taken for UTF-8.
            if (continuacao(i + 1, de, ate) && continuacao(i + 2)) return achou(i, 3);
        } else if (c <= 0xF4) {
            // No overlong form (F0 90-BF) and nothing past U+10FFFF (F4 80-8F).
            const unsigned char de = c == 0xF0 ? 0x90 : 0x80, ate = c == 0xF4 ? 0x8F : 0xBF;
            if (continuacao(i + 1, de, ate) && continuacao(i + 2) && continuacao(i + 3)) return achou(i, 4);
        }
    }
    return -1;
}

namespace {

// Indexed by the byte minus 0x80. Entries equal to their own byte, such as 0x0081, pass unchanged
// both ways.
const char16_t kAlto1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

namespace {

// The byte of a character outside the range Latin-1 and Windows-1252 share
// (0x80-0x9F and above 0xFF); -1 when Windows-1252 cannot hold it.
int byteAlto1252(char16_t c)
{
    // The place in the table gives the byte: 0x20AC is at 0 and becomes 0x80, 0x2122 is at 25 and
    // becomes 0x99.
    for (int i = 0; i < 32; ++i)
        if (kAlto1252[i] == c) return 0x80 + i;
    return -1;
}

// In this range the character code is itself the byte, so no table is needed.
bool latin1Comum(char16_t c) { return c < 0x80 || (c >= 0xA0 && c <= 0xFF); }

#ifdef __SSE2__
// The lanes of `v` whose character is outside the common range: a high
// byte, or 0x80-0x9F (0x80 once the low five bits are dropped).
__m128i foraLatin1Comum(__m128i v)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i semAlto = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xFF00))), zero);
    // Dropping the low five bits maps 0x0080-0x009F to 0x0080: 0x0095 is caught, while 0x00E9
    // becomes 0x00E0 and passes.
    const __m128i controle = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xFFE0))), _mm_set1_epi16(0x0080));
    return _mm_or_si128(_mm_andnot_si128(semAlto, _mm_set1_epi16(-1)), controle);
}

// Whether the eight characters of `v` are all below 0x80 or from 0xA0 to 0xFF.
bool oitoLatin1Comuns(__m128i v) { return _mm_movemask_epi8(foraLatin1Comum(v)) == 0; }

// Whether the eight characters of `v` are all ASCII: adding 0x7F80 (at most
// 0xFFFF) sets the high bit of those from 0x80 up.
bool oitoAscii(__m128i v)
{
    // 0x7F gives 0x7FFF and 0x80 gives 0x8000; the addition saturates, so larger characters keep
    // the high bit instead of wrapping round. The mask 0xAAAA keeps the bit of the high byte of
    // each lane.
    return (_mm_movemask_epi8(_mm_adds_epu16(v, _mm_set1_epi16(0x7F80))) & 0xAAAA) == 0;
}
#endif

} // namespace

// The index of the first character Windows-1252 cannot hold, or -1. Blocks can be joined with OR
// for the ASCII test, since a bit above the low seven in any character survives in the result.
qsizetype ForaDeWindows1252(QStringView texto)
{
    const char16_t* u = texto.utf16();
    const qsizetype n = texto.size();
    qsizetype k = 0;
#ifdef __SSE2__
    // Sixteen ASCII characters at a time, then eight at a time while they
    // are all in the common range.
    while (k + 16 <= n && oitoAscii(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u + k)),
                                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + k + 8)))))
        k += 16;
    while (k + 8 <= n && oitoLatin1Comuns(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u + k)))) k += 8;
#endif
    // From the first group that fails the fast tests, the rest of the text goes one by one.
    for (; k < n; ++k)
        if (!latin1Comum(u[k]) && byteAlto1252(u[k]) < 0) return k;
    return -1;
}

QByteArray ParaWindows1252(const QString& texto)
{
    QByteArray r;
    ParaWindows1252(texto, r);
    return r;
}

void ParaWindows1252(QStringView texto, QByteArray& r)
{
    // One byte per character, written in place in one pass: the characters
    // Latin-1 and Windows-1252 share (not the controls 0x80-0x9F, which
    // Windows-1252 puts elsewhere) are their Latin-1 bytes, eight at a time.
    const qsizetype antes = r.size();
    const qsizetype n = texto.size();
    r.resize(antes + n);
    // Taken after the resize, which may move the bytes.
    char* saida = r.data() + antes;
    const char16_t* u = texto.utf16();
    const auto umAUm = [u, saida](qsizetype de, qsizetype ate) {
        for (qsizetype j = de; j < ate; ++j) {
            const int b = latin1Comum(u[j]) ? int(u[j]) : byteAlto1252(u[j]);
            // A character without a byte becomes one '?', never nothing, so the fields after it
            // keep their positions. A character outside the BMP is two units and becomes two.
            saida[j] = b < 0 ? '?' : char(b);
        }
    };
    qsizetype k = 0;
#ifdef __SSE2__
    // Sixteen characters from `j`: ASCII told first, then the common range;
    // a block with any other character one by one.
    const auto dezesseis = [u, saida, &umAUm](qsizetype j) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + j));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + j + 8));
        // The packing clamps values to 0-255, so it is exact only when both halves are in the
        // common range; this test must come before it. The ASCII test goes first because it is the
        // shorter one.
        if (oitoAscii(_mm_or_si128(a, b)) || _mm_movemask_epi8(_mm_or_si128(foraLatin1Comum(a), foraLatin1Comum(b))) == 0)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(saida + j), _mm_packus_epi16(a, b));
        else
            umAUm(j, j + 16);
    };
    // Thirty-two ASCII characters at a time, a block with any other as two
    // of sixteen; then sixteen, then eight.
    for (; k + 32 <= n; k += 32) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + k + 8));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + k + 16));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + k + 24));
        if (oitoAscii(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)))) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(saida + k), _mm_packus_epi16(a, b));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(saida + k + 16), _mm_packus_epi16(c, d));
        } else {
            dezesseis(k);
            dezesseis(k + 16);
        }
    }
    for (; k + 16 <= n; k += 16) dezesseis(k);
    // Fewer than 16 are left here. The store writes only the low 8 bytes, so it does not pass the
    // end of the output.
    if (k + 8 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + k));
        if (oitoLatin1Comuns(v)) _mm_storel_epi64(reinterpret_cast<__m128i*>(saida + k), _mm_packus_epi16(v, v));
        else umAUm(k, k + 8);
        k += 8;
    }
#endif
    // With SSE2 at most 7 characters remain; without it, this converts the whole text.
    umAUm(k, n);
}

// One character for each byte and no failure, so positions in the text are byte positions in the
// file.
QString DeWindows1252(const char* bytes, qsizetype n)
{
    QString r(n, Qt::Uninitialized);
    char16_t* saida = reinterpret_cast<char16_t*>(r.data());
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        saida[i] = b >= 0x80 && b < 0xA0 ? kAlto1252[b - 0x80] : char16_t(b);
    }
    return r;
}

} // namespace larguraFixa
