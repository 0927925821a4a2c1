#pragma once
// The ABRASF 2.0x lot generators.
//
// A generator is a level of the ABRASF chain (the sending level, or the
// level that sends in parts of a limited number of RPS) plus one row of the
// generator table, TnPerfilGeradorRps, the profile its NFS-e system's row
// names (TnEntradaSistemaNfse::PerfilGerador). The
// row says everything the systems differ in as data: the root and the
// namespace, the id attribute and the lot and RPS ids, the version, the
// rate form, the dates, the registrations, the phone and e-mail rules, the
// service-code limit, the declaration put before the text sent, the signing
// pattern and the transport. One builder (TnDeclaracaoAbrasf2) writes the
// lot and its InfDeclaracaoPrestacaoServico blocks from the row; a
// generator class adds only the hooks whose code truly differs (its service
// object, a synchronous answer).
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWSGenerico_U.h"
#include "core/Decimal.h"
#include "core/nExceptions.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "xml/nArvoreXmlLeve.h"
#include <QByteArray>
#include <QString>
#include <initializer_list>

// How the ISS rate (in percent) is written.
enum class TnFormaAliquotaRps {
    Percentual4Decimais,   // rounded to 4 places, "0.0000": 5 -> "5.0000"
    Percentual2Inteiros,   // rounded to 2 places, "00.00": 5 -> "05.00"
    Percentual5Inteiros,   // rounded to 2 places, "00000.00": 5 -> "00005.00"
    Percentual2Decimais,   // rounded to 2 places, "0.00": 5 -> "5.00"
    Fracao,                // the chain's fraction, "00000.00": 5 -> "00000.05"
};
// Where Valores/Aliquota stands.
enum class TnPosicaoAliquotaRps { AposValorIss, AposValorServicos, Nenhuma };
// When the rate is written (in its place after the other amounts).
enum class TnCondicaoAliquotaRps {
    Sempre,
    RetidoEOptante,   // retained ISS of a Simples Nacional optant only
    RetidoOuOptante,  // retained ISS, or a Simples Nacional optant
};
// How DataEmissao and Competencia are written.
enum class TnFormaDataRps { Data, DataHora };
// Which day DataEmissao carries.
enum class TnDataEmissaoRps { EmissaoDaNota, DiaDaGeracao };
// The id of each InfDeclaracaoPrestacaoServico.
enum class TnIdDeclaracaoRps {
    Posicao,   // "rps" + its place in the lot (rps1, rps2...)
    Unico,     // the office's running RPS identifier (pIdUnicoNfse)
    Nenhum,    // no id attribute
};
// The provider's municipal registration in the lot header and Prestador.
enum class TnInscricaoPrestadorRps {
    Texto,     // letters and digits, as registered
    Digitos,   // its digits without leading zeros
    Aparada,   // as registered, trimmed (missing: a problem of the RPS)
    // letters and digits adjusted to the office's municipality (AjustarInscrMunicipal)
    AjustadaAoMunicipio,
    ComoGravada,  // as registered, unchecked
    Nenhuma,   // not written
};
// The taker's municipal registration (IdentificacaoTomador/InscricaoMunicipal).
enum class TnInscricaoTomadorRps {
    Nenhuma,         // none, or the row's fixed text (InscricaoTomador)
    DoCliente,       // the client's person's, trimmed, "0" when it has none
    // a CNPJ client of the municipality of the service only: its
    // establishment's when linked to one, else its person's; none for "0"
    CnpjDoMunicipio,
};
// How ItemListaServico is written.
enum class TnItemListaRps {
    ComoCadastrado,    // the municipal service code as registered
    CincoCaracteres,   // filled on the left with "0" to 5 characters: "101" -> "00101"
    SemPontos,         // every "." removed: "01.07" -> "0107", "1.05" -> "105"
    SemPontos4Digitos, // without its dots, zeros on the left to 4: "1.05" -> "0105"
    Nenhum,            // not written
};
// Servico/CodigoPais.
enum class TnCodigoPaisServicoRps {
    Nenhum,        // not written
    DoEscritorio,  // the office's country, a missing one a problem of the RPS
    Brasil,        // always 1058
};
// How Discriminacao is written.
enum class TnDiscriminacaoRps {
    ComoMontada,
    UmaLinha,              // every line break (CR LF, CR, LF) becomes a blank
    SemQuebrasSemAcentos,  // without accents, every CR LF and lone CR removed
};
// The taker's phone.
enum class TnTelefoneTomadorRps {
    Padrao,
    Ate20Caracteres,
    Nenhum,
    Zero,           // "0"
    NumeroGravado,  // the client's number as recorded, without DDD
    // the client's DDD followed by the number, both required (each missing
    // one is a problem of the RPS)
    DddENumero,
};
// The taker's e-mail: the whole addresses of the client's list that fit
// (Padrao; SemBrancos the same, its addresses never carrying blanks), its
// first whole address (PrimeiroDaLista), or none.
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
    // the same without the lot's signature
    SoDeclaracoes,
    // the declaration's Rps signed, its signature put right after the declaration
    RpsAposDeclaracao,
};
// Whether the answer to the sending brings the NFS-e (no lot query) or a protocol.
enum class TnTransporteLoteRps { Assincrono, Sincrono };

