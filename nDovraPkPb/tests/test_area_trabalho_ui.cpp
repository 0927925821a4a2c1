// The work area, headless: buttons per edition, the office's financial
// configuration before a transaction screen, one tab per class, and the
// transaction's tab reused only after its changes are saved or kept; a tab
// closed by its own "Fechar" goes.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteAreaTrabalho.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include "transacoes/Transacao.h"
#include "transacoes/nDovraDPExcluirTransacao_U.h"
#include "transacoes/nDovraDPTransacaoCheque_U.h"
#include "receber/nDovraDMDovraContaReceberCab_U.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "ui/nDataSetModel.h"
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QLineEdit>
#include <QTest>
#include <tuple>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

// Declared by hand with C linkage, so the call links against the unmangled name. The receivable
// test calls it just before creating that screen's module by class name and drops the returned
// text.
extern "C" const char* nPacote_nDovraPk();

namespace {

// Types each box of the cheque dialog and leaves it with Tab, as the user
// goes from one to the next, then runs the dialog (the cheque stored).
void DigitarCheque(TnFrmPowerParam* f, std::initializer_list<std::pair<const char*, QString>> caixas)
{
    // The keys go to the widget itself, not to the parameter behind it, so the box sees the same
    // focus, typing and leaving events as with a user. The boxes are visited in the order of the
    // list, which the caller chooses.
    for (const auto& [nome, texto] : caixas) {
        auto* e = qobject_cast<QLineEdit*>(f->ControleDoParametro(QString::fromLatin1(nome)));
        // A name with no line edit behind it is passed over without a failure; the caller notices
        // it through what the cheque holds later, such as its number or value.
        if (!e) continue;
        e->setFocus();
        // Selecting the text first makes the typed keys replace a value already in the box;
        // otherwise 70,00 would be added to whatever stood there.
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    // Run after the last Tab, so the last box has already been left and its text taken when the
    // dialog executes.
    f->AcaoExecutar()->trigger();
}

// While it lives, the transaction's dialogs run without a window.
class TDialogosSemJanela {
public:
    // Registering hands back the hook that was in force, which is kept and put back on
    // destruction. Installing and restoring are thus tied to the scope, even when an ASSERT leaves
    // the test early.
    TDialogosSemJanela()
        : m_anterior(nRegistrarGancho(GanchoMostrarDialogoTransacao,
                                      [](TnDMPowerParam& d, int, int, const std::function<void()>& depois) {
                                          // The two configuring steps still run, in their order
                                          // around the point where a window would be shown, and
                                          // then the continuation, so the caller goes on as if the
                                          // dialog had been answered.
                                          d.AntesConfigurar(nullptr);
                                          d.DepoisConfigurar(nullptr);
                                          // The continuation may be empty, and calling an empty
                                          // std::function throws, hence the test.
                                          if (depois) depois();
                                      }))
    {
    }
    ~TDialogosSemJanela() { nRegistrarGancho(GanchoMostrarDialogoTransacao, std::move(m_anterior)); }
    // A copy would put the old hook back when it died, while the first object still counted on its
    // own being in force.
    TDialogosSemJanela(const TDialogosSemJanela&) = delete;
    TDialogosSemJanela& operator=(const TDialogosSemJanela&) = delete;

private:
    TnMostrarDialogoTransacao m_anterior;
};

// One form goes through the whole life of the tabs: opened, taken over by another operation,
// closed by a run from the menu, closed by its own action and opened once more. Each step starts
// from the state the previous one left, so their order matters.
TEST_F(TesteAreaTrabalho, FormComBarraEAbas)
{
    // The transaction screens want the office's financial configuration first, so it is put in
    // place for office 1 before a button is pressed.
    Configuracao(1);
    // Declared outside the inner block, so the form is gone before the real dialogs come back.
    const TDialogosSemJanela dialogos;
    m_area = CriarDMNovoComo<TnDovraDPAreaTrabalho>(QStringLiteral("TnDovraDPAreaTrabalho"));
    {
        std::unique_ptr<QDialog> d(CriarForm(m_area));
        ASSERT_NE(d, nullptr);
        auto* paginas = d->findChild<QTabWidget*>(QStringLiteral("pgAreaTrabalho"));
        ASSERT_NE(paginas, nullptr);
        auto* barra = d->findChild<QToolBar*>(QStringLiteral("jvxprsMenuBarAtalhos"));
        ASSERT_NE(barra, nullptr);
        // every caption whole on its button
        for (QAction* a : barra->actions()) {
            // An action may have no widget on the bar, and then there is nothing to measure.
            if (QWidget* b = barra->widgetForAction(a)) {
                // Four pixels of the bar's maximum width are left free: were the maximum 120, a
                // button wanting 117 would fail and one wanting 116 would pass.
                EXPECT_LE(b->sizeHint().width(), barra->maximumWidth() - 4) << a->text().toStdString();
            }
        }
        QAction* transacao = d->findChild<QAction*>(QStringLiteral("btnExTransacao"));
        ASSERT_NE(transacao, nullptr);
        // The action exists and is found by name whatever the edition; what the edition changes is
        // its visibility, so the test asks for that and not for a null pointer.
        EXPECT_FALSE(transacao->isVisible()) << "edition 0";
        QAction* recebimentos = d->findChild<QAction*>(QStringLiteral("btnExRecebimento"));
        ASSERT_NE(recebimentos, nullptr);
        EXPECT_EQ(recebimentos->text(), "&Recebimentos");
        recebimentos->trigger();
        ASSERT_EQ(paginas->count(), 1);
        EXPECT_EQ(paginas->tabText(0), "Recebimento");
        EXPECT_NE(qobject_cast<TnFrmPowerParam*>(paginas->widget(0)), nullptr) << "the process's form lives in the tab";
        // Payment and receipt run on the same transaction class, so with nothing changed the tab
        // is taken over: the count stays at 1 and the caption goes from "Recebimento" to
        // "Pagamento".
        d->findChild<QAction*>(QStringLiteral("btnExPagamento"))->trigger();
        EXPECT_EQ(paginas->count(), 1);
        EXPECT_EQ(paginas->tabText(0), "Pagamento");
        m_area->Executar();
        EXPECT_EQ(paginas->count(), 0) << "a run from the menu closes the tabs";
        // An operation's tab closed by its own "Fechar" goes with its
        // process; the next operation opens whole (its form shown) in a new
        // tab.
        d->show();
        d->findChild<QAction*>(QStringLiteral("btnExMovimentacao"))->trigger();
        ASSERT_EQ(paginas->count(), 1);
        auto* movimento = qobject_cast<TnFrmPowerParam*>(paginas->widget(0));
        ASSERT_NE(movimento, nullptr);
        movimento->AcaoFechar()->trigger();
        // Turns the event loop for a moment, so work the close has put off, such as a deferred
        // deletion, can be done before the tabs are counted.
        QTest::qWait(50);
        EXPECT_EQ(paginas->count(), 0);
        EXPECT_TRUE(m_area->Abas().empty());
        // The process must go together with its tab. Were it still registered under the work
        // area's suffix, the next operation could find the old one instead of opening whole.
        EXPECT_EQ(PegarDM(QStringLiteral("TnDovraDPTransacao"), nDovraSufixoAreaTrabalho), nullptr);
        d->findChild<QAction*>(QStringLiteral("btnExPagamento"))->trigger();
        ASSERT_EQ(paginas->count(), 1);
        EXPECT_EQ(paginas->tabText(0), "Pagamento");
        auto* pagamento = qobject_cast<TnFrmPowerParam*>(paginas->widget(0));
        ASSERT_NE(pagamento, nullptr);
        // isVisible is true only when the ancestors are shown too, which is why the work area's
        // dialog had to be shown before this part.
        EXPECT_TRUE(pagamento->isVisible()) << "the tab's form is shown";
        EXPECT_NE(pagamento->findChild<QTableView*>(QStringLiteral("DbgOrigem")), nullptr);
    }
}

// The same button is tried twice: first on the process alone, where the tab list can be compared
// directly, then on the form, where the toolbar action has to bring a widget into the tab control.
TEST_F(TesteAreaTrabalho, ConciliacaoBancariaAbreNumaAba)
{
    // No financial configuration of the office is asked for.
    Area().Clicar("btnExConcBanc");
    EXPECT_TRUE(Dlg().Mensagens.isEmpty()) << Dlg().Mensagens.join(u'|').toStdString();
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'|').toStdString();
    // An entry joins the tab's name and its caption with a bar, so this one comparison checks the
    // number of tabs, the name and the title.
    ASSERT_EQ(Abas(), QStringList{"tabnDovraDPConciliacaoBancaria|Conciliação Bancária"});
    EXPECT_NE(dynamic_cast<TnDovraDPConciliacaoBancaria*>(Area().Abas()[0].Processo), nullptr);
    // Comparing pointers shows that the tab holds the very instance registered under the work
    // area's suffix, not a second one of the same class.
    EXPECT_EQ(Area().Abas()[0].Processo, PegarDM(QStringLiteral("TnDovraDPConciliacaoBancaria"), nDovraSufixoAreaTrabalho));

    // On the form: the button puts the reconciliation's form into a tab.
    DestruirDMDefinitivo(m_area);
    // A new work area, made after the first is destroyed, so the tab checked below can't be one
    // left by the first half.
    m_area = CriarDMNovoComo<TnDovraDPAreaTrabalho>(QStringLiteral("TnDovraDPAreaTrabalho"));
    std::unique_ptr<QDialog> d(CriarForm(m_area));
    ASSERT_NE(d, nullptr);
    auto* paginas = d->findChild<QTabWidget*>(QStringLiteral("pgAreaTrabalho"));
    ASSERT_NE(paginas, nullptr);
    QAction* conciliacao = d->findChild<QAction*>(QStringLiteral("btnExConcBanc"));
    ASSERT_NE(conciliacao, nullptr);
    conciliacao->trigger();
    ASSERT_EQ(paginas->count(), 1);
    EXPECT_EQ(paginas->tabText(0), "Conciliação Bancária");
    EXPECT_NE(qobject_cast<TnFrmPowerParam*>(paginas->widget(0)), nullptr);
    EXPECT_TRUE(Dlg().Mensagens.isEmpty()) << Dlg().Mensagens.join(u'|').toStdString();
    m_area->Executar();
    EXPECT_EQ(paginas->count(), 0);
}

// "Pagamentos" on the work area's bar: the titles dialog comes up, the
// payable's instalment is marked with a double click and the dialog closed;
// the account typed on the destination row and Enter on the suggested value
// save the payment; "Excluir Transações" deletes it again.
TEST_F(TesteAreaTrabalho, PagamentoPelaBarraBaixaAParcelaEAExclusaoADevolve)
{
    Configuracao(1);
    // With cost centres turned off no apportionment dialog comes up, and the list of dialogs
    // compared further down can be exact.
    ExecutarOutroDesktop("update DOVRACFGFINANCEIRO set UTILCENTROCUSTO = '0'");
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 7}, {"NOME", "Fornecedor Sete"}});
    // The title is a header and its instalment joined by office 1 and code 4. It starts open with
    // situation 1 and a balance of 80.00; the checks below follow these two values to 3 and 0 and
    // back again.
    Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 4}, {"CODIGOPESSOAFIN", 7},
                                   {"DATALANCAMENTOPAGCAB", QDate(2025, 1, 10)}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0},
                                   {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", QDate(2025, 2, 10)}, {"VALORPAGCAB", "80.00"},
                                   {"SITUACAOPAG", 1}});
    Inserir("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 4}, {"CODIGOPAGAR", 1}, {"PARCELAPAG", 1},
                                {"DATALANCAMENTOPAG", QDate(2025, 1, 10)}, {"DATAVENCIMENTOPAG", QDate(2025, 2, 10)},
                                {"VALORPAG", "80.00"}, {"SALDOPAG", "80.00"}, {"SITUACAOPAG", 1}, {"CODIGOCONTA", 20},
                                {"CODIGOPESSOAFIN", 7}});
    m_area = CriarDMNovoComo<TnDovraDPAreaTrabalho>(QStringLiteral("TnDovraDPAreaTrabalho"));
    // A guarded pointer: it turns null if the dialog is destroyed along the way, and deleting null
    // at the end does nothing.
    QPointer<QDialog> d(CriarForm(m_area));
    ASSERT_NE(d, nullptr);
    d->show();

    // Each dialog as the user answers it: the titles marked on the first
    // showing, the line's detail closed (closing applies it). Once saved the
    // supplier has no open title: no titles dialog for the next payment.
    QStringList dialogos;
    QTimer responder;
    // A modal dialog holds the triggering call in its own event loop, so nothing after trigger()
    // runs until it closes. The timer still fires inside that loop and answers the dialog; without
    // it the test would wait for a user.
    QObject::connect(&responder, &QTimer::timeout, [&dialogos] {
        QWidget* m = QApplication::activeModalWidget();
        // Ticks that fall between two dialogs find no modal window and have nothing to answer.
        if (!m) return;
        dialogos << m->windowTitle();
        // The title has just been added, so a size of 1 means the first dialog. Later ones, such
        // as the line's detail, are closed without a mark.
        if (dialogos.size() == 1) {
            // Emitting the view's own signal stands for the double click, so no mouse position is
            // worked out; the row count is tested first because an empty grid has no index 0,0 to
            // pass.
            if (auto* grade = m->findChild<QAbstractItemView*>(QStringLiteral("nDBGrid")); grade && grade->model()->rowCount() > 0)
                emit grade->doubleClicked(grade->model()->index(0, 0));
        }
        m->close();
    });
    responder.start(100);
    QAction* pagamentos = d->findChild<QAction*>(QStringLiteral("btnExPagamento"));
    ASSERT_NE(pagamentos, nullptr);
    pagamentos->trigger();
    auto* dp = dynamic_cast<TnDovraDPTransacao*>(PegarDM(QStringLiteral("TnDovraDPTransacao"), nDovraSufixoAreaTrabalho));
    ASSERT_NE(dp, nullptr);
    QStringList titulos;
    // Lines no longer alive are left out. The marked title gives header, instalment and amount as
    // one text: code 4, instalment 1 and 80.00 make "4/1|80.00".
    for (const auto& c : dp->Transacao().Origem())
        if (c->Viva()) titulos << c->Titulo.CodigoCabecalho + u'/' + c->Titulo.CodigoTitulo + u'|' + c->ValorConta.toString(2);
    EXPECT_EQ(titulos, QStringList{"4/1|80.00"});

    // The origin is left before the destination is typed, as in the other tests here that fill
    // both grids.
    dp->CtrlBaixoOrigem();
    TnClientDataSet* destino = dp->DataSetDaGrade(gtDestino);
    // A row at rest is put into edit before its field is written; one already being inserted or
    // edited keeps its state, so a new row stays new.
    if (destino->State() == TnDataSetState::Browse) destino->Edit();
    destino->FieldByName("CODIGOCONTA")->SetValue(10);
    // Setting a field raises no grid event, so the exit handlers are called by hand in the user's
    // order: the account first, which brings the suggested value, then the value.
    dp->CdsDestinoCODIGOCONTADefIntExit();
    dp->CdsDestinoVALORDefIntExit(true);
    // Stopped before the checks, so the recorded titles are final and no later window is closed by
    // chance.
    responder.stop();
    EXPECT_EQ(dialogos, (QStringList{"Contas a Pagar", "Transação - Detalhamento"}));
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'|').toStdString();
    EXPECT_EQ(Contar("DOVRACONTAPAGARBAIXA", "CODIGOPAGARCAB = 4 and CODIGOPAGAR = 1 and VALORBAIXA = 80"), 1);
    // The whole balance is paid: 80.00 less the settlement of 80 leaves 0, and the situation goes
    // from 1 (open) to 3.
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "CODIGOPAGARCAB = 4 and SALDOPAG = 0 and SITUACAOPAG = 3"), 1);

    // "Excluir Transações" on the bar: the payments listed, the payment
    // marked with a double click and deleted by "Gravar"; the instalment is
    // open again.
    QAction* excluir = d->findChild<QAction*>(QStringLiteral("BtnExExcluir"));
    ASSERT_NE(excluir, nullptr);
    excluir->trigger();
    auto* ex = dynamic_cast<TnDovraDPExcluirTransacao*>(PegarDM(QStringLiteral("TnDovraDPExcluirTransacao"), nDovraSufixoAreaTrabalho));
    ASSERT_NE(ex, nullptr);
    ASSERT_NE(ex->Form(), nullptr);
    auto* fex = qobject_cast<TnFrmPowerParam*>(ex->Form()->Widget());
    ASSERT_NE(fex, nullptr);
    // The parameter is set on the process and not typed into a box, so the form is brought up to
    // date before it runs; its controls might otherwise still show the earlier choice.
    ex->Param("pOperacao").SetValue("2");
    fex->AtualizarParametros();
    fex->AcaoExecutar()->trigger();
    QTableView* grade = fex->Grade();
    ASSERT_NE(grade, nullptr);
    // Exactly one row, so row 0 below is sure to be the payment just saved.
    ASSERT_EQ(grade->model()->rowCount(), 1);
    emit grade->doubleClicked(grade->model()->index(0, 0));
    // Asserted before the save, so a double click that marked nothing fails here and not as a
    // wrong count in the database further down.
    ASSERT_TRUE(fex->AcaoGravar()->isEnabled());
    fex->AcaoGravar()->trigger();
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'|').toStdString();
    // The deletion takes the transaction and its settlement away, and the instalment has to be as
    // it was inserted: balance 80 and situation 1, as if never paid.
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
    EXPECT_EQ(Contar("DOVRACONTAPAGARBAIXA"), 0);
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "CODIGOPAGARCAB = 4 and SALDOPAG = 80 and SITUACAOPAG = 1"), 1);
    delete d.data();
}

