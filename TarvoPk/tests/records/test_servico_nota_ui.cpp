// Service invoice registration, its consult views and the instalment view.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteServicoNota.h"
#include "ui/nFormularios.h"
#include "ui/nFrmCadastro.h"
#include "ui/nStatusBar.h"
#include <QEnterEvent>
#include <QScrollArea>
#include <QToolBar>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTableView>

namespace {

// Builds real dialogs over data modules filled with seeded rows and checks what the user would
// see: grid rows, footer totals, control texts, disabled actions and the place of each widget. A
// test inserts its rows first, then opens the module and has CriarForm build the dialog around it.
// The layout tests also show the form and let events run, then compare rectangles brought into the
// form's own coordinates. The first test differs in that the module itself opens the dialog,
// modally, so the checks have to run from inside its event loop.
TEST_F(ServicoNotaTeste, NoFormularioAVisaoDeParcelasAbreModalJaExecutada)
{
    InserirNota(1, QStringLiteral("A"), 1);
    InserirContaReceber(1, QStringLiteral("1-1"), {{"SERIENS", "A"}, {"NUMERONS", 1}, {"VALORCR", "600.00"}});
    InserirContaReceber(1, QStringLiteral("1-2"), {{"SERIENS", "A"}, {"NUMERONS", 1}, {"VALORCR", "400.00"}});
    TTarvoDMServicoNota* dm = Abrir();
    std::unique_ptr<QDialog> form(CriarForm(dm));
    // Starts at -1 so that a view without a grid, or one never reached, does not pass for an empty
    // one.
    int linhas = -1;
    QSize tamanho, limite;
    // Queued before the modal call, which blocks until the view closes. The timer fires inside the
    // view's event loop, copies out what the checks need and closes it; without the close the call
    // below would not return.
    QTimer::singleShot(0, [&] {
        auto* visao = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(visao, nullptr);
        tamanho = visao->size();
        limite = nAreaUtilJanela(visao);
        if (auto* grade = visao->findChild<QTableView*>(QStringLiteral("nDBGrid"))) linhas = grade->model()->rowCount();
        visao->close();
    });
    // Counted when the invoice module and its form already exist, so any difference afterwards
    // comes from the view.
    const int vivas = nInstanciasVivas().size();
    dm->VisualizarRetidosParcelas();
    EXPECT_EQ(linhas, 2);
    // the size the view asks for, within the screen
    EXPECT_EQ(tamanho, QSize(1000, 500).boundedTo(limite));
    EXPECT_EQ(nInstanciasVivas().size(), vivas) << "a visão é liberada ao fechar";
}

TEST_F(ServicoNotaTeste, FormularioDaVisaoDeParcelasTemAGradeComTotais)
{
    // The rows are split so that each footer total needs both: 600.00 + 400.00 = 1.000,00 and 3.90
    // + 2.60 = 6,50.
    InserirContaReceber(1, QStringLiteral("1-1"), {{"SERIENS", "A"}, {"NUMERONS", 1}, {"VALORCR", "600.00"}, {"VALORPIS", "3.90"}});
    InserirContaReceber(1, QStringLiteral("1-2"), {{"SERIENS", "A"}, {"NUMERONS", 1}, {"VALORCR", "400.00"}, {"VALORPIS", "2.60"}});
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPExibirParcelaNotaFiscal")));
    auto* v = dynamic_cast<TTarvoDPExibirParcelaNotaFiscal*>(g.get());
    ASSERT_NE(v, nullptr);
    // Declared after the guard, so the dialog is destroyed before the module it shows.
    std::unique_ptr<QDialog> form(CriarForm(v));
    auto* grade = form->findChild<QTableView*>(QStringLiteral("nDBGrid"));
    ASSERT_NE(grade, nullptr);
    // Must hold before the headers are read, as the last one checked is column 10.
    ASSERT_EQ(grade->model()->columnCount(), 12);
    EXPECT_EQ(grade->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("CSLL | Base"));
    EXPECT_EQ(grade->model()->headerData(10, Qt::Horizontal).toString(), QStringLiteral("COFINS | Alíquota"));
    // Office, series and number choose the invoice and must be set before the process runs. The
    // form is already built by then, so the grid has to pick up the rows afterwards.
    v->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(1);
    v->Param(QStringLiteral("pSerieNS")).SetAsString(QStringLiteral("A"));
    v->Param(QStringLiteral("pNumeroNS")).SetAsInteger(1);
    ASSERT_TRUE(v->ExecutarProcesso());
    EXPECT_EQ(grade->model()->rowCount(), 2);
    auto* rodape = form->findChild<QLabel*>(QStringLiteral("nRodape"));
    ASSERT_NE(rodape, nullptr);
    // The footer uses the Brazilian format, a point for thousands and a comma for decimals, and
    // repeats the column's title before each total.
    EXPECT_TRUE(rodape->text().contains(QStringLiteral("Valor: 1.000,00"))) << rodape->text().toStdString();
    EXPECT_TRUE(rodape->text().contains(QStringLiteral("PIS | Valor: 6,50"))) << rodape->text().toStdString();
}

TEST_F(ServicoNotaTeste, FormularioDoProgramaMostraVencimentoEImpostos)
{
    // The two taxes add up to the 36,50 expected in the form: 6.50 + 30.00.
    InserirNota(1, QStringLiteral("A"), 1, {{"VALORPIS", "6.50"}, {"VALORCOFINS", "30.00"}});
    InserirLinha(QStringLiteral("SERVICONOTAITEM"), {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 1}, {"SEQSERVNOTAITEM", 1},
                                                     {"CODIGOSERVICOESCRIT", 3}, {"QTDADESERVNOTAITEM", "1"},
                                                     {"VALORUNITSERVNOTAITEM", "1000.00"}, {"VALORTOTALSERVNOTAITEM", "1000.00"}});
    TTarvoDMServicoNota* dm = Abrir();
    std::unique_ptr<QDialog> form(CriarForm(dm));
    // CriarForm has to leave the form attached to the module, which is how the texts below are
    // reached.
    ASSERT_NE(dm->Form(), nullptr);
    // The due date and the tax total are read through control names, not through dataset fields.
    EXPECT_EQ(dm->Form()->TextoControle(TTarvoDMServicoNota::ControleDataVencimento()), QStringLiteral("05/03/2024"));
    EXPECT_EQ(dm->Form()->TextoControle(TTarvoDMServicoNota::ControleValorImpostos()), QStringLiteral("36,50"));
    // With the dialog gone, the due date must still be worked out and returned, without reaching
    // for controls.
    form.reset();
    EXPECT_EQ(dm->BuscarDataVencimento(), QStringLiteral("05/03/2024")) << "sem formulário nada é tocado";
}

