// Forms generated from the field definitions: the query grid, the link
// editors, the detail grid and the editing grid.
#include "ApoioTesteUiCadastro.h"
#include "data/nClientDataSet.h"
#include <QToolBar>

using namespace apoio_ui_cadastro;

namespace {

// A process whose grid is typed into: the rows are its own, edited in
// place.
class TTesteUiProcessoLinhas : public TnDMPowerParam {
public:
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
        Linhas->FieldByName(QStringLiteral("DESCR"))->SetValue(QStringLiteral("UM"));
        Linhas->Post();
    }
    void DepoisConfigurar(TnFormProcesso* form) override
    {
        TnDMPowerParam::DepoisConfigurar(form);
        TnOpcoesGrade opcoes;
        opcoes.SomenteAlterar = true;
        if (form) form->CriarGrade(Linhas.get(), QStringLiteral("Linhas"), {}, opcoes);
    }
    std::unique_ptr<TnClientDataSet> Linhas;
};
N_REGISTRAR_CLASSE(TTesteUiProcessoLinhas);

// Each key typed where the focus is at that moment, as the keyboard sends
// it (the first key on a grid's cell opens its editor).
void teclarNoFoco(QWidget* janela, const QString& texto)
{
    for (const QChar c : texto) {
        QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : janela;
        QTest::keyClick(foco, c.toLatin1());
    }
}
void pressionarNoFoco(QWidget* janela, Qt::Key tecla)
{
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : janela, tecla);
    QApplication::processEvents();
}

