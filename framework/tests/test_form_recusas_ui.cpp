// What the user types is never lost on the way: a text that is no number,
// no date or none of a list's options is refused naming the field, in the
// registration form, the grid and the process panel alike, and stays in its
// editor selected, with the focus, for the next text typed to replace it.
// Closed lists are choices; Esc on a filled panel asks; a run that changes
// nothing says why.
#include "ApoioTesteUiCadastro.h"
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QDir>

using namespace apoio_ui_cadastro;

namespace {

int g_execucoesRecusa = 0;

class TTesteUiRecusa : public TnDMClientDataSet {};
N_REGISTRAR_CLASSE(TTesteUiRecusa);

// Its list of models is filled by code, and may be empty.
class TTesteUiRecusaProcesso : public TnDMPowerParam {
public:
    void DataModuleCreate() override
    {
        TnDMPowerParam::DataModuleCreate();
        Param(QStringLiteral("pModelo")).MotivoSemItens = QStringLiteral("Cadastre um modelo primeiro.");
    }
    void Executar() override { ++g_execucoesRecusa; }
};
N_REGISTRAR_CLASSE(TTesteUiRecusaProcesso);

// Where a text is typed.
enum class Onde { Cadastro, Grade, Parametro };
const char* nome(Onde o) { return o == Onde::Cadastro ? "cadastro" : o == Onde::Grade ? "grade" : "parâmetro"; }

void assentar()
{
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

void mostrar(QWidget* janela)
{
    janela->show();
    QApplication::setActiveWindow(janela);
    janela->activateWindow();
    assentar();
}

// Types `texto` key by key over what the editor holds selected, then Tab.
void teclarESair(QLineEdit* e, const QString& texto, bool selecionar = true)
{
    e->setFocus(Qt::TabFocusReason);
    if (selecionar) e->selectAll();
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Tab);
    assentar();
}

class Recusas : public FormCadastro {
protected:
    void SetUp() override
    {
        FormCadastro::SetUp();
        nDMConexao().Executar(QStringLiteral("create table TESTERECUSA (CODIGO INTEGER NOT NULL, VALOR NUMERIC(18,2), "
                                             "QTDADE INTEGER, DATAREF DATE, ATIVO CHAR(1), primary key (CODIGO))"));
        Inserir(QStringLiteral("TESTERECUSA"), {{QStringLiteral("CODIGO"), 1}, {QStringLiteral("VALOR"), QStringLiteral("12.50")},
                                                {QStringLiteral("QTDADE"), 3}, {QStringLiteral("DATAREF"), QDate(2024, 3, 1)},
                                                {QStringLiteral("ATIVO"), QStringLiteral("1")}});
        g_execucoesRecusa = 0;
    }
    void TearDown() override
    {
        m_janela.reset();
        m_guarda.reset();
        FormCadastro::TearDown();
        if (EhPostgres()) nDMConexao().Executar(QStringLiteral("drop table TESTERECUSA"));
    }
    TnFrmCadastro* abrirCadastro()
    {
        m_janela.reset();
        m_guarda = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTesteUiRecusa")));
        m_janela.reset(CriarForm(m_guarda->get()));
        auto* f = qobject_cast<TnFrmCadastro*>(m_janela.get());
        if (f) mostrar(f);
        return f;
    }
    TnFrmGrid* abrirGrade()
    {
        m_janela.reset();
        m_guarda = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTesteUiRecusa")));
        auto* dm = dynamic_cast<TnDMClientDataSet*>(m_guarda->get());
        auto* g = new TnFrmGrid(dm, TnFrmGrid::Edicao);
        m_janela.reset(g);
        g->Configurar();
        mostrar(g);
        return g;
    }
    TnFrmPowerParam* abrirProcesso()
    {
        m_janela.reset();
        m_guarda = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTesteUiRecusaProcesso")));
        m_janela.reset(CriarForm(m_guarda->get()));
        auto* f = qobject_cast<TnFrmPowerParam*>(m_janela.get());
        if (f) mostrar(f);
        return f;
    }
    TnDMPowerParam* processo() const { return dynamic_cast<TnDMPowerParam*>(m_guarda->get()); }
    static QVariant valorGravado(const char* coluna)
    {
        return Valor(QStringLiteral("select %1 from TESTERECUSA where CODIGO = 1").arg(QLatin1String(coluna)));
    }
    std::unique_ptr<TnDMGuard> m_guarda;
    std::unique_ptr<QDialog> m_janela;
};

// "5oo,00" is never 5,00: a character that cannot belong in a number refuses
// the text, naming the field; nothing is written, and the text stays
// selected in its editor with the focus.
TEST_F(Recusas, TextoQueNaoEhNumeroERecusadoEmTodaParte)
{
    struct Caso { Onde onde; const char* campo; const char* texto; const char* mensagem; };
    const Caso casos[] = {
        {Onde::Cadastro, "VALOR", "5oo,00", "'5oo,00' não é um valor válido para o campo 'Valor'."},
        {Onde::Cadastro, "VALOR", "1x,5", "'1x,5' não é um valor válido para o campo 'Valor'."},
        {Onde::Cadastro, "VALOR", "abc", "'abc' não é um valor válido para o campo 'Valor'."},
        {Onde::Cadastro, "QTDADE", "1x", "'1x' não é um número válido para o campo 'Quantidade'."},
        {Onde::Grade, "VALOR", "5oo,00", "'5oo,00' não é um valor válido para o campo 'Valor'."},
        {Onde::Grade, "VALOR", "1x,5", "'1x,5' não é um valor válido para o campo 'Valor'."},
        {Onde::Grade, "VALOR", "abc", "'abc' não é um valor válido para o campo 'Valor'."},
        {Onde::Grade, "QTDADE", "1x", "'1x' não é um número válido para o campo 'Quantidade'."},
        {Onde::Parametro, "pValor", "5oo,00", "'5oo,00' não é um valor válido para o campo 'Valor'."},
        {Onde::Parametro, "pValor", "1x,5", "'1x,5' não é um valor válido para o campo 'Valor'."},
        {Onde::Parametro, "pValor", "abc", "'abc' não é um valor válido para o campo 'Valor'."},
        {Onde::Parametro, "pQtdade", "1x", "'1x' não é um número válido para o campo 'Quantidade'."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(nome(c.onde)) + " " + c.texto);
        const QString texto = QString::fromUtf8(c.texto);
        const QString campo = QString::fromLatin1(c.campo);
        const qsizetype mensagens = Dlg().Mensagens.size();
        QLineEdit* editor = nullptr;
        if (c.onde == Onde::Cadastro) {
            TnFrmCadastro* f = abrirCadastro();
            ASSERT_NE(f, nullptr);
            editor = qobject_cast<QLineEdit*>(f->ControleDoCampo(campo));
            ASSERT_NE(editor, nullptr);
            teclarESair(editor, texto);
        } else if (c.onde == Onde::Grade) {
            TnFrmGrid* g = abrirGrade();
            ASSERT_NE(g, nullptr);
            const QModelIndex celula = g->Modelo()->index(0, g->Modelo()->ColunaDoCampo(campo));
            g->Grade()->setCurrentIndex(celula);
            g->Grade()->edit(celula);
            editor = qobject_cast<QLineEdit*>(g->Grade()->indexWidget(celula));
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            QTest::keyClicks(editor, texto);
            QTest::keyClick(editor, Qt::Key_Return);
            assentar();
            // the cell opens again with the text refused
            editor = qobject_cast<QLineEdit*>(g->Grade()->indexWidget(celula));
            ASSERT_NE(editor, nullptr);
        } else {
            TnFrmPowerParam* f = abrirProcesso();
            ASSERT_NE(f, nullptr);
            editor = qobject_cast<QLineEdit*>(f->ControleDoParametro(campo));
            ASSERT_NE(editor, nullptr);
            teclarESair(editor, texto);
        }
        ASSERT_EQ(Dlg().Mensagens.size(), mensagens + 1) << Dlg().Mensagens.join(u'\n').toStdString();
        EXPECT_EQ(Dlg().Mensagens.last(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(editor->text(), texto);
        EXPECT_EQ(editor->selectedText(), texto);
        EXPECT_TRUE(editor->hasFocus());
        // nothing written
        if (c.onde == Onde::Parametro) {
            EXPECT_TRUE(processo()->Param(campo).IsNull());
            auto* f = qobject_cast<TnFrmPowerParam*>(m_janela.get());
            EXPECT_FALSE(f->Executar());
            EXPECT_EQ(Dlg().Mensagens.last(), QString::fromUtf8(c.mensagem));
            EXPECT_EQ(g_execucoesRecusa, 0);
        } else {
            auto* f = qobject_cast<TnFrmRegistroBase*>(m_janela.get());
            EXPECT_FALSE(f->DM()->HouveAlteracoes());
            if (c.onde == Onde::Cadastro) {
                EXPECT_FALSE(f->Gravar());
                EXPECT_EQ(Dlg().Mensagens.last(), QString::fromUtf8(c.mensagem));
                EXPECT_EQ(editor->text(), texto);
            }
            EXPECT_EQ(Decimal::fromVariant(valorGravado("VALOR"), 2), D("12.50"));
            EXPECT_EQ(valorGravado("QTDADE").toInt(), 3);
        }
    }
}

// A Sim/Não field takes Sim or Não: "S" typed in a grid cell, stored in the
// record or set in a parameter is refused naming the field; the options'
// captions and values are taken.
TEST_F(Recusas, SimNaoSoAceitaSuasOpcoes)
{
    const QString recusa = QStringLiteral("'S' não é uma das opções do campo 'Ativo' (Sim, Não).");
    // the grid: typed over the cell's list
    {
        TnFrmGrid* g = abrirGrade();
        TnDataSetModel* m = g->Modelo();
        const QModelIndex celula = m->index(0, m->ColunaDoCampo(QStringLiteral("ATIVO")));
        std::unique_ptr<QWidget> editor(g->Grade()->itemDelegate()->createEditor(g->Grade()->viewport(), {}, celula));
        auto* lista = qobject_cast<QComboBox*>(editor.get());
        ASSERT_NE(lista, nullptr);
        EXPECT_EQ(lista->count(), 2);
        EXPECT_EQ(lista->itemText(0), QStringLiteral("Sim"));
        EXPECT_FALSE(m->setData(celula, QStringLiteral("S")));
        EXPECT_EQ(Dlg().Mensagens.last(), recusa);
        EXPECT_EQ(g->DM()->Campo(QStringLiteral("ATIVO"))->AsString(), QStringLiteral("1"));
        EXPECT_TRUE(m->setData(celula, QStringLiteral("não")));
        EXPECT_EQ(g->DM()->Campo(QStringLiteral("ATIVO"))->AsString(), QStringLiteral("0"));
        g->DM()->Cancelar();
    }
    // the registration form: a stored "S" shows as it is and is not saved unseen
    Valor(QStringLiteral("update TESTERECUSA set ATIVO = 'S'"));
    {
        TnFrmCadastro* f = abrirCadastro();
        auto* ativo = qobject_cast<QComboBox*>(f->ControleDoCampo(QStringLiteral("ATIVO")));
        ASSERT_NE(ativo, nullptr);
        EXPECT_EQ(ativo->currentIndex(), -1);
        EXPECT_EQ(ativo->placeholderText(), QStringLiteral("S (fora das opções)"));
        digitar(f->ControleDoCampo(QStringLiteral("QTDADE")), QStringLiteral("4"));
        EXPECT_FALSE(f->Gravar());
        EXPECT_EQ(Dlg().Mensagens.last(), recusa);
        EXPECT_EQ(f->focusWidget(), ativo);
        EXPECT_EQ(valorGravado("QTDADE").toInt(), 3);
        escolher(ativo, 1);
        ASSERT_TRUE(f->Gravar()) << Dlg().Mensagens.join(u'\n').toStdString();
        EXPECT_EQ(valorGravado("ATIVO").toString().trimmed(), QStringLiteral("0"));
        EXPECT_EQ(valorGravado("QTDADE").toInt(), 4);
    }
    // the process: the list is a choice, and a value set outside it stops the run
    {
        TnFrmPowerParam* f = abrirProcesso();
        auto* ativo = qobject_cast<QComboBox*>(f->ControleDoParametro(QStringLiteral("pAtivo")));
        ASSERT_NE(ativo, nullptr) << "a parameter with a list never takes free text";
        EXPECT_EQ(ativo->itemText(1), QStringLiteral("Não"));
        processo()->Param(QStringLiteral("pModelo")).Itens = {QStringLiteral("Padrão=1")};
        processo()->Param(QStringLiteral("pModelo")).SetValue(QStringLiteral("1"));
        processo()->Param(QStringLiteral("pAtivo")).SetValue(QStringLiteral("S"));
        EXPECT_EQ(ativo->placeholderText(), QStringLiteral("S (fora das opções)"));
        EXPECT_FALSE(f->Executar());
        EXPECT_EQ(Dlg().Mensagens.last(), recusa);
        EXPECT_EQ(g_execucoesRecusa, 0);
        EXPECT_EQ(f->focusWidget(), ativo);
        escolher(ativo, 0);
        EXPECT_TRUE(f->Executar()) << Dlg().Mensagens.join(u'\n').toStdString();
        EXPECT_EQ(g_execucoesRecusa, 1);
        // a list the parameter takes from its dictionary entry is a choice too
        auto* vigente = qobject_cast<QComboBox*>(f->ControleDoParametro(QStringLiteral("pVigente")));
        ASSERT_NE(vigente, nullptr) << "a parameter with a dictionary list never takes free text";
        ASSERT_EQ(vigente->count(), 2);
        EXPECT_EQ(vigente->itemText(0), QStringLiteral("Sim"));
        processo()->Param(QStringLiteral("pVigente")).SetValue(QStringLiteral("S"));
        EXPECT_FALSE(f->Executar());
        EXPECT_EQ(Dlg().Mensagens.last(), QStringLiteral("'S' não é uma das opções do campo 'Vigente' (Sim, Não)."));
        EXPECT_EQ(g_execucoesRecusa, 1);
    }
}

// After a date refused, what the user types next replaces the refused text
// (it is selected), in the registration form and the process panel.
TEST_F(Recusas, DepoisDaDataRecusadaONovoTextoSubstitui)
{
    for (Onde onde : {Onde::Cadastro, Onde::Parametro}) {
        SCOPED_TRACE(nome(onde));
        TnDateEdit* data = nullptr;
        if (onde == Onde::Cadastro) {
            TnFrmCadastro* f = abrirCadastro();
            data = qobject_cast<TnDateEdit*>(f->ControleDoCampo(QStringLiteral("DATAREF")));
        } else {
            TnFrmPowerParam* f = abrirProcesso();
            data = qobject_cast<TnDateEdit*>(f->ControleDoParametro(QStringLiteral("pData")));
        }
        ASSERT_NE(data, nullptr);
        teclarESair(data, QStringLiteral("31/02/2025"));
        EXPECT_EQ(Dlg().Mensagens.last(), QStringLiteral("'31/02/2025' não é uma data válida para o campo 'Data'."));
        EXPECT_TRUE(data->hasFocus());
        // no selecting by hand: the keys go over the refused text
        teclarESair(data, QStringLiteral("01112026"), false);
        EXPECT_EQ(data->text(), QStringLiteral("01/11/2026"));
        if (onde == Onde::Cadastro) {
            auto* f = qobject_cast<TnFrmCadastro*>(m_janela.get());
            EXPECT_EQ(f->DM()->Campo(QStringLiteral("DATAREF"))->AsDate(), QDate(2026, 11, 1));
            ASSERT_TRUE(f->Gravar()) << Dlg().Mensagens.join(u'\n').toStdString();
            EXPECT_EQ(valorGravado("DATAREF").toDate(), QDate(2026, 11, 1));
        } else {
            EXPECT_EQ(processo()->Param(QStringLiteral("pData")).GetAsDate(), QDate(2026, 11, 1));
        }
    }
}

// A required list with no options says why, in the list and when run.
TEST_F(Recusas, ListaObrigatoriaVaziaDizPorque)
{
    TnFrmPowerParam* f = abrirProcesso();
    auto* modelo = qobject_cast<QComboBox*>(f->ControleDoParametro(QStringLiteral("pModelo")));
    ASSERT_NE(modelo, nullptr);
    EXPECT_EQ(modelo->count(), 0);
    EXPECT_EQ(modelo->placeholderText(), QStringLiteral("Nenhuma opção disponível: Cadastre um modelo primeiro."));
    EXPECT_FALSE(f->Executar());
    EXPECT_EQ(Dlg().Mensagens.last(), QStringLiteral("Não há opções para o campo 'Modelo'. Cadastre um modelo primeiro."));
    EXPECT_EQ(g_execucoesRecusa, 0);
    // options the process fills show in the list
    processo()->Param(QStringLiteral("pModelo")).Itens = {QStringLiteral("Padrão=1"), QStringLiteral("Completo=2")};
    f->AtualizarParametros();
    ASSERT_EQ(modelo->count(), 2);
    EXPECT_EQ(modelo->itemText(1), QStringLiteral("Completo"));
    escolher(modelo, 1);
    EXPECT_EQ(processo()->Param(QStringLiteral("pModelo")).GetAsString(), QStringLiteral("2"));
    EXPECT_TRUE(f->Executar()) << Dlg().Mensagens.join(u'\n').toStdString();
}

// Esc on a panel the user filled asks before discarding it; on one left
// untouched it closes.
TEST_F(Recusas, EscNoPainelPreenchidoPergunta)
{
    TnFrmPowerParam* f = abrirProcesso();
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(Dlg().Perguntas.isEmpty());

    f = abrirProcesso();
    auto* qtdade = qobject_cast<QLineEdit*>(f->ControleDoParametro(QStringLiteral("pQtdade")));
    teclarESair(qtdade, QStringLiteral("7"));
    Dlg().Responder(1); // Não
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_TRUE(f->isVisible());
    ASSERT_EQ(Dlg().Perguntas.size(), 1);
    EXPECT_EQ(Dlg().Perguntas.last(), QStringLiteral("Descartar os parâmetros informados?"));
    EXPECT_EQ(processo()->Param(QStringLiteral("pQtdade")).GetAsInteger(), 7);
    Dlg().Responder(0); // Sim
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(Dlg().Perguntas.size(), 2);
}

// The size and maximised state a user leaves a form or process window at
// come back when it opens again, for that user only.
TEST_F(Recusas, TamanhoEJanelaMaximizadaLembradosPorUsuario)
{
    QFile::remove(QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                      .filePath(QStringLiteral("formularios.ini")));
    const std::function<QDialog*()> abrir[] = {[this] { return abrirCadastro(); }, [this] { return abrirProcesso(); }};
    for (const auto& abrirJanela : abrir) {
        nDMConexao().SetUsuario(7, QStringLiteral("MARIA"));
        QDialog* j = abrirJanela();
        SCOPED_TRACE(j->objectName().toStdString());
        const QSize padrao = j->size();
        const QSize escolhido(padrao.width() - 40, padrao.height() - 30);
        j->resize(escolhido);
        j->close();
        j = abrirJanela();
        EXPECT_EQ(j->size(), escolhido);
        EXPECT_FALSE(j->isMaximized());
        j->showMaximized();
        assentar();
        ASSERT_TRUE(j->isMaximized());
        j->close();
        j = abrirJanela();
        EXPECT_TRUE(j->isMaximized());
        j->showNormal();
        assentar();
        EXPECT_EQ(j->size(), escolhido);
        j->close();
        // another user has a size of their own
        nDMConexao().SetUsuario(8, QStringLiteral("JOAO"));
        j = abrirJanela();
        EXPECT_FALSE(j->isMaximized());
        EXPECT_EQ(j->size(), padrao);
        j->close();
    }
}

// A window larger than the screen's available area opens inside it and
// scrolls inside; the process log keeps a few lines in sight.
TEST_F(Recusas, JanelaAbreDentroDaTela)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TnFrmPowerParam* f = abrirProcesso();
    f->close();
    f = abrirProcesso();
    f->resize(area.width() + 300, area.height() + 300);
    f->move(area.right() - 50, area.bottom() - 50);
    f->hide();
    mostrar(f);
    EXPECT_TRUE(area.contains(f->frameGeometry())) << f->frameGeometry().x() << "," << f->frameGeometry().y() << " "
                                                   << f->frameGeometry().width() << "x" << f->frameGeometry().height();
    EXPECT_GE(f->ArvoreMensagens()->height(), 3 * f->ArvoreMensagens()->fontMetrics().height());
    EXPECT_NE(f->findChild<QScrollArea*>(QStringLiteral("nRolagemParametros")), nullptr);
}

// Every window shown lies whole on the screen's available area with the
// title bar a window manager puts over it (it tells its frame only once the
// window is shown): placed off the edges and larger than the area, it opens
// inside, and grown while shown it comes back inside; whoever shows it, a
// form, a process or a window a module makes of its own.
TEST_F(Recusas, JanelaNaTelaComABarraDeTitulo)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const auto descrever = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    enum class Janela { Cadastro, Processo, DoModulo };
    for (const Janela tipo : {Janela::Cadastro, Janela::Processo, Janela::DoModulo}) {
        SCOPED_TRACE(tipo == Janela::Cadastro ? "cadastro" : tipo == Janela::Processo ? "processo" : "janela do módulo");
        std::unique_ptr<QDialog> propria;
        QWidget* w = nullptr;
        if (tipo == Janela::Cadastro) w = abrirCadastro();
        else if (tipo == Janela::Processo) w = abrirProcesso();
        else w = (propria = std::make_unique<QDialog>()).get();
        ASSERT_NE(w, nullptr);
        w->hide();
        w->resize(area.width() + 200, area.height() + 200);
        w->move(area.right() - 50, area.bottom() - 50);
        mostrar(w);
        EXPECT_TRUE(area.contains(QuadroComBarraDeTitulo(w))) << descrever(QuadroComBarraDeTitulo(w));
        // grown while shown, past the area's edges
        w->resize(w->width() + 40, w->height() + 40);
        assentar();
        EXPECT_TRUE(area.contains(QuadroComBarraDeTitulo(w))) << descrever(QuadroComBarraDeTitulo(w));
        w->hide();
    }
}

// A disabled button of a form says what switches it on.
TEST_F(Recusas, BotaoDesligadoDizOQueOLiga)
{
    TnFrmCadastro* f = abrirCadastro();
    struct Caso { TnActionForm acao; const char* motivo; };
    const Caso casos[] = {
        {nActFGravar, "Nenhuma alteração no registro: altere um campo para habilitar."},
        {nActFCancelar, "Nenhuma alteração no registro: altere um campo para habilitar."},
        {nActFConsultar, "Este cadastro não tem consulta."},
        {nActFImprimir, "Este cadastro não tem relatórios."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.motivo);
        ASSERT_FALSE(f->Acao(c.acao)->isEnabled());
        EXPECT_EQ(f->DicaDesligada(c.acao), QString::fromUtf8(c.motivo));
        EXPECT_TRUE(f->Acao(c.acao)->toolTip().endsWith(QStringLiteral(": ") + QString::fromUtf8(c.motivo)));
    }
    QAction* primeiro = f->AcaoPorNome(QStringLiteral("nActFPrimeiro"));
    ASSERT_FALSE(primeiro->isEnabled());
    EXPECT_TRUE(primeiro->toolTip().endsWith(QStringLiteral(": Já está no primeiro registro.")));
    // typing switches Gravar on, and its reason goes
    digitar(f->ControleDoCampo(QStringLiteral("QTDADE")), QStringLiteral("5"));
    EXPECT_TRUE(f->Acao(nActFGravar)->isEnabled());
    EXPECT_EQ(f->DicaDesligada(nActFGravar), QString());
    EXPECT_EQ(f->Acao(nActFGravar)->toolTip(), QStringLiteral("Gravar (Ctrl+S)"));
}

// ------------------------------------------------------------ process runs

// A run writes when asked; it may give the reason it changed nothing; a
// consult only reads.
class TTesteDPMotivo : public TnDMPowerParam {
public:
    bool gravar = false;
    bool consulta = false;
    QString motivo;
    bool SomenteConsulta() const override { return consulta; }
    void Executar() override
    {
        if (gravar) nDMConexao().Executar(QStringLiteral("update TESTERECUSA set QTDADE = 9"));
        if (!motivo.isEmpty()) MotivoSemAlteracao(motivo);
        Msg(ntMsgInformacao, QStringLiteral("Fim."));
    }
};
N_REGISTRAR_CLASSE(TTesteDPMotivo);

TEST_F(Recusas, ExecucaoSemAlteracaoDizPorque)
{
    const QString semClientes = QStringLiteral("Nenhum cliente na faixa informada.");
    struct Caso { bool gravar, consulta; QString motivo; QStringList textos; };
    const Caso casos[] = {
        // a notice of its own tells it: the plain fact is not added beside it
        {false, false, {}, {QStringLiteral("Fim.")}},
        {false, false, semClientes, {QStringLiteral("Fim."), semClientes}},
        {true, false, semClientes, {QStringLiteral("Fim.")}},
        {false, true, {}, {QStringLiteral("Fim.")}},
        {false, true, semClientes, {QStringLiteral("Fim.")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.textos.join(u'|').toStdString() + (c.consulta ? " consulta" : ""));
        TnDMGuard g(CriarDMNovo(QStringLiteral("TTesteDPMotivo")));
        auto* p = dynamic_cast<TTesteDPMotivo*>(g.get());
        ASSERT_NE(p, nullptr);
        p->gravar = c.gravar;
        p->consulta = c.consulta;
        p->motivo = c.motivo;
        ASSERT_TRUE(p->ExecutarProcesso());
        EXPECT_EQ(p->MsgTree().TodosTextos(), c.textos);
        // the reason of one run is not the next run's
        p->motivo.clear();
        p->LimparMsgLista();
        ASSERT_TRUE(p->ExecutarProcesso());
        if (!c.motivo.isEmpty() && !c.gravar && !c.consulta) {
            EXPECT_EQ(p->MsgTree().TodosTextos(), QStringList{QStringLiteral("Fim.")});
        }
    }
}

} // namespace

// A refusal of the module when an editor is left is told and the focus goes
// back to the editor once; leaving it again with the same value goes on
// without a second message, and a new value is asked about again.
TEST_F(FormCadastro, RecusaDoModuloAoSairNaoPrendeOFoco)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    TnFrmCadastro* f = abrir();
    mostrar(f);
    auto* nome = qobject_cast<QLineEdit*>(f->ControleDoCampo(QStringLiteral("NOME")));
    ASSERT_NE(nome, nullptr);
    const qsizetype antes = Dlg().Mensagens.size();
    teclarESair(nome, QStringLiteral("RECUSADO"));
    ASSERT_EQ(Dlg().Mensagens.size(), antes + 1);
    EXPECT_EQ(Dlg().Mensagens.last(), QStringLiteral("Nome recusado."));
    EXPECT_TRUE(nome->hasFocus());

