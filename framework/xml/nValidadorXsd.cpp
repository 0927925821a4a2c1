#include "xml/nValidadorXsd.h"
#include "xml/nArvoreXmlLeve.h"
#include "xml/nXmlInterno.h"
#include "xml/nXmlUtils.h"
#include "xml/nXMLDocument.h"
#include "core/nExceptions.h"
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QFile>
#include <QSet>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>
#include <memory>
#include <optional>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xmlschemastypes.h>
#include <libxml/xmlstring.h>
#include <libxml/xmlregexp.h>

using namespace nxml;

// A schema's pattern, compiled once by the XML library's engine of schema
// regular expressions (the one its validation matches with).
class TnPadraoXsd {
public:
    // Null when the engine cannot compile it.
    static std::shared_ptr<const TnPadraoXsd> Compilar(const QString& texto)
    {
        const QByteArray utf8 = texto.toUtf8();
        xmlRegexpPtr r = xmlRegexpCompile(reinterpret_cast<const xmlChar*>(utf8.constData()));
        if (!r) return nullptr;
        return std::shared_ptr<const TnPadraoXsd>(new TnPadraoXsd(texto, r));
    }
    ~TnPadraoXsd() { xmlRegFreeRegexp(m_regex); }
    TnPadraoXsd(const TnPadraoXsd&) = delete;
    TnPadraoXsd& operator=(const TnPadraoXsd&) = delete;
    // Whether the whole of `utf8` matches.
    bool Aceita(const QByteArray& utf8) const
    {
        return xmlRegexpExec(m_regex, reinterpret_cast<const xmlChar*>(utf8.constData())) == 1;
    }
    const QString& Texto() const { return m_texto; }

private:
    TnPadraoXsd(const QString& texto, xmlRegexpPtr r) : m_texto(texto), m_regex(r) {}
    QString m_texto;
    xmlRegexpPtr m_regex;
};

namespace {

// The compiled schemas, by file: kept for the life of the program and freed
// at its end.
struct TCacheEsquemas {
    QHash<QString, xmlSchemaPtr> esquemas;
    TCacheEsquemas() = default;
    TCacheEsquemas(const TCacheEsquemas&) = delete;
    TCacheEsquemas& operator=(const TCacheEsquemas&) = delete;
    ~TCacheEsquemas()
    {
        for (xmlSchemaPtr e : std::as_const(esquemas)) xmlSchemaFree(e);
    }
};

void coletar(void* destino, xmlErrorPtr e)
{
    if (!e) return;
    auto* lista = static_cast<QStringList*>(destino);
    lista->append(QStringLiteral("linha %1: %2").arg(e->line).arg(QString::fromUtf8(e->message).trimmed()));
}

// The caches below are shared by the desktops a test program runs as threads.
QMutex& travaCaches()
{
    static QMutex trava;
    return trava;
}

xmlSchemaPtr esquemaDe(const QString& arquivoXsd)
{
    static TCacheEsquemas cache;
    const QString chave = QFileInfo(arquivoXsd).absoluteFilePath();
    QMutexLocker trava(&travaCaches());
    if (xmlSchemaPtr e = cache.esquemas.value(chave)) return e;
    if (!QFileInfo::exists(chave))
        throw EnException(QStringLiteral("O esquema XML \"%1\" não existe.").arg(arquivoXsd));
    // No schema is fetched from the network while compiling.
    const xmlExternalEntityLoader anterior = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    QStringList erros;
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(chave.toUtf8().constData());
    xmlSchemaSetParserStructuredErrors(pctx, coletar, &erros);
    xmlSchemaPtr esquema = xmlSchemaParse(pctx);
    xmlSchemaFreeParserCtxt(pctx);
    xmlSetExternalEntityLoader(anterior);
    if (!esquema)
        throw EnException(QStringLiteral("O esquema XML \"%1\" não pôde ser lido: %2").arg(arquivoXsd, erros.join(QStringLiteral("; "))));
    cache.esquemas.insert(chave, esquema);
    return esquema;
}

// The facets of one step of a simple type's derivation (its restriction).
struct TnFacetasPasso {
    int Maximo = -1, Minimo = -1, Exato = -1, TotalDigitos = -1, DigitosFracao = -1;
    QStringList Padroes;      // one of them must match
    QStringList Enumeracao;
    QString MinimoInclusivo, MinimoExclusivo, MaximoInclusivo, MaximoExclusivo;
    std::optional<TnEspacosXsd> Espacos;
    bool Ignorar = false;     // a list or a union: its facets are not followed
};

// The text facets a schema's declarations give, by local names (the
// namespaces of its files are not told apart).
struct TnTamanhosXsd {
    struct Declaracao {
        QString Contexto;     // the complex type holding it ("@element" for an anonymous one; empty: global)
        QString Tipo;         // its named type (local name); empty when declared inline
        bool Complexo = false; // an inline complex type
        QString BaseProprio;   // the type its inline simple type restricts
        TnFacetasPasso Proprias;  // its inline simple type's facets
        QString Ref;           // a reference to a global element (local name)
        QString Arquivo;       // the file declaring it
        QString Namespace;     // the element's namespace in a document (empty: none)
    };
    // The file and target namespace of each named complex type, and the file
    // of each global element.
    QHash<QString, std::pair<QString, QString>> ArquivoTipo;
    QHash<QString, QString> ArquivoGlobal;
    QHash<QString, QString> BaseSimples;  // simple type -> the type it restricts
    QHash<QString, TnFacetasPasso> FacetasSimples;  // simple type -> its own facets
    QHash<QString, QString> BaseComplexa; // complex type -> the type it extends
    QSet<QString> Complexos;              // named complex types
    QHash<QString, QList<Declaracao>> Elementos;

    static QString local(QStringView nome) { return nome.mid(nome.indexOf(u':') + 1).toString(); }

    // The declaration of the element being read, when it has a name.
    Declaracao* atual(const QList<std::pair<QString, qsizetype>>& atuais)
    {
        if (atuais.isEmpty() || atuais.last().second < 0) return nullptr;
        return &Elementos[atuais.last().first][atuais.last().second];
    }

