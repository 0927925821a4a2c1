#pragma once
// DOVRAACERTOCXFINCR (receipts posted to a cash transaction): the table's name and the columns code names.
#include <QString>

namespace campos::DOVRAACERTOCXFINCR {
inline const QString Tabela       = QStringLiteral("DOVRAACERTOCXFINCR");
inline const QString CODIGOACERTO = QStringLiteral("CODIGOACERTO");
} // namespace campos::DOVRAACERTOCXFINCR
