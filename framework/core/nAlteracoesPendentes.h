#pragma once
// The one question asked before a window holding typed, unsaved work closes
// (by its title bar, its own button, its tab or the program's end): the
// record forms, the process windows and the modules that keep their own
// pending work ask it in these words.
#include <QString>

inline QString nMsgAlteracoesPendentes()
{
    return QStringLiteral("Existem alterações pendentes. Deseja gravar as mesmas?");
}
