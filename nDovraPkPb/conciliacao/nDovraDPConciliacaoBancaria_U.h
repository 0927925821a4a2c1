#pragma once
// The bank reconciliation screen: a statement file read against the cash
// entries of a bank account, matched automatically, then three datasets the
// grids show: the open cash entries (CdsCaixa), the open statement lines
// (CdsExtrato) and the links made (CdsCaixaExtrato). Every rule works on the
// datasets, without widgets: selection, partial amounts, linking several to
// several with equal sums, link editing, undoing, saving and cancelling.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"

// Fields of the reconciliation's lists (CdsCaixa, CdsExtrato, CdsCaixaExtrato;
// made in criarDatasets).
namespace campos::nDovraDPConciliacaoBancaria {
inline const QString TipoMovCaixa = QStringLiteral("TipoMovCaixa");
inline const QString CodigoEscrit = QStringLiteral("CodigoEscrit");
inline const QString TemGrupoCaixa = QStringLiteral("TemGrupoCaixa");
inline const QString TemGrupoExtrato = QStringLiteral("TemGrupoExtrato");
inline const QString HashCode = QStringLiteral("HashCode");
inline const QString CodigoExtrato = QStringLiteral("CodigoExtrato");
inline const QString CodigoConta = QStringLiteral("CodigoConta");
inline const QString DataExtrato = QStringLiteral("DataExtrato");
inline const QString ValorExtrato = QStringLiteral("ValorExtrato");
inline const QString HistoricoExtrato = QStringLiteral("HistoricoExtrato");
inline const QString NumeroCheque = QStringLiteral("NumeroCheque");
inline const QString Selecionado = QStringLiteral("Selecionado");
inline const QString CodigoCaixa = QStringLiteral("CodigoCaixa");
inline const QString DataCaixa = QStringLiteral("DataCaixa");
inline const QString ValorCaixa = QStringLiteral("ValorCaixa");
inline const QString ValorConciliado = QStringLiteral("ValorConciliado");
inline const QString HistoricoCaixa = QStringLiteral("HistoricoCaixa");
inline const QString ValorConciliar = QStringLiteral("ValorConciliar");
inline const QString DescricaoCaixa = QStringLiteral("DescricaoCaixa");
inline const QString DescricaoExtrato = QStringLiteral("DescricaoExtrato");
inline const QString DescrConta = QStringLiteral("DescrConta");
inline const QString Data = QStringLiteral("Data");
} // namespace campos::nDovraDPConciliacaoBancaria

class TnConciliacaoBancaria;
class TnCaixaExtrato;
class TnCaixa;

class TnDovraDPConciliacaoBancaria : public TnDMPowerParam {
public:
    TnDovraDPConciliacaoBancaria();
    ~TnDovraDPConciliacaoBancaria() override;

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    void Executar() override;
    void actGravarExecute() override;
    void actCancelarExecute();
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* FindDataSet(const QString& nome) override;

    TnClientDataSet CdsCaixa, CdsExtrato, CdsCaixaExtrato;

    // ---- actions of the screen, on the current rows
    // Enter or double-click on a cash row / a statement line.
    void AlternarCaixa();
    void AlternarExtrato();
    // "Conciliação Parcial" on the current cash row; the amount the dialog
    // proposes.
    void ConciliacaoParcial();
    Decimal ValorPropostoParcial() const;
    // "Adicionar Caixa/Extrato": links the selected rows; with no cash row
    // selected, the one selected statement line gets a new cash entry
    // through "Incluir Item do Extrato".
    void AdicionarCaixaExtrato();
    // The same key while the link grid has the focus: `marcadas` the link
    // rows marked (0-based); fewer than two edit the current link.
    void EditarCaixaExtrato(const QList<int>& marcadas = {});
    // Delete on the link grid (asks first).
    void RemoverCaixaExtrato();
    // "Agrupamento Caixa/Extrato": the items of the current link (800 x 500).
    void AgruparCaixaExtrato();
    // The form's part: told after every change of the datasets or states.
    std::function<void()> OnAtualizarTela;
    // Applies an amount to the current cash row as a toggle or the partial
    // dialog does, with the selection rules (raises their refusals).
    void DefinirValorConciliar(const QVariant& valor);

    // ---- state
    QString FCodigoEscrit;
    int FCodigoPessoaFin = 0, FContaBco = 0, FTipoArquivo = 0, FCodigoConta = 0;
    QString FCaminhoArq;
    QDate FDataInicial, FDataFinal;
    int FQtdeItensCaixa = 0, FQtdeItensExtrato = 0;
    int FTipoMovCaixa = 0, FTipoMovExtrato = 0;
    bool FTemSelecaoCaixa = false, FTemSelecaoExtrato = false;
    Decimal FTotalCaixa, FTotalExtrato;
    int FGrupoCaixa = 0, FGrupoExtrato = 0;
    // Links not saved yet.
    bool Pendente() const { return m_pendente; }
    QString TextoTotalCaixa() const;
    QString TextoTotalExtrato() const;
    // Button states.
    bool BtnAdicionarHabilitado() const { return FTemSelecaoCaixa && FTemSelecaoExtrato; }
    bool BtnAgrupamentoHabilitado() const;

    static QString MsgPendentes();
    static QString MsgRemoverLigacao();
    static QString MsgSucesso();
    // A save with no cash entry linked to a statement line.
    static QString MsgNenhumaLigacao();
    // The cash account typed is not in the chart / is no cash or bank account.
    static QString MsgContaCaixaNaoCadastrada(int conta);
    static QString MsgContaNaoEhCaixa(int conta);
    // When `conta` is the code of a cash account's registration: the
    // sentence naming its account in the chart (empty otherwise).
    static QString ContaDoPlanoDaContaCaixa(int conta);
    // Progress caption while the statement and the cash are matched
    // automatically.
    static QString MsgConciliacaoAutomatica();

private:
    TnConciliacaoBancaria& ent() const;
    void criarDatasets();
    void resetarSelecao();
    // Builds the link row; false (and the message listed) when refused.
    bool linhaCaixaExtrato(TnCaixaExtrato& ligacao);
    void desfazerLigacao(int hashCode);
    void adicionarSoExtrato();
    void recarregarLinhaLigacao(TnCaixaExtrato& ligacao);
    void linhaCaixaDeItem(const TnCaixa& c, const Decimal& conciliado);
    void esvaziarLigacoes(bool desfazer);
    void atualizarTela() { if (OnAtualizarTela) OnAtualizarTela(); }
    bool m_pendente = false;
};

// The page "Conciliação" and the toolbar buttons on a visual form (_ui.cpp).
inline const TnGancho<void(TnDovraDPConciliacaoBancaria& dp, TnFormProcesso* form)>
    GanchoFormConciliacao{"TnDovraDPConciliacaoBancaria", "ConfigurarForm"};
