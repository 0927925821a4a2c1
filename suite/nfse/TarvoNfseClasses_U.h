#pragma once
// The NFS-e object model: the way a newer provider is added. A provider
// supplies up to four small classes, each with one operation Exec that takes
// a request record and returns a response record:
//   TnGeradorLote       turns the RPS rows of a run into the lot document;
//   TnTransmitidorLote  signs and sends it and reads the receipt;
//   TnConsultadorNfse   asks for a sent lot and reads the issued NFS-e;
//   TnCanceladorNfse    cancels one issued NFS-e.
// Provider classes know nothing of processes, message trees or the database:
// the adapters of the process side fill the requests, run Exec and act on
// the responses. TnNfseFactory (TarvoNFSeFactory_U.h) chooses the classes by
// the office's NFS-e system code.
//
// Also here: the field mappers through which a generator reads the columns
// of the run's RPS and item datasets, three readers of provider answers with
// their shared instances, and TnNfseUtils.
#include "nSuiteGlobal.h"
#include "nfse/nRetornoWS.h"
#include "nfse/nUtilNFSE.h"
#include "data/nFieldMapper.h"
#include "core/Decimal.h"
#include "xml/nXMLDocument.h"
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TnClientDataSet;

// One NFS-e as a provider reports it.
struct NSUITE_EXPORT TnNfseResumo {
    QString NfseNumero;
    int NumeroNS = 0;          // the invoice (RPS) it came from
    QString SerieNS;
    QString CodigoVerif;
    QDateTime DataEmissao;
    QDateTime DataCancelamento;
    QString CodigoVerifCancel;
    QString Status;            // empty stands for "1" (issued) when converted
    // "Nfs-e nº 123 (RPS 45 série A)".
    QString GetDescricao() const;
};
using TnNfseResumoArray = QList<TnNfseResumo>;

// ---- field mappers of the run's datasets (see data/nFieldMapper.h)

