#pragma once
// The transaction screens' cache of datasets (TListaCds): accounts,
// quotations, bank accounts, the office's configurations, cost centres and
// their rules, cheques and the open titles of the transaction being posted.
// Each cache is read by its Carregar... loader and read again after any
// committed change of its table (the connection's table-change notices); the
// TnSujeito... subjects are names over those notices that the registrations
// announce their saves through.
//
// CdsTitulos, per operation type:
//   payment (2)   the payables' open instalments (DOVRACONTAPAGAR, situation
//                 1 or 2), ORIGEM 2;
//   receipt (1)   in edition 0 the billing receivables still open
//                 (CONTARECEBER, STATUSCR 1 or 2), ORIGEM 1, and the module's
//                 own open instalments (DOVRACONTARECEBER, situation 1 or 2),
//                 ORIGEM 2, which the financial agenda hands over to be
//                 written off; in other editions the module's instalments only;
//   movement (3)  nothing (the list is closed).
// A billing receivable is keyed by its document (CODIGOTITULO, with an empty
// CODIGOCABECALHO) and settled by a receipt (CONTARECEBIDA) linked by
// DOVRAACERTOCXFINCR; an instalment is keyed by header and title and settled
// by DOVRACONTARECEBERBAIXA / DOVRACONTAPAGARBAIXA with DOVRAACERTOCR / CP.
// The marking of titles therefore matches ORIGEM, header and title.
#include "nSuiteGlobal.h"
#include <QDate>
#include <QList>
#include <QString>
#include <memory>

class TnClientDataSet;
class TListaCds;
class TConta;

// A change announcement: who listens to a kind of change of an office.
class NSUITE_EXPORT TnSujeitoObservado {
public:
    virtual ~TnSujeitoObservado() = default;
    void Attach(TListaCds* observador);
    void Detach(TListaCds* observador);
    bool TemObservador() const { return !m_observadores.isEmpty(); }
    // Tells every observer: it reloads the caches this subject names.
    void Notify();
    int Tipo = 0;          // subject's own detail (2 payables, 1 receivables)
    int CodigoEscrit = 0;
    // The tables whose caches the subject refreshes.
    virtual QStringList Tabelas() const = 0;
private:
    QList<TListaCds*> m_observadores;
};

class NSUITE_EXPORT TnSujeitoConta : public TnSujeitoObservado {
public:
    QStringList Tabelas() const override { return {QStringLiteral("DOVRACONTA")}; }
};
class NSUITE_EXPORT TnSujeitoCentroCusto : public TnSujeitoObservado {
public:
    QStringList Tabelas() const override { return {QStringLiteral("DOVRACENTROCUSTO")}; }
};
class NSUITE_EXPORT TnSujeitoContaCusto : public TnSujeitoObservado {
public:
    QStringList Tabelas() const override { return {QStringLiteral("DOVRACONTACUSTO")}; }
};
class NSUITE_EXPORT TnSujeitoContaRateioAut : public TnSujeitoObservado {
public:
    QStringList Tabelas() const override { return {QStringLiteral("DOVRACONTARATEIOAUTOR")}; }
};
class NSUITE_EXPORT TnSujeitoContaRateioRest : public TnSujeitoObservado {
public:
    QStringList Tabelas() const override { return {QStringLiteral("DOVRACONTARATEIORESTR")}; }
};
class NSUITE_EXPORT TnSujeitoContaRecPag : public TnSujeitoObservado {
public:
    QStringList Tabelas() const override
    {
        return {QStringLiteral("DOVRACONTAPAGAR"), QStringLiteral("DOVRACONTARECEBER"), QStringLiteral("CONTARECEBER")};
    }
};
// Tells the entity caches that receivables (tipo 1) or payables (tipo 2) of
// the office changed: the subject is made and the cache attached on first use.
NSUITE_EXPORT void AnunciarContaRecPag(std::unique_ptr<TnSujeitoContaRecPag>& sujeito, int tipo, int codigoEscrit);
class NSUITE_EXPORT TnSujeitoCfgFinanceiro : public TnSujeitoObservado {
public:
    QStringList Tabelas() const override { return {QStringLiteral("DOVRACFGFINANCEIRO")}; }
};
class NSUITE_EXPORT TnSujeitoCheque : public TnSujeitoObservado {
public:
    QStringList Tabelas() const override { return {QStringLiteral("DOVRACHEQUE")}; }
};

class NSUITE_EXPORT TListaCds {
public:
    TListaCds();
    ~TListaCds();
    TListaCds(const TListaCds&) = delete;
    TListaCds& operator=(const TListaCds&) = delete;

    static TListaCds& GetInstance();
    static bool ExisteObjeto();
    static void Destruir();
    // Closes every cache.
    void Clear();

    // ---- caches (null until loaded)
    TnClientDataSet* CdsDovraConta = nullptr;
    TnClientDataSet* CdsDovraCotacao = nullptr;
    TnClientDataSet* CdsContaBanc = nullptr;
    TnClientDataSet* CdsCfgFinanceiro = nullptr;
    TnClientDataSet* CdsCfgEscritorio = nullptr;
    TnClientDataSet* CdsDovraContaCusto = nullptr;
    TnClientDataSet* CdsDovraCentroCusto = nullptr;
    TnClientDataSet* CdsDovraContaRateioRest = nullptr;
    TnClientDataSet* CdsDovraContaRateioAut = nullptr;
    TnClientDataSet* CdsCheque = nullptr;
    TnClientDataSet* CdsTitulos = nullptr;

