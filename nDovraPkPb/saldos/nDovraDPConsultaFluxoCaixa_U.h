#pragma once
// Forecast cash flow of a period: the current accounts with their limits,
// the balance before the period and, due date by due date, the amounts to
// receive, received, to pay and paid with the running balance with and
// without the credit limits. Each master row has its detail rows (the
// account's limit, the two previous balances, or the day's items).
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include <memory>

class TnClientDataSet;

// Kinds of rows of both grids.
enum TnTipoLinhaFluxo : int { tlfContaCorrente = 1, tlfSaldoAnterior = 2, tlfData = 3 };

// Fields of the cash-flow lists that name their rows (the values are
// named in the unit).
namespace campos::nDovraDPConsultaFluxoCaixa {
inline const QString Vencimento = QStringLiteral("Vencimento");
inline const QString Descricao = QStringLiteral("Descricao");
inline const QString TipoLinha = QStringLiteral("TipoLinha");
inline const QString Chave = QStringLiteral("Chave");
} // namespace campos::nDovraDPConsultaFluxoCaixa

class TnDovraDPConsultaFluxoCaixa : public TnDMPowerParam {
public:
    // A consult: its runs only read.
    bool SomenteConsulta() const override { return true; }
    TnDovraDPConsultaFluxoCaixa();
    ~TnDovraDPConsultaFluxoCaixa() override;
    QString GetFormClass() const { return QStringLiteral("TnFrmConsultaFluxoCaixa"); }
    QStringList PegarRelatorios() const { return {QStringLiteral("nDovraRRFluxoCaixaPrevisto")}; }
    void DataModuleCreate() override;
    QString PegarVerificaSelecao() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* FindDataSet(const QString& nome) override;

    // The detail of the current master row: the detail dataset filtered to
    // the row's kind and key; returns the value columns shown for it.
    QStringList nDBGridEhRowDetailPanelShow();
    // The named values the report "nDovraRRFluxoCaixaPrevisto" receives.
    QList<std::pair<QString, QString>> ParametrosRelatorio() const;
    // Tool button "Imprimir Dados da Consulta" (F6): the report with those
    // values, written as a PDF to the file the user picks; the file, empty
    // when the user cancelled.
    QString actExibirRelatorioFluxoCaixa();
    // Kind of a master row (TnTipoLinhaFluxo; 0 outside the rows).
    int TipoLinha(int linha) const;

    // Master: Descricao, Vencimento, ValorReceber, ValorRecebido, ValorPagar,
    // ValorPago, SaldoSemLimite, SaldoComLimite (and TipoLinha, Chave).
    TnClientDataSet* FClientDataSet = nullptr;
    // Detail: the same with Limite.
    TnClientDataSet* FClientDataSetDet = nullptr;

private:
    std::unique_ptr<TnClientDataSet> m_master, m_detalhe;
    int FCODIGOESCRIT = 0;
    QDate FDataInicial, FDataFinal;
    QString FCodigoConta, FOrigemLcto;
};

// The form's part: the master grid on the page "Fluxo" with its row detail
// panel, account and previous-balance rows in bold on money green, the tool
// button "Imprimir Dados da Consulta" (F6).
inline const TnGancho<void(TnDovraDPConsultaFluxoCaixa& dp, TnFormProcesso* form)>
    GanchoFormFluxoCaixa{"TnDovraDPConsultaFluxoCaixa", "ConfigurarForm"};
