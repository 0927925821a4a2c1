// Cheque compensation, headless: the search, marking (one row, all rows),
// the detail dialog, and the save of statuses and history rows.
#include "nTestes.h"
#include "transacoes/nDovraDPCompensacaoCheque_U.h"
#include "transacoes/nDovraPkPbFuncoes_U.h"
#include "transacoes/CompensacaoCheque.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/ListaCds.h"
#include "data/nConexao.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include <memory>

// Runs the cheque module without a form: a search fills the grid, marks set a target status on its
// rows, and the save turns the marked rows into new statuses and history records. The marks are
// kept in the TCompensacaoCheque singleton as well as in the grid, so the tests compare both and
// destroy the singleton at the end. A hook replaces the detail dialog and lets a test fill its
// parameters. Each test searches first, because marking, the dialog and the save work on the rows
// of the last search.
extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteCompensacaoCheque : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 1}, {"NOME", "Escritório Um"}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 7}, {"NOME", "Cliente Sete"}});
        // Bank account 3 belongs to person 1, the office. Own cheques refer to it, and the search
        // takes their account number 5500-4 from here.
        Inserir("PESSOACONTABANC", {{"CODIGOPESSOAFIN", 1}, {"CODIGOCONTABANC", 3}, {"NRCONTABANC", "5500"}, {"DGCONTABANC", "4"}});
        // Cheques 10 to 13 are received ones, with statuses 1, 1, 2 and 3 and rising due dates;
        // cheque 20 is the only own one. The filter cases below depend on exactly these dates and
        // statuses.
        Cheque(10, 2, 1, QDate(2024, 3, 10));
        Cheque(11, 2, 1, QDate(2024, 3, 20));
        Cheque(12, 2, 2, QDate(2024, 3, 25));
        Cheque(13, 2, 3, QDate(2024, 4, 5));
        Cheque(20, 1, 6, QDate(2024, 3, 15));
        // Stands in for showing the dialog: it configures the module, lets the test act as the
        // user, then closes it so that the closing checks run. The earlier hook is kept, since it
        // has to be put back.
        m_anterior = nRegistrarGancho(GanchoMostrarDialogoTransacao, [this](TnDMPowerParam& d, int, int, const std::function<void()>&) {
            d.AntesConfigurar(nullptr);
            d.DepoisConfigurar(nullptr);
            if (m_noDialogo) m_noDialogo(d);
            d.AoFecharForm();
        });
        m_dp = CriarDMNovoComo<TnDovraDPCompensacaoCheque>(QStringLiteral("TnDovraDPCompensacaoCheque"));
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        m_dp->AntesConfigurar(nullptr);
        m_dp->DepoisConfigurar(nullptr);
        m_dp->Param("pCodigoEscrit").SetAsInteger(1);
    }
    void TearDown() override
    {
        // The module goes first, while the hook and the singleton it works with still exist. The
        // hook captures this fixture, so it must be replaced before the fixture is destroyed.
        m_guarda.reset();
        nRegistrarGancho(GanchoMostrarDialogoTransacao, std::move(m_anterior));
        TCompensacaoCheque::Destruir();
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    // The number is 800 plus the code, so messages that show a number can be told from those that
    // show a code: cheque 11 has number 811. Only own cheques, type 1, refer to bank account 3;
    // each row also stores 77 and 1 as its own account and digit.
    static void Cheque(int codigo, int tipo, int status, const QDate& previsao)
    {
        Inserir("DOVRACHEQUE", {{"CODIGOESCRIT", 1}, {"CODIGOCHEQUE", codigo}, {"CODIGOBANCO", 41}, {"CODIGOAGENCIABANC", 9},
                                {"CODIGOCONTABANC", tipo == 1 ? 3 : 0}, {"NUMEROCHEQUE", 800 + codigo},
                                {"DATAEMISSAO", QDate(2024, 3, 1)}, {"VALOR", "150.00"}, {"TIPOCHEQUE", tipo},
                                {"NRCONTABANC", "77"}, {"DGCONTABANC", "1"}, {"DATAPREVISAO", previsao}, {"STATUSCHEQUE", status}});
    }
    // Status takes a list such as "1;3" or a range such as "1-3"; troca is the target that marking
    // will give. An invalid date is passed as null and leaves that end of the period open.
    void Pesquisar(int tipo, const QString& status, int troca, const QDate& inicial = {}, const QDate& final = {})
    {
        m_dp->Param("pTipoCheque").SetAsInteger(tipo);
        m_dp->Param("pStatusSelecao").SetValue(status);
        m_dp->Param("pStatusTroca").SetAsInteger(troca);
        m_dp->Param("pDataInicial").SetValue(inicial.isValid() ? QVariant(inicial) : QVariant());
        m_dp->Param("pDataFinal").SetValue(final.isValid() ? QVariant(final) : QVariant());
        m_dp->LimparMsgLista();   // as the form does before a run
        ASSERT_TRUE(m_dp->ExecutarProcesso());
    }
    // Code: current status > target status ("-" unmarked), one per row.
    QStringList Linhas() const
    {
        QStringList r;
        // Rows are read by index, so the check needs no change of the current row, on which
        // MarcarCheque and Detalhamento act. Cheque 10 in status 1 with target 2 gives "10:1>2",
        // and without a mark "10:1>-".
        TnClientDataSet* c = m_dp->CdsCheque();
        for (int i = 0; i < c->RecordCount(); ++i) {
            const QVariant troca = c->ValorNaLinha(i, c->FieldIndex("STATUSTROCA"));
            r << QStringLiteral("%1:%2>%3")
                     .arg(c->ValorNaLinha(i, c->FieldIndex("CODIGOCHEQUE")).toInt())
                     .arg(c->ValorNaLinha(i, c->FieldIndex("STATUSATUAL")).toInt())
                     .arg(troca.isNull() ? QStringLiteral("-") : troca.toString());
        }
        return r;
    }
    void IrPara(int codigo) { ASSERT_TRUE(m_dp->CdsCheque()->Locate("CODIGOCHEQUE", {codigo})); }

    TnDovraDPCompensacaoCheque* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
    TnMostrarDialogoTransacao m_anterior;
    // What the user would do inside the dialog. It stays set between calls, so a second
    // Detalhamento repeats it until a test replaces it.
    std::function<void(TnDMPowerParam&)> m_noDialogo;
};

