#pragma once
// Municipal taxation code of the invoices' service: sets (or clears) the code
// on the NFS-e complement of the invoices of one office and series issued in
// a date range, optionally limited to a range of numbers. The code proposed
// is the office's own.
#include "registration/nDMPowerParam.h"
#include <QDate>

class TTarvoDPGerarCodigoTributMunicRps : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    void Executar() override;

    // Fills the office from the working selection and applies the operation
    // rule (after the form is configured and after every refresh).
    void Refresh();
    // "pOperacao": the code is enabled and required only for "Inserir" (1),
    // proposed from the office, and cleared for "Limpar" (0).
    void AplicarOperacao();

    int CountRegAtualizado() const { return FCountRegAtualizado; }

private:
    QDate FDataIni;
    QDate FDataFim;
    QString FSerieNS;
    QString FCodigoTribMunic;
    int FCountRegAtualizado = 0;
    int FCodigoEscrit = 0;
    int FNumeroNotaIni = 0;
    int FNumeroNotaFim = 0;
};
