/*
 * Builds, signs and saves ABRASF RPS lots for several municipal web services, with the differences
 * between them held as rows of one constant table. The constructor picks the row by class name,
 * and each override then reads it to choose between the base generator's behaviour and a variant.
 * Initialisation must come before the root is created, since it sets the id attribute's name used
 * there. The values written into the tree, the namespaces declared on the root and those passed to
 * the signer depend on the same row, so a change to one field can affect several of these steps.
 */
#include "nfse/rps/TarvoMembroAbrasfWS_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "nfse/TarvoWSDLRS0399EnvioLote_U.h"
#include "nfse/TarvoWsdlFozIguacuPR_U.h"
#include "nfse/TarvoWsdlNatalRN_U.h"
#include "nfse/TarvoWsdlOlindaPE_U.h"
#include "nfse/TarvoWsdlPronim_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "nfse/rps/TarvoGeradorAbrasf2_U.h"
#include "xml/nXmlUtils.h"
#include <cstring>

namespace {

using R = TnRaizMembroRps;
using AlqMembroWS = TnAliquotaMembroRps;
using E = TnEmailMembroRps;
using S = TnAssinaturaMembroRps;

// Fields a row leaves out keep the defaults of the struct, and the designators must follow its
// declaration order. Each row must set Servico, whose default is null and which is called without
// a check.
const TnPerfilMembroAbrasfWS kMembros[] = {
    {.Classe = "TTarvoDPGerarArqRPSRN0089", .Servico = CriarWsdlServico<TWsdlServicoEnviarRN0089>, .NomeId = "Id", .Raiz = R::PadraoComXsiXsd,
     .Aliquota = AlqMembroWS::Fracao2a4Decimais, .ZerosMarcados = true, .Email = E::PrimeiroAte80, .SemAcentos = true,
     .Assinatura = S::RpsComDeclaracoesDaRaizELote, .Transformacoes = "TransformEnvelopedSignature;TransformC14N"},
    {.Classe = "TTarvoDPGerarArqRPSPR0119", .Servico = CriarWsdlServico<TWsdlServicoFozIguacuPREnvio>,
     .Aliquota = AlqMembroWS::Fracao4Decimais, .CodificacaoArquivo = "ISO-8859-1"},
    {.Classe = "TTarvoDPGerarArqRPSRS0399", .Servico = CriarWsdlServico<TWsdlServicoEnviarRS0399>, .NomeId = "Id",
     .Aliquota = AlqMembroWS::Fracao4Decimais, .CodificacaoArquivo = "ISO-8859-1", .DeclaracaoEnvio = "UTF-8"},
    {.Classe = "TTarvoDPGerarArqRPSPronim", .Servico = CriarWsdlServico<TWsdlServicoEnviarPronim, false>,
     .Raiz = R::SemNamespace, .Aliquota = AlqMembroWS::Fracao4Decimais, .Email = E::Unico,
     .Assinatura = S::RpsComDeclaracoesDaRaizELote, .MunicipioIssRetidoNoFim = "4321709"},
    {.Classe = "TTarvoDPGerarArqRPSPE0111", .Servico = CriarWsdlServico<TWsdlServicoEnviarOlindaPE, false>,
     .Assinatura = S::SoLote},
};

// Rounds to 4 places, then drops zeros from the right until minimoDecimais places remain. With a
// minimum of 2, 0.025 goes from "0.0250" to "0.025" and 0.05 from "0.0500" to "0.05"; with 4
// nothing is dropped.
QString Fracao(const Decimal& fracao, int minimoDecimais)
{
    QString t = fracao.round(4).toString(4);
    const qsizetype ponto = t.indexOf(u'.');
    while (ponto >= 0 && t.size() > ponto + 1 + minimoDecimais && t.endsWith(u'0')) t.chop(1);
    return t;
}

// Replaces the first occurrence only, so the same text further on in the lot stays as it is. When
// `de` is absent the text is left unchanged and nothing is reported.
void TrocarPrimeira(QString& texto, const QString& de, const QString& para)
{
    const qsizetype i = texto.indexOf(de);
    if (i >= 0) texto.replace(i, de.size(), para);
}

} // namespace

