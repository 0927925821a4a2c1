// The movement period and the users' billing limits.
#include "nTestes.h"
#include "billing/TarvoDPPeriodoMovimento_U.h"
#include "billing/TarvoDPDefLctoUsu_U.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "registration/nDireitoUsuario.h"
#include "core/nExceptions.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include "registration/nProjeto.h"
#include "core/nTexto.h"
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include "registration/nDMSelecao.h"
#include <memory>

namespace {

// Runs the period process against a test database and reads its effects in three places: the
// shared selection, the external variables and gDataInicialAtivo.
class PeriodoMovimento : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // This global outlives a test, so it is cleared here; the tests check both that a period
        // sets it and that an open period leaves it invalid.
        gDataInicialAtivo = QDate();
    }
    // The limits default to null columns, which stand for an office without limits; passing one
    // date gives an office with half a limit.
    static void escritorio(int codigo, const QVariant& inicio = QVariant(), const QVariant& fim = QVariant())
    {
        Inserir(QStringLiteral("ESCRITORIO"), {{QStringLiteral("CODIGOESCRIT"), codigo},
                                               {QStringLiteral("NOMEESCRIT"), QStringLiteral("ESCRITORIO %1").arg(codigo)},
                                               {QStringLiteral("DATAINICIALFATUSU"), inicio},
                                               {QStringLiteral("DATAFINALFATUSU"), fim}});
    }
    // Runs the period headless with the two texts typed by the user.
    static void executar(const QString& inicial, const QString& final_)
    {
        // The guard owns the module, so it is released also when ExecutarProcesso throws, which
        // the refusal tests rely on.
        TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPPeriodoMovimento")));
        auto* p = dynamic_cast<TnDMPowerParam*>(g.get());
        ASSERT_NE(p, nullptr);
        // The dates go in as text so that impossible entries such as 31/02/2024 or "abril" reach
        // the process's own checks.
        p->Param(QStringLiteral("pDATAMOVFIN_MAIORIGUAL")).SetAsString(inicial);
        p->Param(QStringLiteral("pDATAMOVFIN_MENORIGUAL")).SetAsString(final_);
        p->ExecutarProcesso();
    }
    // A missing parameter returns the marker "<ausente>", which keeps it apart from a parameter
    // that exists with a null value. The refusal test checks for the first, and the empty period
    // test for the second.
    static QVariant selecao(const QString& nome)
    {
        const TnParamSelecao* p = nDMConexao().Selecao().FindParam(nome);
        return p ? p->Valor : QVariant(QStringLiteral("<ausente>"));
    }
    static QString variavel(const QString& nome) { return nDMDBXDataModel().ExternalVar(nome).toString(); }
};

