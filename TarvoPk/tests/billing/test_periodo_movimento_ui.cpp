// The movement period and the users' billing limits.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTestePeriodoMovimento.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include "ui/nFrmMenuZelbor.h"
#include "ui/nEditores.h"
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The main menu's "Selecionar Escritório" through the program's dialog: the
// office and one period, applied to every range of the module's selection.
class SelecaoPeloMenu : public TnTesteBanco {
protected:
    // The menu is destroyed first, then the two static hooks are cleared, because statics outlive
    // the test and would stay set for the ones that follow.
    void TearDown() override
    {
        m_menu.reset();
        // the dialog installed by the menu is the program's, not the tests'
        TnDMSelecao::OnExecutarDialogo = nullptr;
        TnDMSelecao::OnConfigurarVisualMenu = nullptr;
        TnTesteBanco::TearDown();
    }
    // Static, so that the captureless lambdas posted to the timer can call it. An ASSERT failing
    // in here returns from this function only, and the caller carries on.
    static void preencher(QWidget* w, const QString& escrit, const QDate& ini, const QDate& fim, bool confirmar)
    {
        ASSERT_EQ(w->objectName(), QStringLiteral("frmSelecao"));
        w->findChild<QLineEdit*>(QStringLiteral("edtCodigoEscrit"))->setText(escrit);
        w->findChild<TnDateEdit*>(QStringLiteral("DataMovFin_MAIORIGUAL"))->SetValor(ini);
        w->findChild<TnDateEdit*>(QStringLiteral("DataMovFin_MENORIGUAL"))->SetValor(fim);
        auto* botoes = w->findChild<QDialogButtonBox*>();
        // The button is found by its visible text. If no caption matched, nothing would be clicked
        // and the modal dialog would stay open, holding up the test.
        for (QAbstractButton* b : botoes->buttons())
            if (b->text() == (confirmar ? u"OK" : u"Cancelar")) b->click();
    }
    // Kept in the fixture rather than in the test body so that TearDown decides when the menu
    // goes, before the base class cleans up.
    std::unique_ptr<TnFrmMenuZelbor> m_menu;
};

// The dialog opens on the current period, and the period chosen is
// remembered for the next start.
TEST_F(PeriodoMovimento, AbreNoPeriodoAtualELembraOEscolhido)
{
    // Stored in mixed case, while the form's parameters use upper-case names; the dialog has to
    // find these dates all the same.
    nDMConexao().Selecao().SetParam(QStringLiteral("DataMovFin_MAIORIGUAL"), QDate(2024, 2, 1));
    nDMConexao().Selecao().SetParam(QStringLiteral("DataMovFin_MENORIGUAL"), QDate(2024, 2, 29));
    {
        TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPPeriodoMovimento")));
        // Declared after the module guard, so the form is destroyed before the guard. Both are
        // gone at the end of this block, before executar runs the process again.
        std::unique_ptr<QDialog> d(CriarForm(g.get()));
        auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
        ASSERT_NE(f, nullptr);
        auto* inicio = qobject_cast<QLineEdit*>(f->ControleDoParametro(QStringLiteral("pDATAMOVFIN_MAIORIGUAL")));
        auto* fim = qobject_cast<QLineEdit*>(f->ControleDoParametro(QStringLiteral("pDATAMOVFIN_MENORIGUAL")));
        ASSERT_NE(inicio, nullptr);
        ASSERT_NE(fim, nullptr);
        EXPECT_EQ(inicio->text(), QStringLiteral("01/02/2024"));
        EXPECT_EQ(fim->text(), QStringLiteral("29/02/2024"));
    }
    // Opening the dialog must not record anything; only a period that was executed is remembered.
    EXPECT_TRUE(TnDMSelecao::SelecaoLembrada().Vazia());
    executar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    const TnSelecaoLembrada l = TnDMSelecao::SelecaoLembrada();
    EXPECT_EQ(l.Inicio, QDate(2024, 3, 1));
    EXPECT_EQ(l.Fim, QDate(2024, 3, 31));
}

