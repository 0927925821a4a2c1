/*
 * Reads, edits, queries and writes XML through libxml2. A TnXMLDocument owns one libxml2 tree and,
 * beside it, the version, encoding and standalone texts its declaration is written from; a
 * TnXmlNode is a light handle on a node inside such a tree. Loading goes through ler, which gives
 * a well-formed tree or raises EnException, and writing goes through Serializar. Handles are good
 * only while the document keeps its tree: Clear, a successful load and the destructor free it.
 * Methods called on a null handle do nothing or return something empty, so lookups can be chained.
 */
#include "xml/nXMLDocument.h"
#include "xml/nArquivoXml.h"
#include "xml/nXmlInterno.h"
#include "core/nExceptions.h"
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QVarLengthArray>
#include <cstring>
#include <string>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace nxml {

namespace {

const QString SnXmlMalFormado = QStringLiteral("O XML \"%1\" está mal formado na linha %2: %3");
const QString SnXPathInvalido = QStringLiteral("Expressão XPath inválida: %1");

QString nomeOuPadrao(const QString& nome) { return nome.isEmpty() ? QStringLiteral("XML") : nome; }

// The caller owns the returned document and frees it with xmlFreeDoc. On failure the document and
// the context are freed here before the exception leaves.
xmlDocPtr ler(const QByteArray& bytes, const char* codificacao, int opcoesExtras, const QString& nome)
{
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) throw EnException(QStringLiteral("Sem memória para ler o XML \"%1\".").arg(nomeOuPadrao(nome)));
    const int opcoes = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | opcoesExtras;
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.constData(), int(bytes.size()), nullptr, codificacao, opcoes);
    if (!doc || !ctxt->wellFormed) {
        const xmlError* e = xmlCtxtGetLastError(ctxt);
        const int linha = e ? e->line : 1;
        const QString msg = e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("texto vazio");
        if (doc) xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        throw EnException(SnXmlMalFormado.arg(nomeOuPadrao(nome)).arg(linha).arg(msg));
    }
    xmlFreeParserCtxt(ctxt);
    return doc;
}

// Walks no, its later siblings and their descendants in document order. XPath knows one binding
// per prefix, so the first one met wins: with p bound to urn:1 at the root and to urn:2 deeper
// down, p:x selects in urn:1. Default declarations are skipped, because an unprefixed name in
// XPath 1.0 means no namespace.
void registrarPrefixos(xmlXPathContextPtr ctx, xmlNodePtr no, QSet<QString>& vistos)
{
    for (; no; no = no->next) {
        if (no->type != XML_ELEMENT_NODE) continue;
        for (xmlNsPtr ns = no->nsDef; ns; ns = ns->next) {
            if (!ns->prefix) continue;
            const QString p = Q(ns->prefix);
            if (vistos.contains(p)) continue;
            vistos.insert(p);
            xmlXPathRegisterNs(ctx, ns->prefix, ns->href);
        }
        registrarPrefixos(ctx, no->children, vistos);
    }
}

} // namespace

