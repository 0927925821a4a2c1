#pragma once
// What a transaction wrote, as the table-change notifier of the connection
// (TnDMConexao::AssinarTabelasAlteradas) tells it.
#include "core/nGlobal.h"
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

// Rows one write reached, named by columns of the table and the values they
// hold: every row the write changed holds those values both before and
// after it (an UPDATE never sets a column it names), so whoever holds rows of
// the table finds them by these values, before and after, and reads just
// those again.
struct NFW_EXPORT TnLinhaEscrita {
    QStringList Colunas;   // upper case, without qualifier
    QVariantList Valores;  // one per column; null: the column is null
    // True for a row inserted: the columns are what the INSERT gave (not a
    // condition on them all); a reader finds the row by the key columns
    // among them.
    bool Insercao = false;
    // The writer (the dataset whose provider wrote the row); null for a
    // plain statement.
    const void* Origem = nullptr;
};

// The tables a committed transaction wrote: names in upper case, without
// schema or quotes, each with the object whose writes it holds (the dataset
// whose provider made every write to the table), or null when plain
// statements or several writers changed it; and the rows the writes named
// (TnLinhaEscrita), unless one of them changed rows it could not name (a
// set-based UPDATE or DELETE, a writer that told only the table, or more
// rows than MaxLinhas).
class NFW_EXPORT TnTabelasAlteradas {
public:
    // Rows kept per table; beyond them the table's rows count as unknown
    // (a reader of so many rows reads the table again).
    static constexpr int MaxLinhas = 5000;

    bool IsEmpty() const { return m_tabelas.isEmpty(); }
    QSet<QString> Nomes() const;
    // `tabela` in any spelling ("public.contareceber", "\"CONTARECEBER\"").
    bool Contem(const QString& tabela) const;
    // True when every write to the table came from `origem`.
    bool SoPor(const QString& tabela, const void* origem) const;
    // A write to the table whose rows are not named.
    void Registrar(const QString& tabela, const void* origem);
    // A write to the rows `linha` names (its Origem the writer).
    void RegistrarLinha(const QString& tabela, TnLinhaEscrita linha);
    // True when some write to the table did not name its rows.
    bool LinhasDesconhecidas(const QString& tabela) const;
    // The rows the writes to the table named (empty when none named them,
    // or when LinhasDesconhecidas).
    QList<TnLinhaEscrita> Linhas(const QString& tabela) const;
    // Adds what another level wrote.
    void Juntar(const TnTabelasAlteradas& outras);
    void Limpar()
    {
        m_tabelas.clear();
        m_ultima.clear();
        m_ultimaNormal.clear();
    }

private:
    struct Escritas {
        const void* origem = nullptr;
        bool desconhecidas = false;
        QList<TnLinhaEscrita> linhas;
    };
    // The table's entry (created), the name normalised once for a run of
    // writes to the same table.
    Escritas& entrada(const QString& tabela, const void* origem, bool& nova);
    void juntarLinhas(Escritas& e, const QList<TnLinhaEscrita>& linhas);
    QHash<QString, Escritas> m_tabelas;
    QString m_ultima;       // the last name given, as given
    QString m_ultimaNormal; // and as normalised
};
