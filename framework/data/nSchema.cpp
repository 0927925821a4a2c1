#include "data/nSchema.h"
#include "data/nSQLTexto.h"
#include "core/nExceptions.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlQuery>

QStringList TnSchema::Comandos(const QString& texto, TnTipoBanco tipo)
{
    QStringList comandos = TnSQLTexto::Comandos(texto);
    if (tipo == TnTipoBanco::PostgreSQL)
        for (QString& c : comandos) c = TnSQLTexto::TrocarPalavra(c, QLatin1String("BLOB"), QStringLiteral("BYTEA"));
    return comandos;
}

QStringList TnSchema::Aplicar(TnDMConexao& con, const QString& pasta, bool exigirPasta)
{
    const QDir dir(pasta);
    if (!dir.exists() && exigirPasta)
        throw EnException(QStringLiteral("Pasta dos arquivos de esquema não encontrada: %1").arg(pasta));
    con.Executar(QStringLiteral("CREATE TABLE IF NOT EXISTS SCHEMA_VERSAO ("
                                "ARQUIVO VARCHAR(200) NOT NULL PRIMARY KEY, APLICADO TIMESTAMP)"));
    if (!dir.exists()) return {};
    const QStringList arquivos = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    QSet<QString> aplicados;
    {
        QSqlQuery q = con.Executar(QStringLiteral("select ARQUIVO from SCHEMA_VERSAO"));
        while (q.next()) aplicados.insert(q.value(0).toString());
    }

    QStringList feitos;
    for (const QString& nome : arquivos) {
        if (aplicados.contains(nome)) continue;
        QFile f(dir.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            throw EnException(QStringLiteral("Não foi possível ler o arquivo de esquema '%1'").arg(nome));
        const QStringList comandos = Comandos(QString::fromUtf8(f.readAll()), con.TipoBanco());

        con.StartTransaction();
        QString emExecucao;
        try {
            for (const QString& cmd : comandos) {
                emExecucao = cmd;
                con.Executar(cmd);
            }
            emExecucao = QStringLiteral("insert into SCHEMA_VERSAO");
            con.Executar(QStringLiteral("insert into SCHEMA_VERSAO (ARQUIVO, APLICADO) values (?, ?)"),
                         QVariantList{nome, QDateTime::currentDateTime()});
            con.Commit();
        } catch (const EnException& e) {
            try { con.RollBack(); } catch (...) {}
            throw EnDatabaseError(QStringLiteral("Falha ao aplicar o arquivo de esquema '%1' no comando:\n%2\n%3")
                                      .arg(nome, emExecucao, e.Message()));
        }
        feitos << nome;
    }
    return feitos;
}
