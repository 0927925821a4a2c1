#pragma once
// The ABRASF 2.0x lot generators.
//
// A generator is a level of the ABRASF chain (the sending level, or the
// level that sends in parts of a limited number of RPS) plus one row of the
// generator table, TnPerfilGeradorRps, found by the NFS-e system code. The
// row says everything the systems differ in as data: the root and the
// namespace, the id attribute and the lot and RPS ids, the version, the
// rate form, the dates, the registrations, the phone and e-mail rules, the
// service-code limit, the declaration put before the text sent, the signing
// pattern and the transport. One builder (TnDeclaracaoAbrasf2) writes the
// lot and its InfDeclaracaoPrestacaoServico blocks from the row; a
// generator class adds only the hooks whose code truly differs (its service
// object, a synchronous answer).
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWSLimiteRps_U.h"
#include "core/Decimal.h"
#include "core/nExceptions.h"
#include <QString>

// How the ISS rate (in percent) is written.
enum class TnFormaAliquotaRps {
    Percentual4Decimais,   // rounded to 4 places, "0.0000": 5 -> "5.0000"
    Percentual2Inteiros,   // rounded to 2 places, "00.00": 5 -> "05.00"
    Percentual5Inteiros,   // rounded to 2 places, "00000.00": 5 -> "00005.00"
    Percentual2Decimais,   // rounded to 2 places, "0.00": 5 -> "5.00"
};
// Where Valores/Aliquota stands.
enum class TnPosicaoAliquotaRps { AposValorIss, AposValorServicos, Nenhuma };
// How DataEmissao and Competencia are written.
enum class TnFormaDataRps { Data, DataHora };
// Which day DataEmissao carries.
enum class TnDataEmissaoRps { EmissaoDaNota, DiaDaGeracao };
// The id of each InfDeclaracaoPrestacaoServico.
enum class TnIdDeclaracaoRps {
    Posicao,   // "rps" + its place in the lot (rps1, rps2...)
    Unico,     // the office's running RPS identifier (pIdUnicoNfse)
};
// The provider's municipal registration in the lot header and Prestador.
enum class TnInscricaoPrestadorRps {
    Texto,     // letters and digits, as registered
    Digitos,   // its digits without leading zeros
};
// The taker's phone.
enum class TnTelefoneTomadorRps {
    Padrao,
    Ate20Caracteres,
    Nenhum,
    // the client's DDD followed by the number, both required (each missing
    // one is a problem of the RPS)
    DddENumero,
};
// The taker's e-mail.
enum class TnEmailTomadorRps { Padrao, PrimeiroDaLista, Nenhum, SemBrancos };
// How the lot is signed before it is sent.
enum class TnAssinaturaLoteRps {
    Nenhuma,
    SoLote,
    // every Rps signed as a text of its own, spliced back, then the lot
    RpsELote,
    // the same, the namespace declaration the Rps text takes out of its
    // lot removed again from its start tag
    RpsSemNamespaceELote,
    // each declaration signed in place, the signature put in its Rps, then the lot
    DeclaracaoNoLugarELote,
};
// Whether the answer to the sending brings the NFS-e (no lot query) or a protocol.
enum class TnTransporteLoteRps { Assincrono, Sincrono };