TDeclaracao LerDeclaracao(const QString& texto)
{
    // Anchored at the start, with a byte order mark and blanks allowed before the declaration.
    // Group 1 holds the run of name and value pairs that the second expression then takes one by
    // one.
    static const QRegularExpression re(
        QStringLiteral(R"(^\x{FEFF}?\s*<\?xml(\s+[^?]*)?\?>)"));
    static const QRegularExpression atributo(QStringLiteral(R"re(([A-Za-z]+)\s*=\s*(?:"([^"]*)"|'([^']*)'))re"));
    TDeclaracao d;
    // A declaration ends at the first "?>" of the text (its values hold no
    // "?"): only the text up to it is read.
    const qsizetype fim = texto.indexOf(QLatin1String("?>"));
    if (fim < 0) return d;
    const auto m = re.match(QStringView(texto).left(fim + 2));
    if (!m.hasMatch()) return d;
    d.presente = true;
    d.fim = m.capturedEnd(0);
    auto it = atributo.globalMatch(m.captured(1));
    while (it.hasNext()) {
        const auto a = it.next();
        // Group 2 is a double-quoted value, group 3 a single-quoted one. Testing the position and
        // not the text lets an empty double-quoted value still count as group 2.
        const QString valor = a.capturedStart(2) >= 0 ? a.captured(2) : a.captured(3);
        const QString nome = a.captured(1);
        if (nome == QLatin1String("version")) d.versao = valor;
        else if (nome == QLatin1String("encoding")) d.codificacao = valor;
        else if (nome == QLatin1String("standalone")) d.standalone = valor;
    }
    return d;
}

QString EscreverDeclaracao(const QString& versao, const QString& codificacao, const QString& standalone)
{
    // A standalone text by itself writes no declaration. An encoding without a version gets
    // version 1.0, which XML requires there.
    if (versao.isEmpty() && codificacao.isEmpty()) return QString();
    QString r = QStringLiteral("<?xml version=\"%1\"").arg(versao.isEmpty() ? QStringLiteral("1.0") : versao);
    if (!codificacao.isEmpty()) r += QStringLiteral(" encoding=\"%1\"").arg(codificacao);
    if (!standalone.isEmpty()) r += QStringLiteral(" standalone=\"%1\"").arg(standalone);
    return r + QStringLiteral("?>");
}

xmlDocPtr LerTexto(const QString& texto, const QString& nome)
{
    QString t = texto;
    if (t.startsWith(QChar(0xFEFF))) t.remove(0, 1);
    // The text is already decoded, so it is handed over as UTF-8 and XML_PARSE_IGNORE_ENC makes
    // the parser disregard the declared encoding. A text that declares ISO-8859-1 is thus still
    // read as the UTF-8 it now is.
    return ler(t.toUtf8(), "UTF-8", XML_PARSE_IGNORE_ENC, nome);
}

xmlDocPtr LerBytes(const QByteArray& bytes, const QString& nome)
{
    return ler(bytes, nullptr, 0, nome);
}

namespace {

// Whether the subtree of `no` holds only what the writer below knows:
// elements, their namespace declarations (a name without '"'), attributes of
// text, and text. Anything else (CDATA, comments, entity references...)
// makes the library write the whole subtree.
bool escrevePorSi(xmlNodePtr no)
{
    if (no->type != XML_ELEMENT_NODE) return false;
    for (xmlNsPtr ns = no->nsDef; ns; ns = ns->next)
        if (ns->type != XML_NAMESPACE_DECL || !ns->href || xmlStrchr(ns->href, '"')) return false;
    for (xmlAttrPtr a = no->properties; a; a = a->next)
        for (xmlNodePtr t = a->children; t; t = t->next)
            if (t->type != XML_TEXT_NODE) return false;
    for (xmlNodePtr c = no->children; c; c = c->next) {
        if (c->type == XML_TEXT_NODE) {
            // libxml2 gives text nodes that must not be escaped another name (textnoenc). They are
            // left to the library, since the function texto would escape them.
            if (!xmlStrEqual(c->name, reinterpret_cast<const xmlChar*>("text"))) return false;
        } else if (!escrevePorSi(c)) {
            return false;
        }
    }
    return true;
}

void acrescentar(std::string& saida, const xmlChar* s) { saida.append(reinterpret_cast<const char*>(s)); }

void nomeQualificado(std::string& saida, xmlNsPtr ns, const xmlChar* nome)
{
    if (ns && ns->prefix) {
        acrescentar(saida, ns->prefix);
        saida.push_back(':');
    }
    acrescentar(saida, nome);
}

// Text as the library escapes it: < > & and the carriage return.
void texto(std::string& saida, const xmlChar* conteudo)
{
    const char* c = reinterpret_cast<const char*>(conteudo);
    const char* inicio = c;
    // Stretches without special characters are copied whole: for "a<b" the loop stops at index 1,
    // appends "a" and the entity, sets inicio to 2, and the last append adds "b". Scanning byte by
    // byte works because the bytes of a multibyte UTF-8 character are all 0x80 or above.
    for (; *c; ++c) {
        const char* entidade;
        switch (*c) {
        case '<': entidade = "&lt;"; break;
        case '>': entidade = "&gt;"; break;
        case '&': entidade = "&amp;"; break;
        case '\r': entidade = "&#13;"; break;
        default: continue;
        }
        saida.append(inicio, size_t(c - inicio)).append(entidade);
        inicio = c + 1;
    }
    saida.append(inicio, size_t(c - inicio));
}

// An attribute's value: as it is when it holds nothing the library escapes
// (no markup character, quote, line break, tab, or byte outside ASCII),
// else escaped by the library itself.
void valorAtributo(std::string& saida, xmlAttrPtr a, const xmlChar* valor)
{
    bool simples = true;
    for (const xmlChar* c = valor; *c && simples; ++c)
        simples = *c < 0x80 && *c != '<' && *c != '>' && *c != '&' && *c != '"' && *c != '\n' && *c != '\r' && *c != '\t';
    if (simples) {
        acrescentar(saida, valor);
        return;
    }
    xmlBufferPtr buf = xmlBufferCreate();
    xmlAttrSerializeTxtContent(buf, a->doc, a, valor);
    saida.append(reinterpret_cast<const char*>(xmlBufferContent(buf)), size_t(xmlBufferLength(buf)));
    xmlBufferFree(buf);
}

// The element as xmlNodeDump writes it without formatting (see escrevePorSi).
void escreverElemento(std::string& saida, xmlNodePtr no)
{
    saida.push_back('<');
    nomeQualificado(saida, no->ns, no->name);
    for (xmlNsPtr ns = no->nsDef; ns; ns = ns->next) {
        if (xmlStrEqual(ns->prefix, reinterpret_cast<const xmlChar*>("xml"))) continue;
        if (ns->prefix) {
            saida.append(" xmlns:");
            acrescentar(saida, ns->prefix);
        } else {
            saida.append(" xmlns");
        }
        saida.append("=\"");
        acrescentar(saida, ns->href);
        saida.push_back('"');
    }
    for (xmlAttrPtr a = no->properties; a; a = a->next) {
        saida.push_back(' ');
        nomeQualificado(saida, a->ns, a->name);
        saida.append("=\"");
        for (xmlNodePtr t = a->children; t; t = t->next)
            if (t->content) valorAtributo(saida, a, t->content);
        saida.push_back('"');
    }
    // Having no child at all gives the short closed form. A child text node, even an empty one,
    // gives separate start and end tags.
    if (!no->children) {
        saida.append("/>");
        return;
    }
    saida.push_back('>');
    for (xmlNodePtr c = no->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) escreverElemento(saida, c);
        else if (c->content) texto(saida, c->content);
    }
    saida.append("</");
    nomeQualificado(saida, no->ns, no->name);
    saida.push_back('>');
}

} // namespace

// The direct writer serves when escrevePorSi accepts the whole subtree, else xmlNodeDump without
// indentation. Both must give the same text, so widening what escrevePorSi accepts needs a
// matching change in escreverElemento.
QString Serializar(xmlNodePtr no)
{
    if (!no) return QString();
    if (escrevePorSi(no)) {
        std::string saida;
        escreverElemento(saida, no);
        return QString::fromUtf8(saida.data(), qsizetype(saida.size()));
    }
    xmlBufferPtr buf = xmlBufferCreate();
    xmlNodeDump(buf, no->doc, no, 0, 0);
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    return r;
}

QString Conteudo(xmlNodePtr no)
{
    if (!no) return QString();
    // The library joins the text of the node and its descendants into a new buffer, which has to
    // be released here after the copy.
    xmlChar* c = xmlNodeGetContent(no);
    const QString r = Q(c);
    xmlFree(c);
    return r;
}

// A relative expression starts at no. The nodes returned still belong to the document and must not
// be freed by the caller. An expression that yields a number, string or boolean gives an empty
// list; one that cannot be evaluated raises EnException.
QList<xmlNodePtr> Selecionar(xmlNodePtr no, const QString& expressao)
{
    QList<xmlNodePtr> r;
    if (!no || !no->doc) return r;
    xmlXPathContextPtr ctx = xmlXPathNewContext(no->doc);
    // The prefixes of the document, only for an expression that names one
    // (X's expressions name none, and reading a big answer calls it often).
    QString semEixos = expressao;
    // The axis marks are taken out first so that their colons do not count: "child::a" becomes
    // "childa" and skips the walk over the document, while "p:a" keeps its colon and needs it.
    semEixos.remove(QStringLiteral("::"));
    if (semEixos.contains(u':')) {
        QSet<QString> vistos;
        registrarPrefixos(ctx, xmlDocGetRootElement(no->doc), vistos);
    }
    ctx->node = no;
    const QByteArray e = expressao.toUtf8();
    // Errors of the expression come back as the exception below, not on stderr.
    void* contextoAnterior = xmlStructuredErrorContext;
    xmlStructuredErrorFunc anterior = xmlStructuredError;
    xmlSetStructuredErrorFunc(nullptr, [](void*, xmlErrorPtr) {});
    xmlXPathObjectPtr obj = xmlXPathEvalExpression(X(e), ctx);
    // The handler is shared with other code that uses libxml2, so the former one and its context
    // are put back before the exception below can leave.
    xmlSetStructuredErrorFunc(contextoAnterior, anterior);
    if (!obj) {
        xmlXPathFreeContext(ctx);
        throw EnException(SnXPathInvalido.arg(expressao));
    }
    if (obj->type == XPATH_NODESET && obj->nodesetval) {
        for (int i = 0; i < obj->nodesetval->nodeNr; ++i) {
            xmlNodePtr n = obj->nodesetval->nodeTab[i];
            // Text nodes too (an expression ending in text()); the element
            // selections keep the elements only.
            if (n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE || n->type == XML_TEXT_NODE
                || n->type == XML_CDATA_SECTION_NODE)
                r.append(n);
        }
    }
    xmlXPathFreeObject(obj);
    xmlXPathFreeContext(ctx);
    return r;
}

} // namespace nxml

