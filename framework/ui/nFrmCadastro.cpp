#include "ui/nFrmCadastro.h"
#include "ui/nDataSetModel.h"
#include "ui/nEditores.h"
#include "ui/nFormularios.h"
#include "ui/nStatusBar.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "registration/nDMClientDataSet.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

TnFrmRegistroBase::TnImpressao& impressao()
{
    static TnFrmRegistroBase::TnImpressao f;
    return f;
}

QStringList camposChave(TnDMClientDataSet* dm)
{
    QStringList r;
    for (const QString& c : dm->ChavePrimaria().split(u';', Qt::SkipEmptyParts))
        if (dm->nClientDataSet->FindField(c.trimmed())) r << c.trimmed();
    return r;
}

QString normalizarCampos(QString campos)
{
    campos.replace(u',', u';');
    QStringList l;
    for (const QString& c : campos.split(u';', Qt::SkipEmptyParts))
        if (!c.trimmed().isEmpty()) l << c.trimmed();
    return l.join(u';');
}

// Combo-box editor of value-list columns in the editing grid.
class TnDelegateGrade : public QStyledItemDelegate {
public:
    explicit TnDelegateGrade(TnDataSetModel* modelo, QObject* parent) : QStyledItemDelegate(parent), m_modelo(modelo) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override
    {
        TnField* f = m_modelo->CampoDaColuna(idx.column());
        if (f) {
            const TnConfigCampo cfg = nConfigCampo(f);
            if (!cfg.NomesValores.isEmpty()) {
                auto* c = new QComboBox(parent);
                for (const QString& nv : cfg.NomesValores) {
                    const qsizetype p = nv.indexOf(u'=');
                    c->addItem(p < 0 ? nv : nv.left(p), p < 0 ? nv : nv.mid(p + 1));
                }
                return c;
            }
        }
        return QStyledItemDelegate::createEditor(parent, opt, idx);
    }
    void setEditorData(QWidget* editor, const QModelIndex& idx) const override
    {
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            c->setCurrentIndex(c->findData(idx.data(Qt::EditRole).toString()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, idx);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& idx) const override
    {
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            model->setData(idx, c->currentIndex() < 0 ? QString() : c->currentData().toString());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, idx);
    }
private:
    TnDataSetModel* m_modelo;
};

} // namespace

// ======================================================== TnFrmRegistroBase

void TnFrmRegistroBase::SetImpressao(TnImpressao f) { impressao() = std::move(f); }

TnFrmRegistroBase::TnFrmRegistroBase(TnDMClientDataSet* dm, QWidget* parent)
    : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frm") + dm->Name());
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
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
    m_toolBar->addSeparator();
    m_navegacao << criarAcao(QStringLiteral("nActFPrimeiro"), QStringLiteral("Primeiro"), QStringLiteral("Ctrl+Home"), [this] { return Primeiro(); })
                << criarAcao(QStringLiteral("nActFAnterior"), QStringLiteral("Anterior"), QStringLiteral("Ctrl+PgUp"), [this] { return Anterior(); })
                << criarAcao(QStringLiteral("nActFProximo"), QStringLiteral("Próximo"), QStringLiteral("Ctrl+PgDown"), [this] { return Proximo(); })
                << criarAcao(QStringLiteral("nActFUltimo"), QStringLiteral("Último"), QStringLiteral("Ctrl+End"), [this] { return Ultimo(); });
    m_toolBar->addSeparator();
    m_acoes.insert(nActFConsultar, criarAcao(QStringLiteral("nActFConsultar"), QStringLiteral("Consultar"), QString(), [this] { return Consultar(); }));
    m_acoes.insert(nActFImprimir, criarAcao(QStringLiteral("nActFImprimir"), QStringLiteral("Imprimir"), QStringLiteral("Ctrl+P"), [this] { return Imprimir(); }));
    for (int a : m_acoes.keys()) m_permitido.insert(a, true);

    m_corpo = new QWidget(this);
    m_corpo->setObjectName(QStringLiteral("nCorpo"));
    m_layoutCorpo = new QVBoxLayout(m_corpo);
    m_layoutCorpo->setContentsMargins(4, 4, 4, 4);
    raiz->addWidget(m_corpo, 1);

    m_exibicao = new QWidget(m_corpo);
    m_layoutExibicao = new QFormLayout(m_exibicao);
    m_exibicao->hide();

    m_detalhes = new QTabWidget(this);
    m_detalhes->setObjectName(QStringLiteral("nDetalhes"));
    m_detalhes->hide();
    raiz->addWidget(m_detalhes, 1);

    m_status = new TnStatusBar(this);
    m_status->setObjectName(QStringLiteral("nStatusBarForm"));
    m_status->AddPanel(350);
    raiz->addWidget(m_status);
}

