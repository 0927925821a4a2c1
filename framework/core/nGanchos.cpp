/*
 * Keeps the process-wide table of registered hooks, keyed by class and hook name, behind the
 * templates of the header. Registering and looking up both take the table's mutex, and the shared
 * pointers handed out keep a function alive after another registration has replaced it in the
 * table.
 */
#include "core/nGanchos.h"
#include "core/nExceptions.h"
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

TnGanchoRegistrado::~TnGanchoRegistrado() = default;

namespace {
struct TRegistro {
    QMutex trava;
    QHash<QString, std::shared_ptr<TnGanchoRegistrado>> ganchos;
};
TRegistro& registro()
{
    static TRegistro r;
    return r;
}
QString chave(const char* classe, const char* nome)
{
    return QString::fromLatin1(classe) + u'.' + QString::fromLatin1(nome);
}
} // namespace

std::shared_ptr<TnGanchoRegistrado> nTrocarGancho(const char* classe, const char* nome, const std::type_info& assinatura,
                                                  std::shared_ptr<TnGanchoRegistrado> novo)
{
    TRegistro& r = registro();
    const QMutexLocker trava(&r.trava);
    const QString k = chave(classe, nome);
    std::shared_ptr<TnGanchoRegistrado> anterior = r.ganchos.value(k);
    // Checked before the table is touched, so a refused registration leaves the old hook in place;
    // it applies to a removal too.
    if (anterior && anterior->Assinatura() != assinatura) nErroAssinaturaGancho(classe, nome);
    if (novo) r.ganchos.insert(k, std::move(novo));
    else r.ganchos.remove(k);
    return anterior;
}

std::shared_ptr<TnGanchoRegistrado> nGanchoRegistrado(const char* classe, const char* nome)
{
    TRegistro& r = registro();
    const QMutexLocker trava(&r.trava);
    return r.ganchos.value(chave(classe, nome));
}

void nErroAssinaturaGancho(const char* classe, const char* nome)
{
    throw EnException(QStringLiteral("O gancho \"%1\" foi registrado com outra assinatura.").arg(chave(classe, nome)));
}
