#pragma once
// Registration of the receivables (CONTARECEBER): amounts a client owes the
// office, written in bulk by the invoice generation or typed by the user.
// Numbers new documents, guards the fields of settled and invoiced
// receivables, and generates and shows the accounting postings of a
// receivable.
#include "registration/nDMClientDataSet.h"
#include "registration/nIntegracaoContabil.h"
#include "transacoes/nDMContabilizacaoDovra.h"
#include "core/Decimal.h"
#include <QDate>
#include <QMap>
#include <QString>
#include <memory>

class TTarvoCalculoPisCofinsCsll;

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

// Messages of the instalment split.
inline const QString TarvoSDividirSomenteNota = QStringLiteral(
    "É permitido dividir em várias parcelas somente as Contas a Receber referente as Notas Fiscais!");
inline const QString TarvoSDividirSomenteAberta =
    QStringLiteral("É permitido dividir em várias parcelas somente as Contas a Receber em aberto!");
inline const QString TarvoSNotaJaParcelada = QStringLiteral("A nota em questão já está parcelada!");
inline const QString TarvoSNotaPosteriorEmitida =
    QStringLiteral("Cliente possuí nota posterior emitida, portanto não é permitido parcelar!");
// The retained-tax split divides by the invoice's gross value.
inline const QString TarvoSDividirNotaNaoEncontrada = QStringLiteral(
    "A nota fiscal da conta a receber não foi encontrada: não é possível dividir com impostos retidos.");
inline const QString TarvoSDividirNotaValorBrutoZero = QStringLiteral(
    "O valor bruto da nota fiscal da conta a receber é zero: não é possível dividir com impostos retidos.");
inline const QString TarvoSVctoParcelaMenor =
    QStringLiteral("Data de vencimento da parcela menor que o vencimento atual!");
inline const QString TarvoSValorParcelaInvalido = QStringLiteral("Valor inválido para a parcela");
inline const QString TarvoSVctoPrimeiraParcela = QStringLiteral(
    "Não é possível alterar o vencimento da primeira parcela, deve ser igual ao vencimento da nota.");
inline const QString TarvoSParcelaVctoPosterior =
    QStringLiteral("Há parcelas com vencimento posterior ao informado, verifique!");
inline const QString TarvoSParcelaNaoEditavel = QStringLiteral(
    "Não é possível editar a parcela devido o cálculo dos impostos retidos, favor excluir a parcela e lançar novamente.");
inline const QString TarvoSSomaParcelasMaior =
    QStringLiteral("A soma das parcelas é maior que a Conta Receber atual!");
inline const QString TarvoSNenhumaParcela = QStringLiteral("Nenhuma parcela lançada!");
inline const QString TarvoSSaldoAParcelar = QStringLiteral("Ainda há saldo a parcelar, verifique!");
inline const QString TarvoSParcelaValorInvalido =
    QStringLiteral("Verifique os valores informados, está gerando valores negativos ou zerados!");
inline const QString TarvoSRetidosUltimaParcela = QStringLiteral(
    "A última parcela possui impostos retidos, estes impostos serão deduzidos do valor da parcela devido o valor liquido da nota.");

// Data module of the split's instalment rows (its dataset is local: no
// provider, no query).
class TTarvoDMContaReceberDiv : public TnDataModule {
public:
    void DataModuleCreate() override;
    TnClientDataSet* nClientDataSet = nullptr;
private:
    std::unique_ptr<TnClientDataSet> m_ds;
};

// Data of the receivable being split and of its invoice.
struct TnContaReceberOrigem {
    int OrigemDado = 0, StatusCr = 0, CodigoCaixaPlano = 0, CodigoCaixaConta = 0;
    int CodigoImpostoPisCofinsCsll = 0, CodigoImpostoPis = 0, CodigoImpostoCofins = 0, CodigoImpostoCsll = 0;
    int VariacaoImpostoPisCofinsCsll = 0, VariacaoImpostoPis = -1, VariacaoImpostoCofins = -1, VariacaoImpostoCsll = -1;
    int NumeroNS = 0, CodigoCliente = 0, CodigoEscrit = 0;
    QString NumeroDctoCR, CodigoBarra, ObservCr, SerieNS;
    Decimal LimitePisCofinsCsll, ValorBrutoNS, TotalImposto, TotalRetido, SaldoParcelar;
    Decimal PercentCsll, PercentPis, PercentCofins, SomaAliquotaComImposto;
    Decimal AliqCssl, AliqCofins, AliqPis;
    QVariant NossoNumero;
    QDate DataEmissaoCR, DataVctoCR;
    Decimal ValorCR;
    bool Cofins = false, Csll = false, Pis = false;
};

