/*
 * Base window for editing one record of a data module, with its detail grids, docked panels,
 * toolbar and status bar. The constructor lays out an empty shell and Configurar must follow it:
 * it opens the dataset, builds the editors and adds the observer through which dataset changes
 * reach AoNotificar, which refreshes buttons and status panel. Toolbar commands run their work
 * through executar, which turns exceptions into a message and a false result, and then bring
 * editors and buttons in line with the record again. A save refused because the record was changed
 * elsewhere leaves a notice tied to that record's key, shown while the record is current. Desligar
 * undoes all of this in a fixed order and is also what the destructor runs.
 */
#include "ui/nFrmRegistroBase.h"
#include "ui/nEdicaoAberta.h"
#include "ui/nFrmGrid.h"
#include "ui/nDataSetModel.h"
#include "ui/nEditores.h"
#include "ui/nFormularios.h"
#include "ui/nPainelDocadoForm.h"
#include "ui/nStatusBar.h"
#include "core/nAlteracoesPendentes.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "registration/nDMClientDataSet.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include "data/nConexao.h"
#include <optional>

namespace {

// The general print handler, used by Imprimir for a report without a handler of its own. Being a
// local static, it is created on first use, so a handler can be set from another unit's static
// initialisation whatever the order.
TnFrmRegistroBase::TnImpressao& impressao()
{
    static TnFrmRegistroBase::TnImpressao f;
    return f;
}

// Print handlers by report name. Keys are in lower case: whoever reads or writes this table must
// lower the name first, as RegistrarImpressao, TemImpressao and Imprimir do, or the entry is not
// found.
QHash<QString, TnFrmRegistroBase::TnImpressao>& impressoesPorNome()
{
    static QHash<QString, TnFrmRegistroBase::TnImpressao> h;
    return h;
}

} // namespace

// Replaces the general handler for all forms of the program. An empty function takes it away, and
// Imprimir then tells the user that a report without its own handler is not available.
void TnFrmRegistroBase::SetImpressao(TnImpressao f) { impressao() = std::move(f); }

// An empty `f` removes the report's entry instead of storing it, so TemImpressao answers true just
// for names with something to call. Registering a name again replaces its handler.
void TnFrmRegistroBase::RegistrarImpressao(const QString& relatorio, TnImpressao f)
{
    if (f) impressoesPorNome().insert(relatorio.toLower(), std::move(f));
    else impressoesPorNome().remove(relatorio.toLower());
}

bool TnFrmRegistroBase::TemImpressao(const QString& relatorio) { return impressoesPorNome().contains(relatorio.toLower()); }

// Creates the widgets without touching the dataset's rows: the editors come later, in Configurar.
// Buttons appear in the order of the criarAcao calls, because that method also adds the action to
// the toolbar, so moving a call moves its button.
TnFrmRegistroBase::TnFrmRegistroBase(TnDMClientDataSet* dm, QWidget* parent)
    : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frm") + dm->Name());
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    nRodaSomenteComFoco();
    setWindowTitle(dm->Recurso().Caption.isEmpty() ? dm->Name() : dm->Recurso().Caption);
    setSizeGripEnabled(true);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("nToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    raiz->addWidget(m_toolBar);

    m_acoes.insert(nActFInserir, criarAcao(QStringLiteral("nActFInserir"), QStringLiteral("Inserir"), QStringLiteral("Ctrl+N"), [this] { return Inserir(); }));
    m_acoes.insert(nActFExcluir, criarAcao(QStringLiteral("nActFExcluir"), QStringLiteral("Excluir"), QStringLiteral("Ctrl+Del"), [this] { return Excluir(); }));
    m_acoes.insert(nActFGravar, criarAcao(QStringLiteral("nActFGravar"), QStringLiteral("Gravar"), QStringLiteral("Ctrl+S"), [this] { return Gravar(); }));
    m_acoes.insert(nActFCancelar, criarAcao(QStringLiteral("nActFCancelar"), QStringLiteral("Cancelar"), QString(), [this] { return Cancelar(); }));
    // Cancelar drops what is being typed: it never stops on it.
    nDescartaEdicaoAberta(m_acoes.value(nActFCancelar));
    m_toolBar->addSeparator();
    // The order matters: AtualizarAcoes addresses these by position, 0 and 1 going back, 2 and 3
    // going forward, and picks the tip's words by the same split.
    m_navegacao << criarAcao(QStringLiteral("nActFPrimeiro"), QStringLiteral("Primeiro"), QStringLiteral("Ctrl+Home"), [this] { return Primeiro(); })
                << criarAcao(QStringLiteral("nActFAnterior"), QStringLiteral("Anterior"), QStringLiteral("Ctrl+PgUp"), [this] { return Anterior(); })
                << criarAcao(QStringLiteral("nActFProximo"), QStringLiteral("Próximo"), QStringLiteral("Ctrl+PgDown"), [this] { return Proximo(); })
                << criarAcao(QStringLiteral("nActFUltimo"), QStringLiteral("Último"), QStringLiteral("Ctrl+End"), [this] { return Ultimo(); });
    m_toolBar->addSeparator();
    m_acoes.insert(nActFConsultar, criarAcao(QStringLiteral("nActFConsultar"), QStringLiteral("Consultar"), QString(), [this] { return Consultar(); }));
    m_acoes.insert(nActFImprimir, criarAcao(QStringLiteral("nActFImprimir"), QStringLiteral("Imprimir"), QStringLiteral("Ctrl+P"), [this] { return Imprimir(); }));
    // Each action starts out permitted. ConfigurarActionForm changes these entries, and
    // AtualizarAcoes combines them with the state of the record.
    for (int a : m_acoes.keys()) m_permitido.insert(a, true);

    m_corpo = new QWidget(this);
    m_corpo->setObjectName(QStringLiteral("nCorpo"));
    m_layoutCorpo = new QVBoxLayout(m_corpo);
    m_layoutCorpo->setContentsMargins(4, 4, 4, 4);
    raiz->addWidget(m_corpo, 1);

    // Holds the display controls and stays hidden until AdicionarControleExibicao puts the first
    // one in, so a form without them has no empty strip.
    m_exibicao = new QWidget(m_corpo);
    m_layoutExibicao = new QFormLayout(m_exibicao);
    m_exibicao->hide();

    m_detalhes = new QTabWidget(this);
    m_detalhes->setObjectName(QStringLiteral("nDetalhes"));
    m_detalhes->hide();
    // Body and details share the spare height equally here. Configurar changes that through
    // AcomodarDetalhes once it knows the form has details.
    raiz->addWidget(m_detalhes, 1);

    m_status = new TnStatusBar(this);
    m_status->setObjectName(QStringLiteral("nStatusBarForm"));
    // This first panel gets index 0, which AtualizarPainelCadastro uses for the refused save
    // notice and for who saved the record. Panels added by a module come after it.
    m_status->AddPanel(350);
    raiz->addWidget(m_status);
}

