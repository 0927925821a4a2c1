// The schema of every library: each library's files compiled in under its
// own folder, all of them applied to a fresh database in the libraries'
// order and recorded under their library.
#include "nTestes.h"
#include "data/nConexao.h"
#include "data/nSchema.h"
#include <QDirIterator>
#include <QSet>
#include <QSqlQuery>

namespace {

class SchemaDasBibliotecas : public TnTesteBanco {};

TEST_F(SchemaDasBibliotecas, BancoNovoRecebeOsArquivosDeCadaBiblioteca)
{
    // The suite, which every library links, comes first.
    const QStringList bibliotecas = TnSchema::Bibliotecas(QStringLiteral(":/schema"));
    ASSERT_FALSE(bibliotecas.isEmpty());
    EXPECT_EQ(bibliotecas.first(), QStringLiteral("suite"));

    QSet<QString> gravados;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select BIBLIOTECA, ARQUIVO from SCHEMA_VERSAO"));
    while (q.next()) gravados.insert(q.value(0).toString() + u'/' + q.value(1).toString());
    for (const char* a : {"001_suite.sql", "002_cadastros.sql", "003_faturamento.sql", "004_transacoes.sql"})
        EXPECT_TRUE(gravados.contains(QStringLiteral("suite/") + QString::fromLatin1(a))) << a;
    qsizetype arquivos = 0;
    for (const QString& b : bibliotecas) {
        QDirIterator it(QStringLiteral(":/schema/") + b, {QStringLiteral("*.sql")}, QDir::Files);
        while (it.hasNext()) {
            it.next();
            ++arquivos;
            EXPECT_TRUE(gravados.contains(b + u'/' + it.fileName())) << qPrintable(b + u'/' + it.fileName());
        }
    }
    EXPECT_EQ(gravados.size(), arquivos);
}

} // namespace