TEST_F(PeriodoMovimento, PeriodoChegaATodasAsFaixasDaSelecaoEVariaveis)
{
    // a name the selection already holds keeps its spelling
    nDMConexao().Selecao().CriarParam(QStringLiteral("DataMovFin_MAIORIGUAL"));
    executar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));

    const QDate ini(2024, 3, 1), fim(2024, 3, 31);
    // One period must reach both ends of these nine ranges, although just the DATAMOVFIN pair was
    // typed.
    for (const char* base : {"DATAMOVFIN", "DATALCTO", "DATAVCTOCR", "DATARCTOCR", "DATAVCTOCP", "DATAPGTOCP",
                             "DATAEMISSAONS", "DATASERVVAR", "DATAACERTO"}) {
        SCOPED_TRACE(base);
        EXPECT_EQ(selecao(QString::fromLatin1(base) + QStringLiteral("_MAIORIGUAL")), QVariant(ini));
        EXPECT_EQ(selecao(QString::fromLatin1(base) + QStringLiteral("_MENORIGUAL")), QVariant(fim));
    }
    // The two competence parameters are separate names, one with a lower end and the other with an
    // upper end, so they are checked outside the loop.
    EXPECT_EQ(selecao(QStringLiteral("COMPETINICIALVALID_MAIORIGUAL")), QVariant(ini));
    EXPECT_EQ(selecao(QStringLiteral("COMPETFINALVALID_MENORIGUAL")), QVariant(fim));
    // Lookup ignores case: the upper-case name finds the parameter created above in mixed case,
    // and its Nome shows that it wasn't recreated or renamed.
    EXPECT_EQ(nDMConexao().Selecao().ParamByName(QStringLiteral("DATAMOVFIN_MAIORIGUAL")).Nome,
              QStringLiteral("DataMovFin_MAIORIGUAL"));
    // Four variables carry each end of the period, as dd/MM/yyyy text and not as dates.
    for (const char* v : {"gDATAMOVFIN_MAIORIGUAL", "pDATAMOVFIN_MAIORIGUAL", "pDATAMOVFIN_MAIORIGUAL_Pad",
                          "gDATAMOVFIN_MAIORIGUALAtiva"})
        EXPECT_EQ(variavel(QString::fromLatin1(v)), QStringLiteral("01/03/2024")) << v;
    for (const char* v : {"gDATAMOVFIN_MENORIGUAL", "pDATAMOVFIN_MENORIGUAL", "pDATAMOVFIN_MENORIGUAL_Pad",
                          "gDATAMOVFIN_MENORIGUALAtiva"})
        EXPECT_EQ(variavel(QString::fromLatin1(v)), QStringLiteral("31/03/2024")) << v;
    EXPECT_EQ(gDataInicialAtivo, ini);
}

TEST_F(PeriodoMovimento, DatasRecusadasNaoMudamNada)
{
    using T = TTarvoDPPeriodoMovimento;
    struct Caso { const char* ini; const char* fim; QString mensagem; const char* param; };
    // A start after the end and an end left empty give the same message, on the start parameter.
    // The 31st of February is invalid on the start, and "abril" is invalid on the end, so the
    // parameter named depends on which text can't be read.
    const Caso casos[] = {
        {"10/04/2024", "01/04/2024", T::SorviSPeriodoCtbFinalMenor(), "pDATAMOVFIN_MAIORIGUAL"},
        {"01/04/2024", "", T::SorviSPeriodoCtbFinalMenor(), "pDATAMOVFIN_MAIORIGUAL"},
        {"31/02/2024", "30/04/2024", T::SorviSPeriodoCtbInicialInvalido(), "pDATAMOVFIN_MAIORIGUAL"},
        {"01/04/2024", "abril", T::SorviSPeriodoCtbFinalInvalido(), "pDATAMOVFIN_MENORIGUAL"},
    };
    // A known earlier value, so that a refused period which still wrote something would show up
    // below.
    nDMConexao().Selecao().SetParam(QStringLiteral("DATAMOVFIN_MAIORIGUAL"), QDate(2024, 1, 1));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ini);
        try {
            executar(QString::fromLatin1(c.ini), QString::fromLatin1(c.fim));
            // Reached when no exception came. It records the failure without leaving the test, so
            // the other cases still run.
            ADD_FAILURE() << "período aceito";
        } catch (const EnParam& e) {
            EXPECT_EQ(e.ParamName(), QString::fromLatin1(c.param));
            EXPECT_EQ(e.Message(), c.mensagem);
        }
        EXPECT_EQ(selecao(QStringLiteral("DATAMOVFIN_MAIORIGUAL")), QVariant(QDate(2024, 1, 1)));
        // A refusal must not even create the other ranges or, on the next line, the external
        // variable; the checks come before the first write.
        EXPECT_EQ(selecao(QStringLiteral("DATALCTO_MAIORIGUAL")), QVariant(QStringLiteral("<ausente>")));
        EXPECT_FALSE(nDMDBXDataModel().Existe(QStringLiteral("gDATAMOVFIN_MAIORIGUAL")));
    }
}

