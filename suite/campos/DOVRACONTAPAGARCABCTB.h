#pragma once
// DOVRACONTAPAGARCABCTB (postings of a payable header): the table's name and the columns code names.
#include <QString>

namespace campos::DOVRACONTAPAGARCABCTB {
inline const QString Tabela         = QStringLiteral("DOVRACONTAPAGARCABCTB");
inline const QString CODIGOPAGARCAB = QStringLiteral("CODIGOPAGARCAB");
} // namespace campos::DOVRACONTAPAGARCABCTB
