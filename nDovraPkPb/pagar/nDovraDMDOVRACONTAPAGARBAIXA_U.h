#pragma once
// Settlements of the payables' instalments (DOVRACONTAPAGARBAIXA), written
// by the transactions; a read-only detail grid whose "Inserir" pays an
// instalment of its payable in the work area. In edition 0 it prints the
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

    // On the grid, a new row is no row: the payment opens instead (PagarParcela).
    void nClientDataSetBeforeInsert(TnClientDataSet& ds) override;
    // The payment of the payable the grid follows (its header's stored row),
    // in the work area's transaction, dated today: of the instalment current
    // on the instalments grid when it is open, else of the open instalment
    // due first. Says why when there is none or the payable is not saved.
    void PagarParcela();
    // The open instalment PagarParcela pays: "office|header|title|", empty
    // when the header has none. `preferida`: the instalment wanted (0 none).
    static QString ParcelaAPagar(int escrit, int cabecalho, int preferida);

    static QString MsgGravarAntes() { return QStringLiteral("Grave a conta a pagar antes de pagar suas parcelas."); }
    static QString MsgSemParcelaAberta() { return QStringLiteral("A conta a pagar não tem parcela em aberto."); }
};
