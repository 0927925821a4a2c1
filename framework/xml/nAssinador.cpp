/*
 * Signs one element of an XML text and splices the Signature into that same text. AssinarXml2
 * works on two views of the document: a libxml2 tree, where the target is located and xmlsec
 * computes the signature, and the original string, where pontoNoTexto finds the insertion position
 * from the parent's ordinal among the elements. IniciarXmlSec has to run before xmlsec is used.
 * One process-wide state behind a mutex keeps the loaded keys and the last signed text with its
 * tree, so signing a growing text step by step avoids new parses. The automation-style signer at
 * the end takes its certificate chooser from that state and signs through the same function.
 */
#include "xml/nAssinador.h"
#include "xml/nAssinadorXmlSec.h"
#include "xml/nCertificadoA1.h"
#include "xml/nXmlInterno.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <mutex>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

namespace {

// The numbered markers are filled in order by chained arg calls: here the line first, then the
// parser's message. A reworded text has to keep them.
const QString SnXmlInvalido = QStringLiteral("O XML a assinar não é válido (linha %1): %2");
const QString SnElementoNaoEncontrado = QStringLiteral("O elemento \"%1\" não foi encontrado no XML a assinar.");
const QString SnPaiNaoEncontrado =
    QStringLiteral("O elemento \"%1\", onde vai a assinatura, não foi encontrado no XML a assinar.");
const QString SnXPathInvalido = QStringLiteral("A expressão XPath \"%1\" do XML a assinar é inválida.");
const QString SnTransformacaoDesconhecida = QStringLiteral("A transformação \"%1\" da assinatura é desconhecida.");
const QString SnSemCertificado = QStringLiteral("Nenhum certificado digital foi informado para assinar o XML.");
const QString SnFalhaAssinatura = QStringLiteral("Não foi possível assinar o elemento \"%1\": %2");
const QString SnFalhaXmlSec = QStringLiteral("Não foi possível iniciar a biblioteca de assinatura XML (xmlsec).");

// ---- xmlsec's errors, kept for the message instead of going to stderr
thread_local QString t_ultimoErroXmlSec;

// Keeps the first error since the last clear: xmlsec reports from the failing call outwards, so
// the first report is the closest to the cause. Message "x", subject "y", function "f" and reason
// 1 give "x [y] (f, 1)".
void erroXmlSec(const char*, int, const char* func, const char* objeto, const char* sujeito, int motivo,
                const char* msg)
{
    Q_UNUSED(objeto);
    QString m = QString::fromUtf8(msg && *msg ? msg : "erro");
    if (sujeito && *sujeito)
        m += QStringLiteral(" [%1]").arg(QString::fromUtf8(sujeito));
    m += QStringLiteral(" (%1, %2)").arg(QString::fromUtf8(func ? func : "")).arg(motivo);
    if (t_ultimoErroXmlSec.isEmpty())
        t_ultimoErroXmlSec = m;
}

// Swallows what libxml2 would print. The last error stays available through xmlGetLastError, which
// is where lerDocumento takes its message from.
void silenciarLibxml(void*, const char*, ...) {}

using nxml::Liberar;
using Doc = std::unique_ptr<xmlDoc, Liberar<xmlDoc, xmlFreeDoc>>;
using XPathCtx = std::unique_ptr<xmlXPathContext, Liberar<xmlXPathContext, xmlXPathFreeContext>>;
using XPathObj = std::unique_ptr<xmlXPathObject, Liberar<xmlXPathObject, xmlXPathFreeObject>>;
using DSigCtx = std::unique_ptr<xmlSecDSigCtx, Liberar<xmlSecDSigCtx, xmlSecDSigCtxDestroy>>;
using Buffer = std::unique_ptr<xmlBuffer, Liberar<xmlBuffer, xmlBufferFree>>;

// Only a cast: the result points into the caller's buffer, so a temporary QByteArray must outlive
// the call that uses it.
const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
using nxml::Q;

// ---- the keys of the certificates used, ready for xmlsec
struct TnChaves {
    // Owns the keys, indexed by the digest chaveDe computes. Whoever receives a pointer from here
    // borrows it and must not destroy it.
    QHash<QByteArray, xmlSecKeyPtr> porCertificado;
    ~TnChaves()
    {
        for (xmlSecKeyPtr k : std::as_const(porCertificado))
            xmlSecKeyDestroy(k);
    }
};

// The last text signed here and its parsed tree (with the signature in it):
// a caller that signs element after element of one lot hands back the text it
// received, and the tree is reused instead of parsed again.
struct TnUltimoDocumento {
    // Holding this copy also keeps the shared buffer alive, which is what lets AssinarXml2 compare
    // addresses before contents.
    QString texto;
    Doc doc;
};

struct TnEstadoAssinador {
    // Guards the three members below. Signing holds it from the key lookup to the end, because the
    // borrowed key and the kept tree are in use all that time.
    QMutex trava;
    TnChaves chaves;
    TnUltimoDocumento ultimo;
    TnEscolhaCertificado escolha;
};

// Never destroyed: its keys belong to OpenSSL, which may be cleaned up
// before the static objects of the process are.
TnEstadoAssinador& estado()
{
    static TnEstadoAssinador* e = new TnEstadoAssinador;
    return *e;
}

// Returns a borrowed key, loaded on first use and kept for later calls. The caller must hold the
// state's lock, since the map is read and changed here without taking it. A failed load inserts
// nothing, so the next call tries again.
xmlSecKeyPtr chaveDe(const TnCertificadoA1& cert, const QString& identificador)
{
    // The digest covers the certificate as well as the private key: the loaded key carries its
    // certificate into KeyInfo, so a renewed certificate issued for the same private key needs an
    // entry of its own.
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(cert.CertificadoDer());
    h.addData(cert.ChavePrivadaDer());
    const QByteArray id = h.result();
    TnChaves& c = estado().chaves;
    if (xmlSecKeyPtr k = c.porCertificado.value(id))
        return k;
    const QByteArray pem = cert.ChavePrivadaPem();
    xmlSecKeyPtr k = xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(pem.constData()),
                                                  static_cast<xmlSecSize>(pem.size()), xmlSecKeyDataFormatPem, nullptr, nullptr,
                                                  nullptr);
    // The certificate is attached to the key so that signing can fill X509Data from it. When the
    // key itself did not load, the test below stops before trying this step.
    const QByteArray der = cert.CertificadoDer();
    if (!k || xmlSecCryptoAppKeyCertLoadMemory(k, reinterpret_cast<const xmlSecByte*>(der.constData()),
                                               static_cast<xmlSecSize>(der.size()), xmlSecKeyDataFormatDer) < 0) {
        if (k)
            xmlSecKeyDestroy(k);
        throw EnCertificado(identificador, SnFalhaAssinatura.arg(identificador, t_ultimoErroXmlSec));
    }
    c.porCertificado.insert(id, k);
    return k;
}

