#pragma once
// User rights of the financial module: actions named "dir..." that the
// framework's user-rights registration lists and code asks for by name
// (PegarDireito answers 56 when granted).
#include "registration/nAction.h"

// Adds the module's rights to the list, in order.
void TarvoDoGerarPrincAction(TnActionList& lista);
