#pragma once
// The dialog that turns the picked titles of a negotiation into new
// instalments: client, account, boleto configuration, remark and the plan
// (first due date, instalments, monthly rate, tariff, due-date type, days
// between instalments). A run hands the plan to the negotiation, which
// generates the instalments, and lists them. The dialog cannot be closed
// while its parameters fail the checks.
#include "registration/nDMPowerParam.h"
#include <memory>

class TnClientDataSet;
class TnNegociacao;

inline const QString nDovraSConfiguracaoBoletoNaoLocalizada = QStringLiteral("Configuração de boleto não localizada.");
inline const QString nDovraSPrimeiroVenctoMenorNegociacao =
    QStringLiteral("A data do primeiro vencimento não pode ser menor que a data da negociação!");
inline const QString nDovraSParcelasMaiorQueZero = QStringLiteral("O número de parcelas deve ser maior que zero!");
inline const QString nDovraSPercentualJurosNegativo =
    QStringLiteral("O percentual da taxa de juros deve ser maior ou igual a zero!");
inline const QString nDovraSTarifaNegativa = QStringLiteral("O valor da tarifa deve ser maior ou igual a zero!");
inline const QString nDovraSPrazoParcelasMaiorQueZero = QStringLiteral("O prazo entra as parcelas deve ser maior que zero!");

class TnDovraDPNegociacaoDetalhamento : public TnDMPowerParam {
public:
    TnDovraDPNegociacaoDetalhamento();
    ~TnDovraDPNegociacaoDetalhamento() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    // Every close validates first: a failure keeps the dialog open.
    void AoFecharForm() override { doClose(); }
    void doClose();
    TnClientDataSet* FindDataSet(const QString& nome) override;

    // The instalment grid.
    TnClientDataSet* CdsParcela() const { return m_cdsParcela.get(); }
    // Lists the negotiation's destinations in the grid and shows their
    // total and the difference to the negotiated value.
    void CarregarParcelas();

private:
    void npqPowerParamParamChange(TnParamItem& p);
    TnNegociacao* FNegociacao = nullptr;
    std::unique_ptr<TnClientDataSet> m_cdsParcela;
};
