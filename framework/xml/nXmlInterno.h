#pragma once
// Inside the XML library only: libxml2 conversions shared by its units.
#include <QByteArray>
#include <QString>
#include <libxml/tree.h>
#include <memory>

namespace nxml {

inline const xmlChar* X(const QByteArray& b) { return reinterpret_cast<const xmlChar*>(b.constData()); }
inline QString Q(const xmlChar* s) { return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString(); }

// Whether a document cannot hold the UTF-16 unit `u` as a character: a
// control character other than tab, LF and CR (NUL among them), or U+FFFE,
// U+FFFF (XML 1.0's Char). A text is written with each such character as a
// blank, which keeps its positions and its words apart.
inline bool ForaDoXml(char16_t u)
{
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u >= 0xFFFE;
}
// `texto` with every character a document cannot hold as a blank (shared,
// not copied, when it has none).
inline QString ComBrancosNoXml(const QString& texto)
{
    const char16_t* c = reinterpret_cast<const char16_t*>(texto.constData());
    const char16_t* const fim = c + texto.size();
    while (c < fim && !ForaDoXml(*c)) ++c;
    if (c == fim) return texto;
    QString r = texto;
    for (QChar& q : r)
        if (ForaDoXml(q.unicode())) q = u' ';
    return r;
}

// Owners of the libraries' objects: a unique_ptr that frees with the
// library's own function.
template <typename T, void (*F)(T*)>
struct Liberar {
    void operator()(T* p) const { F(p); }
};
struct TDocLivre {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using TDoc = std::unique_ptr<xmlDoc, TDocLivre>;

// The declaration at the start of a text: its values and where it ends.
struct TDeclaracao {
    bool presente = false;
    QString versao;
    QString codificacao;
    QString standalone;
    qsizetype fim = 0;  // index just past "?>"
};
TDeclaracao LerDeclaracao(const QString& texto);
// The declaration as the document writes it (empty when neither version nor
// encoding is set).
QString EscreverDeclaracao(const QString& versao, const QString& codificacao, const QString& standalone);

// Parses text (a byte-order mark and the declared encoding are ignored: the
// text is already decoded). Raises EnException naming `nome` and the line
// when the text is not well-formed. The caller owns the result.
xmlDocPtr LerTexto(const QString& texto, const QString& nome);
// Parses the bytes of a file, decoded as their mark or declaration says.
xmlDocPtr LerBytes(const QByteArray& bytes, const QString& nome);

// A node as text, in the library's fixed serialisation.
QString Serializar(xmlNodePtr no);

// The text of an element, attribute or text node (null: empty).
QString Conteudo(xmlNodePtr no);

// The nodes `expressao` selects from `no` (an element): elements,
// attributes, and text and CDATA nodes for an expression that selects them
// ("X/text()"), in document order. Every prefix declared in the document can
// be used in the expression. Raises EnException on an invalid expression.
QList<xmlNodePtr> Selecionar(xmlNodePtr no, const QString& expressao);

} // namespace nxml
