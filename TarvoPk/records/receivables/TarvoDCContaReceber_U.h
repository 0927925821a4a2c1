#pragma once
// Consult grid of the receivables with the client's name, filtered by the
// due-date period of the selection: the form says which period, and a button
// widens it to every due date.
#include "registration/nDMClientDataSet.h"

class TTarvoDCContaReceber : public TnDMClientDataSet {
public:
    void AntesConfigurar(TnFormRegistro* form) override;
    void DepoisConfigurar(TnFormRegistro* form) override;
    void Refresh() override;
    // The selection's due-date period as the form shows it.
    static QString TextoPeriodo();
    // Clears the selection's due-date period and reads the receivables again
    // (with every registration filtered by it).
    void AmpliarPeriodo();

    static inline const QString kCtlPeriodo = QStringLiteral("edtPeriodoVencimento");
    static inline const QString kBotaoAmpliar = QStringLiteral("Todos os Vencimentos");
    // Opens the boleto report for the current receivable.
    static inline const QString kBotaoBoleto = QStringLiteral("Boleto");
};
