#pragma once
// Cheque compensation: the office's stored cheques of a type, current
// statuses and forecast period are listed; the user marks those that take the
// target status (Enter, a double click, "Selecionar todos."), may adjust each
// change in the detail dialog, and saves through TCompensacaoCheque (new
// status and one history row per cheque, all in one transaction).
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include "transacoes/Transacao.h"
#include <functional>
#include <memory>

class TCompensacaoCheque;
class TnClientDataSet;
class TnSujeitoCheque;

inline const QString nDovraSChequeNaoSelecionado = QStringLiteral("Não foi possível selecionar o cheque Nº %1. Motivo: %2");
inline const QString nDovraSNenhumChequeNaSelecao =
    QStringLiteral("Nenhum cheque atende à seleção (Tipo de Cheque, Status Atual e Data Previsão).");
inline const QString nDovraSChequesSalvos =
    QStringLiteral("Processo realizado com sucesso. Foram salvos %1 detalhes de cheque.");

class TnDovraDPCompensacaoCheque : public TnDMPowerParam {
public:
    TnDovraDPCompensacaoCheque();
    ~TnDovraDPCompensacaoCheque() override;

    void DataModuleCreate() override;
    QString PegarVerificaSelecao() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    // The search only lists: "Gravar" is what stores.
    bool SomenteConsulta() const override { return true; }
    void actGravarExecute() override;

    // The cheques found (one row each) and the history of every cheque of
    // the office (detail of the current cheque by CODIGOCHEQUE).
    TnClientDataSet* CdsCheque() const { return m_cheque.get(); }
    TnClientDataSet* CdsDetalhe() const { return m_detalhe.get(); }
    int ItensMarcados() const { return FItensMarcados; }
    // "Gravar" is offered while rows are marked.
    bool TemAlteracao() const { return m_temAlteracao; }
    // "Selecionar todos." and "Detalhamento": enabled after a search that
    // found rows.
    bool BotoesHabilitados() const { return m_botoes; }

    // Marks or unmarks the current row. A row whose status is the target
    // status is refused: raised when `levantar`, else listed at level 0.
    void MarcarCheque(bool levantar);
    void SelecionarTodos();
    // The detail dialog over the current row's cheque.
    void Detalhamento();
    // "Cancelar": pending marks are saved ("Sim") or dropped ("Não").
    void Cancelar();
    // The parameter page became active.
    void PaginaParametros();

    std::function<void()> OnEstadoAlterado;

private:
    TnCheque chequeDaLinha() const;
    void antesGravar(TnClientDataSet& ds);
    void pesquisar();
    void carregarDetalhes();
    void setTemAlteracao();
    void estadoAlterado();
    QString condicaoPrevisao(QVariantList& valores) const;
    std::unique_ptr<TnClientDataSet> m_cheque, m_detalhe;
    TCompensacaoCheque* FCompensacaoCheque = nullptr;
    std::unique_ptr<TnSujeitoCheque> FSujeitoCheque;
    int FItensMarcados = 0;
    bool m_temAlteracao = false;
    bool m_botoes = false;
    bool m_antesGravarLigado = true;
    // The parameters of the last search.
    int FCodigoEscrit = 0;
    int FTipoCheque = 0;
    int FStatusTroca = 0;
    QString FStatusSelecao;
    QDate FDataInicial, FDataFinal;
};

// The detail of one change: target status, person, date and history of the
// compensation's current cheque, written into it when the dialog closes.
class TnDovraDPCompensacaoChequeDetalhamento : public TnDMPowerParam {
public:
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEscrit"); }
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    void ValidarDado() override;
    void AoFecharForm() override;
};

// The form's part (nDovraDPCompensacaoCheque_ui.cpp).
inline const TnGancho<void(TnDovraDPCompensacaoCheque& dp, TnFormProcesso* form)>
    GanchoFormCompensacaoCheque{"TnDovraDPCompensacaoCheque", "ConfigurarForm"};
