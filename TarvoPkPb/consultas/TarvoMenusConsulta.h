#pragma once
// Menu entries a view creates besides those its form resource declares.
#include "registration/nAction.h"
#include <initializer_list>

// Creates, for `classe`, the action of each entry whose host modules meet
// `modulos`; views build no menu item.
inline void CriarMenusAdicionais(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos,
                                 const QString& classe, std::initializer_list<TnMenuDef> entradas)
{
    for (TnMenuDef def : entradas) {
        def.CriarMenu = false;
        nCriarActionMenu(lista, def, classe, handler, modulos, QString());
    }
}

// An entry of a view: caption, menu path, order, host modules; user-rights
// control off unless `direito` is -1 (the framework's default).
inline TnMenuDef MenuConsulta(const QString& caption, const QString& categoria, int index, QSet<int> modulos,
                              int direito = 0)
{
    TnMenuDef d;
    d.Caption = caption;
    d.Category = categoria;
    d.Index = index;
    d.Modulo = std::move(modulos);
    d.CriarMenu = false;
    d.ControlaDireito = direito;
    return d;
}