    // `herdado`: the target namespace of the file including this one (a
    // file without its own takes it).
    void ler(const QString& arquivo, QSet<QString>& lidos, const QString& herdado = QString())
    {
        const QString caminho = QFileInfo(arquivo).absoluteFilePath();
        if (lidos.contains(caminho)) return;
        lidos.insert(caminho);
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) throw EnException(QStringLiteral("O esquema XML \"%1\" não pôde ser lido.").arg(arquivo));
        QXmlStreamReader x(&f);
        QStringList contextos;     // the complex types being read
        QStringList elementos;     // the elements being read, innermost last
        QStringList simples;       // the named simple types being read (empty: anonymous)
        QList<std::pair<QString, qsizetype>> atuais; // the declaration of each element being read (name, index)
        QList<std::pair<QString, bool>> inclusoes;  // (file, included: same namespace)
        int atributos = 0;         // attribute declarations open: their types are not the element's
        QString alvo;              // the file's target namespace
        bool qualificados = false; // local elements in the target namespace (elementFormDefault)
        // The facets of the simple type being read: a named one's, or the
        // inline one of the element being read.
        const auto facetas = [&]() -> TnFacetasPasso* {
            if (simples.isEmpty() || atributos > 0) return nullptr;
            if (!simples.last().isEmpty()) return &FacetasSimples[simples.last()];
            Declaracao* d = atual(atuais);
            return d ? &d->Proprias : nullptr;
        };
        while (!x.atEnd()) {
            x.readNext();
            const QStringView nome = x.name();
            if (x.isStartElement()) {
                const auto atributo = [&x](const char* a) { return x.attributes().value(QLatin1String(a)).toString(); };
                const auto inteiro = [&atributo] {
                    bool ok = false;
                    const int v = atributo("value").trimmed().toInt(&ok);
                    return ok ? v : -1;
                };
                if (nome == u"schema") {
                    alvo = atributo("targetNamespace");
                    if (alvo.isEmpty()) alvo = herdado;
                    qualificados = atributo("elementFormDefault") == u"qualified";
                } else if (nome == u"import" || nome == u"include") {
                    const QString local = atributo("schemaLocation");
                    if (!local.isEmpty()) inclusoes.append({QFileInfo(caminho).dir().filePath(local), nome == u"include"});
                } else if (nome == u"attribute") {
                    ++atributos;
                } else if (nome == u"complexType") {
                    const QString n = atributo("name");
                    if (!n.isEmpty()) {
                        Complexos.insert(n);
                        ArquivoTipo.insert(n, {caminho, alvo});
                    }
                    if (Declaracao* d = n.isEmpty() ? atual(atuais) : nullptr) d->Complexo = true;
                    contextos << (n.isEmpty() ? u'@' + elementos.value(elementos.size() - 1) : n);
                } else if (nome == u"extension") {
                    if (!contextos.isEmpty()) BaseComplexa.insert(contextos.last(), local(atributo("base")));
                } else if (nome == u"simpleType") {
                    simples << atributo("name");
                } else if (nome == u"restriction") {
                    if (atributos > 0 || simples.isEmpty()) continue;
                    if (!simples.last().isEmpty()) BaseSimples.insert(simples.last(), local(atributo("base")));
                    else if (Declaracao* d = atual(atuais)) d->BaseProprio = local(atributo("base"));
                } else if (nome == u"list" || nome == u"union") {
                    if (TnFacetasPasso* p = facetas()) p->Ignorar = true;
                } else if (nome == u"whiteSpace") {
                    const QString v = atributo("value");
                    if (TnFacetasPasso* p = facetas())
                        p->Espacos = v == u"collapse" ? TnEspacosXsd::Colapsar
                                     : v == u"replace" ? TnEspacosXsd::Substituir
                                                       : TnEspacosXsd::Preservar;
                } else if (nome == u"maxLength") {
                    if (TnFacetasPasso* p = facetas()) p->Maximo = inteiro();
                } else if (nome == u"minLength") {
                    if (TnFacetasPasso* p = facetas()) p->Minimo = inteiro();
                } else if (nome == u"length") {
                    if (TnFacetasPasso* p = facetas()) p->Exato = inteiro();
                } else if (nome == u"totalDigits") {
                    if (TnFacetasPasso* p = facetas()) p->TotalDigitos = inteiro();
                } else if (nome == u"fractionDigits") {
                    if (TnFacetasPasso* p = facetas()) p->DigitosFracao = inteiro();
                } else if (nome == u"minInclusive") {
                    if (TnFacetasPasso* p = facetas()) p->MinimoInclusivo = atributo("value").trimmed();
                } else if (nome == u"minExclusive") {
                    if (TnFacetasPasso* p = facetas()) p->MinimoExclusivo = atributo("value").trimmed();
                } else if (nome == u"maxInclusive") {
                    if (TnFacetasPasso* p = facetas()) p->MaximoInclusivo = atributo("value").trimmed();
                } else if (nome == u"maxExclusive") {
                    if (TnFacetasPasso* p = facetas()) p->MaximoExclusivo = atributo("value").trimmed();
                } else if (nome == u"pattern") {
                    if (TnFacetasPasso* p = facetas()) p->Padroes << atributo("value");
                } else if (nome == u"enumeration") {
                    if (TnFacetasPasso* p = facetas()) p->Enumeracao << atributo("value");
                } else if (nome == u"element") {
                    const QString n = atributo("name");
                    const QString ref = local(atributo("ref"));
                    qsizetype i = -1;
                    if (!n.isEmpty() || !ref.isEmpty()) {
                        QList<Declaracao>& lista = Elementos[n.isEmpty() ? ref : n];
                        Declaracao d;
                        d.Contexto = contextos.isEmpty() ? QString() : contextos.last();
                        d.Tipo = local(atributo("type"));
                        d.Ref = ref;
                        d.Arquivo = caminho;
                        const QString forma = atributo("form");
                        if (contextos.isEmpty() || forma == u"qualified" || (forma.isEmpty() && qualificados)) d.Namespace = alvo;
                        if (contextos.isEmpty() && !n.isEmpty()) ArquivoGlobal.insert(n, caminho);
                        lista.append(d);
                        i = lista.size() - 1;
                    }
                    elementos << n;
                    atuais.append({n.isEmpty() ? ref : n, i});
                }
            } else if (x.isEndElement()) {
                if (nome == u"complexType" && !contextos.isEmpty()) contextos.removeLast();
                else if (nome == u"simpleType" && !simples.isEmpty()) simples.removeLast();
                else if (nome == u"attribute" && atributos > 0) --atributos;
                else if (nome == u"element" && !elementos.isEmpty()) {
                    elementos.removeLast();
                    atuais.removeLast();
                }
            }
        }
        if (x.hasError())
            throw EnException(QStringLiteral("O esquema XML \"%1\" não pôde ser lido: %2").arg(arquivo, x.errorString()));
        f.close();
        for (const auto& [i, incluido] : std::as_const(inclusoes))
            if (QFileInfo::exists(i)) ler(i, lidos, incluido ? alvo : QString());
    }

