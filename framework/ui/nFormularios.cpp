#include "ui/nFormularios.h"
#include "ui/nDialogoSelecao.h"
#include "ui/nEditores.h"
#include "ui/nFrmCadastro.h"
#include "ui/nFrmMenuZelbor.h"
#include "ui/nFrmPowerParam.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "registration/nAction.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nDMPowerParam.h"
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QDir>
#include <QMargins>
#include <QSettings>
#include <QStandardPaths>
#include <QWindow>
#include <QScrollBar>
#include "data/nConexao.h"
#include <optional>
#include <memory>

namespace {
QPointer<QWidget> g_mainForm;

QWidget* paiPadrao(QWidget* parent)
{
    if (parent) return parent;
    if (QWidget* m = QApplication::activeModalWidget()) return m;
    return g_mainForm.data();
}

// Link editors choose in the consult view named by the field.
const bool g_escolhaInstalada = [] {
    SetEscolhaConsulta([](const QString& className, const QString& campo, const TnCondicao& filtro, QVariant& valor) {
        return EscolherRegistro(
            className,
            [&](TnDMClientDataSet* v) {
                TnField* f = v->nClientDataSet->FindField(campo);
                valor = f ? f->Value() : QVariant();
            },
            nullptr, filtro);
    });
    return true;
}();
}

QDialog* CriarForm(TnDataModule* dm, QWidget* parent)
{
    if (auto* p = dynamic_cast<TnDMPowerParam*>(dm)) {
        auto form = std::make_unique<TnFrmPowerParam>(p, paiPadrao(parent));
        form->Configurar();
        return form.release();
    }
    auto* c = dynamic_cast<TnDMClientDataSet*>(dm);
    if (!c) throw EnException(QStringLiteral("A classe '%1' não tem formulário.").arg(dm ? dm->ClassName() : QString()));
    const QString tipo = c->Recurso().TipoForm;
    std::unique_ptr<TnFrmRegistroBase> form;
    if (tipo.compare(QLatin1String("ntfConGrid"), Qt::CaseInsensitive) == 0)
        form = std::make_unique<TnFrmGrid>(c, TnFrmGrid::Consulta, paiPadrao(parent));
    else if (tipo.compare(QLatin1String("ntfCadGrid"), Qt::CaseInsensitive) == 0)
        form = std::make_unique<TnFrmGrid>(c, TnFrmGrid::Edicao, paiPadrao(parent));
    else
        form = std::make_unique<TnFrmCadastro>(c, paiPadrao(parent));
    form->Configurar();
    return form.release();
}

bool FormConfirmado(QDialog* form)
{
    if (auto* p = qobject_cast<TnFrmPowerParam*>(form)) return p->Sucesso();
    if (auto* g = qobject_cast<TnFrmGrid*>(form); g && g->ModoEscolha()) return g->result() == QDialog::Accepted;
    if (auto* r = qobject_cast<TnFrmRegistroBase*>(form)) return r->Salvou() || r->result() == QDialog::Accepted;
    return form && form->result() == QDialog::Accepted;
}

bool ShowFormModalDM(TnDataModule* dm, QWidget* parent)
{
    bool ok = false;
    try {
        std::unique_ptr<QDialog> form(CriarForm(dm, parent));
        form->hide();
        ConfigurarPosicaoMainForm(form.get());
        form->exec();
        ok = FormConfirmado(form.get());
    } catch (const std::exception& e) {
        nMostrarErro(e);
        return false;
    }
    return ok;
}

bool ShowFormModal(TnAction* action, const QString& className, const std::function<void(TnDataModule*)>& antes)
{
    if (!nClasseRegistrada(className)) {
        nShowMessage(QStringLiteral("Classe '%1' não registrada").arg(className));
        return false;
    }
    TnDataModule* dm = nullptr;
    try {
        dm = CriarDMNovo(className, action);
    } catch (const std::exception& e) {
        nMostrarErro(e);
        return false;
    }
    TnDMGuard guarda(dm);
    try {
        if (antes) antes(dm);
    } catch (const std::exception& e) {
        nMostrarErro(e);
        return false;
    }
    const bool ok = ShowFormModalDM(dm);
    try {
        DestruirDMDefinitivo(guarda.release());
    } catch (const std::exception& e) {
        nMostrarErro(e);
    }
    return ok;
}

