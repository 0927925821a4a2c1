/*
 * Parses a text with libxml2, finds its Signature elements in document order and has xmlsec verify
 * one of them against a given authority. Both entry points start xmlsec first and share the parser
 * and the search, so the count from ContarAssinaturasXml bounds the index VerificarAssinaturaXml
 * accepts. Failures come back in the result's Erro, not as exceptions.
 */
#include "nVerificadorXmlSec.h"

#include "xml/nAssinadorXmlSec.h"

#include <QList>
#include <functional>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>

#include <xmlsec/crypto.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/list.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

namespace {

const xmlChar* XV(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

xmlDocPtr lerParaVerificar(const QString& xml)
{
    const QByteArray utf8 = xml.toUtf8();
    // The text is already converted to UTF-8 here, so an encoding named in its XML declaration
    // must be ignored or the bytes would be misread. The result is null when the text does not
    // parse, and the caller frees the document.
    return xmlReadMemory(utf8.constData(), int(utf8.size()), "verificar.xml", "UTF-8",
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC |
                             XML_PARSE_HUGE);
}

// Visits a node before its children and the children before the next sibling, which is document
// order; the signature index relies on it.
void paraCadaElemento(xmlNodePtr n, const std::function<void(xmlNodePtr)>& f)
{
    for (; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) {
            f(n);
            paraCadaElemento(n->children, f);
        }
}

QList<xmlNodePtr> assinaturas(xmlDocPtr doc)
{
    QList<xmlNodePtr> r;
    paraCadaElemento(xmlDocGetRootElement(doc), [&](xmlNodePtr n) {
        if (xmlSecCheckNodeName(n, xmlSecNodeSignature, xmlSecDSigNs))
            r << n;
    });
    return r;
}

} // namespace

int ContarAssinaturasXml(const QString& xml)
{
    nAssinador::IniciarXmlSec();
    xmlDocPtr doc = lerParaVerificar(xml);
    // -1 tells a text that does not parse from one with no signature, which gives 0.
    if (!doc)
        return -1;
    const int n = int(assinaturas(doc).size());
    xmlFreeDoc(doc);
    return n;
}

TnVerificacaoXml VerificarAssinaturaXml(const QString& xml, const QByteArray& acDer, int indice)
{
    nAssinador::IniciarXmlSec();
    TnVerificacaoXml r;
    xmlDocPtr doc = lerParaVerificar(xml);
    if (!doc) {
        r.Erro = QStringLiteral("XML inválido");
        return r;
    }
    // Without a DTD libxml2 does not know that Id is an identifier, so a reference such as "#rps1"
    // would find no element. This has to happen before the verification.
    paraCadaElemento(xmlDocGetRootElement(doc), [&](xmlNodePtr n) {
        for (const char* nome : {"Id", "id"})
            if (xmlAttrPtr a = xmlHasProp(n, XV(nome))) {
                xmlChar* v = xmlNodeListGetString(doc, a->children, 1);
                // An ID must be unique in a document, so the first element with a value keeps it.
                if (v && !xmlGetID(doc, v))
                    xmlAddID(nullptr, doc, v, a);
                xmlFree(v);
            }
    });
    const QList<xmlNodePtr> sigs = assinaturas(doc);
    if (indice < 0 || indice >= sigs.size()) {
        r.Erro = QStringLiteral("assinatura %1 não encontrada").arg(indice);
        xmlFreeDoc(doc);
        return r;
    }
    xmlSecKeysMngrPtr mngr = xmlSecKeysMngrCreate();
    xmlSecCryptoAppDefaultKeysMngrInit(mngr);
    // A failed load does not return early: Erro is set, and line by line the clean-up below still
    // runs.
    if (xmlSecCryptoAppKeysMngrCertLoadMemory(mngr, reinterpret_cast<const xmlSecByte*>(acDer.constData()),
                                              static_cast<xmlSecSize>(acDer.size()), xmlSecKeyDataFormatDer,
                                              xmlSecKeyDataTypeTrusted) < 0)
        r.Erro = QStringLiteral("autoridade não carregada");
    xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(mngr);
    const int rc = xmlSecDSigCtxVerify(ctx, sigs[indice]);
    if (rc < 0)
        r.Erro = QStringLiteral("erro do xmlsec na verificação");
    else if (ctx->status != xmlSecDSigStatusSucceeded)
        r.Erro = QStringLiteral("assinatura inválida");
    // The empty Erro counts too, so a signature that checks out is still not valid when the
    // authority failed to load.
    r.Valida = rc >= 0 && ctx->status == xmlSecDSigStatusSucceeded && r.Erro.isEmpty();
    // The reference and certificate are filled in for a failed verification as well, so a test can
    // see what was checked.
    if (xmlSecPtrListGetSize(&ctx->signedInfoReferences) > 0) {
        auto* ref = static_cast<xmlSecDSigReferenceCtxPtr>(xmlSecPtrListGetItem(&ctx->signedInfoReferences, 0));
        if (ref && ref->uri)
            r.Referencia = QString::fromUtf8(reinterpret_cast<const char*>(ref->uri));
    }
    if (xmlNodePtr c = xmlSecFindNode(sigs[indice], XV("X509Certificate"), xmlSecDSigNs)) {
        xmlChar* v = xmlNodeGetContent(c);
        r.Certificado = QString::fromUtf8(reinterpret_cast<const char*>(v));
        xmlFree(v);
    }
    // The context goes first, as it works with the manager's keys and the document's nodes.
    xmlSecDSigCtxDestroy(ctx);
    xmlSecKeysMngrDestroy(mngr);
    xmlFreeDoc(doc);
    return r;
}
