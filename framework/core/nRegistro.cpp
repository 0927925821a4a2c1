#include "core/nRegistro.h"
#include "core/nExceptions.h"
#include <QHash>
#include <QMutex>
#include <QThread>
#include <QList>
#include <algorithm>
#include <map>

namespace {
struct Entrada { QString nome; TnFabrica fabrica; int contagem = 0; };

struct Registro {
    QHash<QString, Entrada> classes;            // key: upper-case name without leading T
    // key: the thread's and the upper-case instance name (chaveNomeada)
    QHash<QString, TnDataModule*> nomeadas;
    QList<TnDataModule*> vivas;
    // The program runs its modules on one thread, but the tests run two
    // desktops as threads of one process: the lists are kept under this
    // lock, never held while a module is built or destroyed (which may
    // create or free others).
    QRecursiveMutex trava;
};

Registro& reg()
{
    static Registro* r = new Registro; // never destroyed: libraries unload after statics
    return *r;
}

// A named instance belongs to the thread that made it, as the connection it
// works on does: a desktop run as a thread of a test program never gets the
// other's instance (the program itself makes them all on one thread).
QString chaveNomeada(const QString& nome)
{
    return QString::number(reinterpret_cast<quintptr>(QThread::currentThread()), 16) + u'/' + nome.toUpper();
}

QString semT(const QString& n)
{
    QString s = n.trimmed();
    if (s.size() > 1 && (s[0] == u'T' || s[0] == u't')) s = s.mid(1);
    return s;
}

// Both "TnDovraX" and "nDovraX" must match; "TTarvoX" and "TarvoX" too.
QString chave(const QString& n) { return semT(n).toUpper(); }

Entrada* achar(const QString& n)
{
    auto& c = reg().classes;
    auto it = c.find(chave(n));
    if (it != c.end()) return &it.value();
    // A name whose own first letter is T ("TarvoX" registered as "TTarvoX")
    it = c.find(n.trimmed().toUpper());
    return it != c.end() ? &it.value() : nullptr;
}

TnDataModule* criar(const QString& className, TnAction* action, const QString& nome)
{
    TnFabrica fabrica;
    QString nomeClasse;
    {
        QMutexLocker l(&reg().trava);
        Entrada* e = achar(className);
        if (!e) return nullptr;
        fabrica = e->fabrica;
        nomeClasse = e->nome;
    }
    TnDataModule* dm = fabrica();
    dm->nSetIdentidade(nomeClasse, nome, action);
    {
        QMutexLocker l(&reg().trava);
        reg().vivas.append(dm);
    }
    try {
        dm->DataModuleCreate();
    } catch (...) {
        delete dm; // leaves the list of live modules
        throw;
    }
    return dm;
}
}

TnDataModule::TnDataModule() = default;
TnDataModule::~TnDataModule()
{
    QMutexLocker l(&reg().trava);
    reg().vivas.removeAll(this);
    for (auto it = reg().nomeadas.begin(); it != reg().nomeadas.end();) {
        if (it.value() == this) it = reg().nomeadas.erase(it); else ++it;
    }
}

void TnDataModule::nSetIdentidade(const QString& className, const QString& name, TnAction* action)
{
    m_className = className;
    m_name = name;
    m_action = action;
}

void nRegisterClass(const QString& className, TnFabrica fabrica)
{
    QMutexLocker l(&reg().trava);
    auto& c = reg().classes;
    const QString k = chave(className);
    auto it = c.find(k);
    if (it == c.end()) {
        c.insert(k, Entrada{className, std::move(fabrica), 1});
    } else {
        ++it->contagem;
    }
}

void nUnRegisterClass(const QString& className)
{
    QMutexLocker l(&reg().trava);
    auto& c = reg().classes;
    auto it = c.find(chave(className));
    if (it == c.end()) return;
    if (--it->contagem <= 0) c.erase(it);
}

bool nClasseRegistrada(const QString& className)
{
    QMutexLocker l(&reg().trava);
    return achar(className) != nullptr;
}

QString nNomeClasse(const QString& className)
{
    QMutexLocker l(&reg().trava);
    Entrada* e = achar(className);
    return e ? e->nome : QString();
}

QStringList nClassesRegistradas()
{
    QStringList l;
    QMutexLocker trava(&reg().trava);
    for (const auto& e : reg().classes) l << e.nome;
    trava.unlock();
    l.sort(Qt::CaseInsensitive);
    return l;
}

QString nNomeInstancia(const QString& className, const QString& sufixo)
{
    QString n = nNomeClasse(className);
    if (n.isEmpty()) n = className;
    if (n.startsWith(u'T') || n.startsWith(u't')) n = n.mid(1);
    return n + sufixo;
}

TnDataModule* PegarDM(const QString& className, const QString& sufixo)
{
    const QString chaveInstancia = chaveNomeada(nNomeInstancia(className, sufixo));
    QMutexLocker l(&reg().trava);
    return reg().nomeadas.value(chaveInstancia, nullptr);
}

TnDataModule* CriarDM(const QString& className, TnAction* action, const QString& sufixo)
{
    if (TnDataModule* dm = PegarDM(className, sufixo)) return dm;
    const QString nome = nNomeInstancia(className, sufixo);
    TnDataModule* dm = criar(className, action, nome);
    if (dm) {
        QMutexLocker l(&reg().trava);
        reg().nomeadas.insert(chaveNomeada(nome), dm);
    }
    return dm;
}

TnDataModule* CriarDMNovo(const QString& className, TnAction* action)
{
    return criar(className, action, nNomeInstancia(className, QString()));
}

void DestruirDMDefinitivo(TnDataModule* dm)
{
    if (!dm) return;
    if (!dm->m_destroyHookRun) {
        dm->m_destroyHookRun = true;
        try { dm->DataModuleDestroy(); } catch (...) { delete dm; throw; }
    }
    delete dm;
}

void DestruirDM(const QString& className, const QString& sufixo)
{
    DestruirDMDefinitivo(PegarDM(className, sufixo));
}

QList<TnDataModule*> nInstanciasVivas()
{
    QMutexLocker l(&reg().trava);
    return reg().vivas;
}

void DestruirTodosDM()
{
    for (;;) {
        TnDataModule* dm = nullptr;
        {
            QMutexLocker l(&reg().trava);
            if (reg().nomeadas.isEmpty()) return;
            dm = reg().nomeadas.begin().value();
        }
        DestruirDMDefinitivo(dm);
    }
}
