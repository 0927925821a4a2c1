#pragma once
// The NFS-e systems an office can be linked to (TnUtilNFSE::
// PegarSistemaNFSeEscritorio; 0: none), one row per system code: its name,
// the classes the factory creates for it and what the processes ask of it.
// This is the one place where systems differ: a process reads the row of the
// office's code (TnSistemasNfse::Sistema) and never compares a code with a
// number. A new system is one row plus its classes.
//
// The suite holds the row type and the look-up only; the rows live beside
// the classes they name, in the library that holds those classes, which
// registers them when it loads (TnRegistroSistemasNfse). Nothing here names a
// class of a library above the suite.
//
// Every capability is off (or the standard behaviour) unless its row says
// otherwise, and so for a code without a row.
#include "nSuiteGlobal.h"
#include <QString>
#include <span>

// ---- the factory's classes
enum class TnTipoGeracaoNfse {
    Nenhuma,
    Processo,   // a process created by name
    Par,        // generator + transmitter run by the generation adapter
    SoGerador,  // a generator that sends by itself (no transmitter)
};
enum class TnTipoConsultaNfse { Nenhuma, Processo, Consultor };
enum class TnTipoCanceladorNfse {
    Nenhum,
    Abrasf,     // a canceller built directly (TTarvoCancelarNfseAbrasfGenerico or a subclass)
    Objeto,     // an object-model canceller wrapped in the canceller adapter
};

// ---- the cancellation of issued NFS-e (the cancellation process)
// The routine the process runs for the system's notes.
enum class TnRotinaCancelamentoNfse {
    Cancelador,       // the factory's canceller of the system (none: not available)
    Abrasf,           // the ABRASF exchange: the system's client (ClienteCancelamento)
                      // posts the request of PedidoCancelamento for each note
    PelaGeracao,      // the system's lot generation run with its cancellation switch on
    Betha,            // the routines of the process's own exchanges
    BethaVersao2,
    NotaControl,
    PR0094,
    AssessorPublico,
    SimplIss,
    Softplan,
    Ipm,
    Dsf,
};
// The request of the ABRASF exchange.
struct TnPedidoCancelamentoNfse {
    // The request document and how its answer is read, by the name the
    // cancellation registers it under (null: the ABRASF 1 request, with
    // Codigo and InscricaoNoPedido, and the ABRASF answer).
    const char* Modelo = nullptr;
    bool SemCertificado = false;        // the request goes unsigned: no certificate is chosen
    bool CertificadoNoCliente = false;  // the client presents the certificate itself
    int Versao = 0;                     // the request version of the Pronim 2 client
    const char* Codigo = "0";           // the cancellation code of the ABRASF 1 request
    bool InscricaoNoPedido = false;     // the ABRASF 1 request names the municipal registration
};

// ---- the lot query
// The routine of the base lot-query process (the one lot-query process
// several systems share, each with its routine).
enum class TnRotinaConsultaLote { Nenhuma, Betha, BethaVersao2, NotaControl, GissOnline, Ipm, Dsf, Abrasf };
// The Ginfes service the Ginfes classes talk to.
enum class TnServicoGinfes { Padrao, FortalezaCE };

// ---- the office's and the invoice complement's registrations
// The lists of the complement's regime of special taxation and tax situation.
enum class TnListaRegimeEspecial { Padrao, Abrasf2, PortoVelho };
enum class TnListaSituacaoTributaria { Nenhuma, Ipm, Conam };
// The office's municipal taxation code of the Simples Nacional.
enum class TnCodigoTribSimplesNacional { Nenhum, Opcional, Obrigatorio };

// ---- the end of a lot generation
enum class TnAvisoFimLote {
    ArquivoGerado,    // "Arquivo gerado com sucesso em <file>"
    EnviadoPelaApi,   // the RPS went to the municipality through the integration API
    Nenhum,
};

// The RPS generation dialog's option to send the lot: not offered, or
// offered checked or unchecked.
enum class TnEnvioLoteOpcional {
    NaoOferecido,
    Marcado,
    Desmarcado,
};

// The municipalities of the office's establishment where a capability holds:
// every one, or the one of a state and municipal code (CODIGOMUNIC).
struct TnMunicipioNfse {
    bool Todos = false;
    const char* Uf = nullptr;
    int CodigoMunic = 0;
    bool Inclui(const QString& uf, int codigoMunic) const
    {
        if (Todos) return true;
        return Uf && uf.trimmed().toUpper() == QLatin1String(Uf) && codigoMunic == CodigoMunic;
    }
};

