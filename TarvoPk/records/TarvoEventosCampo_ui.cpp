/*
 * Connects field handlers to the widgets of a registration form. Each function finds the field's
 * control through the form and, except for the lookup filter, narrows it to the inner widget that
 * takes the typing. A small object owned by that widget stores the handler and runs it, either
 * from a focus event or from an editingFinished signal. A missing form or control makes the
 * binding functions do nothing, so callers need not test for them.
 */
#include "TarvoEventosCampo.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "registration/nFormInterface.h"
#include <QAbstractSpinBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QWidget>

namespace {

// Calls a handler on the focus events of one widget; lives as its child.
class TFiltroFoco : public QObject {
public:
    // The watched widget becomes the parent and deletes this object with itself. QEvent::None
    // installs no filter, leaving the object as a mere holder whose executar is called by a
    // signal.
    TFiltroFoco(QWidget* alvo, QEvent::Type tipo, std::function<void()> handler)
        : QObject(alvo), m_tipo(tipo), m_handler(std::move(handler))
    {
        if (tipo != QEvent::None) alvo->installEventFilter(this);
    }
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() == m_tipo) executar(qobject_cast<QWidget*>(obj), m_tipo == QEvent::FocusOut);
        // Returning false lets the widget go on handling its own focus event.
        return false;
    }
    // Runs the handler, staying silent on EAbort and showing the message of an EnException. Other
    // exception types pass through.
    void executar(QWidget* w, bool saida)
    {
        try {
            m_handler();
        } catch (const EAbort&) {
        } catch (const EnException& e) {
            nShowMessage(e.Message());
            if (saida && w) {
                QPointer<QWidget> p(w);
                // The zero timer waits until the current focus change has finished before taking
                // the focus back; the pointer guards against a widget deleted meanwhile.
                QTimer::singleShot(0, w, [p] { if (p) p->setFocus(); });
            }
        }
    }
private:
    QEvent::Type m_tipo;
    std::function<void()> m_handler;
};

QWidget* editor(TnFormRegistro* form, const QString& campo)
{
    return form ? form->ControleDoCampo(campo) : nullptr;
}

// The widget the user types into: the control itself, or the line edit or
// spin box inside a composite control (a link editor's code).
QWidget* entrada(QWidget* w)
{
    // A spin box must be recognised before the child search, which would otherwise return its
    // internal line edit.
    if (!w || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w)) return w;
    if (auto* le = w->findChild<QLineEdit*>()) return le;
    if (auto* sb = w->findChild<QAbstractSpinBox*>()) return sb;
    return w;
}

} // namespace

void TarvoLigarEntradaCampo(TnFormRegistro* form, const QString& campo, std::function<void()> handler)
{
    if (QWidget* w = entrada(editor(form, campo))) new TFiltroFoco(w, QEvent::FocusIn, std::move(handler));
}

void TarvoLigarSaidaCampo(TnFormRegistro* form, const QString& campo, std::function<void()> handler)
{
    // Qt calls slots in connection order, so this must run after the form has connected its own
    // binding if the handler is to see the stored value.
    QWidget* w = entrada(editor(form, campo));
    if (!w) return;
    // Editors that commit their text on editingFinished run the handler
    // after the form's own binding has stored the value; others on leaving.
    auto* le = qobject_cast<QLineEdit*>(w);
    auto* sb = qobject_cast<QAbstractSpinBox*>(w);
    if (!le && !sb) {
        new TFiltroFoco(w, QEvent::FocusOut, std::move(handler));
        return;
    }
    auto* filtro = new TFiltroFoco(w, QEvent::None, std::move(handler));
    // Using filtro as the context ends the connection when it is destroyed.
    if (le) QObject::connect(le, &QLineEdit::editingFinished, filtro, [filtro, le] { filtro->executar(le, true); });
    else QObject::connect(sb, &QAbstractSpinBox::editingFinished, filtro, [filtro, sb] { filtro->executar(sb, true); });
}

void TarvoLimitarCaracteres(TnFormRegistro* form, const QString& campo, const QString& aceitos)
{
    auto* le = qobject_cast<QLineEdit*>(entrada(editor(form, campo)));
    if (!le) return;
    // The star also accepts empty text, so the field can be cleared. With "0123456789" the pattern
    // admits "120" and stops "12a".
    const QRegularExpression re(QStringLiteral("[%1]*").arg(QRegularExpression::escape(aceitos)));
    le->setValidator(new QRegularExpressionValidator(re, le));
}

QString TarvoTextoEditor(TnFormRegistro* form, const QString& campo, bool* existe)
{
    QWidget* w = entrada(editor(form, campo));
    if (existe) *existe = w != nullptr;
    if (!w) return QString();
    if (auto* le = qobject_cast<QLineEdit*>(w)) return le->text();
    // Widgets without a text property give an invalid variant and so an empty result.
    const QVariant t = w->property("text");
    return t.isValid() ? t.toString() : QString();
}

void TarvoAcrescentarFiltroLookup(TnFormRegistro* form, const QString& campo, const QString& filtro)
{
    // The property sits on the control itself, not on its inner editor. An existing "A = 1" plus
    // "B = 2" becomes "A = 1 and B = 2", without added parentheses.
    if (QWidget* w = editor(form, campo)) {
        const QString atual = w->property("FiltroLookup").toString();
        w->setProperty("FiltroLookup", atual.isEmpty() ? filtro : atual + QStringLiteral(" and ") + filtro);
    }
}