using namespace nxml;

namespace {

const QString SnPrefixoNaoDeclarado = QStringLiteral("O prefixo \"%1\" de \"%2\" não está declarado no documento XML.");

struct TNome {
    QString prefixo;
    QString local;
};
TNome separar(const QString& nome)
{
    const qsizetype p = nome.indexOf(u':');
    if (p < 0) return {QString(), nome};
    return {nome.left(p), nome.mid(p + 1)};
}

// A text in UTF-8, NUL-terminated, in room of the caller's: the usual
// ASCII name or value copied there without a text of its own.
using TUtf8 = QVarLengthArray<char, 256>;
// The view leaves out the closing NUL, so destino.size() is one more than the number of bytes of
// text. The view holds only while destino lives unchanged.
QByteArrayView utf8(QStringView texto, TUtf8& destino)
{
    const qsizetype n = texto.size();
    const char16_t* const c = texto.utf16();
    destino.resize(n + 1);
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i] >= 0x80) {
            // The first character outside ASCII restarts the work: the whole text is encoded and
            // copied over the part already written.
            const QByteArray b = texto.toUtf8();
            destino.resize(b.size() + 1);
            std::memcpy(destino.data(), b.constData(), size_t(b.size()));
            break;
        }
        destino[i] = char(c[i]);
    }
    destino.back() = '\0';
    return QByteArrayView(destino.constData(), destino.size() - 1);
}
const xmlChar* X(const TUtf8& b) { return reinterpret_cast<const xmlChar*>(b.constData()); }

