#pragma once
// The one reader of SQL text in the framework. Whatever looks into a
// statement (the dataset's parameters and extra condition, the table a
// dataset reads, the table a statement writes, the positional parameters
// and the office comparison of the SQL helpers, the statements of a schema
// file) reads it through TnSQLTexto, so that string literals, quoted names
// and comments are understood alike everywhere.
#include "core/nGlobal.h"
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <QList>
#include <functional>

// What an INSERT, UPDATE or DELETE statement tells of the rows it writes
// (TnSQLTexto::LerEscrita).
struct NFW_EXPORT TnEscritaSQL {
    // Where a column's value comes from: the statement's '?' at that
    // position (0-based, in the order of the text), its ':name' parameter,
    // or a literal written in the text.
    struct Valor {
        int Marcador = -1;
        QString Parametro;
        QVariant Literal;
    };
    QString Tabela;        // as TabelaEscrita gives it; empty: not a write
    bool Insercao = false; // an INSERT
    // True when the rows written are named: an INSERT ... VALUES of one row
    // (Colunas: those given a '?', a parameter or a literal), or an UPDATE or
    // DELETE whose WHERE is nothing but "column = value" terms joined by AND,
    // none of them a column the UPDATE sets (Colunas: those of the terms).
    // False for every other write (a set-based one: the rows cannot be told).
    bool Nomeia = false;
    QStringList Colunas;   // upper case, without qualifier
    QList<Valor> Valores;  // one per column
};

class NFW_EXPORT TnSQLTexto {
public:
    // What the reader finds, piece by piece.
    enum class Peca {
        Fim,        // end of the text
        Palavra,    // a word: a letter or '_' then letters, digits, '_' or '$'
        Literal,    // a string literal '...'
        NomeAspas,  // a quoted name "..." (in both, a doubled quote stays
                    // inside; an unclosed one runs to the end of the text)
        Comentario, // "-- ..." up to the line break (not included), or "/* ... */"
        Marcador,   // '?'
        Parametro,  // ':name' (not "::", not right after a word)
        Outro,      // one character (blank, symbol, '(' ...) or "::"
    };

    explicit TnSQLTexto(QStringView texto) : m_s(texto) {}
    // Reads the next piece and returns its kind.
    Peca Proxima();
    // Reads the next piece that is neither a blank nor a comment.
    Peca ProximaSignificativa();
    Peca Atual() const { return m_peca; }
    qsizetype Inicio() const { return m_ini; }
    qsizetype Fim() const { return m_fim; }
    QStringView Trecho() const { return m_s.mid(m_ini, m_fim - m_ini); }
    // Parentheses open (outside quotes and comments) before the piece.
    int Profundidade() const { return m_profPeca; }
    // The current piece is the word `palavra` (letter case ignored).
    bool EhPalavra(QLatin1String palavra) const;
    // The current piece is a name: a word or a quoted name.
    bool EhNome() const { return m_peca == Peca::Palavra || m_peca == Peca::NomeAspas; }
    // The name the current piece gives: the word, or the quoted name without
    // its quotes (a doubled quote made one).
    QString Nome() const;
    // The current piece is one blank character.
    bool EhBranco() const { return m_peca == Peca::Outro && m_fim - m_ini == 1 && m_s[m_ini].isSpace(); }
    // Name of a Parametro, without the ':'.
    QStringView NomeParametro() const { return m_s.mid(m_ini + 1, m_fim - m_ini - 1); }

    // ---- what the framework does with SQL text

    // The text with every parameter outside quotes and comments replaced by
    // what `troca` returns for it: `nome` is empty for a '?' and the name
    // without ':' for a ':name'. Exceptions of `troca` pass through.
    static QString TrocarParametros(const QString& sql, const std::function<QString(QStringView nome)>& troca);
    // A query with a condition joined to its WHERE: "(where of the text) and
    // (condition)", or a WHERE of its own when the query has none, placed
    // before GROUP BY / HAVING / ORDER BY / LIMIT / UNION ... of the
    // outermost query. A leading "and" of the condition is dropped, trailing
    // ';' of the query are cut; an empty condition leaves the text as it is.
    static QString ComCondicao(QString sql, QString condicao);
    // The name after the first FROM of the outermost query ("schema.table"
    // and quoted names kept whole); empty when there is none.
    static QString TabelaDoFrom(const QString& sql);
    // The alias that first table takes ("from CONTARECEBER R", "from
    // SERVICONOTA as t_t"); empty when it takes none.
    static QString AliasDoFrom(const QString& sql);
    // The statements of a script: split at a ';' that ends a line outside
    // quotes and comments, '--' comments and carriage returns removed, blank
    // statements dropped.
    static QStringList Comandos(const QString& texto);
    // The text with the word `palavra` (letter case ignored) outside quotes
    // and comments replaced by `nova`.
    static QString TrocarPalavra(const QString& sql, QLatin1String palavra, const QString& nova);
    // The text without a leading WHERE or AND (a condition written with its
    // own "where" or with the "and" that joins it to another).
    static QString SemConectivoInicial(const QString& condicao);
    // The position, among the '?' of the text, of the one in the first
    // "column = ?" comparing `coluna` (a word or a quoted name, optionally
    // qualified: R.COLUNA); -1 when the text has no such comparison.
    static int MarcadorComparadoCom(const QString& sql, QStringView coluna);
    // The table an INSERT, UPDATE or DELETE statement writes (the statement
    // after the common table expressions of a WITH), as NomeTabela gives it;
    // empty for any other statement.
    static QString TabelaEscrita(const QString& sql);
    // The table a write statement writes and the rows it names (see
    // TnEscritaSQL).
    static TnEscritaSQL LerEscrita(const QString& sql);
    // The digits 0 to 9 of the text `expressao` gives, in SQL that both
    // engines and any tool of theirs run with their own substr() alone (no
    // function a program registers, so an index may be built on it): every
    // other character taken out, of the first kCaracteresDigitosSQL
    // characters of the text (a registration is 18 at most; fifty leave room
    // for blanks typed before it, and an index on more no longer fits
    // PostgreSQL's catalog row). Null for null. With `semZeros`, the zeros
    // are taken out too.
    static constexpr int kCaracteresDigitosSQL = 50;
    static QString DigitosSQL(const QString& expressao, bool semZeros = false);
    // The text with every regexp_replace(<expression>, '[^0-9]', '', 'g')
    // (and '[^1-9]') outside quotes and comments written as DigitosSQL of
    // the expression: statements of a schema written for PostgreSQL's
    // function, run on SQLite, which has none.
    static QString SemRegexpDigitos(const QString& sql);
    // A table name reduced to its last dotted part, without quotes, in upper
    // case (public."ContaReceber" gives CONTARECEBER).
    static QString NomeTabela(const QString& nome);

private:
    QStringView m_s;
    qsizetype m_pos = 0;
    qsizetype m_ini = 0;
    qsizetype m_fim = 0;
    int m_prof = 0;
    int m_profPeca = 0;
    Peca m_peca = Peca::Fim;
};
