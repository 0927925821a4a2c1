/*
 * Supplies the recurring fee's table and column names as inline QString constants built from
 * compile-time literals. They carry no type or size, so code that uses a column must know from
 * elsewhere what it holds.
 */
#pragma once
// Table and column names of SERVICOFIXO (a client's recurring fee for an
// office service), spelled once here for the units and the SQL that use them.
#include <QString>

namespace CamposServicoFixo {

inline const QString TABELA = QStringLiteral("SERVICOFIXO");

inline const QString CODIGOESCRIT = QStringLiteral("CODIGOESCRIT");
inline const QString CODIGOCLIENTE = QStringLiteral("CODIGOCLIENTE");
inline const QString CODIGOSERVICOESCRIT = QStringLiteral("CODIGOSERVICOESCRIT");
inline const QString COMPETINICIALVALID = QStringLiteral("COMPETINICIALVALID");
inline const QString COMPETFINALVALID = QStringLiteral("COMPETFINALVALID");
// This name and the next differ only by ANTERIOR in the middle; swapping them still compiles,
// since both are plain QStrings.
inline const QString COMPETULTIMOREAJUSTE = QStringLiteral("COMPETULTIMOREAJUSTE");
inline const QString COMPETANTERIORULTIMOREAJUSTE = QStringLiteral("COMPETANTERIORULTIMOREAJUSTE");
inline const QString CODIGOMOEDA = QStringLiteral("CODIGOMOEDA");
inline const QString VALORSERVICOFIXO = QStringLiteral("VALORSERVICOFIXO");
// Ends in SERVICO, without the FIXO of VALORSERVICOFIXO, so the name cannot be formed by analogy
// with that one.
inline const QString VALORANTERIORSERVICO = QStringLiteral("VALORANTERIORSERVICO");
inline const QString TEMPOREAJUSTE = QStringLiteral("TEMPOREAJUSTE");
inline const QString PERIODOSERVICOFIXO = QStringLiteral("PERIODOSERVICOFIXO");
inline const QString COMPLDESCR = QStringLiteral("COMPLDESCR");
inline const QString OBSERVACAOSERVICOFIXO = QStringLiteral("OBSERVACAOSERVICOFIXO");
inline const QString CODIGOUSUARIO = QStringLiteral("CODIGOUSUARIO");
inline const QString DATAHORALCTO = QStringLiteral("DATAHORALCTO");
inline const QString PODEDUPLICARSN = QStringLiteral("PODEDUPLICARSN");
inline const QString ORIGEMDADO = QStringLiteral("ORIGEMDADO");

} // namespace CamposServicoFixo
