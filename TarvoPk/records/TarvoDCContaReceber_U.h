#pragma once
// Consult grid of the receivables with the client's name.
#include "registration/nDMClientDataSet.h"

class TTarvoDCContaReceber : public TnDMClientDataSet {
public:
    QString PegarVerificaSelecao() override { return QStringLiteral("DataVctoCR_MAIORIGUAL;DataVctoCR_MENORIGUAL"); }
    int PegarTipoObjeto() override { return 2; }
    void AntesConfigurar(TnFormRegistro* form) override;
    QString ChavePrimaria() override { return QStringLiteral("CODIGOESCRIT;NUMERODCTOCR"); }
};
