#pragma once
// Conference of stored transactions ("Conferência Transações"): for a period
// and filters, each transaction as a block of grid lines: a header line with
// code, date, origin total and operation, one line per account line (origins,
// computed, destinations) with its debit or credit, and a total line. The
// selection is the entity layer's (TnConferenciaTransacoes); a header line
// opens its transaction in the work area. Writes nothing.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include <functional>
#include <memory>
#include <vector>

class TnClientDataSet;
class TTransacao;

inline const QString nDovraSDataInicialMaior = QStringLiteral("A data inicial informada deve ser menor ou igual a data final.");
inline const QString nDovraSValorMinimoMaior =
    QStringLiteral("O valor mínimo informado deve ser menor ou igual ao valor máximo.");

class TnDovraDPConferenciaTransacoes : public TnDMPowerParam {
public:
    TnDovraDPConferenciaTransacoes();
    ~TnDovraDPConferenciaTransacoes() override;

    void DataModuleCreate() override;
    QString PegarVerificaSelecao() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* FindDataSet(const QString& nome) override;

    TnClientDataSet* Grade() const { return m_cds.get(); }
    // The result of the last run, in grid order; lives until the next run.
    const std::vector<std::unique_ptr<TTransacao>>& Transacoes() const { return m_transacoes; }
    // The transaction of the current grid line: a header line's, else null.
    TTransacao* TransacaoDaLinha() const;
    // Double click, Ctrl+Enter: a header line opens its transaction.
    void AbrirTransacaoLinha();
    // Rows drawn in bold: each transaction's total.
    bool LinhaEmNegrito(int linha) const;
    // The operation's text of a header line.
    static QString TextoOperacao(int finalidade);
    // The report "nDovraRRConferenciaTransacoes" ("RelatorioLctoCtb", F6):
    // nothing on an empty grid (false); otherwise the listing of the result
    // list with the run's parameters, as PDF to `arquivo`.
    bool GerarRelatorio(const QString& arquivo);
    // The report's parameters, as the run read them.
    QStringList ParametrosRelatorio();

    // The grid's fields, and the blocks of `transacoes` written into `ds`
    // (each header line's TRANSACAO is its position in the list + 1).
    static void CriarCampos(TnClientDataSet& ds);
    static void EscreverBlocos(TnClientDataSet& ds, const std::vector<std::unique_ptr<TTransacao>>& transacoes,
                               const std::function<void()>& passo = {});

private:
    std::unique_ptr<TnClientDataSet> m_cds;
    std::vector<std::unique_ptr<TTransacao>> m_transacoes;
};

inline const TnGancho<void(TnDovraDPConferenciaTransacoes& dp, TnFormProcesso* form)>
    GanchoFormConferenciaTransacoes{"TnDovraDPConferenciaTransacoes", "ConfigurarForm"};

// The report of the conference: the blocks of the list handed in (the
// process's live result), titled, with the parameters' lines, as PDF.
// Returns the pages written.
int nDovraRRConferenciaTransacoes(const std::vector<std::unique_ptr<TTransacao>>& transacoes, const QStringList& parametros,
                                  const QString& arquivo);
