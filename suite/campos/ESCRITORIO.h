#pragma once
// ESCRITORIO (offices): the table's name and the columns code names.
#include <QString>

namespace campos::ESCRITORIO {
inline const QString Tabela       = QStringLiteral("ESCRITORIO");
inline const QString CODIGOESCRIT = QStringLiteral("CODIGOESCRIT");
} // namespace campos::ESCRITORIO