// Namespace names compared as the document keeps them (UTF-8), nothing
// made per element.
bool mesmoHref(xmlNsPtr ns, const xmlChar* href) { return ns && xmlStrEqual(ns->href, href); }

// Places a new element `nome` in the namespace the rules of the header give.
// `pai` null: the element is the root of `doc`.
xmlNodePtr criarElemento(xmlDocPtr doc, xmlNodePtr pai, const QString& nome, const QString& uri)
{
    const qsizetype doisPontos = nome.indexOf(u':');
    const QStringView prefixo = doisPontos < 0 ? QStringView() : QStringView(nome).left(doisPontos);
    TUtf8 local8, uri8, prefixo8;
    utf8(doisPontos < 0 ? QStringView(nome) : QStringView(nome).mid(doisPontos + 1), local8);
    xmlNodePtr no = xmlNewDocNode(doc, nullptr, X(local8), nullptr);
    // The node is linked before any lookup: xmlSearchNs climbs from the node, so the declarations
    // of its ancestors are found only once it has its place.
    if (pai) xmlAddChild(pai, no);
    else xmlDocSetRootElement(doc, no);
    if (!uri.isEmpty()) utf8(uri, uri8);
    if (!prefixo.isEmpty()) {
        utf8(prefixo, prefixo8);
        xmlNsPtr ns = xmlSearchNs(doc, no, X(prefixo8));
        // With a URI, the prefix is declared on the new element unless it is already bound to that
        // URI there. Without one, a declaration must already be in scope.
        if (!uri.isEmpty() && !mesmoHref(ns, X(uri8))) ns = xmlNewNs(no, X(uri8), X(prefixo8));
        if (!ns) {
            // Taking the node out again leaves the tree as it was before the call.
            xmlUnlinkNode(no);
            xmlFreeNode(no);
            throw EnException(SnPrefixoNaoDeclarado.arg(prefixo.toString(), nome));
        }
        xmlSetNs(no, ns);
        return no;
    }
    // The namespace given, or the parent's.
    const xmlChar* alvo = !uri.isEmpty() ? X(uri8) : (pai && pai->ns ? pai->ns->href : nullptr);
    if (!alvo || !*alvo) return no;
    // A default declaration in scope is reused only for the same URI. If the parent is p:x with p
    // bound to urn:1 and no default is in scope, a child y gets its own default declaration of
    // urn:1 and is written without a prefix.
    xmlNsPtr padrao = xmlSearchNs(doc, no, nullptr);
    if (!mesmoHref(padrao, alvo)) padrao = xmlNewNs(no, alvo, nullptr);
    xmlSetNs(no, padrao);
    return no;
}

