/*
 * Wraps a body in a SOAP envelope by joining strings, and reads answers by parsing them with
 * libxml2. Both readers go through carregar, which yields a well-formed document or throws, and
 * then walk it with procurar. The nodes found point into that document, so it has to outlive every
 * use of them. Desenvelopar lets the parse exception reach its caller, while TextoFault turns it
 * into a null string.
 */
#include "xml/nSoapUtils.h"
#include "core/nExceptions.h"
#include "xml/nXmlInterno.h"
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <functional>
#include <memory>

namespace {

using nxml::TDoc;

struct TCtxLivre {
    void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};

QString deXml(const xmlChar* t) { return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString(); }

// The answer as a document; the text is already decoded, so the encoding its
// declaration names is ignored.
TDoc carregar(const QString& texto, const QString& documento)
{
    const QByteArray bytes = texto.toUtf8();
    std::unique_ptr<xmlParserCtxt, TCtxLivre> ctx(xmlNewParserCtxt());
    if (!ctx) throw EnException(QStringLiteral("Memória insuficiente para ler o XML."));
    // Without a recover option a malformed answer fails instead of being repaired. NOERROR and
    // NOWARNING only silence the printing; the error is still recorded in the context for the
    // message below.
    TDoc doc(xmlCtxtReadMemory(ctx.get(), bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                               XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_NOERROR | XML_PARSE_NOWARNING
                                   | XML_PARSE_HUGE));
    if (!doc || !ctx->wellFormed) {
        const xmlError* e = xmlCtxtGetLastError(ctx.get());
        const QString linha = QString::number(e ? e->line : 0);
        const QString msg = e && e->message ? deXml(reinterpret_cast<const xmlChar*>(e->message)).trimmed()
                                            : QStringLiteral("documento vazio");
        throw EnException(FormatarTexto(SnSoapRespostaMalFormada, {documento, linha, msg}));
    }
    return doc;
}

// Uses the prefix as written in the answer, not the namespace it stands for.
QString nomeQualificado(const xmlNode* n)
{
    const QString local = deXml(n->name);
    if (n->ns && n->ns->prefix) return deXml(n->ns->prefix) + u':' + local;
    return local;
}

// Depth first, over n, its following siblings and their descendants: in <a><b><c/></b><c/></a> the
// inner c is found first. A null n gives null, so an element without children can be searched
// directly.
const xmlNode* procurar(const xmlNode* n, const std::function<bool(const xmlNode*)>& casa)
{
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (casa(n)) return n;
        if (const xmlNode* r = procurar(n->children, casa)) return r;
    }
    return nullptr;
}

// One child node as XML text; an element is copied into a document of its own
// first, so that it declares the namespaces it takes from its ancestors.
QString serializar(const xmlNode* n)
{
    TDoc sozinho;
    xmlNode* alvo = const_cast<xmlNode*>(n);
    if (n->type == XML_ELEMENT_NODE) {
        sozinho.reset(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
        alvo = xmlDocCopyNode(alvo, sozinho.get(), 1);
        // As root, the copy belongs to the temporary document and goes with it; the answer's own
        // tree is left unchanged.
        xmlDocSetRootElement(sozinho.get(), alvo);
        xmlReconciliateNs(sozinho.get(), alvo);
    }
    xmlBuffer* buf = xmlBufferCreate();
    // Level 0 and format 0 add no indentation, so the payload's whitespace stays as received.
    xmlNodeDump(buf, n->type == XML_ELEMENT_NODE ? sozinho.get() : n->doc, alvo, 0, 0);
    const QString r = deXml(xmlBufferContent(buf));
    xmlBufferFree(buf);
    return r;
}

// The body goes in unescaped, so it must already be XML content without a declaration.
QString envelope(const QString& prefixo, const QString& ns, const QString& corpo)
{
    return u'<' + prefixo + QStringLiteral(":Envelope xmlns:") + prefixo + QStringLiteral("=\"") + ns
           + QStringLiteral("\"><") + prefixo + QStringLiteral(":Body>") + corpo + QStringLiteral("</") + prefixo
           + QStringLiteral(":Body></") + prefixo + QStringLiteral(":Envelope>");
}

} // namespace

