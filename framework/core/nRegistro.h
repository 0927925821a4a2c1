#pragma once
// Class registry and creation by name.
//
// Every data module, process and form is addressed by its class name. A unit
// registers its classes when its library loads (N_REGISTRAR_CLASSE) and
// unregisters them when it unloads; registration is reference-counted, so a
// unit reached twice registers once. Look-ups ignore letter case and accept
// the name with or without its leading 'T'.
#include "core/nGlobal.h"
#include <QString>
#include <QStringList>
#include <functional>

class TnAction;

// Common base of everything created by name.
class NFW_EXPORT TnDataModule {
public:
    TnDataModule();
    virtual ~TnDataModule();
    TnDataModule(const TnDataModule&) = delete;
    TnDataModule& operator=(const TnDataModule&) = delete;

    // Registered class name, with its leading T ("TTarvoDMServicoNota").
    const QString& ClassName() const { return m_className; }
    // Instance name: class name less its T, plus the suffix.
    const QString& Name() const { return m_name; }
    // Action that opened the module (may be null).
    TnAction* Action() const { return m_action; }

    // Construction hook, run by the registry right after the object is built
    // (virtual calls are not possible from a constructor).
    virtual void DataModuleCreate() {}
    // Destruction hook, run by the registry before the object is deleted.
    virtual void DataModuleDestroy() {}
    // Re-reads the module's data.
    virtual void Refresh() {}

    // Internal: set by the registry.
    void nSetIdentidade(const QString& className, const QString& name, TnAction* action);
private:
    QString m_className;
    QString m_name;
    TnAction* m_action = nullptr;
    bool m_destroyHookRun = false;
    friend NFW_EXPORT void DestruirDMDefinitivo(TnDataModule*);
};

using TnFabrica = std::function<TnDataModule*()>;

NFW_EXPORT void nRegisterClass(const QString& className, TnFabrica fabrica);
NFW_EXPORT void nUnRegisterClass(const QString& className);
// True when the name (any case, with or without T) is registered.
NFW_EXPORT bool nClasseRegistrada(const QString& className);
// The registered spelling of the name, or empty.
NFW_EXPORT QString nNomeClasse(const QString& className);
NFW_EXPORT QStringList nClassesRegistradas();
// The instance name for a class and suffix ("TTarvoDMCaixa", "X" -> "TarvoDMCaixaX").
NFW_EXPORT QString nNomeInstancia(const QString& className, const QString& sufixo);

// Returns the live instance named after the class and suffix, creating it
// when absent. Null when the class is not registered. Named instances are
// the calling thread's: another thread gets its own.
NFW_EXPORT TnDataModule* CriarDM(const QString& className, TnAction* action = nullptr,
                                 const QString& sufixo = QString());
// Always creates a new instance, owned by the caller (free it with
// DestruirDMDefinitivo).
NFW_EXPORT TnDataModule* CriarDMNovo(const QString& className, TnAction* action = nullptr);
// The live named instance, or null.
NFW_EXPORT TnDataModule* PegarDM(const QString& className, const QString& sufixo = QString());
// Frees the named instance, when it exists.
NFW_EXPORT void DestruirDM(const QString& className, const QString& sufixo = QString());
// Frees an instance created by CriarDM or CriarDMNovo.
NFW_EXPORT void DestruirDMDefinitivo(TnDataModule* dm);
// Every live instance (named and new), in creation order.
NFW_EXPORT QList<TnDataModule*> nInstanciasVivas();
// Frees every named instance (end of the program, tests).
NFW_EXPORT void DestruirTodosDM();

template <class T>
T* CriarDMComo(const QString& className, TnAction* action = nullptr, const QString& sufixo = QString())
{
    return dynamic_cast<T*>(CriarDM(className, action, sufixo));
}
template <class T>
T* CriarDMNovoComo(const QString& className, TnAction* action = nullptr)
{
    TnDataModule* dm = CriarDMNovo(className, action);
    T* t = dynamic_cast<T*>(dm);
    if (dm && !t) DestruirDMDefinitivo(dm);
    return t;
}

// Owner of a CriarDMNovo instance within a scope.
class NFW_EXPORT TnDMGuard {
public:
    explicit TnDMGuard(TnDataModule* dm) : m_dm(dm) {}
    ~TnDMGuard() { if (m_dm) DestruirDMDefinitivo(m_dm); }
    TnDMGuard(const TnDMGuard&) = delete;
    TnDMGuard& operator=(const TnDMGuard&) = delete;
    TnDataModule* get() const { return m_dm; }
    TnDataModule* release() { auto d = m_dm; m_dm = nullptr; return d; }
private:
    TnDataModule* m_dm;
};

// Registers a class for the lifetime of the library (unit initialisation and
// finalisation).
template <class T>
class TnRegistroClasse {
public:
    explicit TnRegistroClasse(const char* name) : m_name(QString::fromLatin1(name))
    {
        nRegisterClass(m_name, [] { return static_cast<TnDataModule*>(new T()); });
    }
    ~TnRegistroClasse() { nUnRegisterClass(m_name); }
private:
    QString m_name;
};

#define N_REGISTRAR_CLASSE(Classe) \
    static const TnRegistroClasse<Classe> nRegistro_##Classe(#Classe)
