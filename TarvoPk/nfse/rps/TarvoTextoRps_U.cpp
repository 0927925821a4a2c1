#include "nfse/rps/TarvoTextoRps_U.h"
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include <QSaveFile>
#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace larguraFixa;

namespace {

// The record the appenders format with: the engine's rules need one, and
// its names only show in the messages, which name the field instead.
const TnRegistroFixo& registroDosCampos()
{
    static const TnRegistroFixo r(QStringLiteral("RPS"), QStringLiteral("campo"), 1, {Texto(QStringLiteral("campo"), 1, 1)});
    return r;
}

TnCampoFixo campoRps(const QString& nome, int tamanho, TnTipoCampo tipo)
{
    TnCampoFixo c;
    c.Nome = nome.isEmpty() ? QStringLiteral("campo") : nome;
    c.Inicio = 1;
    c.Tamanho = tamanho;
    c.Tipo = tipo;
    c.Formato = TnFormatoData::AAAAMMDD;
    return c;
}

QString textoDe(const TnValorCampoRps& v)
{
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    if (const auto* n = std::get_if<qint64>(&v)) return QString::number(*n);
    if (const auto* d = std::get_if<Decimal>(&v)) return d->toString(2);
    if (const auto* d = std::get_if<QDate>(&v)) return d->toString(QStringLiteral("yyyyMMdd"));
    if (const auto* d = std::get_if<QDateTime>(&v)) return d->toString(QStringLiteral("yyyyMMddHHmmss"));
    return QString();
}

// `n` characters `c` from `p`, thirty-two at a time, then eight.
void encher(char16_t* p, qsizetype n, char16_t c)
{
#ifdef __SSE2__
    const __m128i v = _mm_set1_epi16(short(c));
    for (; n >= 32; n -= 32, p += 32) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 8), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 24), v);
    }
    for (; n >= 8; n -= 8, p += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
#endif
    for (; n > 0; --n) *p++ = c;
}

// `t` without the blanks around it; most texts, which begin and end with
// a character that is plainly no blank, told at once.
QStringView aparar(QStringView t)
{
    const auto naoBranco = [](char16_t c) { return c > 0x20 && c < 0x85; };
    if (!t.isEmpty() && naoBranco(t.front().unicode()) && naoBranco(t.back().unicode())) return t;
    return t.trimmed();
}

// Whether the first `n` characters from `c` are all printable, from 0x20
// to 0x7E or from 0xA0 to 0xFF, as nearly every text is: no line break, no
// tab, every one the same character in Windows-1252.
[[gnu::always_inline]] inline bool imprimivel(const char16_t* c, qsizetype n)
{
    qsizetype i = 0;
#ifdef __SSE2__
    // Sixteen printable ASCII characters at a time: adding 0x7FE0 sets the
    // high bit of those from 0x20 up, adding 0x7F81 of those from 0x7F up.
    const __m128i desde20 = _mm_set1_epi16(0x7FE0), desde7F = _mm_set1_epi16(0x7F81);
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i + 8));
        const int imprimiveis = _mm_movemask_epi8(_mm_and_si128(_mm_adds_epu16(a, desde20), _mm_adds_epu16(b, desde20)));
        const int altos = _mm_movemask_epi8(_mm_or_si128(_mm_adds_epu16(a, desde7F), _mm_adds_epu16(b, desde7F)));
        if ((imprimiveis & 0xAAAA) != 0xAAAA || (altos & 0xAAAA) != 0) break;
    }
    const __m128i zero = _mm_setzero_si128();
    const auto ate = [zero](__m128i v, short limite) {
        return _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(limite)), zero);
    };
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
        const __m128i ascii = _mm_andnot_si128(ate(v, 0x1F), ate(v, 0x7E));
        const __m128i latin1 = _mm_andnot_si128(ate(v, 0x9F), ate(v, 0xFF));
        if (_mm_movemask_epi8(_mm_or_si128(ascii, latin1)) != 0xFFFF) return false;
    }
#endif
    // The rest, printable ASCII told at once, Latin-1 one by one.
    unsigned fora = 0;
    for (qsizetype k = i; k < n; ++k) fora |= unsigned(c[k] < 0x20) | unsigned(c[k] > 0x7E);
    if (!fora) return true;
    for (; i < n; ++i)
        if (c[i] < 0x20 || (c[i] > 0x7E && c[i] < 0xA0) || c[i] > 0xFF) return false;
    return true;
}