struct TnPerfilGeradorRps {
    // The name the NFS-e system rows give (PerfilGerador).
    const char* Nome = "";
    // The prefix every element of the lot is written with (null: the
    // default namespace).
    const char* Prefixo = nullptr;
    const char* Raiz = "EnviarLoteRpsEnvio";
    // The namespace of the document (null: the ABRASF schema's).
    QString (*NamespaceRaiz)() = nullptr;
    // The lot node under the root (null: "Lote" + the prefix, LoteRps).
    const char* NoLote = nullptr;
    // The lot header (number, provider, RPS count) and the RPS list; false:
    // the declarations go straight into the lot node.
    bool CabecalhoLote = true;
    // The schema file named by the root's xsi:schemaLocation after the
    // namespace (null: none); the root then also declares ds and xsi.
    const char* LocalizacaoEsquema = nullptr;
    const char* NomeId = "Id";
    const char* IdLote = "lote1";
    // The version attribute of LoteRps in the lot file (null: none).
    const char* VersaoLote = nullptr;
    TnIdDeclaracaoRps IdDeclaracao = TnIdDeclaracaoRps::Posicao;
    // What goes before the position in a declaration's id (Posicao).
    const char* PrefixoIdDeclaracao = "rps";
    // The id attribute of every inner Rps (null: none).
    const char* IdRps = nullptr;
    // The RPS series is "TESTE" in the test environment.
    bool SerieTesteNaHomologacao = false;
    // Status "1" whatever the invoice's operation.
    bool StatusSempreNormal = false;
    // Rps/RpsSubstituido (number and series of the complement, type 1) for
    // a complement that replaces an RPS.
    bool RpsSubstituido = false;
    bool Competencia = true;
    // Competencia is the invoice's base date (else its issue date).
    bool CompetenciaDataBase = false;
    // Competencia is the first day of the issue date's month.
    bool CompetenciaInicioDoMes = false;
    TnFormaAliquotaRps Aliquota = TnFormaAliquotaRps::Percentual4Decimais;
    TnCondicaoAliquotaRps CondicaoAliquota = TnCondicaoAliquotaRps::Sempre;
    // Where Valores/Aliquota stands.
    TnPosicaoAliquotaRps PosicaoAliquota = TnPosicaoAliquotaRps::AposValorIss;
    bool ValorIss = true;
    bool IssRetido = true;
    bool ExigibilidadeIss = true;
    // The municipalities of the service and of the taker by the secondary
    // code of the municipality (MUNICIPIO.CODIGOSECUND), a missing one a
    // problem of the RPS.
    bool MunicipiosSecundarios = false;
    TnFormaDataRps Datas = TnFormaDataRps::Data;
    TnDataEmissaoRps DataEmissao = TnDataEmissaoRps::EmissaoDaNota;
    TnInscricaoPrestadorRps InscricaoPrestador = TnInscricaoPrestadorRps::Texto;
    // The registration also in the lot header (else in Prestador only).
    bool InscricaoNoLote = true;
    // Cpf or Cnpj of the provider by its inscription type (else always Cnpj).
    bool CpfOuCnpjPrestador = true;
    // A zero amount is the marker "{sub}" (the element goes with the empty
    // ones), and the optional amounts (deductions, other retentions,
    // discounts) are written as zero markers.
    bool ValoresZeradosRemovidos = false;
    // The text of deductions, other retentions and both discounts (null:
    // not written).
    const char* DeducoesEDescontos = nullptr;
    // Servico/ResponsavelRetencao (null: none).
    const char* ResponsavelRetencao = nullptr;
    // ResponsavelRetencao only for retained ISS.
    bool ResponsavelSoComRetencao = false;
    TnItemListaRps ItemLista = TnItemListaRps::ComoCadastrado;
    // ItemListaServico longer than this is refused (0: no limit).
    int TamanhoMaximoItemLista = 0;
    TnDiscriminacaoRps Discriminacao = TnDiscriminacaoRps::ComoMontada;
    bool CodigoCnae = false;
    bool CodigoTributacaoMunicipio = true;
    // CodigoTributacaoMunicipio carries the complement's CNAE (else its
    // municipal taxation code).
    bool TributacaoMunicipioPeloCnae = false;
    // CodigoCnae is the first CNAE of the invoice's items and
    // CodigoTributacaoMunicipio that one, else the establishment's; both
    // reduced to digits.
    bool CnaeDosItens = false;
    TnCodigoPaisServicoRps CodigoPaisServico = TnCodigoPaisServicoRps::Nenhum;
    // A fixed ExigibilidadeISS (null: the complement's nature of the operation).
    const char* ExigibilidadeIssFixa = nullptr;
    bool MunicipioIncidencia = false;
    bool NumeroProcesso = false;
    // Tomador/IdentificacaoTomador/InscricaoMunicipal.
    TnInscricaoTomadorRps RegraInscricaoTomador = TnInscricaoTomadorRps::Nenhuma;
    const char* InscricaoTomador = nullptr;  // a fixed text (null: by the rule)
    // The taker's street and district without control characters.
    bool EnderecoTomadorLimpo = false;
    // The taker's street, complement and district without accents.
    bool EnderecoTomadorSemAcentos = false;
    // The taker's country; with ProblemaTomadorDoRps a missing one is a
    // problem of the RPS.
    bool CodigoPaisTomador = false;
    bool ComplementoTomador = true;
    // The taker's missing legal name or address number is a problem of the
    // RPS (reported with its series and number).
    bool ProblemaTomadorDoRps = false;
    // Those problems name the client by its code (and the missing number),
    // and a missing country is one of them.
    bool ProblemaTomadorComCodigo = false;
    // The taker's legal name as registered, accents kept (else without accents).
    bool RazaoSocialComAcentos = false;
    TnTelefoneTomadorRps Telefone = TnTelefoneTomadorRps::Padrao;
    TnEmailTomadorRps Email = TnEmailTomadorRps::Padrao;
    bool ConstrucaoCivil = false;
    // ConstrucaoCivil also carries CodigoObra.
    bool CodigoObra = false;
    // Intermediario, for a complement with a service intermediary: Cnpj or
    // Cpf directly under IdentificacaoIntermediario.
    bool Intermediario = false;
    bool OptanteEIncentivo = true;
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
    // The RPS of one lot (0: the chain's limit); the levels that send in parts only.
    int LimiteRps = 0;
    // The element the answer to the sending is read from.
    const char* RespostaEnvio = "EnviarLoteRpsResposta";
    // The version the provider's SOAP header carries (0: the client's own).
    int VersaoCabecalho = 0;
};