    // The blanks handling of a built-in type by its local name: xs:string
    // (and a type the files read do not declare) keeps them,
    // xs:normalizedString replaces them, every other built-in type
    // collapses them.
    static TnEspacosXsd espacosEmbutido(const QString& tipo)
    {
        static const QSet<QString> colapsados = {
            QStringLiteral("token"), QStringLiteral("language"), QStringLiteral("NMTOKEN"), QStringLiteral("NMTOKENS"),
            QStringLiteral("Name"), QStringLiteral("NCName"), QStringLiteral("ID"), QStringLiteral("IDREF"),
            QStringLiteral("IDREFS"), QStringLiteral("ENTITY"), QStringLiteral("ENTITIES"), QStringLiteral("decimal"),
            QStringLiteral("integer"), QStringLiteral("int"), QStringLiteral("long"), QStringLiteral("short"),
            QStringLiteral("byte"), QStringLiteral("nonNegativeInteger"), QStringLiteral("positiveInteger"),
            QStringLiteral("nonPositiveInteger"), QStringLiteral("negativeInteger"), QStringLiteral("unsignedLong"),
            QStringLiteral("unsignedInt"), QStringLiteral("unsignedShort"), QStringLiteral("unsignedByte"),
            QStringLiteral("boolean"), QStringLiteral("float"), QStringLiteral("double"), QStringLiteral("date"),
            QStringLiteral("dateTime"), QStringLiteral("time"), QStringLiteral("duration"), QStringLiteral("gYear"),
            QStringLiteral("gYearMonth"), QStringLiteral("gMonth"), QStringLiteral("gMonthDay"), QStringLiteral("gDay"),
            QStringLiteral("base64Binary"), QStringLiteral("hexBinary"), QStringLiteral("anyURI"), QStringLiteral("QName"),
            QStringLiteral("NOTATION")};
        if (tipo == u"normalizedString") return TnEspacosXsd::Substituir;
        return colapsados.contains(tipo) ? TnEspacosXsd::Colapsar : TnEspacosXsd::Preservar;
    }

    // The rule of a simple type given by its own facets (`proprias`, with
    // `base` the type they restrict), followed along the types it restricts:
    // the most derived step's length, enumeration, digits and whiteSpace,
    // every step's patterns; the built-in type the chain starts from gives
    // the blanks when no step does.
    TnLimiteTextoXsd regra(const TnFacetasPasso* proprias, QString base) const
    {
        TnLimiteTextoXsd r;
        std::optional<TnEspacosXsd> espacos;
        QString ultimo;
        const auto passo = [&](const TnFacetasPasso& p) {
            if (p.Ignorar) return false;
            if (r.Maximo < 0) r.Maximo = p.Maximo;
            if (r.Minimo < 0) r.Minimo = p.Minimo;
            if (r.Exato < 0) r.Exato = p.Exato;
            if (r.TotalDigitos < 0) r.TotalDigitos = p.TotalDigitos;
            if (r.DigitosFracao < 0) r.DigitosFracao = p.DigitosFracao;
            if (r.Enumeracao.isEmpty()) r.Enumeracao = p.Enumeracao;
            if (r.MinimoInclusivo.isEmpty()) r.MinimoInclusivo = p.MinimoInclusivo;
            if (r.MinimoExclusivo.isEmpty()) r.MinimoExclusivo = p.MinimoExclusivo;
            if (r.MaximoInclusivo.isEmpty()) r.MaximoInclusivo = p.MaximoInclusivo;
            if (r.MaximoExclusivo.isEmpty()) r.MaximoExclusivo = p.MaximoExclusivo;
            if (!espacos) espacos = p.Espacos;
            if (!p.Padroes.isEmpty()) {
                QList<std::shared_ptr<const TnPadraoXsd>> lista;
                for (const QString& t : p.Padroes) {
                    std::shared_ptr<const TnPadraoXsd> c = TnPadraoXsd::Compilar(t);
                    // A pattern the engine cannot compile is not held.
                    if (!c) return true;
                    lista << c;
                }
                r.Padroes << lista;
            }
            return true;
        };
        if (proprias && !passo(*proprias)) return {};
        for (int passos = 0; passos < 32 && !base.isEmpty(); ++passos) {
            ultimo = base;
            const auto f = FacetasSimples.constFind(base);
            if (f != FacetasSimples.constEnd() && !passo(*f)) return {};
            const auto b = BaseSimples.constFind(base);
            if (b == BaseSimples.constEnd()) break;
            base = *b;
        }
        r.Espacos = espacos ? *espacos : ultimo.isEmpty() ? TnEspacosXsd::Preservar : espacosEmbutido(ultimo);
        return r;
    }

    // The complex types an element named `pai` takes, with those they extend.
    QSet<QString> tiposDe(const QString& pai) const
    {
        QSet<QString> r;
        for (const Declaracao& d : Elementos.value(pai)) {
            if (!d.Ref.isEmpty()) continue;
            QString t = d.Complexo ? u'@' + pai : d.Tipo;
            for (int passos = 0; passos < 32 && !t.isEmpty() && !r.contains(t); ++passos) {
                r.insert(t);
                t = BaseComplexa.value(t);
            }
        }
        return r;
    }

