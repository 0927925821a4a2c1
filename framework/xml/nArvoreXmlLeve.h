#pragma once
// A small element tree written straight to text, for documents that repeat
// one element many times (an RPS of a lot of thousands): no node of the XML
// library per element, no name converted per element, and the tree's memory
// kept from one element to the next.
//
// The tree gives the text the same steps give on a TnXmlNode of a
// TnXMLDocument followed by TnXmlUtils::LimparNoVazio and XML():
//   TnArvoreXmlLeve f("p1");                 // every element in prefix p1,
//   f.Iniciar("Rps");                       // bound by an ancestor outside
//   auto inf = f.Filho(TnArvoreXmlLeve::Raiz, "InfRps");
//   f.Definir(inf, {"IdentificacaoRps", "Numero"}, QStringLiteral("5"));
//   f.EscreverLatin1(lote);                 // <p1:Rps><p1:InfRps>...
//   - a child is appended when first named and found when named again, so
//     elements appear in the order they are first named;
//   - setting a text replaces the element's content;
//   - an element left without children whose text is blank or "{sub}" is
//     left out, and its parent with it when nothing else is left in it; a
//     text marked "{exc}...{/exc}" keeps its element, the marks taken out;
//     the root is always written;
//   - text escaped as &lt; &gt; &amp; and &#13; for a carriage return, every
//     other character as itself; a character a document cannot hold (a
//     control character other than tab, LF and CR, a NUL among them;
//     U+FFFE, U+FFFF) is a blank, in a text and in an
//     attribute, and a lone surrogate becomes what the UTF-8 form of the
//     text makes of it;
//   - attributes (without prefix) in the order they are first set, setting
//     one again replaces its value; their values escaped as the document
//     writes them: &lt; &gt; &amp; &quot; &#10; &#13; &#9;, a character
//     beyond ASCII as a hexadecimal reference (&#xE9;). An element with an
//     attribute is never left out.
//
// Names are local names, ASCII literals that outlive the fragment.
#include "xml/nXmlGlobal.h"
#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <vector>

class NXML_EXPORT TnArvoreXmlLeve {
public:
    using TNo = int;
    static constexpr TNo Raiz = 0;

    explicit TnArvoreXmlLeve(const char* prefixo);

    // Starts a new tree whose root is `nome`.
    void Iniciar(const char* nome);
    // The first child of `pai` named `nome`; appended when there is none.
    TNo Filho(TNo pai, const char* nome);
    // The element at the path below `pai` (each name as Filho).
    TNo Caminho(TNo pai, std::initializer_list<const char*> nomes);
    // Replaces the content of `no` by the text.
    void DefinirTexto(TNo no, const QString& texto);
    // Replaces the content of `no` by the text; when the tree is cleaned the
    // element stays, blank or empty, as it does with the text marked
    // "{exc}...{/exc}". A text that holds a "{" is set so marked.
    void DefinirTextoMantido(TNo no, const QString& texto);
    // Sets the attribute `nome` of `no` (no prefix).
    void Atributo(TNo no, const char* nome, const QString& valor);
    // Caminho, then DefinirTexto.
    void Definir(TNo pai, std::initializer_list<const char*> nomes, const QString& texto);

    // Appends the tree's text in ISO-8859-1: a character beyond it as a
    // decimal character reference (&#8364;), as a document declared
    // ISO-8859-1 is written.
    void EscreverLatin1(QByteArray& destino);
    // Appends the tree's text in UTF-8. Without `limpar` every element is
    // written, empty ones and markers included.
    void EscreverUtf8(QByteArray& destino, bool limpar = true);
    // The tree's text.
    QString XML();

    // Calls f(name, parent's name, text) for every element the last writing
    // wrote with no element inside it, its text as it stood (its marks taken
    // out), in document order; the parent's name of the root is null.
    template <class F>
    void ParaCadaTexto(F&& f) const
    {
        if (!m_elementos.empty()) paraCadaTexto(Raiz, nullptr, f);
    }

    // Walks what the last writing wrote, in document order: for each
    // element v.Abrir(name), v.Atributo(name, value) for each of its
    // attributes, v.Texto(text) when it has one (as written: its marks
    // taken out, a character a document cannot hold a blank), its elements,
    // then v.Fechar().
    template <class V>
    void ParaCadaEscrito(V& v) const
    {
        if (!m_elementos.empty() && m_elementos.front().escrito) paraCadaEscrito(Raiz, v);
    }

private:
    struct TElemento {
        TElemento(const char* n, int t) : nome(n), tamanho(t) {}
        const char* nome;
        int tamanho;            // of the name
        QString texto;
        TNo primeiro = -1, ultimo = -1, proximo = -1;
        int atributos = -1;     // the first in m_atributos
        bool chave = false;     // the text holds a "{" (it may hold a mark)
        bool mantido = false;   // written whatever its text (DefinirTextoMantido)
        bool escrito = false;   // written by the last writing
    };
    template <class F>
    bool paraCadaTexto(TNo no, const char* pai, F& f) const
    {
        const TElemento& e = m_elementos[size_t(no)];
        if (!e.escrito) return false;
        bool filhos = false;
        for (TNo c = e.primeiro; c >= 0; c = m_elementos[size_t(c)].proximo) filhos = paraCadaTexto(c, e.nome, f) || filhos;
        if (!filhos) f(e.nome, pai, e.texto);
        return true;
    }
    template <class V>
    void paraCadaEscrito(TNo no, V& v) const;
    struct TAtributo {
        const char* nome;
        int tamanho;
        QString valor;
        int proximo = -1;
    };
    // Filho and DefinirTexto as the tree's own calls make them (inlined,
    // not through the library's exported entries).
    inline TNo filho(TNo pai, const char* nome);
    inline void definirTexto(TNo no, const QString& texto);
    // Whether `e`, with nothing written below it, is written (the marks
    // "{exc}" taken out of its text).
    static inline bool manter(TElemento& e);
    static bool manterMarcado(TElemento& e);
    template <class Saida>
    bool escrever(TNo no, Saida& saida, bool limpar);
    template <class Saida>
    void escreverBytes(QByteArray& destino, bool limpar);

    QByteArray m_prefixo;   // "p1:", empty without a prefix
    std::vector<TElemento> m_elementos;
    std::vector<TAtributo> m_atributos;
};

template <class V>
void TnArvoreXmlLeve::paraCadaEscrito(TNo no, V& v) const
{
    const TElemento& e = m_elementos[size_t(no)];
    v.Abrir(e.nome);
    for (int a = e.atributos; a >= 0; a = m_atributos[size_t(a)].proximo) v.Atributo(m_atributos[size_t(a)].nome, m_atributos[size_t(a)].valor);
    if (!e.texto.isEmpty()) v.Texto(e.texto);
    for (TNo c = e.primeiro; c >= 0; c = m_elementos[size_t(c)].proximo)
        if (m_elementos[size_t(c)].escrito) paraCadaEscrito(c, v);
    v.Fechar();
}
