#pragma once
// The rows the RPS generators read: one typed row per invoice of the invoice
// cursor, per complement, per item of the current invoice and per
// instalment, each filled once when its cursor opens (TarvoLinhasRps_U.cpp
// holds the one description of each cursor's columns: SQL expression, name
// in the cursor and the member that takes it, whose type is the column's).
#include "core/Decimal.h"
#include "core/nTexto.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <type_traits>
#include <vector>

class QSqlQuery;
class TnLeituraGuardada;
class TnClientDataSet;
class TnLinhasConsulta;

// A column's value: the value in the column's type (the type's empty value
// when the column is null) and whether it was null.
template <class T>
struct TnValorRps {
    T Valor{};
    bool Nulo = true;

    // The value for a dataset field: null when the column was.
    QVariant Variante() const
    {
        if (Nulo) return QVariant();
        // The variant's own constructors: the same variant as fromValue
        // gives, without looking its type up.
        if constexpr (std::is_same_v<T, Decimal>)
            return Valor.toVariant();
        else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, int> || std::is_same_v<T, qlonglong>
                           || std::is_same_v<T, QDate> || std::is_same_v<T, QDateTime>)
            return QVariant(Valor);
        else
            return QVariant::fromValue(Valor);
    }
    // A text or whole number as the cursor shows it: empty when null.
    QString Texto() const
    {
        if (Nulo) return QString();
        if constexpr (std::is_same_v<T, QString>)
            return Valor;
        else if constexpr (std::is_integral_v<T>)
            return TextoDeInteiro(Valor);
        else
            return QString::number(Valor);
    }
};

// One invoice (SERVICONOTA) with its office's settings (CFGESCRITORIO), the
// office's establishment and municipality, and the client (the taker), its
// person and places.
struct TnNotaRps {
    // ---- the office's settings
    TnValorRps<QString> Versao;                  // the layout version of the lot ("1.0")
    TnValorRps<int> CodigoEscrit;
    TnValorRps<QString> SituacaoTributariaIpm;
    TnValorRps<QString> DescrPadraoServicos;     // one description for every service
    TnValorRps<QString> SerieRps;                // an empty text stays apart from null
    TnValorRps<QString> DeduzirRessarcimentos;   // "1": reimbursements leave the total
    TnValorRps<QString> SomarDescontos;          // "1": change and credits join the total
    TnValorRps<Decimal> AliquotaIssPadrao;
    TnValorRps<QString> NumeroCadMobContrib;
    TnValorRps<QString> AedfEscrit;
    TnValorRps<QString> CodigoTribMunicSimplesNacional;
    TnValorRps<int> OpcaoEnvioBaseCalculo;       // 0: the services' value is the base of the taxes
    TnValorRps<int> NaturezaTributacao;
    TnValorRps<QString> UsaLeiTransparencia;     // 0 none, 1 a rate, 2 the IBPT table
    TnValorRps<int> CodigoServicoIbpt;
    TnValorRps<int> CodigoLeiTransp;
    TnValorRps<int> ResponsavelRetencaoIss;
    TnValorRps<int> TipoTributacaoIssRetido;
    TnValorRps<QString> DescrLeiTransp;
    TnValorRps<QString> UsaAliquotaPadraoTransp;
    TnValorRps<Decimal> AliquotaPadraoTransp;
    TnValorRps<int> RegimeApuracaoTributaria;
    TnValorRps<int> TipoValorServico;            // 1: the RPS's gross value is the invoice's services' value

