#include "data/nLinhasConsulta.h"
#include "data/nConexao.h"
#include "data/nDataSetInterno.h"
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
// The engine's statement under `q`, a query of the SQLite driver (prepared
// or run). Null otherwise.
sqlite3_stmt* statementPreparado(const QSqlQuery& q)
{
    const QSqlDriver* driver = q.driver();
    if (!driver || driver->dbmsType() != QSqlDriver::SQLite || !q.result()) return nullptr;
    const QVariant h = q.result()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0) return nullptr;
    return *static_cast<sqlite3_stmt* const*>(h.constData());
}

// The same of a forward-only SELECT run and not yet read.
sqlite3_stmt* statementNativo(const QSqlQuery& q)
{
    if (!q.isActive() || !q.isSelect() || !q.isForwardOnly() || q.at() != QSql::BeforeFirstRow) return nullptr;
    return statementPreparado(q);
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

TnLinhasConsulta::TnLinhasConsulta(QSqlQuery& q, void* stmt, bool temPrimeira)
    : m_q(q), m_stmt(stmt), m_naPrimeira(true), m_primeiraPendente(temPrimeira), m_fim(!temPrimeira)
{
#if TARVO_LEITURA_NATIVA_SQLITE
    m_colunas = sqlite3_column_count(static_cast<sqlite3_stmt*>(stmt));
    m_politica = int(q.numericalPrecisionPolicy());
#endif
}

bool TnLinhasConsulta::Proxima()
{
    if (m_fim) return false;
    if (m_primeiraPendente) {
        m_primeiraPendente = false;
        m_nativaAtual = true;
        return true;
    }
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
    // The column's value taken once and read through (each sqlite3_column_*
    // call finds the column again): the statement is this thread's, read
    // before its next step.
    sqlite3_value* valor = sqlite3_column_value(static_cast<sqlite3_stmt*>(m_stmt), coluna);
    switch (sqlite3_value_type(valor)) {
    case SQLITE_INTEGER:
        v.Tipo = Bruto::Inteiro;
        v.Numero = sqlite3_value_int64(valor);
        return true;
    case SQLITE_FLOAT:
        if (m_politica == int(QSql::LowPrecisionInt32) || m_politica == int(QSql::LowPrecisionInt64)) return false;
        v.Tipo = Bruto::Real;
        v.Fracao = sqlite3_value_double(valor);
        return true;
    case SQLITE_NULL:
        v.Tipo = Bruto::Nulo;
        return true;
    case SQLITE_BLOB:
        v.Tipo = Bruto::Blob;
        v.Utf8 = static_cast<const char*>(sqlite3_value_blob(valor));
        v.Bytes = sqlite3_value_bytes(valor);
        return true;
    default:
        v.Tipo = Bruto::Texto;
        v.Utf8 = reinterpret_cast<const char*>(sqlite3_value_text(valor));
        v.Bytes = sqlite3_value_bytes(valor);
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

// ==== a kept SELECT run on the engine's handle

namespace {
#if TARVO_LEITURA_NATIVA_SQLITE
// A value Qt's SQLite driver binds the way bindNativo does (after ParaBind):
// null, a text, a whole number, a real.
bool vinculavel(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Double: return true;
    default: return false;
    }
}

int bindNativo(sqlite3_stmt* st, int i, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return sqlite3_bind_null(st, i);
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        if (s.isNull()) return sqlite3_bind_null(st, i);
        return sqlite3_bind_text16(st, i, s.utf16(), int(s.size() * qsizetype(sizeof(QChar))), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool: return sqlite3_bind_int(st, i, v.toInt());
    case QMetaType::LongLong: return sqlite3_bind_int64(st, i, v.toLongLong());
    default: return sqlite3_bind_double(st, i, v.toDouble());
    }
}

// The value of the parameter named `nome` (with its ':'): positional values
// are named as MarcasNomeadas named their markers, named ones by their key.
const QVariant* valorDe(const QString& nome, const QStringList& nomes, const QVariantList& valores)
{
    const qsizetype i = nomes.indexOf(nome);
    return i >= 0 && i < valores.size() ? &valores[i] : nullptr;
}
const QVariant* valorDe(const QString& nome, const QStringList&, const QVariantMap& valores)
{
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        const QString& k = it.key();
        if (k.startsWith(u':') ? k == nome : QStringView(nome).mid(1) == k) return &it.value();
    }
    return nullptr;
}
#endif
} // namespace

TnLeituraGuardada::TnLeituraGuardada(TnDMConexao& con, const QString& sql, const QVariantList& valores)
{
    executar(con, sql, valores);
}

TnLeituraGuardada::TnLeituraGuardada(TnDMConexao& con, const QString& sql, const QVariantMap& valores)
{
    executar(con, sql, valores);
}

template <class Valores>
void TnLeituraGuardada::executar(TnDMConexao& con, const QString& sql, const Valores& valores)
{
#if TARVO_LEITURA_NATIVA_SQLITE
    if (TnComandoGuardado* g = con.guardado(sql)) {
        QSqlQuery& q = g->preparar(con, sql);
        sqlite3_stmt* st = statementPreparado(q);
        bool nativa = st && sqlite3_stmt_readonly(st);
        // Every parameter with its value, of a kind bound here.
        std::vector<std::pair<int, QVariant>> vinculos;
        const int parametros = nativa ? sqlite3_bind_parameter_count(st) : 0;
        for (int i = 1; nativa && i <= parametros; ++i) {
            const char* nome = sqlite3_bind_parameter_name(st, i);
            const QVariant* v = nome ? valorDe(QString::fromUtf8(nome), g->m_nomes, valores) : nullptr;
            if (!v) {
                nativa = false;
                break;
            }
            QVariant b = TnDMConexao::ParaBind(*v);
            nativa = vinculavel(b);
            vinculos.emplace_back(i, std::move(b));
        }
        if (nativa) {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            const auto falhar = [&](int rc) {
                const QString texto = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st)));
                sqlite3_reset(st);
                g->m_abertura = 0; // prepared anew by the next run, as after a failed run
                con.FalhaNativa(QSqlError(QStringLiteral("Unable to fetch row"), texto, QSqlError::StatementError,
                                          QString::number(rc)),
                                sql);
            };
            for (const auto& [i, v] : vinculos)
                if (const int rc = bindNativo(st, i, v); rc != SQLITE_OK) falhar(rc);
            const int rc = sqlite3_step(st);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) falhar(rc);
            if (g->m_colunas.isEmpty()) {
                const int n = sqlite3_column_count(st);
                for (int c = 0; c < n; ++c)
                    g->m_colunas << QString::fromUtf8(sqlite3_column_name(st, c)).remove(u'"');
            }
            m_colunas = g->m_colunas;
            if (!g->m_lendo) g->m_lendo = std::make_shared<bool>(false);
            m_lendo = g->m_lendo;
            *m_lendo = true;
            m_q = nDataSetInterno::compartilhada(q);
            m_nativa = true;
            m_linhas.reset(new TnLinhasConsulta(m_q, st, rc == SQLITE_ROW));
            return;
        }
    }
#endif
    m_q = con.ExecutarGuardado(sql, valores);
    const QSqlRecord r = m_q.record();
    for (int c = 0; c < r.count(); ++c) m_colunas << r.fieldName(c);
    m_linhas = std::make_unique<TnLinhasConsulta>(m_q);
}

TnLeituraGuardada::~TnLeituraGuardada()
{
    m_linhas.reset();
    if (m_nativa) {
#if TARVO_LEITURA_NATIVA_SQLITE
        // The statement again from the query: the connection may have been
        // closed meanwhile (the driver finalizes its statements then).
        if (sqlite3_stmt* st = statementPreparado(m_q)) sqlite3_reset(st);
#endif
        *m_lendo = false;
    } else if (m_q.isActive()) {
        m_q.finish();
    }
}
