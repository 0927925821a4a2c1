#pragma once
// DOVRACAIXA (cash entries): the table's name and the columns code names.
#include <QString>

namespace campos::DOVRACAIXA {
inline const QString Tabela      = QStringLiteral("DOVRACAIXA");
inline const QString CODIGOCAIXA = QStringLiteral("CODIGOCAIXA");
} // namespace campos::DOVRACAIXA
