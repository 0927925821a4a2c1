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

// The markup and text of the tree in ISO-8859-1 bytes: every character
// beyond it as a decimal character reference. Written in place into room
// made once for the longest text the tree can give.
class TSaidaLatin1 {
public:
    explicit TSaidaLatin1(char* inicio) : m_o(inicio) {}
    template <size_t A, size_t D>
    void Marcacao(const QByteArray& prefixo, const char* nome, int tamanho, const char (&antes)[A], const char (&depois)[D])
    {
        copiar(antes, A - 1);
        copiar(prefixo.constData(), size_t(prefixo.size()));
        copiar(nome, size_t(tamanho));
        copiar(depois, D - 1);
    }
    void Texto(const QString& texto)
    {
        char* o = m_o;
        const char16_t* c = reinterpret_cast<const char16_t*>(texto.constData());
        const char16_t* const fim = c + texto.size();
        for (; c < fim; ++c) {
            const char16_t u = *c;
            if (u < 0x100 && !kEscapado[u & 0x7f]) {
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
            if (u < 0x100) {
                *o++ = char(u);
                continue;
            }
            char32_t ponto = u;
            if (QChar::isHighSurrogate(u) && c + 1 < fim && QChar::isLowSurrogate(c[1])) ponto = QChar::surrogateToUcs4(u, *++c);
            char numero[16];
            const int n = std::snprintf(numero, sizeof numero, "&#%u;", unsigned(ponto));
            std::memcpy(o, numero, size_t(n));
            o += n;
        }
        m_o = o;
    }
    char* Fim() const { return m_o; }
    // The most bytes a text of `n` characters can take ("&#65533;" for one).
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

} // namespace

TnArvoreXmlLeve::TnArvoreXmlLeve(const char* prefixo)
{
    if (prefixo && *prefixo) m_prefixo = QByteArray(prefixo) + ':';
}

void TnArvoreXmlLeve::Iniciar(const char* nome)
{
    m_elementos.clear();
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
    bool substituto = false;
    for (qsizetype i = 0, n = texto.size(); i < n; ++i) {
        const QChar c = texto.at(i);
        if (c.isNull()) {
            e.texto.truncate(i);
            break;
        }
        if (c.isSurrogate()) substituto = true;
    }
    // A document keeps its text in UTF-8: what that form makes of a lone
    // surrogate is what it writes.
    if (substituto) e.texto = QString::fromUtf8(e.texto.toUtf8());
}

bool TnArvoreXmlLeve::decidir(TNo no)
{
    bool temFilho = false;
    for (TNo c = m_elementos[size_t(no)].primeiro; c >= 0; c = m_elementos[size_t(c)].proximo)
        temFilho = decidir(c) || temFilho;
    TElemento& e = m_elementos[size_t(no)];
    if (temFilho) return e.mantido = true;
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

template <class Saida>
void TnArvoreXmlLeve::escrever(TNo no, Saida& saida) const
{
    const TElemento& e = m_elementos[size_t(no)];
    bool temFilho = false;
    for (TNo c = e.primeiro; c >= 0 && !temFilho; c = m_elementos[size_t(c)].proximo) temFilho = m_elementos[size_t(c)].mantido;
    if (!temFilho && e.texto.isEmpty()) {
        saida.Marcacao(m_prefixo, e.nome, e.tamanho, "<", "/>");
        return;
    }
    saida.Marcacao(m_prefixo, e.nome, e.tamanho, "<", ">");
    // A text set before children were added comes before them.
    if (!e.texto.isEmpty()) saida.Texto(e.texto);
    for (TNo c = e.primeiro; c >= 0; c = m_elementos[size_t(c)].proximo)
        if (m_elementos[size_t(c)].mantido) escrever(c, saida);
    saida.Marcacao(m_prefixo, e.nome, e.tamanho, "</", ">");
}

void TnArvoreXmlLeve::EscreverLatin1(QByteArray& destino)
{
    if (m_elementos.empty()) return;
    decidir(Raiz);
    // Room for every element written: "<", "</", ">" with the prefixed
    // name twice, and the text.
    qsizetype maximo = 0;
    for (const TElemento& e : m_elementos)
        maximo += 2 * (m_prefixo.size() + e.tamanho) + 5 + TSaidaLatin1::MaximoTexto(e.texto.size());
    const qsizetype inicio = destino.size();
    // The room grows by halves of what is held: a lot written RPS after RPS
    // is copied a few times, not once per RPS.
    if (destino.capacity() < inicio + maximo) destino.reserve(qMax(inicio + maximo, inicio + inicio / 2));
    destino.resize(inicio + maximo);
    TSaidaLatin1 saida(destino.data() + inicio);
    escrever(Raiz, saida);
    destino.resize(saida.Fim() - destino.constData());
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