TnFrmRegistroBase::~TnFrmRegistroBase() { Desligar(); }

// Makes an action that is both a toolbar button and an action of the form. The name given here is
// what AcaoPorNome searches for.
QAction* TnFrmRegistroBase::criarAcao(const QString& nome, const QString& texto, const QString& atalho,
                                       const std::function<bool()>& f)
{
    auto* a = new QAction(texto, this);
    a->setObjectName(nome);
    if (!atalho.isEmpty()) {
        a->setShortcut(QKeySequence(atalho));
        // The shortcut works while the focus is in a widget holding the action or in one of its
        // children. This is why the action is also added to the form below: with the toolbar
        // alone, the keys would not work from the editors.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // The bool result is for callers in code. A click drops it, as the command has already shown
    // its own error.
    connect(a, &QAction::triggered, this, [f] { f(); });
    m_toolBar->addAction(a);
    addAction(a);
    return a;
}

// Runs once; later calls return at once. The module learns of its form before AntesConfigurar so
// its hooks can reach it, and the dataset is opened before Construir. The record is read into the
// editors after DepoisConfigurar, so what the module adds or changes there is already in place.
void TnFrmRegistroBase::Configurar()
{
    if (m_configurado) return;
    m_dm->nSetForm(this);
    m_dm->AntesConfigurar(this);
    m_dm->Abrir();
    // Marks the building of editors and panels as a read, so that code testing m_lendo can tell it
    // from the user's typing. It must be lowered again before the form is used.
    m_lendo = true;
    Construir(m_corpo, m_layoutCorpo);
    m_layoutCorpo->addWidget(m_exibicao);
    m_paineis = nDocarPaineis(m_dm, this, qobject_cast<QBoxLayout*>(layout()), m_corpo);
    m_lendo = false;
    // Added after the widgets exist, since AoNotificar refreshes them. The flag test covers
    // notifications that arrive while Desligar is already at work.
    m_obs = m_dm->nClientDataSet->AddObserver([this](TnEventoDataSet e, TnField* f) {
        if (!m_desligado) AoNotificar(e, f);
    });
    m_configurado = true;
    m_dm->DepoisConfigurar(this);
    m_dm->ConfigurarCampo(nullptr);
    LerRegistro();
    AtualizarEstadosCampos();
    AtualizarAcoes();
    AtualizarPainelCadastro();
    if (!m_listaDetalhes.isEmpty()) AcomodarDetalhes();
    // Filters the tool buttons, not the actions: Enter and Leave reach the widget, and eventFilter
    // uses them to tell why a disabled button is off. The navigation buttons are not among these.
    for (QAction* a : m_acoes)
        if (QWidget* b = m_toolBar->widgetForAction(a)) b->installEventFilter(this);
    aplicarTamanho();
}

// With factor 0 the body keeps to the height it asks for, and the extra height of a taller window
// goes to the detail tabs.
void TnFrmRegistroBase::AcomodarDetalhes()
{
    if (auto* raiz = qobject_cast<QBoxLayout*>(layout())) {
        raiz->setStretchFactor(m_corpo, 0);
        raiz->setStretchFactor(m_detalhes, 1);
    }
}

// Chooses the opening size. A size kept from an earlier use wins; otherwise a form with details is
// enlarged, and one without them keeps the size its layout gives.
void TnFrmRegistroBase::aplicarTamanho()
{
    if (!isWindow()) return;   // a grid inside another form
    // The size and state this user left the form at.
    if (nRestaurarTamanhoJanela(this)) return;
    if (m_listaDetalhes.isEmpty()) return;
    // The record whole and some rows of its grids.
    QRect tela(0, 0, 1280, 1024);
    if (QScreen* s = QGuiApplication::primaryScreen()) tela = s->availableGeometry();
    // Aims at 960 wide, limited by the screen, without narrowing the form. A 1920 screen gives
    // 960, an 800 screen gives 800, and a form already 1100 wide stays at 1100.
    const int largura = std::max(width(), std::min(960, tela.width()));
    // The widgets were just added, so the layout is brought up to date before it is measured.
    // Wrapped labels make the height depend on the width, hence the question asked for the width
    // chosen above.
    layout()->activate();
    const int altura = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(largura) : sizeHint().height();
    resize(largura, std::max(height(), altura));
}

void TnFrmRegistroBase::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (isWindow()) AcomodarNaTela(nAreaUtilJanela(this));
    nCaberNaTela(this);
}

// Stores the size before the window is hidden. A form that was not configured, was already shut
// down or sits inside another has no size of its own worth keeping.
void TnFrmRegistroBase::hideEvent(QHideEvent* e)
{
    if (m_configurado && !m_desligado && isWindow()) nGuardarTamanhoJanela(this);
    QDialog::hideEvent(e);
}

// Sets the module's own words for why an action is off. They are used while the action is
// disabled, and an empty text gives the choice back to the form's own reasons.
void TnFrmRegistroBase::MotivoActionForm(TnActionForm acao, const QString& motivo)
{
    m_motivos.insert(acao, motivo);
    AtualizarAcoes();
}

// Gives the reason worth telling without being asked: the module's words first, then the case of
// deleting a record not stored yet. Empty for an enabled or unknown action. DicaDesligada adds the
// more ordinary reasons, which go to the tip alone.
QString TnFrmRegistroBase::MotivoDesligada(TnActionForm acao) const
{
    QAction* a = m_acoes.value(acao);
    if (!a || a->isEnabled()) return QString();
    const QString proprio = m_motivos.value(acao);
    if (!proprio.isEmpty()) return proprio;
    TnClientDataSet* ds = m_dm->nClientDataSet;
    if (acao == nActFExcluir && m_permitido.value(acao, true) && ds->Active() && !ds->ReadOnly
        && ds->UpdateStatus() == TnUpdateStatus::Inserted)
        return QStringLiteral("Registro ainda não gravado: use Cancelar para descartá-lo.");
    return QString();
}

