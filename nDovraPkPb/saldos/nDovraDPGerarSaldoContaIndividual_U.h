#pragma once
// Balances of the chart's accounts over a period, one set of rows per office
// or all offices summed: analytic accounts from the daily balances (or from
// the cash entries when origins are left out), synthetic accounts totalled
// by the chart tree. Other processes create it by name, set its parameters,
// run it and read nClientDataSet.
#include "registration/nDMPowerParam.h"
#include <memory>
#include <vector>

class TnClientDataSet;
class TnPlanoContas;

// Fields of the list of balances per account (declared in the form resource).
namespace campos::nDovraDPGerarSaldoContaIndividual {
inline const QString CodigoEscrit = QStringLiteral("CodigoEscrit");
inline const QString CodigoConta = QStringLiteral("CodigoConta");
inline const QString TipoConta = QStringLiteral("TipoConta");
inline const QString ClassifConta = QStringLiteral("ClassifConta");
inline const QString DescrConta = QStringLiteral("DescrConta");
inline const QString NaturSaldo = QStringLiteral("NaturSaldo");
inline const QString SaldoAnterior = QStringLiteral("SaldoAnterior");
inline const QString ValorDebito = QStringLiteral("ValorDebito");
inline const QString ValorCredito = QStringLiteral("ValorCredito");
inline const QString Saldo = QStringLiteral("Saldo");
inline const QString Movimento = QStringLiteral("Movimento");
} // namespace campos::nDovraDPGerarSaldoContaIndividual

class TnDovraDPGerarSaldoContaIndividual : public TnDMPowerParam {
public:
    TnDovraDPGerarSaldoContaIndividual();
    ~TnDovraDPGerarSaldoContaIndividual() override;
    void DataModuleCreate() override;
    void ValidarDado() override;
    void Executar() override;
    TnClientDataSet* FindDataSet(const QString& nome) override;
    bool UsaTransacao() const override { return false; }

    // One row per listed chart item: CodigoEscrit, CodigoConta, TipoConta,
    // ClassifConta, DescrConta, NaturSaldo, SaldoAnterior, ValorDebito,
    // ValorCredito, Saldo, Movimento.
    TnClientDataSet* nClientDataSet = nullptr;
    // The quotation warnings of the last run (also left in pMsgErro).
    const QString& MsgErro() const { return FMsgErro; }
    // The charts of the last run, one per office pass.
    const std::vector<std::unique_ptr<TnPlanoContas>>& Planos() const { return FPlanos; }

private:
    std::unique_ptr<TnClientDataSet> m_resultado;
    std::vector<std::unique_ptr<TnPlanoContas>> FPlanos;
    bool FEhRelMovCaixa = false, FImprimirSaldoZero = false, FGerarSaldoAnterior = false;
    int FQuebra = 0, FCodigoEscrit = 0;
    QDate FDataInicial, FDataFinal;
    QString FEscritorios, FOrigemLctoCaixa, FClassifConta, FCodigoConta, FOmitirCodigoConta, FMsgErro;
};
