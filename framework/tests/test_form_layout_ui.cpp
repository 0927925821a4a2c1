// The generated registration form laid out for people: fields in as many
// columns as the window allows, groups from the separators (group boxes or
// tabs), editors as wide as their fields, the size a user left the form at,
// and the reason a standard button is off shown in the status bar.
#include "registration/nMotivoAcao.h"
#include "nTestes.h"
#include "data/nConexao.h"
#include "registration/nDMClientDataSet.h"
#include "core/nRegistro.h"
#include "ui/nFormularios.h"
#include "ui/nFrmCadastro.h"
#include "ui/nLayoutColunas.h"
#include "ui/nStatusBar.h"
#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <memory>

namespace {

// Inserir is off, with this reason, while the text is not empty.
QString g_motivoInserirLayout;

class TTesteUiLayout : public TnDMClientDataSet {
public:
    void DepoisConfigurar(TnFormRegistro* f) override
    {
        TnDMClientDataSet::DepoisConfigurar(f);
        if (f && !g_motivoInserirLayout.isEmpty()) {
            f->ConfigurarActionForm(nActFInserir, false);
            MotivoActionForm(f, nActFInserir, g_motivoInserirLayout);
        }
    }
};
class TTesteUiLayoutAbas : public TnDMClientDataSet {};
// A display control of the module, placed by its block.
class TTesteUiBlocos : public TnDMClientDataSet {
public:
    void DepoisConfigurar(TnFormRegistro* f) override
    {
        TnDMClientDataSet::DepoisConfigurar(f);
        if (f) f->CriarControleExibicao(QStringLiteral("Calculado"), QStringLiteral("CtlCalculado"));
    }
};
N_REGISTRAR_CLASSE(TTesteUiBlocos);
N_REGISTRAR_CLASSE(TTesteUiLayout);
N_REGISTRAR_CLASSE(TTesteUiLayoutAbas);

// Lets the posted layout requests run, as the event loop would.
void assentarLayout()
{
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The editor's rectangle in the form's coordinates.
QRect retanguloNoForm(QWidget* form, QWidget* w)
{
    return QRect(w->mapTo(form, QPoint(0, 0)), w->size());
}

class FormLayoutColunas : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nDMConexao().Executar(QStringLiteral(
            "create table TESTEUILAYOUT (CODIGO INTEGER NOT NULL, NOME VARCHAR(40), APELIDO VARCHAR(8), TIPO SMALLINT, "
            "VALOR NUMERIC(18,2), DATAREF DATE, RUA VARCHAR(50), NUMERO SMALLINT, CIDADE VARCHAR(30), OBS VARCHAR(2000), "
            "CODIGOUSUARIO SMALLINT, primary key (CODIGO))"));
        InserirLinha(QStringLiteral("TESTEUILAYOUT"), {{QStringLiteral("CODIGO"), 1}, {QStringLiteral("NOME"), QStringLiteral("ANA")},
                                                       {QStringLiteral("TIPO"), 1}});
        nDMConexao().SetUsuario(7, QStringLiteral("MARIA"));
        g_motivoInserirLayout.clear();
        // The test run keeps its settings in a folder of its own (see the
        // test main); the sizes kept by earlier tests go.
        QFile::remove(QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                          .filePath(QStringLiteral("formularios.ini")));
    }
    void TearDown() override
    {
        fechar();
        g_motivoInserirLayout.clear();
        TnTesteBanco::TearDown();
        if (EhPostgres()) nDMConexao().Executar(QStringLiteral("drop table TESTEUILAYOUT"));
    }
    TnFrmCadastro* abrir(const QString& classe = QStringLiteral("TTesteUiLayout"))
    {
        m_dm = dynamic_cast<TnDMClientDataSet*>(CriarDMNovo(classe));
        m_form.reset(CriarForm(m_dm));
        auto* f = qobject_cast<TnFrmCadastro*>(m_form.get());
        if (f) {
            f->show();
            assentarLayout();
        }
        return f;
    }
    void fechar()
    {
        if (m_form) m_form->close();
        m_form.reset();
        if (m_dm) DestruirDMDefinitivo(m_dm);
        m_dm = nullptr;
    }
    TnDMClientDataSet* m_dm = nullptr;
    std::unique_ptr<QDialog> m_form;
};