    // ---- the office and its establishment (the provider)
    TnValorRps<QString> NomeEscrit;
    TnValorRps<QString> TipoRps;                 // "1"
    TnValorRps<int> CodigoEmpresa;
    TnValorRps<int> CodigoEstab;
    TnValorRps<QString> InscrFederalEstab;
    TnValorRps<QString> NomeEstab;
    TnValorRps<QString> InscrMunicEstab;
    TnValorRps<QString> DddFoneEstab;
    TnValorRps<QString> NumeroFoneEstab;
    TnValorRps<int> TipoInscrEstab;
    TnValorRps<QString> InscrEstadEstab;
    TnValorRps<QString> NomeFantasiaEstab;
    TnValorRps<QString> TipoLogradouroEstab;
    TnValorRps<QString> EnderecoEstab;
    TnValorRps<QString> NumeroEnderecoEstab;
    TnValorRps<QString> ComplementoEstab;
    TnValorRps<QString> BairroEstab;
    TnValorRps<QString> CepEstab;
    TnValorRps<QString> EmailEstab;
    TnValorRps<QString> CnaeEstab;
    TnValorRps<int> CodigoMunicEstab;
    TnValorRps<QString> UfEstab;
    TnValorRps<int> CodigoIbgeEstadoEstab;
    TnValorRps<QString> UfEscrit;                // the establishment's municipality
    TnValorRps<int> CodigoMunicEscrit;
    TnValorRps<int> CodigoRaisEscrit;
    TnValorRps<int> CodigoFederalEscrit;
    TnValorRps<QString> NomeMunicEscrit;
    TnValorRps<int> CodigoEstadEscrit;
    TnValorRps<int> CodigoPaisEscrit;

    // ---- the invoice
    TnValorRps<QString> Serie;
    TnValorRps<QDateTime> DataEmissao;
    TnValorRps<int> Numero;
    TnValorRps<QString> Operacao;                // "0" issued, "1" cancelled
    TnValorRps<Decimal> ValorBruto;
    TnValorRps<QDate> DataBase;
    TnValorRps<QString> Observacao;
    TnValorRps<Decimal> AliqIss, AliqIssRetido, AliqIrrf, AliqCsll, AliqPis, AliqCofins, AliqInss;
    TnValorRps<Decimal> ValorBonif, ValorIss, ValorIssRetido, ValorIrrf, ValorInss, ValorPis, ValorCofins, ValorCsll;
    TnValorRps<int> VistaPrazo;                  // 1 cash, 2 instalments
    TnValorRps<Decimal> ValorLiquido, ValorServico;
    TnValorRps<Decimal> BaseIss, BaseIrrf, BaseInss, BasePis, BaseCofins, BaseCsll, BaseIssRetido;
    TnValorRps<QString> Cfps;                    // of the client's contract

    // ---- the client (the taker)
    TnValorRps<int> CodigoCliente;
    TnValorRps<int> CodigoEmpresaCliente;
    TnValorRps<QString> InscrMunicEstabCliente;
    TnValorRps<QString> TomadorDoc;
    TnValorRps<int> TomadorTipoInscr;            // 2: CNPJ
    TnValorRps<QString> TomadorRazao;
    TnValorRps<QString> TomadorFantasia;
    TnValorRps<QString> TomadorEmail;            // the addresses, separated by ";"
    TnValorRps<QString> TomadorInscrEstad;
    TnValorRps<QString> TomadorDddFone;
    TnValorRps<QString> TomadorNumeroFone;
    TnValorRps<QString> TomadorSituacao;
    TnValorRps<QString> TomadorCep;
    TnValorRps<QString> TomadorEndereco;
    TnValorRps<QString> TomadorLogradouro;       // the type of street
    TnValorRps<QString> TomadorNumero;           // an empty text stays apart from null
    TnValorRps<QString> TomadorComplemento;
    TnValorRps<QString> TomadorBairro;
    TnValorRps<int> TomadorCodigoMunic;
    TnValorRps<QString> TomadorNomeMunic;
    TnValorRps<int> TomadorCodigoRais;
    TnValorRps<int> TomadorCodigoEstad;
    TnValorRps<int> TomadorCodigoFederal;
    TnValorRps<QString> TomadorUf;
    TnValorRps<int> TomadorCodigoPais;           // a Brazilian state: the country named BRASIL
    TnValorRps<QString> TomadorNomePais;
    TnValorRps<QString> TomadorInscrMunic;       // the person's ("0" when none)
    TnValorRps<QString> TomadorDddFax;
    TnValorRps<QString> TomadorNumeroFax;
    TnValorRps<QString> TomadorEstadoBrasil;
    TnValorRps<QString> PessoaDddFone;           // the client's person, in the client's municipality
    TnValorRps<QString> PessoaNumeroFone;
    TnValorRps<QString> PessoaUf;
    TnValorRps<int> PessoaCodigoMunic;
    TnValorRps<QString> PessoaInscrMunic;        // the client's person, wherever it is
};

