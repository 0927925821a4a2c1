#pragma once
// Registration of the receipts (CONTARECEBIDA): amounts received against a
// receivable, the credit of an overpayment as a variable service, the status
// of the receivable, and the posting of receipts stored by programs as
// transactions of the transactions module.
#include "core/Decimal.h"
#include "registration/nDMClientDataSet.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

class TTarvoIntegracaoDovraRecebCR;

// Texts of the receipt checks.
inline const QString TarvoSDescontoMaiorAberto =
    QStringLiteral("Valor aberto é menor que valor do recebimento somado ao desconto");
inline const QString TarvoSContasPlanoNaoInformadas = QStringLiteral(
    "Contas do Plano de Despesas e Receitas não informados. Acesse Configurações \\ Configuração Escritório informe e após realize a importação novamente.");
inline const QString TarvoSRecebimentoIntegrado = QStringLiteral(
    "Não é possível editar ou excluir um recebimento integrado ao caixa a partir desta tela. Para isso, você deve utilizar a área de trabalho");
// Shown on the receipts form: what is typed there never reaches the cash,
// and where the receipts that do are made.
inline const QString TarvoSAvisoRecebimentoSemCaixa = QStringLiteral(
    "Atenção: os recebimentos efetuados a partir desta tela não serão integrados com o caixa. "
    "Para recebimentos integrados ao caixa, utilize a área de trabalho (Movimentos > Financeiro > Área de Trabalho).");
inline const QString TarvoSDocumentoVazio = QStringLiteral("O número do documento deve ser informado.");
inline const QString TarvoSContaJaPaga = QStringLiteral("Esta conta já está quitada.");
// A typed number that is no billing receivable of the office: a title of
// the financial module (received in its work area), or none at all.
inline const QString TarvoSTituloDoFinanceiro = QStringLiteral(
    "O título %1 é do Financeiro: receba-o em Movimentos > Financeiro > Área de Trabalho, botão Recebimento.");
inline const QString TarvoSContaNaoEncontrada =
    QStringLiteral("Não há conta a receber do faturamento com o número %1 neste escritório.");
// A receipt saved after another desktop deleted its receivable: %1 the
// document, %2 the office.
inline const QString TarvoSContaExcluida = QStringLiteral(
    "Conta a receber %1 do escritório %2 não localizada: foi excluída por outro usuário. O recebimento não foi gravado.");
inline const QString TarvoSRecebimentoAntesEmissao =
    QStringLiteral("A data do recebimento não pode ser anterior à data de emissão da conta.");
inline const QString TarvoSServicoDevolucaoInvalido =
    QStringLiteral("O serviço de devolução deve ser do tipo \"Troco/Crédito Mês Anterior\".");
inline const QString TarvoSDataForaPeriodo =
    QStringLiteral("A data deve estar dentro do período selecionado: de %s a %s.");
inline const QString TarvoSPlanoTipoConta =
    QStringLiteral("A conta do plano de despesa/receita deve ser analítica.");
inline const QString TarvoSPlanoGrupoAtivo =
    QStringLiteral("A conta do plano de despesa/receita não pode pertencer ao grupo %s, do tipo Ativo.");
inline const QString TarvoSPeriodoFaturamentoNaoInformado =
    QStringLiteral("O período de lançamento de faturamento do usuário não foi especificado no escritório.");
inline const QString TarvoSDataForaLimiteLancamento =
    QStringLiteral("A data de lançamento está fora do período permitido ao usuário: de %s a %s.");
inline const QString TarvoSServicoVariavelNaoExclui =
    QStringLiteral("O crédito deste recebimento já foi faturado: o serviço variável não pode ser excluído.");

class TTarvoDMContaRecebida : public TnDMClientDataSet {
public:
    TTarvoDMContaRecebida();
    ~TTarvoDMContaRecebida() override;

    // Folder of the program (an empty text restores it). Whether the
    // receipts library counts as present is the program's setting
    // (nRecursoBiblioteca("TarvoPkPer")), not a file in it.
    static void SetPastaPrograma(const QString& pasta);
    static QString PastaPrograma();
    static bool TarvoPkPerPresente();

    // "CR" + office "0000" + document padded with blanks to 15 + sequence "0000".
    static QString ReferenciaRecebimento(int codigoEscrit, const QString& numeroDcto, int seq);
    // Lookup filter of the document: receivables not settled.
    static QString FiltroLookupDocumento() { return QStringLiteral("(STATUSCR <> 3)"); }

