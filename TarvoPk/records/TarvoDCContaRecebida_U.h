/*
 * Identifies a receipt by office, document and sequence, and names the two receipt-date conditions
 * that bound the selection.
 */
#pragma once
// Consult grid over the receipts.
#include "registration/nDMClientDataSet.h"

class TTarvoDCContaRecebida : public TnDMClientDataSet {
public:
    QString ChavePrimaria() override { return QStringLiteral("CODIGOESCRIT;NUMERODCTOCR;SEQCR"); }
    QString PegarVerificaSelecao() override { return QStringLiteral("DataRctoCR_MAIORIGUAL;DataRctoCR_MENORIGUAL"); }
    int PegarTipoObjeto() override { return 2; }
};