    // Two rules made one: what both agree on (the length kept only when
    // they agree on it; the blanks counted kept when they differ).
    static TnLimiteTextoXsd comum(const TnLimiteTextoXsd& a, const TnLimiteTextoXsd& b)
    {
        TnLimiteTextoXsd r;
        r.Maximo = a.Maximo == b.Maximo ? a.Maximo : -1;
        r.Minimo = a.Minimo == b.Minimo ? a.Minimo : -1;
        r.Exato = a.Exato == b.Exato ? a.Exato : -1;
        r.TotalDigitos = a.TotalDigitos == b.TotalDigitos ? a.TotalDigitos : -1;
        r.DigitosFracao = a.DigitosFracao == b.DigitosFracao ? a.DigitosFracao : -1;
        if (a.Enumeracao == b.Enumeracao) r.Enumeracao = a.Enumeracao;
        if (a.MinimoInclusivo == b.MinimoInclusivo) r.MinimoInclusivo = a.MinimoInclusivo;
        if (a.MinimoExclusivo == b.MinimoExclusivo) r.MinimoExclusivo = a.MinimoExclusivo;
        if (a.MaximoInclusivo == b.MaximoInclusivo) r.MaximoInclusivo = a.MaximoInclusivo;
        if (a.MaximoExclusivo == b.MaximoExclusivo) r.MaximoExclusivo = a.MaximoExclusivo;
        if (a.TextosPadroes() == b.TextosPadroes()) r.Padroes = a.Padroes;
        r.Espacos = a.Espacos == b.Espacos ? a.Espacos : TnEspacosXsd::Preservar;
        return r;
    }

    // The namespace an element of this name is in within a document: that of
    // its first declaration (a reference's, that of the global it names).
    std::optional<QString> namespaceDe(const QString& elemento) const
    {
        const auto i = Elementos.constFind(elemento);
        if (i == Elementos.constEnd() || i->isEmpty()) return std::nullopt;
        for (const Declaracao& d : *i)
            if (d.Ref.isEmpty()) return d.Namespace;
        return std::nullopt;
    }

    // Whether the files declare a global element of this name.
    bool global(const QString& elemento) const { return ArquivoGlobal.contains(elemento); }

    // The one named complex type the declarations of `elemento` (inside an
    // element named `pai`, when given) give it; empty when they give none
    // or several.
    // Declarations that give it several are told apart by the element's
    // first child (`filho`): the type that declares a child of that name.
    QString tipoComplexo(const QString& elemento, const QString& pai, const QString& filho = QString()) const
    {
        const QSet<QString> contextos = pai.isEmpty() ? QSet<QString>() : tiposDe(pai);
        QSet<QString> tipos;
        for (const Declaracao& d : Elementos.value(elemento)) {
            if (!d.Ref.isEmpty() || d.Contexto.isEmpty()) continue;
            if (!pai.isEmpty() && !contextos.contains(d.Contexto)) continue;
            if (d.Complexo || !Complexos.contains(d.Tipo)) return QString();
            tipos.insert(d.Tipo);
        }
        if (tipos.size() > 1 && !filho.isEmpty()) {
            QSet<QString> comFilho;
            for (const QString& t : std::as_const(tipos)) {
                // The type with those it extends.
                QSet<QString> cadeia;
                for (QString c = t; !c.isEmpty() && !cadeia.contains(c) && cadeia.size() < 32; c = BaseComplexa.value(c)) cadeia.insert(c);
                for (const Declaracao& d : Elementos.value(filho))
                    if (cadeia.contains(d.Contexto)) comFilho.insert(t);
            }
            tipos = comFilho;
        }
        return tipos.size() == 1 ? *tipos.begin() : QString();
    }

    TnLimiteTextoXsd limite(const QString& elemento, const QString& pai) const
    {
        const QSet<QString> contextos = pai.isEmpty() ? QSet<QString>() : tiposDe(pai);
        std::optional<TnLimiteTextoXsd> r;
        for (const Declaracao& d : Elementos.value(elemento)) {
            if (!pai.isEmpty() && !contextos.contains(d.Contexto)) continue;
            if (d.Complexo || Complexos.contains(d.Tipo) || !d.Ref.isEmpty()) continue;
            const bool embutido = d.Tipo.isEmpty();
            const TnLimiteTextoXsd e = embutido ? regra(&d.Proprias, d.BaseProprio) : regra(nullptr, d.Tipo);
            r = r ? comum(*r, e) : e;
        }
        return r.value_or(TnLimiteTextoXsd{});
    }
};

} // namespace

qsizetype TnLimiteTextoXsd::Tamanho(const QString& texto) const
{
    // Counted by the XML library's own functions, as its validation counts.
    const QByteArray utf8 = texto.toUtf8();
    const auto* bytes = reinterpret_cast<const xmlChar*>(utf8.constData());
    if (Espacos != TnEspacosXsd::Colapsar) return xmlUTF8Strlen(bytes);
    xmlChar* colapsado = xmlSchemaCollapseString(bytes);
    if (!colapsado) return xmlUTF8Strlen(bytes);
    const qsizetype n = xmlUTF8Strlen(colapsado);
    xmlFree(colapsado);
    return n;
}

QString TnLimiteTextoXsd::Normalizado(const QString& texto) const
{
    if (Espacos == TnEspacosXsd::Preservar) return texto;
    QString r = texto;
    for (QChar& c : r)
        if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
    if (Espacos == TnEspacosXsd::Colapsar) r = r.simplified();
    return r;
}

QStringList TnLimiteTextoXsd::TextosPadroes() const
{
    QStringList r;
    for (const auto& passo : Padroes)
        for (const auto& p : passo) r << p->Texto();
    return r;
}

