#include "xml/nArvoreXmlLeve.h"
#include <array>
#include <cstdio>
#include <cstring>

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
        copiar(antes, A - 1);
        copiar(prefixo.constData(), size_t(prefixo.size()));
        copiar(nome, size_t(tamanho));
        copiar(depois, D - 1);
    }
    template <size_t N>
    void Bruto(const char (&s)[N])
    {
        copiar(s, N - 1);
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
        for (; c < fim; ++c) {
            const char16_t u = *c;
            if (u < (Utf8 ? 0x80 : 0x100) && !kEscapado[u & 0x7f]) {
                *o++ = char(u);
                continue;
            }
            switch (u) {
            case u'<': std::memcpy(o, "&lt;", 4); o += 4; continue;
            case u'>': std::memcpy(o, "&gt;", 4); o += 4; continue;
            case u'&': std::memcpy(o, "&amp;", 5); o += 5; continue;
            case u'\r': std::memcpy(o, "&#13;", 5); o += 5; continue;
            default: break;
            }
            if (u < 0x80 || (!Utf8 && u < 0x100)) {
                *o++ = char(u);
                continue;
            }
            char32_t ponto = u;
            if (QChar::isHighSurrogate(u) && c + 1 < fim && QChar::isLowSurrogate(c[1])) ponto = QChar::surrogateToUcs4(u, *++c);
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
        m_o = o;
    }
    char* Fim() const { return m_o; }
    // The most bytes a text or attribute value of `n` characters can take
    // ("&#65533;" or "&#xFFFD;" for one).
    static qsizetype MaximoTexto(qsizetype n) { return 8 * n; }

private:
    void copiar(const char* s, size_t n)
    {
        std::memcpy(m_o, s, n);
        m_o += n;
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

// `texto` as a document keeps it: cut at a NUL character, and a lone
// surrogate as the UTF-8 form of the text makes it.
void comoODocumento(QString& texto)
{
    bool substituto = false;
    for (qsizetype i = 0, n = texto.size(); i < n; ++i) {
        const QChar c = texto.at(i);
        if (c.isNull()) {
            texto.truncate(i);
            break;
        }
        if (c.isSurrogate()) substituto = true;
    }
    if (substituto) texto = QString::fromUtf8(texto.toUtf8());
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
    m_elementos.push_back(TElemento{nome, int(std::strlen(nome)), QString()});
}

TnArvoreXmlLeve::TNo TnArvoreXmlLeve::Filho(TNo pai, const char* nome)
{
    const int tamanho = int(std::strlen(nome));
    for (TNo c = m_elementos[size_t(pai)].primeiro; c >= 0; c = m_elementos[size_t(c)].proximo) {
        const TElemento& e = m_elementos[size_t(c)];
        if (e.tamanho == tamanho && (e.nome == nome || std::memcmp(e.nome, nome, size_t(tamanho)) == 0)) return c;
    }
    const TNo novo = TNo(m_elementos.size());
    m_elementos.push_back(TElemento{nome, tamanho, QString()});
    TElemento& p = m_elementos[size_t(pai)];
    if (p.ultimo >= 0) m_elementos[size_t(p.ultimo)].proximo = novo;
    else p.primeiro = novo;
    p.ultimo = novo;
    return novo;
}

TnArvoreXmlLeve::TNo TnArvoreXmlLeve::Caminho(TNo pai, std::initializer_list<const char*> nomes)
{
    TNo no = pai;
    for (const char* n : nomes) no = Filho(no, n);
    return no;
}

void TnArvoreXmlLeve::DefinirTexto(TNo no, const QString& texto)
{
    TElemento& e = m_elementos[size_t(no)];
    // The content is replaced: the children go.
    e.primeiro = e.ultimo = -1;
    e.texto = texto;
    comoODocumento(e.texto);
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

bool TnArvoreXmlLeve::decidir(TNo no)
{
    bool temFilho = false;
    for (TNo c = m_elementos[size_t(no)].primeiro; c >= 0; c = m_elementos[size_t(c)].proximo)
        temFilho = decidir(c) || temFilho;
    TElemento& e = m_elementos[size_t(no)];
    if (temFilho) return e.mantido = true;
    // An element with attributes stays, its marks taken out.
    if (e.atributos >= 0) {
        if (e.texto.contains(QLatin1String("{exc}"))) e.texto.remove(QLatin1String("{exc}")).remove(QLatin1String("{/exc}"));
        return e.mantido = true;
    }
    // Blank or the mark of a left-out value ("{sub}" between blanks) goes;
    // the marks "{exc}" keep the element.
    const QChar* const c = e.texto.constData();
    qsizetype de = 0, ate = e.texto.size();
    while (de < ate && c[de].isSpace()) ++de;
    while (ate > de && c[ate - 1].isSpace()) --ate;
    if (de == ate) return e.mantido = false;
    if (!QStringView(c + de, ate - de).contains(u'{')) return e.mantido = true;
    if (e.texto.contains(QLatin1String("{exc}"))) {
        e.texto.remove(QLatin1String("{exc}")).remove(QLatin1String("{/exc}"));
        return e.mantido = true;
    }
    return e.mantido = QStringView(c + de, ate - de) != QLatin1String("{sub}");
}

void TnArvoreXmlLeve::manterTodos()
{
    for (TElemento& e : m_elementos) e.mantido = true;
}

template <class Saida>
void TnArvoreXmlLeve::escrever(TNo no, Saida& saida) const
{
    const TElemento& e = m_elementos[size_t(no)];
    bool temFilho = false;
    for (TNo c = e.primeiro; c >= 0 && !temFilho; c = m_elementos[size_t(c)].proximo) temFilho = m_elementos[size_t(c)].mantido;
    const bool vazio = !temFilho && e.texto.isEmpty();
    if (e.atributos < 0) {
        if (vazio) saida.Marcacao(m_prefixo, e.nome, e.tamanho, "<", "/>");
        else saida.Marcacao(m_prefixo, e.nome, e.tamanho, "<", ">");
    } else {
        saida.Marcacao(m_prefixo, e.nome, e.tamanho, "<", "");
        for (int a = e.atributos; a >= 0; a = m_atributos[size_t(a)].proximo) {
            const TAtributo& at = m_atributos[size_t(a)];
            saida.Marcacao(QByteArray(), at.nome, at.tamanho, " ", "=\"");
            saida.Atributo(at.valor);
            saida.Bruto("\"");
        }
        if (vazio) saida.Bruto("/>");
        else saida.Bruto(">");
    }
    if (vazio) return;
    // A text set before children were added comes before them.
    if (!e.texto.isEmpty()) saida.Texto(e.texto);
    for (TNo c = e.primeiro; c >= 0; c = m_elementos[size_t(c)].proximo)
        if (m_elementos[size_t(c)].mantido) escrever(c, saida);
    saida.Marcacao(m_prefixo, e.nome, e.tamanho, "</", ">");
}

template <class Saida>
void TnArvoreXmlLeve::escreverBytes(QByteArray& destino)
{
    // Room for every element written: "<", "</", ">" with the prefixed
    // name twice, and the text; for each attribute its name, ` ="` + `"`
    // and its value.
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
    escrever(Raiz, saida);
    destino.resize(saida.Fim() - destino.constData());
}

void TnArvoreXmlLeve::EscreverLatin1(QByteArray& destino)
{
    if (m_elementos.empty()) return;
    decidir(Raiz);
    escreverBytes<TSaidaBytes<false>>(destino);
}

void TnArvoreXmlLeve::EscreverUtf8(QByteArray& destino, bool limpar)
{
    if (m_elementos.empty()) return;
    if (limpar) decidir(Raiz);
    else manterTodos();
    escreverBytes<TSaidaBytes<true>>(destino);
}

QString TnArvoreXmlLeve::XML()
{
    QString r;
    if (m_elementos.empty()) return r;
    decidir(Raiz);
    TSaidaTexto saida(r);
    escrever(Raiz, saida);
    return r;
}
