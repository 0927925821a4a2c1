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
#include <QAbstractItemView>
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
#include <QDateTime>
#include <QHash>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QTimer>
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

namespace {
// Where the keys were when a message or a window came up over the window
// the user is in: that window (a form open beside the main window, not the
// main window behind it), the widget that had the keys and, when that was
// a grid cell's editor, its grid.
struct TnRetornoJanela {
    QPointer<QWidget> janela;
    QPointer<QWidget> foco;
    QPointer<QAbstractItemView> grade;
    // The window the user is in now (`naFalta` when none is active).
    static TnRetornoJanela Atual(QWidget* naFalta)
    {
        TnRetornoJanela r;
        QWidget* ativa = QApplication::activeWindow();
        if (QWidget* m = QApplication::activeModalWidget()) r.janela = m;
        else if (ativa && ativa->isVisible() && !(ativa->windowType() == Qt::Popup || ativa->windowType() == Qt::ToolTip))
            r.janela = ativa;
        else
            r.janela = naFalta;
        r.foco = QApplication::focusWidget();
        for (QWidget* w = r.foco ? r.foco->parentWidget() : nullptr; w && !w->isWindow(); w = w->parentWidget())
            if (auto* grade = qobject_cast<QAbstractItemView*>(w)) {
                r.grade = grade;
                break;
            }
        return r;
    }
    bool podeFocar(const QWidget* w) const
    {
        return w && w->window() == janela && w->isVisible() && w->isEnabled();
    }
    // The window active again and the keys back: on the widget that had
    // them, or on the grid whose cell's editor went meanwhile (its value was
    // taken as the window came up). With `soPerdidas`, a window that has the
    // keys where its code put them since is left so.
    void Voltar(bool soPerdidas = false) const
    {
        if (!janela || !janela->isVisible()) return;
        if (QWidget* m = QApplication::activeModalWidget(); m && m != janela) return; // another window is in front
        if (QApplication::activeWindow() != janela) {
            janela->activateWindow();
            QApplication::setActiveWindow(janela);
        }
        if (soPerdidas && podeFocar(janela->focusWidget())) return;
        if (podeFocar(foco)) foco->setFocus(Qt::ActiveWindowFocusReason);
        else if (podeFocar(grade)) grade->setFocus(Qt::ActiveWindowFocusReason);
    }
};

// A message comes up over the window the user is in, and the keys go back
// there once it is closed: the field it names takes the focus, and what the
// user types next goes to it.
class TnJanelaDaMensagem {
public:
    TnJanelaDaMensagem() : m_retorno(TnRetornoJanela::Atual(g_mainForm.data())) {}
    ~TnJanelaDaMensagem() { m_retorno.Voltar(); }
    QWidget* Pai() const { return m_retorno.janela.data(); }
private:
    TnRetornoJanela m_retorno;
};
} // namespace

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
    // screen's edges: the whole window stays on the screen (and again when
    // it is shown, at the size its layout then gives it).
    nCaberNaTela(form);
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

// A window the platform draws no frame around (menus, lists that drop
// down, tips, splash screens, windows without decoration).
bool semMoldura(const QWidget* janela)
{
    const Qt::WindowType tipo = janela->windowType();
    return tipo == Qt::Popup || tipo == Qt::ToolTip || tipo == Qt::SplashScreen || tipo == Qt::Desktop
           || janela->windowFlags().testFlag(Qt::FramelessWindowHint);
}

// The frame around a window's contents. A window manager tells its frame
// only once it has framed the window, after the window is shown (and some
// never do): its title bar and borders are counted at least at the height
// of a title bar in the program's font and a few pixels, so that the window
// is sized and placed with room for them before it is shown too.
QMargins moldura(const QWidget* janela)
{
    QMargins m;
    if (const QWindow* w = janela->windowHandle()) m = w->frameMargins();
    if (semMoldura(janela)) return m;
    const int titulo = std::max(30, QFontMetrics(QApplication::font(janela)).height() + 14);
    return QMargins(std::max(m.left(), 4), std::max(m.top(), titulo), std::max(m.right(), 4), std::max(m.bottom(), 4));
}

