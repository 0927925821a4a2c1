#pragma once
// The parts of a telephone text.
#include "core/nGlobal.h"
#include <QString>

// One part of a telephone text ("(48) 3234-5678", "4832345678"): `tipo` 0 the
// area code as "(48)", 1 the number as FormatarTelefone writes it
// ("3234-5678"). Of the text's digits, a run of ten or eleven starts with the
// area code; a shorter one is the number alone (no area code).
NFW_EXPORT QString SetMascaraTelefone(const QString& fone, int tipo);