// Builds the explanation for the button's tip. It reads the action's current enabled state, so it
// has to be called after that state was set, as AtualizarAcoes does.
QString TnFrmRegistroBase::DicaDesligada(TnActionForm acao) const
{
    QAction* a = m_acoes.value(acao);
    if (!a || a->isEnabled()) return QString();
    const QString motivo = MotivoDesligada(acao);
    if (!motivo.isEmpty()) return motivo;
    // A button the module switched off without saying why: nothing known.
    if (!m_permitido.value(acao, true)) return QString();
    // What switches the framework's own buttons on.
    TnClientDataSet* ds = m_dm->nClientDataSet;
    const bool ativo = ds->Active();
    switch (acao) {
    case nActFInserir:
        if (ativo && ds->ReadOnly) return QStringLiteral("Cadastro somente para consulta.");
        break;
    case nActFExcluir:
        if (!ativo) break;
        if (ds->ReadOnly) return QStringLiteral("Cadastro somente para consulta.");
        if (ds->IsEmpty()) return QStringLiteral("Nenhum registro para excluir.");
        break;
    case nActFGravar:
    case nActFCancelar:
        // Read-only is tested before the lack of changes, since asking the user to alter a field
        // would be wrong advice on a dataset that takes no edits.
        if (ativo && ds->ReadOnly) return QStringLiteral("Cadastro somente para consulta.");
        if (ativo) return QStringLiteral("Nenhuma alteração no registro: altere um campo para habilitar.");
        break;
    case nActFConsultar:
        return QStringLiteral("Este cadastro não tem consulta.");
    case nActFImprimir:
        return QStringLiteral("Este cadastro não tem relatórios.");
    default:
        break;
    }
    return QString();
}

// Returns false when there is nothing to tell, which lets keyPressEvent pass the key on instead of
// swallowing it.
bool TnFrmRegistroBase::MostrarMotivo(TnActionForm acao)
{
    const QString motivo = MotivoDesligada(acao);
    if (motivo.isEmpty()) return false;
    m_status->MostrarAviso(motivo, 8000);
    return true;
}

