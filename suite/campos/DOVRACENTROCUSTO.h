#pragma once
// DOVRACENTROCUSTO (cost centres of the transactions module): the table's name and the columns code names.
#include <QString>

namespace campos::DOVRACENTROCUSTO {
inline const QString Tabela             = QStringLiteral("DOVRACENTROCUSTO");
inline const QString CODIGOCENTROCUSTO  = QStringLiteral("CODIGOCENTROCUSTO");
inline const QString TIPOCENTROCUSTO    = QStringLiteral("TIPOCENTROCUSTO");
inline const QString CLASSIFCENTROCUSTO = QStringLiteral("CLASSIFCENTROCUSTO");
inline const QString DESCRCENTROCUSTO   = QStringLiteral("DESCRCENTROCUSTO");
} // namespace campos::DOVRACENTROCUSTO
