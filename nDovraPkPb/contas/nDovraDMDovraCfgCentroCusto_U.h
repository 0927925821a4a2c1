#pragma once
// Mask configuration of the cost centres (DOVRACFGCENTROCUSTO, one row): per
// group its mask and nature (1 debit, -1 credit); cost-centre groups have no
// type.
#include "nDovraDMCfgMascara.h"

class TnDovraDMDovraCfgCentroCusto : public TnDovraDMCfgMascara {
public:
    void DepoisConfigurar(TnFormRegistro* form) override;
protected:
    QString CampoChave() const override { return QStringLiteral("CODIGOCFGCUSTO"); }
    QString TabelaRegistro() const override { return QStringLiteral("DOVRACENTROCUSTO"); }
    QString CampoClassificacaoRegistro() const override { return QStringLiteral("CLASSIFCENTROCUSTO"); }
    bool TemTipos() const override { return false; }
    void PreencherGrupos() override;
};
