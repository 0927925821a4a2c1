#pragma once
// History-text editors of the module's registrations: a complement field
// whose editor shows, as its tip and at the head of its context menu, the
// history the complement goes with, and whose menu inserts the placeholders
// the posting replaces ("Nome da Conta [NOMCON]" inserts "[NOMCON]") at the
// cursor.
#include "core/nGanchos.h"
#include <QStringList>
#include <functional>

class TnFormRegistro;

inline const TnGancho<void(TnFormRegistro* form, const QString& campo, std::function<QString()> historico, const QStringList& marcadores)>
    GanchoTextoHistorico{"TnDovraTextoHistorico", "Configurar"};
