#pragma once
// CFGESCRITORIO (offices' settings): the table's name and the columns code names.
#include <QString>

namespace campos::CFGESCRITORIO {
inline const QString Tabela      = QStringLiteral("CFGESCRITORIO");
inline const QString CONTABILIZA = QStringLiteral("CONTABILIZA");
} // namespace campos::CFGESCRITORIO