namespace {
// Marks the windows AbrirForm opens to be freed when closed.
constexpr const char* kLiberarAoFechar = "tarvoLiberarAoFechar";
}

QDialog* AbrirForm(const QString& className, TnAction* action, const std::function<void(TnDataModule*)>& depois)
{
    if (!nClasseRegistrada(className)) {
        nShowMessage(QStringLiteral("Classe '%1' não registrada").arg(className));
        return nullptr;
    }
    try {
        const auto formDe = [](TnDataModule* dm) -> QDialog* {
            if (auto* c = dynamic_cast<TnDMClientDataSet*>(dm); c && c->Form()) return qobject_cast<QDialog*>(c->Form()->Widget());
            if (auto* p = dynamic_cast<TnDMPowerParam*>(dm); p && p->Form()) return qobject_cast<QDialog*>(p->Form()->Widget());
            return nullptr;
        };
        TnDataModule* existente = PegarDM(className);
        // A window closed a moment ago waits to be freed, with the module it
        // owns (on closing, Qt trades its "delete on close" for a later
        // delete): freed now, so the entry opens a window of its own rather
        // than showing the one going away.
        if (QDialog* fechado = formDe(existente); fechado && fechado->property(kLiberarAoFechar).toBool()
                                                   && !fechado->isVisible() && !fechado->testAttribute(Qt::WA_DeleteOnClose)) {
            delete fechado;
            existente = PegarDM(className);
        }
        TnDataModule* dm = existente ? existente : CriarDM(className, action);
        QDialog* aberto = formDe(dm);
        if (aberto) {
            if (depois) depois(dm);
            aberto->show();
            aberto->raise();
            aberto->activateWindow();
            return aberto;
        }
        QDialog* form = nullptr;
        try {
            form = CriarForm(dm, g_mainForm.data());
        } catch (...) {
            if (!existente) DestruirDMDefinitivo(dm);
            throw;
        }
        if (!existente) {
            if (auto* r = qobject_cast<TnFrmRegistroBase*>(form)) r->SetDonoDM(true);
            else if (auto* p = qobject_cast<TnFrmPowerParam*>(form)) p->SetDonoDM(true);
        }
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->setProperty(kLiberarAoFechar, true);
        form->setModal(false);
        if (depois) depois(dm);
        ConfigurarPosicaoMainForm(form);
        form->show();
        return form;
    } catch (const std::exception& e) {
        nMostrarErro(e);
        return nullptr;
    }
}

bool EscolherRegistro(const QString& className, const std::function<void(TnDMClientDataSet*)>& aoEscolher,
                      QWidget* parent, const TnCondicao& filtro)
{
    if (!nClasseRegistrada(className)) {
        nShowMessage(QStringLiteral("Classe '%1' não registrada").arg(className));
        return false;
    }
    try {
        TnDMGuard guarda(CriarDMNovo(className));
        auto* v = dynamic_cast<TnDMClientDataSet*>(guarda.get());
        if (!v) throw EnException(QStringLiteral("A classe '%1' não é uma consulta.").arg(className));
        if (!filtro.IsEmpty()) v->SetFiltroLookup(filtro);
        bool escolheu = false;
        {
            auto form = std::make_unique<TnFrmGrid>(v, TnFrmGrid::Consulta, paiPadrao(parent));
            form->SetModoEscolha(true);
            form->Configurar();
            form->hide();
            ConfigurarPosicaoMainForm(form.get());
            escolheu = form->exec() == QDialog::Accepted;
            if (escolheu && aoEscolher) aoEscolher(v);
        }
        return escolheu;
    } catch (const std::exception& e) {
        nMostrarErro(e);
        return false;
    }
}

namespace {

// Brings a window whole onto the screen's available area (a window larger
// than that area keeps its size, its top left corner on the screen).
void manterNaTela(QWidget* form)
{
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect tela = s->availableGeometry();
    QRect r = form->frameGeometry();
    if (r.right() > tela.right()) r.moveRight(tela.right());
    if (r.bottom() > tela.bottom()) r.moveBottom(tela.bottom());
    if (r.left() < tela.left()) r.moveLeft(tela.left());
    if (r.top() < tela.top()) r.moveTop(tela.top());
    if (r.topLeft() != form->frameGeometry().topLeft()) form->move(r.topLeft());
}

// A window's layout may still grow it when it is shown: kept on the screen
// then too, once.
class TnNaTelaAoMostrar : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* alvo, QEvent* e) override
    {
        if (e->type() == QEvent::Show && alvo->isWidgetType()) {
            alvo->removeEventFilter(this);
            manterNaTela(static_cast<QWidget*>(alvo));
            deleteLater();
        }
        return false;
    }
};

} // namespace

