/*
 * Builds the Equiplano lot in its own layout while reusing the ABRASF base for document creation,
 * the pass over the invoices and many field values. GerarLote writes the lot header and provider,
 * then lets the base's pass produce the RPS through GerarRPS, and finally sets the count.
 * FNodeLoteRps and FNodeInfRps carry the current insertion points from one step to the next, and
 * FValorTotalNota carries the invoice total from the service to the withholdings.
 * GravarLoteEmArquivo adjusts the serialised text before saving it.
 */
#include "nfse/rps/TarvoDPGerarArqRPSEquiplano_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "nfse/rps/TarvoTextoRps_U.h"
#include <QSaveFile>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSEquiplano);

namespace {

QString dinheiroEquiplano(const Decimal& v) { return TTarvoGerarArqRPS::IntFormatFloat(v, 2); }

void definirEquiplano(TnXmlNode pai, const QString& nome, const QString& valor) { pai.AddChild(nome).SetText(valor); }

} // namespace

// Maps the municipality code to the entity number the provider element carries; 4116059 gives 12.
// A municipality not listed yields 0, which is written as it is, so supporting another one means
// adding a case.
int TTarvoDPGerarArqRPSEquiplano::PegarIdEntidade(int ACodigoRais)
{
    switch (ACodigoRais) {
    case 4108403: return 35;
    case 4116059: return 12;
    case 4120358: return 47;
    default: return 0;
    }
}

QString TTarvoDPGerarArqRPSEquiplano::PegarAliquotaPorMunicipio(int ACodigoRais)
{
    // The rate goes for every municipality (the service requires it); one
    // writes it as typed.
    if (ACodigoRais == 4116059) return PegarAliquotaStr();
    // Two decimals for the other municipalities, so a rate of 3 is written with two decimal
    // places.
    return IntFormatFloat(PegarAliquota(), 2);
}

// Turns a percentage into a fraction with four decimals: 4.65 becomes 0.0465. Digits beyond the
// second decimal of the percentage are rounded, so 1.234 becomes 0.0123.
QString TTarvoDPGerarArqRPSEquiplano::FormatarAliquotaRetencao(const Decimal& AAliquota)
{
    return (AAliquota / Decimal(100)).round(4).toString(4);
}

// The order is fixed by the nodes: the root must exist before "lote", "lote" before the provider,
// and the provider step also adds the "listaRps" that the pass over the invoices fills.
void TTarvoDPGerarArqRPSEquiplano::GerarLote()
{
    TTarvoDPGerarArqRPSAbrasf::CriarXmlDocument();
    CriarTagRaiz();
    CriarTagsInicio();
    CriarTagsPrestador();
    PercorrerNotasGerarRps();
    // The RPS the lot holds, those left out not counted.
    FNodeLoteRps.ChildNodes(QStringLiteral("qtRps")).SetText(QString::number(FQtdeRPSGerados));
}

