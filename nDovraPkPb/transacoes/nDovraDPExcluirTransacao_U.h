#pragma once
// Deleting transactions in a batch ("Exclusão"): the office's transactions
// that meet the filters are listed; the user marks those to delete and saves;
// each marked one is removed through the entity layer (TTransacao::Deletar),
// its cheques cancelled with it. Transactions integrated from the rental,
// sales and development modules (kinds 5, 6, 8) are listed grey and are never
// marked. Every value of the query is bound.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include <QDate>
#include <QHash>
#include "data/nLinhaLida.h"
#include <functional>
#include <memory>

class TnClientDataSet;

inline const QString nDovraSDataFinalMenor = QStringLiteral("A Data Final não pode inferior a Data Inicial, verifique!");
inline const QString nDovraSTransacaoIntegracao = QStringLiteral(
    "Transações de integração não podem ser excluídas, essa operação deve ser feita no módulo de origem da mesma!");
inline const QString nDovraSTransacaoRemovida =
    QStringLiteral("A Transação Nº %1 foi removida com o cancelamento dos cheques selecionados!");
// A transaction without cheques: nothing was cancelled with it.
inline const QString nDovraSTransacaoRemovidaSemCheques = QStringLiteral("A Transação Nº %1 foi removida!");
inline const QString nDovraSNenhumaTransacaoMarcada = QStringLiteral("Nenhuma transação marcada para exclusão.");
inline const QString nDovraSErroRemoverTransacao = QStringLiteral("Erro ao tentar remover a transação Nº %1");

class TnDovraDPExcluirTransacao : public TnDMPowerParam {
public:
    TnDovraDPExcluirTransacao();
    ~TnDovraDPExcluirTransacao() override;

    void DataModuleCreate() override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEscrit"); }
    void AntesConfigurar(TnFormProcesso* form) override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    // Deletes the marked transactions.
    void actGravarExecute() override;
    // Unmarks every row.
    void Cancelar();

    TnClientDataSet* Grade() const { return m_cds.get(); }
    // "Selecionar" (Ctrl+Enter, a double click): toggles the current row.
    void Selecionar();
    // "Selecionar Todos" (Ctrl+Ins).
    void SelecionarTodos();
    int CountTransSelect() const { return FCountTransSelect; }
    // "Gravar" is offered while rows are marked.
    bool TemAlteracao() const { return m_temAlteracao; }
    // Colour of a row: 0 default, 1 green (marked), 2 grey (not markable).
    int CorLinha(int linha) const;
    static bool PodeExcluir(int tipoAcerto) { return tipoAcerto != 5 && tipoAcerto != 6 && tipoAcerto != 8; }

    // The statement of the last run and its values (for the tests of its
    // branches).
    const QString& UltimoSql() const { return m_sql; }
    const QVariantList& UltimosValores() const { return m_valores; }

    std::function<void()> OnEstadoAlterado;

private:
    void aoMudarParametro(TnParamItem& p);
    void marcar(int valor, bool unico);
    bool excluir(int codigo, int finalidade);
    void montarSql();
    void setTemAlteracao();
    std::unique_ptr<TnClientDataSet> m_cds;
    int FCodigoEscrit = 0;
    QString FOperacao, FFinalidade, FCodigoAcerto, FCodigoConta, FCodigoPessoaFin, FCodigoUsuario, FOrigemDado;
    QDate FDataInicial, FDataFinal;
    bool m_temValor = false;
    Decimal FValorAcerto;
    int FContaPagar = 0;
    QString FContaReceber;
    QString FSerieNS;
    int FNumeroNS = 0;
    int FCountTransSelect = 0;
    bool m_temAlteracao = false;
    bool m_marcandoTodos = false;
    QString m_sql;
    QVariantList m_valores;
    // Each listed transaction as it was read, by code.
    QHash<int, TnLinhaLida> m_lidas;
};

inline const TnGancho<void(TnDovraDPExcluirTransacao& dp, TnFormProcesso* form)>
    GanchoFormExcluirTransacao{"TnDovraDPExcluirTransacao", "ConfigurarForm"};