TEST_F(FormCadastro, GradeDeConsultaComOrdensNomeadas)
{
    pessoa(1, QStringLiteral("CARLOS"), 2);
    pessoa(2, QStringLiteral("ANA"), 1);
    pessoa(3, QStringLiteral("BRUNO"), 1);
    TnDMGuard visao(CriarDMNovo(QStringLiteral("TTesteUiConsulta")));
    std::unique_ptr<QDialog> form(CriarForm(visao.get()));
    auto* g = qobject_cast<TnFrmGrid*>(form.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->ModoGrade(), TnFrmGrid::Consulta);
    ASSERT_EQ(g->ComboOrdem()->count(), 2);
    EXPECT_EQ(g->ComboOrdem()->itemText(0), QStringLiteral("Código"));
    EXPECT_EQ(g->ComboOrdem()->itemText(1), QStringLiteral("Nome"));

    TnDataSetModel* m = g->Modelo();
    ASSERT_EQ(m->rowCount(), 3);
    const int nome = m->ColunaDoCampo(QStringLiteral("NOME"));
    const int tipo = m->ColunaDoCampo(QStringLiteral("TIPO"));
    EXPECT_EQ(m->headerData(nome, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    EXPECT_EQ(m->Texto(0, nome), QStringLiteral("CARLOS"));
    EXPECT_EQ(m->Texto(0, tipo), QStringLiteral("Jurídica"));
    EXPECT_FALSE(m->flags(m->index(0, nome)) & Qt::ItemIsEditable);

    ASSERT_TRUE(g->SelecionarOrdem(1));
    EXPECT_EQ(m->Texto(0, nome), QStringLiteral("ANA"));
    EXPECT_EQ(m->Texto(1, nome), QStringLiteral("BRUNO"));
    EXPECT_EQ(m->Texto(2, nome), QStringLiteral("CARLOS"));
    EXPECT_FALSE(g->Acao(nActFInserir)->isVisible());

    // a double click opens the paired registration on the same record
    g->Grade()->setCurrentIndex(m->index(1, nome));
    EXPECT_EQ(visao.get() ? dynamic_cast<TnDMClientDataSet*>(visao.get())->Campo(QStringLiteral("CODIGO"))->AsInteger() : 0, 3);
    g->AtivarLinha();
    auto* par = dynamic_cast<TnDMClientDataSet*>(PegarDM(QStringLiteral("TTesteUiCadastro")));
    ASSERT_NE(par, nullptr);
    ASSERT_NE(par->Form(), nullptr);
    EXPECT_TRUE(par->Form()->Widget()->isVisible());
    EXPECT_EQ(par->Campo(QStringLiteral("CODIGO"))->AsInteger(), 3);
    par->Form()->Widget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(PegarDM(QStringLiteral("TTesteUiCadastro")), nullptr);
    form.reset();
}

TEST_F(FormCadastro, EditorDeLinkEscolheNaConsulta)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    pessoa(2, QStringLiteral("BRUNO"), 1);
    TnFrmCadastro* f = abrir();
    auto* link = qobject_cast<TnEditorLink*>(f->Editor(QStringLiteral("CODIGOREF")));
    ASSERT_NE(link, nullptr);
    QuandoModal([](QWidget* w) {
        auto* g = qobject_cast<TnFrmGrid*>(w);
        ASSERT_NE(g, nullptr);
        ASSERT_TRUE(g->ModoEscolha());
        g->Grade()->setCurrentIndex(g->Modelo()->index(1, 0));
        g->AtivarLinha();
    });
    ASSERT_TRUE(link->Pesquisar());
    EXPECT_EQ(m_dm->Campo(QStringLiteral("CODIGOREF"))->AsInteger(), 2);
    EXPECT_EQ(link->Descricao()->text(), QStringLiteral("BRUNO"));
    EXPECT_TRUE(g_ganchos.contains(QStringLiteral("ConfigurarCampo:CODIGOREF")));

    // a cancelled choice changes nothing
    QuandoModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(link->Pesquisar());
    EXPECT_EQ(m_dm->Campo(QStringLiteral("CODIGOREF"))->AsInteger(), 2);
}

TEST_F(FormCadastro, EditorDeLinkListaSoOQueOFiltroAceita)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    pessoa(2, QStringLiteral("CARLOS"), 2);
    pessoa(3, QStringLiteral("BRUNO"), 1);
    pessoa(4, QStringLiteral("DORA"), 1);
    TnFrmCadastro* f = abrir();
    auto* link = qobject_cast<TnEditorLink*>(f->Editor(QStringLiteral("CODIGOREF")));
    ASSERT_NE(link, nullptr);
    // The field declares "TIPO = 1"; the module adds a condition with a value.
    f->AcrescentarFiltroLookup(QStringLiteral("CODIGOREF"), TnCondicao(QStringLiteral("NOME <> ?"), {QStringLiteral("BRUNO")}));
    EXPECT_EQ(f->FiltroLookup(QStringLiteral("CODIGOREF")).Sql, QStringLiteral("(TIPO = 1) and (NOME <> ?)"));
    QStringList listados;
    QuandoModal([&listados](QWidget* w) {
        auto* g = qobject_cast<TnFrmGrid*>(w);
        ASSERT_NE(g, nullptr);
        const int nome = g->Modelo()->ColunaDoCampo(QStringLiteral("NOME"));
        for (int i = 0; i < g->Modelo()->rowCount(); ++i) listados << g->Modelo()->Texto(i, nome);
        g->Grade()->setCurrentIndex(g->Modelo()->index(1, 0));
        g->AtivarLinha();
    });
    ASSERT_TRUE(link->Pesquisar());
    EXPECT_EQ(listados, (QStringList{QStringLiteral("ANA"), QStringLiteral("DORA")}));
    EXPECT_EQ(m_dm->Campo(QStringLiteral("CODIGOREF"))->AsInteger(), 4);
    // A form without a link for the field has no filter.
    EXPECT_TRUE(f->FiltroLookup(QStringLiteral("NOME")).IsEmpty());
}

