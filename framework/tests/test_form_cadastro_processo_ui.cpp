// Forms generated from the field definitions: the process form and the modal
// helpers.
#include "ApoioTesteUiCadastro.h"
#include "data/nClientDataSet.h"
#include <QAction>
#include <QPointer>
#include <QScrollBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWindow>

using namespace apoio_ui_cadastro;

namespace {

class FormProcesso : public FormCadastro {};

// A process that shows rows of its own in the form's grid and notes, when it
// is freed, whether the grid was still there.
class TTesteUiProcessoGrade : public TnDMPowerParam {
public:
    static inline int liberados = 0;
    static inline int comGradeViva = 0;
    void DataModuleCreate() override
    {
        TnDMPowerParam::DataModuleCreate();
        m_cds = std::make_unique<TnClientDataSet>();
        m_cds->AddField(QStringLiteral("NOME"), TnFieldType::String, 20, 0);
        m_cds->LogChanges = false;
        m_cds->CreateDataSet();
        for (const char* nome : {"ANA", "BETO"}) {
            m_cds->Append();
            m_cds->FieldByName(QStringLiteral("NOME"))->SetValue(QString::fromLatin1(nome));
            m_cds->Post();
        }
    }
    void DepoisConfigurar(TnFormProcesso* form) override
    {
        TnDMPowerParam::DepoisConfigurar(form);
        if (!form) return;
        form->CriarGrade(m_cds.get(), QStringLiteral("Nomes"), {});
        if (auto* f = dynamic_cast<TnFrmPowerParam*>(form)) m_grade = f->Grade();
    }
    void DataModuleDestroy() override
    {
        ++liberados;
        if (m_grade) ++comGradeViva;
        TnDMPowerParam::DataModuleDestroy();
    }
private:
    std::unique_ptr<TnClientDataSet> m_cds;
    QPointer<QTableView> m_grade;
};
N_REGISTRAR_CLASSE(TTesteUiProcessoGrade);

// A process with a save action that reports what it saved, and then fails
// when told to.
class TTesteUiProcessoGravar : public TnDMPowerParam {
public:
    bool Falhar = false;
    void DataModuleCreate() override
    {
        TnDMPowerParam::DataModuleCreate();
        SetActionGravar(true);
    }
    void actGravarExecute() override
    {
        Msg(ntMsgConfirmacao, QStringLiteral("2 linha(s) gravada(s)."));
        if (Falhar) throw EnException(QStringLiteral("Falhou depois de gravar."));
    }
};
N_REGISTRAR_CLASSE(TTesteUiProcessoGravar);

// A process opened as the main menu opens it (the form owns it and is freed
// on closing) goes with its form, after the form's grid over its rows and
// after what the form's part does on closing (untying itself from the
// module, which must still be there): closed by "Fechar", by the window's
// own close and by Esc.
TEST_F(FormProcesso, ProcessoDoMenuLiberadoDepoisDaSuaGrade)
{
    const std::pair<const char*, std::function<void(TnFrmPowerParam*)>> modos[] = {
        {"Fechar", [](TnFrmPowerParam* f) { QTest::mouseClick(f->ToolBar()->widgetForAction(f->AcaoFechar()), Qt::LeftButton); }},
        {"janela", [](TnFrmPowerParam* f) { f->windowHandle()->close(); }},
        {"Esc", [](TnFrmPowerParam* f) { QTest::keyClick(f, Qt::Key_Escape); }},
    };
    for (const auto& [modo, fechar] : modos) {
        SCOPED_TRACE(modo);
        TTesteUiProcessoGrade::liberados = TTesteUiProcessoGrade::comGradeViva = 0;
        QPointer<QDialog> janela = AbrirForm(QStringLiteral("TTesteUiProcessoGrade"));
        auto* f = qobject_cast<TnFrmPowerParam*>(janela.data());
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        ASSERT_NE(f->Grade(), nullptr);
        EXPECT_EQ(f->Grade()->model()->rowCount(), 2);
        int aoFechar = 0, liberadosAoFechar = -1;
        f->AoFechar([&] {
            ++aoFechar;
            liberadosAoFechar = TTesteUiProcessoGrade::liberados;
        });
        fechar(f);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(janela.isNull());
        EXPECT_EQ(PegarDM(QStringLiteral("TTesteUiProcessoGrade")), nullptr);
        EXPECT_EQ(TTesteUiProcessoGrade::liberados, 1);
        EXPECT_EQ(TTesteUiProcessoGrade::comGradeViva, 0);
        EXPECT_EQ(aoFechar, 1);
        EXPECT_EQ(liberadosAoFechar, 0);
    }
}

// What a save reports is in the form's messages as soon as "Gravar" returns,
// also when the save fails afterwards.
TEST_F(FormProcesso, GravarMostraASuaMensagemLogo)
{
    for (const bool falhar : {false, true}) {
        SCOPED_TRACE(falhar ? "falha" : "sucesso");
        TnDMGuard p(CriarDMNovo(QStringLiteral("TTesteUiProcessoGravar")));
        auto* proc = dynamic_cast<TTesteUiProcessoGravar*>(p.get());
        ASSERT_NE(proc, nullptr);
        proc->Falhar = falhar;
        std::unique_ptr<QDialog> dlg(CriarForm(proc));
        auto* f = qobject_cast<TnFrmPowerParam*>(dlg.get());
        ASSERT_NE(f, nullptr);
        auto* gravar = f->findChild<QAction*>(QStringLiteral("actGravar"));
        ASSERT_NE(gravar, nullptr);
        QTreeWidget* arvore = f->ArvoreMensagens();
        ASSERT_EQ(arvore->topLevelItemCount(), 0);
        gravar->trigger();
        ASSERT_EQ(arvore->topLevelItemCount(), 1);
        ASSERT_EQ(arvore->topLevelItem(0)->childCount(), 1);
        EXPECT_EQ(arvore->topLevelItem(0)->child(0)->text(0), QStringLiteral("2 linha(s) gravada(s)."));
        EXPECT_EQ(Dlg().Erros, falhar ? QStringList{QStringLiteral("Falhou depois de gravar.")} : QStringList{});
        Dlg().Erros.clear();
        Dlg().Mensagens.clear();
        dlg.reset();
    }
}

// The menu's entry chosen again right after its window closed, before the
// closed one was freed: a new window opens, with a module of its own, and
// the closed one goes.
TEST_F(FormProcesso, ProcessoReabertoLogoDepoisDeFechado)
{
    TTesteUiProcessoGrade::liberados = TTesteUiProcessoGrade::comGradeViva = 0;
    QPointer<QDialog> primeira = AbrirForm(QStringLiteral("TTesteUiProcessoGrade"));
    ASSERT_NE(primeira, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(primeira));
    primeira->close();
    QPointer<QDialog> segunda = AbrirForm(QStringLiteral("TTesteUiProcessoGrade"));
    ASSERT_NE(segunda, nullptr);
    EXPECT_TRUE(primeira.isNull());
    EXPECT_NE(segunda.data(), primeira.data());
    EXPECT_TRUE(segunda->isVisible());
    EXPECT_EQ(TTesteUiProcessoGrade::liberados, 1);
    segunda->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(segunda.isNull());
    EXPECT_EQ(TTesteUiProcessoGrade::liberados, 2);
    EXPECT_EQ(TTesteUiProcessoGrade::comGradeViva, 0);
}

// Two boxes typed and none left before "Executar": writing the first
// refreshes the panel, and the second keeps what was typed in it.
TEST_F(FormProcesso, DuasCaixasDigitadasSemSairGravamAsDuas)
{
    TnDMGuard p(CriarDMNovo(QStringLiteral("TTesteUiProcesso")));
    auto* proc = dynamic_cast<TnDMPowerParam*>(p.get());
    std::unique_ptr<QDialog> dlg(CriarForm(proc));
    auto* f = qobject_cast<TnFrmPowerParam*>(dlg.get());
    ASSERT_NE(f, nullptr);
    auto* numero = qobject_cast<QLineEdit*>(f->ControleDoParametro(QStringLiteral("pNumero")));
    auto* data = qobject_cast<QLineEdit*>(f->ControleDoParametro(QStringLiteral("pData")));
    ASSERT_TRUE(numero && data);
    QTest::keyClicks(numero, QStringLiteral("42"));
    data->selectAll();
    QTest::keyClicks(data, QStringLiteral("05112026"));
    f->Executar();
    EXPECT_EQ(proc->Param(QStringLiteral("pNumero")).GetAsInteger(), 42);
    EXPECT_EQ(proc->Param(QStringLiteral("pData")).GetAsDate(), QDate(2026, 11, 5));
}

// The process log shows a few lines at least, and a line longer than the
// window shows whole (the log scrolls sideways) instead of being cut.
TEST_F(FormProcesso, LogDoProcessoMostraLinhasLongasInteiras)
{
    // A long line, on its own and inside its kind's group, wrapped at the
    // log's width: all of it in sight, nothing to scroll sideways; again
    // after the window narrows.
    TnDMGuard p(CriarDMNovo(QStringLiteral("TTesteUiProcesso")));
    auto* proc = dynamic_cast<TnDMPowerParam*>(p.get());
    std::unique_ptr<QDialog> dlg(CriarForm(proc));
    auto* f = qobject_cast<TnFrmPowerParam*>(dlg.get());
    ASSERT_NE(f, nullptr);
    QString longa;
    for (int i = 0; i < 30; ++i) longa += QStringLiteral("palavra%1 ").arg(i);
    longa = longa.trimmed();
    proc->Msg(ntMsgSemTipo, longa);
    proc->Msg(ntMsgErro, longa);
    f->AtualizarMensagens();
    f->resize(560, 420);
    f->show();
    QApplication::processEvents();
    QTreeWidget* log = f->ArvoreMensagens();
    const int linha = log->fontMetrics().height();
    EXPECT_GE(log->height(), 5 * linha);
    for (const int largura : {560, 420}) {
        SCOPED_TRACE(largura);
        f->resize(largura, 420);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_EQ(log->horizontalScrollBar()->maximum(), 0);
        QList<QTreeWidgetItem*> linhas;
        for (QTreeWidgetItemIterator i(log); *i; ++i)
            if ((*i)->text(0) == longa) linhas << *i;
        ASSERT_EQ(linhas.size(), 2);
        for (QTreeWidgetItem* it : std::as_const(linhas)) {
            const QRect r = log->visualItemRect(it);
            EXPECT_LE(r.right(), log->viewport()->width());
            // the rectangle's text room, wrapped, holds the whole line
            const QRect texto = log->fontMetrics().boundingRect(QRect(0, 0, r.width() - 8, 1 << 20), Qt::TextWordWrap, longa);
            EXPECT_GE(r.height(), texto.height()) << "nível " << (it->parent() ? 1 : 0);
            EXPECT_GE(r.height(), 2 * linha);
        }
    }
    f->close();
}

// A value the program proposes is selected when its editor takes the focus
// from the form or the keyboard, so that typing replaces it; a click places
// the cursor. A number clicked while it has the focus (entered by Tab) is
// selected too, unless the user typed there since. On the process panel and
// on a registration form alike.
TEST_F(FormProcesso, ValorPropostoSelecionadoAoEntrar)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    TnDMGuard p(CriarDMNovo(QStringLiteral("TTesteUiProcesso")));
    auto* proc = dynamic_cast<TnDMPowerParam*>(p.get());
    proc->Param(QStringLiteral("pNumero")).SetValue(1);
    std::unique_ptr<QDialog> processo(CriarForm(proc));
    auto* numero = qobject_cast<QLineEdit*>(qobject_cast<TnFrmPowerParam*>(processo.get())->ControleDoParametro(QStringLiteral("pNumero")));
    TnFrmCadastro* cadastro = abrir();
    auto* nome = qobject_cast<QLineEdit*>(cadastro->ControleDoCampo(QStringLiteral("NOME")));
    ASSERT_TRUE(numero && nome);
    struct Caso {
        QDialog* janela;
        QLineEdit* editor;
        Qt::FocusReason motivo;
        const char* proposto;
        bool substituido;   // "2" typed replaces the proposal (else joins it)
        bool cliqueComFoco = false; // a click once the editor has the focus
        const char* antes = "";     // typed before that click
    };
    // MouseFocusReason: a click into the editor. A number is taken whole
    // by it; a name takes the cursor where the click fell.
    const Caso casos[] = {{processo.get(), numero, Qt::OtherFocusReason, "1", true},
                          {processo.get(), numero, Qt::ActiveWindowFocusReason, "1", true},
                          {processo.get(), numero, Qt::MouseFocusReason, "1", true},
                          {cadastro, nome, Qt::OtherFocusReason, "ANA", true},
                          {cadastro, nome, Qt::MouseFocusReason, "ANA", false},
                          {processo.get(), numero, Qt::TabFocusReason, "1", true, true},
                          {processo.get(), numero, Qt::TabFocusReason, "1", false, true, "3"},
                          {cadastro, nome, Qt::TabFocusReason, "ANA", false, true}};
    for (const Caso& c : casos) {
        const std::string rotulo = c.editor->objectName().toStdString() + " " + std::to_string(int(c.motivo));
        c.janela->show();
        QApplication::setActiveWindow(c.janela);
        QApplication::processEvents();
        c.editor->setText(QString::fromLatin1(c.proposto));   // as the form shows a value
        c.editor->clearFocus();
        if (c.motivo == Qt::MouseFocusReason)
            QTest::mouseClick(c.editor, Qt::LeftButton, {}, QPoint(c.editor->width() / 2, c.editor->height() / 2));
        else
            c.editor->setFocus(c.motivo);
        ASSERT_TRUE(c.editor->hasFocus()) << rotulo;
        QApplication::processEvents();
        QTest::keyClicks(c.editor, QString::fromLatin1(c.antes));
        if (c.cliqueComFoco) {
            QTest::mouseClick(c.editor, Qt::LeftButton, {}, QPoint(c.editor->width() / 2, c.editor->height() / 2));
            QApplication::processEvents();
        }
        QTest::keyClicks(c.editor, QStringLiteral("2"));
        const int tinha = int(qstrlen(*c.antes ? c.antes : c.proposto));
        if (c.substituido) EXPECT_EQ(c.editor->text(), QStringLiteral("2")) << rotulo;
        else EXPECT_EQ(c.editor->text().size(), tinha + 1) << rotulo;
        c.janela->hide();
    }
}