TEST_F(TesteCompensacaoCheque, FiltrosDaPesquisa)
{
    // Both ends are checked with received cheques. From 15/03 cheque 10 of 10/03 drops out; up to
    // 20/03 cheque 11 of that same day stays, so the last day is included. From 06/04 nothing is
    // left, as the latest due date is 05/04.
    const struct {
        int tipo;
        QString status;
        QDate inicial, final;
        QStringList esperado;
    } casos[] = {
        {2, "1;2;3", {}, {}, {"10:1>-", "11:1>-", "12:2>-", "13:3>-"}},
        {2, "1;3", {}, {}, {"10:1>-", "11:1>-", "13:3>-"}},
        {2, "1-3", QDate(2024, 3, 15), {}, {"11:1>-", "12:2>-", "13:3>-"}},
        {2, "1-3", {}, QDate(2024, 3, 20), {"10:1>-", "11:1>-"}},
        {2, "1-3", QDate(2024, 3, 15), QDate(2024, 3, 25), {"11:1>-", "12:2>-"}},
        {1, "6", {}, {}, {"20:6>-"}},
        {2, "5", {}, {}, {}},
        {1, "1;2", {}, {}, {}},
        {2, "1-3", QDate(2024, 4, 6), {}, {}},
    };
    for (const auto& c : casos) {
        Pesquisar(c.tipo, c.status, 4, c.inicial, c.final);
        EXPECT_EQ(Linhas(), c.esperado) << c.status.toStdString();
        // A search stores nothing: it never says that nothing changed; one
        // that finds no cheque says so.
        const QStringList avisos = c.esperado.isEmpty()
                                       ? QStringList{QStringLiteral("Nenhum cheque atende à seleção (Tipo de Cheque, Status Atual e "
                                                                    "Data Previsão).")}
                                       : QStringList{};
        EXPECT_EQ(m_dp->MsgTree().TodosTextos(), avisos) << c.status.toStdString();
    }
    // Own cheques show the office's bank account, received ones their own.
    Pesquisar(1, "6", 2);
    // The row of cheque 20 itself stores 77 and 1, so 5500 and 4 prove that the bank account
    // record was used.
    EXPECT_EQ(m_dp->CdsCheque()->FieldByName("NRCONTABANC")->AsString(), "5500");
    EXPECT_EQ(m_dp->CdsCheque()->FieldByName("DIGCONTABANC")->AsString(), "4");
    Pesquisar(2, "1", 2);
    EXPECT_EQ(m_dp->CdsCheque()->FieldByName("NRCONTABANC")->AsString(), "77");
    EXPECT_TRUE(m_dp->BotoesHabilitados());
    Pesquisar(2, "5", 2);
    EXPECT_FALSE(m_dp->BotoesHabilitados()) << "no rows, no buttons";
}

