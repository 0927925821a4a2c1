#pragma once
// Automatic cost-centre apportionment of a contract (SERVICOCONTRATOCUSTO):
// per office, client and service, the share of the fee each analytic cost
// centre takes. Shown as a detail grid of the contract registration, which
// creates it by class name linked by "CODIGOESCRIT;CODIGOCLIENTE".
#include "TarvoRateioCentroCusto.h"

inline const QString TarvoSEscritorioSemCentroCustoCtb =
    QStringLiteral("Escritório não está configurado para utilizar centro de custo contábil...");

class TTarvoDMSERVICOCONTRATOCUSTO : public TTarvoDMRateioCentroCusto {
public:
    void ValidarDado() override;
protected:
    QStringList CamposGrupo() const override;
};
