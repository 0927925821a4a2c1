// What is typed in a grid's cell is what the next action sees: a click on a
// tool button (which never takes the keys), on a button that does, a
// shortcut, a menu item or the window closing first ends the cell's edit as
// Enter would; a value the field refuses stops the action with the field's
// message, and "Cancelar" drops what is typed without stopping on it.
#include "ApoioTesteUiCadastro.h"
#include "data/nClientDataSet.h"
#include "ui/nFrmGrid.h"
#include "ui/nEdicaoAberta.h"
#include <QAbstractProxyModel>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

using namespace apoio_ui_cadastro;

namespace {

// A process whose grid is typed into (rows of its own).
class TTesteUiEdicaoAberta : public TnDMPowerParam {
public:
    // Fills an in-memory dataset with one row, SEQ 1 and DESCR "A1", once the base class is done.
    // The tests rely on these values: a refused SEQ must show "1" again, and row 0 is the row they
    // type into.
    void DataModuleCreate() override
    {
        TnDMPowerParam::DataModuleCreate();
        Linhas = std::make_unique<TnClientDataSet>();
        Linhas->AddField(QStringLiteral("SEQ"), TnFieldType::Integer, 0, 0);
        Linhas->AddField(QStringLiteral("DESCR"), TnFieldType::String, 20, 0);
        Linhas->LogChanges = false;
        Linhas->CreateDataSet();
        Linhas->Append();
        Linhas->FieldByName(QStringLiteral("SEQ"))->SetValue(1);
        Linhas->FieldByName(QStringLiteral("DESCR"))->SetValue(QStringLiteral("A1"));
        Linhas->Post();
    }
    // CriarGrade gets a raw pointer to Linhas, which this module owns, so the module has to
    // outlive the form. With no form there is no grid to create, and only the base class's work is
    // done.
    void DepoisConfigurar(TnFormProcesso* form) override
    {
        TnDMPowerParam::DepoisConfigurar(form);
        TnOpcoesGrade opcoes;
        opcoes.SomenteAlterar = true;
        if (form) form->CriarGrade(Linhas.get(), QStringLiteral("Linhas"), {}, opcoes);
    }
    // Public because the tests reach it through a dynamic_cast of the module, to read the row as
    // an action would see it.
    std::unique_ptr<TnClientDataSet> Linhas;
};
// The tests ask for this module by its name as a string, so the literal given to CriarDMNovo has
// to match the class name.
N_REGISTRAR_CLASSE(TTesteUiEdicaoAberta);

// The grid's cell editor open on its current cell.
bool editando(const QAbstractItemView* grade) { return nEditorAberto(grade) != nullptr; }

// Opens the editor of a cell and types into it, without Enter.
QLineEdit* digitarNaCelula(QAbstractItemView* grade, int linha, int coluna, const QString& texto)
{
    // linha and coluna are positions in the view's own model. Where a proxy sits between the view
    // and the dataset's model, the caller has to map the column first.
    const QModelIndex celula = grade->model()->index(linha, coluna);
    grade->setFocus(Qt::OtherFocusReason);
    grade->setCurrentIndex(celula);
    grade->edit(celula);
    // Gives nullptr when no editor opened or when it is not a line edit, so callers assert on the
    // result before going on.
    auto* editor = qobject_cast<QLineEdit*>(grade->indexWidget(celula));
    if (!editor) return nullptr;
    editor->setFocus(Qt::OtherFocusReason);
    // With the old text selected, the first key replaces it: "A1" becomes "NOVO" and not a mix of
    // both. Nothing here sends Enter, so the text is still only in the line edit when the function
    // returns.
    editor->selectAll();
    QTest::keyClicks(editor, texto);
    return editor;
}

// The three differ in who holds the grid: a TnFrmGrid window, a detail inside the record's form,
// and a TnFrmPowerParam. Each branch of the test finds the same four things (grid, model, dataset,
// toolbar) by its own path.
enum class TipoGrade { JanelaPropria, Detalhe, Processo };
// The four differ in what happens to the focus: a tool button leaves it in the cell, a push button
// takes it, a shortcut is pressed inside the cell, and a menu opens a popup over it.
enum class Gatilho { BotaoDaBarra, BotaoComFoco, Atalho, ItemDeMenu };

// Each kind of grid, each way of starting something else: the action sees
// the value typed, the cell's editor is closed, and no message is shown.
TEST_F(FormCadastro, ValorDigitadoEntraAntesDeQualquerBotao)
{
    // The stored item serves the first two kinds of grid; the process has its own row in memory.
    // In all three, row 0 starts with DESCR "A1", so one set of checks fits the 3 x 4 = 12 passes.
    pessoa(1, QStringLiteral("ANA"), 1);
    Inserir(QStringLiteral("TESTEUIITEM"), {{QStringLiteral("CODIGO"), 1}, {QStringLiteral("SEQ"), 1}, {QStringLiteral("DESCR"), QStringLiteral("A1")}});
    for (const TipoGrade tipo : {TipoGrade::JanelaPropria, TipoGrade::Detalhe, TipoGrade::Processo})
        for (const Gatilho gatilho : {Gatilho::BotaoDaBarra, Gatilho::BotaoComFoco, Gatilho::Atalho, Gatilho::ItemDeMenu}) {
            SCOPED_TRACE(testing::Message() << "grade " << int(tipo) << ", gatilho " << int(gatilho));
            // Declared before the window so that it is destroyed after it: locals go in reverse
            // order, and the form works on data the module owns.
            std::unique_ptr<TnDMGuard> modulo;
            std::unique_ptr<QDialog> janela;
            QAbstractItemView* grade = nullptr;
            TnDataSetModel* modelo = nullptr;
            TnClientDataSet* ds = nullptr;
            QToolBar* barra = nullptr;
            if (tipo == TipoGrade::JanelaPropria) {
                modulo = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTesteUiItem")));
                janela.reset(CriarForm(modulo->get()));
                auto* g = qobject_cast<TnFrmGrid*>(janela.get());
                ASSERT_NE(g, nullptr);
                grade = g->Grade();
                modelo = g->Modelo();
                ds = g->DM()->nClientDataSet;
                barra = g->ToolBar();
            } else if (tipo == TipoGrade::Detalhe) {
                // The record's form belongs to the fixture here, so modulo and janela stay empty
                // in this branch. The toolbar used is the record's, while the dataset and the
                // model are the detail's.
                TnFrmCadastro* f = abrir();
                TnDMClientDataSet* det = f->CriarDetalhe(QStringLiteral("TTesteUiItem"), QStringLiteral("Codigo"), QString());
                ASSERT_NE(det, nullptr);
                grade = f->GradeDetalhe(0)->Grade();
                modelo = f->GradeDetalhe(0)->Modelo();
                ds = det->nClientDataSet;
                barra = f->ToolBar();
            } else {
                modulo = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTesteUiEdicaoAberta")));
                janela.reset(CriarForm(modulo->get()));
                auto* p = qobject_cast<TnFrmPowerParam*>(janela.get());
                ASSERT_NE(p, nullptr);
                grade = p->Grade();
                // The view may show the dataset's model through a proxy. The checks need the
                // TnDataSetModel itself, so a proxy is unwrapped first; without one, the view's
                // model is used as it is.
                modelo = qobject_cast<TnDataSetModel*>(qobject_cast<QAbstractProxyModel*>(grade->model())
                                                          ? qobject_cast<QAbstractProxyModel*>(grade->model())->sourceModel()
                                                          : grade->model());
                ds = dynamic_cast<TTesteUiEdicaoAberta*>(modulo->get())->Linhas.get();
                barra = p->ToolBar();
            }
            ASSERT_TRUE(grade && modelo && ds && barra);
            // For a detail grid this is the record's window, so the action, the menu and the
            // button below are placed outside the grid, where a user would find them.
            QWidget* w = grade->window();
            // What the action sees of the row typed into.
            QString visto = QStringLiteral("(não executada)");
            auto* acao = new QAction(QStringLiteral("Conferir"), w);
            acao->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F11));
            // With this context the shortcut works while the focus is on the window or on a child
            // of it, which includes the cell's editor.
            acao->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            w->addAction(acao);
            // Reads the dataset at the moment the action runs, not afterwards. If the text were
            // still only in the editor, visto would be "A1"; if the action never ran, it would
            // keep its initial text. The captures are locals of this pass, so the action must not
            // fire after it.
            QObject::connect(acao, &QAction::triggered, w, [&] {
                visto = ds->ValorNaLinha(0, ds->FieldIndex(QStringLiteral("DESCR"))).toString();
            });
            auto* menu = new QMenu(w);
            menu->addAction(acao);
            barra->addAction(acao);
            auto* botao = new QPushButton(QStringLiteral("Conferir"), w);
            // The push button goes through the same action, so the four triggers end in one lambda
            // and are judged by the same value.
            QObject::connect(botao, &QPushButton::clicked, acao, &QAction::trigger);
            w->show();
            botao->show();
            // Keyboard focus and shortcuts depend on the active window, so the window is activated
            // and its events handled before anything is typed.
            QApplication::setActiveWindow(w);
            QApplication::processEvents();