// `t` from its character `i` on with each line break (CR LF, or a CR or LF
// alone) as one blank, unless `manterQuebras` keeps the breaks, and each
// tab and every other control character (a NUL among them) as a blank;
// made in `guarda`.
[[gnu::noinline]] QStringView trocarQuebras(QStringView t, qsizetype i, QString& guarda, bool manterQuebras)
{
    const char16_t* c = t.utf16();
    QString r;
    r.reserve(t.size());
    r.append(t.left(i));
    for (; i < t.size(); ++i) {
        const char16_t x = c[i];
        if (!manterQuebras && (x == u'\r' || x == u'\n')) {
            r.append(u' ');
            if (x == u'\r' && i + 1 < t.size() && c[i + 1] == u'\n') ++i;
        } else if (x < 0x20 && x != u'\r' && x != u'\n') {
            r.append(u' ');
        } else {
            r.append(QChar(x));
        }
    }
    guarda = std::move(r);
    return guarda;
}

// `t` with its line breaks and tabs as trocarQuebras leaves them; `t`
// itself when what a field of `tamanho` takes of it holds none (the first
// `tamanho` characters hold no control character: what is cut of it is the
// same either way).
inline QStringView semQuebras(QStringView t, qsizetype tamanho, QString& guarda, bool manterQuebras = false)
{
    const qsizetype n = t.size() < tamanho ? t.size() : tamanho;
    const char16_t* c = t.utf16();
    qsizetype i = 0;
#ifdef __SSE2__
    // Eight characters at a time while none is a control character.
    const __m128i limite = _mm_set1_epi16(0x1F), zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(v, limite), zero))) break;
    }
#endif
    for (; i < n; ++i)
        if (c[i] < 0x20) return trocarQuebras(t, i, guarda, manterQuebras);
    return t;
}

// The text of a value: a text as it is, the others as textoDe gives them
// (kept in `guarda`).
QStringView vistaDe(const TnValorCampoRps& v, QString& guarda)
{
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    guarda = textoDe(v);
    return guarda;
}

} // namespace

void TnTextoRps::formatar(const TnCampoFixo& c, const TnValoresFixos::TnValor& v)
{
    try {
        fechar();
        registroDosCampos().Formatar(c, &v, m_lote);
    } catch (const EnLarguraFixa& e) {
        m_gerador.RelatarProblemaGeracaoRPS(e.Message(), true);
        // The lot is not written; what stands in its place only keeps the
        // rest of the record where it belongs.
        preencher(c.Tamanho, u'?');
    }
}

bool TnTextoRps::noCodigoDePagina(const QString& campo, QStringView texto)
{
    // A short text of ASCII alone, as most fields hold, told here.
    if (texto.size() <= 16) {
        char16_t todos = 0;
        for (const char16_t* c = texto.utf16(), *fim = c + texto.size(); c != fim; ++c) todos |= *c;
        if (todos < 0x80) return true;
    }
    const qsizetype i = ForaDeWindows1252(texto);
    if (i < 0) return true;
    // The character whole (a character beyond the basic plane is two
    // units), and the text without half of one where its field's width cut
    // it.
    const bool par = i + 1 < texto.size() && texto.at(i).isHighSurrogate() && texto.at(i + 1).isLowSurrogate();
    QStringView mostrado = texto;
    if (!mostrado.isEmpty() && mostrado.back().isHighSurrogate()) mostrado.chop(1);
    const QString caractere = par || i < mostrado.size() ? texto.mid(i, par ? 2 : 1).toString() : QString(QChar(0xFFFD));
    m_gerador.RelatarRecusaDoCampo(QStringLiteral("Campo %1: o caractere \"%2\" de \"%3\" não pode ser gravado no "
                                                  "arquivo (Windows-1252).")
                                       .arg(campo.isEmpty() ? QStringLiteral("campo") : campo, caractere, mostrado.toString()));
    return false;
}

