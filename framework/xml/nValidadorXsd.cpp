#include "xml/nValidadorXsd.h"
#include "xml/nXmlInterno.h"
#include "core/nExceptions.h"
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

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

xmlSchemaPtr esquemaDe(const QString& arquivoXsd)
{
    static TCacheEsquemas cache;
    const QString chave = QFileInfo(arquivoXsd).absoluteFilePath();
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

} // namespace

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
