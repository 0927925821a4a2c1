// Forms generated from the field definitions: the query grid, the link
// editors, the detail grid and the editing grid.
#include "ApoioTesteUiCadastro.h"

using namespace apoio_ui_cadastro;

namespace {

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

} // namespace