// The profile of a name; null for a name the table does not list.
const TnPerfilGeradorRps* PerfilGeradorRps(const char* nome);
// The profile a system's row names; null for a system without one.
const TnPerfilGeradorRps* PerfilGeradorRps(const TnEntradaSistemaNfse& sistema);
const TnPerfilGeradorRps* PerfilGeradorRps(int sistemaNFSe);

// The rate in the row's form.
QString FormatarAliquotaRps(const Decimal& aliquota, TnFormaAliquotaRps forma);

// The one builder of the ABRASF 2.0x lot: each operation writes one block of
// the current lot as its row says. The lot's frame (root, lot node, header)
// is a document of `gerador`; each RPS is built in a small tree of its own
// and written as bytes right after its last block, in the order of the
// list; the file is the frame's text with the RPS in the place of the list.
// What the builder keeps for one lot.
struct TnLoteAbrasf2 {
    explicit TnLoteAbrasf2(const char* prefixo = nullptr) : Rps(prefixo) {}
    bool InscricaoLida = false;
    QString Inscricao;  // the provider's registration as the row writes it
    const char* TipoInscricao = nullptr;  // "Cnpj" or "Cpf" (null: not read yet)
    bool InscricaoFederalLida = false;
    QString InscricaoFederal;  // the provider's federal registration, letters and digits
    // The RPS being built and its declaration.
    TnArvoreXmlLeve Rps;
    TnArvoreXmlLeve::TNo Declaracao = TnArvoreXmlLeve::Raiz;
    // The RPS written (UTF-8), and how many; where the last one begins.
    QByteArray Escritos;
    qsizetype InicioUltimo = 0;
    int QuantidadeEscrita = 0;
    // The names of the tree that depend on the run (its prefix of RPS, its
    // name of the id attribute).
    QByteArray NomeRps, NomeIdentificacao, NomeId;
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
    // The RPS built, written after the ones before it.
    void Escrever();
    void Quantidade();
    // Writes the lot file `arquivo`: the frame pruned of its empty elements
    // (unless the generator keeps them) with the RPS in the place of the list.
    void Gravar(const QString& arquivo);
    QString Telefone();
    QString Email();
    // A text of the taker's address as the row writes it.
    QString TextoEndereco(const QString& texto) const;
    // The establishment's registration, checked and read once per lot (the
    // same for every RPS of it).
    QString InscricaoPrestador();
    // The establishment's federal registration (PegarInscrFederalEscrit),
    // read once per lot.
    QString InscricaoFederalPrestador();
    // The element of the establishment's federal registration, "Cnpj" or
    // "Cpf", read once per lot.
    const char* TipoInscricaoPrestador();
    // The secondary code of the municipality of RAIS code `codigoRais`; a
    // missing one is reported with `contexto` (0 then).
    int CodigoSecundario(int codigoRais, const QString& contexto);
    // `nome` with the row's prefix.
    QString N(const QString& nome) const;

private:
    using TNo = TnArvoreXmlLeve::TNo;
    // Writes `valor` into the path `nomes` below `pai` of the RPS (each name
    // takes the row's prefix).
    void Definir(TNo pai, std::initializer_list<const char*> nomes, const QString& valor) const
    {
        l.Rps.Definir(pai, nomes, valor);
    }
    TNo Filho(TNo pai, const char* nome) const { return l.Rps.Filho(pai, nome); }
    // Writes `valor` into the child `nome` (with the row's prefix) of the lot node.
    void DefinirNoLote(const QString& nome, const QString& valor) const;
    void Intermediario();
    QString ItemListaServico();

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

// A chain level driven by the profile its system's row names: the row the
// factory hands it, else the row of the run's system code, taken when the
// run starts.
template <class Nivel>
class TTarvoGeradorAbrasf2 : public Nivel, public InProcessoSistemaNfse {
public:
    void SetSistemaNfse(const TnEntradaSistemaNfse& sistema) override { FSistemaDado = &sistema; }