// Entering a button whose action is off shows the reason, and leaving any of these buttons clears
// it. The event is passed on in both cases, so the button's normal hover behaviour stays.
bool TnFrmRegistroBase::eventFilter(QObject* objeto, QEvent* evento)
{
    const QEvent::Type tipo = evento->type();
    if (tipo == QEvent::Enter || tipo == QEvent::Leave) {
        for (auto it = m_acoes.cbegin(); it != m_acoes.cend(); ++it) {
            if (m_toolBar->widgetForAction(it.value()) != objeto) continue;
            if (tipo == QEvent::Enter) MostrarMotivo(TnActionForm(it.key()));
            else m_status->MostrarAviso(QString());
            break;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// A disabled action does not take its shortcut, so the key arrives here as an ordinary press. With
// Gravar off and a reason set by the module, Ctrl+S shows that reason; without a reason the key
// goes on to QDialog.
void TnFrmRegistroBase::keyPressEvent(QKeyEvent* e)
{
    const QKeySequence tecla(e->keyCombination());
    for (auto it = m_acoes.cbegin(); it != m_acoes.cend(); ++it) {
        QAction* a = it.value();
        if (a->isEnabled() || a->shortcut().isEmpty() || a->shortcut() != tecla) continue;
        if (MostrarMotivo(TnActionForm(it.key()))) {
            e->accept();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

// Takes the form apart while its modules still exist; a second call does nothing. The flag goes up
// first so that observers stay quiet, then come the panels, the detail grids with their modules,
// the body with its editors, and last the form's own module when it belongs to the form. Freeing a
// module before the widgets that use it would leave them with a dangling pointer.
void TnFrmRegistroBase::Desligar()
{
    if (m_desligado) return;
    m_desligado = true;
    if (m_obs >= 0 && m_dm->nClientDataSet) m_dm->nClientDataSet->RemoveObserver(m_obs);
    m_obs = -1;
    for (TnPainelDocadoForm* p : m_paineis) p->Desligar();
    // Works on a copy with the member already empty: deleting a grid fires its destroyed handler,
    // which walks m_listaDetalhes and now finds nothing to change.
    const QList<Detalhe> detalhes = m_listaDetalhes;
    m_listaDetalhes.clear();
    for (const Detalhe& d : detalhes) {
        delete d.grade;
        // An item still being typed goes with the window (its closing asked
        // first), and the items' module goes in any case: left registered,
        // the next window of the record would get it back, with that item.
        try {
            d.dm->nClientDataSet->RemoveObserver(d.obs);
            d.dm->nClientDataSet->Cancel();
            d.dm->nClientDataSet->SetMasterSource(nullptr, QString(), QString());
        } catch (...) {
        }
        try {
            DestruirDMDefinitivo(d.dm);
        } catch (...) {
        }
    }
    delete m_corpo;
    // Set to null because the text methods, such as SetTextoControle and TextoControle, may still
    // be called by the module afterwards and test this pointer.
    m_corpo = nullptr;
    // The module may have been given another form meanwhile, and that link must stay.
    if (m_dm->Form() == this) m_dm->nSetForm(nullptr);
    if (m_donoDM) {
        try { DestruirDMDefinitivo(m_dm); } catch (...) {}
    }
}

QString TnFrmRegistroBase::Name() const { return objectName(); }

QAction* TnFrmRegistroBase::Acao(TnActionForm acao) const { return m_acoes.value(acao, nullptr); }

// Ignores case and covers the form's own buttons as well as those of CriarToolButton, since both
// are added with addAction. Null when no action has the name.
QAction* TnFrmRegistroBase::AcaoPorNome(const QString& nome) const
{
    for (QAction* a : actions())
        if (a->objectName().compare(nome, Qt::CaseInsensitive) == 0) return a;
    return nullptr;
}

QList<TnDMClientDataSet*> TnFrmRegistroBase::Detalhes() const
{
    QList<TnDMClientDataSet*> r;
    for (const Detalhe& d : m_listaDetalhes) r << d.dm;
    return r;
}

// Null for an index out of range, and also when the grid was destroyed while its detail entry
// stayed in the list.
TnFrmGrid* TnFrmRegistroBase::GradeDetalhe(int i) const
{
    return i >= 0 && i < m_listaDetalhes.size() ? m_listaDetalhes[i].grade : nullptr;
}

// The common wrapper of the commands: true when `f` ended without an exception. An error is shown
// here, and one that names a field also moves the focus to it, after the message so that the
// dialog does not take the focus back. A plain return inside `f` counts as success, so callers
// that need to tell the two apart keep a flag of their own.
bool TnFrmRegistroBase::executar(const std::function<void()>& f)
{
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        nMostrarErro(e);
        if (const auto* f = dynamic_cast<const EnField*>(&e)) FocarCampo(f->FieldName());
    }
    return false;
}

// Puts the dataset in a state that accepts values. A dataset already inserting or editing is left
// alone, and an empty one gets a new record because there is none to edit.
void TnFrmRegistroBase::GarantirEdicao()
{
    TnClientDataSet* ds = m_dm->nClientDataSet;
    if (ds->State() != TnDataSetState::Browse) return;
    if (ds->IsEmpty()) ds->Append(); else ds->Edit();
}

// Looks at the record and then at its open details, so one changed item is enough to switch Gravar
// on with the record itself untouched. Text still in the editors is not seen here; callers add
// EditoresPendentes for that.
bool TnFrmRegistroBase::HouveAlteracoesTodas() const
{
    if (!m_dm->nClientDataSet->Active()) return false;
    if (m_dm->HouveAlteracoes()) return true;
    for (const Detalhe& d : m_listaDetalhes)
        if (d.dm->nClientDataSet->Active() && d.dm->HouveAlteracoes()) return true;
    return false;
}

// Recomputes the enabled state and the tips of all the buttons from the dataset. The steps are in
// order: DicaDesligada looks at whether an action is enabled, so the states have to be set before
// the tips are made.
void TnFrmRegistroBase::AtualizarAcoes()
{
    if (m_desligado) return;
    TnClientDataSet* ds = m_dm->nClientDataSet;
    const bool ativo = ds->Active();
    const bool vazio = !ativo || ds->IsEmpty();
    // Typing in a field counts as a change at once.
    const bool alterado = HouveAlteracoesTodas() || (!ds->ReadOnly && EditoresPendentes());
    const bool ro = ds->ReadOnly;
    // The module's permission and the record's state must both allow the action, so a module can
    // switch a button off but cannot force it on.
    auto set = [this](int a, bool v) { if (QAction* x = m_acoes.value(a)) x->setEnabled(m_permitido.value(a, true) && v); };
    // A record not stored yet is dropped with Cancelar, not deleted.
    const bool inserindo = ativo && ds->UpdateStatus() == TnUpdateStatus::Inserted;
    set(nActFInserir, ativo && !ro);
    set(nActFExcluir, !vazio && !ro && !inserindo);
    set(nActFGravar, alterado);
    set(nActFCancelar, alterado);
    set(nActFConsultar, !m_dm->Recurso().CadCons.isEmpty() && nClasseRegistrada(m_dm->Recurso().CadCons));
    set(nActFImprimir, !m_dm->Recurso().Relatorios.isEmpty());
    // Positions count from 1, and 0 stands for no record. At record 1 of 3 the back pair is off
    // and the forward pair on; at 3 of 3 it is the reverse; with a closed dataset all four are
    // off.
    const int rec = ativo ? ds->RecNo() : 0;
    const int n = ativo ? ds->RecordCount() : 0;
    // The reason a button is off goes with its tip.
    for (auto it = m_acoes.cbegin(); it != m_acoes.cend(); ++it) {
        const QString motivo = DicaDesligada(TnActionForm(it.key()));
        QString dica = it.value()->text();
        if (!it.value()->shortcut().isEmpty())
            dica += QStringLiteral(" (%1)").arg(it.value()->shortcut().toString(QKeySequence::NativeText));
        if (!motivo.isEmpty()) dica += QStringLiteral(": ") + motivo;
        it.value()->setToolTip(dica);
        it.value()->setStatusTip(motivo);
    }
    m_navegacao[0]->setEnabled(rec > 1);
    m_navegacao[1]->setEnabled(rec > 1);
    m_navegacao[2]->setEnabled(rec > 0 && rec < n);
    m_navegacao[3]->setEnabled(rec > 0 && rec < n);
    for (int i = 0; i < m_navegacao.size(); ++i) {
        QAction* a = m_navegacao[i];
        const QString motivo = a->isEnabled() ? QString()
                               : n == 0    ? QStringLiteral("Nenhum registro.")
                               : i < 2     ? QStringLiteral("Já está no primeiro registro.")
                                           : QStringLiteral("Já está no último registro.");
        QString dica = a->text();
        if (!a->shortcut().isEmpty()) dica += QStringLiteral(" (%1)").arg(a->shortcut().toString(QKeySequence::NativeText));
        if (!motivo.isEmpty()) dica += QStringLiteral(": ") + motivo;
        a->setToolTip(dica);
        a->setStatusTip(motivo);
    }
}

namespace {
// The words of a refused save, on the status bar while its record is shown.
const QString kAvisoAlterado = QStringLiteral("Gravação recusada: registro alterado por outro usuário.");
const QString kAvisoMostraGravado = QStringLiteral("Gravação recusada: o registro mostra agora o que está gravado.");
} // namespace

// Decides what panel 0 shows: first the notice of a refused save, while its record is current, and
// otherwise who saved the record and when. During an import it does nothing.
void TnFrmRegistroBase::AtualizarPainelCadastro()
{
    if (m_desligado || m_dm->GetImportacao()) return;
    // A refused save is told while its record is shown.
    if (!m_avisoGravacao.isEmpty()) {
        // Compares key values, not positions, so the notice follows its record if the rows are
        // reordered. Moving to a record with another key drops the notice for good.
        if (chaveAtual() == m_chaveAviso) {
            m_status->SetPanelText(0, m_avisoGravacao);
            return;
        }
        m_avisoGravacao.clear();
    }
    // A refusal no longer true (the record dropped, saved or left) leaves the
    // panel, whether or not the record shows who saved it.
    if (m_status->PanelText(0) == kAvisoAlterado || m_status->PanelText(0) == kAvisoMostraGravado)
        m_status->SetPanelText(0, QString());
    if (!TemCampo(m_dm, QStringLiteral("CODIGOUSUARIO")) || !TemCampo(m_dm, QStringLiteral("DATAHORALCTO"))) return;
    // Shown once: a module that keeps the stamp in a panel of its own has it
    // there only.
    QString texto;
    try {
        TnClientDataSet* ds = m_dm->nClientDataSet;
        if (!m_carimboDoModulo && ds->Active() && !ds->IsEmpty() && ds->UpdateStatus() != TnUpdateStatus::Inserted)
            texto = m_dm->FormatarNomeDataCadastro(QStringLiteral("CODIGOUSUARIO"), QStringLiteral("DATAHORALCTO"));
    } catch (const EnException&) {
    }
    m_status->SetPanelText(0, texto);
}

// Entry point of dataset notifications once the form is configured. A field event refreshes the
// buttons alone, as typing changes neither the record shown nor its saved stamp.
void TnFrmRegistroBase::AoNotificar(TnEventoDataSet e, TnField*)
{
    if (EventoDeLinha(e)) return; // the state or scroll notification that follows says it all
    // The record changed, left or begun anew: the last save's word goes.
    if (e != TnEventoDataSet::Dados) m_status->SetMensagem(QString());
    AtualizarAcoes();
    if (e != TnEventoDataSet::Campo) AtualizarPainelCadastro();
}

// Focuses nothing by itself. executar passes it the field named by an EnField, after the message
// was shown.
void TnFrmRegistroBase::FocarCampo(const QString&) {}

// The key values of the current record, in the order of CamposChave; empty when there is no
// record. Used to recognise a record later, whatever its position.
QVariantList TnFrmRegistroBase::chaveAtual() const
{
    QVariantList chave;
    TnClientDataSet* ds = m_dm->nClientDataSet;
    if (!ds->Active() || ds->IsEmpty()) return chave;
    for (const QString& c : CamposChave(m_dm)) chave << ds->FieldByName(c)->Value();
    return chave;
}

// Deals with a save or deletion refused because the stored record is no longer the one that was
// read. The key is taken before the panel is refreshed, because AtualizarPainelCadastro shows the
// notice just when both keys match.
void TnFrmRegistroBase::registroAlterado(const QString& mensagem)
{
    m_chaveAviso = chaveAtual();
    m_avisoGravacao = kAvisoAlterado;
    AtualizarPainelCadastro();
    int resposta = -1;
    try {
        resposta = nMessageDlg(mensagem + QStringLiteral("\n\nTrazer o registro como está gravado agora? "
                                                         "As alterações feitas nesta janela serão descartadas."),
                               mtWarning, {QStringLiteral("Sim"), QStringLiteral("Não")});
    } catch (const EnException& e) {
        nMostrarErro(e);
    }
    // Answer 0 is "Sim", the first button. Any other answer, or -1 from a failed dialog, keeps the
    // user's changes and the notice. The flag is tested because the form may have been shut down
    // while the dialog was open.
    if (resposta != 0 || m_desligado) return;
    // Dropped, the changes give way to the data as stored now (the
    // registration knows them stale and reads them again).
    if (!Cancelar()) return;
    // Taken again and set after Cancelar, which clears the notice and may leave another record
    // current.
    m_chaveAviso = chaveAtual();
    m_avisoGravacao = kAvisoMostraGravado;
    AtualizarPainelCadastro();
}

bool TnFrmRegistroBase::Inserir()
{
    m_avisoGravacao.clear();
    const bool ok = executar([this] {
        // What was typed goes into the current record before Append leaves it, and a refused value
        // throws and stops the insertion there.
        GravarEditores();
        m_dm->nClientDataSet->Append();
        m_dm->ConfigurarCampo(nullptr);
    });
    LerRegistro();
    AtualizarEstadosCampos();
    AtualizarAcoes();
    return ok;
}

// The outcome is kept in `ok` rather than read from executar, because a user who declines the
// question also ends the lambda without an error. False therefore covers refusal, failure and an
// empty dataset.
bool TnFrmRegistroBase::Excluir()
{
    TnClientDataSet* ds = m_dm->nClientDataSet;
    if (!ds->Active() || ds->IsEmpty()) return false;
    bool ok = false;
    std::optional<QString> alterado;
    executar([&] {
        if (!nConfirmar(QStringLiteral("Confirma a exclusão do registro?"))) return;
        try {
            m_dm->Excluir();
        } catch (const EnRegistroAlterado& e) {
            alterado = e.Message();
            return;
        }
        ok = true;
        m_dm->ConfigurarCampo(nullptr);
    });
    if (ok) m_avisoGravacao.clear();
    LerRegistro();
    AtualizarEstadosCampos();
    AtualizarAcoes();
    AtualizarPainelCadastro();
    // Asked last, when the form already shows the true state of the record. The inner catch kept
    // this error from executar, so the user sees one question and not an error message followed by
    // it.
    if (alterado) registroAlterado(*alterado);
    return ok;
}

// Moves the text of the editors and of the detail grids into the datasets, checks the lists and
// has the module store everything. Any refusal on the way throws before m_dm->Gravar, so nothing
// is sent half checked.
bool TnFrmRegistroBase::Gravar()
{
    // Read before the save, which leaves nothing pending. It keeps the "Registro gravado" message
    // from appearing when there was nothing to store.
    const bool havia = HouveAlteracoesTodas() || EditoresPendentes();
    std::optional<QString> alterado;
    const bool ok = executar([this, &alterado] {
        GravarEditores();
        ConferirListas();
        for (const Detalhe& d : m_listaDetalhes)
            if (d.grade) d.grade->GravarEditores();
        try {
            m_dm->Gravar(); // the record and its details in one transaction
        } catch (const EnRegistroAlterado& e) {
            alterado = e.Message();
        }
    });
    // A record changed elsewhere was caught inside the lambda, so `ok` alone would be true for it.
    const bool gravou = ok && !alterado;
    if (gravou) {
        m_salvou = true;
        m_avisoGravacao.clear();
    }
    LerRegistro();
    AtualizarEstadosCampos();
    AtualizarAcoes();
    AtualizarPainelCadastro();
    if (gravou && havia) m_status->SetMensagem(TextoGravado());
    if (alterado) registroAlterado(*alterado);
    return gravou;
}

// Names the record by its visible, filled key fields: with a key captioned Código holding 15, the
// text is "Registro gravado: Código 15.". Without such a field, the short sentence is used.
QString TnFrmRegistroBase::TextoGravado() const
{
    QStringList chave;
    TnClientDataSet* ds = m_dm->nClientDataSet;
    if (ds->Active() && !ds->IsEmpty())
        for (const QString& c : CamposChave(m_dm)) {
            const TnField* f = ds->FieldByName(c);
            if (f->Visible && !f->IsNull()) chave << QStringLiteral("%1 %2").arg(f->Caption(), f->DisplayText().trimmed());
        }
    return chave.isEmpty() ? QStringLiteral("Registro gravado.") : QStringLiteral("Registro gravado: %1.").arg(chave.join(QStringLiteral(", ")));
}

// Drops typed text first, then the changes of the open details and last those of the record
// itself. The editors are read again even after an error, so they show what the datasets really
// hold.
bool TnFrmRegistroBase::Cancelar()
{
    m_avisoGravacao.clear();
    DescartarDigitado();
    const bool ok = executar([this] {
        for (const Detalhe& d : m_listaDetalhes)
            if (d.dm->nClientDataSet->Active()) d.dm->Cancelar();
        m_dm->Cancelar();
        // The record is back as it was: so are the states of its fields.
        m_dm->ConfigurarCampo(nullptr);
    });
    LerRegistro();
    AtualizarEstadosCampos();
    AtualizarAcoes();
    AtualizarPainelCadastro();
    return ok;
}

// Shared path of the four navigation commands. If the typed text or the posting of the record is
// refused, the exception skips `passo` and the form stays on the record with the problem.
bool TnFrmRegistroBase::mover(const std::function<void(TnClientDataSet*)>& passo)
{
    TnClientDataSet* ds = m_dm->nClientDataSet;
    if (!ds->Active()) return false;
    // Leaving a record posts what was typed on it.
    return executar([&] {
        GravarEditores();
        ds->CheckBrowseMode();
        passo(ds);
    });
}

bool TnFrmRegistroBase::Primeiro() { return mover([](TnClientDataSet* ds) { ds->First(); }); }
bool TnFrmRegistroBase::Anterior() { return mover([](TnClientDataSet* ds) { ds->Prior(); }); }
bool TnFrmRegistroBase::Proximo() { return mover([](TnClientDataSet* ds) { ds->Next(); }); }
bool TnFrmRegistroBase::Ultimo() { return mover([](TnClientDataSet* ds) { ds->Last(); }); }

namespace {
// Reads the record of `chaves` = `valores` again, and the rows of its
// details, in place of the ones held (nothing of them pending).
void relerRegistro(TnDMClientDataSet* cadastro, const QStringList& chaves, const QVariantList& valores)
{
    // Reads again just the rows whose `campos` equal `vals`, paired by position. When a field is
    // not in the dataset, or the rows cannot be read that way, the whole dataset is refreshed
    // instead.
    const auto reler = [](TnClientDataSet* ds, const QStringList& campos, const QVariantList& vals) {
        TnChaveLinhas chave;
        for (qsizetype i = 0; i < campos.size(); ++i) {
            const int indice = ds->FieldIndex(campos[i].trimmed());
            if (indice < 0) {
                ds->Refresh();
                return;
            }
            chave.Campos.push_back(indice);
            chave.Valores << vals.value(i);
        }
        if (!ds->RelerLinhas({chave})) ds->Refresh();
    };
    TnClientDataSet* mestre = cadastro->nClientDataSet;
    reler(mestre, chaves, valores);
    // The details below take their link values from the current row of their master, so it has to
    // be back on this record before the loop starts.
    mestre->Locate(chaves.join(u';'), valores);
    for (TnDMClientDataSet* dm : cadastro->UnidadeGravacao()) {
        TnClientDataSet* ds = dm->nClientDataSet;
        TnClientDataSet* pai = ds->MasterSource();
        // Leaves out the record itself, already read, and details that are closed or have no
        // current master row to take values from.
        if (dm == cadastro || !ds->Active() || !pai || !pai->Active() || pai->IsEmpty()) continue;
        static const QRegularExpression separador(QStringLiteral("[;,]"));
        const QStringList mestreCampos = ds->MasterFields().split(separador, Qt::SkipEmptyParts);
        const QStringList detalheCampos = ds->DetailFields().split(separador, Qt::SkipEmptyParts);
        QVariantList vals;
        // Values come from the master's fields and are matched with the detail's field names by
        // position. A link of ID to CODPAI with ID at 7 rereads the detail rows where CODPAI is 7.
        for (const QString& c : mestreCampos) vals << pai->FieldByName(c.trimmed())->Value();
        reler(ds, detalheCampos, vals);
    }
}
} // namespace

// Lets the user pick a record in the consultation form, goes to it by key and shows it as stored
// now. Returns true when the record was found in this form's dataset; backing out of the choice
// changes nothing.
bool TnFrmRegistroBase::Consultar()
{
    const QString par = m_dm->Recurso().CadCons;
    if (par.isEmpty()) return false;
    bool ok = false;
    const QStringList chaves = CamposChave(m_dm);
    QVariantList valores;
    bool escolheu = false;
    executar([&] {
        escolheu = EscolherRegistro(par, [&](TnDMClientDataSet* v) {
            for (const QString& c : chaves) {
                TnField* f = v->nClientDataSet->FindField(c);
                // A key field the consultation does not have still adds an empty value, so that
                // `valores` keeps the same length and order as `chaves`, which Locate and
                // relerRegistro pair by position.
                valores << (f ? f->Value() : QVariant());
            }
        }, this);
    });
    if (!escolheu || chaves.isEmpty()) return false;
    // Edits whose save was refused because another desktop changed the
    // record meanwhile can never be stored: the record consulted is shown as
    // it is stored, those edits dropped as Cancelar drops them.
    bool desatualizado = false;
    for (TnDMClientDataSet* dm : m_dm->UnidadeGravacao())
        if (dm->nClientDataSet->Active() && dm->Desatualizado() && dm->HouveAlteracoes()) desatualizado = true;
    if (desatualizado && !Cancelar()) return false;
    executar([&] {
        GravarEditores();
        m_dm->nClientDataSet->CheckBrowseMode();
        ok = m_dm->nClientDataSet->Locate(chaves.join(u';'), valores);
    });
    // With nothing typed, the record consulted (and its details) is shown as
    // it is stored now, another desktop's save since it was read included.
    bool pendente = false;
    // Checked after the typed text was written, so it counts as well. Reading rows again replaces
    // the ones held, which would lose unsaved changes in the record or its details.
    for (TnDMClientDataSet* dm : m_dm->UnidadeGravacao())
        if (dm->nClientDataSet->Active() && dm->HouveAlteracoes()) pendente = true;
    if (ok && !desatualizado && !pendente)
        executar([&] { relerRegistro(m_dm, chaves, valores); });
    if (desatualizado) {
        m_chaveAviso = chaveAtual();
        m_avisoGravacao = kAvisoMostraGravado;
        AtualizarPainelCadastro();
    }
    return ok;
}

// Picks a report, asking just when there are several, and hands it to its own handler or else to
// the general one. The result says that no error came up, so it is also true when the user gives
// up at the choice.
bool TnFrmRegistroBase::Imprimir()
{
    const QStringList relatorios = m_dm->Recurso().Relatorios;
    if (relatorios.isEmpty()) return false;
    return executar([&] {
        // The user chooses among the reports' captions, never their names.
        const TnFormResource& recurso = m_dm->Recurso();
        int i = 0;
        if (relatorios.size() > 1) {
            QStringList captions;
            for (int r = 0; r < relatorios.size(); ++r) captions << recurso.CaptionRelatorio(r);
            i = EscolherItem(QStringLiteral("Imprimir"), captions);
            if (i < 0) return;
        }
        const auto proprio = impressoesPorNome().constFind(relatorios[i].toLower());
        if (proprio != impressoesPorNome().cend()) proprio.value()(relatorios[i], m_dm);
        else if (impressao()) impressao()(relatorios[i], m_dm);
        else nShowMessage(QStringLiteral("O relatório \"%1\" não está disponível.").arg(recurso.CaptionRelatorio(i)));
    });
}

// True lets the form close. A form that is not visible, not configured or already shut down has
// nobody to ask and closes at once.
bool TnFrmRegistroBase::ConfirmarFechamento()
{
    if (m_desligado || !m_configurado || !isVisible()) return true;
    bool alterado = false;
    try {
        GravarEditores();
    } catch (const EnException&) {
        // Text that an editor refuses is still the user's work, so it counts as a change and leads
        // to the question instead of an error.
        alterado = true;
    }
    alterado = alterado || HouveAlteracoesTodas();
    if (!alterado) return true;
    int r = -1;
    try {
        r = nMessageDlg(nMsgAlteracoesPendentes(), mtConfirmation,
                        {QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Cancelar")});
    } catch (const EnException& e) {
        nMostrarErro(e);
        return false;
    }
    // Buttons are numbered from 0 in the order given: 0 saves, 1 discards, and 2 or a dialog
    // closed without an answer keeps the form open.
    if (r == 0) return Gravar(); // a refusal keeps the form open on the failing field
    if (r == 1) {
        Cancelar();
        return true;
    }
    return false;
}

void TnFrmRegistroBase::reject()
{
    // A grid held inside another window (a record's detail grid) is never
    // hidden alone: Esc there closes the window, which asks once about what
    // is pending in all of it.
    if (!isWindow()) {
        if (auto* janela = qobject_cast<QDialog*>(window())) janela->close();
        return;
    }
    if (!ConfirmarFechamento()) return;
    QDialog::reject();
}

// The permission lasts until the next call for the same action. Passing true just lifts the
// module's veto: Gravar, for instance, stays off until something changes.
void TnFrmRegistroBase::ConfigurarActionForm(TnActionForm acao, bool enabled)
{
    m_permitido.insert(acao, enabled);
    AtualizarAcoes();
}

// Adds a module's button. Its name is "tb" plus the caption without spaces, so "Nova Nota" becomes
// "tbNovaNota" for AcaoPorNome. Its handler runs through executar, so an exception is shown as in
// the form's own commands.
void TnFrmRegistroBase::CriarToolButton(const QString& caption, const QString& hint, int,
                                        const QString& shortCut, std::function<void()> handler)
{
    auto* a = new QAction(caption, this);
    QString nome = caption;
    nome.remove(u' ');
    a->setObjectName(QStringLiteral("tb") + nome);
    a->setToolTip(hint.isEmpty() ? caption : hint);
    if (!shortCut.isEmpty()) {
        a->setShortcut(QKeySequence(shortCut));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    connect(a, &QAction::triggered, this, [this, handler] { if (handler) executar(handler); });
    m_toolBar->addAction(a);
    addAction(a);
}

int TnFrmRegistroBase::AdicionarPainelStatus(int largura) { return m_status->AddPanel(largura); }
// A text starting with "Gravado por " in a panel other than 0 shows that the module displays the
// stamp itself. Panel 0 is then emptied, and the flag keeps AtualizarPainelCadastro from writing
// it there again.
void TnFrmRegistroBase::SetTextoPainelStatus(int indice, const QString& texto)
{
    if (indice > 0 && !m_carimboDoModulo && texto.startsWith(QLatin1String("Gravado por "))) {
        m_carimboDoModulo = true;
        m_status->SetPanelText(0, QString());
    }
    m_status->SetPanelText(indice, texto);
}
QString TnFrmRegistroBase::TextoPainelStatus(int indice) const { return m_status->PanelText(indice); }

void TnFrmRegistroBase::AdicionarControleExibicao(QLabel* rotulo, QWidget* controle)
{
    m_layoutExibicao->addRow(rotulo, controle);
    m_exibicao->show();
}

// Adds a read-only line the user cannot tab into, filled later by name through SetTextoControle.
// The returned number comes from a count shared with CriarAviso, so the two kinds are numbered in
// one sequence.
int TnFrmRegistroBase::CriarControleExibicao(const QString& caption, const QString& nome)
{
    auto* rotulo = new QLabel(caption, m_corpo);
    rotulo->setObjectName(QStringLiteral("lbl") + nome);
    auto* e = new QLineEdit(m_corpo);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    AdicionarControleExibicao(rotulo, e);
    return m_qtdExibicao++;
}

// Adds a warning line that takes no room until SetTextoControle gives it a text. Plain text format
// makes characters such as < appear as they are, and wrapping lets a long warning grow downwards.
int TnFrmRegistroBase::CriarAviso(const QString& nome)
{
    auto* aviso = new QLabel(m_corpo);
    aviso->setObjectName(nome);
    aviso->setTextFormat(Qt::PlainText);
    aviso->setWordWrap(true);
    aviso->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    aviso->setStyleSheet(QStringLiteral("QLabel { color: #c00000; font-weight: bold; }"));
    aviso->hide();
    m_layoutCorpo->addWidget(aviso);
    return m_qtdExibicao++;
}

// Looks for a line edit of that name first and then for a label. An empty text hides the label,
// which is how a warning is taken away; an unknown name is ignored.
void TnFrmRegistroBase::SetTextoControle(const QString& nome, const QString& texto)
{
    if (!m_corpo) return;
    if (auto* e = m_corpo->findChild<QLineEdit*>(nome)) {
        e->setText(texto);
    } else if (auto* aviso = m_corpo->findChild<QLabel*>(nome)) {
        aviso->setText(texto);
        aviso->setVisible(!texto.isEmpty());
    }
}

void TnFrmRegistroBase::SetDicaControle(const QString& nome, const QString& dica)
{
    if (!m_corpo) return;
    if (auto* e = m_corpo->findChild<QLineEdit*>(nome)) e->setToolTip(dica);
}

QString TnFrmRegistroBase::TextoControle(const QString& nome) const
{
    if (!m_corpo) return QString();
    if (auto* e = m_corpo->findChild<QLineEdit*>(nome)) return e->text();
    auto* aviso = m_corpo->findChild<QLabel*>(nome);
    return aviso ? aviso->text() : QString();
}

// Creates the detail's module, ties its rows to this record and shows it as a grid in a new tab.
// Throws when the class is not registered or is not a record module. The entry made here is what
// save, cancel, change checks and Desligar go through.
TnDMClientDataSet* TnFrmRegistroBase::CriarDetalhe(const QString& className, const QString& camposLink,
                                                  const QString& sufixo)
{
    TnDataModule* criado = CriarDM(className, nullptr, sufixo);
    if (!criado) throw EnClasseNaoRegistrada(className);
    auto* det = dynamic_cast<TnDMClientDataSet*>(criado);
    if (!det) {
        // The module was already created under this class and suffix, so it is removed before the
        // error leaves, or it would stay behind with no owner.
        DestruirDM(className, sufixo);
        throw EnException(QStringLiteral("A classe '%1' não é um cadastro.").arg(className));
    }
    // "Mestre=Detalhe" links a master's field to a detail's of another name.
    QStringList mestre, detalhe;
    // Builds two lists of equal length: "ID=CODPAI, ANO" gives "ID;ANO" for the master and
    // "CODPAI;ANO" for the detail. A name without the equals sign goes to both.
    for (const QString& par : NormalizarCampos(camposLink).split(u';', Qt::SkipEmptyParts)) {
        const qsizetype igual = par.indexOf(u'=');
        mestre << (igual < 0 ? par : par.left(igual).trimmed());
        detalhe << (igual < 0 ? par : par.mid(igual + 1).trimmed());
    }
    // Linked before the grid is configured, so the grid starts out with the rows of the current
    // record.
    det->nClientDataSet->SetMasterSource(m_dm->nClientDataSet, mestre.join(u';'), detalhe.join(u';'));
    auto* grade = new TnFrmGrid(det, TnFrmGrid::Edicao, this);
    grade->SetEmbutido(true);
    grade->Configurar();
    nTresLinhasAoMenos(grade->Grade()); // never squeezed below three rows by the master's fields
    m_detalhes->addTab(grade, det->Recurso().Caption.isEmpty() ? det->Name() : det->Recurso().Caption);
    m_detalhes->show();
    // The master's save and cancel follow the detail's changes too.
    const int obs = det->nClientDataSet->AddObserver([this](TnEventoDataSet, TnField*) {
        if (!m_desligado) AtualizarAcoes();
    });
    m_listaDetalhes.append({det, grade, obs});
    // The grid can go before the form does. Its pointer is then cleared but the entry stays,
    // because the detail's module still takes part in saving and cancelling; this is why Gravar
    // tests `d.grade`.
    connect(grade, &QObject::destroyed, this, [this, grade] {
        for (int i = 0; i < m_listaDetalhes.size(); ++i)
            if (m_listaDetalhes[i].grade == grade) m_listaDetalhes[i].grade = nullptr;
    });
    return det;
}

TnPainelDocadoForm* TnFrmRegistroBase::PainelDocado(const QString& nome) const
{
    for (TnPainelDocadoForm* p : m_paineis)
        if (p->Nome().compare(nome, Qt::CaseInsensitive) == 0) return p;
    return nullptr;
}

// Has one docked panel read its data again. A name that matches no panel is ignored, so a module
// may call this without checking first.
void TnFrmRegistroBase::AtualizarPainel(const QString& nome)
{
    if (TnPainelDocadoForm* p = PainelDocado(nome)) p->Ler();
}

// The primary key's fields that the dataset really has, trimmed. chaveAtual and TextoGravado rely
// on this filter, as they go on to ask for each field by name. Empty when the module declares no
// key, and Consultar then gives up.
QStringList TnFrmRegistroBase::CamposChave(TnDMClientDataSet* dm)
{
    QStringList r;
    for (const QString& c : dm->ChavePrimaria().split(u';', Qt::SkipEmptyParts))
        if (dm->nClientDataSet->FindField(c.trimmed())) r << c.trimmed();
    return r;
}

// Accepts commas or semicolons and drops blanks and empty pieces: "A, B;;C" becomes "A;B;C".
// Spaces around an equals sign stay, and CriarDetalhe trims them when it splits the pair.
QString TnFrmRegistroBase::NormalizarCampos(QString campos)
{
    campos.replace(u',', u';');
    QStringList l;
    for (const QString& c : campos.split(u';', Qt::SkipEmptyParts))
        if (!c.trimmed().isEmpty()) l << c.trimmed();
    return l.join(u';');
}