namespace {

// The digits of a decimal's text as the schema counts them (its total
// digits without leading zeros and its fraction digits without trailing
// ones); false when the text is no decimal.
bool digitosDecimal(const QString& texto, qsizetype& total, qsizetype& fracao)
{
    QStringView t(texto);
    if (!t.isEmpty() && (t.front() == u'+' || t.front() == u'-')) t = t.mid(1);
    const qsizetype ponto = t.indexOf(u'.');
    QStringView inteira = ponto >= 0 ? t.left(ponto) : t;
    QStringView fra = ponto >= 0 ? t.mid(ponto + 1) : QStringView();
    if (inteira.isEmpty() && fra.isEmpty()) return false;
    for (const QChar c : inteira)
        if (!c.isDigit() || c.unicode() > 127) return false;
    for (const QChar c : fra)
        if (!c.isDigit() || c.unicode() > 127) return false;
    while (!inteira.isEmpty() && inteira.front() == u'0') inteira = inteira.mid(1);
    while (!fra.isEmpty() && fra.back() == u'0') fra.chop(1);
    fracao = fra.size();
    total = inteira.size() + fra.size();
    return true;
}

// A decimal number's text compared with another's, exactly (sign, whole
// digits, fraction): -1, 0 or 1; nullopt when either is not a decimal.
std::optional<int> compararDecimais(const QString& a, const QString& b)
{
    struct Partes {
        bool negativo = false;
        QString inteira, fracao;
    };
    const auto partes = [](QString t, Partes& p) {
        t = t.trimmed();
        if (t.startsWith(u'-') || t.startsWith(u'+')) {
            p.negativo = t.front() == u'-';
            t = t.mid(1);
        }
        const qsizetype ponto = t.indexOf(u'.');
        p.inteira = ponto < 0 ? t : t.left(ponto);
        p.fracao = ponto < 0 ? QString() : t.mid(ponto + 1);
        if (p.inteira.isEmpty() && p.fracao.isEmpty()) return false;
        for (const QString* s : {&p.inteira, &p.fracao})
            for (const QChar c : *s)
                if (c < u'0' || c > u'9') return false;
        while (!p.inteira.isEmpty() && p.inteira.front() == u'0') p.inteira = p.inteira.mid(1);
        while (!p.fracao.isEmpty() && p.fracao.back() == u'0') p.fracao.chop(1);
        if (p.inteira.isEmpty() && p.fracao.isEmpty()) p.negativo = false; // -0 is 0
        return true;
    };
    Partes x, y;
    if (!partes(a, x) || !partes(b, y)) return std::nullopt;
    if (x.negativo != y.negativo) return x.negativo ? -1 : 1;
    int r = 0;
    if (x.inteira.size() != y.inteira.size()) r = x.inteira.size() < y.inteira.size() ? -1 : 1;
    else if (const int c = x.inteira.compare(y.inteira)) r = c < 0 ? -1 : 1;
    else {
        const qsizetype n = std::max(x.fracao.size(), y.fracao.size());
        const int f = x.fracao.leftJustified(n, u'0').compare(y.fracao.leftJustified(n, u'0'));
        r = f < 0 ? -1 : f > 0 ? 1 : 0;
    }
    return x.negativo ? -r : r;
}

} // namespace

TnViolacaoXsd TnLimiteTextoXsd::Violacao(const QString& texto) const
{
    if (!TemFacetas()) return {};
    const QString valor = Normalizado(texto);
    if (Maximo >= 0 || Minimo >= 0 || Exato >= 0) {
        const qsizetype n = Tamanho(texto);
        if (Maximo >= 0 && n > Maximo) return {TnFacetaXsd::TamanhoMaximo, Maximo, n};
        // An element its frame keeps empty on purpose is held to its
        // greatest length only.
        if (valor.isEmpty()) return {};
        if (Exato >= 0 && n != Exato) return {TnFacetaXsd::Tamanho, Exato, n};
        if (Minimo >= 0 && n < Minimo) return {TnFacetaXsd::TamanhoMinimo, Minimo, n};
    }
    if (valor.isEmpty()) return {};
    if (!Padroes.isEmpty()) {
        const QByteArray utf8 = valor.toUtf8();
        for (const auto& passo : Padroes) {
            bool aceito = false;
            for (const auto& p : passo)
                if (p->Aceita(utf8)) {
                    aceito = true;
                    break;
                }
            if (!aceito) return {TnFacetaXsd::Padrao};
        }
    }
    if (!Enumeracao.isEmpty() && !Enumeracao.contains(valor)) {
        // A number is compared by its value ("1.0" is "1").
        bool ok = false;
        const double v = valor.toDouble(&ok);
        bool achado = false;
        for (const QString& e : Enumeracao) {
            bool okE = false;
            const double ve = e.toDouble(&okE);
            if (ok && okE && ve == v) achado = true;
        }
        if (!achado) return {TnFacetaXsd::Enumeracao};
    }
    if (TotalDigitos >= 0 || DigitosFracao >= 0) {
        qsizetype total = 0, fracao = 0;
        if (digitosDecimal(valor, total, fracao)) {
            if (TotalDigitos >= 0 && total > TotalDigitos) return {TnFacetaXsd::Digitos, TotalDigitos, total};
            if (DigitosFracao >= 0 && fracao > DigitosFracao) return {TnFacetaXsd::Decimais, DigitosFracao, fracao};
        }
    }
    // The bounds of a number's value (a text that is no number is left to
    // the other facets).
    const auto fora = [&valor](const QString& limite, bool abaixo, bool inclusivo) {
        if (limite.isEmpty()) return false;
        const std::optional<int> c = compararDecimais(valor, limite);
        if (!c) return false;
        return abaixo ? (inclusivo ? *c < 0 : *c <= 0) : (inclusivo ? *c > 0 : *c >= 0);
    };
    if (fora(MinimoInclusivo, true, true)) return {TnFacetaXsd::MinimoInclusivo};
    if (fora(MinimoExclusivo, true, false)) return {TnFacetaXsd::MinimoExclusivo};
    if (fora(MaximoInclusivo, false, true)) return {TnFacetaXsd::MaximoInclusivo};
    if (fora(MaximoExclusivo, false, false)) return {TnFacetaXsd::MaximoExclusivo};
    return {};
}

namespace {

// The declarations a schema's files make, read once per schema and kept.
std::shared_ptr<const TnTamanhosXsd> tamanhosDe(const QString& arquivoXsd)
{
    static QHash<QString, std::shared_ptr<const TnTamanhosXsd>> cache;
    const QString chave = QFileInfo(arquivoXsd).absoluteFilePath();
    QMutexLocker trava(&travaCaches());
    std::shared_ptr<const TnTamanhosXsd> t = cache.value(chave);
    if (!t) {
        if (!QFileInfo::exists(chave)) throw EnException(QStringLiteral("O esquema XML \"%1\" não existe.").arg(arquivoXsd));
        auto novo = std::make_shared<TnTamanhosXsd>();
        QSet<QString> lidos;
        novo->ler(chave, lidos);
        t = novo;
        cache.insert(chave, t);
    }
    return t;
}

} // namespace

TnLimiteTextoXsd TnValidadorXsd::LimiteTexto(const QString& arquivoXsd, const QString& elemento, const QString& pai)
{
    return tamanhosDe(arquivoXsd)->limite(elemento, pai);
}

