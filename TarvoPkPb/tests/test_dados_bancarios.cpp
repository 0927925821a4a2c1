// Bank data of the cash accounts for the conversion: the offices of the bank
// accounts (an association list, nothing written) and the bank data of the
// cash accounts of old issued cheques (written in one transaction); the menu
// entries of these dialogs, of the chart association and of the cash-account
// view.
#include "nTestes.h"
#include "nFormTeste.h"
#include "nDPDadosBancariosCaixaConta_U.h"
#include "nDPDadosBancariosPessoaContaBanc_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "registration/nAction.h"
#include "registration/nDMClientDataSet.h"
#include "transacoes/TarvoMigracaoDovra.h"
#include <QSqlQuery>

namespace {

// Stores one cash account with the bank columns the caller gives and zero in the three rate
// columns. Passing {} hands over an invalid QVariant, which is how the tests make an account
// without bank data: account 4 of CaixaContaBanco reads back as "|||".
void ContaCaixa(int codigo, const QVariant& banco, const QVariant& agencia, const QVariant& conta, const QVariant& digito)
{
    InserirLinha("CAIXACONTA", {{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", QStringLiteral("Conta %1").arg(codigo)},
                                {"CODIGOBANCO", banco}, {"NUMEROAGENCIA", agencia}, {"NUMEROCONTA", conta},
                                {"DIGITOCONTA", digito}, {"TAXAMULTACONTA", 0}, {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0}});
}

// Seeds bank 1, its branch 100 and two offices before each test. The number of offices matters:
// with two the association dialog waits for the user, with one it answers by itself, so a change
// to these rows changes what the derived tests see.
class DialogoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 1}, {"NOMEBANCO", "Banco Um"}});
        Inserir("AGENCIA", {{"CODIGOAGENCIABANC", 10}, {"CODIGOBANCO", 1}, {"NUMEROAGENCIA", 100}, {"NOMEAGENCIA", "Centro"}});
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório Um"}});
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 2}, {"NOMEESCRIT", "Escritório Dois"}});
    }
    void TearDown() override
    {
        // The module was given the address of m_form in AbrirComo, so its guard is released while
        // that form still exists and before the base class tears the database down.
        m_guarda.reset();
        TnTesteBanco::TearDown();
    }
    // The dialog as the program opens it, on a form of the test.
    template <class T>
    T* AbrirComo(const QString& classe)
    {
        // A test may open the dialog twice. The earlier guard is released first, because replacing
        // m_form further down destroys the form that the earlier module was given.
        m_guarda.reset();
        T* dp = CriarDMNovoComo<T>(classe);
        // EXPECT and a plain return are used because the ASSERT macros return without a value and
        // cannot stand in a function that returns a pointer. Callers assert on the result.
        EXPECT_NE(dp, nullptr);
        if (!dp) return nullptr;
        m_guarda = std::make_unique<TnDMGuard>(dp);
        m_form = std::make_unique<TnFormProcessoTeste>();
        // The form is set before DepoisConfigurar because the dialog may ask it to close during
        // that call. A caller can therefore receive a dialog whose list is already built.
        dp->nSetForm(m_form.get());
        dp->DepoisConfigurar(m_form.get());
        return dp;
    }
    // Declared before m_guarda on purpose of lifetime: members are destroyed in reverse order, so
    // the guard goes first and the form after it.
    std::unique_ptr<TnFormProcessoTeste> m_form;
    std::unique_ptr<TnDMGuard> m_guarda;
};

