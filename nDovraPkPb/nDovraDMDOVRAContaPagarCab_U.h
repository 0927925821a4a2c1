#pragma once
// Payables headers (DOVRACONTAPAGARCAB): field states, defaults of an "A
// Vista" payable, the header checks in order with the duplicate-document
// question, the account of the instalments following the header's, and the
// deletion of the instalments through the title list (refused while one is
// settled).
#include "core/nGanchos.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nDMPowerParam.h"
#include "core/nMensagens.h"
#include "registration/nIntegracaoContabil.h"
#include <functional>
#include <optional>

inline const QString nDovraSPrimeiroVencimentoAnterior =
    QStringLiteral("O Data do Primeiro Vencimento das Parcelas não Pode ser Anterior a Data de Emissão");
inline const QString nDovraSDocumentoDuplicidade = QStringLiteral("Documento em duplicidade, deseja continuar?");
inline const QString nDovraSContaAVistaRequerida = QStringLiteral(
    "Parâmetro \"Conta\" requerido. Sem esta informação o respectivo pagamento não será efetivado.");
inline const QString nDovraSSelecioneContaAVista = QStringLiteral("Selecione a conta para realizar a transação...");
inline const QString nDovraSPagamentoAVistaNaoEfetivado =
    QStringLiteral("O pagamento à vista não foi efetivado; a conta a pagar permanece em aberto.\n%1");

class TnDovraDPDetalhamentoTitulo;
class TnDMContabilizacaoDovra;

class TnDovraDMDOVRAContaPagarCab : public TnDMClientDataSet, public IDMComIntegracaoContabil {
public:
    void DataModuleDestroy() override;
    void Configurar() override;
    void DepoisConfigurar(TnFormRegistro* form) override;
    // Edition 2 selects by office; the others by office and an issue-date
    // range, except the time-sheet module's entry, which selects nothing.
    QString PegarVerificaSelecao() override;
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override;
    void ConfigurarCampo(TnField* sender) override;
    void ConfigurarAutoValor(TnField* sender) override;
    void ValidarDado() override;
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    void nClientDataSetFieldChange(TnClientDataSet& ds, TnField& f) override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind) override;
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void nClientDataSetBeforeApplyUpdates(TnClientDataSet& ds) override;
    void TabelasAlteradas(const TnTabelasAlteradas& tabelas) override;
    // "Gerar Parcelamento": the header's instalments through the instalment
    // dialog into the shared title list; true when the list came back
    // confirmed. The instalments are stored with the header in its save.
    bool GerarParcelamento();
    // Drives the dialog instead of showing it (headless callers); without it
    // and without a screen the dialog is closed at once (its check confirms
    // the generated instalments), as it is for "A Vista".
    static inline std::function<void(TnDovraDPDetalhamentoTitulo&)> DialogoSemTela;

    // "Replicar conta a pagar" (edition 0): enabled for a stored, browsed
    // payable of exactly one instalment.
    bool PodeReplicar() const;
    // Opens the replication of the current payable; its parameters as set.
    void ReplicarContaPagar();
    // The replication process with its parameters taken from the current
    // payable (the caller frees it); null when it is not registered.
    TnDMPowerParam* PrepararReplicacao() const;

    // Whether another payable of the supplier carries the same filled NF
    // number, series and key (none filled: never).
    bool DocumentoDuplicado() const;

    // Text typed in the account: "0" or nothing clears it; a federal
    // registration of a supplier's account, a description or a
    // classification is resolved to the account's code (EnField when no
    // account matches); a whole number is taken as the code.
    void nClientDataSetCODIGOCONTASetText(const QString& texto);

    // Reads the detail grids again (instalments and settlements) unless the
    // header or a detail holds changes not yet saved; the form calls it when
    // it is activated.
    static void AtualizarDetalhes(TnDMClientDataSet* cabecalho, const QList<TnDMClientDataSet*>& detalhes);

    // Warnings of the last save that stored a new payable (its accounting
    // not generated); they never refuse the save and are shown to the user
    // once that save has committed.
    const TnMsgTree& Mensagens() const { return m_mensagens; }

    // "Integração Contábil": the stored postings of the current payable in
    // the accounting module's form (nothing without an office).
    void AbrirIntegracaoContabil() override;
    // The accounting module of the preview, once opened (else null).
    TnDMContabilizacaoDovra* IntegracaoCtb() const;

private:
    void pagarAVista();
    void gerarContabilizacao(const TnDeltaRecord& delta);
    TnMsgTree m_mensagens;
    bool m_ctbCriada = false;
    bool m_titulosPendentes = false;   // the list holds this header's instalments to store
    struct TAVista { int Escrit = 0, Cab = 0; };
    std::optional<TAVista> m_aVista;    // paid once the save committed
    bool m_avisosPendentes = false;     // warnings of the save, shown once it committed
};

// Lets the form call `atualizar` whenever its window is activated
// (the visual part of the header).
inline const TnGancho<void(TnFormRegistro* form, std::function<void()> atualizar)>
    GanchoAoAtivarFormPagar{"TnDovraDMDOVRAContaPagarCab", "AoAtivarForm"};

