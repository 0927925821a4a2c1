// Forms generated from the field definitions: the scroll-box registration
// form on a small registration of the test's own.
#include "ApoioTesteUiCadastro.h"
#include "data/nDicionario.h"
#include "ui/nFrmGrid.h"
#include <QPushButton>

using namespace apoio_ui_cadastro;

namespace {

// The registrations of the test's own, for every test_form_cadastro*_ui.cpp.
N_REGISTRAR_CLASSE(TTesteUiCadastro);
N_REGISTRAR_CLASSE(TTesteUiConsulta);
N_REGISTRAR_CLASSE(TTesteUiItem);
N_REGISTRAR_CLASSE(TTesteUiProcesso);

TEST_F(FormCadastro, UmEditorPorCampoConformeOTipo)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    pessoa(2, QStringLiteral("BRUNO"), 1, 1);
    TnFrmCadastro* f = abrir();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Cadastro de Teste"));

    auto* nome = qobject_cast<QLineEdit*>(f->ControleDoCampo(QStringLiteral("NOME")));
    ASSERT_NE(nome, nullptr);
    EXPECT_EQ(nome->maxLength(), 30);
    EXPECT_EQ(nome->toolTip(), QStringLiteral("Nome da pessoa"));
    EXPECT_EQ(nome->text(), QStringLiteral("ANA"));

    auto* tipo = qobject_cast<QComboBox*>(f->ControleDoCampo(QStringLiteral("TIPO")));
    ASSERT_NE(tipo, nullptr);
    ASSERT_EQ(tipo->count(), 2);
    EXPECT_EQ(tipo->itemText(0), QStringLiteral("Física"));
    EXPECT_EQ(tipo->itemText(1), QStringLiteral("Jurídica"));
    EXPECT_EQ(tipo->currentText(), QStringLiteral("Física"));

    auto* valor = qobject_cast<QLineEdit*>(f->ControleDoCampo(QStringLiteral("VALOR")));
    ASSERT_NE(valor, nullptr);
    EXPECT_EQ(valor->text(), QStringLiteral("1.234,50"));

    auto* data = qobject_cast<TnDateEdit*>(f->ControleDoCampo(QStringLiteral("DATAREF")));
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data->AcaoCalendario(), nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("01/03/2024"));

    EXPECT_NE(qobject_cast<QPlainTextEdit*>(f->ControleDoCampo(QStringLiteral("OBS"))), nullptr);
    EXPECT_TRUE(f->ControleDoCampo(QStringLiteral("CODIGOUSUARIO"))->isHidden());
    EXPECT_TRUE(f->ControleDoCampo(QStringLiteral("DATAHORALCTO"))->isHidden());
    EXPECT_FALSE(f->ControleDoCampo(QStringLiteral("NOME"))->isHidden());

    // headings and required marks
    auto* sep = f->findChild<QGroupBox*>(QStringLiteral("sepTIPO"));
    ASSERT_NE(sep, nullptr);
    EXPECT_EQ(sep->title(), QStringLiteral("Classificação"));
    EXPECT_TRUE(sep->isAncestorOf(f->ControleDoCampo(QStringLiteral("TIPO"))));
    EXPECT_EQ(f->Rotulo(QStringLiteral("NOME"))->text(), QStringLiteral("Nome *"));
    EXPECT_EQ(f->Rotulo(QStringLiteral("VALOR"))->text(), QStringLiteral("Valor"));

    // the link shows the linked description read from its table
    auto* link = qobject_cast<TnEditorLink*>(f->Editor(QStringLiteral("CODIGOREF")));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Descricao()->text(), QString());
    ASSERT_TRUE(f->Proximo());
    EXPECT_EQ(link->Codigo()->text(), QStringLiteral("1"));
    EXPECT_EQ(link->Descricao()->text(), QStringLiteral("ANA"));
    EXPECT_EQ(nome->text(), QStringLiteral("BRUNO"));

    // upper case while typing
    digitar(nome, QStringLiteral("bruna"));
    EXPECT_EQ(nome->text(), QStringLiteral("BRUNA"));
    EXPECT_EQ(m_dm->Campo(QStringLiteral("NOME"))->AsString(), QStringLiteral("BRUNA"));

    // hooks: before the form is built, after it, then the whole form's fields
    ASSERT_FALSE(g_ganchos.isEmpty());
    EXPECT_EQ(g_ganchos.first(), QStringLiteral("AntesConfigurar"));
    const int depois = int(g_ganchos.indexOf(QStringLiteral("DepoisConfigurar")));
    ASSERT_GE(depois, 0);
    EXPECT_GT(g_ganchos.lastIndexOf(QStringLiteral("ConfigurarCampo:*")), depois);
}

