// The list of the columns that hold a person or office code, the renumbering
// of a person across the tables and the copier of an office's rows.
#include "nTestes.h"
#include "pessoas/nTrocarCodigoPessoa.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include <QSet>
#include <QSqlRecord>

namespace {

// Column names that always hold a person (client, supplier) or office code.
const QHash<QString, TnColunaPessoa::TTipo> kNomes = {
    {"CODIGOPESSOAFIN", TnColunaPessoa::Pessoa},   {"CODIGOCLIENTE", TnColunaPessoa::Pessoa},
    {"CODIGOPESSOATITULAR", TnColunaPessoa::Pessoa}, {"CODIGOPESSOACONTA", TnColunaPessoa::Pessoa},
    {"CODIGOESCRIT", TnColunaPessoa::Escritorio},  {"CODIGOESCRITORIO", TnColunaPessoa::Escritorio},
};

// The checks read the live schema through nDMConexao(), so the test runs on the database fixture
// even though it adds nothing to it.
class ColunasPessoa : public TnTesteBanco {};

// The comparison runs both ways: first the schema's columns are looked up in the list, then the
// list's columns in the schema. A column added on one side alone fails in one of the two passes.
TEST_F(ColunasPessoa, ListaConfereComOSchema)
{
    // Keyed by "TABLE.COLUMN", the same text built below from the schema's names, so the spelling
    // in the list must match the normalized one.
    QHash<QString, TnColunaPessoa> lista;
    for (const TnColunaPessoa& c : ColunasCodigoPessoa()) {
        const QString nome = c.Tabela + u'.' + c.Coluna;
        // Checked before the insert, because insert replaces the value of an equal key and a
        // repeated column would otherwise go unnoticed.
        EXPECT_FALSE(lista.contains(nome)) << "repetida: " << nome.toStdString();
        lista.insert(nome, c);
    }
    // Every such column of the schema is listed with its kind.
    QSet<QString> tabelas;
    for (const QString& t : nDMConexao().Database().tables(QSql::Tables)) {
        // The normalized name serves for comparing with the list; record() still gets the name as
        // the driver returned it.
        const QString tabela = TnDMConexao::NormalizarTabela(t);
        // Skipped before it enters tabelas, so a list entry naming this table would fail in the
        // second pass.
        if (tabela == u"SCHEMA_VERSAO") continue;
        tabelas.insert(tabela);
        const QSqlRecord rec = nDMConexao().Database().record(t);
        for (int i = 0; i < rec.count(); ++i) {
            // Engines differ in the case they report (PostgreSQL folds unquoted names to lower
            // case), while kNomes and the list are in capitals.
            const QString coluna = rec.fieldName(i).toUpper();
            // This pass demands just the names in kNomes. A new column name that holds such a code
            // has to be added there before its absence from the list is caught.
            if (!kNomes.contains(coluna)) continue;
            const QString nome = tabela + u'.' + coluna;
            // Stops the test here, since operator[] on a missing key would insert a default entry
            // and the next checks would judge that one.
            ASSERT_TRUE(lista.contains(nome)) << "falta na lista: " << nome.toStdString();
            EXPECT_EQ(lista[nome].Tipo, kNomes[coluna]) << nome.toStdString();
            EXPECT_FALSE(lista[nome].Antiga) << nome.toStdString();
        }
    }
    // Every listed column of the schema exists; the old tables are not in it.
    for (const TnColunaPessoa& c : ColunasCodigoPessoa()) {
        const QString nome = c.Tabela + u'.' + c.Coluna;
        // An old entry has no table to ask for its columns, so it ends here once its absence is
        // confirmed.
        if (c.Antiga) {
            EXPECT_FALSE(tabelas.contains(c.Tabela)) << nome.toStdString();
            continue;
        }
        // Fatal, so that ColunasTabela is not asked about a table the schema lacks.
        ASSERT_TRUE(tabelas.contains(c.Tabela)) << "tabela inexistente: " << nome.toStdString();
        EXPECT_TRUE(ColunasTabela(c.Tabela).contains(c.Coluna)) << "coluna inexistente: " << nome.toStdString();
    }
}

class TrocarCodigoPessoa : public TnTesteBanco {
protected:
    // The persons share the registration "111"; the tests tell them apart by code alone.
    static void Pessoa(int codigo, const QString& nome)
    {
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", codigo}, {"NOME", nome}, {"INSCFEDERAL", "111"}});
    }
    // The classification is the code as text (10 gives "10"), so accounts made here differ in it.
    // The bank account is fixed at 1, the one registered for person 300 in the renumbering test.
    static void Conta(int codigo, const QVariant& pessoa)
    {
        Inserir("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", QString::number(codigo)},
                               {"DESCRCONTA", "Conta"}, {"NATURSALDO", 1}, {"MODALIDADECONTA", 4},
                               {"CODIGOPESSOACONTA", pessoa}, {"CODIGOCONTABANC", 1}});
    }
};

