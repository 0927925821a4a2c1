/*
 * Keeps the contract's table and column names in one namespace of inline constants, shared by the
 * units that include it. Each constant is spelled exactly like its string, so a column can be
 * searched for under a single name.
 */
#pragma once
// Table and column names of SERVICOCONTRATO (a client's service contract in
// an office), spelled once here for the units and the SQL that use them.
#include <QString>

namespace CamposServicoContrato {

inline const QString TABELA = QStringLiteral("SERVICOCONTRATO");

// The constants carry the bare column name without its table. CODIGOESCRIT and CODIGOCLIENTE also
// exist in SERVICOFIXO and CONTARECEBER, so a query joining these tables has to qualify them
// itself.
inline const QString CODIGOESCRIT = QStringLiteral("CODIGOESCRIT");
inline const QString CODIGOCLIENTE = QStringLiteral("CODIGOCLIENTE");
inline const QString IRRF = QStringLiteral("IRRF");
inline const QString PIS = QStringLiteral("PIS");
inline const QString COFINS = QStringLiteral("COFINS");
inline const QString CSLL = QStringLiteral("CSLL");
inline const QString INSS = QStringLiteral("INSS");
inline const QString HONORARIOBALANCO = QStringLiteral("HONORARIOBALANCO");
inline const QString CODIGOCAIXACONTA = QStringLiteral("CODIGOCAIXACONTA");
inline const QString DIAVCTO = QStringLiteral("DIAVCTO");
inline const QString VENCIMENTOFIXOVAR = QStringLiteral("VENCIMENTOFIXOVAR");
inline const QString VCTOSABDOMFER = QStringLiteral("VCTOSABDOMFER");
inline const QString CFPS = QStringLiteral("CFPS");
inline const QString LOCALPRESTACAOSERVICO = QStringLiteral("LOCALPRESTACAOSERVICO");
inline const QString DATABAIXACLIENTE = QStringLiteral("DATABAIXACLIENTE");
inline const QString OBSERVBAIXACLIENTE = QStringLiteral("OBSERVBAIXACLIENTE");
inline const QString DETALHCONTRATO = QStringLiteral("DETALHCONTRATO");
inline const QString OBSERVCONTRATO = QStringLiteral("OBSERVCONTRATO");
inline const QString ENTEGOV = QStringLiteral("ENTEGOV");

} // namespace CamposServicoContrato