    // Refuses (field error on DESCONTORCTOCR) a value plus discount above
    // what the receivable still has open: its stored value less the stored
    // receipts other than sequence `seq`.
    static void VerificarDescontoAberto(int codigoEscrit, const QString& numeroDcto, int seq, const Decimal& valor,
                                        const Decimal& desconto);
    // A receipt as stored now (column name -> value, decimals at 2 places);
    // empty when there is no such row.
    static QVariantMap LerRecebimento(int codigoEscrit, const QString& numeroDcto, int seq);

    // ---- hooks
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override;
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    // Required states of the credit fields (whole record when sender is null).
    virtual void ConfigurarAutoRequerido(TnField* sender);
    void ConfigurarAutoValor(TnField* sender) override;
    void ValidarDado() override;

    // ---- handlers
    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    void nClientDataSetBeforeEdit(TnClientDataSet& ds) override;
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
    void nClientDataSetBeforeApplyUpdates(TnClientDataSet& ds) override;
    void nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field) override;
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                            bool& applied) override;
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind) override;
    void nClientDataSetAfterApplyUpdates(TnClientDataSet& ds) override;
    // Leaving the editors of the document, the receipt date and the value
    // (SairCampo runs the one of the field left).
    void SairCampo(TnField& campo) override;
    void nClientDataSetNUMERODCTOCRExit();
    void nClientDataSetDATARCTOCRExit();
    void nClientDataSetVALORRCTOCRExit();
    // Reconcile handler of the programs that post receipts: skips the failing
    // row and keeps its message once.
    void DoReconcileErrorContaRecebida(TnClientDataSet& ds, const TnReconcileError& erro, TnDeltaRecord& delta,
                                       TnReconcileAction& acao);

    // ---- posting to the cash
    // Refuses editing or deleting a receipt linked to a transaction while the
    // registration form is shown and TarvoPkPer.dll lies beside the program.
    void VerificarRecebimentoIntegrado(int codigoEscrit, const QString& numeroDcto, int seq);
    static bool RecebimentoIntegrado(int codigoEscrit, const QString& numeroDcto, int seq);
    // Settlement code of the receipt's transaction; 0 when not linked.
    static int PegarCodigoAcerto(int codigoEscrit, const QString& numeroDcto, int seq);

    // ---- posting in bulk (programs that post many receipts at once)
    // Inside a transaction of the caller, until EncerrarLote: what each
    // receipt needs to know of its office, its receivable and its plan
    // accounts is read once, and the statuses of the receivables written by
    // an apply are recomputed once, at the end of that apply (in the
    // caller's transaction). Raises outside a transaction.
    void IniciarLote();
    void EncerrarLote();
    bool EmLote() const { return FLote != nullptr; }
    // What the caller has read of a receivable (its invoice series and
    // number), so the bulk posting does not read it again.
    void ConhecerContaLote(int codigoEscrit, const QString& numeroDcto, const QVariant& serieNS,
                           const QVariant& numeroNS);
    // Fills the new receipt of a bulk posting (`preencher` sets its values,
    // in Insert state): the field rules run once, over the row as filled,
    // rather than after every value; they leave the row's fields as the
    // rules after each value would.
    void PreencherLote(const std::function<void()>& preencher);
    // A receivable of an invoice: series and number both given.
    static bool EhDeNotaFiscal(const QVariant& serieNS, const QVariant& numeroNS);

    // The status of a receivable of value `valorCR` whose receipts and
    // discounts add up to `total`: 3 settled, 2 partly received, 1 open. A
    // receivable of no value is settled.
    static int StatusPelaSoma(const Decimal& total, const Decimal& valorCR);

    // Applied receipts are posted as transactions.
    bool FIntegrarTransacao = false;
    // The origin stored on every receipt when not 0 (a caller that writes
    // receipts of its own kind); 0 leaves the module's rule.
    int FOrigemDadoFixa = 0;
    // Distinct messages of the rows that failed in the last apply.
    QStringList FErrosInserirRecebimento;

    // ---- state read by the panel and the tests
    Decimal SomaValor() const { return FSomaValor; }
    Decimal ValorDev() const { return FValorDev; }
    bool UsaIntegracao() const { return FUsaIntegracao; }
    TTarvoIntegracaoDovraRecebCR* IntegracaoDovraRecebCR() const { return FIntegracaoDovraRecebCR; }