// "Movimentação" on the work area's bar with the form shown: two origin
// lines (60,00 and 40,00) and one destination balancing them are saved as one
// transaction of three lines.
TEST_F(TesteAreaTrabalho, MovimentacaoComDuasOrigensPelaBarra)
{
    Configuracao(1);
    ExecutarOutroDesktop("update DOVRACFGFINANCEIRO set UTILCENTROCUSTO = '0'");
    // A third account for the destination, different from both origins, so each of the three cash
    // entries can be told apart by its account alone.
    Inserir("DOVRACONTA", {{"CODIGOCONTA", 30}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "30"}, {"DESCRCONTA", "Conta 30"},
                           {"NATURSALDO", 1}});
    m_area = CriarDMNovoComo<TnDovraDPAreaTrabalho>(QStringLiteral("TnDovraDPAreaTrabalho"));
    QPointer<QDialog> d(CriarForm(m_area));
    ASSERT_NE(d, nullptr);
    d->show();
    QTimer responder;   // each line's detail closed as the user closes it
    QObject::connect(&responder, &QTimer::timeout, [] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    responder.start(100);
    QAction* movimentacao = d->findChild<QAction*>(QStringLiteral("btnExMovimentacao"));
    ASSERT_NE(movimentacao, nullptr);
    movimentacao->trigger();
    auto* dp = dynamic_cast<TnDovraDPTransacao*>(PegarDM(QStringLiteral("TnDovraDPTransacao"), nDovraSufixoAreaTrabalho));
    ASSERT_NE(dp, nullptr);
    // Types one line as the grid would: account, its exit, value, its exit. A null value leaves
    // the one the account's exit suggested, and the last argument says whether the value is left
    // by advancing.
    auto digitar = [dp](int grade, int conta, const char* valor, bool avancar) {
        TnClientDataSet* c = dp->DataSetDaGrade(grade);
        if (c->State() == TnDataSetState::Browse) c->Edit();
        c->FieldByName("CODIGOCONTA")->SetValue(conta);
        if (grade == gtOrigem) dp->CdsOrigemCODIGOCONTADefIntExit();
        else dp->CdsDestinoCODIGOCONTADefIntExit();
        if (valor) c->FieldByName("VALOR")->SetValue(QVariant::fromValue(D(valor)));
        if (grade == gtOrigem) dp->CdsOrigemVALORDefIntExit(avancar);
        else dp->CdsDestinoVALORDefIntExit(avancar);
    };
    // Advancing from the value moves on to another origin line, so the next call writes 40.00
    // beside the 60.00 and not over it; the three entries counted below depend on this.
    digitar(gtOrigem, 10, "60.00", true);
    digitar(gtOrigem, 20, "40.00", true);
    dp->CtrlBaixoOrigem();
    // No value is given: the suggestion has to balance the origins, 60.00 + 40.00 = 100.00, and
    // leaving it by advancing then saves the transaction.
    digitar(gtDestino, 30, nullptr, true);
    responder.stop();
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'|').toStdString();
    EXPECT_TRUE(Dlg().Mensagens.isEmpty()) << Dlg().Mensagens.join(u'|').toStdString();
    EXPECT_EQ(Contar("DOVRAACERTO"), 1);
    // One entry per line typed. The total comes first, so a surplus entry is caught even when the
    // three expected ones are all there.
    EXPECT_EQ(Contar("DOVRACAIXA"), 3);
    EXPECT_EQ(Contar("DOVRACAIXA", "CODIGOCONTA = 10 and VALORCAIXA = 60"), 1);
    EXPECT_EQ(Contar("DOVRACAIXA", "CODIGOCONTA = 20 and VALORCAIXA = 40"), 1);
    EXPECT_EQ(Contar("DOVRACAIXA", "CODIGOCONTA = 30 and VALORCAIXA = 100"), 1);
    delete d.data();
}