// Four accounts that must become two rows: 1 and 2 share bank 1, branch 100, account 5555-7 and
// count once, 3 is account 6666-1, and 4 has nothing to associate.
class PessoaContaBanc : public DialogoTeste {
protected:
    void SetUp() override
    {
        DialogoTeste::SetUp();
        ContaCaixa(1, 1, 100, 5555, "7");
        ContaCaixa(2, 1, 100, 5555, "7");   // the same bank account
        ContaCaixa(3, 1, 100, 6666, "1");
        ContaCaixa(4, {}, {}, {}, {});      // no bank data
    }
    // Keeps the dialog in m_dp as well as returning it, since Escritorio works on m_dp. Escritorio
    // must not be called before this has succeeded.
    TnDPDadosBancariosPessoaContaBanc* Abrir()
    {
        m_dp = AbrirComo<TnDPDadosBancariosPessoaContaBanc>(QStringLiteral("TnDPDadosBancariosPessoaContaBanc"));
        return m_dp;
    }
    TnDPDadosBancariosPessoaContaBanc* m_dp = nullptr;
    // Answers one row as the user would, with edit, office and post. Rows count from 1, and the
    // cursor stays on the row, so a test can read the looked-up office name straight afterwards.
    void Escritorio(int linha, const QVariant& escrit)
    {
        m_dp->kbmMemTable()->SetRecNo(linha);
        m_dp->kbmMemTable()->Edit();
        m_dp->kbmMemTable()->FieldByName("CODIGOESCRIT")->SetValue(escrit);
        m_dp->kbmMemTable()->Post();
    }
    // (bank, branch, account, digit, office) of the association list.
    static QStringList Lista(TnClientDataSet* ds)
    {
        // Each row becomes one text such as "1|100|5555|7|2", so a single comparison covers the
        // values, the number of rows and their order. The walk leaves the cursor at the end of the
        // data set.
        QStringList r;
        ds->First();
        while (!ds->Eof()) {
            QStringList l;
            for (const char* c : {"CodigoBanco", "NumeroAgencia", "NumeroConta", "DigitoConta", "CodigoEscrit"})
                l << ds->FieldByName(c)->AsString();
            r << l.join('|');
            ds->Next();
        }
        return r;
    }
};

TEST_F(PessoaContaBanc, ListaCadaContaBancariaUmaVezEPedeOEscritorio)
{
    auto* dp = Abrir();
    ASSERT_NE(dp, nullptr);
    TnClientDataSet* t = dp->kbmMemTable();
    ASSERT_EQ(t->RecordCount(), 2);
    t->First();
    EXPECT_EQ(t->FieldByName("NumeroConta")->AsString(), "5555");
    EXPECT_EQ(t->FieldByName("NomeBanco")->AsString(), "Banco Um");
    EXPECT_EQ(t->FieldByName("NomeAgencia")->AsString(), "Centro");
    // The columns that identify the bank account are locked; the office is the answer the dialog
    // needs.
    for (const char* c : {"CodigoBanco", "NumeroAgencia", "NumeroConta", "DigitoConta"})
        EXPECT_TRUE(t->FieldByName(c)->ReadOnly) << c;
    EXPECT_TRUE(t->FieldByName("CODIGOESCRIT")->Required);
    // Two offices: the user answers, nothing closes by itself.
    EXPECT_FALSE(dp->FGravouCDS);
    // The form counts the closings the dialog asks for. It is 0 here because the choice between
    // offices 1 and 2 is open; the next test gets 1 with a single office.
    EXPECT_EQ(m_form->Fechamentos, 0);
    EXPECT_EQ(m_form->Grade, t);

    // An office that does not exist is refused and cleared.
    t->First();
    t->Edit();
    // The refusal comes from the assignment itself, before any Post, and MensagemDe returns the
    // text of the exception.
    EXPECT_EQ(MensagemDe([&] { t->FieldByName("CODIGOESCRIT")->SetValue(9); }), "9 não é um código de escritório válido");
    EXPECT_TRUE(t->FieldByName("CODIGOESCRIT")->IsNull());
    t->Cancel();

    // An office missing: the list stays empty and not built.
    Escritorio(1, 2);
    // The name is looked up from the code just given: office 2 on row 1, where Escritorio left the
    // cursor.
    EXPECT_EQ(t->FieldByName("Nome")->AsString(), "Escritório Dois");
    // Row 1 has its office, so the message names the second bank account alone, 6666-1.
    EXPECT_EQ(MensagemDe([&] { dp->GravaDadosCDS(); }),
              "Faltou informar os dados do escritorio para:\r\nBanco = 1\r\nAgência = 100\r\nConta/DV = 6666-1\r\n");
    // Row 1 was complete and still adds nothing: the list is built whole or stays empty.
    EXPECT_TRUE(dp->nContaEscrit()->IsEmpty());
    EXPECT_FALSE(dp->FGravouCDS);

    // The failed attempt leaves the dialog usable. Answering the remaining row and calling
    // GravaDadosCDS again is enough.
    Escritorio(2, 1);
    dp->GravaDadosCDS();
    EXPECT_TRUE(dp->FGravouCDS);
    // What the conversion reads, through the interface it knows.
    TnFonteContaEscrit* fonte = dp;
    // The two rows get different offices, 2 and 1, so an answer attached to the wrong bank account
    // would show here.
    EXPECT_EQ(Lista(fonte->ListaContaEscrit()), (QStringList{"1|100|5555|7|2", "1|100|6666|1|1"}));
    // Nothing is written.
    EXPECT_EQ(Contar("PESSOACONTABANC"), 0);
    EXPECT_EQ(Contar("CONVERSAOCONTAESCRIT"), 0);
}

