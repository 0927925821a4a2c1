#pragma once
// "Gerar Contabilização": the accounting entries of an office's billing,
// receivables and receipts of a period, through the suite's accounting
// engine, into an export file, the accounting module (LCTOCTB) or the
// module's own preview. The invoice generation runs it in preview mode for
// each invoice it writes and reads back the apportionment errors; the
// regeneration of accounting data runs it in preview mode for a period.
#include "registration/nDMPowerParam.h"
#include "contabil/nMotorContabil.h"
#include <QDate>
#include <functional>
#include <memory>

class TnClientDataSet;
class TTarvoOrigemContab;

class TTarvoDPGerarContabilizacao : public TnDMPowerParam {
public:
    TTarvoDPGerarContabilizacao();
    ~TTarvoDPGerarContabilizacao() override;

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    // The document number takes at most 10 characters.
    void ValidarDado() override;
    void Executar() override;

    // The panel's change handler (called with the changed parameter's alias).
    void npqPowerParamParamChange(const QString& alias);

    // nCdsErroRateio: the apportionment errors of the last run.
    TnClientDataSet* FindDataSet(const QString& nome) override;
    TnClientDataSet& nCdsErroRateio() { return *m_erroRateio; }

    // Question asked when the period was integrated before.
    static QString SMsgLancamentosExistentes()
    {
        return QStringLiteral("Já existem lançamentos contábeis desta origem integrados no período de %1 a %2. "
                              "Deseja substituí-los?");
    }

    // Builds the destination that writes into the accounting module; by
    // default a TnDestinoContabIntegra (a test puts its own here).
    std::function<std::unique_ptr<TnDestinoContab>(TnMsgTree*)> FabricaDestinoIntegracao;

    // ---- run values
    quint8 FTipoContabiliza = 0;
    QString FDataInicial, FDataFinal;
    int FCodigoEmpresa = 0, FCodigoEstab = 0, FCodigoEscrit = 0;

private:
    void LerParametros();
    std::unique_ptr<TTarvoOrigemContab> CriarOrigem();
    std::unique_ptr<TnDestinoContab> CriarDestino();
    std::unique_ptr<TnDestinoContab> CriarDestinoIntegracao();
    // 0: none exist; 1: the user chose to replace them; -1: refused.
    int ValidarLancamentosExistentes();

    std::unique_ptr<TnClientDataSet> m_erroRateio;
    QDate m_inicio, m_fim;
};