// A movement whose origin account has no apportionment rules: confirming
// its line opens the apportionment, where 60,00 and 40,00 are typed into the
// grid's editors for two centres; the saved cash entry of the line holds
// both shares.
TEST_F(TesteAreaTrabalho, MovimentacaoComRateioDeCentrosDeCusto)
{
    // Unlike the other movement tests, cost centres are not turned off here; TemRateioCentroCusto
    // is asserted below before a line is typed.
    Configuracao(1);
    // Centre 100, classified "1", stands above 101 ("1.1") and 102 ("1.2") and has another type;
    // the shares are typed for the two lower ones.
    for (const auto& [codigo, classif, tipo] : {std::tuple{100, "1", 1}, std::tuple{101, "1.1", 2}, std::tuple{102, "1.2", 2}})
        Inserir("DOVRACENTROCUSTO", {{"CODIGOCENTROCUSTO", codigo}, {"CLASSIFCENTROCUSTO", classif}, {"TIPOCENTROCUSTO", tipo},
                                     {"DESCRCENTROCUSTO", QStringLiteral("Centro %1").arg(codigo)}});
    // The destination's account sends all to centre 101: no apportionment asked for it.
    Inserir("DOVRACONTACUSTO", {{"CODIGOCONTA", 20}, {"CODIGOCENTROCUSTO", 101}, {"PERCENTUALCC", "100.00"}});
    m_area = CriarDMNovoComo<TnDovraDPAreaTrabalho>(QStringLiteral("TnDovraDPAreaTrabalho"));
    QPointer<QDialog> d(CriarForm(m_area));
    ASSERT_NE(d, nullptr);
    d->show();

    // Types `texto` into the editor of `campo` on the grid's last row and
    // presses Enter in it.
    auto digitar = [](QAbstractItemView* grade, const char* campo, const QString& texto) {
        // The view shows a proxy over the dataset's model. The column of a field is asked of the
        // source model, while the cell is built on the view's own model, so this counts on the
        // proxy keeping the column order.
        auto* proxy = qobject_cast<QAbstractProxyModel*>(grade->model());
        auto* fonte = proxy ? dynamic_cast<TnDataSetModel*>(proxy->sourceModel()) : nullptr;
        if (!fonte) return false;
        // The row count is read again at each call, so the text goes to whichever row is last at
        // that moment: with two rows, to row 1.
        const QModelIndex celula =
            grade->model()->index(grade->model()->rowCount() - 1, fonte->ColunaDoCampo(QString::fromLatin1(campo)));
        grade->setFocus();
        grade->setCurrentIndex(celula);
        grade->edit(celula);
        QWidget* w = grade->indexWidget(celula);
        auto* editor = qobject_cast<QLineEdit*>(w);
        // The cell's editor may be a wider widget with the line edit inside it, so its children
        // are searched when it is not a line edit itself.
        if (!editor && w) editor = w->findChild<QLineEdit*>();
        if (!editor) return false;
        editor->setText(texto);
        // setText alone changes just the editor; the Enter key is what hands the text over to the
        // model and closes the cell.
        QTest::keyClick(editor, Qt::Key_Return);
        return true;
    };
    QStringList dialogos;
    bool digitado = false;
    bool ocupado = false;   // the typing below lets the timer fire again
    QTimer responder;
    QObject::connect(&responder, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || ocupado) return;
        // Typing runs the event loop, so the timer can fire while the dialog is still being
        // filled. Without the flag that tick would record the title again and close the dialog
        // halfway; the guard resets it on leaving the scope.
        QScopedValueRollback<bool> guarda(ocupado, true);
        dialogos << m->windowTitle();
        if (m->windowTitle().contains(QStringLiteral("Rateio"))) {
            auto* grade = m->findChild<QAbstractItemView*>(QStringLiteral("nDBGrid"));
            auto* novo = m->findChild<QAction*>(QStringLiteral("actNovoRateio"));
            if (grade && novo) {
                novo->trigger();
                // The && keeps the order and stops at the first cell that could not be typed,
                // leaving digitado false. The row action is triggered once, so Enter on the first
                // value must itself bring the new last row that 102 is typed into.
                digitado = digitar(grade, "CODIGOCENTROCUSTO", QStringLiteral("101")) &&
                           digitar(grade, "VALORRATEIO", QStringLiteral("60,00")) &&
                           digitar(grade, "CODIGOCENTROCUSTO", QStringLiteral("102")) &&
                           digitar(grade, "VALORRATEIO", QStringLiteral("40,00"));
            }
        }
        m->close();
    });
    responder.start(100);
    QAction* movimentacao = d->findChild<QAction*>(QStringLiteral("btnExMovimentacao"));
    ASSERT_NE(movimentacao, nullptr);
    movimentacao->trigger();
    auto* dp = dynamic_cast<TnDovraDPTransacao*>(PegarDM(QStringLiteral("TnDovraDPTransacao"), nDovraSufixoAreaTrabalho));
    ASSERT_NE(dp, nullptr);
    ASSERT_TRUE(dp->Transacao().TemRateioCentroCusto);
    auto digitarLinha = [dp](int grade, int conta, const char* valor) {
        TnClientDataSet* c = dp->DataSetDaGrade(grade);
        if (c->State() == TnDataSetState::Browse) c->Edit();
        c->FieldByName("CODIGOCONTA")->SetValue(conta);
        if (grade == gtOrigem) dp->CdsOrigemCODIGOCONTADefIntExit();
        else dp->CdsDestinoCODIGOCONTADefIntExit();
        if (valor) c->FieldByName("VALOR")->SetValue(QVariant::fromValue(D(valor)));
        if (grade == gtOrigem) dp->CdsOrigemVALORDefIntExit(true);
        else dp->CdsDestinoVALORDefIntExit(true);
    };
    // The line's 100.00 equals the shares typed in the dialog, 60.00 + 40.00. The call returns
    // after its dialogs are closed, so digitado can be tested right after it.
    digitarLinha(gtOrigem, 10, "100.00");
    EXPECT_TRUE(digitado) << dialogos.join(u'|').toStdString();
    dp->CtrlBaixoOrigem();
    digitarLinha(gtDestino, 20, nullptr);
    responder.stop();
    EXPECT_EQ(dialogos, (QStringList{"Transação - Detalhamento", "Transação - Rateio de Centros de Custo",
                                     "Transação - Detalhamento"}));
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'|').toStdString();
    // Nothing refused while the shares were typed: a new row is checked
    // when it is left, not as the cursor comes onto it.
    EXPECT_TRUE(Dlg().Mensagens.isEmpty()) << Dlg().Mensagens.join(u'|').toStdString();
    ASSERT_EQ(Contar("DOVRAACERTO"), 1);
    // Account 10 is used by the origin line alone, so it identifies the cash entry whose shares
    // are wanted.
    const QVariant caixa = Valor("select CODIGOCAIXA from DOVRACAIXA where CODIGOCONTA = 10");
    ASSERT_FALSE(caixa.isNull());
    // The count of two without a condition on the centre goes with the two exact ones: together
    // they rule out a missing share, a wrong one and an extra one.
    EXPECT_EQ(Contar("DOVRACAIXACUSTO", "CODIGOCAIXA = ?", {caixa}), 2);
    EXPECT_EQ(Contar("DOVRACAIXACUSTO", "CODIGOCAIXA = ? and CODIGOCENTROCUSTO = 101 and VALORCUSTO = 60", {caixa}), 1);
    EXPECT_EQ(Contar("DOVRACAIXACUSTO", "CODIGOCAIXA = ? and CODIGOCENTROCUSTO = 102 and VALORCUSTO = 40", {caixa}), 1);

    // Opened again, the origin line holds its two shares.
    ASSERT_TRUE(dp->AbrirTransacao(1, Valor("select CODIGOACERTO from DOVRAACERTO").toInt(), 3, QDate::currentDate(), 0, QString()));
    QStringList partes;
    for (const auto& c : dp->Transacao().Origem())
        if (c->Viva())
            for (const TRateioCentroCusto& r : c->Rateios)
                partes << QStringLiteral("%1|%2|%3").arg(c->CodigoConta).arg(r.CodigoCentroCusto).arg(r.Valor.toString(2));
    // Sorted before comparing, so the order in which the shares are read back from the database
    // doesn't matter.
    partes.sort();
    EXPECT_EQ(partes, (QStringList{"10|101|60.00", "10|102|40.00"}));
    delete d.data();
}

