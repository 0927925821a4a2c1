#pragma once
// Boleto configurations of an office (EMPRESACFGBOLETO): the cash account
// whose bank data the boletos carry, the wallet and the next our-number.
#include "registration/nDMClientDataSet.h"

class TnDovraDMEmpresaCfgBoleto : public TnDMClientDataSet {
public:
    QString PegarVerificaSelecao() override { return QStringLiteral("CODIGOESCRIT"); }
    int PegarTipoObjeto() override { return 1; }
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    void ValidarDado() override;
};
