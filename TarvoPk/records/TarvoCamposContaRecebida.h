/*
 * Names the receipts table and its columns for field access and for SQL. The namespace repeats
 * names such as CODIGOESCRIT and NUMERODCTOCR from the receivables, so a unit that uses both
 * tables needs the qualifier or an alias, as TTarvoDMContaReceber does with Recebida.
 */
#pragma once
// Table and column names of CONTARECEBIDA (receipts), spelled once here for the units and
// the SQL that read and write the table.
#include <QString>

namespace CamposContaRecebida {

inline const QString TABELA = QStringLiteral("CONTARECEBIDA");

inline const QString CODIGOESCRIT = QStringLiteral("CODIGOESCRIT");
// With CODIGOESCRIT it leads back to the receivable; a row found by this pair stops that
// receivable from being deleted.
inline const QString NUMERODCTOCR = QStringLiteral("NUMERODCTOCR");
// Third part of the key, so one document can have several receipts, numbered apart within it.
inline const QString SEQCR = QStringLiteral("SEQCR");
// Shown beside SEQCR in the message that refuses to delete a receivable.
inline const QString DATARCTOCR = QStringLiteral("DATARCTOCR");
inline const QString VALORRCTOCR = QStringLiteral("VALORRCTOCR");
inline const QString MULTARCTOCR = QStringLiteral("MULTARCTOCR");
inline const QString JURORCTOCR = QStringLiteral("JURORCTOCR");
inline const QString DESCONTORCTOCR = QStringLiteral("DESCONTORCTOCR");
inline const QString VALORTARIFA = QStringLiteral("VALORTARIFA");
inline const QString OBSERVRCTO = QStringLiteral("OBSERVRCTO");
inline const QString CODIGOCAIXACONTA = QStringLiteral("CODIGOCAIXACONTA");
inline const QString CODIGOCAIXAPLANOCR = QStringLiteral("CODIGOCAIXAPLANOCR");
inline const QString CODIGOCAIXAPLANOCRMULTA = QStringLiteral("CODIGOCAIXAPLANOCRMULTA");
inline const QString CODIGOCAIXAPLANOCRJURO = QStringLiteral("CODIGOCAIXAPLANOCRJURO");
inline const QString CODIGOCAIXAPLANOCRDCTO = QStringLiteral("CODIGOCAIXAPLANOCRDCTO");
inline const QString CODIGOCAIXAPLANOTARIFA = QStringLiteral("CODIGOCAIXAPLANOTARIFA");
inline const QString VALORDEVOLVER = QStringLiteral("VALORDEVOLVER");
inline const QString CODIGOSERVICOESCRITDEV = QStringLiteral("CODIGOSERVICOESCRITDEV");
inline const QString DATADEVVALOR = QStringLiteral("DATADEVVALOR");
inline const QString CHAVERELACCAIXA = QStringLiteral("CHAVERELACCAIXA");
inline const QString CODIGOUSUARIO = QStringLiteral("CODIGOUSUARIO");
inline const QString DATAHORALCTO = QStringLiteral("DATAHORALCTO");
inline const QString ORIGEMDADO = QStringLiteral("ORIGEMDADO");

} // namespace CamposContaRecebida
