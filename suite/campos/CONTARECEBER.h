/*
 * Holds shared constants for building queries and finding fields by name, with no logic of its
 * own.
 */
#pragma once
// CONTARECEBER (receivables): the table's name and the columns code names.
#include <QString>

namespace campos::CONTARECEBER {
inline const QString Tabela       = QStringLiteral("CONTARECEBER");
inline const QString NUMERODCTOCR = QStringLiteral("NUMERODCTOCR");
inline const QString DATAVCTOCR   = QStringLiteral("DATAVCTOCR");
inline const QString VALORCR      = QStringLiteral("VALORCR");
// The same trio of base, rate and value repeats for CSLL, PIS and COFINS; the names differ only in
// the tax at the end, so take care when copying a line.
inline const QString BASECSLL     = QStringLiteral("BASECSLL");
inline const QString ALIQCSLL     = QStringLiteral("ALIQCSLL");
inline const QString VALORCSLL    = QStringLiteral("VALORCSLL");
inline const QString BASEPIS      = QStringLiteral("BASEPIS");
inline const QString ALIQPIS      = QStringLiteral("ALIQPIS");
inline const QString VALORPIS     = QStringLiteral("VALORPIS");
inline const QString BASECOFINS   = QStringLiteral("BASECOFINS");
inline const QString ALIQCOFINS   = QStringLiteral("ALIQCOFINS");
inline const QString VALORCOFINS  = QStringLiteral("VALORCOFINS");
} // namespace campos::CONTARECEBER
