// Presumed billing: the list of open variable services, its total, the two
// sheets and what the invoice generation receives.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteFatPresumido.h"
#include "ui/nFrmPowerParam.h"
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>

namespace {

// The form: the check list and its total on "Seleção", the invoice panel on
// "Geração Nota Fiscal", the sheet following the run.
TEST_F(FatPresumidoTeste, FolhasDoFormulario)
{
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDPGerarFatPresumido")));
    auto* dp = dynamic_cast<TTarvoDPGerarFatPresumido*>(guarda.get());
    ASSERT_NE(dp, nullptr);
    {
        TnFrmPowerParam form(dp);
        form.Configurar();
        auto* paginas = form.findChild<QTabWidget*>(QStringLiteral("FPageControl"));
        auto* lista = form.findChild<QListWidget*>(QStringLiteral("FCheckListBox"));
        auto* total = form.findChild<QLineEdit*>(QStringLiteral("FEditTotal"));
        ASSERT_TRUE(paginas && lista && total);
        EXPECT_EQ(paginas->tabText(0), QStringLiteral("Seleção"));
        EXPECT_EQ(paginas->tabText(1), QStringLiteral("Geração Nota Fiscal"));
        dp->Param(QStringLiteral("pCodigoCliente")).SetAsString(QStringLiteral("10"));
        ASSERT_EQ(lista->count(), 3);
        EXPECT_EQ(lista->item(1)->text(), QStringLiteral("02/03/2024 - 0002 Desconto - (50,00) "));
        EXPECT_EQ(total->text(), QStringLiteral("0,00"));
        lista->item(0)->setCheckState(Qt::Checked);
        lista->item(1)->setCheckState(Qt::Checked);
        EXPECT_EQ(total->text(), QStringLiteral("-20,00"));
        EXPECT_EQ(paginas->currentIndex(), 0);
        EXPECT_TRUE(dp->ExecutarProcesso());
        EXPECT_EQ(paginas->currentIndex(), 1);
        // the invoice panel shows its own series, not the hidden period
        auto* painel = form.findChild<TnFrmPowerParam*>(QStringLiteral("FPainelNota"));
        ASSERT_NE(painel, nullptr);
        EXPECT_NE(painel->ControleDoParametro(QStringLiteral("pSerie")), nullptr);
        QWidget* inicial = painel->ControleDoParametro(QStringLiteral("pDataInicial"));
        EXPECT_TRUE(!inicial || !inicial->isVisibleTo(painel));
        // the invoice panel scrolls one step of 15 a wheel notch: down for a
        // delta of zero or below, up otherwise
        auto* rolagem = form.findChild<QScrollArea*>(QStringLiteral("FRolagemNota"));
        ASSERT_NE(rolagem, nullptr);
        painel->setMinimumHeight(3000);
        form.resize(800, 400);
        form.show();
        QApplication::processEvents();
        QScrollBar* barra = rolagem->verticalScrollBar();
        ASSERT_GT(barra->maximum(), 100);
        struct Caso { int delta, depois; };
        for (const Caso& c : {Caso{-120, 45}, Caso{0, 45}, Caso{120, 15}, Caso{-1, 45}, Caso{1, 15}}) {
            barra->setValue(30);
            const QPointF ponto(10, 10);
            QWheelEvent roda(ponto, rolagem->viewport()->mapToGlobal(ponto), QPoint(), QPoint(0, c.delta), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(rolagem->viewport(), &roda);
            EXPECT_EQ(barra->value(), c.depois) << c.delta;
        }
        form.close();
    }
    // the form is gone; the process lists on without it
    dp->SelecionarServicoVariavel();
    EXPECT_EQ(dp->Itens().size(), 3);
}

} // namespace
