#pragma once
// How many messages (top-level or beneath another) the calling thread has
// added to any message tree so far: a process run compares it before and
// after to know whether the run said anything.
#include "core/nGlobal.h"
#include <QtGlobal>

NFW_EXPORT quint64 nMensagensAdicionadas();