TEST_F(FormCadastro, EntrarESairDoEditorAvisamOModulo)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    TnFrmCadastro* f = abrir();
    auto* nome = qobject_cast<QLineEdit*>(f->ControleDoCampo(QStringLiteral("NOME")));
    ASSERT_NE(nome, nullptr);
    auto focar = [](QWidget* w, QEvent::Type tipo, Qt::FocusReason razao) {
        QFocusEvent e(tipo, razao);
        QCoreApplication::sendEvent(w, &e);
    };
    g_ganchos.clear();
    focar(nome, QEvent::FocusIn, Qt::TabFocusReason);
    EXPECT_EQ(g_ganchos, QStringList{QStringLiteral("EntrarCampo:NOME")});

    // What was typed reaches the field before the module hears of the exit.
    nome->setText(QStringLiteral("CARLA"));
    focar(nome, QEvent::FocusOut, Qt::TabFocusReason);
    EXPECT_TRUE(g_ganchos.contains(QStringLiteral("SairCampo:NOME=CARLA")));
    EXPECT_EQ(m_dm->Campo(QStringLiteral("NOME"))->AsString(), QStringLiteral("CARLA"));

    // Another window or a popup taking the focus is no exit.
    g_ganchos.clear();
    focar(nome, QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    focar(nome, QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    focar(nome, QEvent::FocusOut, Qt::PopupFocusReason);
    EXPECT_TRUE(g_ganchos.isEmpty()) << g_ganchos.join(u',').toStdString();

    // A refusal of the module is shown; a text the field does not take
    // never reaches the module.
    nome->setText(QStringLiteral("RECUSADO"));
    focar(nome, QEvent::FocusOut, Qt::TabFocusReason);
    ASSERT_FALSE(Dlg().Mensagens.isEmpty());
    EXPECT_EQ(Dlg().Mensagens.last(), QStringLiteral("Nome recusado."));
    g_ganchos.clear();
    auto* valor = qobject_cast<QLineEdit*>(f->ControleDoCampo(QStringLiteral("VALOR")));
    ASSERT_NE(valor, nullptr);
    const qsizetype mensagens = Dlg().Mensagens.size();
    valor->setText(QStringLiteral("abc"));
    focar(valor, QEvent::FocusOut, Qt::TabFocusReason);
    EXPECT_EQ(Dlg().Mensagens.size(), mensagens + 1); // the field's refusal
    for (const QString& g : g_ganchos) EXPECT_FALSE(g.startsWith(QStringLiteral("SairCampo:VALOR"))) << g.toStdString();
}

TEST_F(FormCadastro, GradeDeDetalheSegueOMestreEGravaComEle)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    pessoa(2, QStringLiteral("BRUNO"), 1);
    for (auto [c, s, d] : {std::tuple{1, 1, "A1"}, std::tuple{1, 2, "A2"}, std::tuple{2, 1, "B1"}})
        Inserir(QStringLiteral("TESTEUIITEM"), {{QStringLiteral("CODIGO"), c}, {QStringLiteral("SEQ"), s},
                                                {QStringLiteral("DESCR"), QString::fromLatin1(d)}});
    TnFrmCadastro* f = abrir();
    TnDMClientDataSet* det = f->CriarDetalhe(QStringLiteral("TTesteUiItem"), QStringLiteral("Codigo"), QString());
    ASSERT_NE(det, nullptr);
    TnFrmGrid* grade = f->GradeDetalhe(0);
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(grade->ModoGrade(), TnFrmGrid::Edicao);
    TnDataSetModel* m = grade->Modelo();
    const int descr = m->ColunaDoCampo(QStringLiteral("DESCR"));
    ASSERT_GE(descr, 0);
    EXPECT_EQ(m->ColunaDoCampo(QStringLiteral("CODIGO")), -1); // hidden link column
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->Texto(1, descr), QStringLiteral("A2"));

    ASSERT_TRUE(f->Proximo());
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->Texto(0, descr), QStringLiteral("B1"));

    // an edited cell and a new item are saved with the master
    ASSERT_TRUE(m->setData(m->index(0, descr), QStringLiteral("B1 novo")));
    det->nClientDataSet->Append();
    EXPECT_EQ(det->Campo(QStringLiteral("CODIGO"))->AsInteger(), 2);
    det->Campo(QStringLiteral("DESCR"))->SetAsString(QStringLiteral("B2"));
    EXPECT_TRUE(f->Acao(nActFGravar)->isEnabled());
    ASSERT_TRUE(f->Gravar()) << Dlg().Mensagens.join(u'\n').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("select DESCR from TESTEUIITEM where CODIGO = 2 and SEQ = 1")).toString(), QStringLiteral("B1 novo"));
    EXPECT_EQ(Valor(QStringLiteral("select DESCR from TESTEUIITEM where CODIGO = 2 and SEQ = 2")).toString(), QStringLiteral("B2"));
    EXPECT_EQ(Contar(QStringLiteral("TESTEUIITEM")), 4);
    EXPECT_EQ(m->rowCount(), 2);
}