// The NFS-e complement of an invoice (SERVICONOTACOMPLEM) with the places of
// the service and of its taxation.
struct TnComplementoRps {
    TnValorRps<int> CodigoEscrit;
    TnValorRps<QString> Serie;
    TnValorRps<int> Numero;
    TnValorRps<QString> UfLocalPrest;
    TnValorRps<int> CodigoMunicLocalPrest;
    TnValorRps<QString> UfLocalTrib;
    TnValorRps<int> CodigoMunicLocalTrib;
    TnValorRps<QString> SituacaoTributariaIpm;
    TnValorRps<int> NaturezaOperacaoNota;        // the complement's own
    TnValorRps<int> NaturezaOperacaoMunicipio;   // the office's, which wins when it has one
    TnValorRps<int> NaturezaOperacao;            // the one the RPS takes (not a column)
    TnValorRps<int> RegimeEspecialTributacao;
    TnValorRps<QString> OptanteSimplesNacional;
    TnValorRps<QString> IncentivadorCultural;
    TnValorRps<qint64> NumeroRpsSubstituido;
    TnValorRps<QString> SerieRpsSubstituido;
    TnValorRps<int> TipoRpsSubstituido;
    TnValorRps<int> CodigoCnaeServico;
    TnValorRps<QString> CodigoTribMunicServico;
    TnValorRps<QString> RazaoSocialIntermediario;
    TnValorRps<QString> DocumentoIntermediario;
    TnValorRps<int> TipoInscrIntermediario;      // 2: CNPJ
    TnValorRps<QString> InscrMunicIntermediario;
    TnValorRps<QString> CodigoObraConstrucaoCivil;
    TnValorRps<QString> ArtConstrucaoCivil;
    TnValorRps<QString> RpsSubstituido;          // "1": it replaces an RPS
    TnValorRps<QString> Intermediario;           // "1": a service intermediary
    TnValorRps<QString> ConstrucaoCivil;         // "1": civil construction
    TnValorRps<QString> NumeroProcesso;
    TnValorRps<QDate> DataPrestacaoServico;
    TnValorRps<int> CodigoFederalLocalPrest;     // the municipality of the service
    TnValorRps<QString> NomeMunicLocalPrest;
    TnValorRps<int> CodigoEstadLocalPrest;
    TnValorRps<int> CodigoRaisLocalPrest;
    TnValorRps<int> CodigoRaisLocalTrib;         // the municipality of the taxation
    TnValorRps<QString> EstadoBrasilLocalTrib;
    TnValorRps<int> CodigoPaisLocalTrib;
    TnValorRps<QString> UfTrib;
};

// One item of the current invoice (SERVICONOTAITEM with its service); the
// invoice's values come with every item.
struct TnItemRps {
    TnValorRps<int> CodigoServico;
    TnValorRps<QString> DescrServico;
    TnValorRps<int> TipoServico;                 // 1 billing, 2 reimbursement, -1 bonus, -2 change
    TnValorRps<QString> CodigoMunicipal;
    TnValorRps<QString> Observacao;              // with or without the transparency text, as the office says
    TnValorRps<Decimal> Quantidade;
    TnValorRps<Decimal> ValorUnitario;
    TnValorRps<Decimal> ValorTotal;
    TnValorRps<QString> CodigoAtivFederal;
    TnValorRps<QString> Unidade;
    TnValorRps<Decimal> AliquotaLeiTransp;
    TnValorRps<QString> UsaLeiTransparencia;
    // the invoice's
    TnValorRps<Decimal> AliqIss, AliqIssRetido;  // 0 when the invoice has none
    TnValorRps<Decimal> ValorBonif, ValorIss, ValorIssRetido, ValorIrrf, ValorInss, ValorPis, ValorCofins, ValorCsll;
    TnValorRps<int> VistaPrazo;
    TnValorRps<Decimal> ValorLiquido;
    TnValorRps<Decimal> BaseIss, BaseIssRetido, BaseIrrf, BaseInss, BasePis, BaseCofins, BaseCsll;
    TnValorRps<Decimal> AliqCofins, AliqCsll, AliqInss, AliqIrrf, AliqPis;
};

