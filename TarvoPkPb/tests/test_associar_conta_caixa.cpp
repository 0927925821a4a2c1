// Association of the cash accounts with the chart of financial accounts: the
// accounts listed, the checks of a row (analytic, asset group, modality
// against the bank data) and the update in one transaction.
#include "nTestes.h"
#include "nFormTeste.h"
#include "TarvoDPAssociarContaCaixaPlanoContas_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"

namespace {

const QString kAjuda = QStringLiteral("Para realizar a configuração da modalidade das contas, utilize o botão Plano Receita/Despesa");

// Runs the process data module against a test form. Associar works on the table in memory, while
// Plano and Contar read the database, so a test can tell an accepted row from a stored one.
class AssociarContaCaixa : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Groups 1 asset, 2 liability, the others statement.
        QVariantMap cfg{{"CODIGOCFGCONTA", "1"}};
        for (int g = 1; g <= 9; ++g) {
            cfg.insert(QStringLiteral("MASCGRUPO%1").arg(g), "9.9.99");
            cfg.insert(QStringLiteral("NATURGRUPO%1").arg(g), 1);
            cfg.insert(QStringLiteral("TIPOGRUPO%1").arg(g), g == 1 ? 1 : g == 2 ? 2 : 3);
        }
        Inserir("DOVRACFGCONTA", cfg);
        // The account code is 100 plus its modality: m = 4 gives account 104, classification
        // 1.1.04, modality 4. The first digit puts these six accounts in group 1, the asset group,
        // so the modality is what decides in the tests that use them.
        for (int m = 0; m <= 5; ++m) Conta(100 + m, 2, QStringLiteral("1.1.0%1").arg(m), m);
        Conta(200, 1, "2", 1);       // synthetic, in a liability group
        Conta(201, 2, "2.1", 1);     // analytic, in a liability group
        // Cash account 1 has bank data, 2 has none, and 3 already has plan account 101, which
        // keeps it out of the list.
        Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", 1}, {"DESCRCAIXACONTA", "Banco"}, {"CODIGOBANCO", 341},
                               {"NUMEROAGENCIA", 100}, {"NUMEROCONTA", 5555}, {"DIGITOCONTA", "7"},
                               {"TAXAMULTACONTA", 0}, {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0}});
        Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", 2}, {"DESCRCAIXACONTA", "Caixa"},
                               {"TAXAMULTACONTA", 0}, {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0}});
        Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", 3}, {"DESCRCAIXACONTA", "Já associada"}, {"CODIGOCAIXAPLANO", 101},
                               {"TAXAMULTACONTA", 0}, {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0}});
        m_dp = CriarDMNovoComo<TTarvoDPAssociarContaCaixaPlanoContas>(QStringLiteral("TTarvoDPAssociarContaCaixaPlanoContas"));
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        m_dp->nSetForm(&m_form);
        // Loads the list of cash accounts, so the rows above have to be inserted before it. A
        // later test calls it again after changing the table.
        m_dp->DepoisConfigurar(&m_form);
    }
    void TearDown() override
    {
        // Left to the destructor, the guard would be released only after the base fixture was
        // taken down.
        m_guarda.reset();
        TnTesteBanco::TearDown();
    }
    static void Conta(int codigo, int tipo, const QString& classif, int modalidade)
    {
        Inserir("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"TIPOCONTA", tipo}, {"CLASSIFCONTA", classif},
                               {"DESCRCONTA", QStringLiteral("Conta %1").arg(codigo)}, {"NATURSALDO", 1},
                               {"MODALIDADECONTA", modalidade}});
    }
    TnClientDataSet* T() const { return m_dp->FMemTable(); }
    // Puts `conta` on the row of `caixa` and posts it; the message of the
    // refusal, empty when accepted.
    QString Associar(int caixa, int conta)
    {
        // A failed Locate is reported but does not stop the method; the edit below would then fall
        // on whatever row is current.
        EXPECT_TRUE(T()->Locate("CodigoCaixaConta", {caixa}));
        T()->Edit();
        T()->FieldByName("CodigoConta")->SetValue(conta);
        QString msg;
        try {
            T()->Post();
        } catch (const EnException& e) {
            // The row stays in edit after a refusal, so the caller has to Cancel before it uses
            // Associar again.
            msg = e.Message();
        }
        return msg;
    }
    // A null plan account comes back as 0.
    static int Plano(int caixa) { return Valor("select CODIGOCAIXAPLANO from CAIXACONTA where CODIGOCAIXACONTA = ?", {caixa}).toInt(); }

    // Declared before m_guarda, so it is destroyed after it.
    TnFormProcessoTeste m_form;
    TTarvoDPAssociarContaCaixaPlanoContas* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

