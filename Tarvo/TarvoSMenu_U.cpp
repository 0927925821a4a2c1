/*
 * Builds the module's main window and keeps its status panels in step with the current selection.
 * FormCreate restores the remembered office and period through a selection data module, and a
 * confirmed modal choice leads back to ConfigurarVisualMenu, which reads the selection and
 * gCodigoEscritAtiva again and rewrites both panels. That method also writes: it clears the office
 * when no person record has its code. The set-up overrides call the base version first and then
 * add to it. On the first show the window queries the database for missing registrations and, if
 * there are some, opens a set-up guide beside itself.
 */
#include "TarvoSMenu_U.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "ui/nFormularios.h"
#include "registration/nProjeto.h"
#include "data/nSQLDataSet.h"
#include "ui/nStatusBar.h"
#include "core/nTexto.h"
#include "campos/PESSOAFINANCEIRO.h"
#include "report/nrwRelatorioConsulta.h"
#include "ui/nFrmRegistroBase.h"
#include "registration/nDMSelecao.h"
#include "registration/nDireitoUsuario.h"
#include "core/nRegistro.h"
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QShowEvent>
#include <QSqlQuery>
#include <QTimer>
#include "core/nDialogos.h"
#include "core/nExceptions.h"

// main asks for this class by the text "TTarvoSMenu", and the constructor passes the same text to
// the base, so a rename must change all of them.
N_REGISTRAR_FORM(TTarvoSMenu);

namespace {
// "Imprimir" on the program's forms: a report's own layout, or the consult
// view printed by the report layer.
const bool g_impressaoInstalada = [] {
    // The constant exists only for its initialiser, which installs the print function as the
    // program starts, with no call from main.
    TnFrmRegistroBase::SetImpressao(&nrwImprimirRegistro);
    return true;
}();

const QString kNaoDefinido = QStringLiteral("Não Definido");
const QString kEscritorioNaoSelecionado = QStringLiteral("Escritório não selecionado");
}

TTarvoSMenu::TTarvoSMenu(QWidget* parent) : TnFrmMenuZelbor(QStringLiteral("TTarvoSMenu"), parent)
{
    // The window is the parent, so Qt deletes the menu with it and the plain pointer needs no
    // delete.
    nPopupMenuCh = new QMenu(this);
    nPopupMenuCh->setObjectName(QStringLiteral("nPopupMenuCh"));
}

void TTarvoSMenu::actShowForm(TnAction* sender)
{
    // Names are compared without regard to case. A null sender fails both tests and goes to the
    // base like any other action.
    if (sender && sender->Name.compare(QLatin1String("actTTarvoDPPeriodoMovimento"), Qt::CaseInsensitive) == 0)
        MostrarPeriodoMovimento(sender);
    else if (sender && sender->Name.compare(QLatin1String("actTRavlaDMOpcaoSistema"), Qt::CaseInsensitive) == 0)
        MostrarOpcaoSistema(sender);
    else
        TnFrmMenuZelbor::actShowForm(sender);
}

QStringList TTarvoSMenu::Pacotes() const
{
    // Each plug-in's non-visual library, then its visual one (its forms'
    // parts, registered as hooks); a plug-in without forms of its own has
    // only the first.
    return {QStringLiteral("TarvoPkPb"), QStringLiteral("TarvoPk"), QStringLiteral("TarvoPk_ui"),
            QStringLiteral("nDovraPkPb"), QStringLiteral("nDovraPkPb_ui"),
            QStringLiteral("nDovraPk"), QStringLiteral("nDovraPk_ui"),
            QStringLiteral("TarvoPkDevExpress"), QStringLiteral("TarvoPkDevExpress_ui")};
}

void TTarvoSMenu::MostrarPeriodoMovimento(TnAction* action)
{
    // The panels are rewritten only when ShowFormModal returns true; otherwise they keep their
    // text.
    if (ShowFormModal(action, QStringLiteral("TTarvoDPPeriodoMovimento"))) ConfigurarVisualMenu();
}

void TTarvoSMenu::MostrarOpcaoSistema(TnAction* action)
{
    if (ShowFormModal(action, QStringLiteral("TRavlaDMOpcaoSistema"))) ConfigurarVisualMenu();
}