// Whether the element's name ("prefix:local", or "local" without a prefix)
// is `nome`, given in UTF-8: compared in place, nothing made per node.
bool nomeConfere(xmlNodePtr no, QByteArrayView nome)
{
    if (!no || no->type != XML_ELEMENT_NODE) return false;
    const QByteArrayView local(reinterpret_cast<const char*>(no->name));
    const char* const p = no->ns && no->ns->prefix ? reinterpret_cast<const char*>(no->ns->prefix) : nullptr;
    if (!p || !*p) return local == nome;
    const QByteArrayView prefixo(p);
    // The size test comes first, so the index of the colon is valid and prefix and local name
    // cannot overlap: "ns" and "Item" need 2 + 1 + 4 = 7 bytes, as in "ns:Item".
    return nome.size() == prefixo.size() + 1 + local.size() && nome.startsWith(prefixo) && nome[prefixo.size()] == ':'
           && nome.endsWith(local);
}

} // namespace

// ------------------------------------------------------------------ TnXmlNode

QString TnXmlNode::NodeName() const
{
    if (!m_no) return QString();
    const QString p = Prefix();
    return p.isEmpty() ? LocalName() : p + u':' + LocalName();
}
QString TnXmlNode::LocalName() const { return m_no ? Q(m_no->name) : QString(); }
QString TnXmlNode::Prefix() const { return m_no && m_no->ns && m_no->ns->prefix ? Q(m_no->ns->prefix) : QString(); }
QString TnXmlNode::NamespaceURI() const { return m_no && m_no->ns ? Q(m_no->ns->href) : QString(); }