// The 108 columns of the RPS dataset (FCdsRps of the RPS generation base),
// each reference named exactly after its column.
class NSUITE_EXPORT TnMapperRps : public TnFieldMapper {
public:
    static const char* NomeClasse() { return "TnMapperRps"; }
    QList<Referencia> Referencias() override;
    TnField *IxCurEscritorio = nullptr, *IxCurComplemento = nullptr, *NumeroLote = nullptr, *CodigoCliente = nullptr;
    TnField *IdentificacaoRpsNumero = nullptr, *IdentificacaoRpsSerie = nullptr, *IdentificacaoRpsTipo = nullptr, *DataEmissao = nullptr;
    TnField *DataVencimento = nullptr, *NaturezaOperacao = nullptr, *SituacaoTributaria = nullptr, *RegimeEspecialTributacao = nullptr;
    TnField *OptanteSimplesNacional = nullptr, *SituacaoPeranteSimplesNacional = nullptr, *IncentivadorCultural = nullptr, *Status = nullptr;
    TnField *ServicoValorServicos = nullptr, *ServicoValorPis = nullptr, *ServicoValorCofins = nullptr, *ServicoValorInss = nullptr;
    TnField *ServicoValorIr = nullptr, *ServicoValorCsll = nullptr, *ServicoAliqPis = nullptr, *ServicoAliqCofins = nullptr;
    TnField *ServicoAliqInss = nullptr, *ServicoAliqIr = nullptr, *ServicoAliqCsll = nullptr, *ServicoIssRetido = nullptr;
    TnField *ServicoValorIss = nullptr, *ServicoValorIssRetido = nullptr, *ServicoBaseCalculo = nullptr, *ServicoAliquota = nullptr;
    TnField *ServicoValorLiquidoNfse = nullptr, *ServicoValorIncondicional = nullptr, *ServicoItemListaServico = nullptr, *ServicoCodigoCnae = nullptr;
    TnField *ServicoCodigoTributacaoMunicipio = nullptr, *ServicoCodigoTributacaoNacional = nullptr, *ServicoDiscriminacao = nullptr, *ServicoCodigoMunicipio = nullptr;
    TnField *ServicoUF = nullptr, *ServicoCodigoPais = nullptr, *ServicoBaseCalculoImpostos = nullptr, *ServicoBaseISS = nullptr;
    TnField *ServicoBaseIRRF = nullptr, *ServicoBaseINSS = nullptr, *ServicoBasePIS = nullptr, *ServicoBaseCOFINS = nullptr;
    TnField *ServicoBaseCSLL = nullptr, *ServicoBaseISSRetido = nullptr, *ServicoValorBruto = nullptr, *ServicoVistaPrazo = nullptr;
    TnField *PrestadorCnpj = nullptr, *PrestadorInscricaoMunicipal = nullptr, *PrestadorInscricaoEstadual = nullptr, *PrestadorCodigoMunicipio = nullptr;
    TnField *PrestadorCodigoRAIS = nullptr, *TomadorInscrFederalTipo = nullptr, *TomadorInscrFederal = nullptr, *TomadorRazaoSocial = nullptr;
    TnField *TomadorEndereco = nullptr, *TomadorEnderecoNumero = nullptr, *TomadorEnderecoComplemento = nullptr, *TomadorEnderecoBairro = nullptr;
    TnField *TomadorEnderecoCodigoMunicipio = nullptr, *TomadorEnderecoUf = nullptr, *TomadorEnderecoPais = nullptr, *TomadorEnderecoNomePais = nullptr;
    TnField *TomadorEnderecoCep = nullptr, *TomadorContatoTelefone = nullptr, *TomadorEmail = nullptr, *TomadorEnderecoLogradouro = nullptr;
    TnField *TomadorEnderecoTipoLogradouro = nullptr, *CodigoMunicRaisLocalTrib = nullptr, *NumeroProcesso = nullptr, *TemRPSSubstituido = nullptr;
    TnField *NumeroRPSSubstituido = nullptr, *SerieRPSSubstituido = nullptr, *TipoRPSSubstituido = nullptr, *UnidadeCodigo = nullptr;
    TnField *PrestadorCEP = nullptr, *PrestadorUF = nullptr, *TomadorEnderecoNomeMunic = nullptr, *TomadorNomeFantasia = nullptr;
    TnField *TomadorInscricaoMunicipal = nullptr, *TomadorInscricaoEstadual = nullptr, *TomadorContatoDDD = nullptr, *PrestadorEnderecoBairro = nullptr;
    TnField *PrestadorEnderecoNomeMunic = nullptr, *PrestadorEnderecoComplemento = nullptr, *PrestadorEnderecoLogradouro = nullptr, *PrestadorEnderecoNumero = nullptr;
    TnField *PrestadorEnderecoTipoLogradouro = nullptr, *PrestadorNumeroFone = nullptr, *PrestadorDDDFone = nullptr, *PrestadorEmail = nullptr;
    TnField *NaturezaTributacao = nullptr, *ValorTotalTributacaoEstadual = nullptr, *ValorTotalTributacaoFederal = nullptr, *ValorTotalTributacaoMunicipal = nullptr;
    TnField *ServicoARTContrucaoCivil = nullptr, *ServicoCodigoObraContrucaoCivil = nullptr, *RegimeApuracaoTributaria = nullptr, *TipoValorServico = nullptr;
    TnField *ServicoValorServicosUnitarios = nullptr, *QuantidadeItemNF = nullptr, *ResponsavelRetencaoISS = nullptr, *TipoTributacaoISSRetido = nullptr;
};

// The 12 columns of the item dataset (FCdsItensNota).
class NSUITE_EXPORT TnMapperItensNota : public TnFieldMapper {
public:
    static const char* NomeClasse() { return "TnMapperItensNota"; }
    QList<Referencia> Referencias() override;
    TnField *NumeroNS = nullptr, *SerieNS = nullptr, *Quantidade = nullptr, *DescricaoServico = nullptr;
    TnField *Descricao = nullptr, *ValorUnitario = nullptr, *ItemListaServico = nullptr, *ValorInss = nullptr;
    TnField *AliqIss = nullptr, *ValorIss = nullptr, *AliqIssRetido = nullptr, *ValorIssRetido = nullptr;
};

// The dataset's mappers: created and bound on first use (a column the
// dataset lacks raises naming it), kept with the dataset and freed with it.
NSUITE_EXPORT TnMapperRps* PegarMapperRps(TnClientDataSet& ds);
NSUITE_EXPORT TnMapperItensNota* PegarMapperItensNota(TnClientDataSet& ds);

