#pragma once
// SERVICONOTACTB (postings of a service invoice): the table's name and the columns code names.
#include <QString>

namespace campos::SERVICONOTACTB {
inline const QString Tabela   = QStringLiteral("SERVICONOTACTB");
inline const QString SERIENS  = QStringLiteral("SERIENS");
inline const QString NUMERONS = QStringLiteral("NUMERONS");
} // namespace campos::SERVICONOTACTB
