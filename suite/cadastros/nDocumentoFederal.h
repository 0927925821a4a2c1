#pragma once
// CNPJ and CPF: their check digits and the masks they are written with.
#include "nSuiteGlobal.h"
#include "data/nSQLDataSet.h"
#include <QString>

// The digits 0 to 9 of a text ("11.222.333/0001-81" gives "11222333000181").
NSUITE_EXPORT QString SoDigitos(const QString& texto);
// Fourteen digits (punctuation ignored) whose two check digits are right and
// that are not all the same digit.
NSUITE_EXPORT bool CNPJValido(const QString& texto);
// Eleven digits (punctuation ignored) whose two check digits are right and
// that are not all the same digit.
NSUITE_EXPORT bool CPFValido(const QString& texto);
// "00.000.000/0000-00" and "000.000.000-00" of the digits of a valid number;
// any other text is returned as it is.
NSUITE_EXPORT QString FormatarCNPJ(const QString& texto);
NSUITE_EXPORT QString FormatarCPF(const QString& texto);

// Registrations compared by their digits in SQL, alike on SQLite and
// PostgreSQL, whatever the mask they were typed or stored with.
//
// The registration kept in `coluna` (a column name, qualified or not) without
// its mask: its digits 0 to 9 alone, every other character taken out (points,
// hyphens, slashes, commas, underscores, blanks, tabs), the text SoDigitos
// gives in the program, in SQL any tool of the database runs
// (TnSQLTexto::DigitosSQL, of the first fifty characters). The indexes of the persons' registrations are built on
// this very text, so a lookup by it is served by them.
NSUITE_EXPORT QString SqlInscricaoSemMascara(const QString& coluna);
// "<the registration of `coluna` without its mask> = ?" with the digits of
// `inscricao` bound (a null value for a null text, which matches nothing).
NSUITE_EXPORT TnCondicao CondicaoMesmaInscricao(const QString& coluna, const QString& inscricao);
// SQL true for a registration of `coluna` that stands for someone: a digit
// other than zero is left once its mask is taken out (not blank, not zeros
// alone).
NSUITE_EXPORT QString SqlInscricaoDeAlguem(const QString& coluna);