void TTarvoDPGerarArqRPSEquiplano::CriarTagRaiz()
{
    FNodeRaiz = FXmlDocument->AddChild(QStringLiteral("enviarLote") + FPref + QStringLiteral("Envio"));
    FNodeRaiz.DeclareNamespace(QStringLiteral("es"), NamespaceElementos());
    FNodeRaiz.DeclareNamespace(QStringLiteral("xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    FNodeRaiz.SetAttribute(QStringLiteral("xsi:schemaLocation"),
                           NamespaceEsquema() + QStringLiteral(" esRecepcionarLoteRpsEnvio_v01.xsd"));
    // Only provisional: CriarTagsInicio moves it to the "lote" element, under which the provider
    // and the RPS go.
    FNodeLoteRps = FNodeRaiz;
}

void TTarvoDPGerarArqRPSEquiplano::CriarTagsInicio()
{
    FNodeLoteRps = FNodeRaiz.AddChild(QStringLiteral("lote"));
    definirEquiplano(FNodeLoteRps, QStringLiteral("nrLote"), QString::number(FParLote));
    // A placeholder that keeps the element in its position; GerarLote sets the real count after
    // the pass.
    definirEquiplano(FNodeLoteRps, QStringLiteral("qtRps"), QStringLiteral("0"));
    definirEquiplano(FNodeLoteRps, QStringLiteral("nrVersaoXml"), QStringLiteral("1"));
}

void TTarvoDPGerarArqRPSEquiplano::CriarTagsPrestador()
{
    // This runs once, ahead of the pass over the invoices, so the cursors are rewound explicitly.
    // The lot has a single provider block, whatever number of invoices follow.
    curCFGESCRITORIO->First();
    curSERVICONOTACOMPLEM->First();
    TnXmlNode prestador = FNodeLoteRps.AddChild(QStringLiteral("prestador"));
    definirEquiplano(prestador, QStringLiteral("nrCnpj"), PegarInscrFederalEscrit());
    // Leading zeros are dropped by the loop below, but one character is kept: "000123" becomes
    // "123" and "000" becomes "0".
    QString im = PegarInscrMunicEscrit();
    while (im.size() > 1 && im.startsWith(u'0')) im.remove(0, 1);
    definirEquiplano(prestador, QStringLiteral("nrInscricaoMunicipal"), im);
    definirEquiplano(prestador, QStringLiteral("isOptanteSimplesNacional"),
                     QString::fromLatin1(Complemento().OptanteSimplesNacional.Texto() == QLatin1String("1") ? "1" : "2"));
    definirEquiplano(prestador, QStringLiteral("idEntidade"), QString::number(PegarIdEntidade(Nota().CodigoRaisEscrit.Valor)));
    // Must exist before the first RPS, since CriarTagsLoteRps looks it up by name to append to it.
    FNodeLoteRps.AddChild(QStringLiteral("listaRps"));
}

// CriarTagsLoteRps comes first because it creates the node the other three append to.
// CriarTagsServico must precede CriarTagsValoresRetencoes, which uses the total computed there.
void TTarvoDPGerarArqRPSEquiplano::GerarRPS()
{
    CriarTagsLoteRps();
    CriarTagsTomador();
    CriarTagsServico();
    CriarTagsValoresRetencoes();
}

void TTarvoDPGerarArqRPSEquiplano::CriarTagsLoteRps()
{
    FNodeInfRps = FNodeLoteRps.ChildNodes(QStringLiteral("listaRps")).AddChild(QStringLiteral("rps"));
    const QString numero = Nota().Numero.Texto().trimmed();
    definirEquiplano(FNodeInfRps, QStringLiteral("nrRps"), numero);
    definirEquiplano(FNodeInfRps, QStringLiteral("nrEmissorRps"), numero);
    definirEquiplano(FNodeInfRps, QStringLiteral("dtEmissaoRps"), PegarDataEmissao());
    // An Operacao that is 0, empty or not a number gives "1"; another number gives "2".
    definirEquiplano(FNodeInfRps, QStringLiteral("stRps"), QString::fromLatin1(VarToIntDef(Nota().Operacao.Texto(), 0) == 0 ? "1" : "2"));
    definirEquiplano(FNodeInfRps, QStringLiteral("tpTributacao"), Complemento().NaturezaOperacao.Texto());
    definirEquiplano(FNodeInfRps, QStringLiteral("isIssRetido"), QString::fromLatin1(Nota().ValorIssRetido.Valor > Decimal(0) ? "1" : "2"));
}

void TTarvoDPGerarArqRPSEquiplano::CriarTagsTomador()
{
    const TnNotaRps& n = Nota();
    TnXmlNode tomador = FNodeInfRps.AddChild(QStringLiteral("tomador"));
    TnXmlNode documento = tomador.AddChild(QStringLiteral("documento"));
    definirEquiplano(documento, QStringLiteral("nrDocumento"), PegarInscrFederalTomador());
    definirEquiplano(documento, QStringLiteral("tpDocumento"), n.TomadorTipoInscr.Texto());
    // The name and the district as the layout takes them (115 and 40
    // characters): the RPS's check against the schema refuses one beyond
    // the schema's 80 and 30 by name, never cut short of what the layout
    // gives. One e-mail address: the element's type takes one.
    // A text beyond the schema's size goes as typed, for the refusal to
    // count what was typed.
    const auto noLayout = [this](const QString& ACampo, const QString& AValor, int ALayout) {
        const int esquema = LimiteNoEsquema(ACampo, QStringLiteral("tomador")).Maximo;
        // With a schema limit of 80 and a layout of 115, a name of 100 characters passes uncut and
        // is left for the check to refuse. Where the schema sets no limit, signalled by a negative
        // value, the layout's size cuts it. The length is counted in code points, so a character
        // outside the basic plane counts once.
        return esquema >= 0 && AValor.toUcs4().size() > esquema ? AValor : CortarCaracteres(AValor, ALayout);
    };
    definirEquiplano(tomador, QStringLiteral("nmTomador"), noLayout(QStringLiteral("nmTomador"), PegarRazaoSocialTomador(), 115));
    const QString email = PrimeiroEmail(Nota().TomadorEmail.Texto());
    // E-mail and telephone are left out altogether when blank, unlike the other elements here,
    // which are written even if empty.
    if (!email.isEmpty()) definirEquiplano(tomador, QStringLiteral("dsEmail"), email);
    definirEquiplano(tomador, QStringLiteral("nrInscricaoEstadual"), QStringLiteral("0"));
    definirEquiplano(tomador, QStringLiteral("nrInscricaoMunicipal"), QStringLiteral("0"));
    definirEquiplano(tomador, QStringLiteral("dsEndereco"), noLayout(QStringLiteral("dsEndereco"), PegarEnderTomador(0), 40));
    definirEquiplano(tomador, QStringLiteral("nrEndereco"), n.TomadorNumero.Texto());
    definirEquiplano(tomador, QStringLiteral("dsComplemento"), noLayout(QStringLiteral("dsComplemento"), n.TomadorComplemento.Texto(), 40));
    definirEquiplano(tomador, QStringLiteral("nmBairro"), noLayout(QStringLiteral("nmBairro"), PegarBairroTomador(0), 40));
    definirEquiplano(tomador, QStringLiteral("nrCidadeIbge"), n.TomadorCodigoRais.Texto());
    definirEquiplano(tomador, QStringLiteral("nmUf"), n.TomadorUf.Texto());
    definirEquiplano(tomador, QStringLiteral("nmPais"), QStringLiteral("Brasil"));
    definirEquiplano(tomador, QStringLiteral("nrCep"), PegarCEPTomador());
    const QString telefone = PegarTelefoneCliente().trimmed();
    if (!telefone.isEmpty()) definirEquiplano(tomador, QStringLiteral("nrTelefone"), telefone);
}

void TTarvoDPGerarArqRPSEquiplano::CriarTagsServico()
{
    // Kept in the field because CriarTagsValoresRetencoes starts its net amount from it.
    FValorTotalNota = CalcularValorTotalNota();
    curSERVICONOTAITEM->First();
    TnXmlNode servico = FNodeInfRps.AddChild(QStringLiteral("listaServicos")).AddChild(QStringLiteral("servico"));
    // "14.01" is split into item 14 and sub-item 01. A code without exactly one dot, such as
    // "1401" or "14.01.02", falls back to 1 and 1.
    const QStringList partes = PegarCodigoMunicipalValidar().split(u'.');
    const bool dois = partes.size() == 2;
    definirEquiplano(servico, QStringLiteral("nrServicoItem"), dois ? partes.at(0) : QStringLiteral("1"));
    definirEquiplano(servico, QStringLiteral("nrServicoSubItem"), dois ? partes.at(1) : QStringLiteral("1"));
    definirEquiplano(servico, QStringLiteral("vlServico"), dinheiroEquiplano(FValorTotalNota));
    definirEquiplano(servico, QStringLiteral("vlAliquota"), PegarAliquotaPorMunicipio(Nota().CodigoRaisEscrit.Valor));
    definirEquiplano(servico, QStringLiteral("vlBaseCalculo"), dinheiroEquiplano(FValorTotalNota));
    // Own and withheld ISS are added, so 30 and 20 give 50 and an invoice with only one of them
    // gives that one.
    definirEquiplano(servico, QStringLiteral("vlIssServico"), dinheiroEquiplano(Nota().ValorIss.Valor + Nota().ValorIssRetido.Valor));
    definirEquiplano(servico, QStringLiteral("dsDiscriminacaoServico"), CortarCaracteres(PegarDiscriminacao(), 1024));
}

void TTarvoDPGerarArqRPSEquiplano::CriarTagsValoresRetencoes()
{
    const TnNotaRps& n = Nota();
    // A total of 1000 less PIS 6.50, COFINS 30, CSLL 10 and IRRF 15 leaves 938.50; a withheld ISS
    // of 50 lowers it to 888.50. ISS that is not withheld is not deducted.
    Decimal liquido = FValorTotalNota - n.ValorPis.Valor - n.ValorCofins.Valor - n.ValorInss.Valor - n.ValorIrrf.Valor - n.ValorCsll.Valor;
    if (n.ValorIssRetido.Valor > Decimal(0)) liquido -= n.ValorIssRetido.Valor;
    definirEquiplano(FNodeInfRps, QStringLiteral("vlTotalRps"), dinheiroEquiplano(FValorTotalNota));
    definirEquiplano(FNodeInfRps, QStringLiteral("vlLiquidoRps"), dinheiroEquiplano(liquido));
    TnXmlNode retencoes = FNodeInfRps.AddChild(QStringLiteral("retencoes"));
    // The elements come out in the order of this table, so reordering its rows changes the
    // document. The rates table below has no ISS row; that rate goes with the service as
    // vlAliquota.
    const std::pair<const char*, Decimal> valores[] = {{"vlCofins", n.ValorCofins.Valor}, {"vlCsll", n.ValorCsll.Valor},
                                                       {"vlInss", n.ValorInss.Valor},     {"vlIrrf", n.ValorIrrf.Valor},
                                                       {"vlPis", n.ValorPis.Valor},       {"vlIss", n.ValorIssRetido.Valor}};
    for (const auto& [nome, valor] : valores) definirEquiplano(retencoes, QString::fromLatin1(nome), dinheiroEquiplano(valor));
    const std::pair<const char*, Decimal> aliquotas[] = {{"vlAliquotaCofins", n.AliqCofins.Valor}, {"vlAliquotaCsll", n.AliqCsll.Valor},
                                                         {"vlAliquotaInss", n.AliqInss.Valor},     {"vlAliquotaIrrf", n.AliqIrrf.Valor},
                                                         {"vlAliquotaPis", n.AliqPis.Valor}};
    for (const auto& [nome, valor] : aliquotas) definirEquiplano(retencoes, QString::fromLatin1(nome), FormatarAliquotaRetencao(valor));
}

// Edits the serialised text so that the root carries the "es" prefix, then saves it as UTF-8.
void TTarvoDPGerarArqRPSEquiplano::GravarLoteEmArquivo()
{
    QString xml = FXmlDocument->XML();
    const QString de = QStringLiteral("=\"UTF-16");
    // The declaration must name the encoding the bytes really have, as toUtf8 is used below; only
    // its first occurrence is changed, leaving the invoice texts alone.
    const qsizetype i = xml.indexOf(de);
    if (i >= 0) xml.replace(i, de.size(), QStringLiteral("=\"UTF-8"));
    // Matched without the closing bracket because attributes follow the name. The literal fits
    // only while FPref in CriarTagRaiz yields this same element name.
    xml.replace(QStringLiteral("<enviarLoteRpsEnvio"), QStringLiteral("<es:enviarLoteRpsEnvio"));
    xml.replace(QStringLiteral("</enviarLoteRpsEnvio>"), QStringLiteral("</es:enviarLoteRpsEnvio>"));
    // If the namespace was serialised as the default one, it is bound to "es" instead; otherwise
    // the unprefixed child elements would belong to it too.
    xml.replace(QStringLiteral("xmlns=\"") + NamespaceElementos() + u'"', QStringLiteral("xmlns:es=\"") + NamespaceElementos() + u'"');
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an earlier lot file intact.
    QSaveFile f(FNomeArquivoLoteRPS);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml.toUtf8()) < 0 || !f.commit())
        throw EnException(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(FNomeArquivoLoteRPS, f.errorString()));
}