QString TTarvoSMenu::LerParamSelecao(const QString& nome)
{
    // A null parameter still gives text, so a period without dates reads "Período: Não Definido a
    // Não Definido".
    const TnParamSelecao& p = nDMConexao().Selecao().ParamByName(nome);
    return p.IsNull() ? kNaoDefinido : p.AsString();
}

// Must run after anything that changes the office or the period, since the panels do not follow
// the selection by themselves. It can be called repeatedly, but it queries the database and may
// clear the office.
void TTarvoSMenu::ConfigurarVisualMenu()
{
    TnFrmMenuZelbor::ConfigurarVisualMenu();

    nStatusBar->SetPanelText(PainelPeriodo, QStringLiteral("Período: ") + LerParamSelecao(QStringLiteral("DataMovFin_MAIORIGUAL"))
                                                + QStringLiteral(" a ") + LerParamSelecao(QStringLiteral("DataMovFin_MENORIGUAL")));

    // Falls back to 0, which stands for no office chosen in the test further down.
    const int codigo = VarToIntDef(nDMDBXDataModel().ExternalVar(QStringLiteral("gCodigoEscritAtiva")), 0);
    TnSelecao& selecao = nDMConexao().Selecao();
    // The same condition serves the existence test and the name lookup, so both look at the same
    // person.
    const TnCondicao condicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {codigo});
    if (!PegarTemRegistro(campos::PESSOAFINANCEIRO::Tabela, condicao)) {
        // The parameter and the four external variables hold the same choice and are emptied
        // together, so that none still points to a person who is gone.
        selecao.ParamByName(QStringLiteral("CODIGOESCRIT")).Clear();
        for (const char* v : {"gCODIGOESCRIT", "pCODIGOESCRIT", "pCODIGOESCRIT_Pad", "gCODIGOESCRITAtiva"})
            nDMDBXDataModel().SetExternalVar(QString::fromLatin1(v), QString());
    }

    // Stays on the panel unless the parameter exists, the code is not 0 and a name is found.
    QString escritorio = kEscritorioNaoSelecionado;
    if (TnParamSelecao* p = selecao.FindParam(QStringLiteral("CodigoEscrit")); p && codigo != 0) {
        // Code 7 with the name "Modelo" gives "0007 Modelo"; four digits are a minimum, so 12345
        // is shown whole. The name is filled in last, so a % inside it is not taken for a place
        // marker.
        const QVariant nome = PegarValorCampo(campos::PESSOAFINANCEIRO::Tabela, campos::PESSOAFINANCEIRO::NOME, condicao);
        if (!nome.isValid() || nome.isNull())
            p->Valor = 0;
        else
            escritorio = QStringLiteral("%1 %2").arg(codigo, 4, 10, QChar(u'0')).arg(nome.toString());
    }
    nStatusBar->SetPanelText(PainelEscritorio, escritorio);

    // Runs on every call, whatever office is selected. The menu entry is given by its caption, so
    // a change of caption has to be made here too.
    EdEnabledAction(QStringLiteral("TTarvoDPImportarPlanoEspec"), true);
    EdEnabledMenu(QStringLiteral("Importação do Plano Específico para Caixa Plano"), QStringLiteral("Movimentos"), true);
}

void TTarvoSMenu::CriarBtnToolBar()
{
    TnFrmMenuZelbor::CriarBtnToolBar();
    // The receipts library is a setting of the program, on by default.
    const bool temPer = nRecursoBiblioteca(QStringLiteral("TarvoPkPer"));
    CriarToolButtonMain(QStringLiteral("TTarvoDPPeriodoMovimento"), QStringLiteral("Selecionar Período Movimento"), false,
                        QStringLiteral("Período"), 0);
    CriarToolButtonMain(QStringLiteral("TKestuDMPESSOA"), QString(), false, QString(), 0);
    CriarToolButtonMain(QStringLiteral("TTarvoDMCaixaConta"), QStringLiteral("Contas"), true, QStringLiteral("Contas"), 0);
    CriarToolButtonMain(QStringLiteral("TTarvoDMContaReceber"), QStringLiteral("Contas a Receber"), true,
                        QStringLiteral("Cta Receber"), 0);
    // With the library off, the button is skipped and the toolbar goes on with Contas a Pagar.
    if (temPer)
        CriarToolButtonMain(QStringLiteral("TTarvoDMContaRecebida"), QStringLiteral("Recebimentos"), false,
                            QStringLiteral("Recebimentos"), 0);
    CriarToolButtonMain(QStringLiteral("TnDovraDMDOVRAContaPagarCab"), QStringLiteral("Contas a Pagar"), false,
                        QStringLiteral("Cta Pagar"), 0);
    CriarToolButtonMain(QStringLiteral("TnDovraDPAreaTrabalho"), QString(), true, QString(), 0);
    CriarToolButtonMain(QStringLiteral("TWexlaDPDorsaAgenda"), QStringLiteral("Agenda Tributária"), true,
                        QStringLiteral("Agenda Tributária"), 0);
}