// The invoice's header is shown whole, in no scroll pane, with the item grid
// below it; its Inserir and Excluir, switched off, say why.
TEST_F(ServicoNotaTeste, FormularioMostraOCabecalhoInteiroEAGradeAbaixo)
{
    InserirNota(1, QStringLiteral("A"), 1, {{"VALORPIS", "6.50"}});
    InserirLinha(QStringLiteral("SERVICONOTAITEM"), {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 1}, {"SEQSERVNOTAITEM", 1},
                                                     {"CODIGOSERVICOESCRIT", 3}, {"QTDADESERVNOTAITEM", "1"},
                                                     {"VALORUNITSERVNOTAITEM", "1000.00"}, {"VALORTOTALSERVNOTAITEM", "1000.00"}});
    TTarvoDMServicoNota* dm = Abrir();
    std::unique_ptr<QDialog> dialogo(CriarForm(dm));
    auto* form = qobject_cast<TnFrmCadastro*>(dialogo.get());
    ASSERT_NE(form, nullptr);
    form->show();
    // Showing the form only queues the layout work, and handling it can queue more; positions read
    // before a few rounds could still change.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();

    EXPECT_EQ(form->findChild<QScrollArea*>(QStringLiteral("nScrollBox")), nullptr);
    TnFrmGrid* grade = form->GradeDetalhe(0);
    ASSERT_NE(grade, nullptr);
    // Brought into the form's coordinates, because the grid and the field controls may have
    // different parents.
    const int topoGrade = grade->mapTo(form, QPoint(0, 0)).y();
    int visiveis = 0;
    for (const auto& f : dm->nClientDataSet->Fields()) {
        QWidget* w = form->ControleDoCampo(f->FieldName());
        // Fields without a control or with a hidden one have no place to check. The count keeps
        // the loop from passing because everything was skipped.
        if (!w || !w->isVisible()) continue;
        ++visiveis;
        // Climbs through all the parents, so a scroll area of any name is caught; the search above
        // knows only one name.
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            EXPECT_EQ(qobject_cast<QScrollArea*>(p), nullptr) << f->FieldName().toStdString();
        const QRect r(w->mapTo(form, QPoint(0, 0)), w->size());
        EXPECT_TRUE(form->rect().contains(r)) << f->FieldName().toStdString();
        // Strictly above the grid's top edge, so no control may touch or overlap it.
        EXPECT_LT(r.bottom(), topoGrade) << f->FieldName().toStdString();
    }
    EXPECT_GT(visiveis, 20);
    // Guards against a header that fits only by squeezing the grid to nothing.
    EXPECT_GT(grade->height(), 60);

    for (TnActionForm a : {nActFInserir, nActFExcluir}) {
        EXPECT_FALSE(form->Acao(a)->isEnabled());
        // The form must hold the module's own reason, not merely a disabled button.
        EXPECT_EQ(form->MotivoDesligada(a), TTarvoDMServicoNota::MotivoSemInclusao());
    }
    QWidget* botao = form->ToolBar()->widgetForAction(form->Acao(nActFInserir));
    ASSERT_NE(botao, nullptr);
    // Imitates the mouse entering the button, since a test has no real pointer. The status bar
    // must then show the same reason the action carries.
    QEnterEvent entrada(QPointF(2, 2), QPointF(2, 2), botao->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(botao, &entrada);
    EXPECT_EQ(form->StatusBar()->Aviso(), TTarvoDMServicoNota::MotivoSemInclusao());
}