TEST_F(FormLayoutColunas, ColunasAcompanhamALarguraDaJanelaECadaEditorTemALarguraDoSeuCampo)
{
    TnFrmCadastro* f = abrir();
    ASSERT_NE(f, nullptr);
    QWidget* codigo = f->ControleDoCampo(QStringLiteral("CODIGO"));
    QWidget* apelido = f->ControleDoCampo(QStringLiteral("APELIDO"));
    QWidget* nome = f->ControleDoCampo(QStringLiteral("NOME"));
    TnLayoutColunas* layout = f->LayoutDoCampo(QStringLiteral("CODIGO"));
    ASSERT_TRUE(codigo && apelido && nome && layout);

    // Narrow: one column, each field under the one before.
    f->resize(460, 700);
    assentarLayout();
    EXPECT_EQ(layout->Colunas(), 1);
    EXPECT_EQ(retanguloNoForm(f, codigo).left(), retanguloNoForm(f, apelido).left());
    EXPECT_GT(retanguloNoForm(f, apelido).top(), retanguloNoForm(f, codigo).bottom());

    // Wide (as wide as the screen lets the window be): several columns;
    // fields sit side by side on one row.
    f->resize(1500, 700);
    assentarLayout();
    EXPECT_GE(layout->Colunas(), 2);
    EXPECT_EQ(retanguloNoForm(f, apelido).top(), retanguloNoForm(f, codigo).top());
    EXPECT_GT(retanguloNoForm(f, apelido).left(), retanguloNoForm(f, codigo).right());
    // Every editor inside the window, its label on its left.
    for (const QString& campo : {QStringLiteral("NOME"), QStringLiteral("APELIDO"), QStringLiteral("TIPO"),
                                 QStringLiteral("CIDADE")}) {
        const QRect r = retanguloNoForm(f, f->ControleDoCampo(campo));
        EXPECT_TRUE(f->rect().contains(r)) << campo.toStdString();
        const QRect rotulo = retanguloNoForm(f, f->Rotulo(campo));
        EXPECT_LE(rotulo.right(), r.left()) << campo.toStdString();
        EXPECT_TRUE(f->Rotulo(campo)->isVisible()) << campo.toStdString();
    }

    // Widths follow the fields: 8 characters < 30 < 40; a small integer is
    // narrower than a 50-character text.
    EXPECT_LT(apelido->width(), f->ControleDoCampo(QStringLiteral("CIDADE"))->width());
    EXPECT_LT(f->ControleDoCampo(QStringLiteral("CIDADE"))->width(), nome->width());
    EXPECT_LT(f->ControleDoCampo(QStringLiteral("NUMERO"))->width(), f->ControleDoCampo(QStringLiteral("RUA"))->width());
    // A field the form hides takes no place.
    EXPECT_FALSE(f->ControleDoCampo(QStringLiteral("CODIGOUSUARIO"))->isVisible());
}

TEST_F(FormLayoutColunas, SeparadoresFormamGruposOuAbas)
{
    {
        TnFrmCadastro* f = abrir();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->findChild<QTabWidget*>(QStringLiteral("nAbas")), nullptr);
        auto* endereco = f->findChild<QGroupBox*>(QStringLiteral("sepRUA"));
        auto* outros = f->findChild<QGroupBox*>(QStringLiteral("sepOBS"));
        ASSERT_TRUE(endereco && outros);
        EXPECT_EQ(endereco->title(), QStringLiteral("Endereço"));
        EXPECT_EQ(outros->title(), QStringLiteral("Outros"));
        for (const char* campo : {"RUA", "NUMERO", "CIDADE"})
            EXPECT_TRUE(endereco->isAncestorOf(f->ControleDoCampo(QString::fromLatin1(campo)))) << campo;
        EXPECT_FALSE(endereco->isAncestorOf(f->ControleDoCampo(QStringLiteral("NOME"))));
        EXPECT_FALSE(endereco->isAncestorOf(f->ControleDoCampo(QStringLiteral("OBS"))));
        EXPECT_TRUE(outros->isAncestorOf(f->ControleDoCampo(QStringLiteral("OBS"))));
        // A group whose fields are all hidden goes with them.
        for (const char* campo : {"RUA", "NUMERO", "CIDADE"}) m_dm->EdVisibleField(QString::fromLatin1(campo), false);
        f->AtualizarEstadosCampos();
        EXPECT_FALSE(endereco->isVisible());
        EXPECT_TRUE(outros->isVisible());
        fechar();
    }
    TnFrmCadastro* f = abrir(QStringLiteral("TTesteUiLayoutAbas"));
    ASSERT_NE(f, nullptr);
    auto* abas = f->findChild<QTabWidget*>(QStringLiteral("nAbas"));
    ASSERT_NE(abas, nullptr);
    ASSERT_EQ(abas->count(), 2);
    EXPECT_EQ(abas->tabText(0), QStringLiteral("Endereço"));
    EXPECT_EQ(abas->tabText(1), QStringLiteral("Outros"));
    EXPECT_EQ(f->findChild<QGroupBox*>(QStringLiteral("sepRUA")), nullptr);
    // The fields before the first separator stay above the tabs.
    EXPECT_FALSE(abas->isAncestorOf(f->ControleDoCampo(QStringLiteral("NOME"))));
    EXPECT_LT(retanguloNoForm(f, f->ControleDoCampo(QStringLiteral("NOME"))).bottom(), retanguloNoForm(f, abas).top());
    EXPECT_TRUE(abas->widget(0)->isAncestorOf(f->ControleDoCampo(QStringLiteral("CIDADE"))));
    EXPECT_TRUE(abas->widget(1)->isAncestorOf(f->ControleDoCampo(QStringLiteral("OBS"))));
    // Going to a field on another tab shows that tab.
    EXPECT_EQ(abas->currentIndex(), 0);
    f->FocarCampo(QStringLiteral("OBS"));
    EXPECT_EQ(abas->currentIndex(), 1);
}

