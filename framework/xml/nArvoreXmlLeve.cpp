#include "xml/nArvoreXmlLeve.h"
#include "xml/nXmlInterno.h"
#include <array>
#include <cstdio>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The characters below 128 that text never holds as themselves (a
// character from 128 up is looked up by its low bits, and only its high
// bits tell it apart: the switch below decides).
constexpr auto kEscapado = [] {
    std::array<bool, 128> t{};
    t[u'<'] = t[u'>'] = t[u'&'] = t[u'\r'] = true;
    return t;
}();

// An attribute value as the document writes it, all in ASCII: markup
// characters, the quote and the blanks other than the space as references,
// a character beyond ASCII as a hexadecimal reference.
template <class Anexar>
void escaparAtributo(const QString& valor, Anexar&& anexar)
{
    const char16_t* c = reinterpret_cast<const char16_t*>(valor.constData());
    const char16_t* const fim = c + valor.size();
    for (; c < fim; ++c) {
        const char16_t u = *c;
        switch (u) {
        case u'<': anexar("&lt;", 4); continue;
        case u'>': anexar("&gt;", 4); continue;
        case u'&': anexar("&amp;", 5); continue;
        case u'"': anexar("&quot;", 6); continue;
        case u'\n': anexar("&#10;", 5); continue;
        case u'\r': anexar("&#13;", 5); continue;
        case u'\t': anexar("&#9;", 4); continue;
        default: break;
        }
        if (u < 0x80) {
            const char b = char(u);
            anexar(&b, 1);
            continue;
        }
        char32_t ponto = u;
        if (QChar::isHighSurrogate(u) && c + 1 < fim && QChar::isLowSurrogate(c[1])) ponto = QChar::surrogateToUcs4(u, *++c);
        char numero[16];
        const int n = std::snprintf(numero, sizeof numero, "&#x%X;", unsigned(ponto));
        anexar(numero, n);
    }
}

// The markup and text of the tree as bytes, in ISO-8859-1 (every character
// beyond it as a decimal character reference) or in UTF-8. Written in place
// into room made once for the longest text the tree can give.
template <bool Utf8>
class TSaidaBytes {
public:
    explicit TSaidaBytes(char* inicio) : m_o(inicio) {}
    template <size_t A, size_t D>
    void Marcacao(const QByteArray& prefixo, const char* nome, int tamanho, const char (&antes)[A], const char (&depois)[D])
    {
        fixo<A - 1>(antes);
        if (!prefixo.isEmpty()) copiar(prefixo.constData(), size_t(prefixo.size()));
        copiar(nome, size_t(tamanho));
        fixo<D - 1>(depois);
    }
    template <size_t N>
    void Bruto(const char (&s)[N])
    {
        fixo<N - 1>(s);
    }
    void Atributo(const QString& valor)
    {
        escaparAtributo(valor, [this](const char* s, int n) { copiar(s, size_t(n)); });
    }
    void Texto(const QString& texto)
    {
        char* o = m_o;
        const char16_t* c = reinterpret_cast<const char16_t*>(texto.constData());
        const char16_t* const fim = c + texto.size();
#ifdef __SSE2__
        // Eight characters at a time while none of them needs more than
        // its one byte; a group that does goes character by character.
        const __m128i foraDaFaixa = _mm_set1_epi16(short(Utf8 ? 0xFF80 : 0xFF00));
        const __m128i zero = _mm_setzero_si128();
        const __m128i menor = _mm_set1_epi16(u'<'), maior = _mm_set1_epi16(u'>');
        const __m128i ecomercial = _mm_set1_epi16(u'&'), retorno = _mm_set1_epi16(u'\r');
        while (fim - c >= 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
            const __m128i especiais = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi16(v, menor), _mm_cmpeq_epi16(v, maior)),
                _mm_or_si128(_mm_cmpeq_epi16(v, ecomercial), _mm_cmpeq_epi16(v, retorno)));
            const __m128i naFaixa = _mm_cmpeq_epi16(_mm_and_si128(v, foraDaFaixa), zero);
            if (_mm_movemask_epi8(_mm_andnot_si128(especiais, naFaixa)) == 0xFFFF) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(v, v));
                o += 8;
                c += 8;
                continue;
            }
            for (const char16_t* const grupo = c + 8; c < grupo;) caractere(c, fim, o);
        }
        // The same for four of what is left.
        if (fim - c >= 4) {
            const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c));
            const __m128i especiais = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi16(v, menor), _mm_cmpeq_epi16(v, maior)),
                _mm_or_si128(_mm_cmpeq_epi16(v, ecomercial), _mm_cmpeq_epi16(v, retorno)));
            const __m128i naFaixa = _mm_cmpeq_epi16(_mm_and_si128(v, foraDaFaixa), zero);
            if ((_mm_movemask_epi8(_mm_andnot_si128(especiais, naFaixa)) & 0xFF) == 0xFF) {
                const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(v, v));
                std::memcpy(o, &bytes, 4);
                o += 4;
                c += 4;
            }
        }