// ---- parsing

Doc lerDocumento(const QString& xml)
{
    const QByteArray utf8 = xml.toUtf8();
    // Clears what an earlier parse on this thread left, so the error read below belongs to this
    // text.
    xmlResetLastError();
    // The text is already characters: its declaration's encoding is ignored.
    xmlDocPtr d = xmlReadMemory(utf8.constData(), int(utf8.size()), "assinar.xml", "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC |
                                    XML_PARSE_HUGE);
    // A document without a root element counts as a failure too, since the callers walk from the
    // root.
    if (!d || !xmlDocGetRootElement(d)) {
        const xmlError* e = xmlGetLastError();
        const int linha = e ? e->line : 0;
        const QString msg = e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("documento vazio");
        if (d)
            xmlFreeDoc(d);
        throw EnAssinatura(SnXmlInvalido.arg(linha).arg(msg));
    }
    return Doc(d);
}

// Elements in document order (entity references are not entered).
template <typename F>
bool percorrer(xmlNodePtr n, F&& f)
{
    // Visits each element before its children and then its following siblings, so a(b(c), d) comes
    // as a, b, c, d. A true from f ends the whole walk, through all the levels of recursion.
    // pontoNoTexto counts start tags in this same order, so the two must change together.
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (f(n))
            return true;
        if (percorrer(n->children, f))
            return true;
    }
    return false;
}