TEST_F(FormLayoutColunas, TamanhoDeixadoPeloUsuarioVoltaNaProximaAbertura)
{
    TnFrmCadastro* f = abrir();
    ASSERT_NE(f, nullptr);
    const QSize padrao = f->size();
    // a size the test screen has room for
    const QSize escolhido(padrao.width() + 60, padrao.height() + 110);
    f->resize(escolhido);
    fechar();

    f = abrir();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size(), escolhido);
    fechar();

    // Another user has a size of their own.
    nDMConexao().SetUsuario(8, QStringLiteral("JOAO"));
    f = abrir();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size(), padrao);
}

TEST_F(FormLayoutColunas, BotaoDesligadoDizPorQueNaBarraDeStatus)
{
    const QString motivo = QStringLiteral("Selecione o escritório antes de incluir.");
    g_motivoInserirLayout = motivo;
    // the mouse pointing at no button of the window as it opens
    QCursor::setPos(QGuiApplication::primaryScreen()->availableGeometry().bottomRight());
    TnFrmCadastro* f = abrir();
    ASSERT_NE(f, nullptr);
    QAction* inserir = f->Acao(nActFInserir);
    ASSERT_FALSE(inserir->isEnabled());
    QWidget* botao = f->ToolBar()->widgetForAction(inserir);
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(f->StatusBar()->Aviso(), QString());

    // Pointing at the button says why; leaving it takes the notice away.
    QEnterEvent entrada(QPointF(2, 2), QPointF(2, 2), botao->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(botao, &entrada);
    EXPECT_EQ(f->StatusBar()->Aviso(), motivo);
    EXPECT_TRUE(f->StatusBar()->findChild<QLabel*>(QStringLiteral("nAviso"))->isVisible());
    QEvent saida(QEvent::Leave);
    QApplication::sendEvent(botao, &saida);
    EXPECT_EQ(f->StatusBar()->Aviso(), QString());
    EXPECT_TRUE(inserir->toolTip().contains(motivo));

    // So does its key.
    f->activateWindow();
    f->ControleDoCampo(QStringLiteral("NOME"))->setFocus();
    QTest::keyClick(f->ControleDoCampo(QStringLiteral("NOME")), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(f->StatusBar()->Aviso(), motivo);

    // A button that is on says nothing.
    f->StatusBar()->MostrarAviso(QString());
    QWidget* proximo = f->ToolBar()->widgetForAction(f->AcaoPorNome(QStringLiteral("nActFCancelar")));
    ASSERT_NE(proximo, nullptr);
    QApplication::sendEvent(proximo, &entrada);
    EXPECT_EQ(f->StatusBar()->Aviso(), QString());
}

TEST_F(FormLayoutColunas, ExcluirDesligadoAoIncluirDizComoDescartar)
{
    TnFrmCadastro* f = abrir();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->MotivoDesligada(nActFExcluir), QString());
    ASSERT_TRUE(f->Inserir());
    ASSERT_FALSE(f->Acao(nActFExcluir)->isEnabled());
    EXPECT_EQ(f->MotivoDesligada(nActFExcluir), QStringLiteral("Registro ainda não gravado: use Cancelar para descartá-lo."));
    EXPECT_TRUE(f->MostrarMotivo(nActFExcluir));
    EXPECT_EQ(f->StatusBar()->Aviso(), QStringLiteral("Registro ainda não gravado: use Cancelar para descartá-lo."));
}

// Blocks place fields by hand: in rows whose first labels share one column,
// with the module's control where the block keeps its place, a block beside
// the one before, a table with its column headings and row captions; the
// fields no block names follow below in the generic layout.
TEST_F(FormLayoutColunas, BlocosDispoemCamposEmLinhasAoLadoEEmTabela)
{
    TnFrmCadastro* f = abrir(QStringLiteral("TTesteUiBlocos"));
    ASSERT_NE(f, nullptr);
    f->resize(1100, 700);
    assentarLayout();
    auto r = [&](QWidget* w) { return retanguloNoForm(f, w); };
    auto campo = [&](const char* nome) { return f->ControleDoCampo(QString::fromLatin1(nome)); };
    auto filho = [&](const char* nome) { return f->findChild<QWidget*>(QString::fromLatin1(nome)); };
    QWidget* codigo = campo("CODIGO");
    QWidget* apelido = campo("APELIDO");
    QWidget* nome = campo("NOME");
    QWidget* tipo = campo("TIPO");
    QWidget* valor = campo("VALOR");
    QWidget* data = campo("DATAREF");
    QWidget* rua = campo("RUA");
    QWidget* numero = campo("NUMERO");
    QWidget* cidade = campo("CIDADE");
    QWidget* calculado = filho("CtlCalculado");
    ASSERT_TRUE(codigo && apelido && nome && tipo && valor && data && rua && numero && cidade && calculado);

    // the rows: first editors under one another, their labels right-aligned
    // in one column ("Nome Completo" the widest)
    EXPECT_EQ(r(codigo).left(), r(nome).left());
    EXPECT_EQ(r(codigo).left(), r(tipo).left());
    EXPECT_EQ(r(f->Rotulo(QStringLiteral("CODIGO"))).right(), r(f->Rotulo(QStringLiteral("NOME"))).right());
    EXPECT_LT(r(codigo).bottom(), r(nome).top());
    EXPECT_LT(r(nome).bottom(), r(tipo).top());
    // a row's fields side by side, the control in its place between them
    EXPECT_EQ(r(apelido).center().y(), r(codigo).center().y());
    EXPECT_GT(r(apelido).left(), r(codigo).right());
    EXPECT_EQ(r(calculado).center().y(), r(tipo).center().y());
    EXPECT_GT(r(calculado).left(), r(tipo).right());
    EXPECT_GT(r(valor).left(), r(calculado).right());
    // the block beside: right of the first block, at its top
    for (QWidget* w : {codigo, apelido, nome, tipo, calculado, valor}) EXPECT_GT(r(data).left(), r(w).right());
    EXPECT_EQ(r(data).center().y(), r(codigo).center().y());
    // the table, below both: headings over their column, the row's caption
    // before it, the fields without labels of their own
    EXPECT_GT(r(rua).top(), r(tipo).bottom());
    EXPECT_EQ(r(rua).center().y(), r(numero).center().y());
    EXPECT_GT(r(numero).left(), r(rua).right());
    QLabel* tituloRua = nullptr;
    QLabel* residencial = nullptr;
    for (QLabel* l : f->findChildren<QLabel*>()) {
        if (l->text() == u"Rua:") tituloRua = l;
        if (l->text() == u"Residencial ") residencial = l;
    }
    ASSERT_TRUE(tituloRua && residencial);
    EXPECT_EQ(r(tituloRua).left(), r(rua).left());
    EXPECT_LT(r(tituloRua).bottom(), r(rua).top());
    EXPECT_EQ(r(residencial).center().y(), r(rua).center().y());
    EXPECT_LT(r(residencial).right(), r(rua).left());
    EXPECT_EQ(f->Rotulo(QStringLiteral("RUA")), nullptr);
    EXPECT_EQ(rua->toolTip(), QStringLiteral("Rua"));
    // what no block names follows below, in the generic layout
    EXPECT_GT(r(cidade).top(), r(rua).bottom());
    EXPECT_NE(f->LayoutDoCampo(QStringLiteral("CIDADE")), nullptr);
    EXPECT_FALSE(f->ControleDoCampo(QStringLiteral("CODIGOUSUARIO"))->isVisible());

    // typed into a block's editor, the value reaches its field
    auto* le = qobject_cast<QLineEdit*>(apelido);
    ASSERT_NE(le, nullptr);
    QTest::mouseClick(le, Qt::LeftButton);
    le->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(le, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(le, QStringLiteral("ZE"));
    QTest::keyClick(le, Qt::Key_Tab);
    EXPECT_EQ(m_dm->Campo(QStringLiteral("APELIDO"))->AsString(), QStringLiteral("ZE"));
}

} // namespace
