#pragma once
// The dialog of one title picked for a negotiation: the user sets its fine,
// monthly interest rate and discount and sees the interest, the new total
// and the difference to the open value. It works on the negotiation's
// current title; every close writes the panel back into that title.
#include "core/Decimal.h"
#include "registration/nDMPowerParam.h"
#include <QDate>
#include <functional>

class TnNegociacao;

inline const QString nDovraSMultaNegativa = QStringLiteral("O valor da multa deve ser maior ou igual a zero!");
inline const QString nDovraSTaxaJurosNegativa = QStringLiteral("A taxa de juros deve ser maior ou igual a zero!");
inline const QString nDovraSDescontoNegativo = QStringLiteral("O valor do desconto deve ser maior ou igual a zero!");

class TnDovraDPNegociacaoTitulo : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    // The form closes (after a run, by its close button or otherwise).
    void AoFecharForm() override { doClose(); }
    // Writes the panel into the current title.
    void doClose();

    // The interest of a base over the days from the due date to the
    // negotiation date, at a monthly rate in percent (the negotiation's rule).
    std::function<Decimal(const QDate& dataNegociacao, const QDate& vencimento, const Decimal& base, const Decimal& taxa)>
        CalcularJuro;

private:
    TnNegociacao* FNegociacao = nullptr;
};