// Person 300 becomes 400 while person 301 has rows in some of the same tables, which shows that
// the change is limited to the rows of the old code.
TEST_F(TrocarCodigoPessoa, PessoaMudaDeCodigoEmTodasAsTabelas)
{
    Pessoa(300, "Cliente");
    Pessoa(301, "Outro");
    // One row names the person twice, as holder in CODIGOPESSOAFIN and again in
    // CODIGOPESSOATITULAR; both columns have to change.
    Inserir("PESSOACONTABANC", {{"CODIGOPESSOAFIN", 300}, {"CODIGOCONTABANC", 1}, {"CODIGOPESSOATITULAR", 300}});
    Inserir("PESSOAENDERECO", {{"CODIGOPESSOAFIN", 300}, {"CODIGOENDERECO", 5}});
    Inserir("CLIENTESERVICOESCRIT", {{"CODIGOCLIENTE", 300}, {"CODIGOSERVICOESCRIT", 2}});
    // Same service as the row above, so the client code is the sole difference between the two.
    Inserir("CLIENTESERVICOESCRIT", {{"CODIGOCLIENTE", 301}, {"CODIGOSERVICOESCRIT", 2}});
    Conta(10, 300);
    Conta(11, 301);

    TnTrocarCodigoPessoaFinanceiro troca(300, 400, false);
    troca.Executar();

    // Each text is a table and column that the queries below complete, as in "select count(*) from
    // PESSOAENDERECO where CODIGOPESSOAFIN = 300".
    for (const char* t : {"PESSOAFINANCEIRO where CODIGOPESSOAFIN", "PESSOACONTABANC where CODIGOPESSOAFIN",
                          "PESSOACONTABANC where CODIGOPESSOATITULAR", "PESSOAENDERECO where CODIGOPESSOAFIN",
                          "CLIENTESERVICOESCRIT where CODIGOCLIENTE", "DOVRACONTA where CODIGOPESSOACONTA"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(Valor(QStringLiteral("select count(*) from %1 = 300").arg(QString::fromLatin1(t))).toInt(), 0);
        // Exactly 1, since 300 began with one row in each place: 0 would mean a lost row, 2 a
        // duplicated one.
        EXPECT_EQ(Valor(QStringLiteral("select count(*) from %1 = 400").arg(QString::fromLatin1(t))).toInt(), 1);
    }
    EXPECT_EQ(Contar("CLIENTESERVICOESCRIT", "CODIGOCLIENTE = 301"), 1);
    EXPECT_EQ(Contar("DOVRACONTA", "CODIGOCONTA = 11 and CODIGOPESSOACONTA = 301"), 1);
}

// Covers two refusals made on the codes themselves and then a failure halfway through the
// renumbering; after them the data must be as it was.
TEST_F(TrocarCodigoPessoa, RecusaOuFalhaNaoDeixaNada)
{
    Pessoa(300, "Cliente");
    Pessoa(16, "Existente");
    Conta(10, 300);
    EXPECT_EQ(MensagemDe([] { TnTrocarCodigoPessoaFinanceiro(300, 16, false).Executar(); }),
              "Código de destino já existente. Favor escolher outro código!");
    // Code 300 also exists as a destination, so this message shows that equality is reported ahead
    // of existence.
    EXPECT_EQ(MensagemDe([] { TnTrocarCodigoPessoaFinanceiro(300, 300, false).Executar(); }),
              "Códigos de origem e destino devem ser diferentes!");

    // A row of another table already under the new code: the key clash
    // undoes the tables renumbered before it.
    Inserir("CLIENTESERVICOESCRIT", {{"CODIGOCLIENTE", 300}, {"CODIGOSERVICOESCRIT", 2}});
    // Code 400 has rows here but none in PESSOAFINANCEIRO, so the existing-destination refusal
    // does not apply and the failure comes from the update itself.
    Inserir("CLIENTESERVICOESCRIT", {{"CODIGOCLIENTE", 400}, {"CODIGOSERVICOESCRIT", 2}});
    // The test opens its own transaction and commits it after the failure. Anything Executar had
    // left half done would become permanent and show in the counts below, so it must undo its own
    // work inside a caller's transaction.
    nDMConexao().StartTransaction();
    EXPECT_THROW(TnTrocarCodigoPessoaFinanceiro(300, 400, false).Executar(), EnException);
    nDMConexao().Commit();
    EXPECT_EQ(Contar("PESSOAFINANCEIRO", "CODIGOPESSOAFIN = 300"), 1);
    EXPECT_EQ(Contar("DOVRACONTA", "CODIGOPESSOACONTA = 300"), 1);
    EXPECT_EQ(Contar("PESSOAFINANCEIRO", "CODIGOPESSOAFIN = 400"), 0);
}

// Runs the same copier twice: office 15 is copied to 20, where part of the data already exists,
// and then 20 is moved to 30.
TEST_F(TrocarCodigoPessoa, CopiaDoEscritorioLevaAsTabelasDependentes)
{
    Inserir("ESCRITORIO", {{"CODIGOESCRIT", 15}, {"NOMEESCRIT", "Quinze"}, {"CODIGOTRIBMUNICSERVICO", "0107"}});
    Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 15}, {"CODIGOACERTO", 1}, {"DATAACERTO", QDate(2024, 1, 2)}, {"TIPOACERTO", 1}});
    Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 15}, {"CODIGOACERTO", 2}, {"DATAACERTO", QDate(2024, 1, 3)}, {"TIPOACERTO", 1}});
    // This account refers to the office through CODIGOESCRITORIO, a different column name from the
    // CODIGOESCRIT that the copier filters on.
    Inserir("DOVRACONTA", {{"CODIGOCONTA", 10}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1"}, {"DESCRCONTA", "Conta"},
                           {"NATURSALDO", 1}, {"CODIGOESCRITORIO", 15}});
    // the office's copy already holds settlement 1
    Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 20}, {"CODIGOACERTO", 1}, {"DATAACERTO", QDate(2024, 5, 5)}, {"TIPOACERTO", 2}});

    TnCopiarTabelas copiar;
    copiar.AddEntityByTable("ESCRITORIO", false);
    // The source value comes first, then the one the new rows receive. The field name is in mixed
    // case here and in capitals in the second run.
    copiar.SetarValorFiltro("CodigoEscrit", 15, 20);
    // Three source rows are candidates (the office and settlements 1 and 2), but 20 already has
    // settlement 1, which is neither copied nor counted.
    EXPECT_EQ(copiar.Executar(false, false, true), 2);   // the office and settlement 2
    EXPECT_EQ(Contar("ESCRITORIO", "CODIGOESCRIT = 20 and NOMEESCRIT = 'Quinze' and CODIGOTRIBMUNICSERVICO = '0107'"), 1);
    // Type 2 is the value office 20 had before; the source's settlement 1 has type 1, so the
    // existing row was not overwritten.
    EXPECT_EQ(Contar("DOVRAACERTO", "CODIGOESCRIT = 20 and CODIGOACERTO = 1 and TIPOACERTO = 2"), 1);
    EXPECT_EQ(Contar("DOVRAACERTO", "CODIGOESCRIT = 20 and CODIGOACERTO = 2"), 1);
    EXPECT_EQ(Contar("DOVRAACERTO", "CODIGOESCRIT = 15"), 2);

    // Moved: the source rows go and the references follow.
    Inserir("DOVRACONTA", {{"CODIGOCONTA", 11}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "2"}, {"DESCRCONTA", "Outra"},
                           {"NATURSALDO", 1}, {"CODIGOESCRITORIO", 20}});
    // AddEntityByTable is not called again, yet the next run must still move the office and its
    // dependent rows: Clear is expected to leave the entities in place.
    copiar.Clear();
    copiar.SetarValorFiltro("CODIGOESCRIT", 20, 30);
    copiar.Executar(true, false, false);
    EXPECT_EQ(Contar("ESCRITORIO", "CODIGOESCRIT = 20"), 0);
    // The two are the settlement 1 that was office 20's own and the settlement 2 copied from 15.
    EXPECT_EQ(Contar("DOVRAACERTO", "CODIGOESCRIT = 30"), 2);
    EXPECT_EQ(Contar("DOVRAACERTO", "CODIGOESCRIT = 20"), 0);
    // Account 10 stays with office 15: the copy did not redirect references, and the move concerns
    // just those to 20.
    EXPECT_EQ(Contar("DOVRACONTA", "CODIGOESCRITORIO = 15"), 1);
    EXPECT_EQ(Contar("DOVRACONTA", "CODIGOCONTA = 11 and CODIGOESCRITORIO = 30"), 1);
}

} // namespace