    g_ganchos.clear();
    QTest::keyClick(nome, Qt::Key_Tab);
    assentar();
    EXPECT_EQ(Dlg().Mensagens.size(), antes + 1);
    EXPECT_FALSE(nome->hasFocus());
    EXPECT_FALSE(g_ganchos.contains(QStringLiteral("SairCampo:NOME=RECUSADO"))) << g_ganchos.join(u',').toStdString();

    // Back with another refused text... then the same one again: told anew.
    teclarESair(nome, QStringLiteral("ANA"));
    EXPECT_EQ(Dlg().Mensagens.size(), antes + 1);
    teclarESair(nome, QStringLiteral("RECUSADO"));
    EXPECT_EQ(Dlg().Mensagens.size(), antes + 2);
    EXPECT_TRUE(nome->hasFocus());
}

// The code a new record proposes is selected whenever its editor is entered
// (by mouse too): the code typed replaces it, never joins it.
TEST_F(Recusas, CodigoPropostoSubstituidoPeloDigitado)
{
    TnFrmCadastro* f = abrirCadastro();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->Inserir());
    assentar();
    auto* codigo = qobject_cast<QLineEdit*>(f->ControleDoCampo(QStringLiteral("CODIGO")));
    auto* valor = qobject_cast<QLineEdit*>(f->ControleDoCampo(QStringLiteral("VALOR")));
    ASSERT_TRUE(codigo && valor);
    EXPECT_EQ(codigo->text(), QStringLiteral("2"));
    valor->setFocus(Qt::MouseFocusReason);
    assentar();
    codigo->setFocus(Qt::MouseFocusReason);
    assentar();
    QTest::keyClicks(codigo, QStringLiteral("7"));
    EXPECT_EQ(codigo->text(), QStringLiteral("7"));
    QTest::keyClick(codigo, Qt::Key_Tab);
    assentar();
    EXPECT_EQ(f->DM()->Campo(QStringLiteral("CODIGO"))->AsInteger(), 7);
}
