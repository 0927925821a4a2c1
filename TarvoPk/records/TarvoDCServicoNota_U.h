/*
 * Identifies an invoice by office, series and number together, and names the two issue-date
 * conditions that bound the selection.
 */
#pragma once
// Consult grid of the service invoices.
#include "registration/nDMClientDataSet.h"

class TTarvoDCServicoNota : public TnDMClientDataSet {
public:
    QString ChavePrimaria() override { return QStringLiteral("CODIGOESCRIT;SERIENS;NUMERONS"); }
    QString PegarVerificaSelecao() override { return QStringLiteral("DataEmissaoNS_MAIORIGUAL;DataEmissaoNS_MENORIGUAL"); }
    int PegarTipoObjeto() override { return 2; }
};
