#pragma once
// Menu actions of registered classes and the framework's action list.
#include "core/nGlobal.h"
#include "core/nGanchos.h"
#include <QString>
#include <QStringList>
#include <QSet>
#include <functional>
#include <memory>
#include <vector>

class TnAction;
using TnHandlerAction = std::function<void(TnAction*)>;

// Codes of the suite's modules (host-module sets of menu entries).
enum TnModulo {
    nmRavla = 0, nmQuenal = 2, nmKudra = 5, nmTarvo = 7, nmTrusk = 11,
    nmKestu = 50, nmDovra = 51, nmFimra = 52, nmSulma = 53, nmPelvo = 54,
    nmBrelo = 76, nmPirel = 77,
};

class NFW_EXPORT TnAction {
public:
    QString Name;            // "act" + class name
    QString Category;        // menu path, levels separated by '\'
    QString Caption;
    QString Hint;
    QString ClasseNome;      // class the action opens
    int Index = 0;           // menu order
    int ImageIndex = -1;
    int Tag = 0;
    QString ShortCut;        // "F8", "Ctrl+I", "Shift+Ctrl+R"
    QStringList SecondaryShortCuts;
    QString VerificaSelecao;
    bool CriarMenu = true;
    bool Separador = false;
    bool Enabled = true;
    bool Visible = true;
    TnHandlerAction OnExecute;

    bool ControlaDireito() const { return m_controlaDireito; }
    void SetControlaDireito(bool v) { m_controlaDireito = v; }
    void Execute() { if (OnExecute) OnExecute(this); }
private:
    bool m_controlaDireito = true; // the framework's default
};

class NFW_EXPORT TnActionList {
public:
    TnAction* Add(std::unique_ptr<TnAction> a);
    TnAction* Criar(); // new action owned by the list
    // By name, ignoring letter case; null when absent.
    TnAction* FindAction(const QString& name) const;
    const std::vector<std::unique_ptr<TnAction>>& Actions() const { return m_actions; }
    int Count() const { return int(m_actions.size()); }
    void Clear() { m_actions.clear(); }
private:
    std::vector<std::unique_ptr<TnAction>> m_actions;
};

// One menu entry declared by a form resource ("Menus").
struct NFW_EXPORT TnMenuDef {
    QString Caption;
    QString Category;
    QString Hint;
    int Index = 0;
    QSet<int> Modulo;
    int ImageIndex = -1;
    QString ShortCut;
    bool Separador = false;
    bool CriarMenu = true;
    int ControlaDireito = -1; // -1: keep the framework's default; 0 off; 1 on
};

// Creates the action of a menu entry for `className` when the entry's host
// modules meet `modulos` (the steps every registration and process follows);
// returns null when they do not meet.
NFW_EXPORT TnAction* nCriarActionMenu(TnActionList& lista, const TnMenuDef& def, const QString& className,
                                      const TnHandlerAction& handler, const QSet<int>& modulos,
                                      const QString& verificaSelecao);

// The module set the program passes to GerarPrincAction: setting
// "modulos" (comma-separated), by default the financial module and the
// transactions module.
NFW_EXPORT QSet<int> ModulosDoPrograma();

// The menu path where the records a class lists are registered, as the user
// reads it, its levels joined by " > ":
//     Cadastros > Bancos > Contas Bancárias
// the item of the program's main menu that opens the class, else one that
// opens a registration of the same table; the main menu answers through the
// hook below while it is shown. Empty when no main menu is shown or none of
// its items fits.
NFW_EXPORT QString nCaminhoMenu(const QString& className);
inline const TnGancho<QString(const QString& className)> GanchoCaminhoMenu{"TnFrmMenuZelbor", "CaminhoMenu"};
