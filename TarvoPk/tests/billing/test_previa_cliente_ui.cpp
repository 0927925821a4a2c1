// The forms of the client preview and of the client service grids.
#include "ApoioTesteCobranca.h"
#include "billing/TarvoDPPreviaCliente_U.h"
#include "billing/TarvoGradeServicosCliente_U.h"
#include "core/nRegistro.h"
#include "registration/nDMClientDataSet.h"
#include "data/nField.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTableView>

namespace {
using namespace apoio_cobranca;

// Drives the real forms over the billing processes: the client preview and the two client service
// grids. A test creates the process under a guard, puts a TnFrmPowerParam on it, calls Configurar,
// sets the parameters and runs it; it then finds labels, actions, menus and the grid by object
// name and triggers them as a user would. Results are read from the widgets, from the process's
// data set or from the database. The object names and captions are thus part of what is checked,
// and renaming one breaks these tests.
class FormsCobrancaUiTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        Cliente(10, QStringLiteral("ALFA LTDA"));
        Contrato(1, 10, QVariant(), 3, 7);
        InserirLinha(QStringLiteral("CAIXACONTA"), {{"CODIGOCAIXACONTA", 3}, {"DESCRCAIXACONTA", "BANCO TRES"},
                                                    {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"}});
        ServicoRegistro(1, "100.00");
        ServicoRegistro(2, "50.00");
    }
    // Guards and forms are locals of the tests, so they are already gone when the modules are
    // destroyed here.
    void TearDown() override
    {
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
};

TEST_F(FormsCobrancaUiTeste, PreviaMostraOCabecalhoEFechaOGrupoPeloTeclado)
{
    Fixo(1, 10, 1, "300.00", QDate(2024, 1, 1));
    Variavel(1, 10, 2, QDate(2024, 5, 10), 1, "1.00", "15.00");
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDPPreviaCliente")));
    auto* dp = dynamic_cast<TTarvoDPPreviaCliente*>(guarda.get());
    ASSERT_NE(dp, nullptr);
    // Declared after the guard, so it is destroyed before the process it displays.
    TnFrmPowerParam form(dp);
    form.Configurar();
    // Values go in as text, the dates as day/month/year. pSepararServicos "1" gives the grid its
    // headings.
    for (auto [n, v] : {std::pair{"pCodigoCliente", "10"}, std::pair{"pCodigoEscrit", "1"}, std::pair{"pDataInicial", "01/05/2024"},
                        std::pair{"pDataFinal", "31/05/2024"}, std::pair{"pDataBase", "20/05/2024"},
                        std::pair{"pSepararServicos", "1"}})
        dp->Param(QString::fromLatin1(n)).SetAsString(QString::fromLatin1(v));
    // The form already exists when the process runs, so its labels have to be refreshed by the
    // run.
    ASSERT_TRUE(dp->ExecutarProcesso());

    auto* bloco = form.findChild<QGroupBox*>(QStringLiteral("gbxInformacoes"));
    ASSERT_NE(bloco, nullptr);
    EXPECT_EQ(bloco->title(), QStringLiteral("Informações Prévias do Cliente"));
    QStringList valores;
    // The labels are numbered from 0 in the order client, account, due day and total; the total is
    // 300 + 15.
    for (int i = 0; i < 4; ++i) {
        auto* l = bloco->findChild<QLabel*>(QStringLiteral("lblValor%1").arg(i));
        ASSERT_NE(l, nullptr);
        valores << l->text();
    }
    EXPECT_EQ(valores, (QStringList{"10 ALFA LTDA", "3 BANCO TRES", "07", "315,00"}));

    auto* grade = form.findChild<QTableView*>(QStringLiteral("nDBGrid"));
    ASSERT_NE(grade, nullptr);
    // Focus and shortcuts need a window on screen, so the form is shown and pending events are
    // handled before any key is sent.
    form.show();
    QApplication::processEvents();
    // Two headings with one service under each.
    ASSERT_EQ(grade->model()->rowCount(), 4);
    // the fixed heading spans its row
    EXPECT_GT(grade->columnSpan(0, 0), 1);
    grade->setFocus();
    QApplication::processEvents();
    // Row 0 is the heading of the fixed services. Alt+Up closes it and removes its one service,
    // leaving 3 rows; Alt+Down brings the service back.
    grade->setCurrentIndex(grade->model()->index(0, 0));
    PressionarTecla(grade, QKeySequence(Qt::ALT | Qt::Key_Up));
    EXPECT_EQ(grade->model()->rowCount(), 3);
    PressionarTecla(grade, QKeySequence(Qt::ALT | Qt::Key_Down));
    EXPECT_EQ(grade->model()->rowCount(), 4);

    // Ctrl+Enter on a service row opens its registration
    QString aberto;
    // Replaces the opening of the registration with a note of the module's class, so the test does
    // not wait on another form.
    dp->MostrarRegistro = [&aberto](TnDMClientDataSet* dm) { aberto = dm->ClassName(); };
    // Row 3 is the variable service: the rows are fixed heading, fixed service, variable heading,
    // variable service. The group must be open again for this index to hold.
    grade->setCurrentIndex(grade->model()->index(3, 1));
    PressionarTecla(grade, QKeySequence(Qt::CTRL | Qt::Key_Return));
    EXPECT_EQ(aberto, QStringLiteral("TTarvoDMServicoVariavel"));
}

TEST_F(FormsCobrancaUiTeste, GradesTemAtalhoDeZerarEOMenuDeBloqueio)
{
    Diferenciado(10, 1, "120.00");
    {
        // The inner block ends this form and process before the second grid is created.
        TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDPServicoDiferenciado")));
        auto* dp = dynamic_cast<TTarvoDPServicoDiferenciado*>(guarda.get());
        ASSERT_NE(dp, nullptr);
        TnFrmPowerParam form(dp);
        form.Configurar();
        dp->Param(QStringLiteral("pCodigoCliente")).SetAsString(QStringLiteral("10"));
        ASSERT_TRUE(dp->ExecutarProcesso());
        auto* zerar = form.findChild<QAction*>(QStringLiteral("miExcluirSerDif"));
        ASSERT_NE(zerar, nullptr);
        EXPECT_EQ(zerar->text(), QStringLiteral("Excluir Serviço Diferenciado"));
        EXPECT_EQ(zerar->shortcut(), QKeySequence(QStringLiteral("Ctrl+Del")));
        // The action works on the current row, here the only differentiated price of the client.
        dp->nClientDataSet()->First();
        zerar->trigger();
        // The action sets the price to zero in the data set and does not save, which is why there
        // is still a change to cancel.
        EXPECT_TRUE(dp->nClientDataSet()->FieldByName(QStringLiteral("VALORSERVICO"))->AsDecimal().isZero());
        EXPECT_TRUE(dp->TemAlteracao());
        // "Cancelar" drops the unsaved change
        auto* cancelar = form.findChild<QAction*>(QStringLiteral("actCancelar"));
        ASSERT_NE(cancelar, nullptr);
        cancelar->trigger();
        EXPECT_FALSE(dp->TemAlteracao());
        dp->nClientDataSet()->First();
        // The stored price is back, so the zero never reached the table.
        EXPECT_EQ(dp->nClientDataSet()->FieldByName(QStringLiteral("VALORSERVICO"))->AsDecimal(), D("120"));
    }
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDPClienteServicoEscrit")));
    auto* dp = dynamic_cast<TTarvoDPClienteServicoEscrit*>(guarda.get());
    ASSERT_NE(dp, nullptr);
    TnFrmPowerParam form(dp);
    form.Configurar();
    dp->Param(QStringLiteral("pCodigoCliente")).SetAsString(QStringLiteral("10"));
    ASSERT_TRUE(dp->ExecutarProcesso());
    auto* menu = form.findChild<QMenu*>(QStringLiteral("nPopupMenuAcoes"));
    ASSERT_NE(menu, nullptr);
    QStringList itens;
    for (QAction* a : menu->actions()) itens << a->text();
    EXPECT_EQ(itens, (QStringList{"Inverter Seleção", "Marcar todas para Sim", "Marcar todas para Não"}));
    auto* botao = form.findChild<QAction*>(QStringLiteral("MarcarTodas"));
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->text(), QStringLiteral("Alterar bloqueio do serviço"));
    // Index 1 is "Marcar todas para Sim"; the order of the items was checked above.
    menu->actions()[1]->trigger();
    dp->Gravar();
    // One stored row for each of the two registry services.
    EXPECT_EQ(Contar(QStringLiteral("CLIENTESERVICOESCRIT"), QStringLiteral("CODIGOCLIENTE = 10")), 2);
}

} // namespace