void TnTextoRps::AbrirRegistro(qsizetype tamanho)
{
    FecharRegistro();
    const qsizetype antes = m_lote.size();
    m_lote.resize(antes + tamanho);
    m_pos = antes;
    m_fim = antes + tamanho;
}

void TnTextoRps::FecharRegistro()
{
    if (m_pos < 0) return;
    m_lote.truncate(m_pos);
    m_pos = m_fim = -1;
}

char16_t* TnTextoRps::acrescentarAoFim(qsizetype n)
{
    FecharRegistro();
    const qsizetype antes = m_lote.size();
    m_lote.resize(antes + n);
    return reinterpret_cast<char16_t*>(m_lote.data()) + antes;
}

void TnTextoRps::preencher(qsizetype n, char16_t c)
{
    if (n <= 0) return;
    encher(acrescentar(n), n, c);
}

void TnTextoRps::NovaLinha()
{
    char16_t* p = acrescentar(2);
    p[0] = u'\r';
    p[1] = u'\n';
}

void TnTextoRps::AdicionarData(const QDate& data, const QString& formato)
{
    if (!data.isValid()) {
        preencher(formato.size(), u'0');
        return;
    }
    int ano = 0, mes = 0, dia = 0;
    data.getDate(&ano, &mes, &dia);
    if (ano >= 1 && ano <= 9999 && formato == QLatin1String("yyyyMMdd")) {
        // The usual format by its digits.
        char16_t* p = acrescentar(8) + 8;
        for (int n = dia, i = 0; i < 2; ++i, n /= 10) *--p = char16_t(u'0' + n % 10);
        for (int n = mes, i = 0; i < 2; ++i, n /= 10) *--p = char16_t(u'0' + n % 10);
        for (int n = ano, i = 0; i < 4; ++i, n /= 10) *--p = char16_t(u'0' + n % 10);
        return;
    }
    fechar();
    m_lote += data.toString(formato);
}

void TnTextoRps::AdicionarDataHora(const QDateTime& dataHora)
{
    fechar();
    m_lote += dataHora.isValid() ? dataHora.toString(QStringLiteral("yyyyMMddHHmmss")) : QString(14, u'0');
}

void TnTextoRps::numerico(const QString& campo, QStringView t, int tamanho)
{
    if (tamanho <= 0) return;
    t = aparar(t);
    if (t.isEmpty()) t = u"0";
    if (t.size() <= tamanho) {
        // The engine's rule for a number that fits: zeros on the left.
        char16_t* p = acrescentar(tamanho);
        const qsizetype zeros = tamanho - t.size();
        encher(p, zeros, u'0');
        std::copy(t.utf16(), t.utf16() + t.size(), p + zeros);
        return;
    }
    // Longer than its field: the engine drops the zeros on the left or
    // reports it.
    formatar(campoRps(campo, tamanho, TnTipoCampo::Numero), t.toString());
}

void TnTextoRps::AdicionarCampoNumerico(const QString& texto, int tamanho, const QString& campo)
{
    numerico(campo, texto, tamanho);
}

void TnTextoRps::AdicionarCampoInteiro(qint64 valor, int tamanho, const QString& campo)
{
    // The decimal text of the number, its sign first.
    char16_t d[24];
    char16_t* const fim = d + 24;
    char16_t* i = fim;
    quint64 n = valor < 0 ? 0 - quint64(valor) : quint64(valor);
    do {
        *--i = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n);
    if (valor < 0) *--i = u'-';
    numerico(campo, QStringView(i, fim), tamanho);
}