// One instalment (CONTARECEBER) of the invoices of the range.
struct TnParcelaRps {
    TnValorRps<int> NumeroNota;
    TnValorRps<QString> NumeroDcto;
    TnValorRps<QDate> DataVencimento;
    TnValorRps<Decimal> Valor;
};

// ---- the cursors' columns (TarvoLinhasRps_U.cpp)
// The select list of each cursor: "<expression> AS <name>, ...". The
// invoice and complement cursors' `semEscritorio`: without the columns of
// the office's tables, the same on every row of one office.
QString SqlColunasNotaRps(bool semEscritorio = false);
QString SqlColunasComplementoRps(bool semEscritorio = false);
QString SqlColunasItemRps();
// The item cursor's columns of the invoice (`daNota`, SERVICONOTA's) or the others.
QString SqlColunasItemRps(bool daNota);
QString SqlColunasParcelaRps();
// Every row of an open cursor, in the cursor's order, each column read into
// its member by name (a column the cursor lacks stays null).
QList<TnNotaRps> LerNotasRps(TnClientDataSet& ds);
QList<TnComplementoRps> LerComplementosRps(TnClientDataSet& ds);
QList<TnItemRps> LerItensRps(TnClientDataSet& ds);
// Reads the rows of one statement over (some of) the columns of a cursor
// `modelo` was opened over, run forward-only: each column taken by its
// position in the result and its value converted as `modelo`'s field of the
// column's name converts what it reads, the rows `modelo` would hold without
// a dataset row in between. The columns' places are found on the first read
// and kept for the next ones: a reader serves one statement.
template <class Linha>
class TnLeitorLinhasRps {
public:
    explicit TnLeitorLinhasRps(const TnClientDataSet& modelo);
    ~TnLeitorLinhasRps();
    TnLeitorLinhasRps(const TnLeitorLinhasRps&) = delete;
    TnLeitorLinhasRps& operator=(const TnLeitorLinhasRps&) = delete;
    // Every row of `l`, appended to `linhas`; each starts as a copy of
    // `base` (when given): the columns `l` lacks keep its values.
    void Ler(TnLeituraGuardada& l, const Linha* base, QList<Linha>& linhas);

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};
QList<TnParcelaRps> LerParcelasRps(TnClientDataSet& ds);
// Reads the rows of a query over some of the item cursor's columns (found
// by name): each row's values into a typed item and, for the cursor's
// dataset, into one value per field of `modelo` as the field holds it (the
// fields of the columns the query lacks keep what they had).
class TnLeitorItensRps {
public:
    // `colunas`: the names of the query's columns, in order.
    TnLeitorItensRps(const QStringList& colunas, const TnClientDataSet& modelo);
    ~TnLeitorItensRps();
    TnLeitorItensRps(const TnLeitorItensRps&) = delete;
    TnLeitorItensRps& operator=(const TnLeitorItensRps&) = delete;
    // The current row of `q`, a row of a query of the columns the reader was made for.
    void Ler(const TnLinhasConsulta& q, TnItemRps& item, QVector<QVariant>& valores) const;

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};
// Defines, on a dataset not yet open over the item columns, the fields of
// the columns that are expressions, each of its member's type, so that
// every row of a read of several invoices' items keeps its value (the
// engine would take the type of the first row's value).
void DefinirExpressoesItemRps(TnClientDataSet& ds);
