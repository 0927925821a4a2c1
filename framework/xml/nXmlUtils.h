#pragma once
// Reading and pruning XML documents by element name.
//
// Expressions. SelectNode, SelectNodes, GetText and GetTextTag take an XPath
// 1.0 expression evaluated from the node given. Every prefix declared in the
// document may be used in it. Besides XPath, they take:
//   - a bare name ("Numero", "ns2:Numero"): the elements of that local name at
//     or below the node, whatever their prefix (X of the name);
//   - bare names joined by "/" ("IdentificacaoRps/Numero"): the first name at
//     or below the node, each next one a child of the one before.
// X builds the expression itself: by local name, so one expression reads a
// bare answer and one still inside its SOAP envelope.
#include "xml/nXMLDocument.h"
#include "xml/nXmlGlobal.h"
#include <QList>
#include <QString>
#include <QStringList>

class NXML_EXPORT TnXmlUtils {
public:
    // The expression of a chain of elements by local name (a prefix in a
    // name is ignored): the first at or below the context node; each next
    // one below the one before, at any depth, or only among its children when
    // `filhosDiretos`. X("Nfse") selects every Nfse of the answer;
    // X({"IdentificacaoRps", "Numero"}) the Numero inside IdentificacaoRps.
    // Two expressions joined as "(" + a + ")|(" + b + ")" select both.
    static QString X(const QStringList& nomes, bool filhosDiretos = false);
    static QString X(const QString& nome, bool filhosDiretos = false) { return X(QStringList{nome}, filhosDiretos); }

    // The elements the expression selects from `no`, in document order.
    static QList<TnXmlNode> SelectNodes(const TnXmlNode& no, const QString& expressao);
    // The first of them, or a null node.
    static TnXmlNode SelectNode(const TnXmlNode& no, const QString& expressao);
    // The texts of every node the expression selects from `no` (elements,
    // attributes and text nodes: "X(Codigo)/text()", ".//text()"), in
    // document order.
    static QStringList SelectTexts(const TnXmlNode& no, const QString& expressao);
    // The text of the first element (or attribute) selected; `padrao` when
    // nothing is.
    static QString GetText(const TnXmlNode& no, const QString& expressao, const QString& padrao = QString());
    // GetText over the root of the XML text `xml` (EnException naming `nome`
    // and the line when the text is not well-formed).
    static QString GetTextTag(const QString& xml, const QString& expressao, const QString& padrao = QString(),
                              const QString& nome = QString());

    // The first element named `nome` at or below `no` (the node itself
    // included), in document order: by local name when `nome` has no prefix,
    // by the name as written when it has one. A null node when none.
    static TnXmlNode PegarNodePorNome(const TnXmlNode& no, const QString& nome);

    // Empty-element pruning. Removes, below `no` (never `no` itself), each
    // element left without content: no child element, no attribute, and a
    // text that is blank or the zero marker "{sub}". Pruning goes from the
    // leaves up, so an element whose children were all removed goes too.
    // An element whose text holds the keep marker "{exc}" stays, also when
    // the marked value is empty ("{exc}{/exc}"), and its text loses the
    // markers "{exc}" and "{/exc}": <BaseCalculo>{exc}0.00{/exc}</BaseCalculo>
    // becomes <BaseCalculo>0.00</BaseCalculo>.
    // `nomes`, when given, limits the removal to elements of those local names.
    static void LimparNoVazio(const TnXmlNode& no, const QStringList& nomes = QStringList());
    // LimparNoVazio of `no`.
    static void LimparXmlNodeVazio(const TnXmlNode& no) { LimparNoVazio(no); }
    // The XML text with the empty elements below its root removed; the
    // declaration keeps its version and encoding.
    static QString LimparXmlNodeVazioText(const QString& xml, const QString& nome = QString());

    // The XML document an answer carries in its element `elemento` (found by
    // PegarNodePorNome), whether escaped as text, in a CDATA section or as
    // markup; blanks around it removed; empty when the element is absent.
    static QString ParseEscapedOrCDataXml(const QString& resposta, const QString& elemento,
                                          const QString& nome = QString());
};

// Free forms of the element search, for the callers that name it alone.
inline TnXmlNode PegarNodePorNome(const TnXmlNode& no, const QString& nome)
{
    return TnXmlUtils::PegarNodePorNome(no, nome);
}
inline void LimparNoVazio(const TnXmlNode& no, const QStringList& nomes = QStringList())
{
    TnXmlUtils::LimparNoVazio(no, nomes);
}