TEST_F(PeriodoMovimento, DuasDatasVaziasDeixamOPeriodoAberto)
{
    // Starts from a filled period, to show that two empty dates clear it instead of leaving the
    // old one in force.
    nDMConexao().Selecao().SetParam(QStringLiteral("DATAMOVFIN_MAIORIGUAL"), QDate(2024, 1, 1));
    executar(QString(), QString());
    // The parameters exist but are null, in the range typed as well as in one of those derived
    // from it.
    EXPECT_TRUE(nDMConexao().Selecao().ParamByName(QStringLiteral("DATAMOVFIN_MAIORIGUAL")).IsNull());
    EXPECT_TRUE(nDMConexao().Selecao().ParamByName(QStringLiteral("DATAVCTOCR_MENORIGUAL")).IsNull());
    EXPECT_EQ(variavel(QStringLiteral("gDATAMOVFIN_MAIORIGUAL")), QString());
    EXPECT_FALSE(gDataInicialAtivo.isValid());
}

TEST_F(PeriodoMovimento, LimitesDoUsuarioNoEscritorio)
{
    using T = TTarvoDPPeriodoMovimento;
    // Office 1 has both limits, office 2 none and office 3 just the first; office 9 in the cases
    // below is never inserted.
    escritorio(1, QDate(2024, 3, 1), QDate(2024, 3, 31));
    escritorio(2);                              // no limits
    escritorio(3, QDate(2024, 3, 1), QVariant()); // no final limit
    // The limits are tested with user 2, not the user the base fixture leaves in place;
    // UsuarioPadraoNaoTemLimite covers that one.
    nDMConexao().SetUsuario(2, QStringLiteral("JOAO"));
    const QString foraDoLimite = FormatarTexto(T::TarvoSPeriodoLimitePeriodoUsuario(),
                                               {QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")});
    struct Caso {
        const char* escrit; const char* ini; const char* fim; bool direito; QString erro;
    };
    // Against limits of 1 to 31 March, 5 to 20 March passes, while an end of 15/04 or a start of
    // 01/02 is refused, and the right lifts the refusal. Office 3 refuses even 5 to 20 March
    // because its final limit is missing. No limits at all, or no office row, means no
    // restriction.
    const Caso casos[] = {
        {"1", "05/03/2024", "20/03/2024", false, QString()},
        {"1", "01/03/2024", "15/04/2024", false, foraDoLimite},
        {"1", "01/02/2024", "31/03/2024", false, foraDoLimite},
        {"1", "01/03/2024", "15/04/2024", true, QString()},
        {"2", "01/01/2020", "31/12/2030", false, QString()},
        {"3", "05/03/2024", "20/03/2024", false, T::TarvoSPeriodoFatUsuNaoEspecificado()},
        {"9", "01/01/2020", "31/12/2030", false, QString()},   // no office row
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2-%3 direito=%4").arg(c.escrit, c.ini, c.fim).arg(c.direito).toStdString());
        // Set in both directions on each pass, so the right granted in the fourth case doesn't
        // carry over to the next ones.
        nDMDireitoUsuario().SetDireito(2, QStringLiteral("dirLctoFatur"), c.direito);
        nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), QString::fromLatin1(c.escrit));
        // Stays empty when the period is accepted, so one comparison serves both outcomes.
        QString erro;
        try {
            executar(QString::fromLatin1(c.ini), QString::fromLatin1(c.fim));
        } catch (const EnParam& e) {
            // A limit error is reported on the start parameter even when the end date is the one
            // outside.
            EXPECT_EQ(e.ParamName(), QStringLiteral("pDATAMOVFIN_MAIORIGUAL"));
            erro = e.Message();
        }
        EXPECT_EQ(erro, c.erro);
        // refused or not, the period was applied before the limits were checked
        EXPECT_EQ(selecao(QStringLiteral("DATAMOVFIN_MENORIGUAL")), QVariant(StrToDateBR(QString::fromLatin1(c.fim))));
    }
}

