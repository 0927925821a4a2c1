#pragma once
// The cheques of one account line of the transaction being posted
// ("Transação - Cheques"): received cheques typed into a cheque account
// (status 1, third party), own cheques issued from a bank account (status 6),
// or stored received cheques of a cheque account picked to be passed on
// (status 5). It works on the transaction's line only; the cheques are stored
// when the transaction is saved.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include "transacoes/Transacao.h"
#include <functional>
#include <memory>

class TnClientDataSet;
class TTransacao;

enum TnStatusCad { stInserindo, stExcluindo, stEditando };
enum TnTipoProcesso { poCadChequeProprio, poCadChequeTerceiro, poSelecionarCheque };

inline const QString nDovraSChequesDiferemConta = QStringLiteral("O total dos cheques difere do total da conta, verifique!");
inline const QString nDovraSChequeMovimentoPosterior =
    QStringLiteral("Não é possível manipular o cheque pois está sendo movimentado em transação posterior: ");
inline const QString nDovraSExcluirRegistroAtual = QStringLiteral("Deseja excluir o registro atual?");

class TnDovraDPTransacaoCheque : public TnDMPowerParam {
public:
    TnDovraDPTransacaoCheque();
    ~TnDovraDPTransacaoCheque() override;

    void DataModuleCreate() override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEscrit"); }
    void AntesConfigurar(TnFormProcesso* form) override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    // Stores the panel's cheque (registration) or applies the date filter
    // (selection).
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    // The cheques are the transaction line's, stored when the transaction is
    // saved: a run is never told that it changed nothing.
    bool SomenteConsulta() const override { return true; }
    // The closing check ("Atualizar Valor Conta" / "Validar Total Conta").
    void AoFecharForm() override;

    // The rows: the line's cheques (SELECIONAR 1) and, when picking, the
    // stored cheques that may be passed on.
    TnClientDataSet* CdsCheque() const { return m_cds.get(); }
    TnTipoProcesso TipoProcesso() const { return FTipoProcesso; }
    TnStatusCad StatusCad() const { return FStatusCad; }
    int StatusCheque() const { return FStatusCheque; }
    TConta* Conta() const { return FConta; }
    int CountCheque() const { return FCountCheque; }
    Decimal TotalCheque() const { return FTotalCheque; }
    // "Inserindo ", "Excluindo " or "Editando " (empty when picking).
    QString TextoStatus() const;

    // Enter or a double click on a row.
    void SelecionarCheque();
    // "Editar" (F2), "Excluir" (Ctrl+Del), "Cancelar" (Shift+Esc).
    void EditarCheque();
    void ExcluirCheque();
    void CancelarEdicao();
    // Refuses a stored received cheque moved by a later transaction.
    void VerificarMovimentoPosterior();

    std::function<void()> OnAtualizar;

private:
    void configurarProcesso();
    void aplicarRegras(int modo);
    void carregarLinhas();
    void filtrarCheques();
    void cadastrarCheque();
    void limparCampos();
    void sugerirContaBancaria();
    void sugerirValores();
    void adicionarChequeConta(TnCheque& c);
    void removerChequeConta(int hashCode);
    void lerCheque(TnCheque& c) const;
    void atualizar();
    int tipoChequeLinha() const;
    TTransacao* FTransacao = nullptr;
    TConta* FConta = nullptr;
    std::unique_ptr<TnClientDataSet> m_cds;
    int FTipoChamada = 0;
    int FTipoMovimento = 0;
    int FStatusCheque = 0;
    TnStatusCad FStatusCad = stInserindo;
    TnTipoProcesso FTipoProcesso = poCadChequeTerceiro;
    int FCountCheque = 0;
    Decimal FTotalCheque;
    int m_hashEditado = 0;     // the cheque being edited (out of the totals)
    QList<int> m_statusSelecao; // statuses a new transaction may pick
    QDate m_dataInicial, m_dataFinal;
};

inline const TnGancho<void(TnDovraDPTransacaoCheque& dp, TnFormProcesso* form)>
    GanchoFormTransacaoCheque{"TnDovraDPTransacaoCheque", "ConfigurarForm"};