// The prefix is six characters long in any letter case; localizar cuts exactly that many.
bool ehXPath(const QString& s) { return s.startsWith(QLatin1String("XPath:"), Qt::CaseInsensitive); }

// The general route, evaluated by libxml2. An invalid expression throws, while a valid one that
// selects no element, such as "//@Id" or "count(//a)", gives null and is reported by the caller as
// not found.
xmlNodePtr porXPath(xmlDocPtr doc, const QString& expressao)
{
    XPathCtx ctx(xmlXPathNewContext(doc));
    const QByteArray expr = expressao.toUtf8();
    // Without a colon the expression cannot name a prefix, so the walk that collects declarations
    // is skipped. An axis such as "child::a" also passes this test, at the cost of a needless
    // walk.
    if (expressao.contains(QLatin1Char(':'))) {
        // Prefixes of the document, the first declaration of each.
        QHash<QByteArray, bool> vistos;
        percorrer(xmlDocGetRootElement(doc), [&](xmlNodePtr n) {
            for (xmlNsPtr ns = n->nsDef; ns; ns = ns->next)
                if (ns->prefix) {
                    const QByteArray p(reinterpret_cast<const char*>(ns->prefix));
                    // Registering a prefix again would replace its namespace, so later
                    // declarations of a prefix already seen are passed over.
                    if (!vistos.contains(p)) {
                        vistos.insert(p, true);
                        xmlXPathRegisterNs(ctx.get(), ns->prefix, ns->href);
                    }
                }
            return false;
        });
    }
    xmlResetLastError();
    XPathObj r(xmlXPathEvalExpression(X(expr.constData()), ctx.get()));
    if (!r)
        throw EnAssinatura(SnXPathInvalido.arg(expressao));
    if (r->type != XPATH_NODESET || !r->nodesetval)
        return nullptr;
    for (int i = 0; i < r->nodesetval->nodeNr; ++i)
        if (r->nodesetval->nodeTab[i]->type == XML_ELEMENT_NODE)
            return r->nodesetval->nodeTab[i];
    return nullptr;
}

// Compares names as written, not namespace addresses. "nfse:Rps" splits at position 4 into "nfse"
// and "Rps" and needs both to match; "Rps" accepts any prefix; ":Rps" has an empty prefix and
// matches only an element without one.
xmlNodePtr porNome(xmlDocPtr doc, const QString& nome)
{
    const QByteArray n = nome.trimmed().toUtf8();
    const qsizetype dp = n.indexOf(':');
    const QByteArray prefixo = dp >= 0 ? n.left(dp) : QByteArray();
    const QByteArray local = dp >= 0 ? n.mid(dp + 1) : n;
    xmlNodePtr achado = nullptr;
    percorrer(xmlDocGetRootElement(doc), [&](xmlNodePtr e) {
        if (local != reinterpret_cast<const char*>(e->name))
            return false;
        if (dp >= 0) {
            const char* p = e->ns && e->ns->prefix ? reinterpret_cast<const char*>(e->ns->prefix) : "";
            if (prefixo != p)
                return false;
        }
        achado = e;
        return true;
    });
    return achado;
}

