#pragma once
// DOVRACONTAPAGARBAIXA (payments of payables): the table's name and the columns code names.
#include <QString>

namespace campos::DOVRACONTAPAGARBAIXA {
inline const QString Tabela         = QStringLiteral("DOVRACONTAPAGARBAIXA");
inline const QString CODIGOPAGBAIXA = QStringLiteral("CODIGOPAGBAIXA");
} // namespace campos::DOVRACONTAPAGARBAIXA