void TTarvoSMenu::RestaurarSelecao()
{
    const TnSelecaoLembrada lembrada = TnDMSelecao::SelecaoLembrada();
    // The early returns here and below also skip ConfigurarVisualMenu, as nothing was changed.
    if (lembrada.Vazia()) return;
    const QString classe = nDMSelecaoClass(nmTarvo);
    if (classe.isEmpty() || !nClasseRegistrada(classe)) return;
    executarSeguro([&] {
        // The guard holds the data module and the cast only borrows it, so the pointer must not
        // leave this block. A return in here ends the lambda alone; the panels are still refreshed
        // after it.
        TnDMGuard guarda(CriarDMNovo(classe, actTnDMSelecao));
        auto* selecao = dynamic_cast<TnDMSelecao*>(guarda.get());
        if (!selecao) return;
        // An office removed since is left out.
        QVariant escritorio;
        // The code is tested first, so no query runs for 0. When the office is not found, the
        // variant stays invalid and Confirmar still receives the period.
        if (lembrada.CodigoEscrit > 0
            && PegarTemRegistro(QStringLiteral("ESCRITORIO"),
                                TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {lembrada.CodigoEscrit})))
            escritorio = lembrada.CodigoEscrit;
        selecao->Confirmar(escritorio, lembrada.Inicio, lembrada.Fim);
    });
    ConfigurarVisualMenu();
}

void TTarvoSMenu::FormCreate()
{
    TnFrmMenuZelbor::FormCreate();
    // Kept after the base set-up because it can end in ConfigurarVisualMenu, which writes to the
    // status bar and the menus.
    RestaurarSelecao();
    // F8 opens the movement period from anywhere in the main window; it is
    // kept once, so the period action's own F8 does not make it ambiguous.
    AdicionarAtalhoSecundario(ActionDaClasse(QStringLiteral("TTarvoDPPeriodoMovimento")), QStringLiteral("F8"));
}

void TTarvoSMenu::nStatusBarResize()
{
    TnFrmMenuZelbor::nStatusBarResize();
    // The office panel takes what the other three leave, less 2 pixels: a bar of 1000 with panels
    // of 150, 150 and 300 leaves 398.
    const int largura = nStatusBar->width() - nStatusBar->PanelWidth(0) - nStatusBar->PanelWidth(1)
                      - nStatusBar->PanelWidth(PainelPeriodo) - 2;
    // On a narrow window the difference can be negative; the width then stops at 0.
    nStatusBar->SetPanelWidth(PainelEscritorio, std::max(0, largura));
}

