#pragma once
// Tax payments (IMPOSTOBAIXA): payments against a tax entry. A new payment
// proposes what is left to pay and the entry's due date; every stored,
// changed or deleted payment recomputes the entry's status (1 open, 2 partly,
// 3 wholly paid) inside the saving transaction, under a lock of the entry.
#include "registration/nDMClientDataSet.h"
#include "core/Decimal.h"
#include <QString>

inline const QString TarvoSChaveImpostoVazia = QStringLiteral("A chave do controle de impostos deve ser informada.");
inline const QString TarvoSImpostoJaPago = QStringLiteral("O imposto já está totalmente pago.");

class TTarvoDMImpostoBaixa : public TnDMClientDataSet {
public:
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    void SairCampo(TnField& campo) override;
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind) override;
    void nClientDataSetAfterApplyUpdates(TnClientDataSet& ds) override;

    // The entry's status from what its payments sum, under a lock of its row.
    static void RecalcularStatus(int chave);
    static Decimal ValorPago(int chave);
    // Fills the information panel with the tax entry of the current payment.
    void InserirValores();

private:
    bool FPainelCriado = false;
    int FPainelStatusUsuario = -1;
};
