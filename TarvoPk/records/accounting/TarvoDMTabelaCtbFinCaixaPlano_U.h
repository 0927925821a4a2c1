#pragma once
// Plan accounts (expense and revenue accounts of the financial chart) of
// each accounting table (TABELACTBFINCAIXAPLANO).
#include "registration/nDMClientDataSet.h"

inline const QString TarvoSCaixaPlanoSintetico =
    QStringLiteral("A conta do plano não pode ser sintética. Informe uma conta analítica.");

class TTarvoDMTabelaCtbFinCaixaPlano : public TnDMClientDataSet {
public:
    void ValidarDado() override;
};
