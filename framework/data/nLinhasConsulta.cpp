#include "data/nLinhasConsulta.h"
#include "data/nErroBanco.h"

#include <QByteArray>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#if TARVO_LEITURA_NATIVA_SQLITE
#include <sqlite3.h>
#endif

namespace {
#if TARVO_LEITURA_NATIVA_SQLITE
// The engine's statement under `q`: a forward-only SELECT of the SQLite
// driver, run and not yet read. Null otherwise.
sqlite3_stmt* statementNativo(const QSqlQuery& q)
{
    if (!q.isActive() || !q.isSelect() || !q.isForwardOnly() || q.at() != QSql::BeforeFirstRow) return nullptr;
    const QSqlDriver* driver = q.driver();
    if (!driver || driver->dbmsType() != QSqlDriver::SQLite || !q.result()) return nullptr;
    const QVariant h = q.result()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0) return nullptr;
    return *static_cast<sqlite3_stmt* const*>(h.constData());
}
#endif
} // namespace

bool TnLinhasConsulta::NativaNestaVersao() { return TARVO_LEITURA_NATIVA_SQLITE != 0; }

TnLinhasConsulta::TnLinhasConsulta(QSqlQuery& q) : m_q(q)
{
#if TARVO_LEITURA_NATIVA_SQLITE
    if (sqlite3_stmt* st = statementNativo(q)) {
        m_stmt = st;
        m_colunas = sqlite3_column_count(st);
        m_politica = int(q.numericalPrecisionPolicy());
    }
#endif
}

bool TnLinhasConsulta::Proxima()
{
    if (m_fim) return false;
    // The first row is the query's: its driver has stepped the statement to
    // it already (or does so now); the statement goes on from there.
    if (!m_stmt || !m_naPrimeira) {
        m_naPrimeira = true;
        const bool tem = m_q.next();
        m_fim = !tem;
        return tem;
    }
#if TARVO_LEITURA_NATIVA_SQLITE
    auto* st = static_cast<sqlite3_stmt*>(m_stmt);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        m_nativaAtual = true;
        return true;
    }
    m_fim = true;
    m_nativaAtual = false;
    if (rc == SQLITE_DONE) return false;
    const QString texto = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st)));
    nLancarErroBanco(QSqlError(QStringLiteral("Unable to fetch row"), texto, QSqlError::StatementError,
                               QString::number(rc)),
                     m_q.lastQuery());
#else
    return false;
#endif
}

bool TnLinhasConsulta::ValorBruto(int coluna, Bruto& v) const
{
    if (!m_nativaAtual || coluna < 0 || coluna >= m_colunas) return false;
#if TARVO_LEITURA_NATIVA_SQLITE
    auto* st = static_cast<sqlite3_stmt*>(m_stmt);
    switch (sqlite3_column_type(st, coluna)) {
    case SQLITE_INTEGER:
        v.Tipo = Bruto::Inteiro;
        v.Numero = sqlite3_column_int64(st, coluna);
        return true;
    case SQLITE_FLOAT:
        if (m_politica == int(QSql::LowPrecisionInt32) || m_politica == int(QSql::LowPrecisionInt64)) return false;
        v.Tipo = Bruto::Real;
        v.Fracao = sqlite3_column_double(st, coluna);
        return true;
    case SQLITE_NULL:
        v.Tipo = Bruto::Nulo;
        return true;
    case SQLITE_BLOB:
        v.Tipo = Bruto::Blob;
        v.Utf8 = static_cast<const char*>(sqlite3_column_blob(st, coluna));
        v.Bytes = sqlite3_column_bytes(st, coluna);
        return true;
    default:
        v.Tipo = Bruto::Texto;
        v.Utf8 = reinterpret_cast<const char*>(sqlite3_column_text(st, coluna));
        v.Bytes = sqlite3_column_bytes(st, coluna);
        return true;
    }
#else
    (void)v;
    return false;
#endif
}

QVariant TnLinhasConsulta::Valor(int coluna) const
{
    if (!m_nativaAtual) return m_q.value(coluna);
    Bruto b;
    if (!ValorBruto(coluna, b)) {
        if (coluna < 0 || coluna >= m_colunas) return QVariant();
#if TARVO_LEITURA_NATIVA_SQLITE
        // A real the query's precision policy takes as a whole number.
        auto* st = static_cast<sqlite3_stmt*>(m_stmt);
        if (m_politica == int(QSql::LowPrecisionInt32)) return QVariant(sqlite3_column_int(st, coluna));
        return QVariant(qlonglong(sqlite3_column_int64(st, coluna)));
#else
        return QVariant();
#endif
    }
    switch (b.Tipo) {
    case Bruto::Inteiro: return QVariant(qlonglong(b.Numero));
    case Bruto::Real: return QVariant(b.Fracao);
    case Bruto::Nulo: return QVariant(QMetaType::fromType<QString>());
    case Bruto::Blob: return QVariant(QByteArray(b.Utf8, b.Bytes));
    case Bruto::Texto: break;
    }
    return QVariant(QString::fromUtf8(b.Utf8, b.Bytes));
}
