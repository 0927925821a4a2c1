#pragma once
// Table and column names of CAIXACONTA (cash accounts), spelled once here for the units and
// the SQL that read and write the table.
#include <QString>

namespace CamposCaixaConta {

inline const QString TABELA = QStringLiteral("CAIXACONTA");

inline const QString CODIGOCAIXACONTA = QStringLiteral("CODIGOCAIXACONTA");
inline const QString DESCRCAIXACONTA = QStringLiteral("DESCRCAIXACONTA");
inline const QString CODIGOCAIXAPLANO = QStringLiteral("CODIGOCAIXAPLANO");
inline const QString CODIGOBANCO = QStringLiteral("CODIGOBANCO");
inline const QString NUMEROAGENCIA = QStringLiteral("NUMEROAGENCIA");
inline const QString POSTOBENEFICIARIO = QStringLiteral("POSTOBENEFICIARIO");
inline const QString NUMEROCONTA = QStringLiteral("NUMEROCONTA");
inline const QString DIGITOCONTA = QStringLiteral("DIGITOCONTA");
inline const QString TAXAMULTACONTA = QStringLiteral("TAXAMULTACONTA");
inline const QString TAXAJUROCONTA = QStringLiteral("TAXAJUROCONTA");
inline const QString TARIFABANCARIA = QStringLiteral("TARIFABANCARIA");
inline const QString NUMEROCONVENIO = QStringLiteral("NUMEROCONVENIO");
inline const QString NUMEROCONVENIOREMESSA = QStringLiteral("NUMEROCONVENIOREMESSA");
inline const QString CODIGOCEDENTE = QStringLiteral("CODIGOCEDENTE");
inline const QString NUMEROARQREM = QStringLiteral("NUMEROARQREM");

} // namespace CamposCaixaConta