TEST_F(PeriodoMovimento, UsuarioPadraoNaoTemLimite)
{
    escritorio(1, QDate(2024, 3, 1), QDate(2024, 3, 31));
    nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), QStringLiteral("1"));
    // The whole year goes far beyond the March limits and is still accepted, because no SetUsuario
    // call replaced the base fixture's user.
    EXPECT_NO_THROW(executar(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024")));
}

TEST_F(PeriodoMovimento, EntradaDeMenu)
{
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPPeriodoMovimento")));
    auto* p = dynamic_cast<TnDMPowerParam*>(g.get());
    TnActionList lista;
    // Offered to nmDovra alone, the process adds no entry; it takes nmTarvo among the modules. The
    // same list is used twice, so the count of 1 below also confirms that the first call added
    // nothing.
    p->GerarPrincAction(lista, {}, {nmDovra});
    EXPECT_EQ(lista.Count(), 0);
    p->GerarPrincAction(lista, {}, {nmTarvo, nmDovra});
    ASSERT_EQ(lista.Count(), 1);
    // The pointer is borrowed from the list, which has to stay alive while the entry is checked.
    const TnAction* a = lista.Actions().front().get();
    EXPECT_EQ(a->Name, QStringLiteral("actTTarvoDPPeriodoMovimento"));
    EXPECT_EQ(a->Category, QStringLiteral("10 Configurações"));
    EXPECT_EQ(a->Caption, QStringLiteral("Selecionar Período Movimentos"));
    EXPECT_EQ(a->Index, 109);
    EXPECT_EQ(a->ImageIndex, 91);
    EXPECT_EQ(a->ShortCut, QStringLiteral("F8"));
    EXPECT_FALSE(a->ControlaDireito());
    EXPECT_TRUE(a->CriarMenu);
}

// The dialog opens on the current period, and the period chosen is
// remembered for the next start.
TEST_F(PeriodoMovimento, AbreNoPeriodoAtualELembraOEscolhido)
{
    // The selection uses these mixed-case names, while the dialog's own parameters are called
    // pDATAMOVFIN_...; opening has to match the two.
    nDMConexao().Selecao().SetParam(QStringLiteral("DataMovFin_MAIORIGUAL"), QDate(2024, 2, 1));
    nDMConexao().Selecao().SetParam(QStringLiteral("DataMovFin_MENORIGUAL"), QDate(2024, 2, 29));
    {
        // The dialog is declared after the module, so at the end of this block it is destroyed
        // first, while the module it was built on still exists.
        TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPPeriodoMovimento")));
        std::unique_ptr<QDialog> d(CriarForm(g.get()));
        auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
        ASSERT_NE(f, nullptr);
        auto* inicio = qobject_cast<QLineEdit*>(f->ControleDoParametro(QStringLiteral("pDATAMOVFIN_MAIORIGUAL")));
        auto* fim = qobject_cast<QLineEdit*>(f->ControleDoParametro(QStringLiteral("pDATAMOVFIN_MENORIGUAL")));
        ASSERT_NE(inicio, nullptr);
        ASSERT_NE(fim, nullptr);
        // The controls show text, so the stored dates must appear as dd/MM/yyyy; 2024 is a leap
        // year, hence 29/02.
        EXPECT_EQ(inicio->text(), QStringLiteral("01/02/2024"));
        EXPECT_EQ(fim->text(), QStringLiteral("29/02/2024"));
    }
    // Opening the dialog with a period already in the selection remembers nothing; running the
    // process is what stores it, as the next lines check.
    EXPECT_TRUE(TnDMSelecao::SelecaoLembrada().Vazia());
    executar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    const TnSelecaoLembrada l = TnDMSelecao::SelecaoLembrada();
    EXPECT_EQ(l.Inicio, QDate(2024, 3, 1));
    EXPECT_EQ(l.Fim, QDate(2024, 3, 31));
}

TEST_F(PeriodoMovimento, DialogoFechaAoConfirmarEEscFecha)
{
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPPeriodoMovimento")));
    std::unique_ptr<QDialog> d(CriarForm(g.get()));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Selecionar Período Movimentos"));
    EXPECT_EQ(f->width(), 400);
    EXPECT_TRUE(f->AcaoFechar()->shortcuts().contains(QKeySequence(Qt::Key_Escape)));
    // Shown without a modal loop, so the test can call Executar directly and look at the
    // visibility after each call.
    f->show();
    ASSERT_TRUE(f->isVisible());
    // a refusal keeps the dialog open
    f->DM()->Param(QStringLiteral("pDATAMOVFIN_MAIORIGUAL")).SetAsDate(QDate(2024, 4, 10));
    f->DM()->Param(QStringLiteral("pDATAMOVFIN_MENORIGUAL")).SetAsDate(QDate(2024, 4, 1));
    // Through the form the refusal becomes a false result and a message in Dlg(), and not the
    // EnParam exception that the headless tests catch.
    EXPECT_FALSE(f->Executar());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Dlg().Mensagens.last(), TTarvoDPPeriodoMovimento::SorviSPeriodoCtbFinalMenor());
    // Correcting the end date is enough: the start of 10/04 was kept from the refused attempt, and
    // the same dialog now accepts, closes and reports success.
    f->DM()->Param(QStringLiteral("pDATAMOVFIN_MENORIGUAL")).SetAsDate(QDate(2024, 4, 30));
    EXPECT_TRUE(f->Executar());
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(f->Sucesso());
    // The form is destroyed here, before the module held by g.
    d.reset();
}

