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
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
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

void TnFrmCadastro::aoAlterar(TnEditorCampo* e)
{
    if (Desligado() || m_lendo) return;
    TnField* f = e->Campo();
    executar([&] {
        const QVariant v = e->Valor();
        if (nValoresIguais(f, v, f->Value())) return;
        GarantirEdicao();
        f->SetValue(v);
    });
    if (Desligado()) return;
    const bool antes = m_lendo;
    m_lendo = true;
    e->Ler();
    m_lendo = antes;
    AtualizarEstadosCampos();
    AtualizarAcoes();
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
