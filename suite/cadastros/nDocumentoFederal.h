#pragma once
// CNPJ and CPF: their check digits and the masks they are written with.
#include "nSuiteGlobal.h"
#include <QString>

// The digits of a text ("11.222.333/0001-81" gives "11222333000181").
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
