// Forms generated from the field definitions: the scroll-box registration
// form, the grids, the detail grid, the process form and the modal helpers,
// on small registrations of the test's own.
#include "nTestes.h"
#include "data/nConexao.h"
#include "ui/nDataSetModel.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nDMPowerParam.h"
#include "ui/nEditores.h"
#include "core/nExceptions.h"
#include "ui/nFormularios.h"
#include "ui/nFrmCadastro.h"
#include "ui/nFrmPowerParam.h"
#include "ui/nFrmMenuZelbor.h"
#include "ui/nStatusBar.h"
#include "core/nTexto.h"
#include "core/nRegistro.h"
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

namespace {
QStringList g_ganchos;
int g_execucoes = 0;

class TTesteUiCadastro : public TnDMClientDataSet {
public:
    void AntesConfigurar(TnFormRegistro* f) override
    {
        TnDMClientDataSet::AntesConfigurar(f);
        g_ganchos << QStringLiteral("AntesConfigurar");
    }
    void DepoisConfigurar(TnFormRegistro* f) override
    {
        TnDMClientDataSet::DepoisConfigurar(f);
        g_ganchos << QStringLiteral("DepoisConfigurar");
    }
    // A legal person has no value of its own and needs a date.
    void ConfigurarCampo(TnField* sender) override
    {
        TnDMClientDataSet::ConfigurarCampo(sender);
        g_ganchos << QStringLiteral("ConfigurarCampo:%1").arg(sender ? sender->FieldName() : QStringLiteral("*"));
        const bool juridica = Campo(QStringLiteral("TIPO"))->AsInteger() == 2;
        EdEnabledField(QStringLiteral("VALOR"), !juridica);
        EdRequiredField(QStringLiteral("DATAREF"), juridica);
    }
    void ValidarDado() override
    {
        TnDMClientDataSet::ValidarDado();
        if (Campo(QStringLiteral("TIPO"))->AsInteger() == 2 && Campo(QStringLiteral("DATAREF"))->IsNull())
            throw EnField(QStringLiteral("DATAREF"), QStringLiteral("Informe a data da pessoa jurídica."));
    }
    void EntrarCampo(TnField& campo) override
    {
        TnDMClientDataSet::EntrarCampo(campo);
        g_ganchos << QStringLiteral("EntrarCampo:%1").arg(campo.FieldName());
    }
    // Leaving the name: the value the user typed is already in the field.
    void SairCampo(TnField& campo) override
    {
        TnDMClientDataSet::SairCampo(campo);
        g_ganchos << QStringLiteral("SairCampo:%1=%2").arg(campo.FieldName(), campo.AsString());
        if (campo.FieldName() == u"NOME" && campo.AsString() == u"RECUSADO")
            throw EnField(QStringLiteral("NOME"), QStringLiteral("Nome recusado."));
    }
};
class TTesteUiConsulta : public TnDMClientDataSet {};
class TTesteUiItem : public TnDMClientDataSet {};

// "Completo" asks for a text; "Simples" does not take one.
class TTesteUiProcesso : public TnDMPowerParam {
public:
    void DataModuleCreate() override
    {
        TnDMPowerParam::DataModuleCreate();
        npqPowerParam.OnParamChange = [this](TnParamItem& p) {
            if (p.Nome == u"pLista") aplicarModo();
        };
        aplicarModo();
    }
    void Executar() override
    {
        ++g_execucoes;
        Msg(ntMsgConfirmacao, QStringLiteral("Processo concluído para %1").arg(Param(QStringLiteral("pData")).GetAsString()));
    }
private:
    void aplicarModo()
    {
        const bool completo = Param(QStringLiteral("pLista")).GetAsString() == u"2";
        npqPowerParam.EdEnabledField(QStringLiteral("pTexto"), completo);
        npqPowerParam.EdRequiredField(QStringLiteral("pTexto"), completo);
    }
};
N_REGISTRAR_CLASSE(TTesteUiCadastro);
N_REGISTRAR_CLASSE(TTesteUiConsulta);
N_REGISTRAR_CLASSE(TTesteUiItem);
N_REGISTRAR_CLASSE(TTesteUiProcesso);

void digitar(QWidget* w, const QString& texto)
{
    auto* e = qobject_cast<QLineEdit*>(w);
    ASSERT_NE(e, nullptr);
    e->setText(texto);
    emit e->textEdited(texto);
    emit e->editingFinished();
}

void escolher(QWidget* w, int indice)
{
    auto* c = qobject_cast<QComboBox*>(w);
    ASSERT_NE(c, nullptr);
    c->setCurrentIndex(indice);
    emit c->activated(indice);
}

QDateTime comoDataHora(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    QString s = v.toString().left(19);
    s.replace(u' ', u'T');
    return QDateTime::fromString(s, Qt::ISODate);
}

class FormCadastro : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        auto& c = nDMConexao();
        c.Executar(QStringLiteral(
            "create table TESTEUI (CODIGO INTEGER NOT NULL, NOME VARCHAR(30), TIPO SMALLINT, VALOR NUMERIC(18,2), "
            "DATAREF DATE, CODIGOREF INTEGER, OBS VARCHAR(2000), CODIGOUSUARIO SMALLINT, DATAHORALCTO TIMESTAMP, "
            "ORIGEMDADO SMALLINT, primary key (CODIGO))"));
        c.Executar(QStringLiteral("create table TESTEUIITEM (CODIGO INTEGER NOT NULL, SEQ INTEGER NOT NULL, "
                                  "DESCR VARCHAR(20), primary key (CODIGO, SEQ))"));
        g_ganchos.clear();
        g_execucoes = 0;
        SetRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 30, 0)); });
        c.SetUsuario(7, QStringLiteral("MARIA"));
    }
    void TearDown() override
    {
        m_form.reset();
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
        if (EhPostgres()) {
            nDMConexao().Executar(QStringLiteral("drop table TESTEUI"));
            nDMConexao().Executar(QStringLiteral("drop table TESTEUIITEM"));
        }
    }
    static void pessoa(int codigo, const QString& nome, int tipo, const QVariant& codigoRef = QVariant())
    {
        Inserir(QStringLiteral("TESTEUI"), {{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("NOME"), nome},
                                            {QStringLiteral("TIPO"), tipo}, {QStringLiteral("VALOR"), QStringLiteral("1234.50")},
                                            {QStringLiteral("DATAREF"), QDate(2024, 3, 1)},
                                            {QStringLiteral("CODIGOREF"), codigoRef}});
    }
    TnFrmCadastro* abrir()
    {
        m_dm = CriarDMComo<TTesteUiCadastro>(QStringLiteral("TTesteUiCadastro"));
        m_form.reset(CriarForm(m_dm));
        return qobject_cast<TnFrmCadastro*>(m_form.get());
    }
    // The form and its registration go, so the next form reads the table anew.
    void fecharCadastro()
    {
        m_form.reset();
        if (m_dm) DestruirDMDefinitivo(m_dm);
        m_dm = nullptr;
    }
    TTesteUiCadastro* m_dm = nullptr;
    std::unique_ptr<QDialog> m_form;
};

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
// blank choice and is stored as it was when another field is typed and the
// record saved; never emptied into "must be given".
TEST_F(FormCadastro, EscolhaForaDaListaFicaComoEstava)
{
    pessoa(1, QStringLiteral("ANA"), 9);
    TnFrmCadastro* f = abrir();
    ASSERT_NE(f, nullptr);
    auto* tipo = qobject_cast<QComboBox*>(f->ControleDoCampo(QStringLiteral("TIPO")));
    ASSERT_NE(tipo, nullptr);
    EXPECT_EQ(tipo->currentIndex(), -1);
    EXPECT_FALSE(f->Editor(QStringLiteral("TIPO"))->Modificado());
    digitar(f->ControleDoCampo(QStringLiteral("NOME")), QStringLiteral("ana maria"));
    ASSERT_TRUE(f->Gravar()) << Dlg().Erros.join(u'\n').toStdString();
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("select TIPO from TESTEUI where CODIGO = 1")).toInt(), 9);
    EXPECT_EQ(Valor(QStringLiteral("select NOME from TESTEUI where CODIGO = 1")).toString(), QStringLiteral("ANA MARIA"));
    // chosen from the list, the choice is stored
    tipo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tipo, Qt::Key_Down);
    QTest::keyClick(tipo, Qt::Key_Tab);
    ASSERT_TRUE(f->Gravar()) << Dlg().Erros.join(u'\n').toStdString();
    EXPECT_NE(Valor(QStringLiteral("select TIPO from TESTEUI where CODIGO = 1")).toInt(), 9);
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