QString TnXmlNode::Text() const { return Conteudo(m_no); }

void TnXmlNode::SetText(const QString& texto)
{
    if (!m_no) return;
    // This frees the present children, elements included, so handles on them must not be used
    // afterwards. The new text is added by a call that takes it raw, where "&" is plain data. An
    // empty text adds no child.
    xmlNodeSetContent(m_no, nullptr);
    TUtf8 b;
    if (!utf8(nxml::ComBrancosNoXml(texto), b).isEmpty()) xmlNodeAddContentLen(m_no, X(b), int(b.size() - 1));
}

TnXmlNode TnXmlNode::AddChild(const QString& nome, const QString& namespaceURI) const
{
    if (!m_no) return TnXmlNode();
    return TnXmlNode(criarElemento(m_no->doc, m_no, nome, namespaceURI));
}

// Looks at direct children only and returns the first match. The name is compared with its prefix
// as written, so "b" does not find an element written a:b.
TnXmlNode TnXmlNode::FindNode(const QString& nome) const
{
    if (!m_no) return TnXmlNode();
    TUtf8 buffer;
    const QByteArrayView nome8 = utf8(nome, buffer);
    for (xmlNodePtr c = m_no->children; c; c = c->next)
        if (nomeConfere(c, nome8)) return TnXmlNode(c);
    return TnXmlNode();
}

// Adds the child when there is none, so even a read through this overload can change the document;
// FindNode only looks.
TnXmlNode TnXmlNode::ChildNodes(const QString& nome) const
{
    TnXmlNode r = FindNode(nome);
    return r ? r : AddChild(nome);
}

QList<TnXmlNode> TnXmlNode::ChildNodes() const
{
    QList<TnXmlNode> r;
    if (!m_no) return r;
    for (xmlNodePtr c = m_no->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) r.append(TnXmlNode(c));
    return r;
}

TnXmlNode TnXmlNode::ChildNodes(int indice) const
{
    if (!m_no || indice < 0) return TnXmlNode();
    int i = 0;
    // The counter moves on elements alone, so text and comments between them do not shift the
    // index. An index past the last element falls through to a null handle.
    for (xmlNodePtr c = m_no->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && i++ == indice) return TnXmlNode(c);
    return TnXmlNode();
}

int TnXmlNode::ChildCount() const
{
    int n = 0;
    if (m_no)
        for (xmlNodePtr c = m_no->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE) ++n;
    return n;
}

// A missing child and an empty one both read as empty text; FindNode tells them apart.
QString TnXmlNode::ChildValues(const QString& nome) const { return FindNode(nome).Text(); }
void TnXmlNode::SetChildValue(const QString& nome, const QString& texto) { ChildNodes(nome).SetText(texto); }

bool TnXmlNode::HasChildNodes() const
{
    if (!m_no) return false;
    for (xmlNodePtr c = m_no->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) return true;
        // Blank text, such as the indentation around elements, does not count as content.
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && !Q(c->content).trimmed().isEmpty())
            return true;
    }
    return false;
}

bool TnXmlNode::IsTextElement() const { return m_no && ChildCount() == 0; }

TnXmlNode TnXmlNode::ParentNode() const
{
    // The root's parent is the document node and not an element, so the root gives a null handle.
    return m_no && m_no->parent && m_no->parent->type == XML_ELEMENT_NODE ? TnXmlNode(m_no->parent) : TnXmlNode();
}

