// Writing a row as it was listed: a row changed, removed or created since
// the listing is refused naming it, and the whole save rolls back.
#include "nTestes.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "data/nLinhaLida.h"
#include <QSqlQuery>

namespace {

// Checks that a save based on earlier listed rows is accepted only while the stored rows still
// match the listing. The fixture builds TST_LIDA with two rows, Ler takes the snapshot of one row
// and Estado turns the stored rows into a comparable string. The first test runs a table of cases
// through the same path: list, change the table as another desktop would, save in one transaction,
// then compare the error and what is stored. The second covers nExecutarUmaLinha, which accepts a
// statement only when it touches exactly one row.
class LinhaLida : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        auto& c = nDMConexao();
        c.Executar(QStringLiteral("drop table if exists TST_LIDA"));
        c.Executar(QStringLiteral("create table TST_LIDA (ID INTEGER NOT NULL PRIMARY KEY, VALOR NUMERIC(18,2), "
                                  "DIA DATE, MOMENTO TIMESTAMP, NOTA VARCHAR(20))"));
        c.Executar(QStringLiteral("insert into TST_LIDA values (1, 40.10, '2025-02-03', '2025-02-03 10:11:12.345', 'a')"));
        c.Executar(QStringLiteral("insert into TST_LIDA values (2, 7, '2025-02-04', '2025-02-04 09:00:00', null)"));
    }
    // The drop comes after the base teardown and only on PostgreSQL; a table left behind in any
    // other way is removed by the `drop table if exists` in SetUp.
    void TearDown() override
    {
        TnTesteBanco::TearDown();
        if (EhPostgres()) nDMConexao().Executar(QStringLiteral("drop table if exists TST_LIDA"));
    }
    // Lists four columns besides the key, so a change in any of them can be noticed. The label,
    // such as "Linha 2", comes back in parentheses at the end of the refusal message. An id with
    // no row still gives a snapshot, with Existia false.
    static TnLinhaLida Ler(int id)
    {
        return nLerLinhaLida(QStringLiteral("TST_LIDA"), TnCondicao(QStringLiteral("ID = ?"), {id}),
                             {QStringLiteral("VALOR"), QStringLiteral("DIA"), QStringLiteral("MOMENTO"), QStringLiteral("NOTA")},
                             QStringLiteral("Linha %1").arg(id));
    }
    // VALOR goes through Decimal with two places, so 7 reads "7.00", and a null NOTA becomes empty
    // text: row 2 starts as "2 7.00 " with a trailing space. DIA and MOMENTO are left out, so
    // cases that change only those expect the initial text.
    static QString Estado()
    {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select ID, VALOR, NOTA from TST_LIDA order by ID"));
        while (q.next())
            r << QStringLiteral("%1 %2 %3").arg(q.value(0).toInt()).arg(Decimal::fromVariant(q.value(1), 2).toString(2),
                                                                       q.value(2).toString());
        return r.join(u';');
    }
};

} // namespace

