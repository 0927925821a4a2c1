#pragma once
// DOVRACONTAPAGARCAB (payable headers): the table's name and the columns code names.
#include <QString>

namespace campos::DOVRACONTAPAGARCAB {
inline const QString Tabela         = QStringLiteral("DOVRACONTAPAGARCAB");
inline const QString CODIGOPAGARCAB = QStringLiteral("CODIGOPAGARCAB");
} // namespace campos::DOVRACONTAPAGARCAB
