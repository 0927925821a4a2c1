#pragma once
// The XML document of the business code (libxml2 underneath).
//
// Building: a document gets its declaration from Version and Encoding, its
// root from AddChild, and its elements from the nodes:
//   TnXMLDocument doc;
//   doc.SetVersion("1.0"); doc.SetEncoding("UTF-16");
//   TnXmlNode raiz = doc.AddChild("p:EnviarLoteRpsEnvio", nsEnvio);
//   raiz.DeclareNamespace("p1", nsTipos);
//   TnXmlNode lote = raiz.AddChild("p:LoteRps");
//   lote.ChildNodes("p1:NumeroLote").SetText("12");   // created when first named
//
// Names. A prefixed name ("p1:Cnpj") takes the namespace its prefix is bound
// to where the element is placed, or the namespace given to AddChild (then the
// prefix is declared on the element when it is not bound to it already). An
// unprefixed name takes the namespace given, or else its parent's namespace
// (so a child of "p:LoteRps" named "Protocolo" lies in the namespace of "p"
// and is written with an xmlns of its own when the default namespace differs).
// A prefix bound nowhere is refused.
//
// Text form (XML()), one fixed serialisation, so expected files can be
// written by hand:
//   - the declaration, when Version or Encoding is set, exactly
//     <?xml version="1.0" encoding="UTF-16"?> (standalone only when set),
//     immediately followed by the root: no line break is added anywhere;
//   - attribute values in double quotes, namespace declarations first, then
//     the attributes in the order they were set;
//   - an element without content as <Nome/>;
//   - text escaped as &lt; &gt; &amp; (and &#13; for a carriage return),
//     every other character as itself; attribute values also &quot;, &#10;
//     and &#9; for line feed and tab, and a character outside ASCII as a
//     hexadecimal character reference (&#xE7;);
//   - a namespace name holding a double quote in single quotes;
//   - text, CDATA sections, comments and blanks of a loaded document as they
//     were read.
//
// Loading: LoadFromXML keeps every character of the text (blanks between
// elements included) and takes Version, Encoding and Standalone from its
// declaration (empty when it has none). Text that is not well-formed raises
// EnException naming the document and the line.
//
// A TnXmlNode is a handle on an element of a document: valid while the
// element is in its document and the document lives. A const handle still
// reaches a changeable element (as a pointer does).
#include "xml/nXmlGlobal.h"
#include <QList>
#include <QString>
#include <QStringList>

struct _xmlNode;
struct _xmlDoc;

class NXML_EXPORT TnXmlNode {
public:
    TnXmlNode() = default;
    explicit TnXmlNode(_xmlNode* no) : m_no(no) {}

    bool IsNull() const { return m_no == nullptr; }
    explicit operator bool() const { return m_no != nullptr; }
    bool operator==(const TnXmlNode& o) const { return m_no == o.m_no; }
    bool operator!=(const TnXmlNode& o) const { return m_no != o.m_no; }

    // The name as written ("p1:Cnpj"), its local part ("Cnpj"), its prefix
    // ("p1", empty without one) and its namespace URI (empty without one).
    QString NodeName() const;
    QString LocalName() const;
    QString Prefix() const;
    QString NamespaceURI() const;

    // The text of the element and of everything below it (CDATA included).
    QString Text() const;
    // Replaces the content of the element by the text.
    void SetText(const QString& texto);
    // Same as Text / SetText.
    QString NodeValue() const { return Text(); }
    void SetNodeValue(const QString& texto) { SetText(texto); }

    // Appends a new child element (see Names above).
    TnXmlNode AddChild(const QString& nome, const QString& namespaceURI = QString()) const;
    // The first child element named `nome` (as written); appended when there
    // is none, so elements appear in the order they are first named.
    TnXmlNode ChildNodes(const QString& nome) const;
    // The first child element named `nome`, or a null node.
    TnXmlNode FindNode(const QString& nome) const;
    // The child elements, in document order (text between them is not a child
    // here, so positions count elements only).
    QList<TnXmlNode> ChildNodes() const;
    // The child element at `indice` (from 0), or a null node.
    TnXmlNode ChildNodes(int indice) const;
    int ChildCount() const;
    // The text of the child `nome` (empty when there is none); SetChildValue
    // creates the child when missing.
    QString ChildValues(const QString& nome) const;
    void SetChildValue(const QString& nome, const QString& texto);
    // True when the element holds child elements or text that is not blank.
    bool HasChildNodes() const;
    // True when the element holds no child element.
    bool IsTextElement() const;
    TnXmlNode ParentNode() const;
    TnXmlNode NextSibling() const;

    // Attributes (names as written; a prefixed name uses its bound prefix).
    bool HasAttribute(const QString& nome) const;
    QString Attribute(const QString& nome) const;
    void SetAttribute(const QString& nome, const QString& valor);
    void RemoveAttribute(const QString& nome);

    // Declares `prefixo` (empty: the default namespace) for `uri` on the element.
    void DeclareNamespace(const QString& prefixo, const QString& uri);
    // The namespace bound to `prefixo` where the element lies (empty when none).
    QString LookupNamespace(const QString& prefixo) const;

    // The element as text, in the serialisation described above (namespace
    // declarations of its ancestors are not repeated on it).
    QString XML() const;
    // Takes the element out of its document and frees it; the handle becomes null.
    void Remove();

    _xmlNode* Handle() const { return m_no; }

private:
    _xmlNode* m_no = nullptr;
};

class NXML_EXPORT TnXMLDocument {
public:
    TnXMLDocument();
    ~TnXMLDocument();
    TnXMLDocument(const TnXMLDocument&) = delete;
    TnXMLDocument& operator=(const TnXMLDocument&) = delete;

    // The name error messages give the document (a file name, "resposta do
    // envio"...). LoadFromFile sets it to the file.
    const QString& Nome() const { return m_nome; }
    void SetNome(const QString& nome) { m_nome = nome; }

    // A document is always usable; making it inactive empties it.
    bool Active() const { return true; }
    void SetActive(bool ativo);
    // Empties the document: no root, no declaration.
    void Clear();

    const QString& Version() const { return m_version; }
    void SetVersion(const QString& v) { m_version = v; }
    const QString& Encoding() const { return m_encoding; }
    void SetEncoding(const QString& e) { m_encoding = e; }
    const QString& Standalone() const { return m_standalone; }
    void SetStandalone(const QString& s) { m_standalone = s; }

    // The root element (null when there is none).
    TnXmlNode DocumentElement() const;
    // Creates the root element; raises when the document has one.
    TnXmlNode AddChild(const QString& nome, const QString& namespaceURI = QString());

    // The whole document as text (see the fixed serialisation above).
    QString XML() const;

    // Replaces the document by the text. `nome`, when given, becomes the name.
    void LoadFromXML(const QString& texto, const QString& nome = QString());
    // Reads a file in the encoding it declares (UTF-8 when it declares none;
    // a byte-order mark wins).
    void LoadFromFile(const QString& arquivo);
    // Writes XML() in the encoding the declaration names (UTF-8 without one).
    void SaveToFile(const QString& arquivo) const;

    _xmlDoc* Handle() const { return m_doc; }

private:
    _xmlDoc* m_doc = nullptr;
    QString m_nome;
    QString m_version;
    QString m_encoding;
    QString m_standalone;
};