TEST_F(FormCadastro, GanchoDesabilitaETornaObrigatorioNaTela)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    pessoa(2, QStringLiteral("EMPRESA X"), 2);
    TnFrmCadastro* f = abrir();
    QWidget* valor = f->ControleDoCampo(QStringLiteral("VALOR"));
    QLabel* rotuloData = f->Rotulo(QStringLiteral("DATAREF"));
    EXPECT_TRUE(valor->isEnabled());
    EXPECT_EQ(rotuloData->text(), QStringLiteral("Data"));

    // the user changes the kind: the hook runs for that field
    g_ganchos.clear();
    escolher(f->ControleDoCampo(QStringLiteral("TIPO")), 1);
    EXPECT_EQ(m_dm->Campo(QStringLiteral("TIPO"))->AsInteger(), 2);
    EXPECT_TRUE(g_ganchos.contains(QStringLiteral("ConfigurarCampo:TIPO")));
    EXPECT_FALSE(valor->isEnabled());
    EXPECT_EQ(rotuloData->text(), QStringLiteral("Data *"));

    // cancelling brings back the record and its states
    ASSERT_TRUE(f->Cancelar());
    EXPECT_EQ(qobject_cast<QComboBox*>(f->ControleDoCampo(QStringLiteral("TIPO")))->currentText(), QStringLiteral("Física"));
    EXPECT_TRUE(valor->isEnabled());
    EXPECT_EQ(rotuloData->text(), QStringLiteral("Data"));

    // scrolling to a legal person reconfigures the whole form
    ASSERT_TRUE(f->Proximo());
    EXPECT_FALSE(valor->isEnabled());
    EXPECT_EQ(rotuloData->text(), QStringLiteral("Data *"));
    ASSERT_TRUE(f->Anterior());
    EXPECT_TRUE(valor->isEnabled());
}

TEST_F(FormCadastro, GravarPeloFormularioCarimbaComoOCaminhoSemTela)
{
    TnFrmCadastro* f = abrir();
    ASSERT_TRUE(f->Inserir());
    EXPECT_EQ(qobject_cast<QLineEdit*>(f->ControleDoCampo(QStringLiteral("CODIGO")))->text(), QStringLiteral("1"));
    digitar(f->ControleDoCampo(QStringLiteral("NOME")), QStringLiteral("maria da silva"));
    digitar(f->ControleDoCampo(QStringLiteral("VALOR")), QStringLiteral("1.234,56"));
    EXPECT_TRUE(f->Acao(nActFGravar)->isEnabled());
    ASSERT_TRUE(f->Gravar()) << Dlg().Mensagens.join(u'\n').toStdString();
    EXPECT_TRUE(f->Salvou());
    EXPECT_FALSE(f->Acao(nActFGravar)->isEnabled());
    EXPECT_EQ(f->TextoPainelStatus(0), QStringLiteral("Gravado por MARIA em 05/03/2024 10:30:00"));

    // the same record written without a form
    TnDMGuard semTela(CriarDMNovo(QStringLiteral("TTesteUiCadastro")));
    auto* dm = dynamic_cast<TnDMClientDataSet*>(semTela.get());
    dm->Abrir();
    dm->nClientDataSet->Append();
    dm->Campo(QStringLiteral("NOME"))->SetAsString(QStringLiteral("JOSE"));
    dm->Gravar();

    EXPECT_EQ(Valor(QStringLiteral("select NOME from TESTEUI where CODIGO = 1")).toString(), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(Decimal::fromVariant(Valor(QStringLiteral("select VALOR from TESTEUI where CODIGO = 1")), 2), Decimal::fromString(QStringLiteral("1234.56")));
    for (int codigo : {1, 2}) {
        SCOPED_TRACE(codigo);
        EXPECT_EQ(Valor(QStringLiteral("select CODIGOUSUARIO from TESTEUI where CODIGO = ?"), {codigo}).toInt(), 7);
        EXPECT_EQ(Valor(QStringLiteral("select ORIGEMDADO from TESTEUI where CODIGO = ?"), {codigo}).toInt(), 2);
        EXPECT_EQ(comoDataHora(Valor(QStringLiteral("select DATAHORALCTO from TESTEUI where CODIGO = ?"), {codigo})),
                  QDateTime(QDate(2024, 3, 5), QTime(10, 30, 0)));
    }
}

// A value its list does not hold (a default outside the list) shows a
// blank choice that says what it holds, is never emptied into "must be
// given", and is never saved unseen: saving the record asks for one of the
// options, naming the field, and stores nothing until one is chosen.
TEST_F(FormCadastro, EscolhaForaDaListaFicaComoEstava)
{
    pessoa(1, QStringLiteral("ANA"), 9);
    TnFrmCadastro* f = abrir();
    ASSERT_NE(f, nullptr);
    auto* tipo = qobject_cast<QComboBox*>(f->ControleDoCampo(QStringLiteral("TIPO")));
    ASSERT_NE(tipo, nullptr);
    EXPECT_EQ(tipo->currentIndex(), -1);
    EXPECT_EQ(tipo->placeholderText(), QStringLiteral("9 (fora das opções)"));
    EXPECT_FALSE(f->Editor(QStringLiteral("TIPO"))->Modificado());
    digitar(f->ControleDoCampo(QStringLiteral("NOME")), QStringLiteral("ana maria"));
    const qsizetype mensagens = Dlg().Mensagens.size();
    EXPECT_FALSE(f->Gravar());
    ASSERT_EQ(Dlg().Mensagens.size(), mensagens + 1);
    EXPECT_EQ(Dlg().Mensagens.last(), QStringLiteral("'9' não é uma das opções do campo 'Tipo' (Física, Jurídica)."));
    EXPECT_EQ(Valor(QStringLiteral("select TIPO from TESTEUI where CODIGO = 1")).toInt(), 9);
    EXPECT_EQ(Valor(QStringLiteral("select NOME from TESTEUI where CODIGO = 1")).toString(), QStringLiteral("ANA"));
    EXPECT_EQ(m_dm->Campo(QStringLiteral("TIPO"))->AsInteger(), 9);
    // chosen from the list, the choice is stored with the rest
    tipo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tipo, Qt::Key_Down);
    QTest::keyClick(tipo, Qt::Key_Tab);
    ASSERT_TRUE(f->Gravar()) << Dlg().Erros.join(u'\n').toStdString();
    EXPECT_NE(Valor(QStringLiteral("select TIPO from TESTEUI where CODIGO = 1")).toInt(), 9);
    EXPECT_EQ(Valor(QStringLiteral("select NOME from TESTEUI where CODIGO = 1")).toString(), QStringLiteral("ANA MARIA"));
}