namespace {

QStringList validarDocumento(xmlSchemaPtr esquema, xmlDocPtr doc)
{
    QStringList erros;
    xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(esquema);
    xmlSchemaSetValidStructuredErrors(vctx, coletar, &erros);
    const int r = xmlSchemaValidateDoc(vctx, doc);
    xmlSchemaFreeValidCtxt(vctx);
    xmlFreeDoc(doc);
    if (r != 0 && erros.isEmpty()) erros.append(QStringLiteral("documento não confere com o esquema"));
    return erros;
}

} // namespace

QStringList TnValidadorXsd::ValidarBytes(const QByteArray& bytes, const QString& arquivoXsd, const QString& nome)
{
    xmlSchemaPtr esquema = esquemaDe(arquivoXsd);
    return validarDocumento(esquema, LerBytes(bytes, nome));
}

QStringList TnValidadorXsd::Validar(const QString& xml, const QString& arquivoXsd, const QString& nome)
{
    xmlSchemaPtr esquema = esquemaDe(arquivoXsd);
    return validarDocumento(esquema, LerTexto(xml, nome));
}

void TnValidadorXsd::ValidarOuFalhar(const QString& xml, const QString& arquivoXsd, const QString& nome)
{
    const QStringList erros = Validar(xml, arquivoXsd, nome);
    if (erros.isEmpty()) return;
    throw EnException(QStringLiteral("O XML \"%1\" não confere com o esquema \"%2\":\n%3")
                          .arg(nome.isEmpty() ? QStringLiteral("XML") : nome, QFileInfo(arquivoXsd).fileName(),
                               erros.join(u'\n')));
}

namespace {

// The schema an element standing alone is validated by: one that declares
// it globally with `tipo` (in `nsTipo`, from the file `arquivoTipo`), kept
// for the life of the program with the compiled schemas.
xmlSchemaPtr esquemaDoElemento(const QString& elemento, const QString& nsElemento, const QString& tipo,
                               const QString& arquivoTipo, const QString& nsTipo)
{
    static TCacheEsquemas cache;
    const QString chave = QStringList{elemento, nsElemento, tipo, arquivoTipo}.join(u'\n');
    QMutexLocker trava(&travaCaches());
    if (xmlSchemaPtr e = cache.esquemas.value(chave)) return e;
    const QString url = QUrl::fromLocalFile(arquivoTipo).toString().toHtmlEscaped();
    const bool incluir = nsTipo == nsElemento;
    QString x = QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"");
    if (!nsElemento.isEmpty()) x += QStringLiteral(" targetNamespace=\"%1\"").arg(nsElemento.toHtmlEscaped());
    if (!nsTipo.isEmpty()) x += QStringLiteral(" xmlns:t=\"%1\"").arg(nsTipo.toHtmlEscaped());
    x += u'>';
    if (incluir)
        x += QStringLiteral("<xs:include schemaLocation=\"%1\"/>").arg(url);
    else if (nsTipo.isEmpty())
        x += QStringLiteral("<xs:import schemaLocation=\"%1\"/>").arg(url);
    else
        x += QStringLiteral("<xs:import namespace=\"%1\" schemaLocation=\"%2\"/>").arg(nsTipo.toHtmlEscaped(), url);
    x += QStringLiteral("<xs:element name=\"%1\" type=\"%2%3\"/></xs:schema>")
             .arg(elemento, nsTipo.isEmpty() ? QString() : QStringLiteral("t:"), tipo);
    const QByteArray texto = x.toUtf8();
    const xmlExternalEntityLoader anterior = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    QStringList erros;
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewMemParserCtxt(texto.constData(), int(texto.size()));
    xmlSchemaSetParserStructuredErrors(pctx, coletar, &erros);
    xmlSchemaPtr esquema = xmlSchemaParse(pctx);
    xmlSchemaFreeParserCtxt(pctx);
    xmlSetExternalEntityLoader(anterior);
    if (!esquema)
        throw EnException(QStringLiteral("O esquema XML \"%1\" não pôde ser lido: %2").arg(arquivoTipo, erros.join(QStringLiteral("; "))));
    cache.esquemas.insert(chave, esquema);
    return esquema;
}

// The local names in a list of the XML library's message ("( {ns}A, B )").
QStringList nomesEsperados(const QString& mensagem)
{
    static const QRegularExpression lista(QStringLiteral("Expected is (?:one of )?\\( ([^)]*) \\)"));
    const QRegularExpressionMatch m = lista.match(mensagem);
    QStringList r;
    if (!m.hasMatch()) return r;
    for (QString n : m.captured(1).split(u',', Qt::SkipEmptyParts)) {
        n = n.trimmed();
        const qsizetype f = n.lastIndexOf(u'}');
        if (f >= 0) n = n.mid(f + 1);
        if (!n.isEmpty() && !r.contains(n)) r << n;
    }
    return r;
}

QString localDaMensagem(const QString& qualificado)
{
    const qsizetype f = qualificado.lastIndexOf(u'}');
    return f >= 0 ? qualificado.mid(f + 1) : qualificado;
}

struct TErroElemento {
    int codigo;
    QString mensagem;
    xmlNodePtr no;
};

void coletarErro(void* destino, xmlErrorPtr e)
{
    if (!e) return;
    static_cast<QList<TErroElemento>*>(destino)->append(
        {e->code, QString::fromUtf8(e->message).trimmed(), static_cast<xmlNodePtr>(e->node)});
}

// Whether an element beside `no` (a child of its parent) has one of `nomes`.
bool irmaoComNome(xmlNodePtr no, const QStringList& nomes)
{
    if (!no || !no->parent) return false;
    for (xmlNodePtr c = no->parent->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && nomes.contains(Q(c->name))) return true;
    return false;
}

} // namespace