bool TnTextoRps::digitos(const Decimal& valor, int tamanho, int decimais)
{
    if (valor.mantissaHi() != 0 || decimais < 0 || decimais > Decimal::Scale || tamanho <= 0) return false;
    // A positive amount of 64 bits by its digits, rounded half away from
    // zero to its decimals.
    static constexpr quint64 potencias[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                            1000000000, 10000000000};
    static_assert(std::size(potencias) == Decimal::Scale + 1);
    const quint64 p = potencias[Decimal::Scale - decimais];
    quint64 q = valor.mantissaLo() / p;
    if (2 * (valor.mantissaLo() % p) >= p) ++q;
    // Its digits counted, then written in place from the right, two at a
    // time, zeros on the left.
    static constexpr quint64 limites[] = {10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull,
                                          100000000ull, 1000000000ull, 10000000000ull, 100000000000ull,
                                          1000000000000ull, 10000000000000ull, 100000000000000ull,
                                          1000000000000000ull, 10000000000000000ull, 100000000000000000ull,
                                          1000000000000000000ull, 10000000000000000000ull};
    qsizetype n = 1;
    while (n <= qsizetype(std::size(limites)) && q >= limites[n - 1]) ++n;
    if (n > tamanho) return false;
    char16_t* const saida = acrescentar(tamanho);
    encher(saida, tamanho - n, u'0');
    char16_t* i = saida + tamanho;
    for (; q >= 100; q /= 100) {
        const unsigned r = unsigned(q % 100);
        *--i = char16_t(u'0' + r % 10);
        *--i = char16_t(u'0' + r / 10);
    }
    *--i = char16_t(u'0' + q % 10);
    if (q >= 10) *--i = char16_t(u'0' + q / 10);
    return true;
}

void TnTextoRps::AdicionarCampoDecimal(const Decimal& valor, const QString& separador, int tamanho, int decimais,
                                       const QString& campo)
{
    if (valor.sign() < 0) {
        m_gerador.RelatarProblemaGeracaoRPS(QStringLiteral("Campo %1: o valor %2 é negativo.")
                                                .arg(campo.isEmpty() ? QStringLiteral("campo") : campo,
                                                     valor.toStringBR(decimais)),
                                            true);
        preencher(tamanho, u'?');
        return;
    }
    if (separador.isEmpty() && digitos(valor, tamanho, decimais)) return;
    QString t = valor.round(decimais).toString(decimais);
    t.replace(u'.', separador);
    formatar(campoRps(campo, tamanho, TnTipoCampo::Numero), t);
}

void TnTextoRps::AdicionarCampoValor(const Decimal& valor, int tamanho, int decimais, const QString& campo)
{
    // The engine's rule for an amount that fits; the others (negative,
    // longer) through it, which reports them.
    if (valor.sign() >= 0 && digitos(valor, tamanho, decimais)) return;
    TnCampoFixo c = campoRps(campo, tamanho, TnTipoCampo::Valor);
    c.Decimais = decimais;
    formatar(c, valor.round(decimais));
}

void TnTextoRps::texto(const QString& campo, QStringView t, int tamanho, bool direita, bool noCodigo)
{
    if (tamanho <= 0) return;
    if (!noCodigo && !noCodigoDePagina(campo, t)) {
        preencher(tamanho, u'?');
        return;
    }
    // The engine's text rule for a value that fits its field: blanks on the
    // right (on the left when aligned right).
    char16_t* p = acrescentar(tamanho);
    const qsizetype brancos = tamanho - t.size();
    if (direita) {
        encher(p, brancos, u' ');
        p += brancos;
    }
    p = std::copy(t.utf16(), t.utf16() + t.size(), p);
    if (!direita) encher(p, brancos, u' ');
}

[[gnu::always_inline]] inline void TnTextoRps::textoDoCampo(const QString& campo, QStringView bruto, int tamanho, TnTipoCampoRps tipo,
                                                          bool semPreencher)
{
    if (tamanho <= 0) return;
    // What the field takes all printable, as nearly every text is: no break
    // to turn into a blank, nothing the code page cannot hold.
    if (!imprimivel(bruto.utf16(), bruto.size() < tamanho ? bruto.size() : tamanho)) {
        textoComQuebras(campo, bruto, tamanho, tipo, semPreencher);
        return;
    }
    QStringView t = bruto.left(tamanho);
    if (tipo != TnTipoCampoRps::TextoSemAparar) t = aparar(t);
    if (semPreencher && tipo != TnTipoCampoRps::TextoDireita) {
        // The last field of a record that ends with its text.
        fechar();
        m_lote.append(t);
        return;
    }
    texto(campo, t, tamanho, tipo == TnTipoCampoRps::TextoDireita, true);
}