class TTarvoDMContaReceber : public TnDMClientDataSet, public IDMComIntegracaoContabil {
public:
    static QString ClasseDMIntegracaoCtb() { return QStringLiteral("TnDovraDMDOVRALCTOCTB"); }
    static QString SufixoDMIntegracaoCtb() { return QStringLiteral("TribContaReceber"); }
    static QString CaracteresDocumento() { return QStringLiteral("0123456789"); }
    // Opens the boleto report for the current receivable.
    static inline const QString kBotaoBoleto = QStringLiteral("Boleto");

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

    // ---- instalment split of the current receivable of an invoice
    // Opens the split (F6, "Dividir Contas a Receber"); a refused opening tells the
    // user why and changes nothing.
    void ProcessarContasReceber();
    bool ParcelamentoAberto() const { return m_dmParc != nullptr; }
    bool CalculoRetidosPorVcto() const { return m_calculoRetidosPorVcto; }
    // The instalment rows (the split data module's dataset), and in the
    // ordinary split the one row of the first instalment.
    TnClientDataSet* Parcelas() const;
    TnClientDataSet* PrimeiraParcela() const { return m_cdsPrimeira.get(); }
    const TnContaReceberOrigem& ContaReceberOrigem() const { return m_origem; }
    // "Dividir Contas": writes the instalments in one transaction; on any
    // failure nothing is written and the split stays open.
    void GravarParcelas();
    // "Cancelar": closes the split.
    void FecharFormParcela();
    // The docked panel of the split and its totals.
    static QString PainelParcelas() { return QStringLiteral("pnlParcelas"); }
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
    // ---- split
    void CarregarDadosNotaFiscal();
    void ConfigurarCadastroParcela();
    void InserirContaReceberOrig();
    void DoParcelaAfterInsert(TnClientDataSet& ds);
    void DoParcelaBeforePost(TnClientDataSet& ds);
    void DoParcelaBeforeDelete(TnClientDataSet& ds);
    void DoParcelaAfterPostRetido(TnClientDataSet& ds);
    void DoParcelaAfterDeleteRetido(TnClientDataSet& ds);
    void DoParcelaBeforeEditRetido(TnClientDataSet& ds);
    void DoParcelaFieldChange(TnClientDataSet& ds, TnField& field);
    void DoChangeVctoCarregarBaseCalculoRetidos(TnField& field);
    void DoChangeValorCalcularRetidos(TnField& field);
    Decimal TotalRetidosParcela(TnClientDataSet& ds) const;
    void SetarValorImpostosRetidosParcela(TnClientDataSet& parcelas, bool ultima);
    void SetarFieldsPadroesParcela(const QString& documento, const QDate& vcto, const Decimal& valor);
    void AtualizarNotaPelasContas();
    // Shows the split's state on its docked panel (totals, grids, visibility).
    void AtualizarPainelParcelas();
    struct BasesVcto { Decimal Csll, Pis, Cofins; };
    TnDataModule* m_dmParc = nullptr;
    std::unique_ptr<TnClientDataSet> m_cdsPrimeira;
    std::unique_ptr<TTarvoCalculoPisCofinsCsll> m_calculo;
    TnContaReceberOrigem m_origem;
    QMap<QDate, BasesVcto> m_basesVcto;
    bool m_calculoRetidosPorVcto = false;
    bool m_eventosSuspensos = false;
    bool m_temCsllRetidoVcto = false, m_temPisRetidoVcto = false, m_temCofinsRetidoVcto = false;
    int m_recNoParcelar = 0;
    int m_seqParcela = 1;
    QDate m_vctoParcelaAnterior;
    Decimal m_totalBaseCsll, m_totalBasePis, m_totalBaseCofins;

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