// A payment from a bank account issues an own cheque: the cheque dialog
// comes up before the save and its number and value are typed into its
// editors. The work area's "Cheques" compensates it, and the cheque is read
// back compensated with its history row.
TEST_F(TesteAreaTrabalho, ChequeEmitidoNoPagamentoECompensado)
{
    Configuracao(1);
    ExecutarOutroDesktop("update DOVRACFGFINANCEIRO set UTILCENTROCUSTO = '0'");
    // The rows form a chain: branch 5 holds bank account 3 of person 1, and ledger account 90
    // points at that pair through CODIGOPESSOACONTA and CODIGOCONTABANC. The cheque is later
    // looked up by bank account 3 and number 5500, so a broken link would show there.
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 1}, {"NOME", "Escritório Um"}});
    Inserir("AGENCIA", {{"CODIGOAGENCIABANC", 5}, {"CODIGOBANCO", 41}, {"NUMEROAGENCIA", 200}});
    Inserir("PESSOACONTABANC", {{"CODIGOPESSOAFIN", 1}, {"CODIGOCONTABANC", 3}, {"CODIGOAGENCIABANC", 5},
                                {"NRCONTABANC", "5500"}, {"DGCONTABANC", "4"}});
    Inserir("DOVRACONTA", {{"CODIGOCONTA", 90}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "90"}, {"DESCRCONTA", "Banco Conta Corrente"},
                           {"NATURSALDO", 1}, {"MODALIDADECONTA", 4}, {"CODIGOPESSOACONTA", 1}, {"CODIGOCONTABANC", 3}});
    m_area = CriarDMNovoComo<TnDovraDPAreaTrabalho>(QStringLiteral("TnDovraDPAreaTrabalho"));
    QPointer<QDialog> d(CriarForm(m_area));
    ASSERT_NE(d, nullptr);
    d->show();

    QStringList dialogos;
    QTimer responder;
    QObject::connect(&responder, &QTimer::timeout, [&dialogos] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m) return;
        dialogos << m->windowTitle();
        auto* f = qobject_cast<TnFrmPowerParam*>(m);
        // The cheque dialog is known by a parameter it has, not by its place in the sequence, so
        // it is filled whenever it comes; the other dialogs are just closed.
        if (f && f->ControleDoParametro(QStringLiteral("pNumeroChequeDovra"))) {
            const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
            // Dates and values are written as the boxes take them, day first and with a decimal
            // comma. The cheque's 70,00 equals the payment's line, so the two agree when the
            // transaction is saved.
            DigitarCheque(f, {{"pNumeroChequeDovra", QStringLiteral("501")}, {"pValor", QStringLiteral("70,00")},
                              {"pDataEmissao", hoje}, {"pDataPrevisao", hoje}});
        }
        m->close();
    });
    responder.start(100);
    d->findChild<QAction*>(QStringLiteral("btnExPagamento"))->trigger();
    auto* dp = dynamic_cast<TnDovraDPTransacao*>(PegarDM(QStringLiteral("TnDovraDPTransacao"), nDovraSufixoAreaTrabalho));
    ASSERT_NE(dp, nullptr);
    auto digitarLinha = [dp](int grade, int conta, const char* valor) {
        TnClientDataSet* c = dp->DataSetDaGrade(grade);
        if (c->State() == TnDataSetState::Browse) c->Edit();
        c->FieldByName("CODIGOCONTA")->SetValue(conta);
        if (grade == gtOrigem) dp->CdsOrigemCODIGOCONTADefIntExit();
        else dp->CdsDestinoCODIGOCONTADefIntExit();
        if (valor) c->FieldByName("VALOR")->SetValue(QVariant::fromValue(D(valor)));
        if (grade == gtOrigem) dp->CdsOrigemVALORDefIntExit(true);
        else dp->CdsDestinoVALORDefIntExit(true);
    };
    digitarLinha(gtOrigem, 10, "70.00");
    dp->CtrlBaixoOrigem();
    // Bank account 90 takes the suggested 70.00. Leaving the value starts the save, and the cheque
    // dialog comes up inside this call, so the timer must still be running.
    digitarLinha(gtDestino, 90, nullptr);
    responder.stop();
    // Just the presence of the cheque dialog is asked for; how many line details come around it is
    // not this test's concern.
    EXPECT_TRUE(dialogos.contains(QStringLiteral("Transação - Cheques"))) << dialogos.join(u'|').toStdString();
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'|').toStdString();
    ASSERT_EQ(Contar("DOVRAACERTO"), 1);
    ASSERT_EQ(Contar("DOVRACHEQUE", "STATUSCHEQUE = 6 and TIPOCHEQUE = 1 and CODIGOCONTABANC = 3 and NRCONTABANC = '5500' "
                                    "and NUMEROCHEQUE = 501 and VALOR = 70"),
              1);
    EXPECT_EQ(Contar("DOVRAACERTOCH"), 1);

    // "Cheques" on the bar: own cheques issued, to be compensated; the row
    // marked with a double click and saved.
    QAction* cheques = d->findChild<QAction*>(QStringLiteral("BtnExCheque"));
    ASSERT_NE(cheques, nullptr);
    cheques->trigger();
    // The common base class is enough here, since the test needs no more than its form and its
    // parameters.
    auto* cp = dynamic_cast<TnDMPowerParam*>(PegarDM(QStringLiteral("TnDovraDPCompensacaoCheque"), nDovraSufixoAreaTrabalho));
    ASSERT_NE(cp, nullptr);
    ASSERT_NE(cp->Form(), nullptr);
    auto* fc = qobject_cast<TnFrmPowerParam*>(cp->Form()->Widget());
    ASSERT_NE(fc, nullptr);
    // The choices match the cheque just issued: type 1 and status 6 select it, and status 2 is
    // what it is to become. The checks after the save look for the same 2.
    cp->Param("pTipoCheque").SetValue(1);
    cp->Param("pStatusSelecao").SetValue("6");
    cp->Param("pStatusTroca").SetValue(2);
    fc->AtualizarParametros();
    fc->AcaoExecutar()->trigger();
    QTableView* grade = fc->Grade();
    ASSERT_NE(grade, nullptr);
    ASSERT_EQ(grade->model()->rowCount(), 1);
    emit grade->doubleClicked(grade->model()->index(0, 0));
    ASSERT_TRUE(fc->AcaoGravar()->isEnabled());
    fc->AcaoGravar()->trigger();
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'|').toStdString();
    EXPECT_EQ(Contar("DOVRACHEQUE", "NUMEROCHEQUE = 501 and STATUSCHEQUE = 2"), 1);
    // The history row of the compensation carries no transaction code, because it was made from
    // the cheques screen and not by a payment.
    EXPECT_EQ(Contar("CHEQUEDETALHE", "STATUSCHEQUE = 2 and CODIGOACERTO is null"), 1);
    delete d.data();
}

