/*
 * Builds one lot document in memory and saves it as a file for upload. CriarDocumento must come
 * first, then GerarRps adds one InfRps to FDocumento for each invoice, and GravarLote turns the
 * finished tree into text and writes it. The lot's header is filled by the first invoice, while
 * its RPS count is rewritten by each one. Namespace and id spelling are adjusted on the text at
 * the end, so the tree itself keeps the binding's names.
 */
#include "nfse/rps/TarvoDPGerarArqRPSRS0080_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "nfse/rps/TarvoXMLRPSBetha_U.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSRS0080);

QString TTarvoDPGerarArqRPSRS0080::FormatarItemListaServico(const QString& ACodigo) { return ACodigo; }

void TTarvoDPGerarArqRPSRS0080::CarregarParametros()
{
    CarregarParametrosArquivo();
}

void TTarvoDPGerarArqRPSRS0080::CriarDocumento()
{
    FDocumento = GetEnviarLoteRpsEnvio(SnNsLoteRS0080);
    FDocumento.Documento().SetEncoding(QStringLiteral("UTF-8"));
}

QString TTarvoDPGerarArqRPSRS0080::MontarDiscriminacaoRS0080()
{
    return MontarDiscriminacaoLinhas([this](const TnItemRps& i) { return ItemListadoRps(i); }, false);
}

void TTarvoDPGerarArqRPSRS0080::GerarRps()
{
    const TnNotaRps& nota = Nota();
    const bool temComplemento = LocalizarComplementoRps();

    // ---- the invoice's values
    const QString cnpj = LimparStrToAlphaNumeric(nota.InscrFederalEstab.Texto(), QStringLiteral("0"), false, QString());
    const TTomadorRps tomadorRps = VerificarTomadorRps();
    const QString discriminacao = MontarDiscriminacaoRS0080();
    const TServicoRps s = BuscarServicoRps();
    const TValoresRps valor = CalcularValoresRps(s.Item, FDeduzirRessarcimentos, FSomarDescontos);

    // ---- the lot's header, with the first RPS
    const TnXmlNoTipado lote = FDocumento.Filho(QStringLiteral("LoteRps"));
    const QString inscricaoPrestador = LimparStrToInteger(nota.InscrMunicEstab.Texto());
    // An empty NumeroLote marks the first RPS, so the header is written once and a missing
    // municipal registration is reported once per lot rather than once per invoice.
    if (lote.Texto(QStringLiteral("NumeroLote")).isEmpty()) {
        lote.DefinirAtributo(QStringLiteral("Id"), QStringLiteral("1"));
        lote.DefinirTexto(QStringLiteral("NumeroLote"), QString::number(FParLote));
        lote.DefinirTexto(QStringLiteral("Cnpj"), cnpj);
        if (nota.InscrMunicEstab.Nulo) RelatarProblema(QStringLiteral("Prestador dos servicos sem INSCRIÇÃO MUNICIPAL."));
        lote.DefinirTexto(QStringLiteral("InscricaoMunicipal"), inscricaoPrestador);
    }
    ++FQtdeRps;
    // Rewritten for every RPS: the value left by the last one is the lot's total.
    lote.DefinirTexto(QStringLiteral("QuantidadeRps"), QString::number(FQtdeRps));
    const TnXmlNoTipado inf = lote.Filho(QStringLiteral("ListaRps")).Adicionar().Filho(QStringLiteral("InfRps"));

    // ---- the RPS
    inf.DefinirAtributo(QStringLiteral("Id"), QString::number(FQtdeRps));
    EscreverIdentificacaoInfRps(inf, temComplemento);
    const TnXmlNoTipado servico = inf.Filho(QStringLiteral("Servico"));
    const TnXmlNoTipado v = servico.Filho(QStringLiteral("Valores"));
    EscreverValoresInfRps(v, valor, s.Item);
    // Without retention the text is a plain "0", not "0.00".
    v.DefinirTexto(QStringLiteral("ValorIssRetido"), valor.IssRetido ? IntFormatFloat(valor.Retido, 2) : QStringLiteral("0"));
    v.DefinirTexto(QStringLiteral("BaseCalculo"), IntFormatFloat(valor.Servicos, 2));
    // The rate is held as a percentage and written as a fraction: 5 gives "0.0500". A zero rate
    // writes no element.
    if (s.Aliquota.sign() > 0) v.DefinirTexto(QStringLiteral("Aliquota"), IntFormatFloat(s.Aliquota / Decimal(100), 4));
    v.DefinirTexto(QStringLiteral("ValorLiquidoNfse"), IntFormatFloat(valor.Liquido, 2));
    servico.DefinirTexto(QStringLiteral("ItemListaServico"), FormatarItemListaServico(s.Codigo));
    EscreverServicoInfRps(servico, temComplemento, discriminacao);

    const TnXmlNoTipado prestador = inf.Filho(QStringLiteral("Prestador"));
    prestador.DefinirTexto(QStringLiteral("Cnpj"), cnpj);
    prestador.DefinirTexto(QStringLiteral("InscricaoMunicipal"), inscricaoPrestador);

    const TnXmlNoTipado tomador = inf.Filho(QStringLiteral("Tomador"));
    EscreverTomadorInfRps(tomador, tomadorRps, nota.TomadorInscrMunic.Texto());
    const TnXmlNoTipado contato = tomador.Filho(QStringLiteral("Contato"));
    contato.DefinirTexto(QStringLiteral("Telefone"), TelefoneOitoCaracteres(LimparTelefone(nota.TomadorNumeroFone.Texto())));
    contato.DefinirTexto(QStringLiteral("Email"), PegarEmailTomadorUnico());
    EscreverIntermediarioEObraInfRps(inf, temComplemento);
}

void TTarvoDPGerarArqRPSRS0080::GravarLote()
{
    const TnXmlNode raiz = FDocumento.No();
    // Must run before the XML text is taken, because later changes to the tree would not reach the
    // file.
    TnXmlUtils::LimparNoVazio(raiz);
    // The closing quote is part of the match, so only the namespace value goes and the declaration
    // stays as an empty one.
    QString texto = TrocarPrimeiro(raiz.XML(), SnNsLoteRS0080 + u'"', QStringLiteral("\""));
    // Matches an Id that directly follows the element name, so another attribute written before it
    // would leave the capital letter in place.
    texto.replace(QStringLiteral("InfRps Id"), QStringLiteral("InfRps id")).replace(QStringLiteral("LoteRps Id"), QStringLiteral("LoteRps id"));
    FArquivoLote = CriarArquivoNomeTemporal(texto, FParPath, QStringLiteral("xml"),
                                            QStringLiteral("LOTE_RPS_ABRASF_") + Param(QStringLiteral("pLote")).GetAsString().trimmed(), false);
    FFilePath = FArquivoLote;
}