#endif
        while (c < fim) caractere(c, fim, o);
        m_o = o;
    }
    char* Posicao() const { return m_o; }
    void Voltar(char* p) { m_o = p; }
    char* Fim() const { return m_o; }
    // The most bytes a text or attribute value of `n` characters can take
    // ("&#65533;" or "&#xFFFD;" for one).
    static qsizetype MaximoTexto(qsizetype n) { return 8 * n; }

private:
    // Names and marks are short: copied by two overlapping words of the
    // size that fits instead of a call.
    Q_ALWAYS_INLINE void copiar(const char* s, size_t n)
    {
        char* const o = m_o;
        m_o += n;
        if (n >= 8) {
            if (n > 16) {
                std::memcpy(o, s, n);
                return;
            }
            quint64 a, b;
            std::memcpy(&a, s, 8);
            std::memcpy(&b, s + n - 8, 8);
            std::memcpy(o, &a, 8);
            std::memcpy(o + n - 8, &b, 8);
        } else if (n >= 4) {
            quint32 a, b;
            std::memcpy(&a, s, 4);
            std::memcpy(&b, s + n - 4, 4);
            std::memcpy(o, &a, 4);
            std::memcpy(o + n - 4, &b, 4);
        } else if (n >= 2) {
            quint16 a, b;
            std::memcpy(&a, s, 2);
            std::memcpy(&b, s + n - 2, 2);
            std::memcpy(o, &a, 2);
            std::memcpy(o + n - 2, &b, 2);
        } else if (n == 1) {
            *o = *s;
        }
    }
    template <size_t N>
    void fixo(const char* s)
    {
        std::memcpy(m_o, s, N);
        m_o += N;
    }
    // The character at `c` (with the next one when they make a pair)
    // escaped and encoded at `o`; both moved past it.
    static void caractere(const char16_t*& c, const char16_t* fim, char*& o)
    {
        const char16_t u = *c++;
        if (u < (Utf8 ? 0x80 : 0x100) && !kEscapado[u & 0x7f]) {
            *o++ = char(u);
            return;
        }
        switch (u) {
        case u'<': std::memcpy(o, "&lt;", 4); o += 4; return;
        case u'>': std::memcpy(o, "&gt;", 4); o += 4; return;
        case u'&': std::memcpy(o, "&amp;", 5); o += 5; return;
        case u'\r': std::memcpy(o, "&#13;", 5); o += 5; return;
        default: break;
        }
        if (u < 0x80 || (!Utf8 && u < 0x100)) {
            *o++ = char(u);
            return;
        }
        char32_t ponto = u;
        if (QChar::isHighSurrogate(u) && c < fim && QChar::isLowSurrogate(*c)) ponto = QChar::surrogateToUcs4(u, *c++);
        if constexpr (Utf8) {
            if (ponto < 0x800) {
                *o++ = char(0xC0 | (ponto >> 6));
            } else if (ponto < 0x10000) {
                *o++ = char(0xE0 | (ponto >> 12));
                *o++ = char(0x80 | ((ponto >> 6) & 0x3F));
            } else {
                *o++ = char(0xF0 | (ponto >> 18));
                *o++ = char(0x80 | ((ponto >> 12) & 0x3F));
                *o++ = char(0x80 | ((ponto >> 6) & 0x3F));
            }
            *o++ = char(0x80 | (ponto & 0x3F));
        } else {
            char numero[16];
            const int n = std::snprintf(numero, sizeof numero, "&#%u;", unsigned(ponto));
            std::memcpy(o, numero, size_t(n));
            o += n;
        }
    }
    char* m_o;
};

