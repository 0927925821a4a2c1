/*
 * Turns message structs into XML elements and back, guided by their descriptor tables instead of
 * code per type. Writing starts at EscreverMensagemSoap and alternates between msEscreverTipo,
 * which walks the members, and msEscreverValor, which writes one value or goes down into a nested
 * type. Each level works on its own copy of the context, so a default namespace declared by an
 * element reaches its children but not its siblings. Reading mirrors this through LerMensagemSoap
 * and msLerValor, matching elements by local name only.
 */
#include "nfse/nMensagemSoap.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nXMLDocument.h"

namespace {

// The name of an element in `ns`, with the declaration it needs, from the
// context; the default namespace in force below it is left in `padrao`.
QString msAbrir(const QString& nome, const QString& ns, const TnEscritaSoap& c, QString& padrao, QString& fechar)
{
    padrao = c.NsPadrao;
    const auto p = c.Prefixos.constFind(ns);
    if (!ns.isEmpty() && p != c.Prefixos.cend()) {
        fechar = p.value() + u':' + nome;
        return u'<' + fechar;
    }
    fechar = nome;
    // An element outside the default namespace in force declares its own, even an empty one: with
    // urn:a in force, an unqualified child gets xmlns="", or it would fall into urn:a.
    if (ns == c.NsPadrao) return u'<' + nome;
    padrao = ns;
    return u'<' + nome + QStringLiteral(" xmlns=\"") + EscaparTextoSoap(ns) + u'"';
}

QString msEscreverTipo(const TnTipoSoap& tipo, const void* obj, const TnEscritaSoap& c, const QString& nome, const QString& ns);

QString msEscreverValor(const TnAcessoSoap& a, const void* v, const TnEscritaSoap& c, const QString& nome, const QString& ns,
                        quint16 forma)
{
    if (a.Tipo) return msEscreverTipo(a.Tipo(), v, c, nome, ns);
    // The text already holds its own start and end tags, so name, namespace and escaping are
    // passed over. The cast requires the member to be a QString.
    if (forma & SmXmlInteiro) return *static_cast<const QString*>(v);
    QString padrao, fechar;
    QString s = msAbrir(nome, ns, c, padrao, fechar);
    // The xsi and xsd prefixes are not declared here, so the text around the message has to
    // declare them.
    if (c.Codificado && a.Xsd) s += QStringLiteral(" xsi:type=\"") + QLatin1String(a.Xsd) + u'"';
    s += u'>';
    QString t = a.Escrever(v);
    // A "]]>" in the text closes one section and opens the next.
    if (forma & SmCData) s += QStringLiteral("<![CDATA[") + t.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>")) + QStringLiteral("]]>");
    else s += a.Fragmento ? t : EscaparTextoSoap(t, c.Apostrofo);
    return s + QStringLiteral("</") + fechar + u'>';
}

