/*
 * Maps class names to form factories; registering, testing and creating share nChaveForm, so they
 * agree on the key.
 */
#include "ui/nRegistroForms.h"
#include <QHash>

namespace {

// A local static is built on first use, so registrations made by static objects elsewhere find it
// ready.
QHash<QString, TnFabricaForm>& formas()
{
    static QHash<QString, TnFabricaForm> h;
    return h;
}

} // namespace

QString nChaveForm(const QString& n)
{
    QString s = n.trimmed().toUpper();
    // A name that is just "T" is kept, so it never becomes an empty key.
    if (s.size() > 1 && s[0] == u'T') s = s.mid(1);
    return s;
}

void nRegistrarForm(const QString& className, TnFabricaForm fabrica) { formas().insert(nChaveForm(className), std::move(fabrica)); }
bool nFormRegistrado(const QString& className) { return formas().contains(nChaveForm(className)); }

QWidget* nCriarFormRegistrado(const QString& className)
{
    const auto it = formas().constFind(nChaveForm(className));
    return it == formas().cend() ? nullptr : it.value()();
}