// Compares the names exactly, case included; `classe` must not be null. The reference returned
// points into the static table, so a generator can hold it for its whole life.
const TnPerfilMembroAbrasfWS& PerfilMembroAbrasfWS(const char* classe)
{
    for (const TnPerfilMembroAbrasfWS& p : kMembros)
        if (std::strcmp(p.Classe, classe) == 0) return p;
    throw EnException(QStringLiteral("Gerador de lote RPS sem perfil: ") + QString::fromLatin1(classe));
}

QString DeclaracoesXsiXsd()
{
    return QStringLiteral("xmlns:xsi=\"") + SnNsXsi + QStringLiteral("\" xmlns:xsd=\"") + SnNsXsd + QStringLiteral("\"");
}

TTarvoMembroAbrasfWS::TTarvoMembroAbrasfWS(const char* classe) : FPerfil(PerfilMembroAbrasfWS(classe)) {}

std::unique_ptr<TWsdlServico> TTarvoMembroAbrasfWS::CriarWsdlServicoEnviar()
{
    const QString url = TnUtilNFSE::ExtrairURLDaCfgNfse(TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit),
                                                        QStringLiteral("URLEnvio"), false);
    // Lot 12 gives the name "Envio_Lote_12".
    return FPerfil.Servico(url, QStringLiteral("Envio_Lote_") + QString::number(FParLote), FParPath, &nXMLDocAux);
}

void TTarvoMembroAbrasfWS::InicializarVariaveis()
{
    TTarvoDPGerarArqRPSAbrasfWS::InicializarVariaveis();
    // Set after the base's initialisation so that the row's name is the one that stands.
    FNomeElementoId = QString::fromLatin1(FPerfil.NomeId);
}

QString TTarvoMembroAbrasfWS::PegarEmailTomador()
{
    switch (FPerfil.Email) {
    case E::PrimeiroAte80:
    case E::Unico: return PegarEmailTomadorUnico();
    case E::Base: break;
    }
    return TTarvoDPGerarArqRPSAbrasfWS::PegarEmailTomador();
}

void TTarvoMembroAbrasfWS::CriarTagRaiz()
{
    if (FPerfil.Raiz != R::SemNamespace) {
        TTarvoDPGerarArqRPSAbrasfWS::CriarTagRaiz();
        return;
    }
    // This branch replaces the base's root entirely, so it must also set FNodeLoteRps itself.
    TnXmlNode raiz = FXmlDocument->AddChild(QStringLiteral("EnviarLote") + FPref + QStringLiteral("Envio"));
    raiz.DeclareNamespace(QStringLiteral("xsi"), SnNsXsi);
    raiz.DeclareNamespace(QStringLiteral("xsd"), SnNsXsd);
    FNodeLoteRps = raiz.AddChild(QStringLiteral("Lote") + FPref);
    FNodeLoteRps.SetAttribute(FNomeElementoId, QStringLiteral("lote1"));
}

// Lets the base build the service first, then moves ValorIssRetido to the end of Valores, only
// when the office's RAIS code equals the row's municipality.
void TTarvoMembroAbrasfWS::CriarTagsServico()
{
    TTarvoDPGerarArqRPSAbrasfWS::CriarTagsServico();
    if (!FPerfil.MunicipioIssRetidoNoFim ||
        Nota().CodigoRaisEscrit.Texto().trimmed() != QString::fromLatin1(FPerfil.MunicipioIssRetidoNoFim))
        return;
    const TnXmlNode valores = FNodeInfRps.ChildNodes(QStringLiteral("Servico")).ChildNodes(QStringLiteral("Valores"));
    TnXmlNode retido = valores.FindNode(QStringLiteral("ValorIssRetido"));
    if (retido.IsNull()) return;
    // The text is read before the node is removed, because the element is created anew and only
    // its text is carried over.
    const QString valor = retido.Text();
    retido.Remove();
    valores.AddChild(QStringLiteral("ValorIssRetido")).SetText(valor);
}