TEST_F(FormCadastro, ErroDeCampoMostraMensagemEFocaOCampo)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    Valor(QStringLiteral("update TESTEUI set DATAREF = null"));
    TnFrmCadastro* f = abrir();
    f->show();
    f->activateWindow();
    escolher(f->ControleDoCampo(QStringLiteral("TIPO")), 1);
    EXPECT_FALSE(f->Gravar());
    ASSERT_FALSE(Dlg().Mensagens.isEmpty());
    EXPECT_EQ(Dlg().Mensagens.last(), QStringLiteral("Informe a data da pessoa jurídica."));
    EXPECT_EQ(f->focusWidget(), f->ControleDoCampo(QStringLiteral("DATAREF")));
    EXPECT_TRUE(m_dm->HouveAlteracoes());

    auto* data = qobject_cast<TnDateEdit*>(f->ControleDoCampo(QStringLiteral("DATAREF")));
    ASSERT_NE(data, nullptr);
    data->SetValor(QDate(2024, 3, 10));
    ASSERT_TRUE(f->Gravar());
    EXPECT_EQ(Valor(QStringLiteral("select TIPO from TESTEUI where CODIGO = 1")).toInt(), 2);
    EXPECT_EQ(Valor(QStringLiteral("select DATAREF from TESTEUI where CODIGO = 1")).toDate(), QDate(2024, 3, 10));
}