            QLineEdit* editor = digitarNaCelula(grade, 0, modelo->ColunaDoCampo(QStringLiteral("DESCR")), QStringLiteral("NOVO"));
            ASSERT_NE(editor, nullptr);
            ASSERT_TRUE(editando(grade));
            switch (gatilho) {
            case Gatilho::BotaoDaBarra: {
                QWidget* b = barra->widgetForAction(acao);
                ASSERT_NE(b, nullptr);
                // The point of this case: a button that takes no focus gives the editor no
                // focus-out, so the value cannot have been taken just because the focus left the
                // cell.
                ASSERT_EQ(b->focusPolicy(), Qt::NoFocus);
                QTest::mouseClick(b, Qt::LeftButton);
                break;
            }
            case Gatilho::BotaoComFoco: QTest::mouseClick(botao, Qt::LeftButton); break;
            // Sent to the editor and not to the window, since that is where the keys are while a
            // cell is being typed into.
            case Gatilho::Atalho: QTest::keyClick(editor, Qt::Key_F11, Qt::ShiftModifier); break;
            case Gatilho::ItemDeMenu: {
                // popup() returns at once, unlike exec(), so the test can go on to click. The
                // events are handled before the item's geometry is read, so that the menu is laid
                // out by then.
                menu->popup(w->mapToGlobal(QPoint(10, 10)));
                QApplication::processEvents();
                const QRect r = menu->actionGeometry(acao);
                QTest::mouseClick(menu, Qt::LeftButton, {}, r.center());
                break;
            }
            }
            QApplication::processEvents();
            // Three separate facts: the action saw the new value, the editor is closed, and the
            // grid shows the value. Closing the editor alone would also happen if the text had
            // been dropped.
            EXPECT_EQ(visto, QStringLiteral("NOVO"));
            EXPECT_FALSE(editando(grade));
            EXPECT_EQ(modelo->Texto(0, modelo->ColunaDoCampo(QStringLiteral("DESCR"))), QStringLiteral("NOVO"));
            EXPECT_TRUE(Dlg().Mensagens.isEmpty()) << Dlg().Mensagens.join(u'\n').toStdString();
            // The value was taken into the row but not saved; the edit is dropped here so that it
            // does not weigh on the closing of the window.
            ds->Cancel();
            w->hide();
            // janela is empty for a detail, so the fixture's form has to be let go by hand; the
            // next trigger then opens a new one, without the action and button added in this pass.
            if (tipo == TipoGrade::Detalhe) m_form.reset();
        }
}