QString msEscreverTipo(const TnTipoSoap& tipo, const void* obj, const TnEscritaSoap& c, const QString& nome, const QString& ns)
{
    QString padrao, fechar;
    QString s = msAbrir(nome, ns, c, padrao, fechar);
    TnEscritaSoap dentro = c;
    dentro.NsPadrao = padrao;
    dentro.PrefixoRaiz.clear();
    const QString nsTipo = tipo.Namespace ? tipo.Namespace() : QString();
    // Attributes go into the still open start tag in s, while children and text are gathered
    // apart, so an attribute may be declared after elements. The text ends up behind the children.
    QString filhos, texto;
    for (const TnMembroSoap& m : tipo.Membros) {
        const TnAcessoSoap& a = *m.Acesso;
        void* campo = m.Campo(const_cast<void*>(obj));
        if (!a.Presente(campo)) continue;
        const QString nomeM = QString::fromLatin1(m.Nome);
        const qsizetype n = a.Quantos(campo);
        if (m.Forma & SmAtributo) {
            if (n > 0) s += u' ' + nomeM + QStringLiteral("=\"") + EscaparTextoSoap(a.Escrever(a.Item(campo, 0)), c.Apostrofo) + u'"';
            continue;
        }
        if (m.Forma & SmTextoDoElemento) {
            if (n > 0) texto += EscaparTextoSoap(a.Escrever(a.Item(campo, 0)), c.Apostrofo);
            continue;
        }
        // A nested message's element is named in its holder's namespace, while its members take
        // the namespace of their own type. SmNaoQualificado wins when SmXmlDsig is set too.
        const QString nsM = (m.Forma & SmNaoQualificado) ? QString() : (m.Forma & SmXmlDsig) ? SnNsXmlDsig : nsTipo;
        if (m.Item) {
            // One wrapper holding the items.
            QString p2, f2;
            // Written even when n is 0, so a present but empty list gives an empty wrapper,
            // whereas the repeated form gives nothing.
            QString w = msAbrir(nomeM, nsM, dentro, p2, f2) + u'>';
            TnEscritaSoap itens = dentro;
            itens.NsPadrao = p2;
            const QString nomeItem = QString::fromLatin1(m.Item);
            for (qsizetype i = 0; i < n; ++i) w += msEscreverValor(a, a.Item(campo, i), itens, nomeItem, nsM, m.Forma);
            filhos += w + QStringLiteral("</") + f2 + u'>';
            continue;
        }
        for (qsizetype i = 0; i < n; ++i) filhos += msEscreverValor(a, a.Item(campo, i), dentro, nomeM, nsM, m.Forma);
    }
    return s + u'>' + filhos + texto + QStringLiteral("</") + fechar + u'>';
}

QList<TnXmlNode> msFilhos(const TnXmlNode& no, const QString& nome)
{
    QList<TnXmlNode> r;
    if (nome.isEmpty()) {
        const TnXmlNode primeiro = no.ChildNodes(0);
        if (!primeiro.IsNull()) r << primeiro;
        return r;
    }
    for (const TnXmlNode& f : no.ChildNodes())
        if (f.LocalName() == nome) r << f;
    return r;
}

void msLerValor(const TnAcessoSoap& a, const TnXmlNode& no, void* v, quint16 forma)
{
    if (a.Tipo) LerMensagemSoap(a.Tipo(), no, v);
    else if (forma & SmXmlInteiro) *static_cast<QString*>(v) = no.XML();
    else if (a.Fragmento) {
        // Joins the markup of the child nodes without the element's own tags, which SmXmlInteiro
        // keeps.
        QString xml;
        for (const TnXmlNode& f : no.ChildNodes()) xml += f.XML();
        a.Ler(v, xml);
    } else
        a.Ler(v, no.Text());
}

} // namespace

// Goes through the text once, character by character, so the ampersands it writes are not escaped
// again.
QString EscaparTextoSoap(const QString& t, bool apostrofo)
{
    QString r;
    r.reserve(t.size() + t.size() / 8);
    for (const QChar c : t) {
        switch (c.unicode()) {
        case '&': r += QStringLiteral("&amp;"); break;
        case '<': r += QStringLiteral("&lt;"); break;
        case '>': r += QStringLiteral("&gt;"); break;
        case '"': r += QStringLiteral("&quot;"); break;
        case '\r':
            if (apostrofo) r += c;
            else r += QStringLiteral("&#13;");
            break;
        case '\'':
            if (apostrofo) r += QStringLiteral("&apos;");
            else r += c;
            break;
        default: r += c;
        }
    }
    return r;
}

