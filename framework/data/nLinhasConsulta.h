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
#include <QVariant>

class QSqlQuery;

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
    QSqlQuery& m_q;
    void* m_stmt = nullptr; // the engine's statement (sqlite3_stmt)
    int m_colunas = 0;
    int m_politica = 0;     // the query's numerical precision policy
    bool m_naPrimeira = false;
    bool m_nativaAtual = false; // the current row is the statement's, not the query's
    bool m_fim = false;
};