// A receivable of two instalments made on its own screen; "Recebimentos" on
// the work area's bar: the first instalment is marked in the titles dialog
// and received into account 10; it is settled, the second stays open.
TEST_F(TesteAreaTrabalho, RecebimentoPelaBarraBaixaUmaDasDuasParcelas)
{
    Configuracao(1);
    ExecutarOutroDesktop("update DOVRACFGFINANCEIRO set UTILCENTROCUSTO = '0'");
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 7}, {"NOME", "Cliente Sete"}});
    nPacote_nDovraPk();

    // The receivable made on its own screen: 150,00 in two monthly
    // instalments from 10/02/2025, the plan closed as generated.
    QTimer plano;
    // Saving brings up the instalment plan as a modal dialog, so the save returns only after this
    // timer has closed it.
    QObject::connect(&plano, &QTimer::timeout, [] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    plano.start(100);
    {
        auto* cab = CriarDMNovoComo<TnDovraDMDovraContaReceberCab>(QStringLiteral("TnDovraDMDovraContaReceberCab"));
        ASSERT_NE(cab, nullptr);
        // Declared before the form, so it is destroyed after it: the form goes while its module
        // still exists.
        TnDMGuard guarda(cab);
        cab->Abrir();
        std::unique_ptr<QDialog> f(CriarForm(cab));
        ASSERT_NE(f, nullptr);
        f->show();
        QAction* inserir = f->findChild<QAction*>(QStringLiteral("nActFInserir"));
        QAction* gravar = f->findChild<QAction*>(QStringLiteral("nActFGravar"));
        ASSERT_NE(inserir, nullptr);
        ASSERT_NE(gravar, nullptr);
        inserir->trigger();
        const QVariantMap valores{{"CODIGOESCRIT", 1}, {"CODIGOPESSOAFIN", 7}, {"DATALANCAMENTORECCAB", QDate(2025, 1, 10)}, {"CODIGOCONTA", 20},
                                  {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 2}, {"DATAVENCTORECCAB", QDate(2025, 2, 10)},
                                  {"VALORRECCAB", QVariant::fromValue(D("150.00"))}};
        // A QVariantMap is walked in key order, not in the order written above, so the fields are
        // set alphabetically: CODIGOCONTA first, VALORRECCAB last. Date, number of instalments and
        // due type are thus in place before the amount.
        for (auto it = valores.begin(); it != valores.end(); ++it) cab->Campo(it.key())->SetValue(it.value());
        gravar->trigger();
        EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'|').toStdString();
    }
    // Stopped before the work area opens. This timer closes whatever it finds, and it could shut
    // the titles dialog before the next one has marked the instalment.
    plano.stop();
    ASSERT_EQ(Contar("DOVRACONTARECEBERCAB"), 1);
    // The header's code is assigned on saving, so it is read back and used to build the expected
    // title text.
    const int codigoCab = Valor("select CODIGORECEBERCAB from DOVRACONTARECEBERCAB").toInt();
    ASSERT_EQ(Contar("DOVRACONTARECEBER", "SITUACAOREC = 1"), 2);
    // 150.00 over two instalments gives 75.00 each, both still wholly open.
    ASSERT_EQ(Contar("DOVRACONTARECEBER", "PARCELAREC = 1 and VALORREC = 75 and SALDOREC = 75"), 1);
    ASSERT_EQ(Contar("DOVRACONTARECEBER", "PARCELAREC = 2 and VALORREC = 75 and SALDOREC = 75"), 1);
    m_area = CriarDMNovoComo<TnDovraDPAreaTrabalho>(QStringLiteral("TnDovraDPAreaTrabalho"));
    QPointer<QDialog> d(CriarForm(m_area));
    ASSERT_NE(d, nullptr);
    d->show();

    // The first instalment marked on the titles dialog's first showing;
    // every dialog closed as the user closes it.
    QStringList dialogos;
    QTimer responder;
    QObject::connect(&responder, &QTimer::timeout, [&dialogos] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m) return;
        dialogos << m->windowTitle();
        // The mark is made on the first dialog alone, on its top row, which has to be instalment 1
        // for the title text below to match.
        if (dialogos.size() == 1) {
            if (auto* grade = m->findChild<QAbstractItemView*>(QStringLiteral("nDBGrid")); grade && grade->model()->rowCount() > 0)
                emit grade->doubleClicked(grade->model()->index(0, 0));
        }
        m->close();
    });
    responder.start(100);
    QAction* recebimentos = d->findChild<QAction*>(QStringLiteral("btnExRecebimento"));
    ASSERT_NE(recebimentos, nullptr);
    recebimentos->trigger();
    auto* dp = dynamic_cast<TnDovraDPTransacao*>(PegarDM(QStringLiteral("TnDovraDPTransacao"), nDovraSufixoAreaTrabalho));
    ASSERT_NE(dp, nullptr);
    QStringList titulos;
    for (const auto& c : dp->Transacao().Origem())
        if (c->Viva()) titulos << c->Titulo.CodigoCabecalho + u'/' + c->Titulo.CodigoTitulo + u'|' + c->ValorConta.toString(2);
    EXPECT_EQ(titulos, QStringList{QStringLiteral("%1/1|75.00").arg(codigoCab)});

    dp->CtrlBaixoOrigem();
    TnClientDataSet* destino = dp->DataSetDaGrade(gtDestino);
    if (destino->State() == TnDataSetState::Browse) destino->Edit();
    destino->FieldByName("CODIGOCONTA")->SetValue(10);
    dp->CdsDestinoCODIGOCONTADefIntExit();
    // Checked between the two exits, with no value typed: the 75.00 must come from the origin's
    // title when the account is left.
    EXPECT_EQ(destino->FieldByName("VALOR")->AsDecimal(), D("75.00")) << "the suggested value";
    dp->CdsDestinoVALORDefIntExit(true);
    responder.stop();
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'|').toStdString();
    // value(0) gives an empty text when no dialog came up, so the test fails with a message and
    // doesn't read past an empty list.
    EXPECT_EQ(dialogos.value(0), "Contas a Receber") << dialogos.join(u'|').toStdString();
    EXPECT_EQ(Contar("DOVRAACERTO"), 1);
    // One settlement in all and that one for instalment 1, so instalment 2 keeps its 75 and its
    // situation 1.
    EXPECT_EQ(Contar("DOVRACONTARECEBERBAIXA"), 1);
    EXPECT_EQ(Contar("DOVRACONTARECEBERBAIXA", "CODIGORECEBER = 1 and VALORBAIXA = 75"), 1);
    EXPECT_EQ(Contar("DOVRACONTARECEBER", "PARCELAREC = 1 and SALDOREC = 0 and SITUACAOREC = 3"), 1);
    EXPECT_EQ(Contar("DOVRACONTARECEBER", "PARCELAREC = 2 and SALDOREC = 75 and SITUACAOREC = 1"), 1);
    EXPECT_EQ(Contar("DOVRACAIXA", "CODIGOCONTA = 10 and VALORCAIXA = 75"), 1);
    delete d.data();
}