// Closing the main window asks once per form with changes not saved:
// "Cancelar" keeps the program and the edit, "Sim" that fails keeps both on
// the failing field, "Sim" that saves lets the window close.
TEST_F(FormCadastro, FecharAJanelaPrincipalNaoPerdeOQueFoiDigitado)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    Valor(QStringLiteral("update TESTEUI set DATAREF = null"));
    auto principal = std::make_unique<TnFrmMenuZelbor>();
    principal->FormCreate();
    nSetMainForm(principal.get());
    principal->show();
    // "Sair" closes from the first menu
    QAction* primeiro = nullptr;
    for (QAction* a : principal->menuBar()->actions())
        if (a->menu()) { primeiro = a; break; }
    ASSERT_NE(primeiro, nullptr);
    ASSERT_NE(principal->AcaoSair(), nullptr);
    EXPECT_TRUE(primeiro->menu()->actions().contains(principal->AcaoSair()));
    EXPECT_EQ(principal->AcaoSair()->text(), QStringLiteral("&Sair"));
    // every menu title has a letter of its own for Alt
    QSet<QChar> letras;
    for (QAction* a : principal->menuBar()->actions()) {
        const QString t = a->text();
        const qsizetype e = t.indexOf(u'&');
        ASSERT_GE(e, 0) << t.toStdString();
        ASSERT_LT(e + 1, t.size());
        EXPECT_FALSE(letras.contains(t[e + 1].toLower())) << t.toStdString();
        letras.insert(t[e + 1].toLower());
    }

    TnFrmCadastro* f = abrir();
    f->show();
    digitar(f->ControleDoCampo(QStringLiteral("NOME")), QStringLiteral("ana maria"));

    Dlg().Responder(2); // Cancelar
    principal->AcaoSair()->trigger();
    EXPECT_TRUE(principal->isVisible());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(m_dm->Campo(QStringLiteral("NOME"))->AsString(), QStringLiteral("ANA MARIA"));
    ASSERT_EQ(Dlg().Perguntas.size(), 1);
    EXPECT_EQ(Dlg().Perguntas.last(), QStringLiteral("Existem alterações pendentes. Deseja gravar as mesmas?"));

    // a save the module refuses keeps everything open on the failing field
    escolher(f->ControleDoCampo(QStringLiteral("TIPO")), 1);
    f->activateWindow();
    Dlg().Responder(0); // Sim
    EXPECT_FALSE(principal->close());
    EXPECT_TRUE(principal->isVisible());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Dlg().Perguntas.size(), 2);
    EXPECT_EQ(Dlg().Mensagens.last(), QStringLiteral("Informe a data da pessoa jurídica."));
    EXPECT_EQ(Valor(QStringLiteral("select NOME from TESTEUI where CODIGO = 1")).toString(), QStringLiteral("ANA"));

    qobject_cast<TnDateEdit*>(f->ControleDoCampo(QStringLiteral("DATAREF")))->SetValor(QDate(2024, 3, 10));
    Dlg().Responder(0); // Sim
    EXPECT_TRUE(principal->close());
    EXPECT_EQ(Dlg().Perguntas.size(), 3);
    EXPECT_FALSE(principal->isVisible());
    EXPECT_EQ(Valor(QStringLiteral("select NOME from TESTEUI where CODIGO = 1")).toString(), QStringLiteral("ANA MARIA"));
    nSetMainForm(nullptr);
    m_form.reset();
    principal.reset();
}

// Errors reach the user as errors, in Portuguese: a taken key, and Qt's own
// texts.
TEST_F(FormCadastro, ErrosEmPortuguesComOIconeDeErro)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    pessoa(2, QStringLiteral("BRUNO"), 1);
    TnFrmCadastro* f = abrir();
    ASSERT_TRUE(f->Inserir());
    digitar(f->ControleDoCampo(QStringLiteral("CODIGO")), QStringLiteral("2"));
    digitar(f->ControleDoCampo(QStringLiteral("NOME")), QStringLiteral("carla"));
    EXPECT_FALSE(f->Gravar());
    ASSERT_EQ(Dlg().Erros.size(), 1);
    EXPECT_EQ(Dlg().Erros.last(), QStringLiteral("Já existe um registro com este código."));
    EXPECT_TRUE(f->ControleDoCampo(QStringLiteral("CODIGO"))->isEnabled());
    digitar(f->ControleDoCampo(QStringLiteral("CODIGO")), QStringLiteral("3"));
    ASSERT_TRUE(f->Gravar()) << Dlg().Mensagens.join(u'\n').toStdString();
    EXPECT_FALSE(f->ControleDoCampo(QStringLiteral("CODIGO"))->isEnabled());

    // any other refusal of the database speaks Portuguese too; its own text
    // is kept apart for the log
    try {
        nDMConexao().Executar(QStringLiteral("insert into TESTEUIITEM (CODIGO, SEQ) values (1, null)"));
        ADD_FAILURE() << "null key accepted";
    } catch (const EnDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("O registro não pôde ser gravado: falta um valor obrigatório."));
        EXPECT_FALSE(e.Detalhe().isEmpty());
    }

    ASSERT_TRUE(nInstalarTraducoesQt()) << "Qt's translations (qt6-translations-l10n) are missing";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&Desfazer"));
}