TEST_F(AssociarContaCaixa, ListaAsContasCaixaSemPlano)
{
    EXPECT_EQ(m_form.Caption, "Associação Plano Conta / Conta Caixa");
    EXPECT_EQ(m_form.Grade, T());
    ASSERT_EQ(T()->RecordCount(), 2);
    T()->First();
    EXPECT_EQ(T()->FieldByName("CodigoCaixaConta")->AsInteger(), 1);
    EXPECT_EQ(T()->FieldByName("DescrCaixaConta")->AsString(), "Banco");
    T()->Next();
    EXPECT_EQ(T()->FieldByName("CodigoCaixaConta")->AsInteger(), 2);
    EXPECT_TRUE(T()->FieldByName("CodigoCaixaConta")->ReadOnly);
    EXPECT_FALSE(m_dp->FExecutou);
}

TEST_F(AssociarContaCaixa, ModalidadeConformeOsDadosBancarios)
{
    const QString semBanco = QStringLiteral(
        "A conta 104 tem modalidade \"Conta Bancária\" e não pode ser associada a uma conta caixa que não possui "
        "informações bancárias. Utilize uma conta com modalidade \"Conta Caixa\" ou \"Conta Cheque\". \r\n") + kAjuda;
    auto comBanco = [](int conta, const char* descr) {
        return QStringLiteral("A conta %1 tem modalidade \"%2\" e não pode ser associada a uma conta caixa que possui "
                              "informações bancárias. Utilize uma conta com modalidade \"Conta Bancária\". \r\n")
                   .arg(conta).arg(QString::fromUtf8(descr)) + kAjuda;
    };
    auto fora = [](int conta, const char* descr) {
        return QStringLiteral("A conta %1 tem modalidade \"%2\".\r\nA modalidade dever ser: Conta Caixa, "
                              "Conta Cheque Pré-Datado, Conta Cheque ou Conta Bancária.\r\nUtilize o botão Plano "
                              "Receita/Despesa para realizar a configuração da modalidade das contas")
            .arg(conta).arg(QString::fromUtf8(descr));
    };
    struct Caso { int caixa; int conta; QString msg; };
    // Six modalities on a cash account with bank data, then on one without. Modalities 0 and 5 get
    // the same message on both, whatever the bank data. Modality 4 passes on cash account 1 alone,
    // and 1 to 3 pass on cash account 2 alone. An empty msg means accepted.
    const Caso casos[] = {
        {1, 100, fora(100, "Não se aplica")},
        {1, 101, comBanco(101, "Conta Caixa")},
        {1, 102, comBanco(102, "Conta Cheque Pré-Datado")},
        {1, 103, comBanco(103, "Conta Cheque")},
        {1, 104, {}},
        {1, 105, fora(105, "Conta Moeda")},
        {2, 100, fora(100, "Não se aplica")},
        {2, 101, {}},
        {2, 102, {}},
        {2, 103, {}},
        {2, 104, semBanco},
        {2, 105, fora(105, "Conta Moeda")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("caixa %1 conta %2").arg(c.caixa).arg(c.conta).toStdString());
        EXPECT_EQ(Associar(c.caixa, c.conta), c.msg);
        // A refused modality keeps the account and the row in edit.
        EXPECT_EQ(T()->FieldByName("CodigoConta")->AsInteger(), c.conta);
        EXPECT_EQ(T()->State(), c.msg.isEmpty() ? TnDataSetState::Browse : TnDataSetState::Edit);
        // Takes a refused row out of edit for the next case. An accepted account stays in the
        // memory table, where the next case for that cash account overwrites it.
        T()->Cancel();
    }
}