struct TnPerfilGeradorRps {
    int Sistema = 0;
    const char* Classe = "";
    const char* Raiz = "EnviarLoteRpsEnvio";
    // The root in the ABRASF 2 namespace (else in none).
    bool NamespaceAbrasf = true;
    const char* NomeId = "Id";
    const char* IdLote = "lote1";
    // The version attribute of LoteRps in the lot file (null: none).
    const char* VersaoLote = nullptr;
    // The version attribute put on LoteRps only in the text sent (null: none).
    const char* VersaoEnvio = nullptr;
    TnIdDeclaracaoRps IdDeclaracao = TnIdDeclaracaoRps::Posicao;
    TnFormaAliquotaRps Aliquota = TnFormaAliquotaRps::Percentual4Decimais;
    TnPosicaoAliquotaRps PosicaoAliquota = TnPosicaoAliquotaRps::AposValorIss;
    TnFormaDataRps Datas = TnFormaDataRps::Data;
    // Competencia is the invoice's base date (else its issue date).
    bool CompetenciaDataBase = false;
    TnDataEmissaoRps DataEmissao = TnDataEmissaoRps::EmissaoDaNota;
    TnInscricaoPrestadorRps InscricaoPrestador = TnInscricaoPrestadorRps::Texto;
    // Cpf or Cnpj of the provider by its inscription type (else always Cnpj).
    bool CpfOuCnpjPrestador = true;
    // A zero amount is the marker "{sub}" (the element goes with the empty
    // ones), and the optional amounts (deductions, other retentions,
    // discounts) are written as zero markers.
    bool ValoresZeradosRemovidos = false;
    // ItemListaServico longer than this is refused (0: no limit).
    int TamanhoMaximoItemLista = 0;
    bool CodigoCnae = false;
    // CodigoTributacaoMunicipio carries the complement's CNAE (else its
    // municipal taxation code).
    bool TributacaoMunicipioPeloCnae = false;
    // Servico/CodigoPais (Brazil) right after its CodigoMunicipio.
    bool CodigoPaisServico = false;
    // A fixed ExigibilidadeISS (null: the complement's nature of the operation).
    const char* ExigibilidadeIss = nullptr;
    bool MunicipioIncidencia = false;
    // Tomador/IdentificacaoTomador/InscricaoMunicipal (null: none).
    const char* InscricaoTomador = nullptr;
    bool CodigoPaisTomador = false;
    bool ComplementoTomador = true;
    // The taker's missing legal name or address number is a problem of the
    // RPS (reported with its series and number).
    bool ProblemaTomadorDoRps = false;
    TnTelefoneTomadorRps Telefone = TnTelefoneTomadorRps::Padrao;
    TnEmailTomadorRps Email = TnEmailTomadorRps::Padrao;
    bool ConstrucaoCivil = false;
    bool RegimeEspecial = true;
    // The special regime, when there is one, must be a code of the Porto
    // Velho list (TnConfiguradorCamposNFSe).
    bool RegimeEspecialPortoVelho = false;
    // A fixed IncentivoFiscal (null: 1 for a cultural incentiviser, else 2).
    const char* IncentivoFiscal = nullptr;
    // The XML declaration's encoding put before the text sent (null: none).
    const char* EncodingEnvio = nullptr;
    TnAssinaturaLoteRps Assinatura = TnAssinaturaLoteRps::SoLote;
    TnTransporteLoteRps Transporte = TnTransporteLoteRps::Assincrono;
    // The version the provider's SOAP header carries (0: the client's own).
    int VersaoCabecalho = 0;
};

// The row of a system code; null for a code without an ABRASF 2.0x generator.
const TnPerfilGeradorRps* PerfilGeradorRps(int sistemaNFSe);

// The rate in the row's form.
QString FormatarAliquotaRps(const Decimal& aliquota, TnFormaAliquotaRps forma);

// The one builder of the ABRASF 2.0x lot: each operation writes one block of
// the current lot document of `gerador` as its row says.
// What the builder reads once per lot.
struct TnLoteAbrasf2 {
    bool InscricaoLida = false;
    QString Inscricao;  // the provider's registration as the row writes it
};

class TnDeclaracaoAbrasf2 {
public:
    TnDeclaracaoAbrasf2(TTarvoDPGerarArqRPSAbrasf& gerador, const TnPerfilGeradorRps& perfil, TnLoteAbrasf2& lote)
        : g(gerador), p(perfil), l(lote)
    {
    }
    void Raiz();
    void Inicio();
    // A new Rps with its declaration of id `id`, the RPS identification,
    // dates and status.
    void Identificacao(const QString& id);
    void Servico();
    void Prestador();
    void Tomador();
    void Fim();
    QString Telefone();
    QString Email();
    // The establishment's registration, checked and read once per lot (the
    // same for every RPS of it).
    QString InscricaoPrestador();

private:
    TTarvoDPGerarArqRPSAbrasf& g;
    const TnPerfilGeradorRps& p;
    TnLoteAbrasf2& l;
};

// The lot text (its root element, no declaration) signed as `padrao` says.
QString AssinarLoteNoPadrao(TTarvoDPGerarArqRPSAbrasfWS& gerador, const QString& lote, const QString& certificado,
                            TnAssinaturaLoteRps padrao);

// `lote` with `atributo`="valor" put right after the first attribute of the
// first start tag of `elemento` (letter case ignored); unchanged when there is none.
QString AcrescentarAtributoNaTag(const QString& lote, const QString& elemento, const QString& atributo,
                                 const QString& valor);