// Every window of the program, whoever shows it (forms, processes, message
// boxes, the windows modules build themselves):
// - is kept whole on the screen as it is shown, again when it grows while
//   shown (a tab that takes a larger form, content that arrives), and when
//   it moves in the moment after it is shown (the window manager framing it
//   tells its frame then);
// - when modal, gives the keys back to the window it came up over once it
//   closes (a window manager activates the window it belongs to, often the
//   main one): to the widget that had them, or to the grid of the cell being
//   typed, unless the code that opened it put them somewhere there since.
class TnJanelasDoPrograma : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        const QEvent::Type tipo = evento->type();
        if (tipo != QEvent::Show && tipo != QEvent::Hide && tipo != QEvent::Resize && tipo != QEvent::Move
            && tipo != QEvent::WindowActivate && tipo != QEvent::WindowDeactivate)
            return false;
        if (!objeto->isWidgetType()) return false;
        auto* janela = static_cast<QWidget*>(objeto);
        if (!janela->isWindow()) return false;
        const Qt::WindowType t = janela->windowType();
        if (t == Qt::Popup || t == Qt::ToolTip || t == Qt::Desktop) return false;
        if (tipo == QEvent::WindowActivate || tipo == QEvent::WindowDeactivate) {
            // The platform (a window manager) activates a window of its
            // choice, or none, in the moment after a modal window closed:
            // the keys go back where they were taken from again.
            if (pendenteEmVigor() && !janela->isModal()
                && (tipo == QEvent::WindowActivate ? janela != m_pendente.janela : janela == m_pendente.janela))
                QTimer::singleShot(0, this, [this] { voltarPendente(); });
            return false;
        }
        if (tipo == QEvent::Show) {
            janela->setProperty(kMostradaEm, QDateTime::currentMSecsSinceEpoch());
            if (janela->isModal()) {
                // One window closed a moment ago and another comes up before
                // any is active again: the keys go back where the first
                // would have given them.
                const bool nenhumaAtiva = !QApplication::activeWindow() && !QApplication::activeModalWidget();
                m_retornos.insert(janela, nenhumaAtiva && pendenteEmVigor() && m_pendente.janela->isVisible()
                                              ? m_pendente
                                              : TnRetornoJanela::Atual(janela->parentWidget() ? janela->parentWidget()->window() : nullptr));
                if (!janela->property(kRetornoLigado).toBool()) {
                    janela->setProperty(kRetornoLigado, true);
                    connect(janela, &QObject::destroyed, this, [this](QObject* o) { m_retornos.remove(o); });
                }
            } else {
                ++m_mostradas; // a window opened since takes the keys
            }
            nCaberNaTela(janela);
            return false;
        }
        if (tipo == QEvent::Hide) {
            const auto r = m_retornos.constFind(janela);
            if (r == m_retornos.cend()) return false;
            const TnRetornoJanela retorno = r.value();
            m_retornos.erase(r);
            // Once the window is gone and what opened it has had its turn
            // (unless that opened a window of its own).
            if (retorno.janela && retorno.janela != janela) {
                m_pendente = retorno;
                m_pendenteAte = 0;
                m_mostradasAntes = m_mostradas;
                QTimer::singleShot(0, this, [this] { voltarPendente(); });
            }
            return false;
        }
        if (!janela->isVisible()) return false;
        if (tipo == QEvent::Resize) {
            const auto* r = static_cast<const QResizeEvent*>(evento);
            const bool cresceu = r->size().width() > r->oldSize().width() || r->size().height() > r->oldSize().height();
            if (!cresceu && !recente(janela)) return false;
        } else if (!recente(janela)) {
            return false; // the user moves it where they like
        }
        // After the event: the window's new geometry is then its own.
        if (janela->property(kAjustePendente).toBool()) return false;
        janela->setProperty(kAjustePendente, true);
        QTimer::singleShot(0, janela, [j = QPointer<QWidget>(janela)] {
            if (!j) return;
            j->setProperty(kAjustePendente, false);
            if (j->isVisible()) nCaberNaTela(j);
        });
        return false;
    }

private:
    // The keys back where the last modal window closed took them from, in
    // the moment after it closed, while no window was opened since.
    bool pendenteEmVigor() const
    {
        return m_pendente.janela && m_mostradas == m_mostradasAntes
               && (m_pendenteAte == 0 || QDateTime::currentMSecsSinceEpoch() < m_pendenteAte);
    }
    // Gives the keys back, and watches the platform's activations a moment
    // from then.
    void voltarPendente()
    {
        if (!pendenteEmVigor()) return;
        m_pendente.Voltar(true);
        if (m_pendenteAte == 0 && !QApplication::activeModalWidget()) m_pendenteAte = QDateTime::currentMSecsSinceEpoch() + 500;
    }
    QHash<const QObject*, TnRetornoJanela> m_retornos;
    // Where the last modal window closed gives the keys back, and until when
    // (0 while it has not yet).
    TnRetornoJanela m_pendente;
    qint64 m_pendenteAte = 0;
    // Windows other than modal ones shown so far, and before the last modal
    // window closed.
    int m_mostradas = 0;
    int m_mostradasAntes = 0;
    static constexpr const char* kMostradaEm = "tarvoMostradaEm";
    static constexpr const char* kRetornoLigado = "tarvoRetornoLigado";
    static constexpr const char* kAjustePendente = "tarvoAjustePendente";
    static bool recente(const QWidget* janela)
    {
        const QVariant quando = janela->property(kMostradaEm);
        return quando.isValid() && QDateTime::currentMSecsSinceEpoch() - quando.toLongLong() < 1500;
    }
};

void instalarJanelasNaTela()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->installEventFilter(new TnJanelasDoPrograma(app));
}
Q_COREAPP_STARTUP_FUNCTION(instalarJanelasNaTela)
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
