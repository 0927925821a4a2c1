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
NFW_EXPORT QString nDMSelecaoClass(int modulo);
