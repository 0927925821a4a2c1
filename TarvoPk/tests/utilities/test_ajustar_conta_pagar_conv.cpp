// Adjusting the payables converted from the old tables' backups.
#include "nTestes.h"
#include "utilities/TarvoDPAjustarDadosContaPagarConv_U.h"
#include "data/nConexao.h"
#include "transacoes/TarvoMigracaoDovra.h"

namespace {

// Runs the payables conversion against renamed backup tables and checks the balances, the written
// rows and the clean-up of its work indexes. SetUp leaves one payable of 100.00 with a payment of
// 40.00, then sets both tables aside. Rodar executes the process in a new data module and hands
// back its messages, while Indices and the counts look at the database afterwards. Tests add rows
// to the BACKUP names, because the plain ones no longer exist by then.
class AjustarContaPagarConvTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 500}, {"CODIGOPESSOA", 77}, {"NOME", "Fornecedor"}});
        Inserir("CONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPESSOA", 77}, {"NUMERODCTOCP", "NF10"},
                               {"DATAEMISSAOCP", QDate(2023, 5, 2)}, {"DATAVCTOCP", QDate(2023, 6, 2)}, {"VALORCP", "100.00"},
                               {"CODIGOCAIXAPLANO", 30}});
        Inserir("CONTAPAGA", {{"CODIGOESCRIT", 1}, {"CODIGOPESSOA", 77}, {"NUMERODCTOCP", "NF10"}, {"SEQCP", 1},
                              {"DATAPGTOCP", QDate(2023, 6, 2)}, {"VALORPGTOCP", "40.00"}});
        // As the conversion leaves them: the old tables set aside.
        nDMConexao().Executar(QStringLiteral("alter table CONTAPAGAR rename to CONTAPAGARBACKUP"));
        nDMConexao().Executar(QStringLiteral("alter table CONTAPAGA rename to CONTAPAGABACKUP"));
    }
    // Data modules go first, then open transactions are rolled back level by level, and the
    // renames come last, so that they run outside whatever a failed run left open. A table is
    // renamed back when its backup exists and the plain name is free, which also covers a SetUp
    // that stopped between the two renames.
    void TearDown() override
    {
        DestruirTodosDM();
        // The old tables back where the schema has them (on PostgreSQL the
        // schema outlives the test).
        auto& c = nDMConexao();
        while (c.InTransaction()) c.RollBack();
        for (const char* t : {"CONTAPAGAR", "CONTAPAGA"}) {
            const QString tabela = QString::fromLatin1(t);
            if (TabelaExisteBanco(tabela + QStringLiteral("BACKUP")) && !TabelaExisteBanco(tabela))
                c.Executar(QStringLiteral("alter table %1BACKUP rename to %1").arg(tabela));
        }
        TnTesteBanco::TearDown();
    }
    // Counts how many of the two work indexes exist, from 0 to 2. Names are compared in upper case
    // because PostgreSQL folds unquoted identifiers to lower case.
    static int Indices()
    {
        const QString sql = EhPostgres()
                                ? QStringLiteral("select count(*) from pg_indexes where upper(indexname) in (?, ?)")
                                : QStringLiteral("select count(*) from sqlite_master where type = 'index' and upper(name) in (?, ?)");
        return Valor(sql, {QStringLiteral("IXCONTAPAGARBACKUP"), QStringLiteral("IXCONTAPAGABACKUP")}).toInt();
    }
    // One run in a process of its own; returns its messages.
    static QStringList Rodar(bool* ok = nullptr)
    {
        TnDMGuard dm(CriarDMNovo(QStringLiteral("TTarvoDPAjustarDadosContaPagarConv")));
        auto* p = dynamic_cast<TTarvoDPAjustarDadosContaPagarConv*>(dm.get());
        EXPECT_NE(p, nullptr);
        bool certo = false;
        // An exception leaves certo false and goes no further, so the messages can still be read
        // from the module, which dm keeps alive until the return.
        try {
            certo = p->ExecutarProcesso();
        } catch (const std::exception&) {
        }
        if (ok) *ok = certo;
        return p->MsgTree().TodosTextos();
    }
};

TEST_F(AjustarContaPagarConvTeste, MigraAjustaEApagaOsIndices)
{
    bool ok = false;
    EXPECT_EQ(Rodar(&ok), QStringList{QStringLiteral("Concluído.")});
    EXPECT_TRUE(ok);
    EXPECT_EQ(Indices(), 0);
    // 100.00 less the 40.00 paid leaves 60, with situation 2 for a partly paid payable.
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "ROUND(SALDOPAG, 2) = 60 and SITUACAOPAG = 2"), 1);
    EXPECT_EQ(Contar("DOVRACONTAPAGARBAIXA"), 1);
    // A payment added to the backup later is brought in; nothing is written twice.
    Inserir("CONTAPAGABACKUP", {{"CODIGOESCRIT", 1}, {"CODIGOPESSOA", 77}, {"NUMERODCTOCP", "NF10"}, {"SEQCP", 2},
                                {"DATAPGTOCP", QDate(2023, 6, 9)}, {"VALORPGTOCP", "60.00"}});
    // The first of these runs brings in the new payment; the second has nothing left to bring and
    // must still end normally.
    EXPECT_EQ(Rodar(), QStringList{QStringLiteral("Concluído.")});
    EXPECT_EQ(Rodar(), QStringList{QStringLiteral("Concluído.")});
    EXPECT_EQ(Contar("DOVRACONTAPAGARCAB"), 1);
    EXPECT_EQ(Contar("DOVRACONTAPAGARBAIXA"), 2);
    // 40.00 + 60.00 settles the 100.00, so the balance reaches 0 and the situation moves from 2 to
    // 3.
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "ROUND(SALDOPAG, 2) = 0 and SITUACAOPAG = 3"), 1);
    EXPECT_EQ(Indices(), 0);
}

TEST_F(AjustarContaPagarConvTeste, FalhaDesfazEApagaOsIndices)
{
    // A payable without a chart account stops the migration.
    Inserir("CONTAPAGARBACKUP", {{"CODIGOESCRIT", 1}, {"CODIGOPESSOA", 77}, {"NUMERODCTOCP", "NF11"},
                                 {"DATAVCTOCP", QDate(2023, 6, 2)}, {"VALORCP", "10.00"}});
    // Starts as true, so the check below passes only if Rodar stored false.
    bool ok = true;
    const QStringList msgs = Rodar(&ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(msgs.contains(QStringLiteral("Concluído.")));
    // NF10 is convertible by itself, as the other test shows, yet it must not remain either: one
    // bad payable undoes the whole migration.
    EXPECT_EQ(Contar("DOVRACONTAPAGARCAB"), 0);
    EXPECT_EQ(Indices(), 0);
}

} // namespace