TEST_F(PessoaContaBanc, UmEscritorioSoOuNenhumaContaFechamSozinhos)
{
    // Must run before Abrir, because the automatic answer is given while the dialog opens. With
    // office 1 left alone, both rows take it and the list is built without a call to GravaDadosCDS
    // here.
    nDMConexao().ExecuteDirect("delete from ESCRITORIO where CODIGOESCRIT = 2");
    auto* dp = Abrir();
    ASSERT_NE(dp, nullptr);
    EXPECT_TRUE(dp->FGravouCDS);
    EXPECT_EQ(Lista(dp->nContaEscrit()), (QStringList{"1|100|5555|7|1", "1|100|6666|1|1"}));
    // AbrirComo makes a new form each time, so this count belongs to the current opening. The 1
    // expected at the end of the test is not added to this one.
    EXPECT_EQ(m_form->Fechamentos, 1);
    // A run after the list is built keeps the answers.
    dp->Executar();
    EXPECT_EQ(dp->kbmMemTable()->FieldByName("CODIGOESCRIT")->AsInteger(), 1);

    // With bank, branch and number removed from the accounts, the next opening has no row to show.
    nDMConexao().ExecuteDirect("update CAIXACONTA set CODIGOBANCO = NULL, NUMEROAGENCIA = NULL, NUMEROCONTA = NULL");
    dp = Abrir();
    ASSERT_NE(dp, nullptr);
    EXPECT_TRUE(dp->kbmMemTable()->IsEmpty());
    EXPECT_TRUE(dp->nContaEscrit()->IsEmpty());
    // The dialog closes itself in this case too, but with the flag false. A closed dialog
    // therefore does not prove that a list was built; FGravouCDS tells the two apart.
    EXPECT_FALSE(dp->FGravouCDS);
    EXPECT_EQ(m_form->Fechamentos, 1);
}

// Works on a cheque table that the fixture creates itself and drops again in TearDown; left
// behind, it would make the create statement of the next SetUp fail.
class CaixaContaBanco : public DialogoTeste {
protected:
    void SetUp() override
    {
        DialogoTeste::SetUp();
        nDMConexao().ExecuteDirect("create table CHEQUEEMITIDOBACKUP (SEQCHEQUE INTEGER NOT NULL, CODIGOCAIXACONTA SMALLINT, "
                                   "PRIMARY KEY (SEQCHEQUE))");
        ContaCaixa(1, 1, {}, 5555, "7");     // bank known, branch missing
        ContaCaixa(2, {}, {}, {}, {});       // nothing
        ContaCaixa(3, 1, 100, 6666, "1");    // complete
        ContaCaixa(4, {}, {}, {}, {});       // no cheque
        int seq = 0;
        // Cheques 1 to 4 belong to accounts 1, 2, 2 and 3. Account 2 must appear once despite two
        // cheques, 3 is already complete and 4 has no cheque, which leaves rows for accounts 1 and
        // 2.
        for (int caixa : {1, 2, 2, 3}) Inserir("CHEQUEEMITIDOBACKUP", {{"SEQCHEQUE", ++seq}, {"CODIGOCAIXACONTA", caixa}});
    }
    void TearDown() override
    {
        m_guarda.reset();
        // A test that stops halfway may leave transactions open, possibly nested, so they are
        // rolled back in a loop before the table is dropped.
        auto& con = nDMConexao();
        while (con.InTransaction()) con.RollBack();
        if (TabelaExisteBanco("CHEQUEEMITIDOBACKUP")) con.ExecuteDirect("drop table CHEQUEEMITIDOBACKUP");
        DialogoTeste::TearDown();
    }
    TnDPDadosBancariosCaixaConta* Abrir()
    {
        return AbrirComo<TnDPDadosBancariosCaixaConta>(QStringLiteral("TnDPDadosBancariosCaixaConta"));
    }
    // Reads the account from the database and not from the dialog, so it shows what was really
    // stored. Nulls become empty parts, as in "1||5555|7" for a missing branch, and padding is
    // trimmed.
    static QString Banco(int caixa)
    {
        QSqlQuery q = nDMConexao().Executar("select CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, DIGITOCONTA from CAIXACONTA "
                                            "where CODIGOCAIXACONTA = ?", {caixa});
        // An account that does not exist gives an empty text, which differs from the "|||" of an
        // account without bank data.
        if (!q.next()) return {};
        QStringList r;
        for (int i = 0; i < 4; ++i) r << (q.value(i).isNull() ? QString() : q.value(i).toString().trimmed());
        return r.join('|');
    }
};

