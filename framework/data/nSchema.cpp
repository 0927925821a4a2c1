#include "data/nSchema.h"
#include "core/nExceptions.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace {

// BLOB -> BYTEA in the parts of a statement outside quotes.
QString trocarBlob(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("\\bBLOB\\b"), QRegularExpression::CaseInsensitiveOption);
    QString out;
    QString trecho;
    QChar aspa;
    for (const QChar c : sql) {
        if (aspa.isNull()) {
            if (c == u'\'' || c == u'"') {
                out += QString(trecho).replace(re, QStringLiteral("BYTEA"));
                trecho.clear();
                aspa = c;
                out += c;
            } else {
                trecho += c;
            }
        } else {
            out += c;
            if (c == aspa) aspa = QChar();
        }
    }
    out += QString(trecho).replace(re, QStringLiteral("BYTEA"));
    return out;
}

} // namespace

QStringList TnSchema::Comandos(const QString& texto, TnTipoBanco tipo)
{
    QStringList comandos;
    QString atual;
    QChar aspa;          // quote being read (' or "), null outside quotes
    bool comentario = false;

    auto fimDeLinha = [&]() {
        if (!aspa.isNull()) return;
        int fim = int(atual.size());
        while (fim > 0 && atual[fim - 1].isSpace()) --fim;
        if (fim > 0 && atual[fim - 1] == u';') {
            const QString cmd = atual.left(fim - 1).trimmed();
            if (!cmd.isEmpty()) comandos << cmd;
            atual.clear();
        }
    };

    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == u'\n') {
            comentario = false;
            atual += c;
            fimDeLinha();
            continue;
        }
        if (comentario || c == u'\r') continue;
        if (aspa.isNull()) {
            if (c == u'-' && i + 1 < texto.size() && texto[i + 1] == u'-') {
                comentario = true;
                continue;
            }
            if (c == u'\'' || c == u'"') aspa = c;
        } else if (c == aspa) {
            aspa = QChar();
        }
        atual += c;
    }
    fimDeLinha();
    const QString resto = atual.trimmed();
    if (!resto.isEmpty()) comandos << resto;

    if (tipo == TnTipoBanco::PostgreSQL)
        for (QString& c : comandos) c = trocarBlob(c);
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
