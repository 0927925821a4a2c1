#include "data/nFuncoesSQLite.h"
#include "core/nExceptions.h"
#include <QCache>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QVariant>

#if TARVO_LEITURA_NATIVA_SQLITE
#include <sqlite3.h>

namespace {

// The patterns compiled once for the program: a query names a handful.
QRegularExpression padrao(const QString& texto)
{
    static QMutex mutex;
    static QCache<QString, QRegularExpression> cache(64);
    QMutexLocker l(&mutex);
    if (const QRegularExpression* r = cache.object(texto)) return *r;
    auto* r = new QRegularExpression(texto);
    const QRegularExpression copia = *r;
    cache.insert(texto, r);
    return copia;
}

QString textoDe(sqlite3_value* v)
{
    const auto* dados = static_cast<const char16_t*>(sqlite3_value_text16(v));
    const int bytes = sqlite3_value_bytes16(v);
    return dados ? QString::fromUtf16(dados, bytes / 2) : QString();
}

void regexpReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    const QString texto = textoDe(argv[0]);
    const QRegularExpression re = padrao(textoDe(argv[1]));
    if (!re.isValid()) {
        sqlite3_result_error(ctx, "regexp_replace: expressão regular inválida", -1);
        return;
    }
    const QString troca = textoDe(argv[2]);
    const bool todas = argc > 3 && textoDe(argv[3]).contains(u'g');
    QString r;
    if (todas) {
        r = texto;
        r.replace(re, troca);
    } else {
        const QRegularExpressionMatch m = re.match(texto);
        r = m.hasMatch() ? texto.left(m.capturedStart()) + troca + texto.mid(m.capturedEnd()) : texto;
    }
    sqlite3_result_text16(ctx, r.utf16(), int(r.size() * qsizetype(sizeof(QChar))), SQLITE_TRANSIENT);
}

// upper(text) and lower(text) of every letter, accented ones included, as
// PostgreSQL's under a UTF-8 locale (SQLite's own change only A-Z).
template <bool Maiusculas>
void caixa(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString r = Maiusculas ? textoDe(argv[0]).toUpper() : textoDe(argv[0]).toLower();
    sqlite3_result_text16(ctx, r.utf16(), int(r.size() * qsizetype(sizeof(QChar))), SQLITE_TRANSIENT);
}

} // namespace

void RegistrarFuncoesSQLite(const QSqlDatabase& db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw EnDatabaseError(QStringLiteral("Conexão SQLite sem acesso ao motor para registrar suas funções."));
    sqlite3* s = *static_cast<sqlite3* const*>(h.constData());
    // Deterministic and harmless: allowed in index expressions even where the
    // schema is not trusted.
#ifdef SQLITE_INNOCUOUS
    const int marcas = SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
#else
    const int marcas = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
#endif
    for (const int argumentos : {3, 4})
        if (sqlite3_create_function_v2(s, "regexp_replace", argumentos, marcas, nullptr,
                                       regexpReplace, nullptr, nullptr, nullptr)
            != SQLITE_OK)
            throw EnDatabaseError(QStringLiteral("Não foi possível registrar a função regexp_replace no SQLite: %1")
                                      .arg(QString::fromUtf8(sqlite3_errmsg(s))));
    for (const auto& [nome, funcao] : {std::pair{"upper", &caixa<true>}, std::pair{"lower", &caixa<false>}})
        if (sqlite3_create_function_v2(s, nome, 1, marcas, nullptr, funcao, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw EnDatabaseError(QStringLiteral("Não foi possível registrar a função %1 no SQLite: %2")
                                      .arg(QString::fromLatin1(nome), QString::fromUtf8(sqlite3_errmsg(s))));
}

#else

// Qt's driver carries a SQLite of its own here: its functions cannot be
// reached from the program. Nothing the database holds or the program asks
// needs them (an index of an earlier version that called regexp_replace is
// replaced by a schema step), so the database opens with the engine's own:
// upper and lower then change A to Z alone.
void RegistrarFuncoesSQLite(const QSqlDatabase&) {}

#endif
