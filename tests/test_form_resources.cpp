// Every form resource of the tree against the schema: its query runs, each
// field comes out of the query, and each field written back to the table is
// a column of a fitting type. A typo in a resource fails here.
#include "nTestes.h"
#include "data/nConexao.h"
#include "registration/nFormResource.h"
#include "data/nField.h"
#include "core/nExceptions.h"
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
struct Coluna { QString tipo; int tamanho = 0; int escala = 0; };

// Declared columns of a table (upper-case name -> declared type).
QMap<QString, Coluna> colunas(const QString& tabela)
{
    QMap<QString, Coluna> r;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select name, type from pragma_table_info(?)"), {tabela});
    static const QRegularExpression re(QStringLiteral("^([A-Z ]+?)\\s*(?:\\((\\d+)\\s*(?:,\\s*(\\d+))?\\))?$"));
    while (q.next()) {
        const auto m = re.match(q.value(1).toString().toUpper().trimmed());
        Coluna c;
        c.tipo = m.captured(1).trimmed();
        c.tamanho = m.captured(2).toInt();
        c.escala = m.captured(3).toInt();
        r.insert(q.value(0).toString().toUpper(), c);
    }
    return r;
}

// Empty when the field's type fits the column, else what is wrong.
QString confere(const QJsonObject& f, const Coluna& c)
{
    bool ok = false;
    const TnFieldType t = TnFieldTypeFromName(f.value(u"Type").toString(), &ok);
    const int size = f.value(u"Size").toInt();
    const QString& ct = c.tipo;
    const bool inteiro = ct == u"SMALLINT" || ct == u"INTEGER" || ct == u"BIGINT";
    switch (t) {
    case TnFieldType::String:
        if (ct != u"VARCHAR" && ct != u"CHAR") return QStringLiteral("text field on %1").arg(ct);
        if (size > c.tamanho) return QStringLiteral("size %1 larger than column's %2").arg(size).arg(c.tamanho);
        return {};
    case TnFieldType::Memo:
        return ct == u"VARCHAR" || ct == u"BLOB" ? QString() : QStringLiteral("memo on %1").arg(ct);
    case TnFieldType::Smallint: case TnFieldType::Integer: case TnFieldType::Largeint:
        return inteiro ? QString() : QStringLiteral("integer field on %1").arg(ct);
    case TnFieldType::Decimal:
        if (ct != u"NUMERIC") return QStringLiteral("decimal field on %1").arg(ct);
        if (size != c.escala) return QStringLiteral("scale %1, column's %2").arg(size).arg(c.escala);
        return {};
    case TnFieldType::Float:
        return ct == u"NUMERIC" || ct == u"DOUBLE PRECISION" ? QString() : QStringLiteral("float on %1").arg(ct);
    case TnFieldType::Date:
        return ct == u"DATE" ? QString() : QStringLiteral("date field on %1").arg(ct);
    case TnFieldType::DateTime:
        return ct == u"TIMESTAMP" ? QString() : QStringLiteral("timestamp field on %1").arg(ct);
    case TnFieldType::Blob:
        return ct == u"BLOB" ? QString() : QStringLiteral("blob on %1").arg(ct);
    case TnFieldType::Boolean:
        return ct == u"CHAR" || inteiro ? QString() : QStringLiteral("boolean on %1").arg(ct);
    }
    return QStringLiteral("unknown type");
}

class FormResources : public TnTesteBanco {};
}

TEST_F(FormResources, EveryFieldMatchesTheSchema)
{
    if (EhPostgres()) GTEST_SKIP() << "declared types are read from SQLite; one schema serves both engines";
    const QStringList arquivos = nFormResourcesDisponiveis();
    ASSERT_FALSE(arquivos.isEmpty());
    static const QRegularExpression reTabela(QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reParam(QStringLiteral("(?<![:\\w]):([A-Za-z_]\\w*)"));
    QStringList falhas;
    int conferidos = 0;
    for (const QString& arq : arquivos) {
        const TnFormResource r = nLerFormResource(arq);
        if (r.CommandText.isEmpty()) continue;
        const QString tabela = reTabela.match(r.CommandText).captured(1).toUpper();
        const auto cols = colunas(tabela);
        if (cols.isEmpty()) { falhas << QStringLiteral("%1: table %2 not in the schema").arg(arq, tabela); continue; }
        // The query itself must run (parameters bound as null).
        QVariantMap params;
        auto it = reParam.globalMatch(r.CommandText);
        while (it.hasNext()) params.insert(it.next().captured(1), QVariant());
        QSqlRecord rec;
        try {
            QSqlQuery q = nDMConexao().Executar(r.CommandText, params);
            rec = q.record();
        } catch (const EnException& e) {
            falhas << QStringLiteral("%1: query fails: %2").arg(arq, e.Message());
            continue;
        }
        for (const auto& v : r.Fields) {
            const QJsonObject f = v.toObject();
            const QString nome = f.value(u"FieldName").toString().toUpper();
            if (f.value(u"Calculated").toBool(false)) continue;
            if (rec.indexOf(nome) < 0) { falhas << QStringLiteral("%1: %2 is not a column of the query").arg(arq, nome); continue; }
            if (!f.value(u"InUpdate").toBool(true)) continue;
            if (!cols.contains(nome)) { falhas << QStringLiteral("%1: %2 is not a column of %3").arg(arq, nome, tabela); continue; }
            const QString erro = confere(f, cols.value(nome));
            if (!erro.isEmpty()) falhas << QStringLiteral("%1: %2.%3: %4").arg(arq, tabela, nome, erro);
            ++conferidos;
        }
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    EXPECT_GT(conferidos, 0);
}