// Covers the process that writes the limits the previous fixture's tests read. It inherits the
// office and period helpers so that both sides can be used together.
class LimitesUsuario : public PeriodoMovimento {
protected:
    // Returns the module ready to run, with its three parameters filled. The deleter calls
    // DestruirDMDefinitivo, so the caller just lets the pointer go out of scope.
    static std::unique_ptr<TnDataModule, void (*)(TnDataModule*)> processo(const QString& escrit, const QDate& ini, const QDate& fim)
    {
        std::unique_ptr<TnDataModule, void (*)(TnDataModule*)> p(CriarDMNovo(QStringLiteral("TTarvoDPDefLctoUsu")),
                                                                 [](TnDataModule* d) { DestruirDMDefinitivo(d); });
        auto* pp = dynamic_cast<TnDMPowerParam*>(p.get());
        pp->Param(QStringLiteral("pCodigoEscrit")).SetAsString(escrit);
        pp->Param(QStringLiteral("pDataInicial")).SetAsDate(ini);
        pp->Param(QStringLiteral("pDataFinal")).SetAsDate(fim);
        return p;
    }
};

TEST_F(LimitesUsuario, GravaOsLimitesDosEscritoriosEscolhidos)
{
    for (int i = 1; i <= 4; ++i) escritorio(i);
    // The office parameter accepts a range: "1-3" selects offices 1, 2 and 3 out of the four
    // inserted.
    auto p = processo(QStringLiteral("1-3"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    auto* pp = dynamic_cast<TnDMPowerParam*>(p.get());
    ASSERT_TRUE(pp->ExecutarProcesso());
    EXPECT_EQ(pp->MsgTree().Textos(ntMsgConfirmacao), QStringList{QStringLiteral("Concluído com sucesso!")});
    EXPECT_EQ(Contar(QStringLiteral("ESCRITORIO"), QStringLiteral("DATAINICIALFATUSU = ? and DATAFINALFATUSU = ?"),
                     {QDate(2024, 3, 1), QDate(2024, 3, 31)}), 3);
    // Office 4 lies outside the range and must keep its null limit.
    EXPECT_TRUE(Valor(QStringLiteral("select DATAINICIALFATUSU from ESCRITORIO where CODIGOESCRIT = 4")).isNull());

    // then a user subject to limits is refused a period outside them
    nDMConexao().SetUsuario(2, QStringLiteral("JOAO"));
    nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), QStringLiteral("1"));
    // The start of 01/02 falls before the limit of 01/03 just written to office 1, so the period
    // process refuses it. This ties the column values written here to the ones read there.
    EXPECT_THROW(executar(QStringLiteral("01/02/2024"), QStringLiteral("31/03/2024")), EnParam);
}