TEST_F(CaixaContaBanco, CompletaAsContasDosChequesNumaTransacao)
{
    auto* dp = Abrir();
    ASSERT_NE(dp, nullptr);
    EXPECT_EQ(m_form->Caption, "Dados Bancários da Conta Caixa");
    TnClientDataSet* t = dp->kbmMemTable();
    ASSERT_EQ(t->RecordCount(), 2);
    t->First();
    EXPECT_EQ(t->FieldByName("CodigoCaixaConta")->AsInteger(), 1);
    EXPECT_EQ(t->FieldByName("Atualizar")->AsInteger(), 1);   // its bank code is known
    EXPECT_EQ(t->FieldByName("NomeBanco")->AsString(), "Banco Um");
    EXPECT_TRUE(t->FieldByName("CodigoCaixaConta")->ReadOnly);
    t->Next();
    EXPECT_EQ(t->FieldByName("CodigoCaixaConta")->AsInteger(), 2);
    EXPECT_EQ(t->FieldByName("Atualizar")->AsInteger(), 0);
    // Account 1 starts with Atualizar at 1, yet an untouched dialog reports no change.
    EXPECT_FALSE(dp->TemAlteracao());

    // The first row is written, the second stops the save: nothing stays.
    t->First();
    t->Edit();
    t->FieldByName("NumeroAgencia")->SetValue(100);
    t->Post();
    // Account 1 now has its branch, but account 2 still has Atualizar at 0, and that stops the
    // save.
    EXPECT_EQ(MensagemDe([&] { dp->actGravarExecute(); }), "Faltou informar os dados bancários da conta caixa 2");
    // The branch 100 posted in the grid is absent from the database, so the update of account 1
    // was undone with the rest.
    EXPECT_EQ(Banco(1), "1||5555|7");
    EXPECT_FALSE(dp->FGravouDB);
    EXPECT_EQ(m_form->Fechamentos, 0);
    // The failure must also close its transaction, or later statements would run inside it.
    EXPECT_EQ(nDMConexao().TransactionDepth(), 0);

    t->Last();
    t->Edit();
    // Bank 0 counts as no bank and keeps Atualizar at 0, while bank 1 turns it to 1. The flag
    // follows the assignment, with the row still in edit.
    t->FieldByName("CodigoBanco")->SetValue(0);
    EXPECT_EQ(t->FieldByName("Atualizar")->AsInteger(), 0);
    t->FieldByName("CodigoBanco")->SetValue(1);
    EXPECT_EQ(t->FieldByName("Atualizar")->AsInteger(), 1);
    EXPECT_TRUE(dp->TemAlteracao());
    t->FieldByName("NumeroConta")->SetValue(7777);
    t->FieldByName("DigitoConta")->SetValue("3");
    dp->actGravarExecute();   // posts the row in edit first
    // The branch typed before the failed save was kept in the dialog and is written now.
    EXPECT_EQ(Banco(1), "1|100|5555|7");
    EXPECT_EQ(Banco(2), "1||7777|3");   // the branch is not asked for
    EXPECT_EQ(Banco(4), "|||");
    EXPECT_TRUE(dp->FGravouDB);
    EXPECT_FALSE(dp->TemAlteracao());
    EXPECT_EQ(m_form->Fechamentos, 1);
    // The count covers the rows written, accounts 1 and 2.
    EXPECT_EQ(dp->MsgTree().Textos(ntMsgConfirmacao), QStringList{"Dados bancários gravados em 2 conta(s) caixa."});
}

class MenusContaCaixa : public TnTesteBanco {};

