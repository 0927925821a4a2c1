#pragma once
// Accounting tables of each office service (SERVICOESCRITCTB): the table of
// cash movements and the table of term movements.
#include "registration/nDMClientDataSet.h"

inline const QString TarvoSCodigoServicoCtbInvalido = QStringLiteral("Código do serviço inválido!");
inline const QString TarvoSServicoEscritCTBTroco =
    QStringLiteral("Serviços do tipo \"Troco/Crédito Mês Anterior\" não possuem configuração contábil.");

class TTarvoDMServicoEscritCtb : public TnDMClientDataSet {
public:
    void ValidarDado() override;
};
