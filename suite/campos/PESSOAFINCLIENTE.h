/*
 * Holds the spelling of the table and its columns once, so that SQL and field access built in code
 * can share it instead of repeating literals. The constants are inline, so including units share
 * one object each, and QStringLiteral lays out the characters at compile time, sparing a heap copy
 * for each string.
 */
#pragma once
// PESSOAFINCLIENTE (financial data of a client): the table's name and the
// columns code names.
#include <QString>

namespace campos::PESSOAFINCLIENTE {
// Each value must match the database identifier letter for letter, since the compiler cannot check
// it. As namespace-scope objects, avoid reading them from another global's initialiser, where the
// order of initialisation between units is not guaranteed.
inline const QString Tabela                    = QStringLiteral("PESSOAFINCLIENTE");
inline const QString CODIGOPESSOAFIN           = QStringLiteral("CODIGOPESSOAFIN");
inline const QString PAGINAINTERNETCLIENTE     = QStringLiteral("PAGINAINTERNETCLIENTE");
inline const QString DATAINICIOATIVCLIENTE     = QStringLiteral("DATAINICIOATIVCLIENTE");
inline const QString PRODUTRURAL               = QStringLiteral("PRODUTRURAL");
inline const QString INSCRPROD                 = QStringLiteral("INSCRPROD");
inline const QString INSCRESTAD                = QStringLiteral("INSCRESTAD");
inline const QString IRRF                      = QStringLiteral("IRRF");
inline const QString PIS                       = QStringLiteral("PIS");
inline const QString COFINS                    = QStringLiteral("COFINS");
inline const QString CSLL                      = QStringLiteral("CSLL");
inline const QString INSS                      = QStringLiteral("INSS");
inline const QString HONORARIOBALANCO          = QStringLiteral("HONORARIOBALANCO");
inline const QString CODIGOCAIXACONTA          = QStringLiteral("CODIGOCAIXACONTA");
inline const QString DIAVCTO                   = QStringLiteral("DIAVCTO");
inline const QString VENCIMENTOFIXOVAR         = QStringLiteral("VENCIMENTOFIXOVAR");
inline const QString VCTOSABDOMFER             = QStringLiteral("VCTOSABDOMFER");
inline const QString LOCALPRESTACAOSERVICO     = QStringLiteral("LOCALPRESTACAOSERVICO");
inline const QString SITUACAOCLIENTE           = QStringLiteral("SITUACAOCLIENTE");
inline const QString CODIGOCATEGEMPRESACLIENTE = QStringLiteral("CODIGOCATEGEMPRESACLIENTE");
} // namespace campos::PESSOAFINCLIENTE