// The editing grid's own buttons: Inserir keeps the value typed on the row
// left; Gravar stores it and says so; the window closing asks about it and
// stores it; a value refused stops Gravar with the field's message, nothing
// stored nor said stored, the text back in its cell; Cancelar drops what is
// typed, refused or not, without a word.
TEST_F(FormCadastro, BotoesDaGradeNaoPerdemNemGravamMenosQueODigitado)
{
    // One line of the table is one full run: type texto into campo on row 0, do acao, then compare
    // the stored DESCR with gravado.
    struct Caso {
        const char* nome;
        const char* campo;
        const char* texto;
        int acao;               // a TnActionForm, or kFechar: the window's close button; kBotao: a push button that saves
        // Tells whether the action is expected to stop with a message, not whether the text is
        // valid: "Cancelar recusado" types "abc" into SEQ and is still false, because cancelling
        // never gets as far as complaining.
        bool recusado;
        const char* gravado;    // DESCR stored for SEQ 1 after the action
    };
    // These two values are handled by branches of their own, before the one that casts acao to
    // TnActionForm, so they never reach that cast.
    constexpr int kFechar = -1;
    constexpr int kBotao = -2;
    // "Inserir" expects "A1" to be stored although "NOVO" was typed: the value is kept in the
    // dataset's row, but nothing has been saved yet. The refused cases type into SEQ, and DESCR
    // then shows that nothing of the row was stored.
    const Caso casos[] = {
        {"Inserir", "DESCR", "NOVO", nActFInserir, false, "A1"},
        {"Gravar", "DESCR", "NOVO", nActFGravar, false, "NOVO"},
        {"fechar", "DESCR", "NOVO", kFechar, false, "NOVO"},
        {"Gravar recusado", "SEQ", "abc", nActFGravar, true, "A1"},
        {"botão que grava", "DESCR", "NOVO", kBotao, false, "NOVO"},
        {"botão que grava, recusado", "SEQ", "abc", kBotao, true, "A1"},
        {"Cancelar", "DESCR", "NOVO", nActFCancelar, false, "A1"},
        {"Cancelar recusado", "SEQ", "abc", nActFCancelar, false, "A1"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Earlier cases change the table ("Gravar" leaves "NOVO" in it), so each case starts again
        // from the single row 1/1/"A1" and from empty lists of messages and questions.
        nDMConexao().Executar(QStringLiteral("delete from TESTEUIITEM"));
        Inserir(QStringLiteral("TESTEUIITEM"), {{QStringLiteral("CODIGO"), 1}, {QStringLiteral("SEQ"), 1}, {QStringLiteral("DESCR"), QStringLiteral("A1")}});
        Dlg().Mensagens.clear();
        Dlg().Perguntas.clear();
        TnDMGuard modulo(CriarDMNovo(QStringLiteral("TTesteUiItem")));
        std::unique_ptr<QDialog> janela(CriarForm(modulo.get()));
        auto* g = qobject_cast<TnFrmGrid*>(janela.get());
        ASSERT_NE(g, nullptr);
        // a button that takes the keys when clicked
        int cliques = 0;
        auto* botao = new QPushButton(QStringLiteral("Gravar tudo"), g);
        // Counts the clicks apart from the saving, so the test can tell a click that never arrived
        // from a save that ran and failed.
        QObject::connect(botao, &QPushButton::clicked, g, [&] {
            ++cliques;
            g->Gravar();
        });
        g->show();
        botao->show();
        QApplication::setActiveWindow(g);
        QApplication::processEvents();
        TnClientDataSet* ds = g->DM()->nClientDataSet;
        const int coluna = g->Modelo()->ColunaDoCampo(QString::fromLatin1(caso.campo));
        ASSERT_NE(digitarNaCelula(g->Grade(), 0, coluna, QString::fromLatin1(caso.texto)), nullptr);
        if (caso.acao == kFechar) {
            // The answer is queued before close(), because the question is asked while close() is
            // still running.
            Dlg().Responder(0); // "Existem alterações pendentes. Deseja gravar as mesmas?" Sim
            g->close();
            EXPECT_EQ(Dlg().Perguntas.size(), 1);
        } else if (caso.acao == kBotao) {
            QTest::mouseClick(botao, Qt::LeftButton);
            // On a refused value the click itself is held back: the count stays 0, so the button's
            // handler, and with it Gravar, does not run at all.
            EXPECT_EQ(cliques, caso.recusado ? 0 : 1);
        } else {
            QWidget* b = g->ToolBar()->widgetForAction(g->Acao(TnActionForm(caso.acao)));
            ASSERT_NE(b, nullptr);
            QTest::mouseClick(b, Qt::LeftButton);
        }
        QApplication::processEvents();
        // Read from the database and not from the dataset, which would also show values that were
        // typed but never saved.
        const QString gravado =
            Valor(QStringLiteral("select DESCR from TESTEUIITEM where CODIGO = 1 and SEQ = 1")).toString();
        EXPECT_EQ(gravado, QString::fromLatin1(caso.gravado));
        // Still one row, also after "Inserir": the new row exists only in the dataset until it is
        // saved.
        EXPECT_EQ(Valor(QStringLiteral("select count(*) from TESTEUIITEM")).toInt(), 1);
        if (caso.recusado) {
            // An ASSERT because the next line reads element 0. The message must not contain
            // "Dataset", and the empty status bar shows that no saving was announced.
            ASSERT_EQ(Dlg().Mensagens.size(), 1);
            EXPECT_FALSE(Dlg().Mensagens[0].contains(QStringLiteral("Dataset")));
            EXPECT_EQ(g->StatusBar()->Mensagem(), QString());
            // the text back in its cell, for the user to put right
            ASSERT_TRUE(editando(g->Grade()));
            auto* editor = qobject_cast<QLineEdit*>(g->Grade()->indexWidget(g->Grade()->currentIndex()));
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->text(), QString::fromLatin1(caso.texto));
        } else {
            EXPECT_TRUE(Dlg().Mensagens.isEmpty()) << Dlg().Mensagens.join(u'\n').toStdString();
        }
        if (caso.acao == nActFInserir) {
            // The new row is open for typing while row 0, the one left behind, shows "NOVO". The
            // table still has "A1", so the value is pending and not lost.
            EXPECT_EQ(ds->State(), TnDataSetState::Insert);
            EXPECT_EQ(g->Modelo()->Texto(0, coluna), QStringLiteral("NOVO"));
        }
        // Covers both ways of saving that succeed, the tool button and the push button. The
        // closing window is left out, as its status bar goes with it.
        if ((caso.acao == nActFGravar || caso.acao == kBotao) && !caso.recusado) {
            EXPECT_EQ(g->StatusBar()->Mensagem(), QStringLiteral("Alterações gravadas."));
        }
        if (caso.acao == nActFCancelar) {
            // The cell goes back to what was loaded: "1" when the typing was in SEQ, "A1" when it
            // was in DESCR.
            EXPECT_EQ(g->Modelo()->Texto(0, coluna), QString::fromLatin1(caso.campo) == u"SEQ" ? QStringLiteral("1") : QStringLiteral("A1"));
        }
        // Some cases leave the dataset in the middle of a change, as "Inserir" does with its new
        // row; that is dropped before the window goes.
        if (ds->State() != TnDataSetState::Browse) ds->Cancel();
        g->hide();
    }
}

} // namespace

