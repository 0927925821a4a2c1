#pragma once
// Opening an office's transaction for editing in the transactions module's
// work area, for a caller that does not link that module (the data audit):
// the work area's library registers the hook when it loads; with none
// registered the caller takes a path of its own.
#include "core/nGanchos.h"
#include <QDate>

inline const TnGancho<void(int codigoEscrit, int codigoAcerto, const QDate& dataOper)>
    GanchoAbrirTransacaoAreaTrabalho{"TnDovraDPAreaTrabalho", "AbrirTransacao"};