class FormProcesso : public FormCadastro {};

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
    EXPECT_EQ(arvore->topLevelItem(0)->child(0)->text(0), QStringLiteral("Processo concluído para 01/03/2024"));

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

// Keys typed into a widget as a person types them, then Enter.
void teclarDatas(QWidget* w, const QString& texto)
{
    if (texto.isEmpty()) { // erases what is selected
        QKeyEvent apaga(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &apaga);
    }
    for (QChar c : texto) {
        const int tecla = c.isDigit() ? Qt::Key_0 + c.digitValue() : (c == u'/' ? Qt::Key_Slash : 0);
        QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
        QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &aperta);
        QCoreApplication::sendEvent(w, &solta);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &enter);
}

// The date editor takes what is typed as that date, or refuses it naming the
// field; it never moves a date to another day nor puts today in its place.
TEST_F(FormCadastro, EditorDeDataNuncaInventaUmaData)
{
    const QDate novembro(2026, 11, 1), antes(2024, 3, 1);
    const QString invalida = QStringLiteral("'31/02/2025' não é uma data válida para o campo 'Data'.");
    const QString obrigatoria = QStringLiteral("Campo 'Data' deve ser informado");
    struct Caso {
        const char* texto;
        bool obrigatorio;
        bool preenchido;
        QDate esperada;       // the field's value afterwards (invalid: none)
        QString mensagem;     // the message shown (empty: none)
    };
    const Caso casos[] = {
        {"01112026", false, false, novembro, {}},   {"01112026", false, true, novembro, {}},
        {"01/11/2026", false, false, novembro, {}}, {"01/11/2026", true, true, novembro, {}},
        {"1/11/2026", false, false, novembro, {}},  {"1/11/2026", true, true, novembro, {}},
        {"31/02/2025", false, false, QDate(), invalida}, {"31/02/2025", true, true, antes, invalida},
        {"", false, true, QDate(), {}},             {"", false, false, QDate(), {}},
        {"", true, true, antes, obrigatoria},       {"", true, false, QDate(), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + (c.obrigatorio ? " obrigatório" : " opcional")
                     + (c.preenchido ? " preenchido" : " vazio"));
        nDMConexao().Executar(QStringLiteral("delete from TESTEUI"));
        pessoa(1, QStringLiteral("ANA"), c.obrigatorio ? 2 : 1);
        if (!c.preenchido) Valor(QStringLiteral("update TESTEUI set DATAREF = null"));
        fecharCadastro();
        TnFrmCadastro* f = abrir();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(m_dm->Campo(QStringLiteral("DATAREF"))->Required, c.obrigatorio);
        auto* data = qobject_cast<TnDateEdit*>(f->ControleDoCampo(QStringLiteral("DATAREF")));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->text(), c.preenchido ? QStringLiteral("01/03/2024") : QString());
        const qsizetype mensagens = Dlg().Mensagens.size();
        data->selectAll();
        teclarDatas(data, QString::fromUtf8(c.texto));
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(Dlg().Mensagens.size(), mensagens) << Dlg().Mensagens.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(Dlg().Mensagens.size(), mensagens + 1);
            EXPECT_EQ(Dlg().Mensagens.last(), c.mensagem);
        }
        TnField* campo = m_dm->Campo(QStringLiteral("DATAREF"));
        if (c.esperada.isValid()) {
            EXPECT_EQ(campo->AsDate(), c.esperada);
            EXPECT_EQ(data->text(), FormatarData(c.esperada));
        } else {
            EXPECT_TRUE(campo->IsNull());
            EXPECT_EQ(data->text(), QString());
        }
    }
    // what the editor took is what is stored
    nDMConexao().Executar(QStringLiteral("delete from TESTEUI"));
    pessoa(1, QStringLiteral("ANA"), 1);
    fecharCadastro();
    TnFrmCadastro* f = abrir();
    auto* data = qobject_cast<TnDateEdit*>(f->ControleDoCampo(QStringLiteral("DATAREF")));
    data->selectAll();
    teclarDatas(data, QStringLiteral("01112026"));
    ASSERT_TRUE(f->Gravar()) << Dlg().Mensagens.join(u'\n').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("select DATAREF from TESTEUI where CODIGO = 1")).toDate(), novembro);
}