TEST_F(TesteCompensacaoCheque, MarcarChequeJaNoStatusAlvoERecusado)
{
    // Target 2 is the status cheque 12 already has, so marking it would change nothing and is
    // refused. Cheque 10 is in status 1 and can be marked.
    Pesquisar(2, "1;2", 2);
    IrPara(12);
    EXPECT_EQ(MensagemDe([&] { m_dp->MarcarCheque(true); }), TDovraMensagens::StatusNaoPodeSerIgual());
    EXPECT_EQ(Linhas(), (QStringList{"10:1>-", "11:1>-", "12:2>-"}));
    EXPECT_FALSE(m_dp->TemAlteracao());
    IrPara(10);
    m_dp->MarcarCheque(true);
    EXPECT_EQ(Linhas(), (QStringList{"10:1>2", "11:1>-", "12:2>-"}));
    EXPECT_TRUE(m_dp->TemAlteracao());
    EXPECT_EQ(TCompensacaoCheque::GetInstance().Count(), 1);
    // The same call on a marked row removes the mark, and its entry in the singleton goes too, so
    // the count returns to 0.
    m_dp->MarcarCheque(true);
    EXPECT_FALSE(m_dp->TemAlteracao()) << "marking and unmarking leaves nothing to save";
    EXPECT_EQ(TCompensacaoCheque::GetInstance().Count(), 0);
}

TEST_F(TesteCompensacaoCheque, SelecionarTodosDuasVezes)
{
    // Cheque 12 is already in status 2. Its refusal is recorded as a message and does not stop the
    // others, so 10 and 11 are marked and the count is 2.
    Pesquisar(2, "1;2", 2);
    m_dp->SelecionarTodos();
    const QString recusa = QStringLiteral("Não foi possível selecionar o cheque Nº 12. Motivo: ") +
                           TDovraMensagens::StatusNaoPodeSerIgual();
    EXPECT_EQ(m_dp->MsgTree().Textos(ntMsgErro), QStringList{recusa});
    EXPECT_EQ(Linhas(), (QStringList{"10:1>2", "11:1>2", "12:2>-"}));
    EXPECT_EQ(m_dp->ItensMarcados(), 2);
    // With the selectable rows already marked, the second call clears them instead of adding
    // marks.
    m_dp->SelecionarTodos();
    EXPECT_EQ(Linhas(), (QStringList{"10:1>-", "11:1>-", "12:2>-"}));
    EXPECT_EQ(m_dp->ItensMarcados(), 0);
    EXPECT_FALSE(m_dp->TemAlteracao());
    EXPECT_EQ(TCompensacaoCheque::GetInstance().Count(), 0);
}

TEST_F(TesteCompensacaoCheque, GravarDoisEscreveStatusEHistorico)
{
    Pesquisar(2, "1;2", 2);
    m_dp->SelecionarTodos();
    m_dp->actGravarExecute();
    EXPECT_EQ(m_dp->MsgTree().Textos(ntMsgConfirmacao),
              QStringList{"Processo realizado com sucesso. Foram salvos 2 detalhes de cheque."});
    // After the save the target has become the current status and the marks are gone, without a
    // new search.
    EXPECT_EQ(Linhas(), (QStringList{"10:2>-", "11:2>-", "12:2>-"}));
    EXPECT_FALSE(m_dp->TemAlteracao());
    // Three cheques are now in status 2, but only two history rows exist: cheque 12 was there
    // before and was not saved.
    EXPECT_EQ(Contar("DOVRACHEQUE", "CODIGOESCRIT = 1 and STATUSCHEQUE = 2"), 3);
    EXPECT_EQ(Contar("CHEQUEDETALHE", "CODIGOESCRIT = 1 and STATUSCHEQUE = 2 and CODIGOACERTO is null"), 2);
    EXPECT_EQ(Valor("select HISTORICODETALHE from CHEQUEDETALHE where CODIGOCHEQUE = 10").toString(),
              "Cheque compensado na data 01/03/2024");
    // No dialog was opened, so the history row gets person 1, the office, by default.
    EXPECT_EQ(Valor("select CODIGOPESSOAFIN from CHEQUEDETALHE where CODIGOCHEQUE = 10").toInt(), 1);
    // The history grid shows the new rows of the current cheque.
    IrPara(11);
    ASSERT_EQ(m_dp->CdsDetalhe()->RecordCount(), 1);
    EXPECT_EQ(m_dp->CdsDetalhe()->FieldByName("NOMEPESSOA")->AsString(), "1 - Escritório Um");
    // Nothing is left to store twice.
    m_dp->actGravarExecute();
    EXPECT_EQ(Contar("CHEQUEDETALHE"), 2);
}

