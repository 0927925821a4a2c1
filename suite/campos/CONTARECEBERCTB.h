#pragma once
// CONTARECEBERCTB (postings of a receivable): the table's name and the columns code names.
#include <QString>

namespace campos::CONTARECEBERCTB {
inline const QString Tabela       = QStringLiteral("CONTARECEBERCTB");
inline const QString NUMERODCTOCR = QStringLiteral("NUMERODCTOCR");
} // namespace campos::CONTARECEBERCTB
