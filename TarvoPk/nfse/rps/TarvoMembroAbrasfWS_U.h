#pragma once
// The ABRASF 1.00 lot generators that send to a municipal web service.
//
// A member is the sending level of the ABRASF chain plus one row of the
// member table, TnPerfilMembroAbrasfWS, found by its class name. The row
// says what the members differ in as data: the send service, the root's
// declarations, the name of the id attribute, the rate form, the zero
// markers, the e-mail rule, the accents, the file's encoding, the signing
// pattern and its transforms, the declaration put before the text sent and
// the municipality whose Valores carry ValorIssRetido last. A member class
// adds only the hooks whose code truly differs (an envelope, an answer of
// its own).
#include "nfse/nCriarWsdlServico.h"
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWS_U.h"
#include <memory>

class TnXMLDocument;

// How the lot's root is declared.
enum class TnRaizMembroRps {
    Padrao,           // the ABRASF 1.00 namespace as default
    PadraoComXsiXsd,  // the same; the file's root declares xsi, xsd and then the default
    SemNamespace,     // no namespace; xsi and xsd declared
};
// How the ISS rate (in percent) is written, as a fraction.
enum class TnAliquotaMembroRps {
    Base,              // the chain's own form
    Fracao2a4Decimais, // rounded to 4 places, "0.00##": 2.5 -> "0.025"
    Fracao4Decimais,   // rounded to 4 places, "0.0000": 2.5 -> "0.0250"
};
// The taker's e-mail.
enum class TnEmailMembroRps {
    Base,
    PrimeiroAte80,  // the first address of the list, whole (at most 80 characters: as Unico)
    Unico,          // the first address of the list (TTarvoGerarArqRPS::PegarEmailTomadorUnico)
};
// How the lot is signed.
enum class TnAssinaturaMembroRps {
    RpsELote,  // every InfRps, then LoteRps
    // every InfRps with its Rps declaring the root's declarations while
    // signed (none once spliced back), then LoteRps
    RpsComDeclaracoesDaRaizELote,
    SoLote,
};

struct TnPerfilMembroAbrasfWS {
    const char* Classe = "";
    TnCriarWsdlServico Servico = nullptr;
    const char* NomeId = "id";
    TnRaizMembroRps Raiz = TnRaizMembroRps::Padrao;
    TnAliquotaMembroRps Aliquota = TnAliquotaMembroRps::Base;
    // A zero ISS value or rate is the marker "{sub}" (the element goes
    // with the empty ones).
    bool ZerosMarcados = false;
    TnEmailMembroRps Email = TnEmailMembroRps::Base;
    // The description and the taker's name without accents.
    bool SemAcentos = false;
    // The encoding the lot file declares and is written in.
    const char* CodificacaoArquivo = "UTF-8";
    TnAssinaturaMembroRps Assinatura = TnAssinaturaMembroRps::RpsELote;
    // The transforms of every signature (null: the signer's default).
    const char* Transformacoes = nullptr;
    // The encoding of the XML declaration put before the text sent (null: none).
    const char* DeclaracaoEnvio = nullptr;
    // The RAIS code of the office's municipality whose Valores carry
    // ValorIssRetido after ValorLiquidoNfse (null: none).
    const char* MunicipioIssRetidoNoFim = nullptr;
};

// The row of a member class; raises for a class without one.
const TnPerfilMembroAbrasfWS& PerfilMembroAbrasfWS(const char* classe);

// The declarations of xsi and xsd, in this order, as they stand in a start tag.
QString DeclaracoesXsiXsd();

class TTarvoMembroAbrasfWS : public TTarvoDPGerarArqRPSAbrasfWS {
public:
    explicit TTarvoMembroAbrasfWS(const char* classe);

    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
    void InicializarVariaveis() override;
    QString PegarEmailTomador() override;
    void CriarTagRaiz() override;
    void CriarTagsServico() override;
    void GravarLoteEmArquivo() override;
    QString PegarValorIssStr() override;
    QString PegarDiscriminacao() override;
    QString PegarRazaoSocialTomador() override;
    QString PegarAliquotaStr() override;
    QString ChamarAssinar(const QString& ALote, const QString& ACertificado) override;
    QString AdicionarCabecalho(const QString& ALote) override;

    const TnPerfilMembroAbrasfWS& FPerfil;
};
