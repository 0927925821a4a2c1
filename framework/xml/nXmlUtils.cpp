/*
 * Finds elements, reads their text and prunes empty ones over libxml2 trees. The selecting methods
 * turn a plain name or a chain of names into an XPath by local name, evaluate it from the node
 * given and convert the matches. Pruning is a leaves-first recursion that edits the tree in place.
 * The methods that take XML text parse it first and return text, so no node of that temporary
 * document reaches the caller.
 */
#include "xml/nXmlUtils.h"
#include "xml/nXmlInterno.h"
#include <QRegularExpression>
#include <libxml/tree.h>
#include <memory>

using namespace nxml;

namespace {

// "ns2:Numero" has its colon at 3 and gives "Numero"; without a colon the whole name is kept.
QString localDe(const QString& nome)
{
    const qsizetype p = nome.indexOf(u':');
    return p < 0 ? nome.trimmed() : nome.mid(p + 1).trimmed();
}

// A bare name or names joined by "/" become the expression of X.
QString expressaoDe(const QString& expressao)
{
    static const QRegularExpression nomes(
        QStringLiteral(R"(^\s*[A-Za-z_][\w.\-]*(:[A-Za-z_][\w.\-]*)?(/[A-Za-z_][\w.\-]*(:[A-Za-z_][\w.\-]*)?)*\s*$)"));
    // "//Numero", "@Id" or "Numero/text()" is no chain of names and goes on unchanged as XPath.
    if (!nomes.match(expressao).hasMatch()) return expressao;
    const QStringList partes = expressao.trimmed().split(u'/');
    return TnXmlUtils::X(partes, partes.size() > 1);
}

// Cleans the children of `no`; true when `no` itself is left empty.
bool limpar(xmlNodePtr no, const QStringList& nomes)
{
    xmlNodePtr c = no->children;
    bool temElemento = false;
    while (c) {
        // Taken before the recursion, since `c` may be freed below.
        xmlNodePtr proximo = c->next;
        if (c->type == XML_ELEMENT_NODE) {
            const bool vazio = limpar(c, nomes);
            // An empty element outside `nomes` stays, and by staying it also keeps its parent.
            if (vazio && (nomes.isEmpty() || nomes.contains(Q(c->name)))) {
                xmlUnlinkNode(c);
                xmlFreeNode(c);
            } else {
                temElemento = true;
            }
        }
        c = proximo;
    }
    if (temElemento) return false;
    // The element's text as the document keeps it (UTF-8): most elements
    // are decided on its bytes, an element of text outside ASCII as text.
    // One text (the usual case) is read where it is.
    QByteArray juntos;
    QByteArrayView bytes;
    for (xmlNodePtr t = no->children; t; t = t->next) {
        if ((t->type != XML_TEXT_NODE && t->type != XML_CDATA_SECTION_NODE) || !t->content) continue;
        const QByteArrayView conteudo(reinterpret_cast<const char*>(t->content));
        if (bytes.isNull()) {
            bytes = conteudo;
        } else {
            // The first text is copied only when a second one turns up. `bytes` is set again after
            // each append, because growing `juntos` may move its buffer.
            if (juntos.isNull()) juntos = bytes.toByteArray();
            juntos += conteudo;
            bytes = juntos;
        }
    }
    // "{exc}": an element kept even when empty.
    const bool marcado = bytes.contains('{') && bytes.contains("{exc}");
    // Any attribute keeps an unmarked element. Namespace declarations don't count, as libxml2
    // holds them in nsDef, not in properties.
    if (!marcado && no->properties) return false;
    if (!marcado) {
        qsizetype i = 0, f = bytes.size();
        const auto branco = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (i < f && branco(bytes[i])) ++i;
        while (f > i && branco(bytes[f - 1])) --f;
        const QByteArrayView aparado = bytes.sliced(i, f - i);
        if (aparado.isEmpty() || aparado == "{sub}") return true;
        bool ascii = true;
        // Blanks outside ASCII, such as U+00A0 (bytes C2 A0), escape the byte trim, so such text
        // goes on to QString::trimmed below.
        for (char c : aparado) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) return false;
    }
    const QString texto = QString::fromUtf8(bytes.data(), bytes.size());
    if (marcado) {
        // Markers are taken out node by node, so a CDATA section stays one: "{exc}0.00{/exc}"
        // becomes "0.00".
        xmlNodePtr t = no->children;
        while (t) {
            xmlNodePtr proximo = t->next;
            if (t->type == XML_TEXT_NODE || t->type == XML_CDATA_SECTION_NODE) {
                QString s = Q(t->content);
                s.remove(QStringLiteral("{exc}")).remove(QStringLiteral("{/exc}"));
                if (s.isEmpty()) {
                    // No empty text left behind: an empty kept element is written <Nome/>.
                    xmlUnlinkNode(t);
                    xmlFreeNode(t);
                } else {
                    xmlNodeSetContent(t, X(s.toUtf8()));
                }
            }
            t = proximo;
        }
        return false;
    }
    if (no->properties) return false;
    const QString t = texto.trimmed();
    return t.isEmpty() || t == QLatin1String("{sub}");
}