namespace {

// A process whose grid sits on a page of its own, next to its parameters'.
class TTesteUiEdicaoAbertaPaginas : public TTesteUiEdicaoAberta {
public:
    // Calls the grandparent's version on purpose: the parent's would also create its grid, and the
    // same rows would then be shown in two of them.
    void DepoisConfigurar(TnFormProcesso* form) override
    {
        TnDMPowerParam::DepoisConfigurar(form);
        TnOpcoesGrade opcoes;
        opcoes.SomenteAlterar = true;
        // Gives the grid a page of its own. The test counts on it being page 1, with page 0 beside
        // it to move to.
        opcoes.TituloPagina = QStringLiteral("Linhas");
        if (form) form->CriarGrade(Linhas.get(), QStringLiteral("Linhas"), {}, opcoes);
    }
};
N_REGISTRAR_CLASSE(TTesteUiEdicaoAbertaPaginas);

// The ways of acting from the keyboard, and a click into another window:
// the value typed into the cell is taken first, as a click on a button
// takes it; a value the field refuses stops the act with its message (the
// action does not run, the page stays) and its text is back in the cell.
TEST_F(FormCadastro, ValorDigitadoEntraAntesDoTecladoEDeOutraJanela)
{
    // The last three groups are judged differently: the two tab keys run no action and are checked
    // by the current page, the other ways by what the action saw.
    enum class Via { Mnemonico, MenuPeloTeclado, ItemDoMenuAberto, CtrlTab, CtrlShiftTab, OutraJanela };
    struct Caso {
        const char* nome;
        Via via;
    };
    // Each way runs twice, once with a value that is accepted and once with one that is refused,
    // which makes 12 passes.
    const Caso vias[] = {
        {"Alt+letra de um botão", Via::Mnemonico},
        {"Alt+letra do menu, Enter no item", Via::MenuPeloTeclado},
        {"Enter num item de menu aberto", Via::ItemDoMenuAberto},
        {"Ctrl+Tab", Via::CtrlTab},
        {"Ctrl+Shift+Tab", Via::CtrlShiftTab},
        {"clique em outra janela", Via::OutraJanela},
    };
    for (const Caso& caso : vias)
        for (const bool recusado : {false, true}) {
            SCOPED_TRACE(testing::Message() << caso.nome << (recusado ? ", recusado" : ""));
            Dlg().Mensagens.clear();
            TnDMGuard modulo(CriarDMNovo(QStringLiteral("TTesteUiEdicaoAbertaPaginas")));
            std::unique_ptr<QDialog> janela(CriarForm(modulo.get()));
            auto* p = qobject_cast<TnFrmPowerParam*>(janela.get());
            ASSERT_NE(p, nullptr);
            QAbstractItemView* grade = p->Grade();
            auto* proxy = qobject_cast<QAbstractProxyModel*>(grade->model());
            auto* modelo = qobject_cast<TnDataSetModel*>(proxy ? proxy->sourceModel() : grade->model());
            TnClientDataSet* ds = dynamic_cast<TTesteUiEdicaoAberta*>(modulo.get())->Linhas.get();
            auto* paginas = p->findChild<QTabWidget*>(QStringLiteral("nPageControl"));
            ASSERT_TRUE(modelo && paginas);
            // What the action sees of the row typed into.
            QString visto = QStringLiteral("(não executada)");
            // One lambda for the button, the menu item and the other window's button, so visto
            // tells whether any of them ran and with which value.
            const auto conferir = [&] { visto = ds->ValorNaLinha(0, ds->FieldIndex(QStringLiteral("DESCR"))).toString(); };
            // The "&" makes Alt+C press this button, and in the menu's title below it makes Alt+A
            // open the menu. The letters have to match the keys sent in the switch.
            auto* botao = new QPushButton(QStringLiteral("&Conferir"), p);
            QObject::connect(botao, &QPushButton::clicked, p, conferir);
            auto* barraMenu = new QMenuBar(p);
            QMenu* menu = barraMenu->addMenu(QStringLiteral("&Ações"));
            QObject::connect(menu->addAction(QStringLiteral("Conferir")), &QAction::triggered, p, conferir);
            // A QDialog has no menu bar of its own, so the bar is given to the dialog's layout,
            // which places it above the contents.
            p->layout()->setMenuBar(barraMenu);
            // Has no parent, so it is a window of its own and not a child of p. It is shown only
            // in the case that clicks it, and before p is made the active window.
            QWidget outra;
            auto* botaoOutra = new QPushButton(QStringLiteral("Conferir"), &outra);
            QObject::connect(botaoOutra, &QPushButton::clicked, p, conferir);
            p->show();
            botao->show();
            // The grid's page has to be the visible one, or its cell could not take the focus and
            // the keys. It is also the starting point for the tab checks.
            paginas->setCurrentIndex(1);
            if (caso.via == Via::OutraJanela) outra.show();
            QApplication::setActiveWindow(p);
            QApplication::processEvents();

            // SEQ is an integer field and cannot take "abc"; DESCR is a string of up to 20
            // characters and takes "NOVO".
            const QString campo = recusado ? QStringLiteral("SEQ") : QStringLiteral("DESCR");
            const QString texto = recusado ? QStringLiteral("abc") : QStringLiteral("NOVO");
            const int coluna = modelo->ColunaDoCampo(campo);
            // ColunaDoCampo answers for the dataset's model, while the typing helper wants a
            // column of the view, so the column is mapped through the proxy when there is one.
            QLineEdit* editor = digitarNaCelula(grade, 0, proxy ? proxy->mapFromSource(modelo->index(0, coluna)).column() : coluna, texto);
            ASSERT_NE(editor, nullptr);
            ASSERT_TRUE(editando(grade));
            switch (caso.via) {
            case Via::Mnemonico:
                QTest::keyClick(editor, Qt::Key_C, Qt::AltModifier);
                // clicked is emitted only when the button comes up again, so checking at once
                // would find visto still unset even though the key had worked.
                QTest::qWait(300); // the button shows itself pressed a moment
                break;
            case Via::MenuPeloTeclado:
                QTest::keyClick(editor, Qt::Key_A, Qt::AltModifier);
                QApplication::processEvents();
                // A refused value may keep the menu from opening. Enter is then not sent at all,
                // and visto keeps its initial text, as the refused case expects.
                if (QWidget* aberto = QApplication::activePopupWidget()) QTest::keyClick(aberto, Qt::Key_Return);
                break;
            case Via::ItemDoMenuAberto:
                menu->popup(p->mapToGlobal(QPoint(10, 10)));
                QApplication::processEvents();
                // Enter acts on the menu's highlighted item, and a menu opened by code may have
                // none, so the first item is highlighted by hand.
                menu->setActiveAction(menu->actions().value(0));
                QTest::keyClick(menu, Qt::Key_Return);
                break;
            case Via::CtrlTab: QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier); break;
            // Qt reports Tab with Shift held as Key_Backtab, so this is the key a real
            // Ctrl+Shift+Tab brings.
            case Via::CtrlShiftTab: QTest::keyClick(editor, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); break;
            case Via::OutraJanela: QTest::mouseClick(botaoOutra, Qt::LeftButton); break;
            }
            // Handling one event may queue another, as when an editor is opened again after a
            // message, so the loop is run a few times before anything is checked. Popups still
            // open are then closed, or they would keep the input from the next pass.
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
            while (QWidget* aberto = QApplication::activePopupWidget()) aberto->close();
            const bool deAba = caso.via == Via::CtrlTab || caso.via == Via::CtrlShiftTab;
            if (recusado) {
                EXPECT_EQ(Dlg().Mensagens.size(), 1) << Dlg().Mensagens.join(u'\n').toStdString();
                if (deAba) {
                    EXPECT_EQ(paginas->currentIndex(), 1);
                } else {
                    EXPECT_EQ(visto, QStringLiteral("(não executada)"));
                }
                // The model keeps the old "1": the refused text lives only in the editor that was
                // opened again, never in the row.
                EXPECT_EQ(modelo->Texto(0, coluna), QStringLiteral("1"));
                ASSERT_TRUE(editando(grade));
                auto* deNovo = qobject_cast<QLineEdit*>(nEditorAberto(grade));
                ASSERT_NE(deNovo, nullptr);
                EXPECT_EQ(deNovo->text(), texto);
            } else {
                EXPECT_TRUE(Dlg().Mensagens.isEmpty()) << Dlg().Mensagens.join(u'\n').toStdString();
                if (deAba) {
                    // Both keys start on page 1 of two and end on page 0: Ctrl+Shift+Tab steps
                    // back to it, and Ctrl+Tab goes past the last page and wraps round.
                    EXPECT_EQ(paginas->currentIndex(), 0);
                } else {
                    EXPECT_EQ(visto, texto);
                }
                EXPECT_FALSE(editando(grade));
                EXPECT_EQ(modelo->Texto(0, coluna), texto);
            }
            ds->Cancel();
            p->hide();
        }
}

} // namespace