// ---- requests and responses (plain values; a caller owns what it gets back)

struct NSUITE_EXPORT TnGeradorLoteRequest {
    int CodigoEscrit = 0;
    // 1 asks a generator that also cancels for a cancellation result.
    int Cancelamento = 0;
    TnClientDataSet* CdsItensNota = nullptr;   // detail of CdsRps
    TnClientDataSet* CdsRps = nullptr;         // one row per invoice
    TnMapperRps* MapperRps = nullptr;
    TnMapperItensNota* MapperItensNota = nullptr;
    bool SomenteGeracao = false;               // generate the file, send nothing
    const TCfgNfse* CfgNfse = nullptr;         // lent by the caller
    InProgresso* Progresso = nullptr;          // may be unset
    QString PathArquivo;                       // folder of the run's files and logs
    QString ParObservacao;
};

struct NSUITE_EXPORT TnGeradorLoteResponse {
    QStringList Avisos;      // each shown at message level 1
    QStringList Erros;       // each an RPS generation problem of the run
    // Problems of one RPS each: the RPS ("<series> <number>") and the text.
    QList<QPair<QString, QString>> ErrosDoRps;
    QString LoteGerado;      // the lot document text
    QString ExtensaoArquivo; // without the dot; empty means "xml"
    TRetornoWS RetornoCancelamento; // read only when Cancelamento is 1
    void AddErro(const QString& texto) { Erros.append(texto); }
    void AddErroDoRps(const QString& rps, const QString& texto) { ErrosDoRps.append({rps, texto}); }
    void AddAviso(const QString& texto) { Avisos.append(texto); }
    // Empties Erros, ErrosDoRps and Avisos; the other fields stay.
    void Init()
    {
        Erros.clear();
        ErrosDoRps.clear();
        Avisos.clear();
    }
};

struct NSUITE_EXPORT TnTransmitidorLoteRequest {
    int NumeroNsInicial = 0;
    int NumeroNsFinal = 0;
    QString Serie;
    int NumeroLote = 0;
    QString Lote;            // the lot document as written to the lot file
    const TCfgNfse* CfgNfse = nullptr;
    QString PastaLog;
    QString Certificado;     // chosen earlier in the run; empty when none yet
    int QtdeRPSGerados = 0;
    InProgresso* Progresso = nullptr;
};

struct NSUITE_EXPORT TnTransmitidorLoteResponse {
    QString Protocolo;       // empty when the lot was not received
    QStringList Erros;
    TnNfseResumoArray NfseGeradas; // issued at once by a synchronous service
    QString Conteudo;        // the answer, saved by the caller
    QString CertificadoUtilizado;
    QString ExtensaoArquivo; // empty means "xml"
};

struct NSUITE_EXPORT TnConsultadorNfseRequest {
    int CodigoEscrit = 0;
    const TCfgNfse* CfgNfse = nullptr;
    int NumeroLoteRPS = 0;
    QString Protocolo;
    QString SerieRPSOriginal;
    int NumeroNSInicio = 0;
    int NumeroNSFim = 0;
    QString CnpjEscrit;
    QString InscrMunicEscrit;
    int CodigoFederal = 0;   // IBGE code of the office's municipality
    QString CodigoRAISEscrit;
    QString PastaLogs;
    QString Certificado;
    InProgresso* Progresso = nullptr;
    QDateTime DataEmissao;
    QString IDNotaTerceiros;
};

struct NSUITE_EXPORT TnConsultadorNfseResponse {
    QStringList Erros;
    QStringList Avisos;
    TnNfseResumoArray NfseGeradas;
    QString XML;             // the answer, saved by the caller
    QString Status;
    QString ComplementoStatus;
    void AddErro(const QString& texto) { Erros.append(texto); }
    void AddAviso(const QString& texto) { Avisos.append(texto); }
    void Init()
    {
        Erros.clear();
        Avisos.clear();
    }
};

struct NSUITE_EXPORT TnCanceladorNfseRequest {
    int CodigoEscrit = 0;
    QString CnpjEscrit;
    QString InscrMunicipalEscrit;
    QString CodigoMunicipioEscrit;   // RAIS code of the office's municipality
    QString CodigoMunicipioNota;
    TnNfseResumo NfseResumo;
    QString Certificado;
    QString PastaLogs;
    const TCfgNfse* CfgNfse = nullptr;
};