QString TnSoapUtils::Desenvelopar(const QString& resposta, const QString& elemento, const QString& documento)
{
    const TDoc doc = carregar(resposta, documento);
    const QString nome = elemento.trimmed();
    const qsizetype dp = nome.indexOf(u':');
    // "soap:Body" has its colon at 4 and leaves "Body"; "return" has none and stays whole.
    const QString local = dp < 0 ? nome : nome.mid(dp + 1);
    const xmlNode* raiz = xmlDocGetRootElement(doc.get());
    const xmlNode* achado = nullptr;
    if (dp >= 0) achado = procurar(raiz, [&](const xmlNode* n) { return nomeQualificado(n) == nome; });
    if (!achado) achado = procurar(raiz, [&](const xmlNode* n) { return deXml(n->name) == local; });
    if (!achado) return QString();

    // A childless element stays in the text case and gives empty text. A single element, comment
    // or other node switches to XML output, where text remains escaped.
    bool soTexto = true;
    for (const xmlNode* c = achado->children; c; c = c->next)
        if (c->type != XML_TEXT_NODE && c->type != XML_CDATA_SECTION_NODE) soTexto = false;
    if (soTexto) {
        xmlChar* t = xmlNodeGetContent(achado);
        const QString r = deXml(t);
        xmlFree(t);
        return r;
    }
    QString r;
    for (const xmlNode* c = achado->children; c; c = c->next) r += serializar(c);
    return r.trimmed();
}

QString TnSoapUtils::EnveloparParaSoapPadrao(const QString& corpo)
{
    return envelope(QStringLiteral("soap"), SnSoap11Envelope, corpo);
}

QString TnSoapUtils::EnveloparParaSoap12(const QString& corpo)
{
    return envelope(QStringLiteral("soap12"), SnSoap12Envelope, corpo);
}

QString TnSoapUtils::TextoFault(const QString& resposta)
{
    TDoc doc;
    try {
        doc = carregar(resposta, QString());
    } catch (const EnException&) {
        return QString();
    }
    const xmlNode* raiz = xmlDocGetRootElement(doc.get());
    // Compares the namespace address, so whatever prefix the server chose is accepted and a Fault
    // of another vocabulary is passed over.
    const auto ehSoap = [](const xmlNode* n) {
        return n->ns
               && (deXml(n->ns->href) == SnSoap11Envelope || deXml(n->ns->href) == SnSoap12Envelope);
    };
    const xmlNode* fault = procurar(raiz, [&](const xmlNode* n) { return ehSoap(n) && deXml(n->name) == QLatin1String("Fault"); });
    if (!fault) return QString();
    const auto texto = [](const xmlNode* n) {
        xmlChar* t = xmlNodeGetContent(n);
        const QString r = deXml(t).trimmed();
        xmlFree(t);
        return r;
    };
    // Matched by local name alone, since SOAP 1.1 leaves faultstring without a namespace.
    if (const xmlNode* s = procurar(fault->children, [](const xmlNode* n) { return deXml(n->name) == QLatin1String("faultstring"); }))
        return texto(s);
    if (const xmlNode* r = procurar(fault->children, [](const xmlNode* n) { return deXml(n->name) == QLatin1String("Reason"); })) {
        // Reason may hold one Text per language; the first is taken.
        if (const xmlNode* t = procurar(r->children, [](const xmlNode* n) { return deXml(n->name) == QLatin1String("Text"); }))
            return texto(t);
        return texto(r);
    }
    // With neither form present, all text inside the fault is joined without separators: a code
    // "A" followed by a detail "B" reads "AB".
    return texto(fault);
}