TnFrmRegistroBase::~TnFrmRegistroBase() { Desligar(); }

QAction* TnFrmRegistroBase::criarAcao(const QString& nome, const QString& texto, const QString& atalho,
                                       const std::function<bool()>& f)
{
    auto* a = new QAction(texto, this);
    a->setObjectName(nome);
    if (!atalho.isEmpty()) {
        a->setShortcut(QKeySequence(atalho));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    connect(a, &QAction::triggered, this, [f] { f(); });
    m_toolBar->addAction(a);
    addAction(a);
    return a;
}

void TnFrmRegistroBase::Configurar()
{
    if (m_configurado) return;
    m_dm->nSetForm(this);
    m_dm->AntesConfigurar(this);
    m_dm->Abrir();
    m_lendo = true;
    Construir(m_corpo, m_layoutCorpo);
    m_layoutCorpo->addWidget(m_exibicao);
    m_lendo = false;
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
}

void TnFrmRegistroBase::Desligar()
{
    if (m_desligado) return;
    m_desligado = true;
    if (m_obs >= 0 && m_dm->nClientDataSet) m_dm->nClientDataSet->RemoveObserver(m_obs);
    m_obs = -1;
    const QList<Detalhe> detalhes = m_listaDetalhes;
    m_listaDetalhes.clear();
    for (const Detalhe& d : detalhes) {
        delete d.grade;
        try {
            d.dm->nClientDataSet->RemoveObserver(d.obs);
            d.dm->nClientDataSet->SetMasterSource(nullptr, QString(), QString());
            DestruirDMDefinitivo(d.dm);
        } catch (...) {
        }
    }
    delete m_corpo;
    m_corpo = nullptr;
    if (m_dm->Form() == this) m_dm->nSetForm(nullptr);
    if (m_donoDM) {
        try { DestruirDMDefinitivo(m_dm); } catch (...) {}
    }
}

QString TnFrmRegistroBase::Name() const { return objectName(); }

QAction* TnFrmRegistroBase::Acao(TnActionForm acao) const { return m_acoes.value(acao, nullptr); }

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

TnFrmGrid* TnFrmRegistroBase::GradeDetalhe(int i) const
{
    return i >= 0 && i < m_listaDetalhes.size() ? m_listaDetalhes[i].grade : nullptr;
}

bool TnFrmRegistroBase::executar(const std::function<void()>& f)
{
    try {
        f();
        return true;
    } catch (const EAbort&) {
    } catch (const EnField& e) {
        nShowMessage(e.Message());
        FocarCampo(e.FieldName());
    } catch (const EnException& e) {
        nShowMessage(e.Message());
    } catch (const std::exception& e) {
        nShowMessage(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void TnFrmRegistroBase::GarantirEdicao()
{
    TnClientDataSet* ds = m_dm->nClientDataSet;
    if (ds->State() != TnDataSetState::Browse) return;
    if (ds->IsEmpty()) ds->Append(); else ds->Edit();
}

bool TnFrmRegistroBase::HouveAlteracoesTodas() const
{
    if (!m_dm->nClientDataSet->Active()) return false;
    if (m_dm->HouveAlteracoes()) return true;
    for (const Detalhe& d : m_listaDetalhes)
        if (d.dm->nClientDataSet->Active() && d.dm->HouveAlteracoes()) return true;
    return false;
}

void TnFrmRegistroBase::AtualizarAcoes()
{
    if (m_desligado) return;
    TnClientDataSet* ds = m_dm->nClientDataSet;
    const bool ativo = ds->Active();
    const bool vazio = !ativo || ds->IsEmpty();
    const bool alterado = HouveAlteracoesTodas();
    const bool ro = ds->ReadOnly;
    auto set = [this](int a, bool v) { if (QAction* x = m_acoes.value(a)) x->setEnabled(m_permitido.value(a, true) && v); };
    set(nActFInserir, ativo && !ro);
    set(nActFExcluir, !vazio && !ro);
    set(nActFGravar, alterado);
    set(nActFCancelar, alterado);
    set(nActFConsultar, !m_dm->Recurso().CadCons.isEmpty());
    set(nActFImprimir, !m_dm->Recurso().Relatorios.isEmpty());
    const int rec = ativo ? ds->RecNo() : 0;
    const int n = ativo ? ds->RecordCount() : 0;
    m_navegacao[0]->setEnabled(rec > 1);
    m_navegacao[1]->setEnabled(rec > 1);
    m_navegacao[2]->setEnabled(rec > 0 && rec < n);
    m_navegacao[3]->setEnabled(rec > 0 && rec < n);
}

void TnFrmRegistroBase::AtualizarPainelCadastro()
{
    if (m_desligado || m_dm->GetImportacao()) return;
    if (!TemCampo(m_dm, QStringLiteral("CODIGOUSUARIO")) || !TemCampo(m_dm, QStringLiteral("DATAHORALCTO"))) return;
    QString texto;
    try {
        if (m_dm->nClientDataSet->Active() && !m_dm->nClientDataSet->IsEmpty())
            texto = m_dm->FormatarNomeDataCadastro(QStringLiteral("CODIGOUSUARIO"), QStringLiteral("DATAHORALCTO"));
    } catch (const EnException&) {
    }
    m_status->SetPanelText(0, texto);
}

void TnFrmRegistroBase::AoNotificar(TnEventoDataSet e, TnField*)
{
    AtualizarAcoes();
    if (e != TnEventoDataSet::Campo) AtualizarPainelCadastro();
}

void TnFrmRegistroBase::FocarCampo(const QString&) {}

bool TnFrmRegistroBase::Inserir()
{
    const bool ok = executar([this] {
        GravarEditores();
        m_dm->nClientDataSet->Append();
        m_dm->ConfigurarCampo(nullptr);
    });
    LerRegistro();
    AtualizarEstadosCampos();
    AtualizarAcoes();
    return ok;
}

bool TnFrmRegistroBase::Excluir()
{
    TnClientDataSet* ds = m_dm->nClientDataSet;
    if (!ds->Active() || ds->IsEmpty()) return false;
    bool ok = false;
    executar([&] {
        if (!nConfirmar(QStringLiteral("Confirma a exclusão do registro?"))) return;
        m_dm->Excluir();
        ok = true;
        m_dm->ConfigurarCampo(nullptr);
    });
    LerRegistro();
    AtualizarEstadosCampos();
    AtualizarAcoes();
    AtualizarPainelCadastro();
    return ok;
}

bool TnFrmRegistroBase::Gravar()
{
    const bool ok = executar([this] {
        GravarEditores();
        m_dm->Gravar();
        for (const Detalhe& d : m_listaDetalhes) {
            if (d.grade) d.grade->GravarEditores();
            if (d.dm->nClientDataSet->Active()) d.dm->Gravar();
        }
    });
    if (ok) m_salvou = true;
    LerRegistro();
    AtualizarEstadosCampos();
    AtualizarAcoes();
    AtualizarPainelCadastro();
    return ok;
}

bool TnFrmRegistroBase::Cancelar()
{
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

bool TnFrmRegistroBase::Consultar()
{
    const QString par = m_dm->Recurso().CadCons;
    if (par.isEmpty()) return false;
    bool ok = false;
    executar([&] {
        const QStringList chaves = camposChave(m_dm);
        QVariantList valores;
        const bool escolheu = EscolherRegistro(par, [&](TnDMClientDataSet* v) {
            for (const QString& c : chaves) {
                TnField* f = v->nClientDataSet->FindField(c);
                valores << (f ? f->Value() : QVariant());
            }
        }, this);
        if (!escolheu || chaves.isEmpty()) return;
        GravarEditores();
        m_dm->nClientDataSet->CheckBrowseMode();
        ok = m_dm->nClientDataSet->Locate(chaves.join(u';'), valores);
    });
    return ok;
}

bool TnFrmRegistroBase::Imprimir()
{
    const QStringList relatorios = m_dm->Recurso().Relatorios;
    if (relatorios.isEmpty()) return false;
    return executar([&] {
        int i = 0;
        if (relatorios.size() > 1) {
            i = EscolherItem(QStringLiteral("Imprimir"), relatorios);
            if (i < 0) return;
        }
        if (impressao()) impressao()(relatorios[i], m_dm);
        else nShowMessage(QStringLiteral("Relatório '%1' não disponível.").arg(relatorios[i]));
    });
}

void TnFrmRegistroBase::reject()
{
    if (!m_desligado && m_configurado && isVisible()) {
        bool alterado = false;
        try {
            GravarEditores();
        } catch (const EnException&) {
            alterado = true;
        }
        alterado = alterado || HouveAlteracoesTodas();
        if (alterado) {
            int r = -1;
            try {
                r = nMessageDlg(QStringLiteral("Existem alterações não gravadas. Deseja gravá-las?"), mtConfirmation,
                                {QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Cancelar")});
            } catch (const EnException& e) {
                nShowMessage(e.Message());
                return;
            }
            if (r == 0) {
                if (!Gravar()) return;
            } else if (r == 1) {
                Cancelar();
            } else {
                return;
            }
        }
    }
    QDialog::reject();
}

void TnFrmRegistroBase::ConfigurarActionForm(TnActionForm acao, bool enabled)
{
    m_permitido.insert(acao, enabled);
    AtualizarAcoes();
}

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
void TnFrmRegistroBase::SetTextoPainelStatus(int indice, const QString& texto) { m_status->SetPanelText(indice, texto); }
QString TnFrmRegistroBase::TextoPainelStatus(int indice) const { return m_status->PanelText(indice); }

void TnFrmRegistroBase::AdicionarControleExibicao(QLabel* rotulo, QWidget* controle)
{
    m_layoutExibicao->addRow(rotulo, controle);
    m_exibicao->show();
}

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

void TnFrmRegistroBase::SetTextoControle(const QString& nome, const QString& texto)
{
    if (!m_corpo) return;
    if (auto* e = m_corpo->findChild<QLineEdit*>(nome)) e->setText(texto);
}

QString TnFrmRegistroBase::TextoControle(const QString& nome) const
{
    if (!m_corpo) return QString();
    auto* e = m_corpo->findChild<QLineEdit*>(nome);
    return e ? e->text() : QString();
}

TnDMClientDataSet* TnFrmRegistroBase::CriarDetalhe(const QString& className, const QString& camposLink,
                                                  const QString& sufixo)
{
    TnDataModule* criado = CriarDM(className, nullptr, sufixo);
    if (!criado) throw EnClasseNaoRegistrada(className);
    auto* det = dynamic_cast<TnDMClientDataSet*>(criado);
    if (!det) {
        DestruirDM(className, sufixo);
        throw EnException(QStringLiteral("A classe '%1' não é um cadastro.").arg(className));
    }
    const QString campos = normalizarCampos(camposLink);
    det->nClientDataSet->SetMasterSource(m_dm->nClientDataSet, campos, campos);
    auto* grade = new TnFrmGrid(det, TnFrmGrid::Edicao, this);
    grade->SetEmbutido(true);
    grade->Configurar();
    m_detalhes->addTab(grade, det->Recurso().Caption.isEmpty() ? det->Name() : det->Recurso().Caption);
    m_detalhes->show();
    // The master's save and cancel follow the detail's changes too.
    const int obs = det->nClientDataSet->AddObserver([this](TnEventoDataSet, TnField*) {
        if (!m_desligado) AtualizarAcoes();
    });
    m_listaDetalhes.append({det, grade, obs});
    connect(grade, &QObject::destroyed, this, [this, grade] {
        for (int i = 0; i < m_listaDetalhes.size(); ++i)
            if (m_listaDetalhes[i].grade == grade) m_listaDetalhes[i].grade = nullptr;
    });
    return det;
}

// ============================================================ TnFrmCadastro

TnFrmCadastro::TnFrmCadastro(TnDMClientDataSet* dm, QWidget* parent) : TnFrmRegistroBase(dm, parent)
{
    resize(720, 520);
}

TnFrmCadastro::~TnFrmCadastro() { Desligar(); }

void TnFrmCadastro::Construir(QWidget* corpo, QVBoxLayout* layout)
{
    auto* scroll = new QScrollArea(corpo);
    scroll->setObjectName(QStringLiteral("nScrollBox"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_painel = new QWidget(scroll);
    m_grade = new QGridLayout(m_painel);
    m_grade->setColumnStretch(1, 1);
    const int largChar = m_painel->fontMetrics().averageCharWidth();
    for (const auto& fp : DM()->nClientDataSet->Fields()) {
        TnField* f = fp.get();
        TnEditorCampo* e = nCriarEditorCampo(f, m_painel);
        if (!e) continue;
        if (!f->Definicao.CaptionSeparador.isEmpty()) {
            auto* sep = new QLabel(f->Definicao.CaptionSeparador, m_painel);
            sep->setObjectName(QStringLiteral("sep") + f->FieldName());
            QFont fonte = sep->font();
            fonte.setBold(true);
            sep->setFont(fonte);
            sep->setContentsMargins(0, 8, 0, 2);
            m_grade->addWidget(sep, m_linha++, 0, 1, 2);
            e->Separador = sep;
        }
        auto* rotulo = new QLabel(e->Config().Caption, m_painel);
        rotulo->setObjectName(QStringLiteral("lbl") + f->FieldName());
        rotulo->setBuddy(e->Foco());
        e->Rotulo = rotulo;
        m_grade->addWidget(rotulo, m_linha, 0, Qt::AlignRight | Qt::AlignVCenter);
        QWidget* w = e->Controle();
        if (auto* le = qobject_cast<QLineEdit*>(w)) {
            int chars = 14;
            if (f->DataType() == TnFieldType::String) chars = std::clamp(f->Size() > 0 ? f->Size() : 30, 4, 60);
            le->setMinimumWidth(largChar * chars + 16);
            m_grade->addWidget(w, m_linha, 1, Qt::AlignLeft | Qt::AlignVCenter);
        } else if (qobject_cast<QComboBox*>(w) || qobject_cast<QDateTimeEdit*>(w)) {
            m_grade->addWidget(w, m_linha, 1, Qt::AlignLeft | Qt::AlignVCenter);
        } else {
            m_grade->addWidget(w, m_linha, 1);
        }
        ++m_linha;
        connect(e, &TnEditorCampo::Alterado, this, &TnFrmCadastro::aoAlterar);
        e->Foco()->installEventFilter(this);
        m_porFoco.insert(e->Foco(), e);
        m_editores << e;
        m_porNome.insert(f->FieldName().toUpper(), e);
    }
    m_grade->setRowStretch(m_linha + 100, 1);
    scroll->setWidget(m_painel);
    layout->addWidget(scroll, 1);
}

void TnFrmCadastro::AdicionarControleExibicao(QLabel* rotulo, QWidget* controle)
{
    if (!m_grade) {
        TnFrmRegistroBase::AdicionarControleExibicao(rotulo, controle);
        return;
    }
    rotulo->setParent(m_painel);
    controle->setParent(m_painel);
    m_grade->addWidget(rotulo, m_linha, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_grade->addWidget(controle, m_linha, 1, Qt::AlignLeft | Qt::AlignVCenter);
    ++m_linha;
}

TnEditorCampo* TnFrmCadastro::Editor(const QString& campo) const { return m_porNome.value(campo.toUpper(), nullptr); }

QLabel* TnFrmCadastro::Rotulo(const QString& campo) const
{
    TnEditorCampo* e = Editor(campo);
    return e ? e->Rotulo : nullptr;
}

QWidget* TnFrmCadastro::ControleDoCampo(const QString& campo)
{
    TnEditorCampo* e = Editor(campo);
    return e ? e->Controle() : nullptr;
}

void TnFrmCadastro::LerRegistro()
{
    if (Desligado()) return;
    const bool antes = m_lendo;
    m_lendo = true;
    for (TnEditorCampo* e : m_editores) e->Ler();
    m_lendo = antes;
}

void TnFrmCadastro::AtualizarEstadosCampos()
{
    if (Desligado() || !Configurado()) return;
    TnClientDataSet* ds = DM()->nClientDataSet;
    const bool novo = !ds->Active() || ds->State() == TnDataSetState::Insert || ds->IsEmpty();
    const bool travarChave = !DM()->Recurso().PodeAlterarChave && !novo;
    for (TnEditorCampo* e : m_editores) {
        TnField* f = e->Campo();
        const bool visivel = f->Visible;
        e->Controle()->setVisible(visivel);
        if (e->Rotulo) e->Rotulo->setVisible(visivel);
        if (e->Separador) e->Separador->setVisible(visivel);
        bool habilitado = f->Enabled() && !ds->ReadOnly;
        if (travarChave && f->InKey) habilitado = false;
        e->SetHabilitado(habilitado);
        if (e->Rotulo) {
            const QString texto = e->Config().Caption + (f->Required ? QStringLiteral(" *") : QString());
            if (e->Rotulo->text() != texto) e->Rotulo->setText(texto);
            e->Rotulo->setProperty("nObrigatorio", f->Required);
        }
    }
}

bool TnFrmCadastro::aoAlterar(TnEditorCampo* e)
{
    if (Desligado() || m_lendo) return false;
    TnField* f = e->Campo();
    const bool ok = executar([&] {
        const QVariant v = e->Valor();
        if (nValoresIguais(f, v, f->Value())) return;
        GarantirEdicao();
        f->SetValue(v);
    });
    if (Desligado()) return false;
    const bool antes = m_lendo;
    m_lendo = true;
    e->Ler();
    m_lendo = antes;
    AtualizarEstadosCampos();
    AtualizarAcoes();
    return ok;
}

void TnFrmCadastro::GravarEditores()
{
    if (Desligado()) return;
    for (TnEditorCampo* e : m_editores) {
        if (!e->Controle()->isEnabled() || !e->Modificado()) continue;
        TnField* f = e->Campo();
        const QVariant v = e->Valor();
        if (nValoresIguais(f, v, f->Value())) continue;
        GarantirEdicao();
        f->SetValue(v);
    }
}

void TnFrmCadastro::FocarCampo(const QString& campo)
{
    TnEditorCampo* e = Editor(campo);
    if (!e || !e->Controle()->isVisible()) return;
    QWidget* w = e->Foco();
    if (auto* s = findChild<QScrollArea*>(QStringLiteral("nScrollBox"))) s->ensureWidgetVisible(w);
    w->setFocus(Qt::OtherFocusReason);
}

void TnFrmCadastro::AoNotificar(TnEventoDataSet ev, TnField* campo)
{
    if (m_lendo) {
        TnFrmRegistroBase::AoNotificar(ev, campo);
        return;
    }
    const bool antes = m_lendo;
    m_lendo = true;
    if (ev == TnEventoDataSet::Campo && campo) {
        if (TnEditorCampo* e = Editor(campo->FieldName())) e->Ler();
    } else {
        for (TnEditorCampo* e : m_editores) e->Ler();
    }
    m_lendo = antes;
    AtualizarEstadosCampos();
    TnFrmRegistroBase::AoNotificar(ev, campo);
}

bool TnFrmCadastro::eventFilter(QObject* objeto, QEvent* evento)
{
    const QEvent::Type tipo = evento->type();
    if ((tipo == QEvent::FocusIn || tipo == QEvent::FocusOut) && Configurado() && !Desligado() && !m_lendo) {
        if (TnEditorCampo* e = m_porFoco.value(objeto)) {
            const Qt::FocusReason razao = static_cast<QFocusEvent*>(evento)->reason();
            if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason) {
                if (tipo == QEvent::FocusIn) entrarEditor(e);
                else sairEditor(e);
            }
        }
    }
    return TnFrmRegistroBase::eventFilter(objeto, evento);
}

void TnFrmCadastro::entrarEditor(TnEditorCampo* e)
{
    executar([&] { DM()->EntrarCampo(*e->Campo()); });
}

void TnFrmCadastro::sairEditor(TnEditorCampo* e)
{
    // What the editor holds goes to the field first; when the field refuses
    // it (the refusal is shown) the module is not told.
    if (e->Modificado() && e->Controle()->isEnabled() && !aoAlterar(e)) return;
    if (Desligado()) return;
    QPointer<QWidget> foco(e->Foco());
    // A refusal of the module is shown and the user goes back to the editor.
    if (!executar([&] { DM()->SairCampo(*e->Campo()); }) && foco)
        QTimer::singleShot(0, foco, [foco] { if (foco) foco->setFocus(Qt::OtherFocusReason); });
}

void TnFrmCadastro::LimitarCaracteres(const QString& campo, const QString& aceitos)
{
    TnEditorCampo* e = Editor(campo);
    auto* le = e ? qobject_cast<QLineEdit*>(e->Foco()) : nullptr;
    if (!le) return;
    const QString chave = campo.toUpper();
    if (!m_validadoresProprios.contains(chave)) m_validadoresProprios.insert(chave, le->validator());
    if (aceitos.isEmpty()) {
        le->setValidator(m_validadoresProprios.value(chave));
        return;
    }
    QRegularExpressionValidator*& v = m_limites[chave];
    if (!v) v = new QRegularExpressionValidator(le);
    v->setRegularExpression(QRegularExpression(QStringLiteral("[%1]*").arg(QRegularExpression::escape(aceitos))));
    le->setValidator(v);
}

std::optional<QString> TnFrmCadastro::TextoEditor(const QString& campo) const
{
    TnEditorCampo* e = Editor(campo);
    if (!e) return std::nullopt;
    QWidget* w = e->Foco();
    if (auto* le = qobject_cast<QLineEdit*>(w)) return le->text();
    if (auto* sb = qobject_cast<QAbstractSpinBox*>(w)) return sb->text();
    if (auto* cb = qobject_cast<QComboBox*>(w)) return cb->currentText();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return memo->toPlainText();
    return QString();
}

void TnFrmCadastro::AcrescentarFiltroLookup(const QString& campo, const TnCondicao& filtro)
{
    if (auto* link = qobject_cast<TnEditorLink*>(Editor(campo))) link->AcrescentarFiltro(filtro);
}

TnCondicao TnFrmCadastro::FiltroLookup(const QString& campo) const
{
    auto* link = qobject_cast<TnEditorLink*>(Editor(campo));
    return link ? link->Filtro() : TnCondicao();
}

// ================================================================ TnFrmGrid

TnFrmGrid::TnFrmGrid(TnDMClientDataSet* dm, Modo modo, QWidget* parent)
    : TnFrmRegistroBase(dm, parent), m_modo(modo)
{
    resize(820, 460);
    if (modo == Consulta) {
        for (TnActionForm a : {nActFInserir, nActFExcluir, nActFGravar, nActFCancelar}) {
            ConfigurarActionForm(a, false);
            Acao(a)->setVisible(false);
        }
    }
}

TnFrmGrid::~TnFrmGrid()
{
    if (m_modelo) m_modelo->Desligar();
    Desligar();
}

void TnFrmGrid::SetModoEscolha(bool v)
{
    m_escolha = v;
    if (QAction* a = Acao(nActFConsultar)) a->setVisible(!v);
    if (m_botoesEscolha) m_botoesEscolha->setVisible(v);
}

void TnFrmGrid::SetEmbutido(bool v)
{
    if (v) {
        setWindowFlags(Qt::Widget);
        StatusBar()->hide();
    }
}

void TnFrmGrid::Construir(QWidget* corpo, QVBoxLayout* layout)
{
    const TnFormResource& r = DM()->Recurso();
    auto* linhaOrdem = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Ordem:"), corpo);
    m_ordem = new QComboBox(corpo);
    m_ordem->setObjectName(QStringLiteral("cbOrdem"));
    if (!r.Ordem.trimmed().isEmpty())
        m_ordem->addItem(r.OrdemCaption.isEmpty() ? QStringLiteral("Padrão") : r.OrdemCaption, normalizarCampos(r.Ordem));
    for (const TnIndexDef& i : r.Indexs) m_ordem->addItem(i.Nome, normalizarCampos(i.Campos));
    linhaOrdem->addWidget(rotulo);
    linhaOrdem->addWidget(m_ordem);
    linhaOrdem->addStretch(1);
    rotulo->setVisible(m_ordem->count() > 0);
    m_ordem->setVisible(m_ordem->count() > 0);
    layout->addLayout(linhaOrdem);
    connect(m_ordem, &QComboBox::activated, this, [this](int i) { SelecionarOrdem(i); });

    m_grade = new QTableView(corpo);
    m_grade->setObjectName(QStringLiteral("nDBGrid"));
    m_modelo = new TnDataSetModel(DM()->nClientDataSet, m_modo == Edicao, corpo);
    m_grade->setModel(m_modelo);
    m_grade->setItemDelegate(new TnDelegateGrade(m_modelo, m_grade));
    m_grade->setSelectionBehavior(m_modo == Consulta ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setAlternatingRowColors(true);
    m_grade->verticalHeader()->setDefaultSectionSize(m_grade->fontMetrics().height() + 6);
    m_grade->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    if (m_modo == Consulta) m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    else m_grade->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    layout->addWidget(m_grade, 1);
    m_grade->resizeColumnsToContents();

    connect(m_grade, &QTableView::doubleClicked, this, [this](const QModelIndex&) {
        if (m_modo == Consulta || m_escolha) AtivarLinha();
    });
    connect(m_grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual, const QModelIndex& anterior) {
                if (m_sincronizando || Desligado() || !atual.isValid()) return;
                TnClientDataSet* ds = DM()->nClientDataSet;
                if (ds->RecNo() == atual.row() + 1) return;
                const bool ok = executar([&] {
                    ds->CheckBrowseMode();
                    if (atual.row() < ds->RecordCount()) ds->SetRecNo(atual.row() + 1);
                });
                if (!ok && anterior.isValid()) {
                    m_sincronizando = true;
                    m_grade->setCurrentIndex(anterior);
                    m_sincronizando = false;
                }
            });
    connect(m_modelo, &TnDataSetModel::LinhaAtualMudou, this, [this](int linha) {
        if (!m_grade || linha < 0 || linha >= m_modelo->rowCount()) return;
        m_sincronizando = true;
        const int col = std::max(0, m_grade->currentIndex().column());
        m_grade->setCurrentIndex(m_modelo->index(linha, std::min(col, std::max(0, m_modelo->columnCount() - 1))));
        m_sincronizando = false;
    });
    connect(m_modelo, &TnDataSetModel::ErroEdicao, this, [](const QString&, const QString& msg) { nShowMessage(msg); });

    m_botoesEscolha = new QWidget(corpo);
    auto* botoes = new QDialogButtonBox(m_botoesEscolha);
    auto* lb = new QHBoxLayout(m_botoesEscolha);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->addWidget(botoes);
    QPushButton* ok = botoes->addButton(QStringLiteral("Selecionar"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnSelecionar"));
    QPushButton* canc = botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    canc->setObjectName(QStringLiteral("btnCancelarEscolha"));
    connect(ok, &QPushButton::clicked, this, [this] { AtivarLinha(); });
    connect(canc, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    m_botoesEscolha->setVisible(m_escolha);
    layout->addWidget(m_botoesEscolha);
    if (m_modelo->rowCount() > 0) emit m_modelo->LinhaAtualMudou(DM()->nClientDataSet->RecNo() - 1);
}

bool TnFrmGrid::SelecionarOrdem(int i)
{
    if (!m_ordem || i < 0 || i >= m_ordem->count()) return false;
    m_ordem->setCurrentIndex(i);
    const QString campos = m_ordem->itemData(i).toString();
    const bool ok = executar([&] {
        DM()->nClientDataSet->CheckBrowseMode();
        DM()->nClientDataSet->SetIndexFieldNames(campos);
    });
    m_modelo->Recarregar();
    AtualizarAcoes();
    return ok;
}

void TnFrmGrid::AtivarLinha()
{
    TnClientDataSet* ds = DM()->nClientDataSet;
    if (!ds->Active() || ds->IsEmpty()) return;
    if (m_escolha) {
        accept();
        return;
    }
    abrirPar();
}

void TnFrmGrid::abrirPar()
{
    const QString par = DM()->Recurso().CadCons;
    if (par.isEmpty()) return;
    executar([&] {
        const QStringList chaves = camposChave(DM());
        QVariantList valores;
        for (const QString& c : chaves) valores << DM()->nClientDataSet->FieldByName(c)->Value();
        auto localizar = [chaves, valores](TnDataModule* d) {
            auto* c = dynamic_cast<TnDMClientDataSet*>(d);
            if (!c || chaves.isEmpty()) return;
            c->Abrir();
            c->nClientDataSet->Locate(chaves.join(u';'), valores);
        };
        if (isModal() || QApplication::activeModalWidget()) ShowFormModal(nullptr, par, localizar);
        else AbrirForm(par, nullptr, localizar);
    });
}

QWidget* TnFrmGrid::ControleDoCampo(const QString&) { return m_grade; }

void TnFrmGrid::AoNotificar(TnEventoDataSet e, TnField* campo)
{
    TnFrmRegistroBase::AoNotificar(e, campo);
}
