#pragma once
// References between tables kept on delete. The schema declares no foreign
// keys (other modules own some tables, imports write rows in any order,
// SQLite adds none to a table in place); each library may bring instead a
// list of which columns point at which table's key, beside its schema files
// (schema/<library>/referencias.txt, compiled in as
// ":/schema/<library>/referencias.txt"; its format is described there).
//
// The connection keeps it on both engines: the rows that a DELETE run by
// the connection or a dataset's provider removes from a table the list
// names are read before they go; at the outermost commit, the rows still
// pointing at them are deleted with them ("cascata") or refuse the commit
// ("restringe") with "O registro ... não pode ser excluído: está em uso em
// ...". The check looks at the database as the transaction leaves it, so
// a process may delete parents and children in any order; a record deleted
// and written again under the same key counts as kept.
// The schema update lists the rows that already point at nothing.
#include "core/nGlobal.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class TnDMConexao;
class QSqlQuery;

// Columns of a table that point at the key of a table of the list.
struct NFW_EXPORT TnReferencia {
    QString Tabela;        // the table of the rows that point
    QStringList Colunas;   // in the order of the key they point at
    bool Cascata = false;  // deleted with the record
    bool Anula = false;    // their columns emptied (null) when the record goes
    // neither: they refuse its delete
    QString Uso;           // what they are, for the user ("contas a pagar")
};

// A table whose records are pointed at, and what points at them.
struct NFW_EXPORT TnTabelaReferida {
    QString Tabela;
    QStringList Chave;
    QString ColunaDescricao; // names a record beside its key; empty: none
    QString Registro;        // what a record is ("Conta")
    QList<TnReferencia> Usos;
};

// Rows of one reference that point at nothing.
struct NFW_EXPORT TnReferenciaOrfa {
    QString Tabela;          // table of the rows
    QStringList Colunas;     // the columns that point
    QString TabelaReferida;  // the table they point at
    int Quantidade = 0;      // rows found
    // Some of them: "CODIGOESCRIT = 1, CODIGOPAGARCAB = 7 (CODIGOCONTA = 99)",
    // the row's key, then the value found in the columns.
    QStringList Linhas;
};

class NFW_EXPORT TnReferencias {
public:
    // Reads a list; raises EnException naming `origem` and the line of a
    // malformed one (also for a column list whose size is not the key's).
    static TnReferencias Ler(const QString& texto, const QString& origem);
    // The lists of the libraries under `raiz` (":/schema" or a folder of the
    // same layout), in library order, as one.
    static TnReferencias DasBibliotecas(const QString& raiz);

    // The list the connections keep (TnSchema::Aplicar installs the one of
    // the libraries it applies); empty until then.
    static std::shared_ptr<const TnReferencias> Atual();
    static void Instalar(const TnReferencias& lista);

    bool IsEmpty() const { return m_tabelas.isEmpty(); }
    const QList<TnTabelaReferida>& Tabelas() const { return m_tabelas; }
    // The entry of a table (any letter case); null when nothing points at it.
    const TnTabelaReferida* Referida(const QString& tabela) const;
    // Identifies the text of the list (a change of the list is a new one).
    const QString& Assinatura() const { return m_assinatura; }

    // The rows of `con` whose columns of a reference hold a value the table
    // pointed at lacks; up to `exemplos` rows of each are described.
    QList<TnReferenciaOrfa> Orfas(TnDMConexao& con, int exemplos = 20) const;
    // The warning for the user about such rows (empty for none).
    static QString TextoAviso(const QList<TnReferenciaOrfa>& orfas);
    // The rows found by the last schema update that looked for them, handed
    // over once (the program shows them after connecting).
    static QList<TnReferenciaOrfa> TomarOrfasEncontradas();
    static void GuardarOrfasEncontradas(const QList<TnReferenciaOrfa>& orfas);

    // A DELETE statement on a table of the list: the table's entry, and the
    // text of a SELECT of the key (and description) of the rows it deletes,
    // with the same values. Null entry for any other statement, and for
    // forms the connection does not follow (several statements, WITH,
    // USING, RETURNING).
    struct TnExclusao {
        const TnTabelaReferida* Tabela = nullptr;
        QString Selecao;
    };
    TnExclusao AnalisarExclusao(const QString& sql) const;
    // The SELECT of the key and description of the rows `de` names (the
    // text from the table's name on: "TABLE [alias] [WHERE ...]"), columns
    // qualified with `qualificador` (the alias, or the table's name).
    static QString SelecaoExcluidos(const TnTabelaReferida& t, const QString& qualificador, const QString& de);

private:
    void indexar();
    QList<TnTabelaReferida> m_tabelas;
    QHash<QString, int> m_indice;
    QString m_assinatura;
};

// What a connection's open transaction deleted from tables of the list,
// checked at its outermost commit (see the header). Kept by TnDMConexao.
class NFW_EXPORT TnExclusoesPendentes {
public:
    // Keeps the rows the SELECT `q` gives (key, then description) as deleted
    // from `t`; a rollback of the level open now forgets them.
    void Registrar(TnDMConexao& con, const TnTabelaReferida& t, QSqlQuery& q);
    bool IsEmpty() const { return m_pendentes.empty(); }
    // Deletes the rows of the cascading references of what was deleted and
    // empties the columns of the "anula" references that point at it, then
    // raises EnException when rows of the other references still point at
    // a record deleted (and not written again). Forgets what it checked when
    // nothing is refused.
    void Verificar(TnDMConexao& con);
    void Limpar() { m_pendentes.clear(); }

private:
    struct Entrada {
        quint64 Id = 0;
        QString Tabela;
        QVariantList Chave;
        QString Descricao;
    };
    std::vector<Entrada> m_pendentes;
    quint64 m_proximo = 1;
};