protected:
    // Sum of VALORRCTOCR plus DESCONTORCTOCR of the stored receipts of a receivable.
    static Decimal SomaValorRecebido(int codigoEscrit, const QString& numeroDcto);
    // The same sum leaving out the receipt of sequence `seq`.
    static Decimal SomaOutrosRecebimentos(int codigoEscrit, const QString& numeroDcto, int seq);
    // Reads the receivable of the office and document into FContaReceber,
    // unless it holds it already and reading it again was not asked; false
    // when there is none.
    bool PosicionarContaReceber(int codigoEscrit, const QString& numeroDcto, bool reler = false);
    // FContaReceber was read for the row being edited with this office and
    // document.
    bool ContaLidaNaLinha(int codigoEscrit, const QString& numeroDcto) const;
    // The receivable belongs to an invoice.
    static bool ContaDeNotaFiscal(int codigoEscrit, const QString& numeroDcto);
    static bool EscritorioIntegraRecebimento(int codigoEscrit);
    void LerConfiguracaoEscritorio(int codigoEscrit);
    // Builds the transaction of a receipt from its stored row.
    void CriarTransacao(const QVariantMap& gravado);
    void DeletarTransacao(int codigoEscrit, const QString& numeroDcto, int seq);
    // Locks the receivable a receipt being written names and reads its
    // value; raises (TarvoSContaExcluida) when it is gone. Posting in bulk,
    // left for the end of the apply, with the statuses (null returned).
    QVariant ExigirContaReceber(int codigoEscrit, const QString& numeroDcto);
    // `valorCR`: the receivable's value as ExigirContaReceber read it (null:
    // locked and read here).
    void RecalcularStatus(int codigoEscrit, const QString& numeroDcto, QVariant valorCR = QVariant());
    // The statuses left for the end of the apply (bulk posting); raises as
    // ExigirContaReceber for a receivable of a receipt written that is gone.
    void RecalcularStatusPendentes();
    // The office's integration and the receivable's invoice, kept while
    // posting in bulk.
    bool IntegraRecebimento(int codigoEscrit);
    bool DeNotaFiscal(int codigoEscrit, const QString& numeroDcto);
    // Why a plan account cannot take a receipt's amount (empty: it can).
    QString RecusaPlano(int codigoConta);
    // Removes the credit's variable service of the receipt as it was stored
    // before the row was written.
    void ExcluirServicoCredito(const QVariantMap& anterior, int codigoEscrit, const QString& numeroDcto,
                               const QString& referencia);
    // Inserts the credit's variable service of the receipt as stored now.
    void InserirServicoCredito(const QVariantMap& gravado, int codigoEscrit, const QString& numeroDcto,
                               const QString& referencia);
    void VerificarLimiteFaturamento();
    // Information panel about the receivable being received.
    void InserirValores();

    Decimal FSomaValor;
    QVariant FValorConta;
    Decimal FValorDev;
    bool FUsaIntegracao = false;
    QString FPlanoJuroPadrao, FPlanoMultaPadrao, FPlanoDescontoPadrao, FPlanoTarifaPadrao;
    bool FRecalcularSomaValorRcdo = false;
    // What the field rules last read of the row's office and document (the
    // office's integration, the receivable's invoice): a typed amount
    // changes neither, so its rules use them without reading them again.
    struct TRegraLida {
        bool Lida = false;
        bool EscritNulo = true, DctoNulo = true;
        int Escrit = 0;
        QString Dcto;
        bool Nota = false, Integra = false;
    } FRegraLida;
    // The office's configuration read for the row being edited.
    struct TCfgLida {
        bool Lida = false;
        int Escrit = 0;
        bool Integra = false;
    } FCfgLida;
    // The office and document whose receivable was read for the row being
    // edited (by the field rules or the document's exit).
    struct TContaLida {
        bool Lida = false;
        int Escrit = 0;
        QString Dcto;
    } FContaLida;
    QDate FDataInicial, FDataFinal;
    bool FTemDataFinal = false;
    int FEscritLimite = -1;
    // The receivable last read by PosicionarContaReceber (its office and
    // document as asked).
    struct TContaReceber {
        bool Existe = false;
        int Escrit = 0;
        QString Dcto;
        QDate Emissao, Vencimento;
        QVariant Valor, Cliente, CaixaConta;
        int Status = 0;
        bool Nota = false; // of an invoice (series and number)
    } FContaReceber;
    TnClientDataSet* curVerificaServicoVariavel = nullptr;
    TTarvoIntegracaoDovraRecebCR* FIntegracaoDovraRecebCR = nullptr;
    // The applied row as stored before it was written (changes and deletions).
    QVariantMap FRecebimentoAnterior;
    bool FPainelCriado = false;
    int FPainelStatusUsuario = -1;
    struct TLote;
    std::unique_ptr<TLote> FLote;
};

// The variant for programs that post receipts (the bank return): loads no
// row and builds no menu item.
class TTarvoDMContaRecebidaTransacao : public TTarvoDMContaRecebida {
public:
    QString PegarVerificaSelecao() override { return QString(); }
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override;
    void DataModuleCreate() override;
protected:
    QString CaminhoRecurso() const override;
    void PrepararSQL() override;
};
