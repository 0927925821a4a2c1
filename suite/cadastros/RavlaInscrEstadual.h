#pragma once
// State registrations (inscrição estadual): the edit mask of each state and
// the check of a number by the rules each state publishes through SINTEGRA
// (length, fixed prefixes and check digits). One table holds the rules of
// the 27 units of the federation.
#include "nSuiteGlobal.h"
#include <QString>
#include <QStringList>

// Message of a state registration the check refuses.
inline const QString RavlaSInscrEstadualInvalidaSintegra =
    QStringLiteral("Inscrição Estadual inválida de acordo com as regras do SINTEGRA!");

// The edit mask of a state's registration ('0' a digit, anything else a
// literal): "000.000.000.000" for SP. Empty for an unknown state.
NSUITE_EXPORT QString MascaraInscrEstadual(const QString& siglaEstado);

// The abbreviations of the states with rules, in alphabetical order.
NSUITE_EXPORT QStringList EstadosInscrEstadual();

// True when `inscricao` is a valid registration of `siglaEstado` by the
// SINTEGRA rules. The characters of the mask's literals (and any blank,
// '.', '-', '/') are ignored; SP's rural producers keep their leading "P".
// With `permitirIsento`, a blank text and "ISENTO" (any case) are accepted.
// An unknown state (foreign addresses, "EX") accepts any text.
NSUITE_EXPORT bool ValidarInscrEstSINTEGRA(const QString& inscricao, const QString& mascara,
                                           const QString& siglaEstado, bool permitirIsento = true);

// An edit mask ready for a field: the mask as the registration table keeps
// it, trimmed; with `somenteDigitos` any '9' or '#' slot becomes '0'.
NSUITE_EXPORT QString PrepararMascara(const QString& mascara, bool somenteDigitos = true);

// `texto` laid out on the prepared `mascara`: its letters and digits fill the
// '0' slots in order, the literals between them are written. A text whose
// letters and digits do not fill the mask exactly, or an empty mask, gives
// those letters and digits as they are (never cut nor padded); the result
// is cut to `tamanho` when it is above 0 and longer.
NSUITE_EXPORT QString FormatarConteudoMascara(const QString& texto, const QString& mascara, int tamanho = 0);
