/*
 * Gives the receivables names as inline constants, so the program holds one QString object per
 * name however many units include the header. TTarvoDMContaReceber passes them to Campo(), to the
 * delta record and to SQL text built with arg(). The compiler catches a misspelt constant but not
 * a wrong string, so a renamed column must be changed inside its literal.
 */
#pragma once
// Table and column names of CONTARECEBER (receivables), spelled once here for the units and
// the SQL that read and write the table.
#include <QString>

namespace CamposContaReceber {

inline const QString TABELA = QStringLiteral("CONTARECEBER");

inline const QString CODIGOESCRIT = QStringLiteral("CODIGOESCRIT");
// Text, not a number: a split document can be "12-2". It is unique only together with
// CODIGOESCRIT.
inline const QString NUMERODCTOCR = QStringLiteral("NUMERODCTOCR");
inline const QString CODIGOCLIENTE = QStringLiteral("CODIGOCLIENTE");
// A receivable counts as coming from an invoice when both SERIENS and NUMERONS are filled.
inline const QString SERIENS = QStringLiteral("SERIENS");
inline const QString NUMERONS = QStringLiteral("NUMERONS");
inline const QString DATAEMISSAOCR = QStringLiteral("DATAEMISSAOCR");
inline const QString DATAVCTOCR = QStringLiteral("DATAVCTOCR");
inline const QString VALORCR = QStringLiteral("VALORCR");
inline const QString CODIGOCAIXAPLANO = QStringLiteral("CODIGOCAIXAPLANO");
// The value 3 is treated as settled and locks client, due date and value.
inline const QString STATUSCR = QStringLiteral("STATUSCR");
inline const QString OBSERVCR = QStringLiteral("OBSERVCR");
inline const QString CODIGOCAIXACONTA = QStringLiteral("CODIGOCAIXACONTA");
inline const QString NOSSONUMERO = QStringLiteral("NOSSONUMERO");
inline const QString CODIGOBARRA = QStringLiteral("CODIGOBARRA");
inline const QString CODIGOUSUARIO = QStringLiteral("CODIGOUSUARIO");
inline const QString DATAHORALCTO = QStringLiteral("DATAHORALCTO");
inline const QString ORIGEMDADO = QStringLiteral("ORIGEMDADO");
inline const QString BASECSLL = QStringLiteral("BASECSLL");
inline const QString BASEPIS = QStringLiteral("BASEPIS");
inline const QString BASECOFINS = QStringLiteral("BASECOFINS");
inline const QString ALIQCSLL = QStringLiteral("ALIQCSLL");
inline const QString ALIQPIS = QStringLiteral("ALIQPIS");
inline const QString ALIQCOFINS = QStringLiteral("ALIQCOFINS");
inline const QString VALORCSLL = QStringLiteral("VALORCSLL");
inline const QString VALORPIS = QStringLiteral("VALORPIS");
inline const QString VALORCOFINS = QStringLiteral("VALORCOFINS");
inline const QString CODIGOPROTOCOLO = QStringLiteral("CODIGOPROTOCOLO");
inline const QString SEQITEMPRO = QStringLiteral("SEQITEMPRO");

} // namespace CamposContaReceber
