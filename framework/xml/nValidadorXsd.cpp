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

struct TEsquema {
    xmlSchemaPtr esquema = nullptr;
};

void coletar(void* destino, xmlErrorPtr e)
{
    if (!e) return;
    auto* lista = static_cast<QStringList*>(destino);
    lista->append(QStringLiteral("linha %1: %2").arg(e->line).arg(QString::fromUtf8(e->message).trimmed()));
}

xmlSchemaPtr esquemaDe(const QString& arquivoXsd)
{
    static QHash<QString, TEsquema> cache;  // kept for the life of the program
    const QString chave = QFileInfo(arquivoXsd).absoluteFilePath();
    auto it = cache.constFind(chave);
    if (it != cache.constEnd()) return it->esquema;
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
    cache.insert(chave, TEsquema{esquema});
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