TEST_F(LimitesUsuario, DatasIguaisSaoInvalidasENadaGravam)
{
    escritorio(1);
    // A period of a single day is refused: the start must come before the end, not equal it.
    auto p = processo(QStringLiteral("1"), QDate(2024, 3, 1), QDate(2024, 3, 1));
    auto* pp = dynamic_cast<TnDMPowerParam*>(p.get());
    // The run returns true even though the dates were refused. The error is found in the message
    // tree, and the missing confirmation and the null column show that nothing was saved.
    EXPECT_TRUE(pp->ExecutarProcesso());
    EXPECT_EQ(pp->MsgTree().Textos(ntMsgErro), QStringList{QStringLiteral("Datas inválidas")});
    EXPECT_TRUE(pp->MsgTree().Textos(ntMsgConfirmacao).isEmpty());
    EXPECT_TRUE(Valor(QStringLiteral("select DATAINICIALFATUSU from ESCRITORIO where CODIGOESCRIT = 1")).isNull());
}

TEST_F(LimitesUsuario, EntradaDeMenu)
{
    // Invalid dates are enough here, because the process is never run; just its menu entry is
    // read.
    auto p = processo(QStringLiteral("1"), QDate(), QDate());
    TnActionList lista;
    dynamic_cast<TnDMPowerParam*>(p.get())->GerarPrincAction(lista, {}, {nmTarvo});
    ASSERT_EQ(lista.Count(), 1);
    const TnAction* a = lista.Actions().front().get();
    EXPECT_EQ(a->Name, QStringLiteral("actTTarvoDPDefLctoUsu"));
    EXPECT_EQ(a->Category, QStringLiteral("10 Configurações"));
    EXPECT_EQ(a->Caption, QStringLiteral("Definir Limites de Lançamentos para Usuários"));
    EXPECT_EQ(a->Index, 11);
    EXPECT_EQ(a->ImageIndex, 143);
}
} // namespace

#include "ui/nFrmMenuZelbor.h"
#include "records/settings/TarvoDMSelecao_U.h"
#include "data/nDataModel.h"
#include "ui/nEditores.h"
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// The main menu's "Selecionar Escritório" through the program's dialog: the
// office and one period, applied to every range of the module's selection.
class SelecaoPeloMenu : public TnTesteBanco {
protected:
    // The menu goes first, then the static dialog hooks are cleared. They would otherwise stay set
    // for the tests that run afterwards in the same process.
    void TearDown() override
    {
        m_menu.reset();
        // the dialog installed by the menu is the program's, not the tests'
        TnDMSelecao::OnExecutarDialogo = nullptr;
        TnDMSelecao::OnConfigurarVisualMenu = nullptr;
        TnTesteBanco::TearDown();
    }
    // Fills in the open selection dialog and presses one of its buttons. The click runs the
    // dialog's handlers at once, so the caller can look at the result on the next line.
    static void preencher(QWidget* w, const QString& escrit, const QDate& ini, const QDate& fim, bool confirmar)
    {
        ASSERT_EQ(w->objectName(), QStringLiteral("frmSelecao"));
        w->findChild<QLineEdit*>(QStringLiteral("edtCodigoEscrit"))->setText(escrit);
        w->findChild<TnDateEdit*>(QStringLiteral("DataMovFin_MAIORIGUAL"))->SetValor(ini);
        w->findChild<TnDateEdit*>(QStringLiteral("DataMovFin_MENORIGUAL"))->SetValor(fim);
        auto* botoes = w->findChild<QDialogButtonBox*>();
        // The button is found by its caption, so changing the text "OK" or "Cancelar" in the
        // dialog would leave it unpressed.
        for (QAbstractButton* b : botoes->buttons())
            if (b->text() == (confirmar ? u"OK" : u"Cancelar")) b->click();
    }
    std::unique_ptr<TnFrmMenuZelbor> m_menu;
};

