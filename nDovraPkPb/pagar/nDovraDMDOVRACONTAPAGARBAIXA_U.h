#pragma once
// Settlements of the payables' instalments (DOVRACONTAPAGARBAIXA), written
// by the transactions; a read-only detail grid. In edition 0 it prints the
// payment receipt of the current settlement.
#include "registration/nDMClientDataSet.h"

class TnDovraDMDOVRACONTAPAGARBAIXA : public TnDMClientDataSet {
public:
    QString PegarVerificaSelecao() override;
    int PegarTipoObjeto() override { return 1; }
    void DepoisConfigurar(TnFormRegistro* form) override;
    // The report and its parameters for the current settlement (empty when
    // it has no office).
    QList<QPair<QString, QString>> ParametrosRecibo() const;
    static QString RelatorioRecibo() { return QStringLiteral("TarvoRRReciboTransacaoPagamento"); }
};
