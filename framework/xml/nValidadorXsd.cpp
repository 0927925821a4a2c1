#include "xml/nValidadorXsd.h"
#include "xml/nXmlInterno.h"
#include "core/nExceptions.h"
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QFile>
#include <QSet>
#include <QXmlStreamReader>
#include <memory>
#include <optional>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xmlschemastypes.h>
#include <libxml/xmlstring.h>

using namespace nxml;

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

// The text lengths a schema's declarations allow, by local names (the
// namespaces of its files are not told apart).
struct TnTamanhosXsd {
    struct Declaracao {
        QString Contexto;     // the complex type holding it ("@element" for an anonymous one; empty: global)
        QString Tipo;         // its named type (local name); empty when declared inline
        int MaximoProprio = -1;
        bool Complexo = false; // an inline complex type
        QString BaseProprio;   // the type its inline simple type restricts
        std::optional<TnEspacosXsd> EspacosProprio;  // its inline simple type's whiteSpace
    };
    QHash<QString, QString> BaseSimples;  // simple type -> the type it restricts
    QHash<QString, int> MaximoSimples;    // simple type -> its own maxLength
    QHash<QString, TnEspacosXsd> EspacosSimples;  // simple type -> its own whiteSpace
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

    void ler(const QString& arquivo, QSet<QString>& lidos)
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
        QStringList inclusoes;
        while (!x.atEnd()) {
            x.readNext();
            const QStringView nome = x.name();
            if (x.isStartElement()) {
                const auto atributo = [&x](const char* a) { return x.attributes().value(QLatin1String(a)).toString(); };
                if (nome == u"import" || nome == u"include") {
                    const QString local = atributo("schemaLocation");
                    if (!local.isEmpty()) inclusoes << QFileInfo(caminho).dir().filePath(local);
                } else if (nome == u"complexType") {
                    const QString n = atributo("name");
                    if (!n.isEmpty()) Complexos.insert(n);
                    if (Declaracao* d = n.isEmpty() ? atual(atuais) : nullptr) d->Complexo = true;
                    contextos << (n.isEmpty() ? u'@' + elementos.value(elementos.size() - 1) : n);
                } else if (nome == u"extension") {
                    if (!contextos.isEmpty()) BaseComplexa.insert(contextos.last(), local(atributo("base")));
                } else if (nome == u"simpleType") {
                    simples << atributo("name");
                } else if (nome == u"restriction") {
                    if (!simples.isEmpty() && !simples.last().isEmpty()) BaseSimples.insert(simples.last(), local(atributo("base")));
                    else if (Declaracao* d = simples.isEmpty() ? nullptr : atual(atuais)) d->BaseProprio = local(atributo("base"));
                } else if (nome == u"whiteSpace") {
                    const QString v = atributo("value");
                    const TnEspacosXsd e = v == u"collapse" ? TnEspacosXsd::Colapsar
                                           : v == u"replace" ? TnEspacosXsd::Substituir
                                                             : TnEspacosXsd::Preservar;
                    if (!simples.isEmpty()) {
                        if (!simples.last().isEmpty()) EspacosSimples.insert(simples.last(), e);
                        else if (Declaracao* d = atual(atuais)) d->EspacosProprio = e;
                    }
                } else if (nome == u"maxLength") {
                    bool ok = false;
                    const int v = atributo("value").toInt(&ok);
                    if (ok && !simples.isEmpty()) {
                        if (!simples.last().isEmpty()) MaximoSimples.insert(simples.last(), v);
                        else if (Declaracao* d = atual(atuais)) d->MaximoProprio = v;
                    }
                } else if (nome == u"element") {
                    const QString n = atributo("name");
                    qsizetype i = -1;
                    if (!n.isEmpty()) {
                        QList<Declaracao>& lista = Elementos[n];
                        lista.append({contextos.isEmpty() ? QString() : contextos.last(), local(atributo("type")), -1, false, {}, {}});
                        i = lista.size() - 1;
                    }
                    elementos << n;
                    atuais.append({n, i});
                }
            } else if (x.isEndElement()) {
                if (nome == u"complexType" && !contextos.isEmpty()) contextos.removeLast();
                else if (nome == u"simpleType" && !simples.isEmpty()) simples.removeLast();
                else if (nome == u"element" && !elementos.isEmpty()) {
                    elementos.removeLast();
                    atuais.removeLast();
                }
            }
        }
        if (x.hasError())
            throw EnException(QStringLiteral("O esquema XML \"%1\" não pôde ser lido: %2").arg(arquivo, x.errorString()));
        f.close();
        for (const QString& i : std::as_const(inclusoes))
            if (QFileInfo::exists(i)) ler(i, lidos);
    }

    // The maxLength of a simple type, along the types it restricts (-1: none).
    int maximoDoTipo(QString tipo) const
    {
        for (int passos = 0; passos < 32 && !tipo.isEmpty(); ++passos) {
            const auto m = MaximoSimples.constFind(tipo);
            if (m != MaximoSimples.constEnd()) return *m;
            tipo = BaseSimples.value(tipo);
        }
        return -1;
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

    // The whiteSpace of a simple type, along the types it restricts.
    TnEspacosXsd espacosDoTipo(QString tipo) const
    {
        for (int passos = 0; passos < 32 && !tipo.isEmpty(); ++passos) {
            const auto e = EspacosSimples.constFind(tipo);
            if (e != EspacosSimples.constEnd()) return *e;
            const auto b = BaseSimples.constFind(tipo);
            if (b == BaseSimples.constEnd()) return espacosEmbutido(tipo);
            tipo = *b;
        }
        return TnEspacosXsd::Preservar;
    }

    // The complex types an element named `pai` takes, with those they extend.
    QSet<QString> tiposDe(const QString& pai) const
    {
        QSet<QString> r;
        for (const Declaracao& d : Elementos.value(pai)) {
            QString t = d.Complexo ? u'@' + pai : d.Tipo;
            for (int passos = 0; passos < 32 && !t.isEmpty() && !r.contains(t); ++passos) {
                r.insert(t);
                t = BaseComplexa.value(t);
            }
        }
        return r;
    }

    TnLimiteTextoXsd limite(const QString& elemento, const QString& pai) const
    {
        const QSet<QString> contextos = pai.isEmpty() ? QSet<QString>() : tiposDe(pai);
        int r = -2;
        std::optional<TnEspacosXsd> espacos;
        for (const Declaracao& d : Elementos.value(elemento)) {
            if (!pai.isEmpty() && !contextos.contains(d.Contexto)) continue;
            if (d.Complexo || Complexos.contains(d.Tipo)) continue;
            const bool embutido = d.Tipo.isEmpty();
            const int m = !embutido ? maximoDoTipo(d.Tipo) : d.MaximoProprio >= 0 ? d.MaximoProprio : maximoDoTipo(d.BaseProprio);
            const TnEspacosXsd e = !embutido ? espacosDoTipo(d.Tipo)
                                   : d.EspacosProprio ? *d.EspacosProprio
                                   : d.BaseProprio.isEmpty() ? TnEspacosXsd::Preservar
                                                             : espacosDoTipo(d.BaseProprio);
            if (r == -2) r = m;
            else if (r != m) return {};
            espacos = !espacos || *espacos == e ? e : TnEspacosXsd::Preservar;
        }
        if (r < 0) return {};
        return {r, espacos.value_or(TnEspacosXsd::Preservar)};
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

TnLimiteTextoXsd TnValidadorXsd::LimiteTexto(const QString& arquivoXsd, const QString& elemento, const QString& pai)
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
    return t->limite(elemento, pai);
}

QStringList TnValidadorXsd::Validar(const QString& xml, const QString& arquivoXsd, const QString& nome)
{
    xmlSchemaPtr esquema = esquemaDe(arquivoXsd);
    xmlDocPtr doc = LerTexto(xml, nome);
    QStringList erros;
    xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(esquema);
    xmlSchemaSetValidStructuredErrors(vctx, coletar, &erros);
    const int r = xmlSchemaValidateDoc(vctx, doc);
    xmlSchemaFreeValidCtxt(vctx);
    xmlFreeDoc(doc);
    if (r != 0 && erros.isEmpty()) erros.append(QStringLiteral("documento não confere com o esquema"));
    return erros;
}

void TnValidadorXsd::ValidarOuFalhar(const QString& xml, const QString& arquivoXsd, const QString& nome)
{
    const QStringList erros = Validar(xml, arquivoXsd, nome);
    if (erros.isEmpty()) return;
    throw EnException(QStringLiteral("O XML \"%1\" não confere com o esquema \"%2\":\n%3")
                          .arg(nome.isEmpty() ? QStringLiteral("XML") : nome, QFileInfo(arquivoXsd).fileName(),
                               erros.join(u'\n')));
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
