#pragma once
// DOVRAACERTOCTB (postings of a cash transaction): the table's name and the columns code names.
#include <QString>

namespace campos::DOVRAACERTOCTB {
inline const QString Tabela       = QStringLiteral("DOVRAACERTOCTB");
inline const QString CODIGOACERTO = QStringLiteral("CODIGOACERTO");
} // namespace campos::DOVRAACERTOCTB
