#pragma once
// Accounting origin of the financial module (origin code "FN"): turns an
// office's invoices, its receivables of no invoice and its receipts of a
// date range into single-sided entries for the suite's accounting engine,
// reports the documents it cannot post and records the cost-centre
// apportionment errors of the invoices' services.
#include "contabil/nMotorContabil.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

class QSqlRecord;
class TnClientDataSet;

// Fields of the list of apportionment errors (CdsErroRateio).
namespace campos::TarvoOrigemContab {
inline const QString CodigoCliente = QStringLiteral("CodigoCliente");
inline const QString NomeCliente = QStringLiteral("NomeCliente");
inline const QString CodigoServico = QStringLiteral("CodigoServico");
inline const QString NomeServico = QStringLiteral("NomeServico");
inline const QString CodigoErroRateio = QStringLiteral("CodigoErroRateio");
} // namespace campos::TarvoOrigemContab

// Column positions of the invoices read by the billing passes.
struct TnMapperServicoNota {
    int NUMERONS = -1, SERIENS = -1, DATAEMISSAONS = -1, VALORIRRF = -1, VALORCSLL = -1, VALORPIS = -1,
        VALORCOFINS = -1, VALORINSS = -1, VALORISSRETIDO = -1, UTILCENTROCUSTO = -1, INICIOUTILCENTROCUSTO = -1,
        VALORLIQUIDO = -1, CODIGOCLIENTE = -1, NomeCliente = -1, INSCFEDERAL = -1, CODIGOCAIXACONTA = -1,
        OBSERVNOTA = -1;
    void Mapear(const QSqlRecord& r);
};

// Column positions of the invoice items.
struct TnMapperServicoNotaItem {
    int SERIENS = -1, NUMERONS = -1, CODIGOSERVICOESCRIT = -1, DESCRSERVICOESCRIT = -1, TIPOSERVICO = -1,
        VALORTOTALSERVNOTAITEM = -1;
    void Mapear(const QSqlRecord& r);
};

// Column positions of the contract cost centres.
struct TnMapperCfgRateioServicoNota {
    int CodigoCliente = -1, CodigoServicoEscrit = -1, CodigoCentroCusto = -1, PercentualCC = -1;
    void Mapear(const QSqlRecord& r);
};

// Column positions of the account cost centres.
struct TnMapperContaCentroCusto {
    int CodigoConta = -1, CodigoCentroCusto = -1, PercentualCC = -1;
    void Mapear(const QSqlRecord& r);
};

// Column positions of the receivables.
struct TnMapperContaReceber {
    int CODIGOCLIENTE = -1, INSCFEDERAL = -1, DATAEMISSAOCR = -1, VALORCR = -1, CODIGOCAIXAPLANO = -1,
        NUMERODCTOCR = -1, OBSERVCR = -1;
    void Mapear(const QSqlRecord& r);
};

// Column positions of the receipts.
struct TnMapperContaRecebida {
    int CODIGOCLIENTE = -1, INSCFEDERAL = -1, NUMERODCTOCR = -1, CODIGOCAIXAPLANOCR = -1,
        CODIGOCAIXAPLANOCRMULTA = -1, CODIGOCAIXAPLANOCRJURO = -1, CODIGOCAIXAPLANOCRDCTO = -1, VALORRCTOCR = -1,
        MULTARCTOCR = -1, JURORCTOCR = -1, DESCONTORCTOCR = -1, DATARCTOCR = -1, CODIGOCAIXACONTA = -1,
        VALORTARIFA = -1, CODIGOCAIXAPLANOTARIFA = -1, OBSERVRCTO = -1, CodigoAcerto = -1;
    void Mapear(const QSqlRecord& r);
};

class TTarvoOrigemContab : public TnOrigemContab {
public:
    // Receives the apportionment errors (fields CodigoCliente, NomeCliente,
    // CodigoServico, NomeServico, CodigoErroRateio); none: not recorded.
    TnClientDataSet* CdsErroRateio = nullptr;
    // Receives the run's messages.
    TnMsgTree* Mensagem = nullptr;
    // Shows the progress of the billing and receipt passes (one step per
    // invoice or receipt); none: not shown.
    TnDMPowerParam* Processo = nullptr;
    bool ContabilizaFaturamento = false;
    bool ContabilizaContasReceber = false;
    bool ContabilizaRecebimentos = false;