class TSaidaTexto {
public:
    explicit TSaidaTexto(QString& destino) : m_destino(destino) {}
    template <size_t A, size_t D>
    void Marcacao(const QByteArray& prefixo, const char* nome, int tamanho, const char (&antes)[A], const char (&depois)[D])
    {
        m_destino.append(QLatin1String(antes, A - 1)).append(QLatin1String(prefixo)).append(QLatin1String(nome, tamanho))
            .append(QLatin1String(depois, D - 1));
    }
    template <size_t N>
    void Bruto(const char (&s)[N])
    {
        m_destino.append(QLatin1String(s, N - 1));
    }
    void Atributo(const QString& valor)
    {
        escaparAtributo(valor, [this](const char* s, int n) { m_destino.append(QLatin1String(s, n)); });
    }
    qsizetype Posicao() const { return m_destino.size(); }
    void Voltar(qsizetype p) { m_destino.truncate(p); }
    void Texto(const QString& texto)
    {
        for (QChar c : texto) {
            switch (c.unicode()) {
            case u'<': m_destino.append(QLatin1String("&lt;")); break;
            case u'>': m_destino.append(QLatin1String("&gt;")); break;
            case u'&': m_destino.append(QLatin1String("&amp;")); break;
            case u'\r': m_destino.append(QLatin1String("&#13;")); break;
            default: m_destino.append(c);
            }
        }
    }

private:
    QString& m_destino;
};

// `texto` as a document keeps it: every character a document cannot hold
// (a NUL among them) as a blank (nxml::ForaDoXml), and a
// lone surrogate as the UTF-8 form of the text makes it. Whether it holds
// a "{".
bool comoODocumento(QString& texto)
{
    const char16_t* const inicio = reinterpret_cast<const char16_t*>(texto.constData());
    const char16_t* const fim = inicio + texto.size();
    const char16_t* c = inicio;
#ifdef __SSE2__
    // Eight characters at a time up to the first that tells something.
    const __m128i zero = _mm_setzero_si128(), chave = _mm_set1_epi16(u'{');
    const __m128i mascaraSubstituto = _mm_set1_epi16(short(0xF800)), substitutos = _mm_set1_epi16(short(0xD800));
    // Below 0x20 (the controls, tab, LF and CR among them), and U+FFFE, U+FFFF.
    const __m128i mascaraControle = _mm_set1_epi16(short(0xFFE0)), todos = _mm_set1_epi16(short(0xFFFF));
    const __m128i um = _mm_set1_epi16(1);
    const auto achados = [&](__m128i v) {
        return _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, zero), _mm_cmpeq_epi16(v, chave)),
                         _mm_cmpeq_epi16(_mm_and_si128(v, mascaraSubstituto), substitutos)),
            _mm_or_si128(_mm_cmpeq_epi16(_mm_and_si128(v, mascaraControle), zero), _mm_cmpeq_epi16(_mm_or_si128(v, um), todos)));
    };
    for (; fim - c >= 8; c += 8)
        if (_mm_movemask_epi8(achados(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)))) != 0) break;
    if (fim - c >= 4 && (_mm_movemask_epi8(achados(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)))) & 0xFF) == 0) c += 4;
#endif
    bool substituto = false, temChave = false, foraDoXml = false;
    for (; c < fim; ++c) {
        const char16_t u = *c;
        if (u == u'{') temChave = true;
        else if (QChar::isSurrogate(u)) substituto = true;
        else if (nxml::ForaDoXml(u)) foraDoXml = true;
    }
    if (foraDoXml) texto = nxml::ComBrancosNoXml(texto);
    if (substituto) texto = QString::fromUtf8(texto.toUtf8());
    return temChave;
}

constexpr QStringView kMarcaExc = u"{exc}", kFimMarcaExc = u"{/exc}";

// The `n` characters from `de` without the occurrences of `marca`, written
// from `para` (which may be `de`: nothing is written ahead of what is read);
// the end of what was written.
char16_t* semMarca(const char16_t* de, qsizetype n, QStringView marca, char16_t* para)
{
    const char16_t* const fim = de + n;
    const qsizetype m = marca.size();
    while (de < fim) {
        if (*de == marca.front().unicode() && fim - de >= m &&
            std::memcmp(de, marca.utf16(), size_t(m) * sizeof(char16_t)) == 0) {
            de += m;
            continue;
        }
        *para++ = *de++;
    }
    return para;
}

} // namespace

TnArvoreXmlLeve::TnArvoreXmlLeve(const char* prefixo)
{
    if (prefixo && *prefixo) m_prefixo = QByteArray(prefixo) + ':';
}

void TnArvoreXmlLeve::Iniciar(const char* nome)
{
    m_elementos.clear();
    m_atributos.clear();
    m_elementos.emplace_back(nome, int(std::strlen(nome)));
}

