#pragma once
// The old cash and payables tables (CAIXA, CONTAPAGAR, CONTAPAGA): the cash
// items and the settlements from the cash work over them until the
// conversion of the financial tables backs them up and drops them.
#include "nSuiteGlobal.h"
#include <QString>

inline const QString TarvoSCaixaAntigoConvertido = QStringLiteral(
    "O caixa e as contas a pagar antigos foram convertidos para o novo financeiro (tabela %s não existe mais). "
    "Os itens do caixa e as baixas de títulos pelo caixa não estão mais disponíveis; use o novo financeiro.");

// The first of the old tables missing from the database; empty when all are there.
NSUITE_EXPORT QString TabelaCaixaAntigoAusente();
// Refuses (EnException with TarvoSCaixaAntigoConvertido) when an old table is gone.
NSUITE_EXPORT void VerificarCaixaAntigo();
