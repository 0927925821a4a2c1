#include "core/nRegistro.h"
#include "core/nExceptions.h"
#include <QHash>
#include <QList>
#include <algorithm>
#include <map>

namespace {
struct Entrada { QString nome; TnFabrica fabrica; int contagem = 0; };

struct Registro {
    QHash<QString, Entrada> classes;            // key: upper-case name without leading T
    QHash<QString, TnDataModule*> nomeadas;     // key: upper-case instance name
    QList<TnDataModule*> vivas;
};

Registro& reg()
{
    static Registro* r = new Registro; // never destroyed: libraries unload after statics
    return *r;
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
    Entrada* e = achar(className);
    if (!e) return nullptr;
    TnDataModule* dm = e->fabrica();
    dm->nSetIdentidade(e->nome, nome, action);
    reg().vivas.append(dm);
    try {
        dm->DataModuleCreate();
    } catch (...) {
        reg().vivas.removeAll(dm);
        delete dm;
        throw;
    }
    return dm;
}
}

TnDataModule::TnDataModule() = default;
TnDataModule::~TnDataModule()
{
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
    auto& c = reg().classes;
    auto it = c.find(chave(className));
    if (it == c.end()) return;
    if (--it->contagem <= 0) c.erase(it);
}

bool nClasseRegistrada(const QString& className) { return achar(className) != nullptr; }

QString nNomeClasse(const QString& className)
{
    Entrada* e = achar(className);
    return e ? e->nome : QString();
}

QStringList nClassesRegistradas()
{
    QStringList l;
    for (const auto& e : reg().classes) l << e.nome;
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
    return reg().nomeadas.value(nNomeInstancia(className, sufixo).toUpper(), nullptr);
}

TnDataModule* CriarDM(const QString& className, TnAction* action, const QString& sufixo)
{
    if (TnDataModule* dm = PegarDM(className, sufixo)) return dm;
    const QString nome = nNomeInstancia(className, sufixo);
    TnDataModule* dm = criar(className, action, nome);
    if (dm) reg().nomeadas.insert(nome.toUpper(), dm);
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

QList<TnDataModule*> nInstanciasVivas() { return reg().vivas; }

void DestruirTodosDM()
{
    while (!reg().nomeadas.isEmpty()) DestruirDMDefinitivo(reg().nomeadas.begin().value());
}
