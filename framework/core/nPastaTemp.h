#pragma once
// The program's temporary folder: the setting "sistema/pastaTemporaria", or
// the system's temporary folder when it is not set. Files that a run leaves
// for the user to look at (requests sent to a service) go there.
#include "core/nGlobal.h"
#include <QString>

// The folder, ending with "/", created when missing.
NFW_EXPORT QString PegarDirTemp();

inline const QString SnChavePastaTemporaria = QStringLiteral("sistema/pastaTemporaria");