struct TnEntradaSistemaNfse {
    int Codigo = 0;
    const char* Nome = "";              // the provider or municipality the code stands for

    // ---- the factory's classes
    TnTipoGeracaoNfse Geracao = TnTipoGeracaoNfse::Nenhuma;
    const char* ClasseGeracao = nullptr;       // process, or generator
    // The ABRASF 2.0x generator profile the generation process runs with,
    // by its name in the generators' profile table; null: none.
    const char* PerfilGerador = nullptr;
    const char* ClasseTransmissor = nullptr;   // for a pair
    const char* ProcessoSemEnvio = nullptr;    // the process when sending is ignored
    TnTipoConsultaNfse Consulta = TnTipoConsultaNfse::Nenhuma;
    const char* ClasseConsulta = nullptr;      // process or consultant
    TnTipoCanceladorNfse Cancelador = TnTipoCanceladorNfse::Nenhum;
    const char* ClasseCancelador = nullptr;

    // ---- the NFS-e configuration and the certificate
    // The configuration carries the certificate (file and password) the
    // system signs and sends with; the others take the office's own.
    bool CertificadoDaPropriaCfg = false;
    // The configuration's web-service password is used.
    bool SenhaWebService = false;
    // The lines a new configuration starts with ("name=<value>" separated by
    // CR LF); none: empty.
    const char* ModeloConfiguracoes = nullptr;

    // ---- the office's and the complement's registrations
    // The CNAE goes by service (the service's federal activity code), not by
    // the invoice complement.
    bool CnaeDoServico = false;
    // The complement's NFS-e fields change version with the invoice's
    // emission date.
    bool VersaoCamposPelaEmissao = false;
    TnCodigoTribSimplesNacional CodigoTribSimplesNacional = TnCodigoTribSimplesNacional::Nenhum;
    TnListaRegimeEspecial ListaRegimeEspecial = TnListaRegimeEspecial::Padrao;
    TnListaSituacaoTributaria ListaSituacaoTributaria = TnListaSituacaoTributaria::Nenhuma;

    // ---- the lot generation
    // Each RPS of the range goes in a lot of its own.
    bool UmRpsPorLote = false;
    // The lot number advances by the invoices of the range (one number per RPS).
    bool NumeroLotePorRps = false;
    // No lot file is written (the API receives the RPS).
    bool SemArquivoDeLote = false;
    TnAvisoFimLote AvisoFimLote = TnAvisoFimLote::ArquivoGerado;
    // Whether the user may generate the lot without sending it.
    TnEnvioLoteOpcional EnvioLoteOpcional = TnEnvioLoteOpcional::NaoOferecido;
    // The RPS carry a running identifier the generation dialog asks for and
    // keeps for the next lot ("pIdUnicoNfse").
    bool IdRpsUnico = false;
    // The taker's municipal registration goes only for a taker in the
    // office's municipality.
    bool InscricaoTomadorSoNoMunicipio = false;
    // The provider's municipal registration may be missing.
    bool InscricaoMunicipalOpcional = false;
    // A municipal registration that reads as 0 is left out of the RPS.
    bool OmiteInscricaoMunicipalZerada = false;
    // In the test environment the RPS carries the provider's test
    // registration and service codes.
    bool ValoresDeTesteNaHomologacao = false;
    // The RPS's gross value is the services' value less the deductions.
    bool ValorBrutoLiquidoDeDeducoes = false;
    // The service's municipal code is "activity|CNAE".
    bool CodigoMunicipalAtividadeCnae = false;
    // The office's standard description line takes the quantity of the items.
    bool QuantidadeNaDescricaoPadrao = false;
    // The RPS's Simples Nacional option comes from the situation codes 2 and 3.
    bool OptanteSimplesPelaSituacao = false;
    TnServicoGinfes ServicoGinfes = TnServicoGinfes::Padrao;
    // Each item line of the IPM lot carries the unit code.
    bool UnidadeNosItensIpm = false;
    // The provider's national layout (the lot and its answers in XML),
    // else its own text layout.
    bool LeiauteNacional = false;
    // The published schema of the lot, below the schemas' folder
    // (TnValidadorXsd::Esquema): the lengths its texts may take, each a
    // problem of its RPS beyond it (TTarvoGerarArqRPS::VerificarTamanhoNoEsquema);
    // null: no schema the lot is held to.
    const char* EsquemaLote = nullptr;
    // The lot is the provider's own variant of that schema (its namespace
    // and identifier attributes): its texts are held to the schema, the
    // structure of its RPS is not (TTarvoGerarArqRPS::VerificarEstruturaNoEsquema).
    bool EstruturaPropriaDoProvedor = false;

