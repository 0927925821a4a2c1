// The registration of the persons' bank accounts: each holder numbers its
// own accounts, and an account still tied to the chart of accounts or named
// by an own cheque is never deleted.
#include "nTestes.h"
#include "cadastros/KestuDMPessoaContaBanc_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"

namespace {

// Persons 1 and 2, bank 1 and its agency 10 are the common ground of the tests; the accounts are
// left to each test, because their numbering and deletion are what is examined.
class ContaBancariaPessoa : public TnTesteBanco {
protected:
    void SetUp() override
    {
        // The base goes first, since the inserts below need the database it prepares.
        TnTesteBanco::SetUp();
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 1}, {"NOME", "ESCRITORIO UM"}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 2}, {"NOME", "CLIENTE DOIS"}});
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 1}, {"NOMEBANCO", "Banco Um"}});
        Inserir("AGENCIA", {{"CODIGOAGENCIABANC", 10}, {"CODIGOBANCO", 1}, {"NUMEROAGENCIA", 100}, {"NOMEAGENCIA", "Centro"}});
    }
    // Returns a borrowed pointer: m_guarda owns the module, so the pointer is good until the next
    // Abrir or m_guarda.reset().
    TKestuDMPessoaContaBanc* Abrir()
    {
        // Releases the previous module before the new one is created. The assignment below would
        // do it too late, with both alive for a moment.
        m_guarda.reset();
        auto* dm = CriarDMNovoComo<TKestuDMPessoaContaBanc>(QStringLiteral("TKestuDMPessoaContaBanc"));
        // Guarded before opening, so the module is released even if Abrir throws.
        m_guarda = std::make_unique<TnDMGuard>(dm);
        dm->Abrir();
        return dm;
    }
    // The bank's number derives from the account code alone (1 gives "9001"), so account 1 of
    // person 1 and account 1 of person 2 differ just by holder.
    static void Conta(int pessoa, int conta)
    {
        Inserir("PESSOACONTABANC", {{"CODIGOPESSOAFIN", pessoa}, {"CODIGOCONTABANC", conta}, {"CODIGOAGENCIABANC", 10},
                                    {"NRCONTABANC", QStringLiteral("%1").arg(9000 + conta)}, {"DGCONTABANC", "1"}});
    }
    std::unique_ptr<TnDMGuard> m_guarda;
};

