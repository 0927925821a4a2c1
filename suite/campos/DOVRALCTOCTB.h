#pragma once
// DOVRALCTOCTB (accounting postings): the table's name and the columns code names.
#include <QString>

namespace campos::DOVRALCTOCTB {
inline const QString Tabela            = QStringLiteral("DOVRALCTOCTB");
inline const QString DOVRACHAVELCTOCTB = QStringLiteral("DOVRACHAVELCTOCTB");
} // namespace campos::DOVRALCTOCTB