TnArvoreXmlLeve::TNo TnArvoreXmlLeve::Filho(TNo pai, const char* nome) { return filho(pai, nome); }

inline TnArvoreXmlLeve::TNo TnArvoreXmlLeve::filho(TNo pai, const char* nome)
{
    // The child named last is the one most often named again.
    const TNo ultimo = m_elementos[size_t(pai)].ultimo;
    if (ultimo >= 0 && m_elementos[size_t(ultimo)].nome == nome) return ultimo;
    const int tamanho = int(std::strlen(nome));
    for (TNo c = m_elementos[size_t(pai)].primeiro; c >= 0; c = m_elementos[size_t(c)].proximo) {
        const TElemento& e = m_elementos[size_t(c)];
        if (e.tamanho == tamanho && (e.nome == nome || std::memcmp(e.nome, nome, size_t(tamanho)) == 0)) return c;
    }
    const TNo novo = TNo(m_elementos.size());
    m_elementos.emplace_back(nome, tamanho);
    TElemento& p = m_elementos[size_t(pai)];
    if (p.ultimo >= 0) m_elementos[size_t(p.ultimo)].proximo = novo;
    else p.primeiro = novo;
    p.ultimo = novo;
    return novo;
}

TnArvoreXmlLeve::TNo TnArvoreXmlLeve::Caminho(TNo pai, std::initializer_list<const char*> nomes)
{
    TNo no = pai;
    for (const char* n : nomes) no = filho(no, n);
    return no;
}

void TnArvoreXmlLeve::Definir(TNo pai, std::initializer_list<const char*> nomes, const QString& texto)
{
    TNo no = pai;
    for (const char* n : nomes) no = filho(no, n);
    definirTexto(no, texto);
}

void TnArvoreXmlLeve::DefinirTexto(TNo no, const QString& texto) { definirTexto(no, texto); }

inline void TnArvoreXmlLeve::definirTexto(TNo no, const QString& texto)
{
    TElemento& e = m_elementos[size_t(no)];
    // The content is replaced: the children go.
    e.primeiro = e.ultimo = -1;
    // (Taken by a swap: the text it had is let go here, inline.)
    QString novo(texto);
    e.texto.swap(novo);
    e.chave = comoODocumento(e.texto);
    e.mantido = false;
}

void TnArvoreXmlLeve::DefinirTextoMantido(TNo no, const QString& texto)
{
    if (texto.contains(u'{')) {
        QString marcado = kMarcaExc.toString();
        marcado += texto;
        marcado += kFimMarcaExc;
        definirTexto(no, marcado);
        return;
    }
    definirTexto(no, texto);
    m_elementos[size_t(no)].mantido = true;
}

void TnArvoreXmlLeve::Atributo(TNo no, const char* nome, const QString& valor)
{
    const int tamanho = int(std::strlen(nome));
    int* ligacao = &m_elementos[size_t(no)].atributos;
    while (*ligacao >= 0) {
        TAtributo& a = m_atributos[size_t(*ligacao)];
        if (a.tamanho == tamanho && std::memcmp(a.nome, nome, size_t(tamanho)) == 0) {
            a.valor = valor;
            comoODocumento(a.valor);
            return;
        }
        ligacao = &a.proximo;
    }
    *ligacao = int(m_atributos.size());
    m_atributos.push_back(TAtributo{nome, tamanho, valor});
    comoODocumento(m_atributos.back().valor);
}

bool TnArvoreXmlLeve::manter(TElemento& e)
{
    // Most texts: without braces, not starting with a blank.
    if (e.mantido || (!e.chave && !e.texto.isEmpty() && !e.texto.at(0).isSpace())) return true;
    return manterMarcado(e);
}

bool TnArvoreXmlLeve::manterMarcado(TElemento& e)
{
    // The marks "{exc}" keep the element and are taken out.
    if (e.chave && QStringView(e.texto).contains(kMarcaExc)) {
        // Every "{exc}" taken out, then every "{/exc}" of what is left,
        // both in one buffer.
        QString limpo(e.texto.size(), Qt::Uninitialized);
        char16_t* const inicio = reinterpret_cast<char16_t*>(limpo.data());
        char16_t* fim = semMarca(reinterpret_cast<const char16_t*>(e.texto.constData()), e.texto.size(), kMarcaExc, inicio);
        fim = semMarca(inicio, fim - inicio, kFimMarcaExc, inicio);
        limpo.truncate(fim - inicio);
        e.texto = limpo;
        e.chave = e.texto.contains(u'{');
        return true;
    }
    // An element with attributes stays.
    if (e.atributos >= 0) return true;
    // Blank or the mark of a left-out value ("{sub}" between blanks) goes.
    const QChar* const c = e.texto.constData();
    qsizetype de = 0, ate = e.texto.size();
    while (de < ate && c[de].isSpace()) ++de;
    if (de == ate) return false;
    if (!e.chave) return true;
    while (ate > de && c[ate - 1].isSpace()) --ate;
    return QStringView(c + de, ate - de) != QLatin1String("{sub}");
}

