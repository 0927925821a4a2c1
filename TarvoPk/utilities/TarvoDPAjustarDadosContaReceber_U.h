#pragma once
// Repairing the receipts that never reached the cash: every receipt of an
// office dated on or after a day and not linked to a transaction
// (DOVRAACERTOCXFINCR) is handed to the receipt integration, which builds
// and saves its transaction. All of a run is one transaction; receipts that
// cannot be integrated are counted, skipped and listed in a text log
// ("Log_Ajustar_Dados_Recebimentos.txt" in the temporary folder).
#include "registration/nDMPowerParam.h"
#include <QDate>

class TTarvoDPAjustarDadosContaReceber : public TnDMPowerParam {
public:
    void Executar() override;
    // The run opens and ends its own transaction.
    bool UsaTransacao() const override { return false; }

    // Folder of the log (the system's temporary folder unless set).
    QString PastaTemp;
    static QString NomeLog() { return QStringLiteral("Log_Ajustar_Dados_Recebimentos.txt"); }

private:
    QDate FParDataInicial;
    int FParCodigoContaOrigemPadrao = 0;
    int FParCodigoEscrit = 0;
    QString FErros;
    int FNroRecebsNaoIntegrados = 0;
};