TEST_F(TesteCompensacaoCheque, GravarAvisaOCacheDeChequesDasTransacoes)
{
    // Destroys the cache when the test ends, even when a fatal check returns early, so that no
    // later test finds cheques of this database in it.
    struct TSoltarCache {
        ~TSoltarCache() { TListaCds::Destruir(); }
    } soltar;
    TListaCds& cache = TListaCds::GetInstance();
    cache.CarregarCheque(1);
    // Gives -1 for a cheque the cache does not hold, so a missing row cannot pass for one of the
    // statuses expected here.
    const auto statusNoCache = [&cache](int codigo) {
        return cache.CdsCheque->Locate(QStringLiteral("CODIGOCHEQUE"), {codigo})
                   ? cache.CdsCheque->FieldByName(QStringLiteral("STATUSCHEQUE"))->AsInteger()
                   : -1;
    };
    ASSERT_EQ(statusNoCache(10), 1);
    Pesquisar(2, "1", 3);
    IrPara(10);
    m_dp->MarcarCheque(true);
    {
        // The cache hears of the committed tables only when the hold ends:
        // meanwhile only the cheque subject's notice makes it read again.
        TnAdiarNotificacoes adiar;
        m_dp->actGravarExecute();
        ASSERT_EQ(Valor("select STATUSCHEQUE from DOVRACHEQUE where CODIGOCHEQUE = 10").toInt(), 3);
        // The cache must show the new status 3 while the hold is still in force. Cheque 11 was not
        // marked and has to remain at 1.
        EXPECT_EQ(statusNoCache(10), 3);
        EXPECT_EQ(statusNoCache(11), 1);
    }
}

TEST_F(TesteCompensacaoCheque, ChequeAlteradoPorOutroDesktopRecusaTudo)
{
    // Both cheques are read with status 1. The other desktop then changes 11, so its stored status
    // no longer matches what was read and the save must fail.
    Pesquisar(2, "1", 3);
    m_dp->SelecionarTodos();
    ExecutarOutroDesktop("update DOVRACHEQUE set STATUSCHEQUE = 2 where CODIGOESCRIT = 1 and CODIGOCHEQUE = 11");
    m_dp->actGravarExecute();
    EXPECT_EQ(m_dp->MsgTree().Textos(ntMsgErro),
              QStringList{"Registro alterado por outro usuário. Atualize os dados e tente novamente. (Cheque nº 811)"});
    // Cheque 10 had no conflict of its own, yet it keeps status 1 because the rows are saved
    // together.
    EXPECT_EQ(Valor("select STATUSCHEQUE from DOVRACHEQUE where CODIGOCHEQUE = 10").toInt(), 1) << "all or none";
    EXPECT_EQ(Contar("CHEQUEDETALHE"), 0);
    EXPECT_EQ(Linhas(), (QStringList{"10:1>3", "11:1>3"})) << "the marks stay";
    EXPECT_TRUE(m_dp->TemAlteracao());
}

