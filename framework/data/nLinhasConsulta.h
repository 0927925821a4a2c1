#pragma once
// The rows of a forward-only SELECT already run, read one after the other.
//
// Qt's SQLite driver copies every column of a row into a cache of its own
// before a value is asked for, each text through a UTF-16 copy the engine
// makes of it. On SQLite the rows after the first are read here straight
// from the engine's statement under the query (the handle the driver gives
// for it), each value made as the driver makes it: a whole number as
// qlonglong, a real as double (or as the query's numerical precision policy
// asks), a text as QString, a blob as QByteArray and null as a null QString.
// The first row, and every row on the other engines (or where the driver
// carries a SQLite of its own: TARVO_LEITURA_NATIVA_SQLITE off), come from
// the query itself.
//
// The query stays the caller's: it is neither moved nor read by anyone else
// while its rows are read here, and the caller finishes it as before. Once
// Proxima has said there is no further row, the query is not read again.
#include "core/nGlobal.h"
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class TnDMConexao;

class NFW_EXPORT TnLinhasConsulta {
public:
    explicit TnLinhasConsulta(QSqlQuery& q);
    TnLinhasConsulta(const TnLinhasConsulta&) = delete;
    TnLinhasConsulta& operator=(const TnLinhasConsulta&) = delete;

    // Moves to the next row; false when there is none (an engine's error
    // while stepping raises EnDatabaseError with the query's text).
    bool Proxima();
    // The value of the current row's column `coluna` (from 0); an invalid
    // QVariant outside the columns.
    QVariant Valor(int coluna) const;
    // A value of the engine's row as the engine holds it: a text as its
    // UTF-8 bytes (valid until the next row), a whole number, a real.
    struct Bruto {
        enum Tipo { Nulo, Inteiro, Real, Texto, Blob } Tipo = Nulo;
        qint64 Numero = 0; // a whole number
        double Fracao = 0; // a real
        const char* Utf8 = nullptr;
        int Bytes = 0;
    };
    // The current row's value of `coluna` without a QVariant made of it:
    // false when the row is not read from the engine's statement (the first
    // row, the other engines), outside the columns, and for a real the
    // query's precision policy makes a whole number of (Valor makes it).
    bool ValorBruto(int coluna, Bruto& v) const;
    // True when the rows after the first are read from the engine's statement.
    bool Nativa() const { return m_stmt != nullptr; }
    // True when this build reads SQLite's rows from the engine's statement.
    static bool NativaNestaVersao();

private:
    friend class TnLeituraGuardada;
    // Rows of `stmt` (under `q`) the engine has run and stepped once:
    // `temPrimeira` when that step gave a row.
    TnLinhasConsulta(QSqlQuery& q, void* stmt, bool temPrimeira);
    QSqlQuery& m_q;
    void* m_stmt = nullptr; // the engine's statement (sqlite3_stmt)
    int m_colunas = 0;
    int m_politica = 0;     // the query's numerical precision policy
    bool m_naPrimeira = false;
    bool m_primeiraPendente = false; // run on the handle: the first step's row is yet to be given
    bool m_nativaAtual = false; // the current row is the statement's, not the query's
    bool m_fim = false;
};

// A SELECT kept prepared on the connection (TnDMConexao::ExecutarGuardado's
// statements), run with `valores` and read forward-only. On SQLite (where
// the rows are read from the engine's statement) the values are bound and
// the statement run on the engine's handle too: Qt's driver would describe
// every column of the result again and copy the first row on every run.
// The values bound are those Qt's driver binds (after TnDMConexao::ParaBind);
// a statement that writes, a value of another type, a parameter without a
// value, the statement already being read, and the other engines run
// through ExecutarGuardado. An error of the engine raises EnDatabaseError
// as a failed run does. The statement is reset (its rows finished) when the
// reader goes.
class NFW_EXPORT TnLeituraGuardada {
public:
    TnLeituraGuardada(TnDMConexao& con, const QString& sql, const QVariantList& valores);
    TnLeituraGuardada(TnDMConexao& con, const QString& sql, const QVariantMap& valores);
    ~TnLeituraGuardada();
    TnLeituraGuardada(const TnLeituraGuardada&) = delete;
    TnLeituraGuardada& operator=(const TnLeituraGuardada&) = delete;

    TnLinhasConsulta& Linhas() { return *m_linhas; }
    // The names of the result's columns, in order (as QSqlRecord names them).
    const QStringList& Colunas() const { return m_colunas; }
    // True when run on the engine's handle.
    bool Nativa() const { return m_nativa; }

private:
    template <class Valores>
    void executar(TnDMConexao& con, const QString& sql, const Valores& valores);
    QSqlQuery m_q;
    std::unique_ptr<TnLinhasConsulta> m_linhas;
    std::shared_ptr<bool> m_lendo;
    QStringList m_colunas;
    bool m_nativa = false;
};