TEST_F(SelecaoPeloMenu, PeriodoDoDialogoValeParaTodasAsFaixas)
{
    Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{QStringLiteral("CODIGOPESSOAFIN"), 7}, {QStringLiteral("NOME"), QStringLiteral("ALFA")}});
    Inserir(QStringLiteral("ESCRITORIO"), {{QStringLiteral("CODIGOESCRIT"), 7}, {QStringLiteral("NOMEESCRIT"), QStringLiteral("ALFA")}});
    // FormCreate is called by hand after the construction; the selection parameters and dialog
    // hooks the test depends on must be in place by then.
    m_menu = std::make_unique<TnFrmMenuZelbor>();
    m_menu->FormCreate();
    // the module's selection parameters exist from the start
    ASSERT_NE(nDMConexao().Selecao().FindParam(QStringLiteral("DataAcerto_MENORIGUAL")), nullptr);

    // a start after the end is refused and the dialog stays open
    QTimer::singleShot(0, [] {
        // Runs inside the dialog's own modal loop, which is why it was scheduled before
        // ExecutarAction. By that time the dialog is the active modal widget.
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        preencher(w, QStringLiteral("7"), QDate(2024, 3, 31), QDate(2024, 3, 1), true);
        // Still visible after the reversed dates, so the same dialog can be filled again; the
        // second, correct attempt closes it and lets ExecutarAction return.
        EXPECT_TRUE(w->isVisible());
        preencher(w, QStringLiteral("7"), QDate(2024, 3, 1), QDate(2024, 3, 31), true);
    });
    m_menu->ExecutarAction(m_menu->actTnDMSelecao);
    ASSERT_FALSE(Dlg().Mensagens.isEmpty());
    // The refusal message is the first one recorded, from the reversed dates of the first attempt.
    EXPECT_EQ(Dlg().Mensagens.first(), SorviSPeriodoSelecaoInvalido);

    auto& s = nDMConexao().Selecao();
    EXPECT_EQ(s.ParamByName(QStringLiteral("CodigoEscrit")).AsInteger(), 7);
    // The nine ranges of the period process plus DataLancamentoPagCab, all filled from the single
    // pair of dates in the dialog.
    for (const char* n : {"DataMovFin", "DataLcto", "DataVctoCR", "DataRctoCR", "DataVctoCP", "DataPgtoCP",
                          "DataEmissaoNS", "DataServVar", "DataAcerto", "DataLancamentoPagCab"}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(s.ParamByName(QString::fromLatin1(n) + QStringLiteral("_MAIORIGUAL")).AsDate(), QDate(2024, 3, 1));
        EXPECT_EQ(s.ParamByName(QString::fromLatin1(n) + QStringLiteral("_MENORIGUAL")).AsDate(), QDate(2024, 3, 31));
    }
    EXPECT_EQ(nDMDBXDataModel().ExternalVar(QStringLiteral("gCodigoEscritAtiva")).toString(), QStringLiteral("7"));

    // cancelled: nothing changes
    QTimer::singleShot(0, [] {
        // Other values are typed before "Cancelar", so a dialog that applied its fields in spite
        // of the cancellation would give office 8 and January 2025 below.
        preencher(QApplication::activeModalWidget(), QStringLiteral("8"), QDate(2025, 1, 1), QDate(2025, 1, 31), false);
    });
    m_menu->ExecutarAction(m_menu->actTnDMSelecao);
    EXPECT_EQ(s.ParamByName(QStringLiteral("CodigoEscrit")).AsInteger(), 7);
    // A derived range is checked as well as the office, since both were set by the confirmed run.
    EXPECT_EQ(s.ParamByName(QStringLiteral("DataVctoCR_MAIORIGUAL")).AsDate(), QDate(2024, 3, 1));
}
} // namespace
