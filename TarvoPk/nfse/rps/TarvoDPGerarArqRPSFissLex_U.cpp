/*
 * Fits the inherited web service run to FissLex by overriding single steps of it. CriarTagRaiz
 * makes the lot element, and the RPS and taker steps let the base build its tags first and then
 * change or add to them. ChamarAssinar signs the lot, CriarWsdlServicoEnviar supplies the service
 * it is sent with, and MontarRetorno adjusts what the base read from the answer. The attribute
 * name in FNomeElementoId is shared by the lot and RPS steps, so it must be set before either
 * runs.
 */
#include "nfse/rps/TarvoDPGerarArqRPSFissLex_U.h"
#include "core/nRegistro.h"
#include "nfse/rps/TarvoGeradorAbrasf2_U.h"
#include "core/nTexto.h"
#include "nfse/TarvoWsdlFissLex_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSFissLex);

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSFissLex::CriarWsdlServicoEnviar()
{
    return std::make_unique<TWsdlServicoEnviarLoteFissLex>(TnUtilNFSE::VarNfse(QStringLiteral("URLEnvio"), FParCodigoEscrit, false),
                                                           QStringLiteral("Envio_Lote_") + QString::number(FParLote), FParPath,
                                                           false);
}

void TTarvoDPGerarArqRPSFissLex::InicializarVariaveis()
{
    // The base goes first, so that nothing it initialises can replace the attribute name set
    // below.
    TTarvoDPGerarArqRPSAbrasfWS::InicializarVariaveis();
    FNomeElementoId = QStringLiteral("Id");
}

QString TTarvoDPGerarArqRPSFissLex::PegarEmailTomador() { return PrimeiroEmail(Nota().TomadorEmail.Texto()); }

void TTarvoDPGerarArqRPSFissLex::CriarTagRaiz()
{
    const TnXmlNode raiz = FXmlDocument->AddChild(QStringLiteral("EnviarLote") + FPref + QStringLiteral("Envio"), SnNsAbrasfSchema);
    FNodeLoteRps = raiz.AddChild(QStringLiteral("Lote") + FPref);
    // The lot number and the clock run together without a separator; the clock tells apart two
    // generations of the same lot, down to the second.
    FNodeLoteRps.SetAttribute(FNomeElementoId, QStringLiteral("lote") + QString::number(FParLote) +
                                                   Now().toString(QStringLiteral("ddMMyyyyHHmmss")));
    FNodeLoteRps.SetAttribute(QStringLiteral("versao"), QStringLiteral("1.00"));
}

void TTarvoDPGerarArqRPSFissLex::CriarTagsLoteRps()
{
    TTarvoDPGerarArqRPSAbrasfWS::CriarTagsLoteRps();
    // With 2 RPS already generated, this one becomes "rps0000000000000003".
    FNodeInfRps.SetAttribute(FNomeElementoId, QStringLiteral("rps") + QString::number(FQtdeRPSGerados + 1).rightJustified(16, u'0'));
    if (!Nota().SerieRps.Nulo)
        FNodeInfRps.ChildNodes(QStringLiteral("Identificacao") + FPref).ChildNodes(QStringLiteral("Serie")).SetText(Nota().SerieRps.Texto());
}

void TTarvoDPGerarArqRPSFissLex::CriarTagsTomador()
{
    TTarvoDPGerarArqRPSAbrasfWS::CriarTagsTomador();
    // Must follow the base call, which builds the taker block this field is added to.
    FNodeInfRps.ChildNodes(QStringLiteral("Tomador"))
        .ChildNodes(QStringLiteral("IdentificacaoTomador"))
        .ChildNodes(QStringLiteral("InscricaoMunicipal"))
        .SetText(Nota().InscrMunicEstabCliente.Texto());
}

QString TTarvoDPGerarArqRPSFissLex::PegarCodigoMunicipalValidar()
{
    // "14.01" becomes "1401".
    return TTarvoDPGerarArqRPSAbrasfWS::PegarCodigoMunicipalValidar().remove(u'.');
}

QString TTarvoDPGerarArqRPSFissLex::PegarAliquotaStr()
{
    // The stored rate is a percentage: 5 is divided to 0.05 before it is formatted.
    return FormatarAliquotaRps(PegarAliquota() / Decimal(100), TnFormaAliquotaRps::Percentual4Decimais);
}

QString TTarvoDPGerarArqRPSFissLex::ChamarAssinar(const QString& ALote, const QString& ACertificado)
{
    return AssinarLote(ALote, ACertificado, false, QStringLiteral("xmlns=\"") + SnNsAbrasfSchema + QStringLiteral("\""));
}

TRetornoWS TTarvoDPGerarArqRPSFissLex::MontarRetorno(const QString& AResposta)
{
    TRetornoWS r = TTarvoDPGerarArqRPSAbrasfWS::MontarRetorno(AResposta);
    // Set after the base's reading so that it overrides any number taken from the answer.
    r.NumeroLote = FParLote;
    return r;
}
