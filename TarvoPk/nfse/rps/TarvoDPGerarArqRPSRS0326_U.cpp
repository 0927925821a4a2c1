/*
 * Adds RPS substitution to the lot built by the base class and puts the XML declaration before its
 * text. The base must create the tags first, because CriarTagsLoteRps then overwrites some of
 * them.
 */
#include "nfse/rps/TarvoDPGerarArqRPSRS0326_U.h"
#include "core/nRegistro.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSRS0326);

void TTarvoDPGerarArqRPSRS0326::CriarTagsLoteRps()
{
    TTarvoDPGerarArqRPSMG0066::CriarTagsLoteRps();
    const TnComplementoRps& c = Complemento();
    // Blank or non-numeric text converts to 0 and keeps the base's identification.
    const int substituido = c.RpsSubstituido.Texto().trimmed().toInt();
    if (substituido == 0) return;
    const TnXmlNode identificacao = FNodeInfRps.ChildNodes(QStringLiteral("Identificacao") + FPref);
    identificacao.ChildNodes(QStringLiteral("Numero")).SetText(c.NumeroRpsSubstituido.Texto());
    identificacao.ChildNodes(QStringLiteral("Serie")).SetText(c.SerieRpsSubstituido.Texto());
    identificacao.ChildNodes(QStringLiteral("Tipo")).SetText(c.TipoRpsSubstituido.Texto().left(1));
    // With 1, invoice 120 replacing RPS 95 gives Identificacao 95 and RpsSubstituido 120; other
    // non-zero values stop at the identification.
    if (substituido != 1) return;
    const TnXmlNode rpsSubstituido = FNodeInfRps.ChildNodes(QStringLiteral("RpsSubstituido"));
    rpsSubstituido.ChildNodes(QStringLiteral("Numero")).SetText(Nota().Numero.Texto().trimmed());
    rpsSubstituido.ChildNodes(QStringLiteral("Serie")).SetText(FParSerieNF);
    rpsSubstituido.ChildNodes(QStringLiteral("Tipo")).SetText(QStringLiteral("1"));
}

QString TTarvoDPGerarArqRPSRS0326::PegarConteudoArqXMLLote()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + TTarvoDPGerarArqRPSMG0066::PegarConteudoArqXMLLote();
}
