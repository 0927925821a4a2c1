#pragma once
// Registration of the cash items (CAIXAITEM): a cash entry of the old cash
// (CAIXA) split per office service. Each item of an entry that names a client
// becomes a variable service of that client; beside the items, the client's
// open receivables (receipt entry) or the office's open payables (payment
// entry) are listed and settled from the cash. The cash-entry registration
// that hosts it drives it through the public methods below.
#include "core/nGanchos.h"
#include "caixa/TarvoItensCaixa.h"
#include "core/Decimal.h"
#include "registration/nDMClientDataSet.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TTarvoDMServicoVariavel;
class TnClientDataSet;

inline const QString TarvoSSitAntecipacaoErrada =
    QStringLiteral("A situação de antecipação deve ser \"%s\" ou \"Pagamento de Antecipação\".");
inline const QString TarvoSCaixaItemAltI = QStringLiteral(
    "Para que o Item seja 'Pagamento de Antecipação', deve-se\nselecionar seu valor através da ação (ALT+I)!");
inline const QString TarvoSCaixaItemTotalSuperior =
    QStringLiteral("O total dos itens do caixa é superior ao valor do caixa.");
inline const QString TarvoSCaixaItemSemCliente =
    QStringLiteral("Não é permitido inserir items quando não for informado o cliente no Caixa");
inline const QString TarvoSRecebimentoSuperiorCaixa =
    QStringLiteral("Valor do Recebimento é superior ao valor do caixa.");
inline const QString TarvoSPagamentoSuperiorCaixa = QStringLiteral("Valor do Pagamento é superior ao valor do caixa.");
inline const QString TarvoSValorMaiorDevido = QStringLiteral("Valor maior que o devido!");
// Receipts and payments of one document are numbered 1 to 9999.
inline const QString TarvoSSequenciaEsgotada =
    QStringLiteral("O documento %s já possui 9999 lançamentos: não há seqüência livre para mais um.");

// Entries of the title list.
struct TDados {
    int FTipoConta = 0;
    virtual ~TDados() = default;
};
struct TDadosContaReceber : TDados {
    QString FNumeroDctoCR, FSerieNS;
    int FNumeroNS = 0;
    Decimal FValorCR;
    QDate FDataVcto;
};
struct TDadosContaPagar : TDados {
    int FCodigoPessoa = 0;
    QString FNumeroDctoCP;
    Decimal FValorCP;
    QDate FDataVcto;
};

// What the complements dialog answers for one settlement.
struct TComplementosTitulo {
    Decimal Valor, Multa, Juro, Desconto;
};

class TTarvoDMCaixaItem;
// The complements dialog ("Informações complementares") of the form: the
// amounts of settling `dados` (its open balance proposed), with the entry's
// cash account and plan shown; false when cancelled.
inline const TnGancho<bool(TTarvoDMCaixaItem& dm, const TDados& dados, const QVariant& caixaConta, const QVariant& caixaPlano, TComplementosTitulo& c)>
    GanchoComplementosDialogo{"TTarvoDMCaixaItem", "InformarComplementos"};

class TTarvoDMCaixaItem : public TnDMClientDataSet, public ITarvoItensCaixa {
public:
    ~TTarvoDMCaixaItem() override;