TnXmlNode TnXmlNode::NextSibling() const
{
    if (!m_no) return TnXmlNode();
    for (xmlNodePtr c = m_no->next; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) return TnXmlNode(c);
    return TnXmlNode();
}

namespace {
// Compares the prefix as written and not its URI, so a:id and b:id differ even with both prefixes
// bound to one namespace. A name without a prefix finds only attributes without one.
xmlAttrPtr acharAtributo(xmlNodePtr no, const QString& nome)
{
    if (!no) return nullptr;
    const TNome n = separar(nome);
    for (xmlAttrPtr a = no->properties; a; a = a->next) {
        const QString p = a->ns && a->ns->prefix ? Q(a->ns->prefix) : QString();
        if (Q(a->name) == n.local && p == n.prefixo) return a;
    }
    return nullptr;
}
} // namespace

bool TnXmlNode::HasAttribute(const QString& nome) const { return acharAtributo(m_no, nome) != nullptr; }

QString TnXmlNode::Attribute(const QString& nome) const
{
    // The cast works because libxml2 attributes and elements begin with the same fields, and the
    // library checks the type. A missing attribute reads as empty, like one with an empty value;
    // HasAttribute tells them apart.
    return Conteudo(reinterpret_cast<xmlNodePtr>(acharAtributo(m_no, nome)));
}

void TnXmlNode::SetAttribute(const QString& nome, const QString& valor)
{
    if (!m_no) return;
    const TNome n = separar(nome);
    const QByteArray v = nxml::ComBrancosNoXml(valor).toUtf8();
    if (n.prefixo.isEmpty()) {
        xmlSetProp(m_no, X(n.local.toUtf8()), X(v));
        return;
    }
    // Unlike AddChild, this method takes no URI to declare the prefix with, so DeclareNamespace on
    // the element or an ancestor has to come first.
    xmlNsPtr ns = xmlSearchNs(m_no->doc, m_no, X(n.prefixo.toUtf8()));
    if (!ns) throw EnException(SnPrefixoNaoDeclarado.arg(n.prefixo, nome));
    xmlSetNsProp(m_no, ns, X(n.local.toUtf8()), X(v));
}

void TnXmlNode::RemoveAttribute(const QString& nome)
{
    if (xmlAttrPtr a = acharAtributo(m_no, nome)) xmlRemoveProp(a);
}

void TnXmlNode::DeclareNamespace(const QString& prefixo, const QString& uri)
{
    if (!m_no) return;
    const QByteArray p = prefixo.toUtf8();
    for (xmlNsPtr ns = m_no->nsDef; ns; ns = ns->next)
        if (Q(ns->prefix) == prefixo) {
            if (Q(ns->href) == uri) return;
            // Nodes point at the declaration itself, so replacing its URI in place moves the
            // elements and attributes that use it to the new namespace.
            xmlFree(const_cast<xmlChar*>(ns->href));
            ns->href = xmlStrdup(X(uri.toUtf8()));
            return;
        }
    // A new declaration changes no existing node's namespace; it serves the lookups of later
    // AddChild and SetAttribute calls.
    xmlNewNs(m_no, X(uri.toUtf8()), prefixo.isEmpty() ? nullptr : X(p));
}

QString TnXmlNode::LookupNamespace(const QString& prefixo) const
{
    if (!m_no) return QString();
    const QByteArray p = prefixo.toUtf8();
    xmlNsPtr ns = xmlSearchNs(m_no->doc, m_no, prefixo.isEmpty() ? nullptr : X(p));
    return ns ? Q(ns->href) : QString();
}

QString TnXmlNode::XML() const { return Serializar(m_no); }

void TnXmlNode::Remove()
{
    if (!m_no) return;
    xmlUnlinkNode(m_no);
    // The whole subtree is freed, but only this handle is cleared. Other handles on the node or
    // its descendants must not be used afterwards.
    xmlFreeNode(m_no);
    m_no = nullptr;
}