    void InicializarVariaveis() override
    {
        Nivel::InicializarVariaveis();
        FPerfil = PerfilGeradorRps(FSistemaDado ? *FSistemaDado : TnSistemasNfse::Sistema(this->PegarSistemaNFSe()));
        if (!FPerfil) throw EnException(QStringLiteral("Sistema de NFS-e não suportado ou inválido!"));
        this->FNomeElementoId = QString::fromLatin1(FPerfil->NomeId);
    }
    void CriarTagRaiz() override
    {
        FLote = TnLoteAbrasf2(FPerfil->Prefixo);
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
        Construtor().Escrever();
        ++FIdRpsUnico;
    }
    void GravarLoteEmArquivo() override { Construtor().Gravar(this->FNomeArquivoLoteRPS); }
    // The RPS as the builder has just written it.
    QString TextoRpsGerado() override { return QString::fromUtf8(FLote.Escritos.mid(FLote.InicioUltimo)); }
    // The id of the declaration being created.
    virtual QString IdDeclaracao()
    {
        if (FPerfil->IdDeclaracao == TnIdDeclaracaoRps::Unico) return QString::number(FIdRpsUnico);
        return QString::fromLatin1(FPerfil->PrefixoIdDeclaracao) + QString::number(this->FQtdeRPSGerados + 1);
    }
    void SetarValorTagQtdeRps() override
    {
        if (FPerfil->CabecalhoLote) Construtor().Quantidade();
    }
    QString PegarEnderTomador(int ATam) override { return Construtor().TextoEndereco(Nivel::PegarEnderTomador(ATam)); }
    QString PegarBairroTomador(int ATam) override { return Construtor().TextoEndereco(Nivel::PegarBairroTomador(ATam)); }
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
    QString PegarAliquotaStr() override
    {
        if (FPerfil->Aliquota == TnFormaAliquotaRps::Fracao) return Nivel::PegarAliquotaStr();
        return FormatarAliquotaRps(this->PegarAliquota(), FPerfil->Aliquota);
    }
    QString PegarTelefoneCliente() override { return Construtor().Telefone(); }
    QString PegarEmailTomador() override { return Construtor().Email(); }
    QString ChamarAssinar(const QString& ALote, const QString& ACertificado) override
    {
        return AssinarLoteNoPadrao(*this, ALote, ACertificado, FPerfil->Assinatura);
    }
    TRetornoWS MontarRetorno(const QString& AResposta) override
    {
        return this->LerRespostaEnvio(AResposta, QString::fromLatin1(FPerfil->RespostaEnvio));
    }
    QString AdicionarCabecalho(const QString& ALote) override
    {
        if (!FPerfil->EncodingEnvio) return ALote;
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"") + QString::fromLatin1(FPerfil->EncodingEnvio) +
               QStringLiteral("\"?>") + ALote;
    }