// The grid and the process panel take dates in the same editor and refuse
// the same texts.
TEST_F(FormCadastro, OMesmoEditorDeDataNaGradeENoProcesso)
{
    pessoa(1, QStringLiteral("ANA"), 1);
    TnDMGuard visao(CriarDMNovo(QStringLiteral("TTesteUiCadastro")));
    auto* dm = dynamic_cast<TnDMClientDataSet*>(visao.get());
    auto grade = std::make_unique<TnFrmGrid>(dm, TnFrmGrid::Edicao);
    grade->Configurar();
    TnDataSetModel* m = grade->Modelo();
    const QModelIndex celula = m->index(0, m->ColunaDoCampo(QStringLiteral("DATAREF")));
    QStyleOptionViewItem opcao;
    std::unique_ptr<QWidget> editor(grade->Grade()->itemDelegate()->createEditor(grade->Grade()->viewport(), opcao, celula));
    auto* data = qobject_cast<TnDateEdit*>(editor.get());
    ASSERT_NE(data, nullptr);
    grade->Grade()->itemDelegate()->setEditorData(data, celula);
    EXPECT_EQ(data->text(), QStringLiteral("01/03/2024"));
    for (auto [texto, esperada] : {std::pair{"31/02/2025", QDate(2024, 3, 1)}, std::pair{"01112026", QDate(2026, 11, 1)}}) {
        SCOPED_TRACE(texto);
        data->setText(QString::fromLatin1(texto));
        grade->Grade()->itemDelegate()->setModelData(data, m, celula);
        EXPECT_EQ(dm->Campo(QStringLiteral("DATAREF"))->AsDate(), esperada);
    }
    ASSERT_FALSE(Dlg().Mensagens.isEmpty());
    EXPECT_EQ(Dlg().Mensagens.first(), QStringLiteral("'31/02/2025' não é uma data válida para o campo 'Data'."));
    editor.reset();
    grade.reset();

    TnDMGuard p(CriarDMNovo(QStringLiteral("TTesteUiProcesso")));
    auto* proc = dynamic_cast<TnDMPowerParam*>(p.get());
    std::unique_ptr<QDialog> dlg(CriarForm(proc));
    auto* f = qobject_cast<TnFrmPowerParam*>(dlg.get());
    auto* pData = qobject_cast<TnDateEdit*>(f->ControleDoParametro(QStringLiteral("pData")));
    ASSERT_NE(pData, nullptr);
    teclarDatas(pData, QStringLiteral("31/02/2025"));
    EXPECT_EQ(Dlg().Mensagens.last(), QStringLiteral("'31/02/2025' não é uma data válida para o campo 'Data'."));
    EXPECT_FALSE(proc->Param(QStringLiteral("pData")).GetAsDate().isValid());
    pData->selectAll();
    teclarDatas(pData, QStringLiteral("01112026"));
    EXPECT_EQ(proc->Param(QStringLiteral("pData")).GetAsDate(), QDate(2026, 11, 1));
    EXPECT_EQ(pData->text(), QStringLiteral("01/11/2026"));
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
    EXPECT_EQ(Dlg().Perguntas.last(), QStringLiteral("Existem alterações não gravadas. Deseja gravá-las?"));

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

} // namespace