// Typing in a field of a saved record enables Gravar before the field is
// left; a record being inserted cannot be deleted.
TEST_F(FormCadastro, DigitarHabilitaGravarEInserirNaoExclui)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    TnFrmCadastro* f = abrir();
    EXPECT_FALSE(f->Acao(nActFGravar)->isEnabled());
    EXPECT_TRUE(f->Acao(nActFExcluir)->isEnabled());
    auto* nome = qobject_cast<QLineEdit*>(f->ControleDoCampo(QStringLiteral("NOME")));
    ASSERT_NE(nome, nullptr);
    nome->end(false);
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(nome, &tecla);
    EXPECT_EQ(nome->text(), QStringLiteral("ANAX"));
    EXPECT_EQ(m_dm->Campo(QStringLiteral("NOME"))->AsString(), QStringLiteral("ANA")); // not written yet
    EXPECT_TRUE(f->Acao(nActFGravar)->isEnabled());
    EXPECT_TRUE(f->Acao(nActFCancelar)->isEnabled());
    ASSERT_TRUE(f->Cancelar());
    EXPECT_EQ(nome->text(), QStringLiteral("ANA"));
    EXPECT_FALSE(f->Acao(nActFGravar)->isEnabled());

    ASSERT_TRUE(f->Inserir());
    EXPECT_FALSE(f->Acao(nActFExcluir)->isEnabled());
    EXPECT_EQ(f->TextoPainelStatus(0), QString());
    digitar(nome, QStringLiteral("bia"));
    ASSERT_TRUE(f->Gravar()) << Dlg().Mensagens.join(u'\n').toStdString();
    EXPECT_TRUE(f->Acao(nActFExcluir)->isEnabled());
    EXPECT_EQ(f->TextoPainelStatus(0), QStringLiteral("Gravado por MARIA em 05/03/2024 10:30:00"));
    // shown once: a module that keeps the stamp in a panel of its own has it there only
    const int painel = f->AdicionarPainelStatus(200);
    f->SetTextoPainelStatus(painel, QStringLiteral("Gravado por MARIA em 05/03/2024 10:30:00"));
    EXPECT_EQ(f->TextoPainelStatus(0), QString());
}

// A save that stored something says so in the status bar, by the record's
// key, until the record is changed, left or another one begun; a refused
// save says nothing of the kind. An editing grid saves all its rows.
TEST_F(FormCadastro, GravarDizNaBarraQueGravou)
{
    TnFrmCadastro* f = abrir();
    ASSERT_NE(f, nullptr);
    const auto dito = [f] { return f->StatusBar()->Mensagem(); };
    ASSERT_TRUE(f->Inserir());
    digitar(f->ControleDoCampo(QStringLiteral("NOME")), QStringLiteral("ana"));
    EXPECT_EQ(dito(), QString());
    ASSERT_TRUE(f->Gravar()) << Dlg().Mensagens.join(u'\n').toStdString();
    EXPECT_EQ(dito(), QStringLiteral("Registro gravado: Código 1."));
    // a field changed: the word goes
    digitar(f->ControleDoCampo(QStringLiteral("NOME")), QStringLiteral("ana maria"));
    EXPECT_EQ(dito(), QString());
    // refused (a legal entity needs its date): nothing is said to be saved
    escolher(f->ControleDoCampo(QStringLiteral("TIPO")), 1);
    EXPECT_FALSE(f->Gravar());
    EXPECT_EQ(dito(), QString());
    qobject_cast<TnDateEdit*>(f->ControleDoCampo(QStringLiteral("DATAREF")))->SetValor(QDate(2024, 3, 10));
    ASSERT_TRUE(f->Gravar()) << Dlg().Mensagens.join(u'\n').toStdString();
    EXPECT_EQ(dito(), QStringLiteral("Registro gravado: Código 1."));
    // another record begun
    ASSERT_TRUE(f->Inserir());
    EXPECT_EQ(dito(), QString());
    digitar(f->ControleDoCampo(QStringLiteral("NOME")), QStringLiteral("bia"));
    ASSERT_TRUE(f->Gravar());
    EXPECT_EQ(dito(), QStringLiteral("Registro gravado: Código 2."));
    ASSERT_TRUE(f->Anterior());
    EXPECT_EQ(dito(), QString());

    auto* itens = CriarDMComo<TnDMClientDataSet>(QStringLiteral("TTesteUiItem"));
    ASSERT_NE(itens, nullptr);
    std::unique_ptr<QDialog> grade(CriarForm(itens));
    auto* g = qobject_cast<TnFrmGrid*>(grade.get());
    ASSERT_NE(g, nullptr);
    for (int seq : {1, 2}) {
        itens->nClientDataSet->Append();
        itens->Campo(QStringLiteral("CODIGO"))->SetValue(1);
        itens->Campo(QStringLiteral("SEQ"))->SetValue(seq);
        itens->Campo(QStringLiteral("DESCR"))->SetValue(QStringLiteral("ITEM"));
    }
    ASSERT_TRUE(g->Gravar()) << Dlg().Mensagens.join(u'\n').toStdString();
    EXPECT_EQ(g->StatusBar()->Mensagem(), QStringLiteral("Alterações gravadas."));
    grade.reset();
    DestruirDM(QStringLiteral("TTesteUiItem"));
}