// Closing the dialog with a target marks the row; closing it without one leaves the row as it was
// before the dialog opened.
TEST_F(TesteCompensacaoCheque, DetalhamentoMarcaOuDevolveOAlvoAnterior)
{
    Pesquisar(2, "1", 2);
    // An unmarked row given a target in the dialog becomes marked.
    IrPara(10);
    // The target arrives empty because the row is unmarked, even though the search had target 2.
    // The dialog's 3 then wins over that 2, and the person, date and text go with it into the
    // history row.
    m_noDialogo = [](TnDMPowerParam& d) {
        EXPECT_EQ(d.Param("pNrConta").GetAsString(), "77/1");
        EXPECT_TRUE(d.Param("pStatusTroca").IsNull());
        d.Param("pStatusTroca").SetAsInteger(3);
        d.Param("pCodigoPessoaFin").SetAsInteger(7);
        d.Param("pDataDetalhe").SetAsDate(QDate(2024, 4, 2));
        d.Param("pHistorico").SetAsString("Devolvido pelo banco");
    };
    m_dp->Detalhamento();
    EXPECT_EQ(Linhas(), (QStringList{"10:1>3", "11:1>-"}));
    EXPECT_TRUE(m_dp->TemAlteracao());

    // Closed with no target: an unmarked row stays unmarked...
    IrPara(11);
    m_noDialogo = [](TnDMPowerParam& d) { d.Param("pStatusTroca").SetValue(QVariant()); };
    m_dp->Detalhamento();
    EXPECT_EQ(Linhas(), (QStringList{"10:1>3", "11:1>-"}));
    EXPECT_EQ(TCompensacaoCheque::GetInstance().Count(), 1);
    // ...and a marked one keeps its earlier target.
    IrPara(10);
    // The function set for cheque 11 is still in place, so the target is cleared again, this time
    // on a marked row, which returns to 3.
    m_dp->Detalhamento();
    EXPECT_EQ(Linhas(), (QStringList{"10:1>3", "11:1>-"}));

    // The dialog refuses the current status and an unknown person.
    m_noDialogo = [](TnDMPowerParam& d) { d.Param("pStatusTroca").SetAsInteger(1); };
    EXPECT_EQ(MensagemDe([&] {
                  // The dialog is created directly here so that its closing check can be tested
                  // alone. The current cheque, which Detalhamento would otherwise provide, must be
                  // set by hand from the row's hash code.
                  TCompensacaoCheque::GetInstance().ChequeCurrent = TCompensacaoCheque::GetInstance().GetCheque(
                      m_dp->CdsCheque()->FieldByName("HASHCODE")->AsInteger());
                  TnDMGuard g(CriarDMNovo("TnDovraDPCompensacaoChequeDetalhamento"));
                  auto* d = dynamic_cast<TnDMPowerParam*>(g.get());
                  d->DepoisConfigurar(nullptr);
                  d->Param("pStatusTroca").SetAsInteger(1);
                  d->AoFecharForm();
              }),
              TDovraMensagens::StatusNaoPodeSerIgual());
    // The current cheque set in the block above is still in force. Person 99 was never inserted,
    // so closing is refused.
    EXPECT_EQ(MensagemDe([&] {
                  TnDMGuard g(CriarDMNovo("TnDovraDPCompensacaoChequeDetalhamento"));
                  auto* d = dynamic_cast<TnDMPowerParam*>(g.get());
                  d->DepoisConfigurar(nullptr);
                  d->Param("pCodigoPessoaFin").SetAsInteger(99);
                  d->AoFecharForm();
              }),
              TDovraMensagens::ClienteFornecedorNaoLocalizada());
    // Clears the cheque set by hand, so the save below does not start with a leftover of the
    // direct dialogs.
    TCompensacaoCheque::GetInstance().ChequeCurrent = nullptr;

    m_dp->actGravarExecute();
    // Status 3, person 7, the date and the text all come from the first dialog. Neither the status
    // nor the person refused later has replaced them.
    EXPECT_EQ(Valor("select STATUSCHEQUE from DOVRACHEQUE where CODIGOCHEQUE = 10").toInt(), 3);
    EXPECT_EQ(Valor("select CODIGOPESSOAFIN from CHEQUEDETALHE where CODIGOCHEQUE = 10").toInt(), 7);
    EXPECT_EQ(Valor("select DATADETALHE from CHEQUEDETALHE where CODIGOCHEQUE = 10").toDate(), QDate(2024, 4, 2));
    EXPECT_EQ(Valor("select HISTORICODETALHE from CHEQUEDETALHE where CODIGOCHEQUE = 10").toString(), "Devolvido pelo banco");
    EXPECT_EQ(Contar("CHEQUEDETALHE"), 1);
}

TEST_F(TesteCompensacaoCheque, CancelarComNaoDescartaAsMarcas)
{
    Pesquisar(2, "1", 2);
    m_dp->SelecionarTodos();
    // Answer 1 declines the question asked by Cancelar, so the marks are dropped. The rows stay
    // listed, but the buttons are disabled.
    Dlg().Responder(1);
    m_dp->Cancelar();
    EXPECT_EQ(Linhas(), (QStringList{"10:1>-", "11:1>-"}));
    EXPECT_FALSE(m_dp->TemAlteracao());
    EXPECT_FALSE(m_dp->BotoesHabilitados());
    // The save is called directly, past the disabled buttons, to show that the singleton kept none
    // of the dropped marks.
    m_dp->actGravarExecute();
    EXPECT_EQ(Contar("CHEQUEDETALHE"), 0) << "dropped marks are not stored later";
}

} // namespace
