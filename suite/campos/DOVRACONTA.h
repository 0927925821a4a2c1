#pragma once
// DOVRACONTA (chart of financial accounts): the table's name and the columns code names.
#include <QString>

namespace campos::DOVRACONTA {
inline const QString Tabela    = QStringLiteral("DOVRACONTA");
inline const QString TIPOCONTA = QStringLiteral("TIPOCONTA");
} // namespace campos::DOVRACONTA