TEST_F(PeriodoMovimento, DialogoFechaAoConfirmarEEscFecha)
{
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPPeriodoMovimento")));
    std::unique_ptr<QDialog> d(CriarForm(g.get()));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Selecionar Período Movimentos"));
    EXPECT_EQ(f->width(), 400);
    // Looks at the shortcut of the closing action, so no key press has to be simulated.
    EXPECT_TRUE(f->AcaoFechar()->shortcuts().contains(QKeySequence(Qt::Key_Escape)));
    // show() returns at once, unlike a modal exec(), so the test can call Executar itself and
    // watch whether the form stays visible.
    f->show();
    ASSERT_TRUE(f->isVisible());
    // a refusal keeps the dialog open
    f->DM()->Param(QStringLiteral("pDATAMOVFIN_MAIORIGUAL")).SetAsDate(QDate(2024, 4, 10));
    f->DM()->Param(QStringLiteral("pDATAMOVFIN_MENORIGUAL")).SetAsDate(QDate(2024, 4, 1));
    EXPECT_FALSE(f->Executar());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Dlg().Mensagens.last(), TTarvoDPPeriodoMovimento::SorviSPeriodoCtbFinalMenor());
    // Only the end changes: 10/04 to 01/04 was refused, and 10/04 to 30/04 is valid, so the same
    // form can be corrected and run again.
    f->DM()->Param(QStringLiteral("pDATAMOVFIN_MENORIGUAL")).SetAsDate(QDate(2024, 4, 30));
    EXPECT_TRUE(f->Executar());
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(f->Sucesso());
    // Destroys the form while the module it was built from is still held by g.
    d.reset();
}

TEST_F(SelecaoPeloMenu, PeriodoDoDialogoValeParaTodasAsFaixas)
{
    // Both tables get a row with code 7, the office that is typed into the dialog below.
    Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{QStringLiteral("CODIGOPESSOAFIN"), 7}, {QStringLiteral("NOME"), QStringLiteral("ALFA")}});
    Inserir(QStringLiteral("ESCRITORIO"), {{QStringLiteral("CODIGOESCRIT"), 7}, {QStringLiteral("NOMEESCRIT"), QStringLiteral("ALFA")}});
    m_menu = std::make_unique<TnFrmMenuZelbor>();
    m_menu->FormCreate();
    // the module's selection parameters exist from the start
    ASSERT_NE(nDMConexao().Selecao().FindParam(QStringLiteral("DataAcerto_MENORIGUAL")), nullptr);

    // a start after the end is refused and the dialog stays open
    QTimer::singleShot(0, [] {
        // ExecutarAction blocks while the dialog is open, so this code is queued beforehand and
        // runs inside the dialog's own event loop, where the dialog is the active modal widget.
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        // click() runs its handlers before returning, so the visibility checked next already
        // reflects the refusal of 31/03 to 01/03.
        preencher(w, QStringLiteral("7"), QDate(2024, 3, 31), QDate(2024, 3, 1), true);
        EXPECT_TRUE(w->isVisible());
        // The corrected period closes the dialog and lets ExecutarAction return; without this
        // second attempt the test would wait forever.
        preencher(w, QStringLiteral("7"), QDate(2024, 3, 1), QDate(2024, 3, 31), true);
    });
    m_menu->ExecutarAction(m_menu->actTnDMSelecao);
    // Guards the call to first() below, which needs a list that is not empty.
    ASSERT_FALSE(Dlg().Mensagens.isEmpty());
    EXPECT_EQ(Dlg().Mensagens.first(), SorviSPeriodoSelecaoInvalido);

    auto& s = nDMConexao().Selecao();
    EXPECT_EQ(s.ParamByName(QStringLiteral("CodigoEscrit")).AsInteger(), 7);
    // The dialog has only the DataMovFin pair of date fields, yet every name here must receive
    // those two dates. The list includes DataLancamentoPagCab, which the test of the period
    // process does not check.
    for (const char* n : {"DataMovFin", "DataLcto", "DataVctoCR", "DataRctoCR", "DataVctoCP", "DataPgtoCP",
                          "DataEmissaoNS", "DataServVar", "DataAcerto", "DataLancamentoPagCab"}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(s.ParamByName(QString::fromLatin1(n) + QStringLiteral("_MAIORIGUAL")).AsDate(), QDate(2024, 3, 1));
        EXPECT_EQ(s.ParamByName(QString::fromLatin1(n) + QStringLiteral("_MENORIGUAL")).AsDate(), QDate(2024, 3, 31));
    }
    // The variable holds the office as text, while the selection returns it as an integer.
    EXPECT_EQ(nDMDBXDataModel().ExternalVar(QStringLiteral("gCodigoEscritAtiva")).toString(), QStringLiteral("7"));

    // cancelled: nothing changes
    QTimer::singleShot(0, [] {
        // Office 8 and the 2025 dates differ from everything accepted before, so any value let
        // through by Cancelar would show up in the checks that follow.
        preencher(QApplication::activeModalWidget(), QStringLiteral("8"), QDate(2025, 1, 1), QDate(2025, 1, 31), false);
    });
    m_menu->ExecutarAction(m_menu->actTnDMSelecao);
    EXPECT_EQ(s.ParamByName(QStringLiteral("CodigoEscrit")).AsInteger(), 7);
    // DataVctoCR has no field of its own in the dialog, so this also shows that cancelling does
    // not spread the typed period to the other ranges.
    EXPECT_EQ(s.ParamByName(QStringLiteral("DataVctoCR_MAIORIGUAL")).AsDate(), QDate(2024, 3, 1));
}

} // namespace
