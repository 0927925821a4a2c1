#pragma once
// DOVRAACERTO (cash transactions): the table's name and the columns code names.
#include <QString>

namespace campos::DOVRAACERTO {
inline const QString Tabela       = QStringLiteral("DOVRAACERTO");
inline const QString CODIGOACERTO = QStringLiteral("CODIGOACERTO");
} // namespace campos::DOVRAACERTO