// A chooser with no row to choose says what it lists and where those
// records are registered (the menu path of the view's registration, asked
// of the main menu); a list restricted by its field says so; with rows it
// says nothing.
TEST_F(FormCadastro, EscolhaVaziaDizOQueListaEOndeSeCadastra)
{
    QStringList perguntadas;
    QString caminho;
    TnRegistroGancho<QString(const QString&)> menu(GanchoCaminhoMenu, [&](const QString& classe) {
        perguntadas << classe;
        return classe == QStringLiteral("TesteUiCadastro") ? caminho : QString();
    });
    const struct {
        int tipoDaPessoa;   // 0: no row at all
        const char* filtro;
        const char* caminho;
        const char* aviso;
    } casos[] = {
        {0, "", "Cadastros > Testes > Cadastro de Teste",
         "Nenhum registro de \"Consulta de Teste\" para escolher. Cadastre em Cadastros > Testes > Cadastro de Teste."},
        {0, "", "", "Nenhum registro de \"Consulta de Teste\" para escolher."},
        {2, "TIPO = 1", "Cadastros > Testes > Cadastro de Teste",
         "Nenhum registro de \"Consulta de Teste\" para este campo. Cadastre em Cadastros > Testes > Cadastro de Teste."},
        {1, "TIPO = 1", "Cadastros > Testes > Cadastro de Teste", ""},
        {1, "", "Cadastros > Testes > Cadastro de Teste", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.filtro) + " " + c.caminho);
        Valor(QStringLiteral("delete from TESTEUI"));
        if (c.tipoDaPessoa) pessoa(1, QStringLiteral("ANA"), c.tipoDaPessoa);
        caminho = QString::fromUtf8(c.caminho);
        perguntadas.clear();
        QString aviso, rotulo;
        QuandoModal([&](QWidget* w) {
            auto* g = qobject_cast<TnFrmGrid*>(w);
            ASSERT_NE(g, nullptr);
            aviso = g->AvisoListaVazia();
            if (auto* l = g->findChild<QLabel*>(QStringLiteral("lblListaVazia")); l && l->isVisibleTo(g)) rotulo = l->text();
            g->findChild<QPushButton*>(QStringLiteral("btnCancelarEscolha"))->click();
        });
        const TnCondicao filtro = *c.filtro ? TnCondicao(QString::fromLatin1(c.filtro)) : TnCondicao();
        EXPECT_FALSE(EscolherRegistro(QStringLiteral("TesteUiConsulta"), {}, nullptr, filtro));
        EXPECT_EQ(aviso, QString::fromUtf8(c.aviso));
        EXPECT_EQ(rotulo, aviso);
        // the registration is asked first, the view only when it has no entry
        if (*c.aviso && *c.caminho) {
            EXPECT_EQ(perguntadas.value(0), QStringLiteral("TesteUiCadastro"));
        }
    }
}