TEST_F(MenusContaCaixa, CadaClasseCriaSuasEntradas)
{
    // An expected menu entry, field by field. In Caso below, an empty list of entries means the
    // class must offer nothing to those modules.
    struct Entrada { QString categoria, caption; int ordem; bool separador, direito; };
    struct Caso { const char* classe; QSet<int> modulos; QList<Entrada> entradas; };
    const QString associar = QStringLiteral("Associar Contas Caixa com Planos Contas");
    const QString vincular = QStringLiteral("Converter Novo Financeiro - Vincular Código do Escritório com Contas Bancárias");
    // The same class appears with different modules because the module decides the category, the
    // order and whether there is an entry at all. The contas view has a path and order 12 in
    // nmTarvo, but an empty category and order 0 in nmDovra.
    const Caso casos[] = {
        {"TTarvoDCCaixaConta", {nmTarvo}, {{"01 Cadastros\\30 Contas Caixa\\00 Consultas", "Contas", 12, false, true}}},
        {"TTarvoDCCaixaConta", {nmDovra}, {{"", "Contas", 0, false, false}}},
        {"TTarvoDPAssociarContaCaixaPlanoContas", {nmTarvo}, {{"00 Cadastros", associar, 0, false, false}}},
        {"TTarvoDPAssociarContaCaixaPlanoContas", {nmDovra}, {{"00 Cadastros", associar, 0, false, false}}},
        {"TnDPDadosBancariosPessoaContaBanc", {nmTarvo}, {{"02 Movimentos", vincular, 200, true, false}}},
        {"TnDPDadosBancariosPessoaContaBanc", {nmDovra}, {}},
        {"TnDPDadosBancariosCaixaConta", {nmTarvo}, {{"02 Movimentos", "Dados Bancários da Conta Caixa", 5, false, false}}},
        {"TnDPDadosBancariosCaixaConta", {nmRavla}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.classe);
        TnDataModule* dm = CriarDMNovo(QString::fromLatin1(c.classe));
        ASSERT_NE(dm, nullptr);
        TnDMGuard guarda(dm);
        TnActionList lista;
        // The classes come from two families that each have their own GerarPrincAction, so the
        // cast decides which one is called.
        if (auto* p = dynamic_cast<TnDMPowerParam*>(dm)) p->GerarPrincAction(lista, {}, c.modulos);
        else if (auto* r = dynamic_cast<TnDMClientDataSet*>(dm)) r->GerarPrincAction(lista, {}, c.modulos);
        // Asserted, because the loop reads c.entradas with the same index and must not run past
        // it.
        ASSERT_EQ(int(lista.Actions().size()), int(c.entradas.size()));
        for (size_t i = 0; i < lista.Actions().size(); ++i) {
            const TnAction& a = *lista.Actions()[i];
            const Entrada& e = c.entradas[qsizetype(i)];
            EXPECT_EQ(a.Name, QStringLiteral("act") + QString::fromLatin1(c.classe));
            EXPECT_EQ(a.Category, e.categoria);
            EXPECT_EQ(a.Caption, e.caption);
            EXPECT_EQ(a.Index, e.ordem);
            EXPECT_EQ(a.Separador, e.separador);
            EXPECT_EQ(a.ControlaDireito(), e.direito);
            EXPECT_FALSE(a.CriarMenu);
        }
    }
}

// Account 7 is stored before account 3 and must come second, so the order comes from the view and
// not from the insertion.
TEST_F(MenusContaCaixa, ConsultaDasContasCaixaEmOrdemDeCodigo)
{
    ContaCaixa(7, 1, 100, 5555, "7");
    ContaCaixa(3, {}, {}, {}, {});
    TnDataModule* dm = CriarDMNovo(QStringLiteral("TTarvoDCCaixaConta"));
    ASSERT_NE(dm, nullptr);
    TnDMGuard guarda(dm);
    auto* dc = dynamic_cast<TnDMClientDataSet*>(dm);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->PegarTipoObjeto(), 2);
    dc->Abrir();
    TnClientDataSet* ds = dc->nClientDataSet;
    ASSERT_EQ(ds->RecordCount(), 2);
    ds->First();
    EXPECT_EQ(dc->Campo("CODIGOCAIXACONTA")->AsInteger(), 3);
    ds->Next();
    EXPECT_EQ(dc->Campo("CODIGOCAIXACONTA")->AsInteger(), 7);
    EXPECT_EQ(dc->Campo("NUMEROCONTA")->AsString(), "5555");
    EXPECT_EQ(dc->Campo("CODIGOBANCO")->DisplayLabel, "Banco");
}

} // namespace