    // ---- the lot query
    TnRotinaConsultaLote RotinaConsultaLote = TnRotinaConsultaLote::Nenhuma;
    // The municipality answers the query with a return file (a text file).
    bool ConsultaPorArquivoRetorno = false;
    // The warnings of the consultant are not NFS-e access links.
    bool ConsultaSemLinksNfse = false;
    // The consultant's answer is saved as a text file named after the lot and its first RPS.
    bool RespostaConsultaEmTexto = false;
    // A complement already marked cancelled keeps its cancellation.
    bool PreservaComplementoCancelado = false;

    // ---- the cancellation
    TnRotinaCancelamentoNfse RotinaCancelamento = TnRotinaCancelamentoNfse::Cancelador;
    // The service client the cancellation posts to, by the name the
    // cancellation registers it under (null: none).
    const char* ClienteCancelamento = nullptr;
    TnPedidoCancelamentoNfse PedidoCancelamento = {};
    // Notes are cancelled one at a time, by number, and only with their complement.
    bool CancelaNotaComComplemento = false;

    // ---- the invoice run
    // A client's invoice is not split by the services' municipal codes.
    bool NotaSemQuebraPorCodigoMunicipal = false;
    // The service's municipal code is "item|taxation code": the item takes
    // the part before "|", the complement's municipal taxation code the part
    // after.
    TnMunicipioNfse CodigoMunicipalComTributacao = {};
    // The complement's municipal taxation code is the office's federal activity code.
    TnMunicipioNfse TributacaoPelaAtividadeFederal = {};
    // A service whose municipal code is not "activity|CNAE" is reported.
    bool ExigeCodigoMunicipalAtividadeCnae = false;
    // The place of taxation is the office's establishment's.
    bool TributacaoNoEstabelecimento = false;
    // The complement's CNAE (the office's) takes "00" at its end.
    TnMunicipioNfse CnaeComZerosAoFim = {};
    // The nature of the operation follows the place of the service: 5x in
    // the office's municipality, 6x elsewhere.
    bool NaturezaOperacaoPeloLocal = false;
    // The ISS goes up to the next cent only from 0.51 of a cent, and the ISS
    // exceptions' values are not rounded one by one.
    bool IssArredondadoDesde051 = false;
    // Each invoice of a client stands alone: a refused one takes none of the
    // client's other invoices of the run with it, and those invoices do not
    // join the client's retention bases.
    bool NotasDoClienteIndependentes = false;
};

class NSUITE_EXPORT TnSistemasNfse {
public:
    // Every registered row, in code order. Raises while no library has
    // registered its rows (the program did not load it), as do the look-ups
    // of any code but 0.
    static std::span<const TnEntradaSistemaNfse> Tabela();
    // The row of a code; null for a code the table does not list (0 included).
    static const TnEntradaSistemaNfse* Entrada(int sistemaNFSe);
    // The row of a code; for a code the table does not list (0 included) a
    // row with nothing and every capability off.
    static const TnEntradaSistemaNfse& Sistema(int sistemaNFSe);
    // The office is linked to an NFS-e system (any code but 0).
    static bool TemSistema(int sistemaNFSe) { return sistemaNFSe != SemSistema; }
    static constexpr int SemSistema = 0;

    // The rows of a library, copied in (the texts they point to stay the
    // library's). A code already registered, or 0, raises. A row found
    // before a later registration or removal is not to be kept past it.
    static void Registrar(std::span<const TnEntradaSistemaNfse> linhas);
    // Takes the rows of those codes out.
    static void Remover(std::span<const TnEntradaSistemaNfse> linhas);
};

// Registers a library's rows for the life of its unit:
//   static const TnRegistroSistemasNfse r(kTabela);
class TnRegistroSistemasNfse {
public:
    explicit TnRegistroSistemasNfse(std::span<const TnEntradaSistemaNfse> linhas) : m_linhas(linhas)
    {
        TnSistemasNfse::Registrar(m_linhas);
    }
    ~TnRegistroSistemasNfse() { TnSistemasNfse::Remover(m_linhas); }
    TnRegistroSistemasNfse(const TnRegistroSistemasNfse&) = delete;
    TnRegistroSistemasNfse& operator=(const TnRegistroSistemasNfse&) = delete;
private:
    std::span<const TnEntradaSistemaNfse> m_linhas;
};