// The header in its rows (office; series and number; client; issue date,
// cancelled, due date, cash account, payment form; observation, printed,
// period; origin), the value block beside them with the taxes' total before
// the net value, and the tax block: a row per tax under "Base:",
// "Alíquota:" and "Valor:".
TEST_F(ServicoNotaTeste, CabecalhoEmLinhasComBlocoDeValoresAoLadoEImpostosEmTabela)
{
    InserirNota(1, QStringLiteral("A"), 1, {{"VALORPIS", "6.50"}});
    TTarvoDMServicoNota* dm = Abrir();
    std::unique_ptr<QDialog> dialogo(CriarForm(dm));
    auto* form = qobject_cast<TnFrmCadastro*>(dialogo.get());
    ASSERT_NE(form, nullptr);
    // A fixed size, wide enough for the value block to stand beside the header, so the comparisons
    // do not depend on the form's default size.
    form->resize(1400, 900);
    form->show();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    auto r = [&](QWidget* w) { return QRect(w->mapTo(form, QPoint(0, 0)), w->size()); };
    // A missing control is reported by name and gives an empty rectangle, so the test goes on
    // without a null pointer.
    auto campo = [&](const char* nome) {
        QWidget* w = form->ControleDoCampo(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w ? r(w) : QRect();
    };
    // For the controls that belong to no dataset field, found by their object name.
    auto controle = [&](const QString& nome) {
        QWidget* w = form->findChild<QWidget*>(nome);
        EXPECT_NE(w, nullptr) << nome.toStdString();
        return w ? r(w) : QRect();
    };

    // rows from the top, each row's fields left to right
    const QList<QList<QRect>> linhas{
        {campo("CODIGOESCRIT")},
        {campo("SERIENS"), campo("NUMERONS")},
        {campo("CODIGOCLIENTE")},
        {campo("DATAEMISSAONS"), campo("CANCELADANS"), controle(TTarvoDMServicoNota::ControleDataVencimento()),
         campo("CODIGOCAIXACONTA"), campo("VISTAPRAZO")},
        {campo("OBSERVNOTA"), campo("IMPRESSANS"), campo("PERIODONOTA")},
        {campo("ORIGEMDADO")},
    };
    for (int i = 0; i < linhas.size(); ++i) {
        SCOPED_TRACE(i);
        // Every row starts at the same left edge as the office field.
        EXPECT_EQ(linhas[i][0].left(), linhas[0][0].left());
        if (i > 0) {
            EXPECT_GT(linhas[i][0].top(), linhas[i - 1][0].top());
        }
        for (int j = 1; j < linhas[i].size(); ++j) {
            // Centres are compared, not tops, because controls of different heights can share a
            // row.
            EXPECT_EQ(linhas[i][j].center().y(), linhas[i][0].center().y()) << j;
            EXPECT_GT(linhas[i][j].left(), linhas[i][j - 1].right()) << j;
        }
    }
    // the value block beside the header rows, one value under the other
    const QList<QRect> valores{campo("VALORBRUTO"), campo("VALORSERVICO"), campo("VALORBONIF"),
                               controle(TTarvoDMServicoNota::ControleValorImpostos()), campo("VALORLIQUIDO")};
    // The right edge of the widest header row, which the whole value block must clear.
    int direitaCabecalho = 0;
    for (const auto& l : linhas)
        for (const QRect& c : l) direitaCabecalho = std::max(direitaCabecalho, c.right());
    // Ties the block to the first row: gross value level with the office.
    EXPECT_EQ(valores[0].center().y(), linhas[0][0].center().y());
    for (int i = 0; i < valores.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(valores[i].left(), direitaCabecalho);
        EXPECT_EQ(valores[i].left(), valores[0].left());
        if (i > 0) {
            // Measured from the bottom of the value above, so overlapping controls fail as well.
            EXPECT_GT(valores[i].top(), valores[i - 1].bottom());
        }
    }
    // the tax block below, its rows in the order of the base columns
    QHash<QString, QRect> rotulos;
    // Keyed by text, so of two visible labels with the same text the later one stays. Hidden
    // labels are left out because their position means nothing.
    for (QLabel* l : form->findChildren<QLabel*>())
        if (l->isVisible()) rotulos.insert(l->text(), r(l));
    // Checked first because operator[] on a QHash adds an empty rectangle for an unknown key
    // instead of failing.
    for (const char* t : {"Base:", "Alíquota:", "Valor:"}) ASSERT_TRUE(rotulos.contains(QString::fromUtf8(t))) << t;
    // The labels are looked up exactly as written, including the space at the end; "PIS" without
    // it would not be found.
    const struct { const char* rotulo; const char* base; const char* aliquota; const char* valor; } impostos[] = {
        {"IRRF ", "BASEIRRF", "ALIQIRRF", "VALORIRRF"},
        {"CSLL ", "BASECSLL", "ALIQCSLL", "VALORCSLL"},
        {"PIS ", "BASEPIS", "ALIQPIS", "VALORPIS"},
        {"COFINS ", "BASECOFINS", "ALIQCOFINS", "VALORCOFINS"},
        {"ISS ", "BASEISS", "ALIQISS", "VALORISS"},
        {"INSS ", "BASEINSS", "ALIQINSS", "VALORINSS"},
        {"ISS Retido ", "BASEISSRETIDO", "ALIQISSRETIDO", "VALORISSRETIDO"},
        {"IBS Estadual ", "BASEIBSUF", "ALIQIBSUF", "VALORIBSUF"},
        {"IBS Municipal ", "BASEIBSMUN", "ALIQIBSMUN", "VALORIBSMUN"},
        {"CBS ", "BASECBS", "ALIQCBS", "VALORCBS"},
    };
    // Starts at the lower of the two blocks above, then moves to the bottom of each tax row in
    // turn. The same comparison thus places the first tax below the header and every later one
    // below its predecessor.
    int acima = std::max(linhas.last()[0].bottom(), valores.last().bottom());
    for (const auto& i : impostos) {
        SCOPED_TRACE(i.rotulo);
        const QString rotulo = QString::fromUtf8(i.rotulo);
        ASSERT_TRUE(rotulos.contains(rotulo));
        const QRect base = campo(i.base), aliquota = campo(i.aliquota), valor = campo(i.valor);
        EXPECT_GT(base.top(), acima);
        acima = base.bottom();
        EXPECT_EQ(rotulos[rotulo].center().y(), base.center().y());
        EXPECT_LT(rotulos[rotulo].right(), base.left());
        EXPECT_EQ(aliquota.center().y(), base.center().y());
        EXPECT_EQ(valor.center().y(), base.center().y());
        // The three left edges must match their headings, which is what makes the block read as a
        // table.
        EXPECT_EQ(base.left(), rotulos[QStringLiteral("Base:")].left());
        EXPECT_EQ(aliquota.left(), rotulos[QStringLiteral("Alíquota:")].left());
        EXPECT_EQ(valor.left(), rotulos[QStringLiteral("Valor:")].left());
    }
    // Only PIS was given an amount, so the total equals it.
    EXPECT_EQ(form->TextoControle(TTarvoDMServicoNota::ControleValorImpostos()), QStringLiteral("6,50"));
    // it fits a screen of 1366 pixels
    EXPECT_LE(form->minimumSizeHint().width(), 1366);
}

} // namespace
