#pragma once
// Consult grid of the clients billed by each office.
#include "registration/nDMClientDataSet.h"

class TTarvoDCServicoNotaFinanceiro : public TnDMClientDataSet {
public:
    QString ChavePrimaria() override { return QStringLiteral("CODIGOESCRIT"); }
    QString PegarVerificaSelecao() override { return QStringLiteral("DataEmissaoNS_MAIORIGUAL;DataEmissaoNS_MENORIGUAL"); }
    int PegarTipoObjeto() override { return 2; }
};
