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
        connect(e, &TnEditorCampo::Digitado, this, [this](TnEditorCampo* ed) {
            if (m_lendo || Desligado()) return;
            m_digitados.insert(ed);
            AtualizarAcoes();
        });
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
    m_digitados.clear();
    for (TnEditorCampo* e : m_editores) e->Ler();
    m_lendo = antes;
}

void TnFrmCadastro::AtualizarEstadosCampos()
{
    if (Desligado() || !Configurado()) return;
    TnClientDataSet* ds = DM()->nClientDataSet;
    // A record not stored yet keeps its key open, also after a save the
    // database refused (a taken code the user corrects).
    const bool novo = !ds->Active() || ds->IsEmpty() || ds->UpdateStatus() == TnUpdateStatus::Inserted;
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
        // A typed link code must exist in its lookup (never in import mode).
        if (auto* link = qobject_cast<TnEditorLink*>(e); link && !DM()->GetImportacao()) link->VerificarCodigo(v);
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
        if (auto* link = qobject_cast<TnEditorLink*>(e); link && !DM()->GetImportacao()) link->VerificarCodigo(v);
        GarantirEdicao();
        f->SetValue(v);
    }
}

bool TnFrmCadastro::EditoresPendentes() const
{
    if (Desligado() || !Configurado()) return false;
    for (TnEditorCampo* e : m_digitados)
        if (e->Controle()->isEnabled() && e->Modificado()) return true;
    return false;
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
    if (EventoDeLinha(ev)) return;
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