using nxml::TDoc;

} // namespace

QString TnXmlUtils::X(const QStringList& nomes, bool filhosDiretos)
{
    QString r;
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        const QString teste = QStringLiteral("*[local-name()='%1']").arg(localDe(nomes.at(i)));
        if (i == 0) r = QStringLiteral("descendant-or-self::") + teste;
        else r += (filhosDiretos ? QStringLiteral("/") : QStringLiteral("/descendant::")) + teste;
    }
    return r;
}

QList<TnXmlNode> TnXmlUtils::SelectNodes(const TnXmlNode& no, const QString& expressao)
{
    QList<TnXmlNode> r;
    for (xmlNodePtr n : Selecionar(no.Handle(), expressaoDe(expressao)))
        if (n->type == XML_ELEMENT_NODE) r.append(TnXmlNode(n));
    return r;
}

QStringList TnXmlUtils::SelectTexts(const TnXmlNode& no, const QString& expressao)
{
    QStringList r;
    for (xmlNodePtr n : Selecionar(no.Handle(), expressaoDe(expressao))) r.append(Conteudo(n));
    return r;
}

// Matches that aren't elements are passed over, so an expression selecting only attributes gives a
// null node.
TnXmlNode TnXmlUtils::SelectNode(const TnXmlNode& no, const QString& expressao)
{
    for (xmlNodePtr n : Selecionar(no.Handle(), expressaoDe(expressao)))
        if (n->type == XML_ELEMENT_NODE) return TnXmlNode(n);
    return TnXmlNode();
}

// `padrao` stands for "nothing selected" only: an element that is there but empty gives its own
// text.
QString TnXmlUtils::GetText(const TnXmlNode& no, const QString& expressao, const QString& padrao)
{
    const QList<xmlNodePtr> l = Selecionar(no.Handle(), expressaoDe(expressao));
    return l.isEmpty() ? padrao : Conteudo(l.first());
}

QString TnXmlUtils::GetTextTag(const QString& xml, const QString& expressao, const QString& padrao, const QString& nome)
{
    TDoc doc(LerTexto(xml, nome));
    return GetText(TnXmlNode(xmlDocGetRootElement(doc.get())), expressao, padrao);
}

TnXmlNode TnXmlUtils::PegarNodePorNome(const TnXmlNode& no, const QString& nome)
{
    xmlNodePtr raiz = no.Handle();
    if (!raiz) return TnXmlNode();
    const bool comPrefixo = nome.contains(u':');
    auto confere = [&](xmlNodePtr n) {
        if (n->type != XML_ELEMENT_NODE) return false;
        if (!comPrefixo) return Q(n->name) == nome;
        return TnXmlNode(n).NodeName() == nome;
    };
    // Pre-order walk of the subtree.
    xmlNodePtr n = raiz;
    while (n) {
        if (confere(n)) return TnXmlNode(n);
        // Only elements are entered: the children of an entity reference belong to the entity's
        // declaration, and climbing from there would not lead back to `raiz`.
        if (n->children && n->type == XML_ELEMENT_NODE) {
            n = n->children;
            continue;
        }
        while (n && n != raiz && !n->next) n = n->parent;
        // Stopping at `raiz` keeps the walk off its siblings, which lie outside the subtree.
        if (!n || n == raiz) break;
        n = n->next;
    }
    return TnXmlNode();
}

void TnXmlUtils::LimparNoVazio(const TnXmlNode& no, const QStringList& nomes)
{
    // The result is ignored, so `no` stays even when it ends up empty.
    if (no.Handle()) limpar(no.Handle(), nomes);
}

QString TnXmlUtils::LimparXmlNodeVazioText(const QString& xml, const QString& nome)
{
    TnXMLDocument doc;
    doc.LoadFromXML(xml, nome);
    LimparNoVazio(doc.DocumentElement());
    return doc.XML();
}

QString TnXmlUtils::ParseEscapedOrCDataXml(const QString& resposta, const QString& elemento, const QString& nome)
{
    TDoc doc(LerTexto(resposta, nome));
    const TnXmlNode e = PegarNodePorNome(TnXmlNode(xmlDocGetRootElement(doc.get())), elemento);
    if (!e) return QString();
    // The parser has already decoded escapes and CDATA, so the text is the inner document itself.
    if (e.ChildCount() == 0) return e.Text().trimmed();
    QString r;
    // Element children are serialized one after another; text and comments between them are
    // dropped.
    for (xmlNodePtr c = e.Handle()->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) r += Serializar(c);
    return r;
}