template <class Saida>
bool TnArvoreXmlLeve::escrever(TNo no, Saida& saida, bool limpar)
{
    // (No element is added while the tree is written: `e` stays.)
    TElemento& e = m_elementos[size_t(no)];
    const bool folha = e.primeiro < 0;
    e.escrito = false;
    // A leaf is decided before it is written; the root is always written.
    if (folha && limpar && !manter(e) && no != Raiz) return false;
    e.escrito = true;
    const auto inicio = saida.Posicao();
    saida.Marcacao(m_prefixo, e.nome, e.tamanho, "<", "");
    for (int a = e.atributos; a >= 0; a = m_atributos[size_t(a)].proximo) {
        const TAtributo& at = m_atributos[size_t(a)];
        saida.Marcacao(QByteArray(), at.nome, at.tamanho, " ", "=\"");
        saida.Atributo(at.valor);
        saida.Bruto("\"");
    }
    const auto aposAtributos = saida.Posicao();
    if (folha && e.texto.isEmpty()) {
        saida.Bruto("/>");
        return true;
    }
    saida.Bruto(">");
    // A text set before children were added comes before them.
    if (!e.texto.isEmpty()) saida.Texto(e.texto);
    if (!folha) {
        bool temFilho = false;
        for (TNo c = e.primeiro; c >= 0; c = m_elementos[size_t(c)].proximo)
            temFilho = escrever(c, saida, limpar) || temFilho;
        if (!temFilho) {
            // Nothing was left below it: decided as a leaf, and its text
            // (its marks taken out) written again in place of what was.
            if (limpar && !manter(e) && no != Raiz) {
                saida.Voltar(inicio);
                e.escrito = false;
                return false;
            }
            saida.Voltar(aposAtributos);
            if (e.texto.isEmpty()) {
                saida.Bruto("/>");
                return true;
            }
            saida.Bruto(">");
            saida.Texto(e.texto);
        }
    }
    saida.Marcacao(m_prefixo, e.nome, e.tamanho, "</", ">");
    return true;
}

template <class Saida>
void TnArvoreXmlLeve::escreverBytes(QByteArray& destino, bool limpar)
{
    // Room for every element written: "<", "</", ">" with the prefixed
    // name twice, and the text; for each attribute its name, ` ="` + `"`
    // and its value. What is left out is written at most once before it is
    // taken back.
    qsizetype maximo = 0;
    for (const TElemento& e : m_elementos)
        maximo += 2 * (m_prefixo.size() + e.tamanho) + 5 + Saida::MaximoTexto(e.texto.size());
    for (const TAtributo& a : m_atributos) maximo += a.tamanho + 4 + Saida::MaximoTexto(a.valor.size());
    const qsizetype inicio = destino.size();
    // The room grows by halves of what is held: a lot written RPS after RPS
    // is copied a few times, not once per RPS.
    if (destino.capacity() < inicio + maximo) destino.reserve(qMax(inicio + maximo, inicio + inicio / 2));
    destino.resize(inicio + maximo);
    Saida saida(destino.data() + inicio);
    escrever(Raiz, saida, limpar);
    destino.resize(saida.Fim() - destino.constData());
}

void TnArvoreXmlLeve::EscreverLatin1(QByteArray& destino)
{
    if (m_elementos.empty()) return;
    escreverBytes<TSaidaBytes<false>>(destino, true);
}

void TnArvoreXmlLeve::EscreverUtf8(QByteArray& destino, bool limpar)
{
    if (m_elementos.empty()) return;
    escreverBytes<TSaidaBytes<true>>(destino, limpar);
}

QString TnArvoreXmlLeve::XML()
{
    QString r;
    if (m_elementos.empty()) return r;
    TSaidaTexto saida(r);
    escrever(Raiz, saida, true);
    return r;
}