    const TnPerfilGeradorRps* FPerfil = nullptr;
    // The identifier the next RPS takes (running identifiers).
    int FIdRpsUnico = 1;

protected:
    TnDeclaracaoAbrasf2 Construtor() { return TnDeclaracaoAbrasf2(*this, *FPerfil, FLote); }
    TnLoteAbrasf2 FLote;
    // The row the factory handed (null: the run's system code).
    const TnEntradaSistemaNfse* FSistemaDado = nullptr;
};

// The configurable level driven by its row: the row's lot size, and for a
// synchronous row the configurable sending whose answer brings the NFS-e
// (read by the class's ExtrairDadosRetornoEnvio).
class TTarvoGeradorAbrasfConfiguravel : public TTarvoGeradorAbrasf2<TTarvoDPGerarArqRPSAbrasfWSGenerico> {
public:
    int PegarNroRPSLoteLimite() override
    {
        return FPerfil->LimiteRps > 0 ? FPerfil->LimiteRps : TTarvoGeradorAbrasf2::PegarNroRPSLoteLimite();
    }
    void EnviarLoteSincrono() override
    {
        FEhSincrono = true;
        TTarvoDPGerarArqRPSAbrasfWSGenerico::GerarNFSe();
    }
    // The configurable level reads its answers itself (ExtrairDadosRetornoEnvio),
    // whatever their element.
    TRetornoWS MontarRetorno(const QString& AResposta) override
    {
        return TTarvoDPGerarArqRPSAbrasfWSGenerico::MontarRetorno(AResposta);
    }
};

// A municipal registration as its digits without leading zeros (as text,
// whatever its length); "0" for one of zeros only, empty for one without digits.
QString InscricaoMunicipalSemZeros(const QString& inscricao);