// ------------------------------------------------------------------ TnXMLDocument

TnXMLDocument::TnXMLDocument() : m_doc(xmlNewDoc(X(QByteArrayLiteral("1.0")))) {}

TnXMLDocument::~TnXMLDocument()
{
    if (m_doc) xmlFreeDoc(m_doc);
}

void TnXMLDocument::SetActive(bool ativo)
{
    if (!ativo) Clear();
}

void TnXMLDocument::Clear()
{
    // m_nome is kept, so a later LoadFromXML without a name still reports errors under the earlier
    // one.
    if (m_doc) xmlFreeDoc(m_doc);
    m_doc = xmlNewDoc(X(QByteArrayLiteral("1.0")));
    m_version.clear();
    m_encoding.clear();
    m_standalone.clear();
}

TnXmlNode TnXMLDocument::DocumentElement() const { return TnXmlNode(xmlDocGetRootElement(m_doc)); }

TnXmlNode TnXMLDocument::AddChild(const QString& nome, const QString& namespaceURI)
{
    if (xmlDocGetRootElement(m_doc))
        throw EnException(QStringLiteral("O documento XML já tem o elemento raiz \"%1\".").arg(DocumentElement().NodeName()));
    return TnXmlNode(criarElemento(m_doc, nullptr, nome, namespaceURI));
}

QString TnXMLDocument::XML() const
{
    // The declaration comes from the three stored texts and not from the tree, so a new document
    // is written without one. The top-level nodes follow in order, comments outside the root
    // included, with no line break added between them.
    QString r = EscreverDeclaracao(m_version, m_encoding, m_standalone);
    for (xmlNodePtr c = m_doc->children; c; c = c->next) r += Serializar(c);
    return r;
}

void TnXMLDocument::LoadFromXML(const QString& texto, const QString& nome)
{
    if (!nome.isEmpty()) m_nome = nome;
    // Parsing comes before the old tree is freed, so a failed load leaves the present tree in
    // place. The declaration is then read from the text itself, because the parser was told to
    // ignore its encoding.
    xmlDocPtr novo = LerTexto(texto, m_nome);
    const TDeclaracao d = LerDeclaracao(texto);
    xmlFreeDoc(m_doc);
    m_doc = novo;
    m_version = d.versao;
    m_encoding = d.codificacao;
    m_standalone = d.standalone;
}

void TnXMLDocument::LoadFromFile(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EnException(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(arquivo, f.errorString()));
    const QByteArray bytes = f.readAll();
    m_nome = arquivo;
    xmlDocPtr novo = LerBytes(bytes, arquivo);
    xmlFreeDoc(m_doc);
    m_doc = novo;
    // libxml2 fills in a version even when the file has no declaration, so the bytes are searched
    // for its opening: as single bytes, then as UTF-16 little endian and big endian. The length 10
    // is given because the zero bytes would otherwise end the literal.
    const bool temDeclaracao = bytes.contains("<?xml") || bytes.contains(QByteArray("<\0?\0x\0m\0l\0", 10))
                               || bytes.contains(QByteArray("\0<\0?\0x\0m\0l", 10));
    m_version = temDeclaracao ? Q(m_doc->version) : QString();
    m_encoding = temDeclaracao ? Q(m_doc->encoding) : QString();
    // libxml2 keeps 1 for yes, 0 for no and a negative number when standalone is not stated, which
    // leaves the text empty.
    m_standalone = temDeclaracao && m_doc->standalone == 1   ? QStringLiteral("yes")
                   : temDeclaracao && m_doc->standalone == 0 ? QStringLiteral("no")
                                                             : QString();
}

void TnXMLDocument::SaveToFile(const QString& arquivo) const
{
    // The written text carries its own declaration, and that decides the encoding of the file.
    GravarTextoNaCodificacaoDeclarada(XML(), arquivo);
}