void ConfigurarPosicaoMainForm(QWidget* form)
{
    if (!form) return;
    QRect area;
    if (g_mainForm && g_mainForm->isVisible()) area = g_mainForm->frameGeometry();
    else if (QScreen* s = QGuiApplication::primaryScreen()) area = s->availableGeometry();
    if (area.isEmpty()) return;
    QRect r = form->frameGeometry();
    r.moveCenter(area.center());
    form->move(r.topLeft());
    // Centred on a main window larger than the screen it would pass the
    // screen's edges: the whole window stays on the screen.
    manterNaTela(form);
    if (!form->isVisible()) form->installEventFilter(new TnNaTelaAoMostrar(form));
}

namespace {
// The sizes users left the windows at, in the user's configuration folder.
std::unique_ptr<QSettings> preferenciasJanelas()
{
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return std::make_unique<QSettings>(QDir(pasta).filePath(QStringLiteral("formularios.ini")), QSettings::IniFormat);
}

// The group of a window's settings: the user's code, then the window.
std::optional<QString> grupoJanela(const QWidget* janela)
{
    if (janela->objectName().isEmpty()) return std::nullopt;
    try {
        return QStringLiteral("%1/%2").arg(nDMConexao().CodigoUsuario()).arg(janela->objectName());
    } catch (const std::exception&) {
        return std::nullopt; // no connection: nothing to key the size by
    }
}

// The frame's thickness around the window's contents: the platform's once
// the window exists, a title bar and thin borders before.
QMargins moldura(const QWidget* janela)
{
    if (const QWindow* w = janela->windowHandle()) {
        const QMargins m = w->frameMargins();
        if (!m.isNull()) return m;
        if (w->handle()) return m; // a frameless platform window
    }
    return QMargins(4, 30, 4, 4);
}
} // namespace

QSize nAreaUtilJanela(const QWidget* janela)
{
    QScreen* tela = janela ? janela->screen() : nullptr;
    if (!tela) tela = QGuiApplication::primaryScreen();
    if (!tela) return QSize();
    const QRect area = tela->availableGeometry();
    const QMargins m = janela ? moldura(janela) : QMargins();
    return QSize(area.width() - m.left() - m.right(), area.height() - m.top() - m.bottom());
}

TnRolagemAjustada::TnRolagemAjustada(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
}

QSize TnRolagemAjustada::sizeHint() const
{
    const QWidget* w = widget();
    if (!w) return QScrollArea::sizeHint();
    const int barra = verticalScrollBar()->sizeHint().width();
    const int largura = viewport()->width() > 0 ? viewport()->width() : w->sizeHint().width();
    const int altura = w->hasHeightForWidth() ? w->heightForWidth(largura) : w->sizeHint().height();
    const int barraDeBaixo = m_rolarNaLargura ? horizontalScrollBar()->sizeHint().height() : 0;
    return QSize(w->sizeHint().width() + 2 * frameWidth() + barra, std::max(altura, 0) + 2 * frameWidth() + barraDeBaixo);
}

QSize TnRolagemAjustada::minimumSizeHint() const
{
    const QWidget* w = widget();
    int largura = w ? w->minimumSizeHint().width() : 0;
    if (m_rolarNaLargura) largura = std::min(largura, 40 * fontMetrics().averageCharWidth());
    const int linhas = 3 * (fontMetrics().height() + 10);
    const int barra = verticalScrollBar()->sizeHint().width();
    return QSize(largura + 2 * frameWidth() + barra, std::min(sizeHint().height(), linhas));
}