void TTarvoMembroAbrasfWS::GravarLoteEmArquivo()
{
    // Empty nodes are cleared from the tree before it is turned into text; the replacements below
    // work on that text and do not reach FXmlDocument.
    TnXmlUtils::LimparNoVazio(FXmlDocument->DocumentElement());
    QString xml = FXmlDocument->XML();
    // The search text stops before the closing quote, which therefore stays in place after the new
    // encoding name.
    TrocarPrimeira(xml, QStringLiteral("=\"UTF-16"), QStringLiteral("=\"") + QString::fromLatin1(FPerfil.CodificacaoArquivo));
    if (FPerfil.Raiz == R::PadraoComXsiXsd) {
        const QString raiz = QStringLiteral("<EnviarLote") + FPref + QStringLiteral("Envio");
        const QString padrao = QStringLiteral("xmlns=\"") + NamespaceAbrasf() + QStringLiteral("\"");
        // Matches only a start tag whose sole attribute is the default namespace; with anything
        // else in the tag, the text stays as it was.
        TrocarPrimeira(xml, raiz + u' ' + padrao + u'>', raiz + u' ' + DeclaracoesXsiXsd() + u' ' + padrao + u'>');
    }
    TnUtilNFSE::SalvarArquivoComoUTF8(xml, FNomeArquivoLoteRPS);
}

QString TTarvoMembroAbrasfWS::PegarValorIssStr()
{
    // Negative values take the marker too, not just zero.
    if (FPerfil.ZerosMarcados && PegarValorIss() <= Decimal(0)) return QStringLiteral("{sub}");
    return TTarvoDPGerarArqRPSAbrasfWS::PegarValorIssStr();
}

QString TTarvoMembroAbrasfWS::PegarDiscriminacao()
{
    // Accents are removed from the base's finished text, so whatever the base adds to it is
    // covered as well.
    const QString t = TTarvoDPGerarArqRPSAbrasfWS::PegarDiscriminacao();
    return FPerfil.SemAcentos ? LimparAcentuacao(t) : t;
}

QString TTarvoMembroAbrasfWS::PegarRazaoSocialTomador()
{
    const QString t = TTarvoDPGerarArqRPSAbrasfWS::PegarRazaoSocialTomador();
    return FPerfil.SemAcentos ? LimparAcentuacao(t) : t;
}

QString TTarvoMembroAbrasfWS::PegarAliquotaStr()
{
    const Decimal taxa = PegarAliquota();
    // Tested on the percentage before any formatting, so a zero rate gives the marker and not
    // "0.00".
    if (FPerfil.ZerosMarcados && taxa <= Decimal(0)) return QStringLiteral("{sub}");
    switch (FPerfil.Aliquota) {
    case AlqMembroWS::Fracao2a4Decimais: return Fracao(taxa / Decimal(100), 2);
    case AlqMembroWS::Fracao4Decimais: return Fracao(taxa / Decimal(100), 4);
    case AlqMembroWS::Base: break;
    }
    return TTarvoDPGerarArqRPSAbrasfWS::PegarAliquotaStr();
}

// Hands the row's signing choices to AssinarLote. Inclusive XML canonicalization includes the
// namespaces in scope, so an RPS signed apart from its root needs the root's declarations for its
// digest to match once it is back in the lot.
QString TTarvoMembroAbrasfWS::ChamarAssinar(const QString& ALote, const QString& ACertificado)
{
    const QString transformacoes = FPerfil.Transformacoes ? QString::fromLatin1(FPerfil.Transformacoes) : QString();
    QString declaracoes;
    if (FPerfil.Assinatura == S::RpsComDeclaracoesDaRaizELote) {
        declaracoes = DeclaracoesXsiXsd();
        // A root without a namespace must not gain a default one here, or the signed elements
        // would differ from those in the lot.
        if (FPerfil.Raiz != R::SemNamespace) declaracoes += QStringLiteral(" xmlns=\"") + NamespaceAbrasf() + QStringLiteral("\"");
    }
    return AssinarLote(ALote, ACertificado, FPerfil.Assinatura == S::SoLote, QString(), transformacoes, declaracoes);
}

QString TTarvoMembroAbrasfWS::AdicionarCabecalho(const QString& ALote)
{
    // With an encoding in the row, the base's header is skipped and ALote is only prefixed, so it
    // must not already begin with an XML declaration.
    if (!FPerfil.DeclaracaoEnvio) return TTarvoDPGerarArqRPSAbrasfWS::AdicionarCabecalho(ALote);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"") + QString::fromLatin1(FPerfil.DeclaracaoEnvio) +
           QStringLiteral("\"?>") + ALote;
}
