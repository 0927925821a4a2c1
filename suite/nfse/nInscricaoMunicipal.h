#pragma once
// The municipal registration an NFS-e message carries for an office, by the
// municipality (its IBGE code, 0 when unknown). Every municipality so far
// takes the registration as the office keeps it.
#include "nSuiteGlobal.h"
#include <QString>

NSUITE_EXPORT QString AjustarInscrMunicipal(const QString& inscricao, int codigoMunicipio);