// The account code is never set here; the data module has to supply it. Person 1 gets 1 and 2, and
// person 2 starts again at 1.
TEST_F(ContaBancariaPessoa, CadaTitularNumeraAsSuasContas)
{
    TKestuDMPessoaContaBanc* dm = Abrir();
    const struct {
        int pessoa;
        const char* numero;
        int esperado;
    } casos[] = {{1, "1111", 1}, {1, "2222", 2}, {2, "3333", 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        dm->nClientDataSet->Append();
        dm->Campo(QStringLiteral("CODIGOPESSOAFIN"))->SetValue(c.pessoa);
        dm->Campo(QStringLiteral("CODIGOAGENCIABANC"))->SetValue(10);
        dm->Campo(QStringLiteral("NRCONTABANC"))->SetAsString(QString::fromLatin1(c.numero));
        dm->Gravar();
        // Read back from the table by the bank's number, which is different in each case, rather
        // than from the dataset.
        EXPECT_EQ(Valor(QStringLiteral("select CODIGOCONTABANC from PESSOACONTABANC where NRCONTABANC = ?"),
                        {QString::fromLatin1(c.numero)})
                      .toInt(),
                  c.esperado);
    }
}

// Account 1 of person 1 named in one place at a time; account 2 is free.
TEST_F(ContaBancariaPessoa, ContaEmUsoNaoEExcluida)
{
    // The chart account names the holder in CODIGOPESSOACONTA. The cheque row has no person
    // column: its office code 1 stands for person 1, so the check has to match office and holder
    // by code.
    const struct {
        const char* tabela;
        QVariantMap linha;
        const char* lugar;
    } casos[] = {
        {"DOVRACONTA",
         {{"CODIGOCONTA", 12}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.2"}, {"DESCRCONTA", "BANCO"}, {"NATURSALDO", 1},
          {"MODALIDADECONTA", 4}, {"CODIGOPESSOACONTA", 1}, {"CODIGOCONTABANC", 1}},
         "Plano de Contas"},
        {"DOVRACHEQUE",
         {{"CODIGOESCRIT", 1}, {"CODIGOCHEQUE", 1}, {"CODIGOBANCO", 1}, {"CODIGOAGENCIABANC", 10}, {"CODIGOCONTABANC", 1},
          {"NUMEROCHEQUE", 15}, {"VALOR", "50.00"}, {"TIPOCHEQUE", 1}, {"STATUSCHEQUE", 6}},
         "Cheques"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tabela);
        // Clears the tables of both cases, so that the row left by the previous round cannot be
        // what blocks the deletion in this one.
        for (const auto& outro : casos) ExecutarOutroDesktop(QStringLiteral("delete from %1").arg(QString::fromLatin1(outro.tabela)));
        ExecutarOutroDesktop(QStringLiteral("delete from PESSOACONTABANC"));
        Conta(1, 1);
        Conta(1, 2);
        Conta(2, 1);   // another holder's account 1 is not the one named
        Inserir(QString::fromLatin1(caso.tabela), caso.linha);
        TKestuDMPessoaContaBanc* dm = Abrir();
        // Excluir works on the current record, so a failed Locate must end the test instead of
        // deleting another account.
        ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOPESSOAFIN;CODIGOCONTABANC"), {1, 1}));
        try {
            dm->Excluir();
            // Reached when Excluir throws nothing.
            ADD_FAILURE() << "account 1 of person 1 deleted";
        } catch (const EnException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("A conta bancária não pode ser excluída: ela é usada em %1.").arg(QString::fromUtf8(caso.lugar)));
        }
        // Drops whatever the refused deletion left pending before the module is used again.
        dm->Cancelar();
        EXPECT_EQ(Contar(QStringLiteral("PESSOACONTABANC"), QStringLiteral("CODIGOPESSOAFIN = 1 and CODIGOCONTABANC = 1")), 1);
        // Each of these shares one half of the key with the account in use, (1, 1). A check that
        // compared the account code or the holder alone would wrongly refuse one of them.
        for (const QVariantList& livre : {QVariantList{1, 2}, QVariantList{2, 1}}) {
            ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOPESSOAFIN;CODIGOCONTABANC"), livre));
            dm->Excluir();
        }
        // Three accounts were inserted and two deleted; the one left is the account in use.
        EXPECT_EQ(Contar(QStringLiteral("PESSOACONTABANC")), 1);
        // The module is closed before the next round deletes the rows it has loaded.
        m_guarda.reset();
    }
}

// Deleted on screen before another desktop issued a cheque from it: the
// save checks again and keeps the account.
TEST_F(ContaBancariaPessoa, ExclusaoConfereDeNovoAoGravar)
{
    Conta(1, 1);
    TKestuDMPessoaContaBanc* dm = Abrir();
    ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOPESSOAFIN;CODIGOCONTABANC"), {1, 1}));
    // Deletes straight in the dataset, without going through Excluir; the row stays in the table
    // until Gravar.
    dm->nClientDataSet->Delete();
    // The cheque arrives between the deletion on screen and the save, so a check made when the
    // module opened could not have seen it.
    InserirOutroDesktop(QStringLiteral("DOVRACHEQUE"), {{"CODIGOESCRIT", 1}, {"CODIGOCHEQUE", 1}, {"CODIGOBANCO", 1},
                                                        {"CODIGOAGENCIABANC", 10}, {"CODIGOCONTABANC", 1}, {"NUMEROCHEQUE", 15},
                                                        {"VALOR", "50.00"}, {"TIPOCHEQUE", 1}, {"STATUSCHEQUE", 6}});
    EXPECT_THROW(dm->Gravar(), EnException);
    EXPECT_EQ(Contar(QStringLiteral("PESSOACONTABANC")), 1);
}

} // namespace