// A save refused because another desktop changed the record since it was
// read never looks saved: the status bar says it was refused, never "Gravado
// por" the moment of the attempt, nothing is written over the other
// desktop's record, and the window offers to bring that record in. "Sim"
// shows it, and a change of it then saves; "Não" keeps what was typed (a
// save of it is refused again) until Cancelar drops it for the record as
// it is stored.
TEST_F(FormCadastro, GravacaoRecusadaPorOutroDesktopNaoPareceGravada)
{
    Inserir(QStringLiteral("USUARIO"), {{QStringLiteral("CODIGOUSUARIO"), 8}, {QStringLiteral("NOMEUSUARIO"), QStringLiteral("JOAO")}});
    const QString pergunta = QStringLiteral("\n\nTrazer o registro como está gravado agora? As alterações feitas nesta janela serão "
                                            "descartadas.");
    const auto valorGravado = [] { return Decimal::fromVariant(Valor(QStringLiteral("select VALOR from TESTEUI where CODIGO = 1")), 2); };
    for (const bool trazer : {true, false}) {
        SCOPED_TRACE(trazer ? "Sim" : "Não");
        fecharCadastro();
        ExecutarOutroDesktop(QStringLiteral("delete from TESTEUI"));
        Inserir(QStringLiteral("TESTEUI"), {{QStringLiteral("CODIGO"), 1}, {QStringLiteral("NOME"), QStringLiteral("ANA")},
                                            {QStringLiteral("TIPO"), 1}, {QStringLiteral("VALOR"), QStringLiteral("1500.00")},
                                            {QStringLiteral("CODIGOUSUARIO"), 7},
                                            {QStringLiteral("DATAHORALCTO"), QDateTime(QDate(2024, 3, 1), QTime(8, 0))}});
        TnFrmCadastro* f = abrir();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->TextoPainelStatus(0), QStringLiteral("Gravado por MARIA em 01/03/2024 08:00:00"));
        QWidget* valor = f->ControleDoCampo(QStringLiteral("VALOR"));
        digitar(valor, QStringLiteral("1.450,00"));
        // meanwhile, on another desktop
        ExecutarOutroDesktop(QStringLiteral("update TESTEUI set VALOR = ?, CODIGOUSUARIO = 8, DATAHORALCTO = ? where CODIGO = 1"),
                             {QStringLiteral("1400.00"), QDateTime(QDate(2024, 3, 4), QTime(9, 15))});
        Dlg().Responder(trazer ? 0 : 1);
        EXPECT_FALSE(f->Gravar());
        EXPECT_EQ(Dlg().Perguntas.value(Dlg().Perguntas.size() - 1),
                  QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente.") + pergunta);
        EXPECT_EQ(valorGravado(), D("1400.00"));
        EXPECT_EQ(Valor(QStringLiteral("select CODIGOUSUARIO from TESTEUI where CODIGO = 1")).toInt(), 8);
        if (trazer) {
            EXPECT_EQ(qobject_cast<QLineEdit*>(valor)->text(), QStringLiteral("1.400,00"));
            EXPECT_EQ(f->TextoPainelStatus(0), QStringLiteral("Gravação recusada: o registro mostra agora o que está gravado."));
            EXPECT_FALSE(f->Acao(nActFGravar)->isEnabled());
            digitar(valor, QStringLiteral("1.450,00"));
            ASSERT_TRUE(f->Gravar()) << Dlg().Mensagens.join(u'\n').toStdString();
            EXPECT_EQ(valorGravado(), D("1450.00"));
            EXPECT_EQ(f->TextoPainelStatus(0), QStringLiteral("Gravado por MARIA em 05/03/2024 10:30:00"));
        } else {
            EXPECT_EQ(qobject_cast<QLineEdit*>(valor)->text(), QStringLiteral("1.450,00"));
            EXPECT_EQ(f->TextoPainelStatus(0), QStringLiteral("Gravação recusada: registro alterado por outro usuário."));
            // the stamp kept is the one read, not the attempt's
            EXPECT_EQ(m_dm->FormatarNomeDataCadastro(QStringLiteral("CODIGOUSUARIO"), QStringLiteral("DATAHORALCTO")),
                      QStringLiteral("Gravado por MARIA em 01/03/2024 08:00:00"));
            Dlg().Responder(1);
            EXPECT_FALSE(f->Gravar());
            EXPECT_TRUE(Dlg().Perguntas.value(Dlg().Perguntas.size() - 1).endsWith(pergunta));
            EXPECT_EQ(valorGravado(), D("1400.00"));
            ASSERT_TRUE(f->Cancelar());
            EXPECT_EQ(qobject_cast<QLineEdit*>(valor)->text(), QStringLiteral("1.400,00"));
            EXPECT_EQ(f->TextoPainelStatus(0), QStringLiteral("Gravado por JOAO em 04/03/2024 09:15:00"));
        }
        EXPECT_EQ(Dlg().Pendentes(), 0);
    }
}

// A link code typed must exist in its lookup; the description shows beside it.
TEST_F(FormCadastro, CodigoDeLinkDigitadoPrecisaExistir)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    pessoa(2, QStringLiteral("BRUNO"), 1);
    TnFrmCadastro* f = abrir();
    auto* link = qobject_cast<TnEditorLink*>(f->Editor(QStringLiteral("CODIGOREF")));
    ASSERT_NE(link, nullptr);
    digitar(link->Codigo(), QStringLiteral("99"));
    ASSERT_FALSE(Dlg().Mensagens.isEmpty());
    EXPECT_EQ(Dlg().Mensagens.last(), QStringLiteral("Código 99 não cadastrado para o campo 'Referência'."));
    EXPECT_TRUE(m_dm->Campo(QStringLiteral("CODIGOREF"))->IsNull());
    EXPECT_EQ(link->Codigo()->text(), QString());

    digitar(link->Codigo(), QStringLiteral("2"));
    EXPECT_EQ(m_dm->Campo(QStringLiteral("CODIGOREF"))->AsInteger(), 2);
    EXPECT_EQ(link->Descricao()->text(), QStringLiteral("BRUNO"));

    // the lookup searches by name
    QuandoModal([](QWidget* w) {
        auto* g = qobject_cast<TnFrmGrid*>(w);
        ASSERT_NE(g, nullptr);
        ASSERT_NE(g->CaixaPesquisa(), nullptr);
        EXPECT_FALSE(g->CaixaPesquisa()->isHidden());
        EXPECT_FALSE(g->Pesquisar(QStringLiteral("zzz")));
        ASSERT_TRUE(g->Pesquisar(QStringLiteral("an")));
        g->AtivarLinha();
    });
    ASSERT_TRUE(link->Pesquisar());
    EXPECT_EQ(m_dm->Campo(QStringLiteral("CODIGOREF"))->AsInteger(), 1);
    EXPECT_EQ(link->Descricao()->text(), QStringLiteral("ANA"));

    // a code typed and not left is checked when the record is saved
    link->Codigo()->setText(QStringLiteral("77"));
    EXPECT_FALSE(f->Gravar());
    EXPECT_EQ(Dlg().Mensagens.last(), QStringLiteral("Código 77 não cadastrado para o campo 'Referência'."));
    EXPECT_TRUE(Valor(QStringLiteral("select CODIGOREF from TESTEUI where CODIGO = 1")).isNull());
}