namespace {

// A record with its items in a detail grid: person 1 with items 1 and 2.
class FormComItens : public FormCadastro {
protected:
    // The rows have to be stored before this is called, since the form is opened on them. Gives
    // nullptr when the form or its detail could not be created, which callers assert on.
    TnFrmCadastro* abrirComItens()
    {
        TnFrmCadastro* f = abrir();
        if (!f || !f->CriarDetalhe(QStringLiteral("TTesteUiItem"), QStringLiteral("Codigo"), QString())) return nullptr;
        f->show();
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
        return f;
    }
    // Stores "A1" and "A2" for person 1. The tests call pessoa first, so that the items have a
    // record to hang from.
    static void itens()
    {
        for (int seq : {1, 2})
            Inserir(QStringLiteral("TESTEUIITEM"), {{QStringLiteral("CODIGO"), 1}, {QStringLiteral("SEQ"), seq},
                                                    {QStringLiteral("DESCR"), QStringLiteral("A%1").arg(seq)}});
    }
    // Asks the database, so a value still pending in the grid does not count as stored.
    static QString descrGravada(int seq)
    {
        return Valor(QStringLiteral("select DESCR from TESTEUIITEM where CODIGO = 1 and SEQ = ?"), {seq}).toString();
    }
};

// Ctrl+S with the text typed into a detail's cell the record's only change
// (its Gravar not yet switched on by it): the text is stored with the
// record; a value the field refuses stops the save with the field's
// message, nothing stored, the text back in its cell.
TEST_F(FormComItens, CtrlSNaCelulaDoDetalheGravaOuRecusaODigitado)
{
    // The two refusals come at different moments: PelaCelula when the text is turned into the
    // field's value, PelaLinha only when the row is saved, by which time the text is already in
    // the model.
    enum class Recusa { Nenhuma, PelaCelula, PelaLinha };
    struct Caso {
        const char* nome;
        const char* campo;
        // A QString and not a char pointer like the others, because the accepted text has accented
        // letters that QString::fromLatin1 would garble if they came from a UTF-8 literal.
        QString texto;
        Recusa recusa;
    };
    // The last case has 21 characters, one more than the 20 its message must name. Case one also
    // checks that accents come back from the database unchanged.
    const Caso casos[] = {
        {"texto aceito", "DESCR", QStringLiteral("NOVO ÇÃ"), Recusa::Nenhuma},
        // the cell does not take it: its editor opens again on it
        {"não é número", "SEQ", QStringLiteral("abc"), Recusa::PelaCelula},
        // the row does not take it when saved: the text stays in its cell
        {"além do tamanho", "DESCR", QString(21, u'x'), Recusa::PelaLinha},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        nDMConexao().Executar(QStringLiteral("delete from TESTEUIITEM"));
        nDMConexao().Executar(QStringLiteral("delete from TESTEUI"));
        pessoa(1, QStringLiteral("ANA"), 1);
        itens();
        Dlg().Mensagens.clear();
        TnFrmCadastro* f = abrirComItens();
        ASSERT_NE(f, nullptr);
        TnFrmGrid* g = f->GradeDetalhe(0);
        // Sets the scene: with nothing changed yet Gravar is off, so Ctrl+S has to take the typed
        // text before it can find anything to save.
        ASSERT_FALSE(f->Acao(nActFGravar)->isEnabled());
        const int coluna = g->Modelo()->ColunaDoCampo(QString::fromLatin1(caso.campo));
        QLineEdit* editor = digitarNaCelula(g->Grade(), 0, coluna, caso.texto);
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_TRUE(f->isVisible());
        if (caso.recusa != Recusa::Nenhuma) {
            EXPECT_EQ(Dlg().Mensagens.size(), 1) << Dlg().Mensagens.join(u'\n').toStdString();
            EXPECT_EQ(descrGravada(1), QStringLiteral("A1"));
            // Both items are still there, so the stopped save neither removed a row nor added one.
            EXPECT_EQ(Valor(QStringLiteral("select count(*) from TESTEUIITEM where CODIGO = 1")).toInt(), 2);
            if (caso.recusa == Recusa::PelaCelula) {
                ASSERT_TRUE(editando(g->Grade()));
                auto* deNovo = qobject_cast<QLineEdit*>(nEditorAberto(g->Grade()));
                ASSERT_NE(deNovo, nullptr);
                EXPECT_EQ(deNovo->text(), caso.texto);
            } else {
                EXPECT_TRUE(Dlg().Mensagens.value(0).contains(QStringLiteral("20 caracteres")))
                    << Dlg().Mensagens.join(u'\n').toStdString();
                // Here the text is looked for in the model and not in an editor, since the cell
                // had accepted it and only the saving of the row failed.
                EXPECT_EQ(g->Modelo()->Texto(0, coluna), caso.texto);
            }
        } else {
            EXPECT_TRUE(Dlg().Mensagens.isEmpty()) << Dlg().Mensagens.join(u'\n').toStdString();
            EXPECT_EQ(descrGravada(1), caso.texto);
            // The neighbouring item must be untouched: the save stores the row typed into and no
            // other value.
            EXPECT_EQ(descrGravada(2), QStringLiteral("A2"));
            EXPECT_FALSE(editando(g->Grade()));
            EXPECT_FALSE(f->Acao(nActFGravar)->isEnabled()) << "something left unsaved";
        }
        // A cell refused earlier is still being edited here. Its editor is ended before the record
        // is cancelled, so the refused text does not stop the clean-up.
        if (editando(g->Grade())) nEncerrarEdicaoGrade(g->Grade(), true);
        f->Cancelar();
        fecharCadastro();
    }
}

// The keys the record shares with its detail grid, with the keys in the
// grid and in a field of the record: Ctrl+N and Ctrl+Del act on the grid's
// rows in the grid and on the record in its field; the record's moves
// (Ctrl+PgDown, Ctrl+PgUp, Ctrl+Home, Ctrl+End) move through the records
// from either.
TEST_F(FormComItens, TeclasDoRegistroEDaGradeDeDetalhe)
{
    // Each key is pressed from two places. For Ctrl+N and Ctrl+Del the effect depends on the
    // place, for the moves it does not, so the moves share Registro2 and Registro1.
    enum class Efeito { LinhaNova, RegistroNovo, LinhaExcluida, RegistroExcluido, Registro2, Registro1 };
    struct Caso {
        const char* nome;
        Qt::Key tecla;
        bool naGrade;
        // The moves backwards start from record 2, because from record 1 there would be nowhere to
        // go and the key would seem to work without doing anything.
        int registroInicial;
        Efeito efeito;
    };
    // With only two records, PgDown and End both end on 2, and PgUp and Home both end on 1.
    const Caso casos[] = {
        {"Ctrl+N na grade", Qt::Key_N, true, 1, Efeito::LinhaNova},
        {"Ctrl+N no campo", Qt::Key_N, false, 1, Efeito::RegistroNovo},
        {"Ctrl+Del na grade", Qt::Key_Delete, true, 1, Efeito::LinhaExcluida},
        {"Ctrl+Del no campo", Qt::Key_Delete, false, 1, Efeito::RegistroExcluido},
        {"Ctrl+PgDown na grade", Qt::Key_PageDown, true, 1, Efeito::Registro2},
        {"Ctrl+PgDown no campo", Qt::Key_PageDown, false, 1, Efeito::Registro2},
        {"Ctrl+End na grade", Qt::Key_End, true, 1, Efeito::Registro2},
        {"Ctrl+End no campo", Qt::Key_End, false, 1, Efeito::Registro2},
        {"Ctrl+PgUp na grade", Qt::Key_PageUp, true, 2, Efeito::Registro1},
        {"Ctrl+PgUp no campo", Qt::Key_PageUp, false, 2, Efeito::Registro1},
        {"Ctrl+Home na grade", Qt::Key_Home, true, 2, Efeito::Registro1},
        {"Ctrl+Home no campo", Qt::Key_Home, false, 2, Efeito::Registro1},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        nDMConexao().Executar(QStringLiteral("delete from TESTEUIITEM"));
        nDMConexao().Executar(QStringLiteral("delete from TESTEUI"));
        pessoa(1, QStringLiteral("ANA"), 1);
        pessoa(2, QStringLiteral("BIA"), 1);
        itens();
        // person 2 gets an item of its own, so that its grid is not empty
        Inserir(QStringLiteral("TESTEUIITEM"), {{QStringLiteral("CODIGO"), 2}, {QStringLiteral("SEQ"), 1}, {QStringLiteral("DESCR"), QStringLiteral("B1")}});
        Dlg().Mensagens.clear();
        Dlg().Perguntas.clear();
        TnFrmCadastro* f = abrirComItens();
        ASSERT_NE(f, nullptr);
        TnClientDataSet* mestre = f->DM()->nClientDataSet;
        TnFrmGrid* g = f->GradeDetalhe(0);
        TnClientDataSet* detalhe = g->DM()->nClientDataSet;
        // With persons 1 and 2 stored, the last record is 2. The assert after it makes sure the
        // starting point is right before the key is judged.
        if (caso.registroInicial == 2) f->Ultimo();
        ASSERT_EQ(mestre->FieldByName(QStringLiteral("CODIGO"))->AsInteger(), caso.registroInicial);
        // Taken before the key, so that a deletion can be checked as a difference: person 1 has 2
        // rows, and 1 must be left.
        const int linhas = g->Modelo()->rowCount();
        ASSERT_GT(linhas, 0);
        QWidget* alvo = nullptr;
        if (caso.naGrade) {
            alvo = g->Grade();
            alvo->setFocus(Qt::OtherFocusReason);
            // Makes row 0 the current one, so Ctrl+Del has a row to act on. No editor is opened:
            // the key goes to the grid itself.
            g->Grade()->setCurrentIndex(g->Modelo()->index(0, g->Modelo()->ColunaDoCampo(QStringLiteral("DESCR"))));
        } else {
            alvo = f->ControleDoCampo(QStringLiteral("VALOR"));
            ASSERT_NE(alvo, nullptr);
            alvo->setFocus(Qt::OtherFocusReason);
        }
        QApplication::processEvents();
        // Without this check, a focus that never arrived would make the grid and the field cases
        // test the same thing.
        ASSERT_EQ(QApplication::focusWidget(), alvo);
        // Only the deletions get an answer prepared, as they are the ones expected to ask.
        if (caso.efeito == Efeito::LinhaExcluida || caso.efeito == Efeito::RegistroExcluido) Dlg().Responder(0); // Sim
        QTest::keyClick(alvo, caso.tecla, Qt::ControlModifier);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        const int codigo = mestre->FieldByName(QStringLiteral("CODIGO"))->AsInteger();
        switch (caso.efeito) {
        case Efeito::LinhaNova:
            EXPECT_EQ(detalhe->State(), TnDataSetState::Insert);
            // The record stays in Browse: adding a row in the grid must neither start a new record
            // nor put the current one into editing.
            EXPECT_EQ(mestre->State(), TnDataSetState::Browse);
            EXPECT_EQ(codigo, 1);
            break;
        case Efeito::RegistroNovo:
            EXPECT_EQ(mestre->State(), TnDataSetState::Insert);
            EXPECT_NE(detalhe->State(), TnDataSetState::Insert);
            break;
        case Efeito::LinhaExcluida:
            EXPECT_EQ(Dlg().Perguntas.size(), 1);
            EXPECT_EQ(g->Modelo()->rowCount(), linhas - 1);
            EXPECT_EQ(codigo, 1);
            // The person is still stored, so what was deleted was the grid's row and not the
            // record around it.
            EXPECT_EQ(Valor(QStringLiteral("select count(*) from TESTEUI where CODIGO = 1")).toInt(), 1);
            break;
        case Efeito::RegistroExcluido:
            EXPECT_EQ(Dlg().Perguntas.size(), 1);
            // Gone from the database with no call to Gravar: once confirmed, the deletion of a
            // record is stored at once.
            EXPECT_EQ(Valor(QStringLiteral("select count(*) from TESTEUI where CODIGO = 1")).toInt(), 0);
            break;
        case Efeito::Registro2:
        case Efeito::Registro1:
            EXPECT_EQ(codigo, caso.efeito == Efeito::Registro2 ? 2 : 1);
            // A move must leave the detail at rest and ask nothing, since nothing had been changed
            // before it.
            EXPECT_EQ(detalhe->State(), TnDataSetState::Browse);
            EXPECT_TRUE(Dlg().Perguntas.isEmpty()) << Dlg().Perguntas.join(u'\n').toStdString();
            break;
        }
        EXPECT_TRUE(Dlg().Mensagens.isEmpty()) << Dlg().Mensagens.join(u'\n').toStdString();
        // Drops the row or record that Ctrl+N left open before the form is closed for the next
        // case.
        f->Cancelar();
        fecharCadastro();
    }
}

} // namespace
