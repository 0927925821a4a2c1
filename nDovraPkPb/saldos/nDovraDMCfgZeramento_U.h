#pragma once
// Configuration of the balance zeroing (DOVRACFGZERAMENTO): the counterpart
// account and histories, the groups to zero (only statement groups) and the
// automatic posting of the result to a profit or a loss account.
#include "registration/nDMClientDataSet.h"

class TnDovraDMCfgZeramento : public TnDMClientDataSet {
public:
    QString ChavePrimaria() override { return QStringLiteral("CODIGOZERAMENTO"); }
    int PegarTipoObjeto() override { return 1; }
    void ConfigurarCampo(TnField* sender) override;
    void ConfigurarAutoValor(TnField* sender) override;
};
