// The page "Lançamentos" of the transaction process, headless and typed key
// by key into its grids: accounts typed on the rows, the suggested destination value, the totals and their
// colours, saving at balance 0, removing rows, the suggested destination of a
// receipt and the detail's values coming back to the rows.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteTransacaoLancamentos.h"
#include "ui/nFormularios.h"
#include "ui/nDataSetModel.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace {

TEST_F(TesteLancamentosTransacao, PaginaLancamentosMostraGradesETotais)
{
    std::unique_ptr<QDialog> d(CriarForm(m_dp));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->Paginas(), nullptr);
    EXPECT_EQ(f->Paginas()->tabText(1), "Lançamentos");
    for (const char* nome : {"DbgOrigem", "DbgOrigemunif", "DbgOrigemCalc", "DbgDestino"})
        EXPECT_NE(f->findChild<QTableView*>(QString::fromLatin1(nome)), nullptr) << nome;
    movimentoComOrigemDeCem();
    EXPECT_EQ(f->findChild<QLineEdit*>(QStringLiteral("EdtTotalOrigem"))->text(), "100,00");
    EXPECT_EQ(f->findChild<QLineEdit*>(QStringLiteral("EdtTotalDestino"))->text(), "0,00");
    auto* saldo = f->findChild<QLineEdit*>(QStringLiteral("EdtTotal"));
    EXPECT_TRUE(saldo->styleSheet().contains(QStringLiteral("red"))) << saldo->styleSheet().toStdString();
    digitarConta(gtDestino, 20);
    EXPECT_EQ(saldo->text(), "0,00");
    EXPECT_TRUE(saldo->styleSheet().contains(QStringLiteral("green")));
    auto* destino = f->findChild<QTableView*>(QStringLiteral("DbgDestino"));
    EXPECT_EQ(destino->model()->rowCount(), 1);
    d.reset();
}

TEST_F(TesteLancamentosTransacao, TeclasDaGradeChegamAoProcesso)
{
    std::unique_ptr<QDialog> d(CriarForm(m_dp));
    ASSERT_NE(d, nullptr);
    d->show();
    movimentoComOrigemDeCem();
    m_dp->CtrlCimaDestino();
    auto* origens = d->findChild<QTableView*>(QStringLiteral("DbgOrigem"));
    ASSERT_NE(origens, nullptr);
    origens->setFocus();
    m_dp->CdsOrigem()->First();
    Dlg().Responder(0);   // "Sim"
    PressionarTecla(origens, QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(Dlg().Perguntas, QStringList{nDovraSRemoverOrigem});
    EXPECT_EQ(linhasVivas(m_dp->Transacao().Origem()), 0);
    d.reset();
}

} // namespace

namespace {

// The page of a movement on screen, its window active (keys go where the
// focus is, as a person's do).
class TesteLancamentosDigitados : public TesteLancamentosTransacao {
protected:
    void SetUp() override
    {
        TesteLancamentosTransacao::SetUp();
        m_form.reset(CriarForm(m_dp));
        ASSERT_NE(m_form, nullptr);
        m_form->show();
        m_form->activateWindow();
        QApplication::setActiveWindow(m_form.get());
        ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 3, kDiaLanc, 0, QString()));
        QApplication::processEvents();
    }
    void TearDown() override
    {
        m_form.reset();
        TesteLancamentosTransacao::TearDown();
    }
    QTableView* grade(const char* nome) const { return m_form->findChild<QTableView*>(QString::fromLatin1(nome)); }
    QModelIndex celula(QTableView* g, int linha, const char* campo) const
    {
        auto* m = qobject_cast<TnDataSetModel*>(g->model());
        return m ? m->index(linha, m->ColunaDoCampo(QString::fromLatin1(campo))) : QModelIndex();
    }
    // A click on a cell; on the selected cell its editor opens a moment
    // later, before anything is typed.
    void clicar(QTableView* g, const QModelIndex& i)
    {
        const bool selecionada = g->selectionModel()->isSelected(i);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
        if (selecionada) QTest::qWait(QApplication::doubleClickInterval() + 100);
        QApplication::processEvents();
    }
    // Typed key by key where the focus is.
    void teclar(const QString& texto)
    {
        for (const QChar c : texto) {
            QWidget* w = QApplication::focusWidget();
            ASSERT_NE(w, nullptr);
            QTest::keyClick(w, c.toLatin1());
        }
    }
    void tecla(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, k, mods);
        QApplication::processEvents();
    }
    // Account 10 typed on the new origin row, Enter, its value typed, Enter.
    void origemDeCemDigitada()
    {
        QTableView* origens = grade("DbgOrigem");
        clicar(origens, celula(origens, origens->model()->rowCount() - 1, "CODIGOCONTA"));
        teclar(QStringLiteral("10"));
        tecla(Qt::Key_Return);
        teclar(QStringLiteral("100,00"));
        tecla(Qt::Key_Return);
    }
    std::unique_ptr<QDialog> m_form;
};