// A client's cheque taken into a cheques account by a movement: the cheque
// typed in the dialog that opens as the account is left makes the line's
// value, and Enter on that value saves the balanced transaction instead of
// adding a line (the dialog shown once more, closed as it is).
TEST_F(TesteAreaTrabalho, ChequeRecebidoNaMovimentacaoEnterNoValorGrava)
{
    Configuracao(1);
    ExecutarOutroDesktop("update DOVRACFGFINANCEIRO set UTILCENTROCUSTO = '0'");
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 7}, {"NOME", "Cliente Sete"}});
    Inserir("AGENCIA", {{"CODIGOAGENCIABANC", 5}, {"CODIGOBANCO", 41}, {"NUMEROAGENCIA", 200}});
    // The destination account has MODALIDADECONTA 3, where the bank account of the own cheque test
    // has 4; here the cheque dialog opens as the account is left and not at the save.
    Inserir("DOVRACONTA", {{"CODIGOCONTA", 30}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "30"}, {"DESCRCONTA", "Cheques a Depositar"},
                           {"NATURSALDO", 1}, {"MODALIDADECONTA", 3}});
    m_area = CriarDMNovoComo<TnDovraDPAreaTrabalho>(QStringLiteral("TnDovraDPAreaTrabalho"));
    QPointer<QDialog> d(CriarForm(m_area));
    ASSERT_NE(d, nullptr);
    d->show();

    QStringList dialogos;
    bool digitado = false;
    QTimer responder;
    QObject::connect(&responder, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m) return;
        dialogos << m->windowTitle();
        auto* f = qobject_cast<TnFrmPowerParam*>(m);
        // The dialog comes up twice, and the flag limits the typing to the first time; the second
        // showing is closed with the cheque as it already is.
        if (f && f->ControleDoParametro(QStringLiteral("pNumeroChequeDovra")) && !digitado) {
            const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
            // A client's cheque needs more than an own one: who gave it and the bank account it is
            // drawn on. Client 7 and branch 5 are the rows inserted above.
            DigitarCheque(f, {{"pCodigoCliente", QStringLiteral("7")}, {"pCodigoAgenciaBanc", QStringLiteral("5")},
                              {"pNumeroConta", QStringLiteral("4455")}, {"pDigConta", QStringLiteral("6")},
                              {"pNumeroChequeDovra", QStringLiteral("850")}, {"pValor", QStringLiteral("80,00")},
                              {"pDataEmissao", hoje}, {"pDataPrevisao", hoje}});
            digitado = true;
        }
        m->close();
    });
    responder.start(100);
    d->findChild<QAction*>(QStringLiteral("btnExMovimentacao"))->trigger();
    auto* dp = dynamic_cast<TnDovraDPTransacao*>(PegarDM(QStringLiteral("TnDovraDPTransacao"), nDovraSufixoAreaTrabalho));
    ASSERT_NE(dp, nullptr);
    TnClientDataSet* origem = dp->DataSetDaGrade(gtOrigem);
    if (origem->State() == TnDataSetState::Browse) origem->Edit();
    origem->FieldByName("CODIGOCONTA")->SetValue(10);
    dp->CdsOrigemCODIGOCONTADefIntExit();
    origem->FieldByName("VALOR")->SetValue(QVariant::fromValue(D("80.00")));
    dp->CdsOrigemVALORDefIntExit(true);
    dp->CtrlBaixoOrigem();
    TnClientDataSet* destino = dp->DataSetDaGrade(gtDestino);
    if (destino->State() == TnDataSetState::Browse) destino->Edit();
    destino->FieldByName("CODIGOCONTA")->SetValue(30);
    // The cheque dialog opens and is answered inside this call, which is why the flag can be
    // asserted on the next line.
    dp->CdsDestinoCODIGOCONTADefIntExit();
    ASSERT_TRUE(digitado) << dialogos.join(u'|').toStdString();
    // The test never writes this value; it has to be there once the cheque of 80,00 is stored.
    EXPECT_EQ(destino->FieldByName("VALOR")->AsDecimal().toString(2), QStringLiteral("80.00"));
    // Nothing is saved yet, so the single transaction counted after the next exit is due to that
    // Enter.
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
    dp->CdsDestinoVALORDefIntExit(true);
    responder.stop();
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'|').toStdString();
    EXPECT_EQ(Contar("DOVRAACERTO"), 1) << dialogos.join(u'|').toStdString();
    // A received cheque is stored with type 2 and status 1, against type 1 and status 6 for the
    // own cheque issued by a payment.
    EXPECT_EQ(Contar("DOVRACHEQUE", "STATUSCHEQUE = 1 and TIPOCHEQUE = 2 and NUMEROCHEQUE = 850 and VALOR = 80"), 1);
    delete d.data();
}

} // namespace