// The expressions every transmitter writes, answered by one walk that stops
// at the element (libxml2's XPath builds the whole node set of "//*" and
// sorts it first):
//   (//*[local-name()="A"])[n]                      n-th element named A
//   (//*[local-name()="A"]/*[local-name()="B"])[n]  n-th B whose parent is an A
//   //*[local-name()="A"]                           first element named A
// (either quote, blanks allowed around the names). Any other expression goes
// to libxml2. `tratada` false: not one of these.
xmlNodePtr porXPathRapido(xmlDocPtr doc, const QString& expressao, bool& tratada)
{
    static const QRegularExpression reEnesimo(QStringLiteral(
        R"(^\s*\(\s*//\*\[\s*local-name\(\)\s*=\s*(["'])([A-Za-z_][\w.\-]*)\1\s*\]\s*)"
        R"((?:/\*\[\s*local-name\(\)\s*=\s*(["'])([A-Za-z_][\w.\-]*)\3\s*\]\s*)?\)\s*\[\s*(\d+)\s*\]\s*$)"));
    static const QRegularExpression rePrimeiro(QStringLiteral(
        R"(^\s*//\*\[\s*local-name\(\)\s*=\s*(["'])([A-Za-z_][\w.\-]*)\1\s*\]\s*$)"));
    tratada = false;
    QByteArray nomeA, nomeB;
    qint64 n = 1;
    if (const QRegularExpressionMatch m = reEnesimo.match(expressao); m.hasMatch()) {
        nomeA = m.captured(2).toUtf8();
        nomeB = m.captured(4).toUtf8();
        // A number too large for 64 bits converts to 0 and so ends as "no such element" below.
        n = m.captured(5).toLongLong();
    } else if (const QRegularExpressionMatch p = rePrimeiro.match(expressao); p.hasMatch()) {
        nomeA = p.captured(2).toUtf8();
    } else {
        return nullptr;
    }
    // Set before the range check, so position 0 is a final "not found" and is not evaluated again
    // by libxml2.
    tratada = true;
    if (n < 1)
        return nullptr;
    xmlNodePtr achado = nullptr;
    qint64 contados = 0;
    // Matches are counted over the whole document, not per parent, as the parentheses of the
    // expression require. The counter moves only on a match, because the && below stops earlier
    // otherwise.
    percorrer(xmlDocGetRootElement(doc), [&](xmlNodePtr e) {
        bool casa;
        if (nomeB.isEmpty())
            casa = nomeA == reinterpret_cast<const char*>(e->name);
        else
            casa = nomeB == reinterpret_cast<const char*>(e->name) && e->parent &&
                   e->parent->type == XML_ELEMENT_NODE && nomeA == reinterpret_cast<const char*>(e->parent->name);
        if (casa && ++contados == n) {
            achado = e;
            return true;
        }
        return false;
    });
    return achado;
}

// Turns any of the accepted ways to name an element into a node of the tree, or null when nothing
// matches. When the quick route recognises the expression its answer is final, even a null one.
xmlNodePtr localizar(xmlDocPtr doc, const QString& alvo)
{
    if (!ehXPath(alvo))
        return porNome(doc, alvo);
    const QString expressao = alvo.mid(6);
    bool tratada = false;
    xmlNodePtr r = porXPathRapido(doc, expressao, tratada);
    return tratada ? r : porXPath(doc, expressao);
}

// ---- transforms

xmlSecTransformId transformacao(const QString& nome)
{
    // Blanks around the name and letter case are ignored; an unknown name throws, so a misspelt
    // transform is never dropped from the signature without notice.
    const QString n = nome.trimmed();
    struct Par { const char* nome; xmlSecTransformId id; };
    const Par pares[] = {
        {"TransformEnvelopedSignature", xmlSecTransformEnvelopedId},
        {"TransformC14N", xmlSecTransformInclC14NId},
        {"TransformC14NWithComments", xmlSecTransformInclC14NWithCommentsId},
        {"TransformExcC14N", xmlSecTransformExclC14NId},
        {"TransformExcC14NWithComments", xmlSecTransformExclC14NWithCommentsId},
        {"TransformBase64", xmlSecTransformBase64Id},
    };
    for (const Par& p : pares)
        if (n.compare(QLatin1String(p.nome), Qt::CaseInsensitive) == 0)
            return p.id;
    throw EnAssinatura(SnTransformacaoDesconhecida.arg(n));
}

// ---- where the signature goes in the text

int indiceNoDocumento(xmlDocPtr doc, xmlNodePtr alvo)
{
    // Counts elements from 0 in the order of percorrer. A node that is not reached gives -1, an
    // index pontoNoTexto never matches, so the failure surfaces there as a negative position.
    int i = -1, r = -1;
    percorrer(xmlDocGetRootElement(doc), [&](xmlNodePtr n) {
        ++i;
        if (n == alvo) {
            r = i;
            return true;
        }
        return false;
    });
    return r;
}

// Positions are in QString units, not bytes of the UTF-8 form. A negative pos means no insertion
// point; nome lets the caller check that text and tree speak of the same element.
struct TnPontoInsercao {
    qsizetype pos = -1;      // "</" of the end tag, or "/>" of an empty-element tag
    bool vazio = false;      // written as an empty-element tag
    QString nome;            // the element's name as written
};

// The element number `indice` (document order, from 0) of the text, found by
// reading the markup of the text itself (the same text the tree came from).
TnPontoInsercao pontoNoTexto(const QString& s, int indice)
{
    // One pass over the markup, counting start tags and tracking depth. For "<a><b/><c>x</c></a>"
    // and index 2: a is 0, b is 1 and leaves the depth at 1, c is 2 and is found at depth 1, and
    // the end tag met at depth 2 gives pos = 11.
    const qsizetype n = s.size();
    const QChar* c = s.constData();
    auto comeca = [&](qsizetype i, QLatin1StringView t) { return QStringView(c + i, n - i).startsWith(t); };
    // Position just after the terminator, or the end of the text when it is missing, which ends
    // the scan.
    auto apos = [&](qsizetype i, QLatin1StringView t) {
        const qsizetype j = s.indexOf(t, i);
        return j < 0 ? n : j + t.size();
    };
    qsizetype i = 0;
    int contador = -1;
    int profundidade = 0;
    int profundidadeAlvo = -1;
    TnPontoInsercao r;
    while (i < n) {
        if (c[i] != u'<') {
            const qsizetype j = s.indexOf(u'<', i);
            if (j < 0)
                break;
            i = j;
            continue;
        }
        // Comments and CDATA sections may hold text that looks like tags, so they are jumped over
        // whole and do not count. Both begin with "<!" and must be tested before the declaration
        // branch.
        if (comeca(i, QLatin1StringView("<?"))) {
            i = apos(i + 2, QLatin1StringView("?>"));
        } else if (comeca(i, QLatin1StringView("<!--"))) {
            i = apos(i + 4, QLatin1StringView("-->"));
        } else if (comeca(i, QLatin1StringView("<![CDATA["))) {
            i = apos(i + 9, QLatin1StringView("]]>"));
        } else if (comeca(i, QLatin1StringView("<!"))) {
            // A declaration ends at the first ">" outside quotes and brackets. In <!DOCTYPE a
            // [<!ENTITY e "x>y">]> the ones inside the quotes and the brackets are passed over and
            // the last one ends it.
            qsizetype j = i + 2;
            int colchetes = 0;
            QChar aspa;
            for (; j < n; ++j) {
                const QChar x = c[j];
                if (!aspa.isNull()) {
                    if (x == aspa)
                        aspa = QChar();
                } else if (x == u'"' || x == u'\'') {
                    aspa = x;
                } else if (x == u'[') {
                    ++colchetes;
                } else if (x == u']') {
                    --colchetes;
                } else if (x == u'>' && colchetes <= 0) {
                    break;
                }
            }
            i = j + 1;
        } else if (comeca(i, QLatin1StringView("</"))) {
            // Inside the target the depth is one more than where it was opened, and deeper still
            // inside its children, so only its own end tag meets this test.
            if (profundidadeAlvo >= 0 && profundidade == profundidadeAlvo + 1) {
                r.pos = i;
                return r;
            }
            --profundidade;
            i = apos(i + 2, QLatin1StringView(">"));
        } else {
            // Each start tag, empty or not, takes one number, as each element node does in
            // percorrer.
            ++contador;
            qsizetype j = i + 1;
            QChar aspa;
            // Attribute values may contain ">", so the tag ends only at one outside quotes.
            for (; j < n; ++j) {
                const QChar x = c[j];
                if (!aspa.isNull()) {
                    if (x == aspa)
                        aspa = QChar();
                } else if (x == u'"' || x == u'\'') {
                    aspa = x;
                } else if (x == u'>') {
                    break;
                }
            }
            // Looks at the character right before the ">". In <a b="/"> that is the quote, so the
            // tag is not taken for an empty one.
            const bool vazio = j > i && c[j - 1] == u'/';
            if (contador == indice) {
                qsizetype k = i + 1;
                while (k < j && !c[k].isSpace() && c[k] != u'/' && c[k] != u'>')
                    ++k;
                r.nome = s.mid(i + 1, k - i - 1);
                if (vazio) {
                    r.pos = j - 1;
                    r.vazio = true;
                    return r;
                }
                // Taken before the depth rises for this element, hence the + 1 in the end tag
                // test.
                profundidadeAlvo = profundidade;
            }
            if (!vazio)
                ++profundidade;
            i = j + 1;
        }
    }
    // Reached when the text ends before the element or its end tag is found; pos is then still -1.
    return r;
}

// Builds the name as the markup writes it, prefix included, for comparison with the name
// pontoNoTexto read from the text.
QString nomeQualificado(xmlNodePtr n)
{
    QString r = Q(n->name);
    if (n->ns && n->ns->prefix)
        r = Q(n->ns->prefix) + QLatin1Char(':') + r;
    return r;
}

// Makes "#value" resolve to this attribute's element: a plain Id attribute is not an identifier to
// libxml2 until it is registered. A value has one holder per document, so one held by another
// attribute is released first; the element named by the caller wins over a duplicate.
void registrarId(xmlDocPtr doc, xmlAttrPtr attr, const xmlChar* valor)
{
    xmlAttrPtr atual = xmlGetID(doc, valor);
    if (atual == attr)
        return;
    if (atual)
        xmlRemoveID(doc, atual);
    xmlAddID(nullptr, doc, valor, attr);
}

} // namespace

// ------------------------------------------------------------------ xmlsec

void nAssinador::IniciarXmlSec()
{
    // An exception from loading the providers leaves the flag unset, and the next call tries
    // again. An xmlsec step that fails returns normally, so the failure is final and each later
    // call throws below.
    static std::once_flag uma;
    static bool ok = false;
    std::call_once(uma, [] {
        CarregarProvedoresOpenSsl();
        xmlInitParser();
        xmlSetGenericErrorFunc(nullptr, silenciarLibxml);
        // One line: no line feeds between the template's elements nor inside
        // the base 64 values (providers refuse them).
        xmlSecSetDefaultLineFeed(X(""));
        // 1 << 30 is 1,073,741,824 characters per line, far longer than a signature or
        // certificate, so no break falls inside the values.
        xmlSecBase64SetDefaultLineSize(1 << 30);
        if (xmlSecInit() < 0 || xmlSecCheckVersion() != 1)
            return;
        if (xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0)
            return;
        xmlSecErrorsSetCallback(erroXmlSec);
        ok = true;
    });
    if (!ok)
        throw EnAssinatura(SnFalhaXmlSec);
}

// ------------------------------------------------------------------ signing

QString nAssinador::AssinarXml2(const QString& xml, const QString& elemento, const QString& certificado,
                                const QString& pai, const QString& transformacoes)
{
    if (certificado.trimmed().isEmpty())
        throw EnAssinatura(SnSemCertificado);
    IniciarXmlSec();
    // Opened outside the lock: the resolver may read the database.
    const TnCertificadoA1 cert = CertificadoPorIdentificador(certificado.trimmed());

    TnEstadoAssinador& e = estado();
    // Held until the function returns, so signatures are made one at a time across the process.
    QMutexLocker trava(&e.trava);
    // Cleared before the key is loaded, so that a message quoted from here on comes from this
    // call.
    t_ultimoErroXmlSec.clear();
    xmlSecKeyPtr chave = chaveDe(cert, certificado);

    QList<xmlSecTransformId> transf;
    const QString lista = transformacoes.trimmed().isEmpty()
                              ? QStringLiteral("TransformEnvelopedSignature;TransformC14N")
                              : transformacoes;
    // The enveloped transform works on the parsed nodes and a canonical
    // form gives bytes: it goes first whatever the order of the list
    // ("TransformExcC14NWithComments;TransformEnvelopedSignature").
    for (const QString& t : lista.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!t.trimmed().isEmpty()) {
            const xmlSecTransformId id = transformacao(t);
            // "TransformC14N;TransformEnvelopedSignature" thus becomes enveloped, then C14N; the
            // other transforms keep the order of the list.
            if (id == xmlSecTransformEnvelopedId)
                transf.prepend(id);
            else
                transf << id;
        }

    // The tree of the text: the one kept from the previous call when the text
    // is the one that call returned.
    Doc doc;
    // The sizes rule out most other texts cheaply. Equal addresses prove equal contents, because
    // the kept copy shares the buffer and a caller changing its own copy would detach from it;
    // only then are the characters compared.
    if (e.ultimo.doc && e.ultimo.texto.size() == xml.size() &&
        (e.ultimo.texto.constData() == xml.constData() || e.ultimo.texto == xml))
        doc = std::move(e.ultimo.doc);
    else
        doc = lerDocumento(xml);
    // Forgotten before any step that can throw: the tree is changed below, and after a failure it
    // would no longer match the text it was kept with.
    e.ultimo = {};

    xmlNodePtr alvo = localizar(doc.get(), elemento);
    if (!alvo)
        throw EnAssinatura(SnElementoNaoEncontrado.arg(elemento));
    xmlNodePtr destino = nullptr;
    // The root element's parent is the document node, which cannot take the signature, so the root
    // then receives it as its own last child.
    if (pai.trimmed().isEmpty())
        destino = alvo->parent && alvo->parent->type == XML_ELEMENT_NODE ? alvo->parent : alvo;
    else if (!(destino = localizar(doc.get(), pai)))
        throw EnAssinatura(SnPaiNaoEncontrado.arg(pai));

    // Must come before the signature is added to the tree, while tree and text still hold the same
    // elements in the same order.
    const TnPontoInsercao ponto = pontoNoTexto(xml, indiceNoDocumento(doc.get(), destino));
    // A different name shows that the two counts diverged; stopping here keeps the signature out
    // of another element.
    if (ponto.pos < 0 || ponto.nome != nomeQualificado(destino))
        throw EnAssinatura(SnFalhaAssinatura.arg(elemento, QStringLiteral("posição do elemento \"%1\" no texto")
                                                               .arg(nomeQualificado(destino))));

    // Reference: the element's Id; an empty Id, like none, gives the empty
    // Reference (the whole document).
    QByteArray uri;
    // "Id" is preferred when the element has both spellings.
    xmlAttrPtr attrId = xmlHasProp(alvo, X("Id"));
    if (!attrId)
        attrId = xmlHasProp(alvo, X("id"));
    if (attrId) {
        // The string is allocated by libxml2 and released below, after use. Id="lote1" gives the
        // Reference "#lote1".
        xmlChar* v = xmlNodeListGetString(doc.get(), attrId->children, 1);
        if (v && *v) {
            uri = QByteArray("#") + reinterpret_cast<const char*>(v);
            registrarId(doc.get(), attrId, v);
        }
        xmlFree(v);
    }

    // These two algorithms apply to SignedInfo and are fixed; the caller's list of transforms
    // reaches only the Reference.
    xmlNodePtr sig = xmlSecTmplSignatureCreate(doc.get(), xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    if (!sig)
        throw EnAssinatura(SnFalhaAssinatura.arg(elemento, t_ultimoErroXmlSec));
    // Attached before signing because the enveloped transform must find the signature inside the
    // document to leave it out, and because canonicalization takes in the namespaces of the
    // surrounding elements. From here on the tree owns the node.
    xmlAddChild(destino, sig);
    xmlNodePtr ref = xmlSecTmplSignatureAddReference(sig, xmlSecTransformSha1Id, nullptr, X(uri.constData()), nullptr);
    for (xmlSecTransformId t : transf)
        xmlSecTmplReferenceAddTransform(ref, t);
    // Left empty in the template; signing fills it with the certificate attached to the key.
    xmlNodePtr keyInfo = xmlSecTmplSignatureEnsureKeyInfo(sig, nullptr);
    xmlSecTmplKeyInfoAddX509Data(keyInfo);

    // The kept key is lent to the context (not copied) and taken back
    // before the context goes.
    DSigCtx ctx(xmlSecDSigCtxCreate(nullptr));
    ctx->signKey = chave;
    const int rc = xmlSecDSigCtxSign(ctx.get(), sig);
    // The context destroys the key it holds, so without this line the entry kept in the cache
    // would point to freed memory.
    ctx->signKey = nullptr;
    // The return code tells whether the processing ran, the status whether a signature came out of
    // it; both are needed.
    if (rc < 0 || ctx->status != xmlSecDSigStatusSucceeded)
        throw EnAssinatura(SnFalhaAssinatura.arg(elemento, t_ultimoErroXmlSec.isEmpty()
                                                               ? QStringLiteral("erro da biblioteca xmlsec")
                                                               : t_ultimoErroXmlSec));

    Buffer buf(xmlBufferCreate());
    // Dumped with no indentation and no formatting: blanks added inside SignedInfo would change
    // the bytes that were signed.
    xmlNodeDump(buf.get(), doc.get(), sig, 0, 0);
    const QString assinatura =
        QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buf.get())), xmlBufferLength(buf.get()));

    // The capacity is rounded up: a lot signed call after call grows by a
    // signature each time, and texts of one size class reuse the memory the
    // previous ones left instead of mapping fresh pages for each.
    QString r;
    // An upper bound for both cases below; the last two terms cover the end tag written for an
    // empty element.
    const qsizetype tamanho = xml.size() + assinatura.size() + ponto.nome.size() + 3;
    // With 70,000 characters the division gives 1, so 2 blocks, or 131,072, are reserved.
    r.reserve((tamanho / 65536 + 1) * 65536);
    if (ponto.vazio) {
        // pos is at the "/" of "/>", so those two characters are replaced: "<r><a/></r>" has pos 5
        // and becomes "<r><a>", the signature, "</a></r>".
        r.append(QStringView(xml).left(ponto.pos)).append(u'>').append(assinatura);
        r.append(QLatin1String("</")).append(ponto.nome).append(u'>').append(QStringView(xml).mid(ponto.pos + 2));
    } else {
        r.append(QStringView(xml).left(ponto.pos)).append(assinatura).append(QStringView(xml).mid(ponto.pos));
    }
    // The tree already contains the new signature, so it matches the returned text and not the one
    // received. Both members are set only after success.
    e.ultimo.texto = r;
    e.ultimo.doc = std::move(doc);
    return r;
}

// The text is assigned only once signing has succeeded; an exception leaves the caller's string as
// it was.
void nAssinador::AssinarTagXML(QString& xml, const QString& tag, const QString& certificado,
                               const QString& transformacoes)
{
    xml = AssinarXml2(xml, tag, certificado, QString(), transformacoes);
}

// ------------------------------------------------------------------ COM stand-in

IDSAssinador::~IDSAssinador() = default;

namespace {

// Holds no state of its own: all instances share the installed chooser and the signer's cache.
class TnDSAssinador : public IDSAssinador {
public:
    QString SelecionarCertificado() override
    {
        TnEscolhaCertificado escolha;
        {
            // The chooser is copied under the lock and called after its release. It may wait for
            // the user, which would hold up every signature, and one that signs would block on the
            // non-recursive mutex.
            QMutexLocker l(&estado().trava);
            escolha = estado().escolha;
        }
        const QString id = escolha ? escolha() : QString();
        // No chooser installed and a blank answer end alike, in the "none selected" text. An
        // identifier is returned as the chooser gave it.
        return id.trimmed().isEmpty() ? SnNenhumCertificadoSelecionado : id;
    }
    QString AssinarTag(const QString& xml, const QString& tag, const QString& certificado,
                       const std::array<bool, 16>& opcoes) override
    {
        Q_UNUSED(opcoes);
        // The default parent and transforms apply: the signature goes last in the parent of the
        // tag, with the enveloped and C14N transforms.
        return nAssinador::AssinarXml2(xml, tag, certificado);
    }
};

} // namespace

// Replaces the chooser for existing instances too, since they read it at each call. An empty
// function removes it.
void SetEscolhaCertificadoAssinador(TnEscolhaCertificado escolha)
{
    QMutexLocker l(&estado().trava);
    estado().escolha = std::move(escolha);
}

std::shared_ptr<IDSAssinador> GetCoDSAssinadorInstancia()
{
    return std::make_shared<TnDSAssinador>();
}