    void CarregarDovraConta();
    void CarregarDovraCotacao();
    void CarregarContaBanc(int codigoEscrit);
    void CarregarCfgFinanceiro(int codigoEscrit);
    void CarregarCfgEscritorio(int codigoEscrit);
    void CarregarDovraContaCusto();
    void CarregarDovraCentroCusto();
    void CarregarDovraContaRateioRest();
    void CarregarDovraContaRateioAut();
    void CarregarCheque(int codigoEscrit);
    // The open titles of an operation type for the office and person (0 any).
    void CarregarDovraContaRecPag(int finalidade, int codigoEscrit, int codigoPessoaFin);
    void FecharTitulos();

    // Positions of CdsTitulos' columns (-1 before a load).
    int TitCodigoEscrit = -1, TitCodigoCabecalho = -1, TitCodigoTitulo = -1, TitCODIGOPESSOAFIN = -1, TitNome = -1,
        TitSituacao = -1, TitDocumento = -1, TitLcto = -1, TitVencto = -1, TitValor = -1, TitSaldo = -1,
        TitHistorico = -1, TitCodigoConta = -1, TitDescrConta = -1, TitCodigoMoeda = -1, TitSelecionar = -1,
        TitHashCode = -1, TitNominal = -1, TitJuro = -1, TitDesconto = -1, TitMulta = -1, TitTarifa = -1,
        TitOrigem = -1, TitNaoDB = -1, TitContaCalc = -1, TitDescrDocto = -1, TitObservDocumento = -1,
        TitQuatParcela = -1;

    // Positions in CdsCfgEscritorio (-1 before a load): the change service,
    // its chart account, the receipts' history and its complement.
    int CfgEscritServicoTrocoCred = -1, CfgEscritContaTrocoCred = -1, CfgEscritCodigoHistCred = -1,
        CfgEscritComplHistCred = -1;

    // Whether lines of a transaction of the office on `data` take cost-centre
    // shares: UTILCENTROCUSTO of the cached financial configuration is 1 and
    // INICIOUTILCENTROCUSTO is not after the date (loads the configuration
    // of the office when the cache holds another one or none).
    bool TemRateioCentroCusto(int codigoEscrit, const QDate& data);

    // The query of one stored transaction (values: office, code).
    static QString GetSQLDovraAcerto();
    // The quotations of a currency (value: currency).
    static QString GetSQLDovraCotacao();

    // A subject announced a change: its caches are read again.
    void Atualizar(const TnSujeitoObservado& sujeito);

    // ---- the transaction screen's datasets (ListaCdsTela.cpp). The screen
    // owns them and hands them in; the cache defines their fields and fills
    // their rows from the shared transaction's lines, each row tied to its
    // line by HASHCODE. Clear leaves them alone.
    TnClientDataSet* CdsOrigem = nullptr;
    TnClientDataSet* CdsOrigemUnif = nullptr;
    TnClientDataSet* CdsOrigemCalc = nullptr;
    TnClientDataSet* CdsDestino = nullptr;
    TnClientDataSet* CdsRateioCentroCusto = nullptr;
    void SetDataSetsTela(TnClientDataSet* origem, TnClientDataSet* origemUnif, TnClientDataSet* origemCalc,
                         TnClientDataSet* destino, TnClientDataSet* rateio);
    // Defines the fields of the datasets handed in and opens them empty.
    void PrepararDataSetsTela();
    // Empties the datasets and fills them again from the transaction.
    void ProcessarTela();
    void ProcessarOrigem();
    void ProcessarDestino();
    void ProcessarOrigemCalc();
    void ProcessarRateioCentroCusto();
    // Recomputes the transaction and shows its computed lines again.
    void ProcessarContasAdicionaisOrigem();
    // The unified origins (billing receipts): one row per account and title
    // of the origins, then one per computed line.
    void AtualizarValoresOrigemUnif();
    // The fields the user types (account, movement, value) follow the lock
    // of the origins; a row whose line holds cheques keeps its value.
    void EnableOrigem();
    void EnableDestino();
    // The fields the screen fills from the line (description, title,
    // modality, quotation...) are read-only while `v` is true.
    void ReadOnlyCamposExpectadoresOrigem(bool v);
    void ReadOnlyCamposExpectadoresDestino(bool v);
    // Fills the current row of `cds` (origins or destinations) from `conta`.
    static void PreencherLinha(TnClientDataSet& cds, const TConta& conta, bool origem);

private:
    struct TCache;
    TnClientDataSet*& carregar(TnClientDataSet*& cds, const QString& tabela, const QString& sql, const QVariantList& valores);
    void recarregar(const QStringList& tabelas);
    void indicesTitulos();
    QList<TCache*> m_caches;
    int m_assinatura = -1;
};