// Unlike a refused modality, these two checks clear the account that was entered and leave the row
// in edit.
TEST_F(AssociarContaCaixa, ContaSinteticaOuForaDoAtivoEhApagada)
{
    // The synthetic account is in a liability group too: the type is checked first.
    EXPECT_EQ(Associar(2, 200), "A conta 200, associada à conta caixa 2, não é analítica");
    EXPECT_TRUE(T()->FieldByName("CodigoConta")->IsNull());
    T()->Cancel();
    EXPECT_EQ(Associar(2, 201), "A conta 201, associada à conta caixa 2, não pertence a um grupo do tipo ATIVO");
    EXPECT_TRUE(T()->FieldByName("CodigoConta")->IsNull());
    EXPECT_EQ(T()->State(), TnDataSetState::Edit);
    T()->Cancel();
    // An account that does not exist is not analytic.
    EXPECT_EQ(Associar(1, 999), "A conta 999, associada à conta caixa 1, não é analítica");
    T()->Cancel();
}

// Goes through four runs of Executar on the same data module: declined, refused for a missing
// account, refused by the row check, and finally stored. The counts in between show that the first
// two leave both plan accounts null.
TEST_F(AssociarContaCaixa, AtualizaTodasAsContasNumaTransacao)
{
    const QString pergunta = QStringLiteral("As contas caixa abaixo serão atualizadas. Deseja continuar?");
    ASSERT_EQ(Associar(1, 104), "");
    // "Não": nothing written, the form stays open.
    Dlg().Responder(1);
    m_dp->Executar();
    EXPECT_EQ(Dlg().Perguntas, QStringList{pergunta});
    EXPECT_FALSE(m_dp->FExecutou);
    EXPECT_EQ(m_form.Fechamentos, 0);
    EXPECT_EQ(Contar("CAIXACONTA", "CODIGOCAIXAPLANO is null"), 2);

    // A cash account still without an account: nothing of the run stays.
    Dlg().Responder(0);
    // The question is answered with yes this time, and cash account 1 has its account, yet the
    // count below is still 2: the refusal for cash account 2 undoes the whole run.
    EXPECT_EQ(MensagemDe([&] { m_dp->Executar(); }), "Você deve informar um plano de conta para a conta caixa 2");
    EXPECT_EQ(Contar("CAIXACONTA", "CODIGOCAIXAPLANO is null"), 2);
    EXPECT_FALSE(m_dp->FExecutou);

    // A row left in edit is posted, so checked, before the question.
    T()->Locate("CodigoCaixaConta", {2});
    T()->Edit();
    T()->FieldByName("CodigoConta")->SetValue(104);
    // No answer is queued because the refusal comes before the question.
    EXPECT_TRUE(MensagemDe([&] { m_dp->Executar(); })
                    .startsWith("A conta 104 tem modalidade \"Conta Bancária\" e não pode ser associada a uma conta caixa que não"));
    // The refused post left the row in edit, so the value can be corrected without another Edit.
    T()->FieldByName("CodigoConta")->SetValue(101);
    Dlg().Responder(0);
    m_dp->Executar();
    EXPECT_EQ(Plano(1), 104);
    EXPECT_EQ(Plano(2), 101);
    // Cash account 3 was not in the list and keeps the plan account it was inserted with.
    EXPECT_EQ(Plano(3), 101);
    EXPECT_TRUE(Dlg().Mensagens.contains("Contas Caixa atualizadas com sucesso!"));
    EXPECT_TRUE(m_dp->FExecutou);
    EXPECT_EQ(m_form.Fechamentos, 1);
}

TEST_F(AssociarContaCaixa, SemContasParaAssociarConfirmarNadaGravaEFecha)
{
    nDMConexao().ExecuteDirect("update CAIXACONTA set CODIGOCAIXAPLANO = 101 where CODIGOCAIXAPLANO is null");
    TnFormProcessoTeste form;
    m_dp->nSetForm(&form);
    m_dp->DepoisConfigurar(&form);
    EXPECT_TRUE(T()->IsEmpty());
    Dlg().Responder(0);
    m_dp->Executar();
    EXPECT_TRUE(Dlg().Mensagens.isEmpty());
    EXPECT_TRUE(m_dp->FExecutou);
    EXPECT_EQ(form.Fechamentos, 1);
    EXPECT_EQ(nDMConexao().TransactionDepth(), 0);
    // The local form is destroyed when this body ends, before TearDown, so the data module must
    // point back at the fixture's form.
    m_dp->nSetForm(&m_form);
}

} // namespace