void TnRolagemAjustada::SetRolarNaLargura(bool rolar)
{
    m_rolarNaLargura = rolar;
    setHorizontalScrollBarPolicy(rolar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    updateGeometry();
}

void nCaberNaTela(QWidget* janela)
{
    if (!janela || !janela->isWindow() || janela->isMaximized() || janela->isFullScreen()) return;
    QScreen* tela = janela->screen();
    if (!tela) tela = QGuiApplication::primaryScreen();
    if (!tela) return;
    const QRect area = tela->availableGeometry();
    const QMargins m = moldura(janela);
    const QSize maximo = nAreaUtilJanela(janela);
    if (maximo.width() <= 0 || maximo.height() <= 0) return;
    const QSize tamanho = janela->size().boundedTo(maximo);
    if (tamanho != janela->size()) janela->resize(tamanho);
    // The frame inside the area: moved back from the right and bottom edges
    // first, so a window as large as the area sits at its top left.
    QRect quadro(janela->pos(), QSize(janela->width() + m.left() + m.right(), janela->height() + m.top() + m.bottom()));
    if (quadro.right() > area.right()) quadro.moveRight(area.right());
    if (quadro.bottom() > area.bottom()) quadro.moveBottom(area.bottom());
    if (quadro.left() < area.left()) quadro.moveLeft(area.left());
    if (quadro.top() < area.top()) quadro.moveTop(area.top());
    if (quadro.topLeft() != janela->pos()) janela->move(quadro.topLeft());
}

void nGuardarTamanhoJanela(QWidget* janela)
{
    if (!janela || !janela->isWindow() || janela->isMinimized()) return;
    const std::optional<QString> grupo = grupoJanela(janela);
    if (!grupo) return;
    auto config = preferenciasJanelas();
    const bool maximizada = janela->isMaximized();
    // Maximised, the size kept is the one it comes back to.
    const QSize normal = maximizada ? janela->normalGeometry().size() : janela->size();
    if (normal.isValid() && normal.width() > 0 && normal.height() > 0)
        config->setValue(*grupo + QStringLiteral("/tamanho"), normal);
    config->setValue(*grupo + QStringLiteral("/maximizada"), maximizada);
}

bool nRestaurarTamanhoJanela(QWidget* janela)
{
    if (!janela || !janela->isWindow()) return false;
    const std::optional<QString> grupo = grupoJanela(janela);
    if (!grupo) return false;
    const auto config = preferenciasJanelas();
    const QSize tamanho = config->value(*grupo + QStringLiteral("/tamanho")).toSize();
    const bool maximizada = config->value(*grupo + QStringLiteral("/maximizada"), false).toBool();
    const bool temTamanho = tamanho.isValid() && tamanho.width() > 0 && tamanho.height() > 0;
    if (temTamanho) janela->resize(tamanho);
    if (maximizada) janela->setWindowState(janela->windowState() | Qt::WindowMaximized);
    return temTamanho || maximizada;
}

QWidget* nMainForm() { return g_mainForm.data(); }
void nSetMainForm(QWidget* form) { g_mainForm = form; }

// ------------------------------------------------------------ TnDialogosQt

namespace {
// A message comes up over the window the user is in (a form open beside
// the main window, not the main window behind it), and that window is
// active again once the message is closed: the field it names takes the
// focus there, and what the user types next goes to it.
class TnJanelaDaMensagem {
public:
    TnJanelaDaMensagem()
    {
        QWidget* ativa = QApplication::activeWindow();
        if (QWidget* m = QApplication::activeModalWidget()) m_janela = m;
        else if (ativa && ativa->isVisible() && !(ativa->windowType() == Qt::Popup || ativa->windowType() == Qt::ToolTip))
            m_janela = ativa;
        else
            m_janela = g_mainForm.data();
        m_foco = QApplication::focusWidget();
    }
    ~TnJanelaDaMensagem()
    {
        if (!m_janela || !m_janela->isVisible()) return;
        m_janela->activateWindow();
        QApplication::setActiveWindow(m_janela);
        if (m_foco && m_foco->window() == m_janela && m_foco->isVisible() && m_foco->isEnabled())
            m_foco->setFocus(Qt::ActiveWindowFocusReason);
    }
    QWidget* Pai() const { return m_janela.data(); }
private:
    QPointer<QWidget> m_janela;
    QPointer<QWidget> m_foco;
};
} // namespace

int TnDialogosQt::MessageDlg(const QString& texto, TnMsgDlgType tipo, const QStringList& botoes)
{
    TnJanelaDaMensagem janela;
    QMessageBox box(janela.Pai());
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(texto);
    switch (tipo) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    const QStringList nomes = botoes.isEmpty() ? QStringList{QStringLiteral("OK")} : botoes;
    QList<QAbstractButton*> lista;
    for (const QString& b : nomes) {
        QMessageBox::ButtonRole papel = QMessageBox::AcceptRole;
        if (b == u"Não" || b == u"Nao") papel = QMessageBox::NoRole;
        else if (b == u"Sim") papel = QMessageBox::YesRole;
        else if (b == u"Cancelar") papel = QMessageBox::RejectRole;
        lista << box.addButton(b, papel);
    }
    if (!lista.isEmpty()) box.setDefaultButton(qobject_cast<QPushButton*>(lista.first()));
    box.exec();
    return int(lista.indexOf(box.clickedButton()));
}

namespace {
void mostrarCaixa(const QString& texto, QMessageBox::Icon icone)
{
    TnJanelaDaMensagem janela;
    QMessageBox box(janela.Pai());
    box.setObjectName(QStringLiteral("nMensagem"));
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setIcon(icone);
    box.setText(texto);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}
}

void TnDialogosQt::ShowMessage(const QString& texto) { mostrarCaixa(texto, QMessageBox::Information); }

void TnDialogosQt::MostrarErro(const QString& texto) { mostrarCaixa(texto, QMessageBox::Critical); }

bool TnDialogosQt::SolicitarDado(const QString& titulo, const QString& rotulo, QString& valor)
{
    bool ok = false;
    const QString t = QInputDialog::getText(paiPadrao(nullptr), titulo, rotulo, QLineEdit::Normal, valor, &ok);
    if (ok) valor = t;
    return ok;
}

int TnDialogosQt::EscolherItem(const QString& titulo, const QStringList& itens)
{
    if (itens.isEmpty()) return -1;
    bool ok = false;
    const QString escolhido = QInputDialog::getItem(paiPadrao(nullptr), titulo, titulo, itens, 0, false, &ok);
    return ok ? int(itens.indexOf(escolhido)) : -1;
}

bool TnDialogosQt::EscolherArquivoGravar(const QString& titulo, const QString& filtro, QString& arquivo)
{
    const QString nome = QFileDialog::getSaveFileName(paiPadrao(nullptr), titulo, arquivo, filtro);
    if (nome.isEmpty()) return false;
    arquivo = nome;
    return true;
}

bool nInstalarTraducoesQt()
{
    static QTranslator* traducao = nullptr;
    if (traducao) return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    if (!t->load(local, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    traducao = t;
    return true;
}

bool nAmbienteGraficoDisponivel()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    const QString plataforma = qEnvironmentVariable("QT_QPA_PLATFORM").trimmed();
    if (!plataforma.isEmpty() && !plataforma.startsWith(QLatin1String("xcb")) && !plataforma.startsWith(QLatin1String("wayland")))
        return true;
    if (plataforma.startsWith(QLatin1String("wayland"))) return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (plataforma.startsWith(QLatin1String("xcb"))) return !qEnvironmentVariableIsEmpty("DISPLAY");
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

namespace {
// The Qt forms serve the non-visual layers' requests for a form.
// Forms need a QApplication; without one (a headless tool) nothing is shown.
bool haTela() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

class TServicoFormsQt final : public TnServicoForms {
public:
    bool MostrarModal(TnDataModule* dm) override { return haTela() && ShowFormModalDM(dm); }
    bool MostrarProcessoModal(TnDMPowerParam& processo, int largura, int altura) override
    {
        if (!haTela()) return false;
        std::unique_ptr<QDialog> form(CriarForm(&processo));
        form->setWindowState(Qt::WindowNoState);
        form->resize(largura, altura);
        ConfigurarPosicaoMainForm(form.get());
        processo.ExecutarProcesso();
        form->exec();
        return true;
    }
    bool ExecutarDialogoSelecao(TnDMSelecao& selecao, TnDialogoSelecao& dialogo) override
    {
        return haTela() && nExecutarDialogoSelecao(selecao, dialogo);
    }
    void AtualizarMenuPrincipal() override { nAtualizarVisualMenuPrincipal(); }
};
const bool g_servicoInstalado = [] {
    static TServicoFormsQt servico;
    nInstalarServicoForms(&servico);
    return true;
}();
}
