#pragma once
// Importing a company's specific chart of accounts (accounting module) into
// an empty expense / revenue chart: every account, or those of the chosen
// first-level groups (which must be synthetic and share one level mask).
// An account keeps its code up to 9999; above that it takes the next free
// code of the chart. The whole import is one transaction.
#include "registration/nDMPowerParam.h"

inline const QString TarvoSCaixaPlanoComDados = QStringLiteral(
    "O plano de contas Despesa / Receita já possui contas cadastradas. A importação só pode ser feita em um plano vazio!");
inline const QString TarvoSApenasClassifInicial =
    QStringLiteral("Selecione apenas classificações do primeiro nível (grupos de 1 a 9) do plano específico!");
inline const QString TarvoSContaCtbAnalitica =
    QStringLiteral("A conta contábil do grupo selecionado é analítica. Selecione apenas grupos sintéticos!");
inline const QString TarvoSGruposCtbMascaraDiferente =
    QStringLiteral("Os grupos contábeis selecionados possuem máscaras diferentes, verifique!");

class TTarvoDPImportarPlanoEspec : public TnDMPowerParam {
public:
    void Executar() override;
    // The import opens and ends its own transaction.
    bool UsaTransacao() const override { return false; }

    // Highest code an account keeps from the accounting chart.
    static constexpr qint64 kMaiorCodigoMantido = 9999;
};