namespace {

// The work area closed by its title bar with a movement typed in its tab
// and not saved asks, as the tab's own "Fechar" does; "Não" drops it. With
// nothing typed it closes at once.
TEST_F(TesteAreaTrabalho, FecharPelaBarraDeTituloPerguntaPeloMovimentoDigitado)
{
    Configuracao(1);
    ExecutarOutroDesktop("update DOVRACFGFINANCEIRO set UTILCENTROCUSTO = '0'");
    // Compared letter for letter with the question recorded, so a change of wording on the screen
    // must be made here too.
    const QString pergunta = QStringLiteral("Existem alterações pendentes. Deseja gravar as mesmas?");
    // Each round builds a work area of its own and takes it down at the end. Neither round saves,
    // so the count of transactions stays 0 through both.
    for (const bool digitado : {true, false}) {
        SCOPED_TRACE(digitado ? "movimento digitado" : "nada digitado");
        m_area = CriarDMNovoComo<TnDovraDPAreaTrabalho>(QStringLiteral("TnDovraDPAreaTrabalho"));
        QPointer<QDialog> d(CriarForm(m_area));
        ASSERT_NE(d, nullptr);
        d->show();
        QTimer responder;   // each line's detail closed as the user closes it
        QObject::connect(&responder, &QTimer::timeout, [] {
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        });
        responder.start(100);
        d->findChild<QAction*>(QStringLiteral("btnExMovimentacao"))->trigger();
        auto* dp = dynamic_cast<TnDovraDPTransacao*>(PegarDM(QStringLiteral("TnDovraDPTransacao"), nDovraSufixoAreaTrabalho));
        ASSERT_NE(dp, nullptr);
        if (digitado) {
            TnClientDataSet* c = dp->DataSetDaGrade(gtOrigem);
            if (c->State() == TnDataSetState::Browse) c->Edit();
            c->FieldByName("CODIGOCONTA")->SetValue(10);
            dp->CdsOrigemCODIGOCONTADefIntExit();
            c->FieldByName("VALOR")->SetValue(QVariant::fromValue(D("60.00")));
            dp->CdsOrigemVALORDefIntExit(true);
            // A precondition: without a pending change the close would have nothing to ask, and
            // the check of the question would fail for another reason.
            ASSERT_TRUE(dp->Transacao().TemAlteracao);
            // The answer is laid ready beforehand, because the question is asked and answered
            // within the close below.
            Dlg().Responder(1);   // "Não"
        }
        responder.stop();
        // The recorded questions may go on piling up over the rounds, so the number so far is kept
        // and mid() looks at the later ones alone: one after typing, none otherwise.
        const qsizetype perguntas = Dlg().Perguntas.size();
        d->close();   // the title bar's close
        QApplication::processEvents();
        EXPECT_EQ(Dlg().Perguntas.mid(perguntas), digitado ? QStringList{pergunta} : QStringList{});
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(Contar("DOVRAACERTO"), 0);
        EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'|').toStdString();
        // The form goes before its module, since it was built on it. The pointer is then cleared,
        // so nothing afterwards can reach the destroyed work area through it.
        delete d.data();
        DestruirDMDefinitivo(m_area);
        m_area = nullptr;
    }
}

} // namespace
