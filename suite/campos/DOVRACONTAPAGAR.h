#pragma once
// DOVRACONTAPAGAR (payables): the table's name and the columns code names.
#include <QString>

namespace campos::DOVRACONTAPAGAR {
inline const QString Tabela         = QStringLiteral("DOVRACONTAPAGAR");
inline const QString CODIGOPAGARCAB = QStringLiteral("CODIGOPAGARCAB");
} // namespace campos::DOVRACONTAPAGAR