// A process whose run stores what its panel holds asks on closing while
// something typed there was not run: "Sim" runs it, "Não" drops it. One
// with nothing typed, or whose run stores nothing, closes at once.
TEST_F(FormProcesso, FecharComOQueOPainelGravaDigitadoPergunta)
{
    const QString pergunta = QStringLiteral("Existem alterações pendentes. Deseja gravar as mesmas?");
    struct Caso {
        const char* nome;
        bool grava, digita;
        int resposta;      // -1: none asked
        int execucoes;
    };
    const Caso casos[] = {{"Não descarta", true, true, 1, 0},
                          {"Sim executa", true, true, 0, 1},
                          {"nada digitado", true, false, -1, 0},
                          {"processo que não grava", false, true, -1, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TnDMGuard p(CriarDMNovo(QStringLiteral("TTesteUiProcesso")));
        auto* proc = dynamic_cast<TTesteUiProcesso*>(p.get());
        ASSERT_NE(proc, nullptr);
        std::unique_ptr<QDialog> dlg(CriarForm(proc));
        auto* f = qobject_cast<TnFrmPowerParam*>(dlg.get());
        ASSERT_NE(f, nullptr);
        f->SetExecutarGravaParametros(c.grava);
        f->show();
        if (c.digita) digitar(f->ControleDoParametro(QStringLiteral("pData")), QStringLiteral("05/11/2026"));
        if (c.resposta >= 0) Dlg().Responder(c.resposta);
        const int antes = g_execucoes;
        const qsizetype perguntas = Dlg().Perguntas.size();
        f->close();   // as the title bar closes it
        QApplication::processEvents();
        ASSERT_EQ(Dlg().Perguntas.size(), perguntas + (c.resposta >= 0 ? 1 : 0)) << Dlg().Perguntas.join(u'|').toStdString();
        if (c.resposta >= 0) {
            EXPECT_EQ(Dlg().Perguntas.last(), pergunta);
        }
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(g_execucoes - antes, c.execucoes);
    }
}

TEST_F(FormProcesso, PainelDeParametrosMensagensEProgresso)
{
    TnDMGuard p(CriarDMNovo(QStringLiteral("TTesteUiProcesso")));
    auto* proc = dynamic_cast<TnDMPowerParam*>(p.get());
    std::unique_ptr<QDialog> dlg(CriarForm(proc));
    auto* f = qobject_cast<TnFrmPowerParam*>(dlg.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Processo de Teste"));
    EXPECT_NE(qobject_cast<TnDateEdit*>(f->ControleDoParametro(QStringLiteral("pData"))), nullptr);
    EXPECT_NE(qobject_cast<QLineEdit*>(f->ControleDoParametro(QStringLiteral("pNumero"))), nullptr);
    EXPECT_NE(qobject_cast<QCheckBox*>(f->ControleDoParametro(QStringLiteral("pSimNao"))), nullptr);
    auto* lista = qobject_cast<QComboBox*>(f->ControleDoParametro(QStringLiteral("pLista")));
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->currentText(), QStringLiteral("Simples"));
    auto* multi = qobject_cast<QListWidget*>(f->ControleDoParametro(QStringLiteral("pMulti")));
    ASSERT_NE(multi, nullptr);
    ASSERT_EQ(multi->count(), 3);
    EXPECT_EQ(f->RotuloDoParametro(QStringLiteral("pData"))->text(), QStringLiteral("Data *"));

    // a parameter hook keeps the panel in step
    QWidget* texto = f->ControleDoParametro(QStringLiteral("pTexto"));
    EXPECT_FALSE(texto->isEnabled());
    escolher(lista, 1);
    EXPECT_EQ(proc->Param(QStringLiteral("pLista")).GetAsString(), QStringLiteral("2"));
    EXPECT_TRUE(texto->isEnabled());
    EXPECT_EQ(f->RotuloDoParametro(QStringLiteral("pTexto"))->text(), QStringLiteral("Texto *"));

    // a missing required parameter is refused at its editor
    f->show();
    f->activateWindow();
    EXPECT_FALSE(f->Executar());
    EXPECT_FALSE(f->Sucesso());
    EXPECT_EQ(g_execucoes, 0);
    ASSERT_FALSE(Dlg().Mensagens.isEmpty());
    EXPECT_TRUE(Dlg().Mensagens.last().contains(QStringLiteral("Data")));
    EXPECT_EQ(f->focusWidget(), f->ControleDoParametro(QStringLiteral("pData")));

    qobject_cast<TnDateEdit*>(f->ControleDoParametro(QStringLiteral("pData")))->SetValor(QDate(2024, 3, 1));
    digitar(texto, QStringLiteral("observação"));
    multi->item(0)->setCheckState(Qt::Checked);
    multi->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(proc->Param(QStringLiteral("pMulti")).GetAsLista(), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    ASSERT_TRUE(f->Executar()) << Dlg().Mensagens.join(u'\n').toStdString();
    EXPECT_TRUE(f->Sucesso());
    EXPECT_EQ(g_execucoes, 1);
    EXPECT_EQ(proc->Param(QStringLiteral("pTexto")).GetAsString(), QStringLiteral("observação"));
    QTreeWidget* arvore = f->ArvoreMensagens();
    ASSERT_EQ(arvore->topLevelItemCount(), 1);
    ASSERT_EQ(arvore->topLevelItem(0)->childCount(), 1);
    // The process writes nothing: it is not told that it succeeded.
    EXPECT_EQ(arvore->topLevelItem(0)->child(0)->text(0), QStringLiteral("Nenhum registro alterado."));
    // A line without a kind is shown on its own, after the groups.
    proc->MsgTree().Add(ntMsgSemTipo, QStringLiteral("Linha sem tipo"));
    f->AtualizarMensagens();
    ASSERT_EQ(arvore->topLevelItemCount(), 2);
    EXPECT_EQ(arvore->topLevelItem(1)->text(0), QStringLiteral("Linha sem tipo"));
    EXPECT_EQ(arvore->topLevelItem(1)->childCount(), 0);

    proc->SetProgressoVisivel(true);
    proc->ConfigurarProgressoTotal(10);
    proc->IncProgressoTotal(3);
    EXPECT_FALSE(f->Progresso()->isHidden());
    EXPECT_EQ(f->Progresso()->maximum(), 10);
    EXPECT_EQ(f->Progresso()->value(), 3);
    dlg.reset();
}

TEST_F(FormProcesso, ShowFormModalSoConfirmaQuandoOUsuarioConfirmou)
{
    EXPECT_FALSE(ShowFormModal(nullptr, QStringLiteral("TClasseInexistente")));
    ASSERT_FALSE(Dlg().Mensagens.isEmpty());
    EXPECT_EQ(Dlg().Mensagens.last(), QStringLiteral("Classe 'TClasseInexistente' não registrada"));

    // closed without running
    QuandoModal([](QWidget* w) { w->close(); });
    EXPECT_FALSE(ShowFormModal(nullptr, QStringLiteral("TTesteUiProcesso")));
    EXPECT_EQ(g_execucoes, 0);

    // run, then closed
    QuandoModal([](QWidget* w) {
        auto* f = qobject_cast<TnFrmPowerParam*>(w);
        ASSERT_NE(f, nullptr);
        f->DM()->Param(QStringLiteral("pData")).SetAsDate(QDate(2024, 3, 1));
        f->AcaoExecutar()->trigger();
        f->close();
    });
    EXPECT_TRUE(ShowFormModal(nullptr, QStringLiteral("TTesteUiProcesso")));
    EXPECT_EQ(g_execucoes, 1);

    // a registration confirms only when it was saved
    pessoa(1, QStringLiteral("ANA"), 1);
    QuandoModal([](QWidget* w) { w->close(); });
    EXPECT_FALSE(ShowFormModal(nullptr, QStringLiteral("TTesteUiCadastro")));
    QuandoModal([](QWidget* w) {
        auto* f = qobject_cast<TnFrmCadastro*>(w);
        ASSERT_NE(f, nullptr);
        digitar(f->ControleDoCampo(QStringLiteral("NOME")), QStringLiteral("ana maria"));
        f->Acao(nActFGravar)->trigger();
        f->close();
    });
    EXPECT_TRUE(ShowFormModal(nullptr, QStringLiteral("TTesteUiCadastro")));
    EXPECT_EQ(Valor(QStringLiteral("select NOME from TESTEUI where CODIGO = 1")).toString(), QStringLiteral("ANA MARIA"));
}

// A refusal's message box sits over the form the user is in, not over the
// main window behind it; once it is closed that form is active again, with
// the field the message names focused and its text selected, so that what
// the user types next corrects it.
TEST_F(FormProcesso, MensagemDeRecusaDevolveOFocoAoCampo)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    TnFrmCadastro* f = abrir();   // a window of its own beside the main one
    QWidget principal;
    auto* campoPrincipal = new QLineEdit(&principal);
    principal.show();
    nSetMainForm(&principal);
    TnDialogosQt qt;
    struct Restaurar {
        TnDialogosScript* scripted;
        ~Restaurar()
        {
            nSetMainForm(nullptr);
            SetDialogos(scripted);
        }
    } restaurar{&Dlg()};
    f->show();
    QApplication::setActiveWindow(f);
    auto* valor = qobject_cast<QLineEdit*>(f->ControleDoCampo(QStringLiteral("VALOR")));
    ASSERT_NE(valor, nullptr);
    valor->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(valor, QStringLiteral("abc"));
    ASSERT_EQ(valor->text(), QStringLiteral("abc"));
    SetDialogos(&qt);
    QWidget* paiDaMensagem = nullptr;
    QString mensagem;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        paiDaMensagem = box->parentWidget();
        mensagem = box->text();
        box->buttons().first()->click();
    });
    QTest::keyClick(valor, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(mensagem.contains(QStringLiteral("Valor"))) << mensagem.toStdString();
    EXPECT_EQ(paiDaMensagem, f);
    EXPECT_EQ(QApplication::activeWindow(), f);
    EXPECT_EQ(QApplication::focusWidget(), valor);
    EXPECT_EQ(valor->selectedText(), QStringLiteral("abc"));
    EXPECT_FALSE(campoPrincipal->hasFocus());
}

TEST(DialogosQt, ConfirmacaoComSimENao)
{
    TnDialogosQt d;
    for (auto [botao, esperado] : {std::pair{"Sim", 0}, std::pair{"Não", 1}}) {
        QTimer::singleShot(0, [botao = QString::fromUtf8(botao)] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* b : box->buttons())
                if (b->text() == botao) b->click();
        });
        EXPECT_EQ(d.MessageDlg(QStringLiteral("Confirma?"), mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}), esperado);
    }
}

} // namespace