namespace {

// The schema the element `raiz` standing alone is validated by: the file's
// own for a global declaration of its name, else one that declares it with
// the one named type its local declarations give it (inside `pai`, told
// apart by its first child).
xmlSchemaPtr esquemaDaRaiz(const TnTamanhosXsd& t, const QString& arquivoXsd, const QString& raiz,
                           const std::optional<QString>& nsRaiz, const QString& pai, const QString& primeiroFilho)
{
    // An element the check cannot place is not let through unchecked.
    if (t.global(raiz) || !nsRaiz) {
        if (!t.global(raiz))
            throw EnException(QStringLiteral("o esquema %1 não declara o elemento '%2'").arg(QFileInfo(arquivoXsd).fileName(), raiz));
        return esquemaDe(arquivoXsd);
    }
    const QString tipo = t.tipoComplexo(raiz, pai, primeiroFilho);
    if (tipo.isEmpty())
        throw EnException(QStringLiteral("o esquema %1 não dá um tipo único ao elemento '%2'%3")
                              .arg(QFileInfo(arquivoXsd).fileName(), raiz,
                                   pai.isEmpty() ? QString() : QStringLiteral(" em '%1'").arg(pai)));
    const auto [arquivoTipo, nsTipo] = t.ArquivoTipo.value(tipo);
    return esquemaDoElemento(raiz, *nsRaiz, tipo, arquivoTipo, nsTipo);
}

// A validation context per compiled schema and thread, made once: an RPS
// after another is validated without making one again.
struct TContextosValidacao {
    QHash<xmlSchemaPtr, xmlSchemaValidCtxtPtr> contextos;
    TContextosValidacao() = default;
    TContextosValidacao(const TContextosValidacao&) = delete;
    TContextosValidacao& operator=(const TContextosValidacao&) = delete;
    ~TContextosValidacao()
    {
        for (xmlSchemaValidCtxtPtr c : std::as_const(contextos)) xmlSchemaFreeValidCtxt(c);
    }
};

xmlSchemaValidCtxtPtr contextoDe(xmlSchemaPtr esquema)
{
    thread_local TContextosValidacao cache;
    xmlSchemaValidCtxtPtr& c = cache.contextos[esquema];
    if (!c) c = xmlSchemaNewValidCtxt(esquema);
    return c;
}

// The problems of `elemento` (in its document) against `esquema`.
QList<TnProblemaEstruturaXsd> validarNo(xmlSchemaPtr esquema, xmlNodePtr elemento)
{
    QList<TErroElemento> erros;
    xmlSchemaValidCtxtPtr vctx = contextoDe(esquema);
    xmlSchemaSetValidStructuredErrors(vctx, coletarErro, &erros);
    xmlSchemaValidateOneElement(vctx, elemento);
    xmlSchemaSetValidStructuredErrors(vctx, nullptr, nullptr);

    static const QRegularExpression rxElemento(QStringLiteral("^Element '([^']+)'(?:, attribute '([^']+)')?"));
    static const QRegularExpression rxAtributo(QStringLiteral("attribute '([^']+)'"));
    QList<TnProblemaEstruturaXsd> r;
    for (const auto& [codigo, mensagem, no] : std::as_const(erros)) {
        TnProblemaEstruturaXsd p;
        p.Mensagem = mensagem;
        const QRegularExpressionMatch m = rxElemento.match(mensagem);
        p.Elemento = localDaMensagem(m.captured(1));
        p.Atributo = localDaMensagem(m.captured(2));
        p.Esperados = nomesEsperados(mensagem);
        if (codigo == XML_SCHEMAV_ELEMENT_CONTENT || codigo == XML_SCHEMAV_CVC_COMPLEX_TYPE_2_4) {
            if (mensagem.contains(QStringLiteral("Missing child"))) {
                // The signature goes in when the lot is signed.
                if (p.Esperados == QStringList{QStringLiteral("Signature")}) continue;
                p.Regra = TnEstruturaXsd::FaltaElemento;
            } else if (no && no->type == XML_ELEMENT_NODE && !p.Esperados.isEmpty() && !irmaoComNome(no, p.Esperados)
                       && no->parent && no->parent->type == XML_ELEMENT_NODE) {
                // Where a required element is expected and is nowhere in the
                // element: it is missing, not out of order.
                p.Regra = TnEstruturaXsd::FaltaElemento;
                p.Elemento = Q(no->parent->name);
            } else {
                p.Regra = TnEstruturaXsd::ForaDeOrdem;
            }
        } else if (codigo == XML_SCHEMAV_CVC_COMPLEX_TYPE_4) {
            p.Regra = TnEstruturaXsd::FaltaAtributo;
            if (p.Atributo.isEmpty()) p.Atributo = rxAtributo.match(mensagem).captured(1);
        } else if (codigo == XML_SCHEMAV_CVC_COMPLEX_TYPE_3_2_1 || codigo == XML_SCHEMAV_CVC_COMPLEX_TYPE_3_2_2) {
            p.Regra = TnEstruturaXsd::AtributoNaoAceito;
        } else {
            p.Regra = TnEstruturaXsd::Valor;
            if (no && no->type == XML_ELEMENT_NODE) {
                xmlChar* c = xmlNodeGetContent(no);
                p.Valor = Q(c);
                xmlFree(c);
            }
        }
        r << p;
    }
    return r;
}


// Builds the XML library's nodes of a light tree's last writing, each
// element in one namespace.
class TConstrutorArvore {
public:
    explicit TConstrutorArvore(const TnTamanhosXsd& t) : m_t(t) {}
    void Abrir(const char* nome)
    {
        const xmlChar* n = reinterpret_cast<const xmlChar*>(nome);
        if (!m_doc) {
            m_raiz = QString::fromLatin1(nome);
            m_nsRaiz = m_t.namespaceDe(m_raiz);
            m_doc.reset(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
            xmlNodePtr r = xmlNewDocNode(m_doc.get(), nullptr, n, nullptr);
            xmlDocSetRootElement(m_doc.get(), r);
            if (m_nsRaiz && !m_nsRaiz->isEmpty()) {
                const QByteArray ns = m_nsRaiz->toUtf8();
                m_ns = xmlNewNs(r, reinterpret_cast<const xmlChar*>(ns.constData()), nullptr);
                xmlSetNs(r, m_ns);
            }
            m_atual = r;
            return;
        }
        xmlNodePtr no = xmlNewDocNode(m_doc.get(), m_ns, n, nullptr);
        xmlAddChild(m_atual, no);
        if (m_atual == xmlDocGetRootElement(m_doc.get()) && m_primeiroFilho.isEmpty()) m_primeiroFilho = QString::fromLatin1(nome);
        m_atual = no;
    }
    void Atributo(const char* nome, const QString& valor)
    {
        const QByteArray v = valor.toUtf8();
        xmlNewProp(m_atual, reinterpret_cast<const xmlChar*>(nome), reinterpret_cast<const xmlChar*>(v.constData()));
    }
    void Texto(const QString& texto)
    {
        const QByteArray v = texto.toUtf8();
        xmlNodeAddContentLen(m_atual, reinterpret_cast<const xmlChar*>(v.constData()), int(v.size()));
    }
    void Fechar()
    {
        if (m_atual && m_atual->parent && m_atual->parent->type == XML_ELEMENT_NODE) m_atual = m_atual->parent;
    }

    TDoc m_doc;
    QString m_raiz, m_primeiroFilho;
    std::optional<QString> m_nsRaiz;

private:
    const TnTamanhosXsd& m_t;
    xmlNsPtr m_ns = nullptr;
    xmlNodePtr m_atual = nullptr;
};

} // namespace

QList<TnProblemaEstruturaXsd> TnValidadorXsd::ValidarElemento(const TnArvoreXmlLeve& arvore, const QString& arquivoXsd,
                                                              const QString& pai)
{
    const std::shared_ptr<const TnTamanhosXsd> t = tamanhosDe(arquivoXsd);
    TConstrutorArvore c(*t);
    arvore.ParaCadaEscrito(c);
    if (!c.m_doc) return {};
    xmlSchemaPtr esquema = esquemaDaRaiz(*t, arquivoXsd, c.m_raiz, c.m_nsRaiz, pai, c.m_primeiroFilho);
    return validarNo(esquema, xmlDocGetRootElement(c.m_doc.get()));
}

QList<TnProblemaEstruturaXsd> TnValidadorXsd::ValidarElemento(const QString& xml, const QString& arquivoXsd, const QString& pai,
                                                              bool limparVazios)
{
    const std::shared_ptr<const TnTamanhosXsd> t = tamanhosDe(arquivoXsd);
    // The prefixes the element uses without declaring them, each read in the
    // namespace the schema declares the first element using it in.
    QXmlStreamReader leitor(xml);
    leitor.setNamespaceProcessing(false);
    QList<QSet<QString>> declarados;
    QHash<QString, QString> faltantes;
    QString raiz, primeiroFilho;
    while (!leitor.atEnd()) {
        if (leitor.readNext() == QXmlStreamReader::EndElement) {
            declarados.removeLast();
            continue;
        }
        if (leitor.tokenType() != QXmlStreamReader::StartElement) continue;
        QSet<QString> aqui;
        for (const QXmlStreamAttribute& a : leitor.attributes()) {
            const QStringView q = a.qualifiedName();
            if (q == u"xmlns") aqui.insert(QString());
            else if (q.startsWith(u"xmlns:")) aqui.insert(q.mid(6).toString());
        }
        declarados << aqui;
        const QStringView q = leitor.qualifiedName();
        const qsizetype doisPontos = q.indexOf(u':');
        const QString prefixo = doisPontos < 0 ? QString() : q.left(doisPontos).toString();
        const QString local = q.mid(doisPontos + 1).toString();
        if (raiz.isEmpty()) raiz = local;
        else if (primeiroFilho.isEmpty()) primeiroFilho = local;
        bool declarado = faltantes.contains(prefixo);
        for (const QSet<QString>& d : std::as_const(declarados)) declarado = declarado || d.contains(prefixo);
        if (declarado) continue;
        const std::optional<QString> ns = t->namespaceDe(local);
        if (ns && (!ns->isEmpty() || prefixo.isEmpty())) faltantes.insert(prefixo, *ns);
    }
    if (leitor.hasError())
        throw EnException(QStringLiteral("O XML do elemento não pôde ser lido (linha %1): %2").arg(leitor.lineNumber()).arg(leitor.errorString()));
    if (raiz.isEmpty()) return {};

    // The element's type: a global declaration of its name, or the one named
    // type its local declarations give it.
    const std::optional<QString> nsRaiz = t->namespaceDe(raiz);
    xmlSchemaPtr esquema = esquemaDaRaiz(*t, arquivoXsd, raiz, nsRaiz, pai, primeiroFilho);

    // The element inside a holder that declares what it lacks.
    QString envolto = QStringLiteral("<tnEnvoltorio:e xmlns:tnEnvoltorio=\"urn:tarvo:envoltorio\"");
    for (auto i = faltantes.constBegin(); i != faltantes.constEnd(); ++i) {
        if (i.key().isEmpty() && i.value().isEmpty()) continue;
        envolto += (i.key().isEmpty() ? QStringLiteral(" xmlns") : QStringLiteral(" xmlns:") + i.key()) + QStringLiteral("=\"")
                   + i.value().toHtmlEscaped() + u'"';
    }
    QStringView corpo(xml);
    if (corpo.trimmed().startsWith(u"<?xml")) corpo = corpo.mid(corpo.indexOf(u"?>") + 2);
    envolto += u'>';
    envolto += corpo;
    envolto += QStringLiteral("</tnEnvoltorio:e>");
    const QByteArray bytes = envolto.toUtf8();
    TDoc doc(xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) throw EnException(QStringLiteral("O XML do elemento \"%1\" não pôde ser lido.").arg(raiz));
    xmlNodePtr elemento = xmlDocGetRootElement(doc.get());
    elemento = elemento ? elemento->children : nullptr;
    while (elemento && elemento->type != XML_ELEMENT_NODE) elemento = elemento->next;
    if (!elemento) return {};
    if (limparVazios) TnXmlUtils::LimparNoVazio(TnXmlNode(elemento));

    return validarNo(esquema, elemento);
}

QString TnValidadorXsd::PastaEsquemas()
{
    const QString env = qEnvironmentVariable("TARVO_ESQUEMAS");
    if (!env.isEmpty()) return QDir(env).absolutePath();
    // The tree's folder, given by the build: a compiler cache may pass this
    // source by a relative path, so __FILE__ cannot be relied on.
    return QDir::cleanPath(QStringLiteral(TARVO_PASTA_ESQUEMAS));
}

QString TnValidadorXsd::Esquema(const QString& caminhoRelativo)
{
    return QDir(PastaEsquemas()).filePath(caminhoRelativo);
}