TEST_F(FormCadastro, DetalheQueFalhaNaoDeixaGravarNadaDoMestre)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    Inserir(QStringLiteral("TESTEUIITEM"), {{QStringLiteral("CODIGO"), 1}, {QStringLiteral("SEQ"), 1},
                                            {QStringLiteral("DESCR"), QStringLiteral("A1")}});
    TnFrmCadastro* f = abrir();
    TnDMClientDataSet* det = f->CriarDetalhe(QStringLiteral("TTesteUiItem"), QStringLiteral("Codigo"), QString());
    ASSERT_NE(det, nullptr);
    m_dm->nClientDataSet->Edit();
    m_dm->Campo(QStringLiteral("NOME"))->SetAsString(QStringLiteral("ANA MARIA"));
    // the third item takes a key already saved
    for (auto [seq, d] : {std::pair{2, "A2"}, std::pair{3, "A3"}, std::pair{1, "A1 de novo"}}) {
        det->nClientDataSet->Append();
        det->Campo(QStringLiteral("SEQ"))->SetValue(seq);
        det->Campo(QStringLiteral("DESCR"))->SetAsString(QString::fromLatin1(d));
        det->nClientDataSet->Post();
    }
    EXPECT_FALSE(f->Gravar());
    ASSERT_EQ(Dlg().Mensagens.size(), 1);
    EXPECT_EQ(Valor(QStringLiteral("select NOME from TESTEUI where CODIGO = 1")).toString(), QStringLiteral("ANA"));
    EXPECT_EQ(Contar(QStringLiteral("TESTEUIITEM")), 1);
    EXPECT_TRUE(f->Acao(nActFGravar)->isEnabled()); // everything still to be saved
    EXPECT_EQ(m_dm->Campo(QStringLiteral("NOME"))->AsString(), QStringLiteral("ANA MARIA"));
}

// A window that goes with an item half typed (its key missing, so it cannot
// be posted) frees its
// items' module: the record's window opens again, without that item.
TEST_F(FormCadastro, JanelaQueSaiComItemPendenteAbreDeNovo)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    TnFrmCadastro* f = abrir();
    TnDMClientDataSet* det = f->CriarDetalhe(QStringLiteral("TTesteUiItem"), QStringLiteral("Codigo"), QString());
    ASSERT_NE(det, nullptr);
    det->nClientDataSet->Append();
    det->Campo(QStringLiteral("DESCR"))->SetAsString(QStringLiteral("A1"));
    det->Campo(QStringLiteral("CODIGO"))->SetValue(QVariant());
    det->Campo(QStringLiteral("SEQ"))->SetValue(QVariant());
    EXPECT_THROW(det->nClientDataSet->Post(), std::exception);
    fecharCadastro();
    EXPECT_EQ(PegarDM(QStringLiteral("TTesteUiItem"), QString()), nullptr);
    f = abrir();
    TnDMClientDataSet* outro = nullptr;
    EXPECT_NO_THROW(outro = f->CriarDetalhe(QStringLiteral("TTesteUiItem"), QStringLiteral("Codigo"), QString()));
    ASSERT_NE(outro, nullptr);
    ASSERT_NE(f->GradeDetalhe(0), nullptr);
    EXPECT_EQ(f->GradeDetalhe(0)->Modelo()->rowCount(), 0);
    EXPECT_EQ(Contar(QStringLiteral("TESTEUIITEM")), 0);
}

// The editing grid shows the item being inserted as its last row; choosing
// another row posts the item and goes to the row chosen.
TEST_F(FormCadastro, GradeDeEdicaoMostraOItemNovoNaUltimaLinha)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    for (auto [s, d] : {std::pair{1, "A1"}, std::pair{2, "A2"}})
        Inserir(QStringLiteral("TESTEUIITEM"), {{QStringLiteral("CODIGO"), 1}, {QStringLiteral("SEQ"), s},
                                                {QStringLiteral("DESCR"), QString::fromLatin1(d)}});
    TnFrmCadastro* f = abrir();
    TnDMClientDataSet* det = f->CriarDetalhe(QStringLiteral("TTesteUiItem"), QStringLiteral("Codigo"), QString());
    ASSERT_NE(det, nullptr);
    TnFrmGrid* grade = f->GradeDetalhe(0);
    TnDataSetModel* m = grade->Modelo();
    TnClientDataSet* ds = det->nClientDataSet;
    const int descr = m->ColunaDoCampo(QStringLiteral("DESCR"));
    ds->Append();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(grade->Grade()->currentIndex().row(), 2);
    ASSERT_TRUE(m->setData(m->index(2, descr), QStringLiteral("A3")));
    EXPECT_EQ(ds->State(), TnDataSetState::Insert);
    EXPECT_EQ(m->Texto(2, descr), QStringLiteral("A3"));
    EXPECT_EQ(m->Texto(1, descr), QStringLiteral("A2"));

    grade->Grade()->setCurrentIndex(m->index(1, descr));
    EXPECT_EQ(ds->State(), TnDataSetState::Browse) << Dlg().Mensagens.join(u'\n').toStdString();
    EXPECT_EQ(det->Campo(QStringLiteral("DESCR"))->AsString(), QStringLiteral("A2"));
    EXPECT_EQ(grade->Grade()->currentIndex().row(), 1);
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->Texto(2, descr), QStringLiteral("A3"));
    ASSERT_TRUE(f->Gravar()) << Dlg().Mensagens.join(u'\n').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("select DESCR from TESTEUIITEM where CODIGO = 1 and SEQ = 3")).toString(),
              QStringLiteral("A3"));
}

