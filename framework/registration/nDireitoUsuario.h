#pragma once
// User rights: a right is an action whose name begins with "dir", declared
// by each module's rights hook. PegarDireito answers 56 when granted.
#include "core/nGlobal.h"
#include "registration/nAction.h"
#include <QString>
#include <functional>

constexpr int nDireitoConcedido = 56;

class NFW_EXPORT TnDMDireitoUsuario {
public:
    static TnDMDireitoUsuario& Instance();
    // 56 when the logged-in user holds the right, 0 otherwise. The default
    // user (code 1) holds every right; other users hold what table
    // DIREITOUSUARIO grants them.
    int PegarDireito(const QString& nomeDireito) const;
    bool TemDireito(const QString& nomeDireito) const { return PegarDireito(nomeDireito) == nDireitoConcedido; }
    void SetDireito(int codigoUsuario, const QString& nomeDireito, bool permitido);
    // Every right declared by the modules' hooks, for the rights registration.
    TnActionList ListaDireitos(const QSet<int>& modulos) const;
};

inline TnDMDireitoUsuario& nDMDireitoUsuario() { return TnDMDireitoUsuario::Instance(); }
inline int PegarDireito(const QString& nome) { return nDMDireitoUsuario().PegarDireito(nome); }

// One hook per module that adds the module's rights to a list.
using TnGerarPrincActionMod = std::function<void(TnActionList&)>;
NFW_EXPORT void SetOnGerarPrincActionMod(int modulo, TnGerarPrincActionMod hook);
NFW_EXPORT TnGerarPrincActionMod OnGerarPrincActionMod(int modulo);

// The selection class of each module (the office selection dialog).
NFW_EXPORT void SetnDMSelecaoClass(int modulo, const QString& className);
// The class the program creates for a module's selection: the last layer
// laid over the selection (see nSobreporSelecao), else the module's own.
NFW_EXPORT QString nDMSelecaoClass(int modulo);

// A library can lay a selection class over the program's selection: it then
// answers nDMSelecaoClass for every module, and each instance runs over an
// instance of the class beneath it (the layer laid before it, or the
// program's own selection class), so the behaviour of both holds whichever
// library loads first. Removing the layer (its library unloads) gives the
// class beneath back.
NFW_EXPORT void nSobreporSelecao(const QString& className);
NFW_EXPORT void nRemoverSobreposicaoSelecao(const QString& className);
// The class beneath a layer: the layer laid before it, or the program's own
// selection class (the financial module's, else the lowest module's that has
// one); empty when `className` is not a layer or nothing lies beneath.
NFW_EXPORT QString nDMSelecaoClassSob(const QString& className);
// The classes that make up a module's selection, from the module's own to
// the topmost layer (each declares parameters of the selection).
NFW_EXPORT QStringList nDMSelecaoClasses(int modulo);

// Name of the right to schedule appointments for other users.
NFW_EXPORT QString actDireitoAgendaCompromisso();