    void Gerar() override;

    // The complement of an entry: the template less its last character
    // (kept when it is the "]" of a macro) with its macros replaced, the
    // history's fixed text in front for the export destination, and the
    // first bracket group left removed.
    QString MontarComplemento(int historico, int servico, int cliente, int pessoa, const QString& modelo,
                              const QString& numero, const QString& observacao, const QDate& dataGeracao,
                              const QString& serie, const QDate& emissao);

private:
    struct TTabela {
        qint64 Conta = 0;
        int Historico = 0;
        QString Complemento;
    };
    struct TEscritorio {
        QVariant CodigoEmpresa, CodigoEstab;
        QString Contabiliza;
        int HistCliente = 0, HistClienteReceb = 0;
        QString ComplCliente, ComplClienteReceb;
        QVariant TabIRRF, TabCSLL, TabPIS, TabCOFINS, TabINSS, TabISSRetido;
    };

    void lerParametros();
    void iniciarEtapa(int total, const QString& caption);
    void avancarEtapa();
    void carregarEscritorio();
    void validarEscritorio();
    void carregarTabelas();
    void contabilizarFaturamento(int formaPgto);
    void contabilizarContasReceber();
    void contabilizarRecebimentos();

    const TTabela* tabela(const QVariant& codigo) const;
    // The client's account into FContaContabil; false when the document
    // gets no client entry.
    bool contaCliente(int cliente);
    // Reads at once, for the clients `clientes` selects (a subquery giving
    // CODIGOCLIENTE, its placeholders' values in `valores`), the accounts
    // their people already have and, when a complement names the client,
    // their names: what contaCliente and MontarComplemento would otherwise
    // read one client at a time.
    void lerClientes(const QString& clientes, const QVariantList& valores);
    void carregarRateioServico(int cliente, int servico, const QString& nomeCliente, const QString& nomeServico);
    void adicionarErroRateio(int cliente, const QString& nomeCliente, int servico, const QString& nomeServico,
                             int codigo);
    void adicionarLancamento(const Decimal& valor, const QDate& data, const QString& complemento, int historico,
                             qint64 debito, qint64 credito, bool comRateio = false);
    QVariant lookup(const QString& tabela, const QString& campo, const QString& chave, const QVariant& valor);

    // run parameters and the current document
    int FParamCodigoEscrit = -1;
    int FCodigoCabecalho = 0;
    int FDestino = 0;
    int FErros = 0;
    int FNumeroNS = 0;
    QString FSerieNS;
    QString FNumeroDcto;
    QDate FDataInicial, FDataFinal;
    bool FValidarJaExiste = false;

    qint64 FContaContabil = 0;
    TnGerarContabilizacao FTipoContabiliza = gcFaturamento;
    QString FInscrFederal;
    quint8 FTipoLancamento = 0;
    TnListaRateio FCfgRateioCentroCusto;

    // configuration loaded once per run
    TEscritorio FEscritorio;
    QHash<int, TTabela> FTabelaCtbFin;
    QHash<int, int> FTabelaCtbFinCaixaPlano;   // plan account -> table
    QHash<int, int> FTabelaCtbFinCaixaConta;   // cash account -> debit table
    QHash<int, QPair<int, int>> FServicoEscritCtb; // service -> (cash table, credit table)
    QHash<int, int> FPessoaFinanceiro;         // client -> person
    QSet<int> FCfgPlanoEspec;                  // companies with a chart configuration
    QHash<int, TnListaRateio> FContaCC;        // plan account -> cost centres
    QHash<QPair<int, int>, TnListaRateio> FRateioServicoNota; // (client, service) -> cost centres
    QHash<int, qint64> FContaPessoa;           // person -> account
    QHash<QString, QVariant> FLookups;         // macro values of the run
};