// A chain level driven by the row of its system.
template <class Nivel>
class TTarvoGeradorAbrasf2 : public Nivel {
public:
    explicit TTarvoGeradorAbrasf2(int sistemaNFSe) : FPerfil(PerfilGeradorRps(sistemaNFSe)) {}
    // A class of several codes: the row of the run's system code, taken when
    // the run starts.
    TTarvoGeradorAbrasf2() = default;

    void InicializarVariaveis() override
    {
        Nivel::InicializarVariaveis();
        if (FPorSistema) FPerfil = PerfilGeradorRps(this->PegarSistemaNFSe());
        if (!FPerfil) throw EnException(QStringLiteral("Sistema de NFS-e não suportado ou inválido!"));
        this->FNomeElementoId = QString::fromLatin1(FPerfil->NomeId);
    }
    void CriarTagRaiz() override
    {
        FLote = TnLoteAbrasf2();
        Construtor().Raiz();
    }
    void CriarTagsInicio() override { Construtor().Inicio(); }
    void CriarTagsLoteRps() override { Construtor().Identificacao(IdDeclaracao()); }
    void CriarTagsServico() override { Construtor().Servico(); }
    void CriarTagsPrestador() override { Construtor().Prestador(); }
    void CriarTagsTomador() override { Construtor().Tomador(); }
    virtual void CriarTagsFimRps() { Construtor().Fim(); }
    // With running RPS identifiers the first comes from pIdUnicoNfse (1
    // when it is empty or not a number).
    void GerarLote() override
    {
        if (FPerfil->IdDeclaracao == TnIdDeclaracaoRps::Unico) {
            bool ok = false;
            const int id = this->Param(QStringLiteral("pIdUnicoNfse")).GetAsString().trimmed().toInt(&ok);
            FIdRpsUnico = ok ? id : 1;
        }
        Nivel::GerarLote();
    }
    void GerarRPS() override
    {
        this->CriarTagsLoteRps();
        this->CriarTagsServico();
        this->CriarTagsPrestador();
        this->CriarTagsTomador();
        CriarTagsFimRps();
        ++FIdRpsUnico;
    }
    // The id of the declaration being created.
    virtual QString IdDeclaracao()
    {
        if (FPerfil->IdDeclaracao == TnIdDeclaracaoRps::Unico) return QString::number(FIdRpsUnico);
        return QStringLiteral("rps") + QString::number(this->FQtdeRPSGerados + 1);
    }
    void GerarNFSe() override
    {
        if (FPerfil->Transporte == TnTransporteLoteRps::Sincrono)
            EnviarLoteSincrono();
        else
            Nivel::GerarNFSe();
    }
    // The sending whose answer brings the NFS-e: the system's class supplies it.
    virtual void EnviarLoteSincrono()
    {
        throw EnException(QStringLiteral("O envio síncrono do lote RPS não está disponível para este sistema."));
    }
    QString PegarAliquotaStr() override { return FormatarAliquotaRps(this->PegarAliquota(), FPerfil->Aliquota); }
    QString PegarTelefoneCliente() override { return Construtor().Telefone(); }
    QString PegarEmailTomador() override { return Construtor().Email(); }
    QString PegarConteudoArqXMLLote() override
    {
        const QString lote = Nivel::PegarConteudoArqXMLLote();
        if (!FPerfil->VersaoEnvio) return lote;
        return AcrescentarAtributoNaTag(lote, QStringLiteral("Lote") + this->FPref, QStringLiteral("versao"),
                                        QString::fromLatin1(FPerfil->VersaoEnvio));
    }
    QString ChamarAssinar(const QString& ALote, const QString& ACertificado) override
    {
        return AssinarLoteNoPadrao(*this, ALote, ACertificado, FPerfil->Assinatura);
    }
    QString AdicionarCabecalho(const QString& ALote) override
    {
        if (!FPerfil->EncodingEnvio) return ALote;
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"") + QString::fromLatin1(FPerfil->EncodingEnvio) +
               QStringLiteral("\"?>") + ALote;
    }

    const TnPerfilGeradorRps* FPerfil = nullptr;
    const bool FPorSistema = FPerfil == nullptr;
    // The identifier the next RPS takes (running identifiers).
    int FIdRpsUnico = 1;

protected:
    TnDeclaracaoAbrasf2 Construtor() { return TnDeclaracaoAbrasf2(*this, *FPerfil, FLote); }
    TnLoteAbrasf2 FLote;
};

// A municipal registration as its digits without leading zeros (as text,
// whatever its length); "0" for one of zeros only, empty for one without digits.
QString InscricaoMunicipalSemZeros(const QString& inscricao);