// Every grid typed into takes the keys on its new row at once: after
// "Inserir", or a button of the module's that adds a row, with the focus
// elsewhere (a field of the record above, the order list), the first key
// opens the editor of the row's first cell that takes typing, Tab goes to
// the next, and what is typed lands where it was typed.
TEST_F(FormCadastro, TeclasDepoisDeInserirVaoParaALinhaNova)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    Inserir(QStringLiteral("TESTEUIITEM"), {{QStringLiteral("CODIGO"), 1}, {QStringLiteral("SEQ"), 1}, {QStringLiteral("DESCR"), QStringLiteral("A1")}});
    enum class Grade { Detalhe, JanelaPropria, Processo };
    for (const Grade tipo : {Grade::Detalhe, Grade::JanelaPropria, Grade::Processo}) {
        SCOPED_TRACE(tipo == Grade::Detalhe ? "detalhe" : tipo == Grade::JanelaPropria ? "janela própria" : "processo");
        std::unique_ptr<TnDMGuard> modulo;   // freed after its window
        std::unique_ptr<QDialog> janela;
        QAbstractItemView* grade = nullptr;
        QWidget* outro = nullptr;       // where the focus is before
        QWidget* botao = nullptr;       // what adds the row
        TnClientDataSet* ds = nullptr;
        if (tipo == Grade::Detalhe) {
            TnFrmCadastro* f = abrir();
            TnDMClientDataSet* det = f->CriarDetalhe(QStringLiteral("TTesteUiItem"), QStringLiteral("Codigo"), QString());
            ASSERT_NE(det, nullptr);
            grade = f->GradeDetalhe(0)->Grade();
            outro = f->ControleDoCampo(QStringLiteral("NOME"));
            botao = f->GradeDetalhe(0)->ToolBar()->widgetForAction(f->GradeDetalhe(0)->Acao(nActFInserir));
            ds = det->nClientDataSet;
        } else if (tipo == Grade::JanelaPropria) {
            modulo = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTesteUiItem")));
            janela.reset(CriarForm(modulo->get()));
            auto* g = qobject_cast<TnFrmGrid*>(janela.get());
            ASSERT_NE(g, nullptr);
            grade = g->Grade();
            outro = g->ComboOrdem();
            botao = g->ToolBar()->widgetForAction(g->Acao(nActFInserir));
            ds = g->DM()->nClientDataSet;
        } else {
            modulo = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTesteUiProcessoLinhas")));
            janela.reset(CriarForm(modulo->get()));
            auto* p = qobject_cast<TnFrmPowerParam*>(janela.get());
            ASSERT_NE(p, nullptr);
            grade = p->Grade();
            ds = dynamic_cast<TTesteUiProcessoLinhas*>(modulo->get())->Linhas.get();
            auto* novaLinha = new QAction(QStringLiteral("Nova Linha"), p);
            QObject::connect(novaLinha, &QAction::triggered, p, [ds] { ds->Append(); });
            p->ToolBar()->addAction(novaLinha);
            botao = p->ToolBar()->widgetForAction(novaLinha);
            outro = p->ToolBar()->widgetForAction(p->AcaoExecutar());
        }
        ASSERT_TRUE(grade && outro && botao && ds);
        QWidget* w = grade->window();
        w->show();
        QApplication::setActiveWindow(w);
        outro->setFocus(Qt::OtherFocusReason);
        ASSERT_FALSE(grade->hasFocus());
        QTest::mouseClick(botao, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(ds->State(), TnDataSetState::Insert);
        teclarNoFoco(w, QStringLiteral("7"));
        pressionarNoFoco(w, Qt::Key_Tab);
        teclarNoFoco(w, QStringLiteral("SETE"));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor && grade->isAncestorOf(editor));
        EXPECT_EQ(editor->text(), QStringLiteral("SETE"));
        pressionarNoFoco(w, Qt::Key_Return);
        EXPECT_EQ(ds->State(), TnDataSetState::Insert);
        EXPECT_EQ(ds->FieldByName(QStringLiteral("SEQ"))->AsInteger(), 7);
        EXPECT_EQ(ds->FieldByName(QStringLiteral("DESCR"))->AsString(), QStringLiteral("SETE"));
        EXPECT_TRUE(Dlg().Mensagens.isEmpty()) << Dlg().Mensagens.join(u'\n').toStdString();
        ds->Cancel();
        w->hide();
        if (tipo == Grade::Detalhe) m_form.reset();
    }
}