// Each case: what another desktop does between the listing of rows 1 and 2
// (or of row 3, absent) and this desktop's save, and the save.
TEST_F(LinhaLida, OutroDesktopEntreListagemEGravacao)
{
    struct Caso {
        const char* nome;
        const char* outro;     // run by the other desktop after the listing ("" nothing)
        const char* gravacao;  // "update", "delete", "insert"
        bool recusada;
        const char* estado;    // what is stored after the save
    };
    // The other desktop changes row 2, not row 1, so in update and delete cases row 1 is written
    // first and the refusal has something to roll back. The differences are small on purpose: one
    // cent in VALOR, one millisecond in MOMENTO, null against 'b' in NOTA.
    const Caso casos[] = {
        {"nada mudou: altera", "", "update", false, "1 40.10 x;2 7.00 x"},
        {"nada mudou: exclui", "", "delete", false, ""},
        {"nada mudou: inclui", "", "insert", false, "1 40.10 a;2 7.00 ;3 1.00 n"},
        {"valor alterado", "update TST_LIDA set VALOR = 40.11 where ID = 2", "update", true, "1 40.10 a;2 40.11 "},
        {"data alterada", "update TST_LIDA set DIA = '2025-02-05' where ID = 2", "delete", true, "1 40.10 a;2 7.00 "},
        {"momento alterado", "update TST_LIDA set MOMENTO = '2025-02-04 09:00:00.001' where ID = 2", "update", true,
         "1 40.10 a;2 7.00 "},
        {"nulo preenchido", "update TST_LIDA set NOTA = 'b' where ID = 2", "update", true, "1 40.10 a;2 7.00 b"},
        {"removida", "delete from TST_LIDA where ID = 2", "update", true, "1 40.10 a"},
        {"removida: exclui", "delete from TST_LIDA where ID = 2", "delete", true, "1 40.10 a"},
        {"incluida por outro", "insert into TST_LIDA (ID, VALOR, NOTA) values (3, 5, 'o')", "insert", true,
         "1 40.10 a;2 7.00 ;3 5.00 o"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& con = nDMConexao();
        // The cases share one table, so each starts by restoring the two rows; this also clears a
        // row 3 left by an insert case.
        con.Executar(QStringLiteral("delete from TST_LIDA"));
        con.Executar(QStringLiteral("insert into TST_LIDA values (1, 40.10, '2025-02-03', '2025-02-03 10:11:12.345', 'a')"));
        con.Executar(QStringLiteral("insert into TST_LIDA values (2, 7, '2025-02-04', '2025-02-04 09:00:00', null)"));
        // The snapshots must be taken before the other desktop's statement runs, or they would
        // already hold its change.
        const QList<TnLinhaLida> lidas{Ler(1), Ler(2)};
        const TnLinhaLida nova = Ler(3);
        EXPECT_TRUE(lidas[0].Existia);
        EXPECT_FALSE(nova.Existia);
        // Runs before the save's transaction opens, so rolling the save back leaves it stored:
        // "valor alterado" still expects 40.11 in row 2.
        if (*c.outro) con.Executar(QString::fromUtf8(c.outro));
        QString erro;
        try {
            // The scope lives inside the try block, so a refusal destroys it without Commit, and
            // the rollback is done before Estado reads the table.
            TnTransacaoScope t;
            const QString g = QString::fromLatin1(c.gravacao);
            if (g == u"insert")
                nInserirLinhaLida(nova, {QStringLiteral("ID"), QStringLiteral("VALOR"), QStringLiteral("NOTA")},
                                  {3, QVariant::fromValue(Decimal(1)), QStringLiteral("n")});
            else
                for (const TnLinhaLida& l : lidas) {
                    if (g == u"update") nAtualizarLinhaLida(l, {QStringLiteral("NOTA")}, {QStringLiteral("x")});
                    else nExcluirLinhaLida(l);
                }
            t.Commit();
        } catch (const EnRegistroAlterado& e) {
            erro = e.Message();
        }
        if (c.recusada) {
            // Row 1 still matches its snapshot, so the row named is 2, or 3 for an insert.
            const QString linha = QString::fromLatin1(c.gravacao) == u"insert" ? QStringLiteral("Linha 3") : QStringLiteral("Linha 2");
            EXPECT_EQ(erro, QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente. (%1)").arg(linha));
        } else {
            EXPECT_EQ(erro, QString());
        }
        // Row 1, written before the refusal, was rolled back with the rest.
        EXPECT_EQ(Estado(), QString::fromUtf8(c.estado));
    }
}

TEST_F(LinhaLida, ComandoQueDeviaTocarUmaLinhaENaoTocou)
{
    EXPECT_EQ(nExecutarUmaLinha(QStringLiteral("update TST_LIDA set NOTA = ? where ID = ?"), {QStringLiteral("z"), 1},
                                QStringLiteral("Linha 1")),
              1);
    try {
        // No row has ID 9, so the update touches zero rows and must be refused with the label it
        // was given.
        nExecutarUmaLinha(QStringLiteral("update TST_LIDA set NOTA = ? where ID = ?"), {QStringLiteral("z"), 9},
                          QStringLiteral("Linha 9"));
        ADD_FAILURE() << "nenhuma linha tocada passou por feito";
    } catch (const EnRegistroAlterado& e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("(Linha 9)"))) << e.Message().toStdString();
    }
    // Without a where clause the update reaches both rows, and more than one is refused as well.
    EXPECT_THROW(nExecutarUmaLinha(QStringLiteral("update TST_LIDA set NOTA = ?"), {QStringLiteral("z")}, QStringLiteral("Todas")),
                 EnException);
}