// The "..." lookup opens with the focus on its search box: Enter there
// chooses only the row a search found (never the first row unasked), Down
// moves on to the grid, where Enter chooses the row the cursor is on.
TEST_F(FormCadastro, PesquisaDoLinkAbreNaCaixaDeBusca)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    pessoa(2, QStringLiteral("BRUNO"), 1);
    pessoa(3, QStringLiteral("CAIO"), 1);
    TnFrmCadastro* f = abrir();
    auto* link = qobject_cast<TnEditorLink*>(f->Editor(QStringLiteral("CODIGOREF")));
    ASSERT_NE(link, nullptr);
    struct Caso {
        const char* digitado;   // typed in the search box, then Enter
        bool paraGrade;         // then Down to the grid, Down twice and Enter there
        QVariant escolhido;     // null: Enter chose nothing (Cancelar closes)
    };
    const Caso casos[] = {{"", false, QVariant()},
                          {"zzz", false, QVariant()},
                          {"bru", false, 2},
                          {"", true, 3}};
    for (const Caso& c : casos) {
        const QString rotulo = QString::fromLatin1(c.digitado) + (c.paraGrade ? QStringLiteral("+grade") : QString());
        bool aindaAberto = false;
        QuandoModal([&](QWidget* w) {
            auto* g = qobject_cast<TnFrmGrid*>(w);
            ASSERT_NE(g, nullptr);
            QApplication::setActiveWindow(g);
            EXPECT_EQ(QApplication::focusWidget(), g->CaixaPesquisa()) << rotulo.toStdString();
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.digitado));
            if (c.paraGrade) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                EXPECT_EQ(QApplication::focusWidget(), g->Grade()) << rotulo.toStdString();
                QTest::keyClick(g->Grade(), Qt::Key_Down);
                QTest::keyClick(g->Grade(), Qt::Key_Down);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            aindaAberto = g->isVisible();
            if (aindaAberto) g->findChild<QPushButton*>(QStringLiteral("btnCancelarEscolha"))->click();
        });
        EXPECT_EQ(link->Pesquisar(), c.escolhido.isValid()) << rotulo.toStdString();
        EXPECT_EQ(aindaAberto, !c.escolhido.isValid()) << rotulo.toStdString();
        EXPECT_EQ(m_dm->Campo(QStringLiteral("CODIGOREF"))->Value(), c.escolhido) << rotulo.toStdString();
    }
}

// A link that names the field itself as its key (the field carrying a code of
// its dictionary's table) looks the code up by that table's key: a code with
// no row is refused, one with a row shows its description.
TEST_F(FormCadastro, LinkQueNomeiaOProprioCampoUsaAChaveDoDicionario)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    TnEntradaDicionario ref;
    ref.Nome = QStringLiteral("TESTE_DIC_REF_PESSOA");
    ref.LinkTabela = QStringLiteral("TESTEUI");
    ref.LinkKeyFields = QStringLiteral("CODIGO");
    ref.LinkDescricao = QStringLiteral("NOME");
    RegistrarDicionario(ref);
    TnClientDataSet ds;
    TnField* campo = ds.AddField(QStringLiteral("CODIGOPESSOAREF"), TnFieldType::Smallint);
    campo->DisplayLabel = QStringLiteral("Pessoa Referência");
    campo->Definicao.Dicionario = ref.Nome;
    campo->Definicao.LinkKeyFields = QStringLiteral("CODIGOPESSOAREF");
    ds.CreateDataSet();
    QWidget pai;
    TnEditorLink editor(campo, &pai);
    EXPECT_NO_THROW(editor.VerificarCodigo(1));
    try {
        editor.VerificarCodigo(99);
        ADD_FAILURE() << "code 99 taken";
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName(), QStringLiteral("CODIGOPESSOAREF"));
        EXPECT_EQ(e.Message(), QStringLiteral("Código 99 não cadastrado para o campo 'Pessoa Referência'."));
    }
    editor.Codigo()->setText(QStringLiteral("1"));
    editor.AtualizarDescricao();
    EXPECT_EQ(editor.Descricao()->text(), QStringLiteral("ANA"));
}

} // namespace