struct NSUITE_EXPORT TnCanceladorNfseResponse {
    bool Sucesso = false;
    bool SomenteSolicitacao = false; // the municipality still has to approve it
    QDateTime DataCancelamento;
    QStringList Erros;
    QString CertificadoUtilizado;
    QString ExtensaoArquivo;         // empty means "xml"
    QString Conteudo;
    QString ComplementoStatus;
    void AddErro(const QString& texto) { Erros.append(texto); }
    // Clears SomenteSolicitacao and Erros; Sucesso and the rest stay.
    void Init()
    {
        SomenteSolicitacao = false;
        Erros.clear();
    }
};

// ---- the four bases: a provider overrides Exec (the bases' Exec is pure)

class NSUITE_EXPORT TnGeradorLote {
public:
    virtual ~TnGeradorLote();
    virtual TnGeradorLoteResponse Exec(const TnGeradorLoteRequest& request) = 0;
    // Most RPS per lot; 0: no limit.
    virtual int PegarQtdeMaximaRps();
};

class NSUITE_EXPORT TnTransmitidorLote {
public:
    virtual ~TnTransmitidorLote();
    virtual TnTransmitidorLoteResponse Exec(const TnTransmitidorLoteRequest& request) = 0;
};

class NSUITE_EXPORT TnConsultadorNfse {
public:
    virtual ~TnConsultadorNfse();
    virtual TnConsultadorNfseResponse Exec(const TnConsultadorNfseRequest& request) = 0;
    const QString& Certificado() const { return FCertificado; }
    void SetCertificado(const QString& certificado) { FCertificado = certificado; }
protected:
    QString FCertificado;
};

class NSUITE_EXPORT TnCanceladorNfse {
public:
    virtual ~TnCanceladorNfse();
    virtual TnCanceladorNfseResponse Exec(const TnCanceladorNfseRequest& request) = 0;
};

// ---- readers of provider answers (one shared instance each)

class NSUITE_EXPORT TnLeitorNfseAbrasf {
public:
    // The NFS-e of an ABRASF lot-query answer: one per child of the first
    // ListaNfse or CompNfse at or below `raiz` (a child lacking a value
    // leaves that field empty).
    TNFSeGeradaArray Exec(const TnXmlNode& raiz, int codigoEscrit);
private:
    int FCodigoEscrit = 0;
};

class NSUITE_EXPORT TnLeitorMensagensRetornoAbrasf {
public:
    // The messages of the first ListaMensagemRetorno (MontarMensagemRetornoPadraoAbrasf
    // of each child that holds something).
    QStringList Exec(const TnXmlNode& raiz);
};

class NSUITE_EXPORT TnLeitorMensagensRetornoGenerico {
public:
    // One message per element named `elemento`: the texts of its elements
    // named in `tags` (or, with no tags, of everything below it), joined by
    // " - "; blank texts are left out and a message that is blank is not
    // returned.
    QStringList Exec(const TnXmlNode& raiz, const QString& elemento, const QStringList& tags);
    QStringList Exec(const TnXmlNode& raiz, const QString& elemento) { return Exec(raiz, elemento, {}); }
};

NSUITE_EXPORT TnLeitorNfseAbrasf& LeitorNfseAbrasf();
NSUITE_EXPORT TnLeitorMensagensRetornoAbrasf& LeitorMensagensRetornoAbrasf();
NSUITE_EXPORT TnLeitorMensagensRetornoGenerico& LeitorMensagensRetornoGenerico();

class NSUITE_EXPORT TnNfseUtils {
public:
    // One TNFSeGerada per summary, for the invoice-complement update: Status
    // "1" when empty, dates "dd/MM/yyyy" (a date never set gives 30/12/1899,
    // day zero of the original's dates).
    static TNFSeGeradaArray CriarNFSeGeradaArray(const TnNfseResumoArray& resumos, int codigoEscrit);
    // The value with exactly `casas` decimals (rounded half away from zero),
    // a point before them and no thousands separator, whatever the locale:
    // 1234.5 with 2 gives "1234.50", -3 with 2 "-3.00".
    static QString IntFormatFloat(const Decimal& valor, int casas);
};
