#pragma once
// DOVRACONTARECEBERCABCTB (postings of a receivable header): the table's name and the columns code names.
#include <QString>

namespace campos::DOVRACONTARECEBERCABCTB {
inline const QString Tabela           = QStringLiteral("DOVRACONTARECEBERCABCTB");
inline const QString CODIGORECEBERCAB = QStringLiteral("CODIGORECEBERCAB");
} // namespace campos::DOVRACONTARECEBERCABCTB
