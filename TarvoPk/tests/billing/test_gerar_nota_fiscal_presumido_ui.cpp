// The invoice generation run in its two other modes: the presumed billing and
// the run that feeds a report.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteGerarNota.h"
#include "ui/nFrmPowerParam.h"
#include <QApplication>

using namespace apoio_gerar_nota;

namespace {

// On the form, a presumed billing run leaves the focus on the invoice
// panel's base date, ready for the next invoice.
TEST_F(GerarNotaTeste, FaturamentoPresumidoNoFormularioFocaADataBase)
{
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    Variavel(1, 10, 1, QDate(2024, 3, 5), 1, "1.00", "150.00");
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPGerarFatPresumido")));
    auto* fp = dynamic_cast<TTarvoDPGerarFatPresumido*>(g.get());
    ASSERT_NE(fp, nullptr);
    TnFrmPowerParam form(fp);
    form.Configurar();
    fp->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    fp->Param(QStringLiteral("pCodigoCliente")).SetAsString(QStringLiteral("10"));
    ASSERT_EQ(fp->Itens().size(), 1);
    fp->Marcar(0, true);
    ASSERT_TRUE(fp->ExecutarProcesso());  // to the invoice sheet
    TDP* nota = fp->DMGerarNota();
    ASSERT_NE(nota, nullptr);
    nota->ModoTeste = true;
    auto* painel = form.findChild<TnFrmPowerParam*>(QStringLiteral("FPainelNota"));
    ASSERT_NE(painel, nullptr);
    QWidget* base = painel->ControleDoParametro(QStringLiteral("pDataBase"));
    QWidget* serie = painel->ControleDoParametro(QStringLiteral("pSerie"));
    ASSERT_TRUE(base && serie);
    auto p = [nota](const char* n, const QVariant& v) { nota->Param(QString::fromLatin1(n)).SetValue(v); };
    p("pDataBase", QDate(2024, 3, 15));
    p("pDataEmissao", QDate(2024, 3, 15));
    p("pSerie", "A");
    p("pNumeroInicialNota", "1");
    p("pDesconsidDataVcto", "0");
    p("pFormaPgto", "2");
    form.show();
    QApplication::setActiveWindow(&form);
    serie->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(fp->ExecutarProcesso());
    EXPECT_EQ(NotaDec(1, 1, "VALORBRUTO"), D("150.00"));
    QApplication::processEvents();
    QWidget* foco = form.focusWidget();
    EXPECT_TRUE(foco == base || base->isAncestorOf(foco));
    form.close();
}

} // namespace