    // ---- hooks
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    void nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field) override;
    void ConfigurarAutoValor(TnField* sender) override;
    void ValidarDado() override;
    void DataModuleDestroy() override;
    void nClientDataSetBeforeOpen(TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
    void nClientDataSetAfterDelete(TnClientDataSet& ds) override;
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                            bool& applied) override;
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind) override;

    // ---- what the host calls
    void DefinirTitulo(const QString& titulo, int tipoConta, bool chaveRelacIsNull) override;
    // 0 add, 1 subtract, 2 recompute from the stored items; true while the
    // entry's value is at least what is allocated.
    bool AtualizarValores(const Decimal& valorParc, const Decimal& valorTot, const Decimal& valorCaixaParc,
                          int operacao, int codigoEscrit, int seqLcto, const QDate& dataLcto,
                          bool enabledAction) override;
    void BuscarContasClientes(int codigoEscrit, int codigoCliente, int tipoConta, bool buscarContas,
                              bool estaInserindo) override;

    // ---- the panel beside the items ("pnlConta")
    static QString PainelConta() { return QStringLiteral("pnlConta"); }
    // A box of the title list ticked: asks the amounts (InformarComplementos)
    // and settles the title; false when nothing was written.
    bool MarcarTitulo(int indice);
    // The complements dialog of a settlement (the form's; headless there is
    // none and nothing is settled): false when the user gave up.
    bool InformarComplementos(int indice, TComplementosTitulo& c);
    // "Pagamento de Antecipação de Clientes" (ALT+I): the advance-payment
    // process over the entry's client, while the button is enabled.
    void ChamarPagamentoAntecipacao();
    // Opens the title of line `indice` (the first when none) in its
    // registration, modally, on the title's row (double click, Ctrl+Enter).
    void actAbrirContaPagarReceber(int indice);
    void SetChamarAcaoALT_I(bool v) { FChamarAcaoALT_I = v; }
    bool ChamarAcaoALT_I() const { return FChamarAcaoALT_I; }
    int SeqLcto() const { return FSeqLcto; }
    int CodigoEscritorio() const { return FCodigoEscritorio; }

    // ---- settling a title of the list (line `indice`) with the amounts the
    // complements dialog answered; false when nothing was written (a line
    // without entry, a value above the title's balance).
    bool LiquidarTitulo(int indice, const TComplementosTitulo& c);

    // ---- variable services of the items
    void GerarServicoVariavel(const Decimal& valorUnit, const Decimal& valorTotal);
    void DesfazerServicoVariavel(int codigoEscrit, int codigoServico, int seqLcto, int sitAntecipacao);

    // ---- keys
    // Office "0000", cash sequence "000000", service "0000".
    static QString ChavePgtoAntecip(int codigoEscrit, int seqLcto, int codigoServico);
    // "CX" + office "0000" + cash sequence "000000".
    static QString ChaveRelacCaixa(int codigoEscrit, int seqLcto);

    // ---- state read by the panel and the tests
    int TipoConta() const { return FTipoConta; }
    Decimal ValorTotal() const { return FValorTotal; }
    Decimal ValorParcial() const { return FValorParcial; }
    Decimal ValorRestante() const { return FValorRestante; }
    const QString& Titulo() const { return FTitulo; }
    const QString& DescricaoColunas() const { return FDescricaoColunas; }
    const QStringList& LinhasTitulos() const { return FLinhas; }
    bool ListaHabilitada() const { return FListaHabilitada; }
    bool PagamentoAntecipacaoHabilitado() const { return FPgtoAntecipHabilitado; }
    // Text of the three value panels ("Valor: ", "Parcial: ", "Restante: ").
    const QStringList& TextosValores() const { return FTextosValores; }
    void SetCodigoEscritorio(int codigo) { FCodigoEscritorio = codigo; }

private:
    void AtualizarPainelConta();
    TTarvoDMServicoVariavel* ServicoVariavel();
    QVariantList LerCaixa(int codigoEscrit, int seqLcto) const;
    void ExcluirServicoVariavelDoItem(int codigoEscrit, int codigoServico, int seqLcto);
    void GerarServicoVariavel(int codigoEscrit, int codigoServico, const QVariant& cliente, int sit,
                              const Decimal& valorUnit, const Decimal& valorTotal);
    void LerPlanosEscritorio(int codigoEscrit, bool receber);

    int FCodigoEscritorio = -1;
    int FSeqLcto = -1;
    QDate FDataLctoCaixa;
    int FTipoConta = 0;
    Decimal FValorTotal, FValorParcial, FValorRestante, FValorCaixaItem;
    QString FTitulo, FDescricaoColunas;
    QStringList FLinhas, FTextosValores;
    std::vector<std::unique_ptr<TDados>> FDados; // one per line; null for the settled lists
    bool FListaHabilitada = false;
    bool FPgtoAntecipHabilitado = false;
    bool FChamarAcaoALT_I = true;
    TnClientDataSet* cdsSomaCaixaItem = nullptr;
    QVariantList FIntegraCaixaCR, FIntegraCaixaCP;
    bool FOKCaixaPlanoCR = false, FOKCaixaPlanoCP = false;
    int FCodigoEscritorioAntCR = -1, FCodigoEscritorioAntCP = -1;
};
