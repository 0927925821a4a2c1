#pragma once
// Renumbering of a financial person (or office) code across the suite's
// tables, and the copier of an entity's rows under a new code. The schema
// declares no foreign keys: both work from the list of the columns that hold
// a person or office code (schema/suite/colunas_pessoa.txt).
#include "nSuiteGlobal.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One column of the list.
struct NSUITE_EXPORT TnColunaPessoa {
    enum TTipo { Pessoa, Escritorio };
    QString Tabela;
    QString Coluna;
    TTipo Tipo = Pessoa;
    // A table of the old financial format, not in the schema: present only
    // in a database still to be converted.
    bool Antiga = false;
};

// The list, as compiled into the suite. Raises EnException when the list
// cannot be read or a line is malformed.
NSUITE_EXPORT const QList<TnColunaPessoa>& ColunasCodigoPessoa();

// Upper-case names of the primary-key columns of `tabela` (from the
// database's catalogue).
NSUITE_EXPORT QStringList ChavePrimariaTabela(const QString& tabela);
// Upper-case names of every column of `tabela`, in the table's order.
NSUITE_EXPORT QStringList ColunasTabela(const QString& tabela);

// Copies the rows of `tabela` whose `coluna` holds `antigo` under `novo`,
// every column named; with `ignorarExistentes` a row whose key (with the new
// code) is already there is left alone. Returns the rows copied.
NSUITE_EXPORT int CopiarLinhasTabela(const QString& tabela, const QString& coluna, const QVariant& antigo,
                                     const QVariant& novo, bool ignorarExistentes);

// Copier of the rows that depend on an entity. An entity is a table whose
// key is a person or office code of the list; its dependent tables are those
// whose key holds a column of the list of the same kind.
class NSUITE_EXPORT TnCopiarTabelas {
public:
    // Adds the entity of `tabela` (ESCRITORIO, PESSOAFINANCEIRO); with
    // `somenteTabela` only that table is copied, not its dependants.
    void AddEntityByTable(const QString& tabela, bool somenteTabela);
    // Forgets the filter values.
    void Clear();
    // The entity's key column (any case), the code copied and the new code.
    void SetarValorFiltro(const QString& coluna, const QVariant& antigo, const QVariant& novo);
    // Copies, inside the caller's transaction (a nested level of its own):
    // `moverOrigem` removes the source rows once copied and moves the
    // references of the same kind that are not part of a key (the entity
    // then lives under the new code only); `somenteEntidade` copies the
    // entity's table only; `ignorarExistentes` leaves alone the rows already
    // present under the new code (otherwise their key clash fails the copy).
    // Returns the rows copied.
    int Executar(bool moverOrigem, bool somenteEntidade, bool ignorarExistentes);
    // Tables the last Executar wrote to, in the order copied.
    const QStringList& TabelasCopiadas() const { return m_copiadas; }

private:
    QString m_tabela;
    bool m_somenteTabela = false;
    QString m_coluna;
    QVariant m_antigo, m_novo;
    QStringList m_copiadas;
};

// Gives a financial person a new code across the suite's tables, in one
// transaction nested into the caller's: on any failure nothing of it stays.
// For an office (`ehEscritorio`) the office's rows must have been copied
// under the new code before (the office copy of the person-code change):
// the old rows that now have a copy are removed, and the office and person
// references of the old code are moved to the new one.
class NSUITE_EXPORT TnTrocarCodigoPessoaFinanceiro {
public:
    TnTrocarCodigoPessoaFinanceiro(int antigo, int novo, bool ehEscritorio) { Clear(antigo, novo, ehEscritorio); }
    void Clear(int antigo, int novo, bool ehEscritorio);
    // Raises EnException when the codes are equal, when the old code is no
    // financial person, or, for a person that is not an office, when the new
    // code is already one; a key clash in any table raises the database's
    // error. Returns the rows changed.
    int Executar();
    // The renumbering as text lines ("TABLE.COLUMN: n linha(s)") of the last
    // Executar.
    QStringList Exportar() const { return m_log; }

    int Antigo() const { return m_antigo; }
    int Novo() const { return m_novo; }
    bool EhEscritorio() const { return m_escritorio; }

private:
    int m_antigo = 0, m_novo = 0;
    bool m_escritorio = false;
    QStringList m_log;
};

// Whole text file read and written as UTF-8 (missing file: empty text).
NSUITE_EXPORT QString LerArquivo(const QString& caminho);
// Raises EnException when the file cannot be written.
NSUITE_EXPORT void GravarArquivo(const QString& texto, const QString& caminho);
// Appends `linhas` to the text, each on a line of its own after a "\r\n"
// (none at the start of an empty text or after a text that ends a line).
NSUITE_EXPORT void AcrescentarLinhas(QString& texto, const QStringList& linhas);