// A line's detail window that comes up while a cell is typed (the module
// opens it as the line is taken) and is closed: the keys are back in the
// grid, on the row the module added meanwhile, and what is typed next lands
// there; whether the detail window was the framework's form or one the
// module showed itself.
TEST_F(FormCadastro, TeclasVoltamParaAGradeDepoisDaJanelaDeDetalhe)
{
    for (const bool doFramework : {true, false}) {
        SCOPED_TRACE(doFramework ? "formulário do framework" : "janela do módulo");
        TnDMGuard modulo(CriarDMNovo(QStringLiteral("TTesteUiProcessoLinhas")));
        std::unique_ptr<QDialog> janela(CriarForm(modulo.get()));
        auto* p = qobject_cast<TnFrmPowerParam*>(janela.get());
        ASSERT_NE(p, nullptr);
        QAbstractItemView* grade = p->Grade();
        TnClientDataSet* ds = dynamic_cast<TTesteUiProcessoLinhas*>(modulo.get())->Linhas.get();
        // The line taken (its text left with Enter) opens its detail, then a
        // new line follows.
        bool detalhado = false;
        ds->OnFieldChange = [&](TnClientDataSet&, TnField& f) {
            if (f.FieldName() != u"DESCR" || detalhado) return;
            detalhado = true;
            QuandoModal([](QWidget* w) { w->close(); });
            if (doFramework) {
                ShowFormModal(nullptr, QStringLiteral("TTesteUiConsulta"));
            } else {
                QDialog detalhe(p);
                detalhe.exec();
            }
            QTimer::singleShot(0, p, [ds] {
                ds->Post();
                ds->Append();
            });
        };
        p->show();
        QApplication::setActiveWindow(p);
        grade->setFocus(Qt::OtherFocusReason);
        grade->setCurrentIndex(grade->model()->index(0, 1));
        teclarNoFoco(p, QStringLiteral("DOIS"));
        pressionarNoFoco(p, Qt::Key_Return);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        ASSERT_TRUE(detalhado);
        ASSERT_EQ(ds->State(), TnDataSetState::Insert);
        EXPECT_EQ(QApplication::activeWindow(), p);
        teclarNoFoco(p, QStringLiteral("8"));
        pressionarNoFoco(p, Qt::Key_Tab);
        teclarNoFoco(p, QStringLiteral("OITO"));
        pressionarNoFoco(p, Qt::Key_Return);
        EXPECT_EQ(ds->FieldByName(QStringLiteral("SEQ"))->AsInteger(), 8);
        EXPECT_EQ(ds->FieldByName(QStringLiteral("DESCR"))->AsString(), QStringLiteral("OITO"));
        ds->OnFieldChange = nullptr;
        ds->Cancel();
        janela.reset();
    }
}

// A window that comes up and closes gives the keys back only where nothing
// else took them: a window its opener shows next stays in front; the window
// the platform activates in the moment after (a window manager's choice,
// often the main window) gives them back.
TEST_F(FormCadastro, JanelaAbertaDepoisDaModalFicaNaFrente)
{
    QDialog base;
    base.show();
    QApplication::setActiveWindow(&base);
    QDialog modal(&base);
    QuandoModal([](QWidget* w) { w->close(); });
    modal.exec();
    QDialog seguinte;
    seguinte.show();
    QApplication::setActiveWindow(&seguinte);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &seguinte);
    // with nothing opened after it, the window beneath has the keys again
    seguinte.hide();
    QApplication::setActiveWindow(&base);
    QuandoModal([](QWidget* w) { w->close(); });
    modal.exec();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &base);
    // the platform's own choice a moment later
    QDialog principal;
    principal.show();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QApplication::setActiveWindow(&base);
    QuandoModal([](QWidget* w) { w->close(); });
    modal.exec();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &base);
    QApplication::setActiveWindow(&principal);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &base);
}

} // namespace
