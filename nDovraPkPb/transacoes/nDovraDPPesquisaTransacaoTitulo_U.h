#pragma once
// Search of transactions by title ("Pesquisa de Transações por Título"): the
// titles a set of transactions settled (billing receivables and cash-sale
// invoices for receipts, payable instalments for payments, cash movements) in
// an upper grid and, under the current title, the transactions that moved it
// in a lower grid linked by kind and document. A transaction code given
// directly opens that transaction in the work area at once and leaves the
// grids alone. Reads only; every value of the queries is bound.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include <QDate>
#include <functional>
#include <memory>

class TnClientDataSet;

class TnDovraDPPesquisaTransacaoTitulo : public TnDMPowerParam {
public:
    TnDovraDPPesquisaTransacaoTitulo();
    ~TnDovraDPPesquisaTransacaoTitulo() override;

    void DataModuleCreate() override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEscrit"); }
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    // A search: its run lists transactions, it stores nothing.
    bool SomenteConsulta() const override { return true; }
    TnClientDataSet* FindDataSet(const QString& nome) override;

    // Upper grid: one row per title; lower grid: the transactions of the
    // current title.
    TnClientDataSet* Titulos() const { return m_master.get(); }
    TnClientDataSet* Transacoes() const { return m_detail.get(); }
    // The page shown after the last run: 1 the grids, 0 the parameters.
    int PaginaAtiva() const { return m_pagina; }
    // The form shows that page after a run.
    std::function<void(int pagina)> OnPaginaAtiva;

    // "Selecionar" (Ctrl+Enter, a double click on the title grid): the
    // transaction of the lower grid's current row, with the upper grid's kind.
    void Selecionar();

    // Situation texts of the grid.
    static QString SituacaoReceber(int status);
    static QString SituacaoPagar(int situacao);

    // Hands the transaction named by the hidden parameters (pCodigoEscrit,
    // pCodigoAcerto, pFinalidadeAcerto, pDataOper) to the work area. By
    // default the work area's "actManutencaoTransacao"; callers may replace
    // it (the previous one is returned).
    using TnAbrirNaAreaTrabalho = std::function<void(TnDMPowerParam& origem)>;
    static TnAbrirNaAreaTrabalho SetAbrirNaAreaTrabalho(TnAbrirNaAreaTrabalho f);

private:
    void ligar();
    void abrir(int codigo, int tipo, const QDate& data);
    void esvaziar(TnClientDataSet& ds);
    void titulo(int tipo, const QString& documento, const QString& parcela, const QVariant& valor, const QDate& vencimento,
                const QString& situacao, const QVariant& pessoa, const QString& nome);
    void transacao(int tipo, const QString& documento, class QSqlQuery& q);
    void recebimentos();
    void notasVista();
    void pagamentos();
    void movimentacoes();
    // The common select completed by its columns, joins and conditions.
    QString comum(const QString& colunas, const QString& juncoes, QVariantList& valores);

    std::unique_ptr<TnClientDataSet> m_master, m_detail;
    int m_pagina = 0;
    int FCodigoEscrit = 0;
    int FCodigoAcerto = 0;
    int FCodigoPagarCab = 0;
    int FCodigoPagar = 0;
    int FNumeroNS = 0;
    QString FCodigoConta, FTipoTitulo, FValorAcerto, FNumeroDctoCr, FSerieNS;
    QDate FDataAcerto, FDataVctoCP, FDataVctoCR;
};

// The form's part: the two grids and the "Selecionar" button.
inline const TnGancho<void(TnDovraDPPesquisaTransacaoTitulo& dp, TnFormProcesso* form)>
    GanchoFormPesquisaTransacaoTitulo{"TnDovraDPPesquisaTransacaoTitulo", "ConfigurarForm"};