QString EscreverValorSoap(const QString& v) { return v; }
QString EscreverValorSoap(qint8 v) { return QString::number(v); }
QString EscreverValorSoap(qint32 v) { return QString::number(v); }
QString EscreverValorSoap(qint64 v) { return QString::number(v); }
QString EscreverValorSoap(const QDate& v) { return v.isValid() ? v.toString(Qt::ISODate) : QString(); }
QString EscreverValorSoap(const QDateTime& v)
{
    return v.isValid() ? v.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString();
}
QString EscreverValorSoap(const QByteArray& v) { return QString::fromLatin1(v.toBase64()); }
QString EscreverValorSoap(const TnFragmentoXml& v) { return v.Xml; }
void LerValorSoap(QString& v, const QString& t) { v = t; }
void LerValorSoap(qint8& v, const QString& t) { v = qint8(t.trimmed().toInt()); }
void LerValorSoap(qint32& v, const QString& t) { v = t.trimmed().toInt(); }
void LerValorSoap(qint64& v, const QString& t) { v = t.trimmed().toLongLong(); }
// The first ten characters are the date; a time or offset behind them is cut, so
// "2024-05-03-03:00" reads as 2024-05-03.
void LerValorSoap(QDate& v, const QString& t) { v = QDate::fromString(t.trimmed().left(10), Qt::ISODate); }
void LerValorSoap(QDateTime& v, const QString& t) { v = TnUtilNFSE::DateTimeXMLToDateTime(t.trimmed()); }
void LerValorSoap(QByteArray& v, const QString& t) { v = QByteArray::fromBase64(t.trimmed().toLatin1()); }
void LerValorSoap(TnFragmentoXml& v, const QString& t) { v.Xml = t; }

QString EscreverMensagemSoap(const TnTipoSoap& tipo, const void* objeto, const TnEscritaSoap& contexto, const QString& nome,
                             const QString& ns)
{
    const QString nsRaiz = ns.isEmpty() && tipo.Namespace ? tipo.Namespace() : ns;
    TnEscritaSoap c = contexto;
    QString declaracao;
    if (!contexto.PrefixoRaiz.isEmpty() && !c.Prefixos.contains(nsRaiz)) {
        c.Prefixos.insert(nsRaiz, contexto.PrefixoRaiz);
        declaracao = QStringLiteral(" xmlns:") + contexto.PrefixoRaiz + QStringLiteral("=\"") + EscaparTextoSoap(nsRaiz) + u'"';
    }
    QString s = msEscreverTipo(tipo, objeto, c, nome.isEmpty() ? tipo.NomeNoFio() : nome, nsRaiz);
    // The first '>' closes the root's start tag, because any '>' inside an attribute value has
    // been escaped by then.
    if (!declaracao.isEmpty()) s.insert(s.indexOf(u'>'), declaracao);
    return s;
}

// Members not found keep the value they had, and lists are appended to, so reading twice into one
// object doubles its list items.
void LerMensagemSoap(const TnTipoSoap& tipo, const TnXmlNode& no, void* objeto)
{
    if (no.IsNull()) return;
    for (const TnMembroSoap& m : tipo.Membros) {
        const TnAcessoSoap& a = *m.Acesso;
        void* campo = m.Campo(objeto);
        const QString nomeM = QString::fromLatin1(m.Nome);
        if (m.Forma & SmAtributo) {
            if (no.HasAttribute(nomeM)) a.Ler(a.Novo(campo), no.Attribute(nomeM));
            continue;
        }
        if (m.Forma & SmTextoDoElemento) {
            a.Ler(a.Novo(campo), no.Text());
            continue;
        }
        const QList<TnXmlNode> achados = msFilhos(no, nomeM);
        if (achados.isEmpty()) continue;
        if (m.Item) {
            // Raised before the items are read, so an empty wrapper still marks an optional list
            // as present. Novo does not raise that flag for lists.
            a.Marcar(campo);
            for (const TnXmlNode& i : msFilhos(achados.first(), QString::fromLatin1(m.Item))) msLerValor(a, i, a.Novo(campo), m.Forma);
            continue;
        }
        a.Marcar(campo);
        const bool lista = a.Lista;
        for (const TnXmlNode& f : achados) {
            // Each value is filled before Novo is called again, since a growing QList may move its
            // items and invalidate earlier pointers. A single-valued member stops at the first
            // match, or later ones would overwrite it.
            msLerValor(a, f, a.Novo(campo), m.Forma);
            if (!lista) break;
        }
    }
}