// The value typed into its cell reaches the field before Enter leaves it:
// the row is confirmed with it and a new origin row follows.
TEST_F(TesteLancamentosDigitados, ValorDigitadoNaCelulaChegaAoCampoAntesDoEnter)
{
    QTableView* origens = grade("DbgOrigem");
    ASSERT_NE(origens, nullptr);
    ASSERT_EQ(origens->model()->rowCount(), 1);
    clicar(origens, celula(origens, 0, "CODIGOCONTA"));
    teclar(QStringLiteral("10"));
    tecla(Qt::Key_Return);
    ASSERT_EQ(origens->currentIndex(), celula(origens, 0, "VALOR"));
    teclar(QStringLiteral("100,00"));
    tecla(Qt::Key_Return);
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
    EXPECT_TRUE(Dlg().Mensagens.isEmpty()) << Dlg().Mensagens.join(u'\n').toStdString();
    EXPECT_EQ(m_dp->Totais().Origem, QStringLiteral("100,00"));
    // confirmed (its detail opened) and a new row to type on
    EXPECT_FALSE(m_dialogos.isEmpty());
    EXPECT_EQ(origens->model()->rowCount(), 2);
    EXPECT_EQ(origens->currentIndex(), celula(origens, 1, "CODIGOCONTA"));
}

// An empty destination grid takes its first row from Insert, Down, its menu
// or the account typed on it; the account typed there proposes the value that
// balances the origins, and Enter on it saves the movement.
TEST_F(TesteLancamentosDigitados, DestinoVazioRecebeLinhaPorInsertBaixoMenuOuDigitacao)
{
    const struct {
        const char* caso;
        Qt::Key tecla;   // pressed before the account is typed (none: typed at once)
        bool menu;       // the grid's menu entry chosen first
    } casos[] = {{"Insert", Qt::Key_Insert, false}, {"Baixo", Qt::Key_Down, false}, {"digitação", Qt::Key_unknown, false},
                 {"menu", Qt::Key_unknown, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 3, kDiaLanc, 0, QString()));
        origemDeCemDigitada();
        QTableView* destinos = grade("DbgDestino");
        ASSERT_EQ(destinos->model()->rowCount(), 0);
        QTest::mouseClick(destinos->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        ASSERT_TRUE(destinos->hasFocus());
        if (c.menu) {
            QAction* incluir = destinos->findChild<QAction*>(QStringLiteral("actIncluirLinha"));
            ASSERT_NE(incluir, nullptr);
            ASSERT_TRUE(destinos->actions().contains(incluir));
            incluir->trigger();
            ASSERT_EQ(destinos->model()->rowCount(), 1);
            EXPECT_EQ(destinos->currentIndex(), celula(destinos, 0, "CODIGOCONTA"));
        } else if (c.tecla != Qt::Key_unknown) {
            tecla(c.tecla);
            ASSERT_EQ(destinos->model()->rowCount(), 1);
            EXPECT_EQ(destinos->currentIndex(), celula(destinos, 0, "CODIGOCONTA"));
        }
        teclar(QStringLiteral("20"));
        tecla(Qt::Key_Return);
        ASSERT_EQ(destinos->model()->rowCount(), 1);
        EXPECT_EQ(celula(destinos, 0, "VALOR").data().toString(), QStringLiteral("100,00"));
        ASSERT_EQ(destinos->currentIndex(), celula(destinos, 0, "VALOR"));
        const int antes = Contar(QStringLiteral("DOVRAACERTO"));
        tecla(Qt::Key_Return);
        EXPECT_EQ(Contar(QStringLiteral("DOVRAACERTO")), antes + 1);
        EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
    }
}

// "Gravar" takes the value still being typed in its cell.
TEST_F(TesteLancamentosDigitados, GravarLevaOValorAindaEmDigitacao)
{
    origemDeCemDigitada();
    QTableView* destinos = grade("DbgDestino");
    QTest::mouseClick(destinos->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    teclar(QStringLiteral("20"));
    tecla(Qt::Key_Return);
    // 60,00 typed over the proposed value, the editor still open
    teclar(QStringLiteral("60,00"));
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    auto* f = qobject_cast<TnFrmPowerParam*>(m_form.get());
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->AcaoGravar(), nullptr);
    QTest::mouseClick(f->ToolBar()->widgetForAction(f->AcaoGravar()), Qt::LeftButton);
    // unbalanced: nothing saved, the typed value kept on its line
    EXPECT_EQ(m_dp->Totais().Destino, QStringLiteral("60,00"));
    EXPECT_EQ(Contar(QStringLiteral("DOVRAACERTO")), 0);
}

} // namespace