QString TTarvoSMenu::PrimeirosPassos() const
{
    // Starts as true so that a failed query counts as having an office: an error must not bring up
    // the guide for an empty database.
    bool temEscritorio = true;
    try {
        temEscritorio = PegarTemRegistro(QStringLiteral("ESCRITORIO"));
    } catch (const EnException&) {
    }
    if (temEscritorio) return CentrosDeCustoPorCadastrar();
    // The order matters: step 3 refers to the bank account of step 2, and the settings of step 5
    // ask for the histories of step 4. The paths repeat menu captions and must change with them.
    return QStringLiteral(
        "Este banco de dados ainda não tem escritório. Para começar, pelo menu:\n"
        "1. Cadastros > Clientes > Pessoas: a pessoa do escritório; depois Cadastros > Escritórios: o escritório, com o "
        "código dessa pessoa;\n"
        "2. Cadastros > Bancos > Agências: a agência do banco do escritório (os bancos já vêm cadastrados); depois "
        "Cadastros > Bancos > Contas Bancárias: a conta bancária do escritório, com a pessoa do escritório como titular;\n"
        "3. Cadastros > Contas / Centro de Custos: a Configuração do Plano de Contas, o Plano de Contas e os Centros de "
        "Custo, que \"Gerais da Empresa\" propõe usar. A modalidade diz "
        "o uso da conta: Conta Caixa, o dinheiro do caixa; Conta Bancária, a conta do banco (a conta bancária do passo 2), "
        "que num pagamento emite os cheques do próprio escritório; Conta Cheque, a que guarda os cheques recebidos;\n"
        "4. Cadastros > Contas / Centro de Custos > Históricos Padrão: os históricos dos lançamentos, que as "
        "configurações pedem;\n"
        "5. Configurações > Configuração Escritório: o faturamento, as notas e a integração dos recebimentos com o caixa; "
        "e Configurações > Configuração Escritório - Novo, que abre a janela \"Gerais da Empresa\": o financeiro, com as "
        "contas e os históricos que os pagamentos e as movimentações pedem;\n"
        "6. Cadastros > Contas Caixa: ao menos uma conta caixa;\n"
        "7. Cadastros > Clientes: as Pessoas dos clientes, os Clientes e os Contratos Clientes;\n"
        "8. o botão Escritório da barra de ferramentas: selecione o escritório e o período de trabalho.");
}

QString TTarvoSMenu::CentrosDeCustoPorCadastrar() const
{
    QStringList escritorios;
    try {
        // One registered cost centre, of whatever office, is enough to end the search.
        if (PegarTemRegistro(QStringLiteral("DOVRACENTROCUSTO"))) return QString();
        // Picks offices that use cost centres directly, or in accounting while CONTABILIZA is on;
        // coalesce makes a null CONTABILIZA count as '0', that is, off.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOESCRIT from DOVRACFGFINANCEIRO where UTILCENTROCUSTO = '1' "
            "or (UTILCENTROCUSTOCTB = '1' and coalesce(CONTABILIZA, '0') <> '0') order by CODIGOESCRIT"));
        while (q.next()) escritorios << q.value(0).toString();
    } catch (const EnException&) {
        // A failed query gives no advice, even if some offices were already read.
        return QString();
    }
    if (escritorios.isEmpty()) return QString();
    // Office 1 alone gives "O escritório 1 usa"; offices 1 and 3 give "Os escritórios 1, 3 usam".
    return QStringLiteral("%1 centro de custo (\"Utiliza Centro de Custo\": Sim, em Configurações > Configuração "
                          "Escritório - Novo), mas nenhum centro de custo está cadastrado, e os pagamentos e recebimentos "
                          "pedem o rateio por centro. Cadastre os centros em Cadastros > Contas / Centro de Custos > Centro "
                          "de Custos; ou, sem centros de custo, responda Não em \"Utiliza Centro de Custo\".")
        .arg(escritorios.size() == 1
                 ? QStringLiteral("O escritório %1 usa").arg(escritorios.first())
                 : QStringLiteral("Os escritórios %1 usam").arg(escritorios.join(QStringLiteral(", "))));
}

void TTarvoSMenu::showEvent(QShowEvent* e)
{
    TnFrmMenuZelbor::showEvent(e);
    if (!m_primeiraExibicao) return;
    // Qt sends a show event each time the window is shown again. The flag drops before the
    // queries, so they run once even when there is nothing to say.
    m_primeiraExibicao = false;
    const QString passos = PrimeirosPassos();
    if (passos.isEmpty()) return;
    // Said beside the window, not in the way: the menus stay at hand.
    QTimer::singleShot(0, this, [this, passos] {
        // Runs from the event loop after showEvent has returned, which is why the text is captured
        // by copy. With the window as the timer's context, nothing runs if the window is destroyed
        // first.
        auto* caixa = new QMessageBox(QMessageBox::Information, windowTitle(), passos, QMessageBox::NoButton, this);
        caixa->setObjectName(QStringLiteral("msgPrimeirosPassos"));
        caixa->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        caixa->setModal(false);
        // show() returns at once and no one keeps the pointer, so the box deletes itself when
        // closed.
        caixa->setAttribute(Qt::WA_DeleteOnClose);
        caixa->show();
    });
}