void TnTextoRps::textoComQuebras(const QString& campo, QStringView bruto, int tamanho, TnTipoCampoRps tipo, bool semPreencher)
{
    QString semQuebra;
    QStringView t = semQuebras(bruto, tamanho, semQuebra, tipo == TnTipoCampoRps::TextoComQuebras);
    // Cut to the field, a character beyond the basic plane kept whole: it
    // is outside the code page, and the refusal shows it as typed.
    t = t.left(tamanho < t.size() && tamanho > 0 && t.at(tamanho - 1).isHighSurrogate() && t.at(tamanho).isLowSurrogate()
                   ? tamanho + 1
                   : tamanho);
    if (tipo != TnTipoCampoRps::TextoSemAparar) t = aparar(t);
    if (semPreencher && tipo != TnTipoCampoRps::TextoDireita) {
        if (noCodigoDePagina(campo, t)) {
            fechar();
            m_lote.append(t);
        }
        return;
    }
    texto(campo, t, tamanho, tipo == TnTipoCampoRps::TextoDireita);
}

void TnTextoRps::AdicionarCampoTexto(const QString& t, int tamanho, const QString& campo)
{
    textoDoCampo(campo, t, tamanho, TnTipoCampoRps::Texto, false);
}

void TnTextoRps::AdicionarCampoTextoSemAparar(const QString& t, int tamanho, const QString& campo)
{
    textoDoCampo(campo, t, tamanho, TnTipoCampoRps::TextoSemAparar, false);
}

void TnTextoRps::AdicionarCampoTextoDireita(const QString& t, int tamanho, const QString& campo)
{
    textoDoCampo(campo, t, tamanho, TnTipoCampoRps::TextoDireita, false);
}

void TnTextoRps::Adicionar(const QString& campo, int tamanho, TnTipoCampoRps tipo, const TnValorCampoRps& valor,
                           int decimais, bool semPreencher, const QString& formatoData)
{
    QString guarda;
    switch (tipo) {
    case TnTipoCampoRps::Numerico:
    case TnTipoCampoRps::Inteiro:
        // A whole number by its digits, the same text as its decimal text.
        if (const auto* n = std::get_if<qint64>(&valor)) AdicionarCampoInteiro(*n, tamanho, campo);
        else numerico(campo, vistaDe(valor, guarda), tamanho);
        return;
    case TnTipoCampoRps::Valor:
    case TnTipoCampoRps::Decimal:
    case TnTipoCampoRps::DecimalVirgula: {
        const auto* d = std::get_if<Decimal>(&valor);
        const Decimal v = d ? *d : Decimal();
        if (tipo == TnTipoCampoRps::Valor) AdicionarCampoValor(v, tamanho, decimais, campo);
        else AdicionarCampoDecimal(v, tipo == TnTipoCampoRps::Decimal ? QString() : QStringLiteral(","), tamanho, decimais, campo);
        return;
    }
    case TnTipoCampoRps::Texto:
    case TnTipoCampoRps::TextoSemAparar:
    case TnTipoCampoRps::TextoDireita:
    case TnTipoCampoRps::TextoComQuebras:
        textoDoCampo(campo, vistaDe(valor, guarda), tamanho, tipo, semPreencher);
        return;
    case TnTipoCampoRps::Emails: {
        const QString emails = TTarvoGerarArqRPS::EmailsAteOLimite(vistaDe(valor, guarda).toString(), tamanho);
        if (emails.size() > tamanho) m_gerador.RelatarTamanhoExcedido(campo, emails.size(), tamanho);
        textoDoCampo(campo, emails, tamanho, TnTipoCampoRps::Texto, semPreencher);
        return;
    }
    case TnTipoCampoRps::Data: {
        const auto* d = std::get_if<QDate>(&valor);
        const auto* dh = std::get_if<QDateTime>(&valor);
        AdicionarData(d ? *d : (dh ? dh->date() : QDate()), formatoData);
        return;
    }
    case TnTipoCampoRps::DataHora: {
        const auto* dh = std::get_if<QDateTime>(&valor);
        AdicionarDataHora(dh ? *dh : QDateTime());
        return;
    }
    case TnTipoCampoRps::Brancos: preencher(tamanho, u' '); return;
    }
}

void GravarArquivoTextoRps(const QString& texto, const QString& nome)
{
    QSaveFile f(nome);
    if (!f.open(QIODevice::WriteOnly) || f.write(ParaWindows1252(texto)) < 0 || !f.commit())
        throw EnException(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(nome, f.errorString()));
}
