#pragma once
// Registration of the receivables (CONTARECEBER): amounts a client owes the
// office, written in bulk by the invoice generation or typed by the user.
// Numbers new documents, guards the fields of settled and invoiced
// receivables, and generates and shows the accounting postings of a
// receivable.
#include "registration/nDMClientDataSet.h"
#include "registration/nIntegracaoContabil.h"
#include "transacoes/nDMContabilizacaoDovra.h"
#include <QString>

inline const QString TarvoSDocumentoContaReceberExiste =
    QStringLiteral("Já existe um lançamento com o número do documento informado!");
inline const QString TarvoSContaReceberNotaNaoCancelada = QStringLiteral(
    "O conta a receber não pode ser excluído pois está associado a uma nota fiscal não cancelada.");
// A receivable with receipts is not deleted: %s the document, %s its receipts
// ("seqüência 1 de 05/03/2024, seqüência 2 de 10/03/2024").
inline const QString TarvoSContaReceberComRecebimentos = QStringLiteral(
    "A conta a receber %s não pode ser excluída pois possui recebimentos: %s. Exclua os recebimentos antes.");
inline const QString TarvoSValorContaQuitada =
    QStringLiteral("A conta a receber está quitada: o seu valor não pode ser alterado.");
// Texts of the framework's checks used by the validation.
inline const QString SorviSDataVctoMenorEmissao =
    QStringLiteral("A data de vencimento não pode ser anterior à data de emissão.");
inline const QString SorviSPlanoCaixaSintetico =
    QStringLiteral("A conta do plano de caixa é sintética. Informe uma conta analítica.");

class TTarvoDMContaReceber : public TnDMClientDataSet, public IDMComIntegracaoContabil {
public:
    static QString ClasseDMIntegracaoCtb() { return QStringLiteral("TnDovraDMDOVRALCTOCTB"); }
    static QString SufixoDMIntegracaoCtb() { return QStringLiteral("TribContaReceber"); }
    static QString CaracteresDocumento() { return QStringLiteral("0123456789"); }

    // ---- hooks
    void Refresh() override;
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    void ConfigurarAutoValor(TnField* sender) override;
    void ValidarDado() override;
    // Numbers an automatically numbered field; false when the framework is
    // to number it itself.
    bool DMAutoIncrementarCheck(TnField* campo);

    // ---- handlers
    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void nClientDataSetAfterPost(TnClientDataSet& ds) override;
    void nClientDataSetBeforeCancel(TnClientDataSet& ds);
    void nClientDataSetAfterCancel(TnClientDataSet& ds);
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
    void nClientDataSetAfterScroll(TnClientDataSet& ds) override;
    void nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field) override;
    // Checks against the stored receivable, inside the saving transaction:
    // a settled receivable keeps its value, one with receipts is not deleted,
    // and a new one gets its number again under the office's lock.
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                            bool& applied) override;
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind) override;

    // ---- operations
    // Next document number of the office: the greatest numeric document
    // (those below "A") plus one, "1" when there is none. Inside a
    // transaction it is taken under the lock of the office's document
    // numbers (held until the transaction ends).
    static QString ProximoNumeroDocumento(int codigoEscrit);
    // Refuses deleting a receivable that has receipts, naming them by
    // sequence and date (read from the database).
    static void VerificarExclusaoComRecebimentos(int codigoEscrit, const QString& numeroDcto);
    // Refuses a new value for a receivable stored as settled (STATUSCR 3).
    static void VerificarValorContaQuitada(int codigoEscrit, const QString& numeroDcto, const Decimal& valorNovo);
    // Before a new receivable is written, inside the saving transaction:
    // locks the office's numbers and replaces a proposed number taken
    // meanwhile (with a note to the user).
    void ConferirNumeroDocumento(TnDeltaRecord& delta);
    // Characters the document number accepts now (a new record typed by the
    // user takes digits only).
    bool DocumentoAceita(QChar c) const;
    bool DocumentoSomenteDigitos() const { return m_documentoSomenteDigitos; }
    // The split is writing instalments: the document accepts every character.
    void SetGravando(bool v) { m_gravando = v; }
    bool Gravando() const { return m_gravando; }
    // State of the "Integração Contábil" button (a typed receivable only).
    bool IntegracaoCtbHabilitada() const { return m_integracaoHabilitada; }
    // Preview of the current receivable's accounting postings.
    void AbrirIntegracaoContabil() override;
    // The accounting-postings data module, when it was created and is alive.
    TnDataModule* DMIntegracaoCtb() const;

protected:
    // Creates the accounting-postings data module on first use; null when
    // its class is not registered.
    TnDMContabilizacaoDovra* PrepararIntegracaoCtb();
    void CarregarParametrosIntegracao(TnDMContabilizacaoDovra& ctb, int escrit, const QString& documento, int cliente,
                                      const QDate& emissao, const Decimal& valor);
    // CODIGOCAIXAPLANO is required unless the receivable belongs to an invoice.
    void GerenciarCampoCodigoConta();
    void DoFormDestroy() {}

private:
    void MostrarCadastro();
    void LimitarDocumento(bool somenteDigitos);
    bool m_gravando = false;
    bool m_estavaInsert = false;
    bool m_documentoSomenteDigitos = false;
    bool m_integracaoCriada = false;
    bool m_botaoIntegracaoCriado = false;
    bool m_integracaoHabilitada = false;
    bool m_filtrandoDocumento = false;
    int m_painelCadastro = -1;
};
