#pragma once
// Mask configuration of the chart of accounts (DOVRACFGCONTA, one row): per
// group its mask, nature (1 debit, -1 credit) and type (1 asset, 2
// liability, 3 statement).
#include "nDovraDMCfgMascara.h"

class TnDovraDMDOVRACFGCONTA : public TnDovraDMCfgMascara {
protected:
    QString CampoChave() const override { return QStringLiteral("CODIGOCFGCONTA"); }
    QString TabelaRegistro() const override { return QStringLiteral("DOVRACONTA"); }
    QString CampoClassificacaoRegistro() const override { return QStringLiteral("CLASSIFCONTA"); }
    bool TemTipos() const override { return true; }
    void PreencherGrupos() override;
};
