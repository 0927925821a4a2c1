/*
 * Builds a Joinville RPS lot in the municipality's own layout and saves it as a file.
 * CriarDocumento opens the lot, each GerarRps call rewrites the lot's header and appends one "rps"
 * to it, and GravarLote serialises the result and records its path. FDocumento is shared by the
 * three, so they have to run in that order. Numeric elements go through DefinirInteiro, which
 * turns a value the binding refuses into a reported problem.
 */
#include "nfse/rps/TarvoDPGerarArqRPSSC0137_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSSC0137);

namespace {
const QString kNamespaceLotePadraoSC0137 = QStringLiteral("http://nfse.sc0137.invalid/rps");

QString DoisDecimaisSC0137(const Decimal& v) { return TTarvoGerarArqRPS::IntFormatFloat(v, 2); }
} // namespace

void TTarvoDPGerarArqRPSSC0137::CarregarParametros()
{
    CarregarParametrosArquivo();
}

void TTarvoDPGerarArqRPSSC0137::CriarDocumento()
{
    FDocumento = CriarDocumentoLote();
    // Only the in-memory document carries this encoding; GravarLote declares UTF-8 in the text it
    // saves.
    FDocumento.Documento().SetEncoding(QStringLiteral("UTF-16"));
}

QString TTarvoDPGerarArqRPSSC0137::MontarDescricaoServicos()
{
    return MontarDiscriminacaoLinhas([](const TnItemRps&) { return true; }, true);
}

QString TTarvoDPGerarArqRPSSC0137::PegarLocalServico(bool ATemComplemento)
{
    // Without a complement, or with a blank municipality in it, the office's municipality counts.
    // The comparison ignores outer spaces but not case: " Joinville " gives "0", while any other
    // name is returned just as it was read.
    QString local = ATemComplemento ? Complemento().NomeMunicLocalPrest.Texto() : QString();
    if (local.trimmed().isEmpty()) local = Nota().NomeMunicEscrit.Texto();
    return local.trimmed() == QStringLiteral("Joinville") ? QStringLiteral("0") : local;
}

void TTarvoDPGerarArqRPSSC0137::DefinirInteiro(const TnXmlNoTipado& ANo, const QString& ATag, const QString& AValor)
{
    // DefinirInteiroLote answers false when the value is not accepted as an integer. The message
    // then names both the element and the value, so that the user can find the field to correct.
    if (!DefinirInteiroLote(ANo, ATag, AValor))
        RelatarProblemaGeracaoRPS(
            QStringLiteral("O campo \"%1\" deve ser um número inteiro, mas vale \"%2\".").arg(ATag, AValor), true);
}

void TTarvoDPGerarArqRPSSC0137::GerarRps()
{
    const TnNotaRps& nota = Nota();
    const bool temComplemento = LocalizarComplementoRps();

    // ---- the invoice's values
    const QString documento = LimparStrToAlphaNumeric(nota.InscrFederalEstab.Texto(), QStringLiteral("0"), false, QString());
    const TTomadorRps tomadorRps = VerificarTomadorRps();
    const QString descricao = MontarDescricaoServicos();
    // The type 2 total is taken only when reimbursements are to be deducted; otherwise the amount
    // stays zero and no valor_deducao is written.
    const Decimal deducoes = FDeduzirRessarcimentos ? CalcularTotalServicosPorTipo(2) : Decimal();
    const TServicoRps s = BuscarServicoRps();
    const TnItemRps& item = s.Item;
    // Both switches are off, unlike in a lot that lets the calculation deduct: here the deduction
    // is reported in an element of its own and valor_total stays the invoice's gross value.
    const TValoresRps valor = CalcularValoresRps(item, false, false);

    // ---- the lot's values, written again with every RPS
    FDocumento.DefinirTexto(QStringLiteral("versao"), QStringLiteral("1.0"));
    // The header has one place in the lot, so a second invoice sets the same elements again
    // instead of adding more. Writing it before Adicionar means that it already exists when the
    // first "rps" is appended.
    DefinirInteiro(FDocumento, QStringLiteral("numero"), FNumeroLote);
    DefinirInteiro(FDocumento, QStringLiteral("tipo"), QStringLiteral("1"));
    const TnXmlNoTipado prestador = FDocumento.Filho(QStringLiteral("prestador"));
    prestador.DefinirTexto(QStringLiteral("documento"), documento);
    prestador.DefinirTexto(QStringLiteral("razao_social"), nota.NomeEstab.Texto());

    // ---- the RPS
    ++FQtdeRps;
    const TnXmlNoTipado rps = FDocumento.Adicionar();
    rps.DefinirTexto(QStringLiteral("serie"), nota.Serie.Texto().trimmed());
    rps.DefinirTexto(QStringLiteral("data"), nota.DataEmissao.Valor.toString(QStringLiteral("yyyy-MM-dd")));
    DefinirInteiro(rps, QStringLiteral("numero"), nota.Numero.Texto());
    // Operation "0" gives "I"; whatever else the field holds, an empty text included, gives "C".
    rps.DefinirTexto(QStringLiteral("operacao"), nota.Operacao.Texto() == QStringLiteral("0") ? QStringLiteral("I") : QStringLiteral("C"));
    DefinirInteiro(rps, QStringLiteral("tipo"), nota.TipoRps.Texto());
    const TnXmlNoTipado tomador = rps.Filho(QStringLiteral("tomador"));
    tomador.DefinirTexto(QStringLiteral("documento"), tomadorRps.Documento);
    tomador.DefinirTexto(QStringLiteral("nome"), tomadorRps.Razao);
    DefinirInteiro(tomador, QStringLiteral("inscricao_municipal"), nota.TomadorInscrMunic.Texto());
    tomador.DefinirTexto(QStringLiteral("email"), PrimeiroEmail(nota.TomadorEmail.Texto()));
    DefinirInteiro(tomador, QStringLiteral("situacao_especial"), nota.TomadorSituacao.Texto());
    tomador.DefinirTexto(QStringLiteral("cep"), tomadorRps.Cep);
    tomador.DefinirTexto(QStringLiteral("endereco"), tomadorRps.Rua);
    DefinirInteiro(tomador, QStringLiteral("numero"), nota.TomadorNumero.Texto());
    tomador.DefinirTexto(QStringLiteral("complemento"), nota.TomadorComplemento.Texto());
    tomador.DefinirTexto(QStringLiteral("bairro"), nota.TomadorBairro.Texto());
    tomador.DefinirTexto(QStringLiteral("cidade"), nota.TomadorNomeMunic.Texto());
    tomador.DefinirTexto(QStringLiteral("estado"), nota.TomadorUf.Texto());
    rps.DefinirTexto(QStringLiteral("descricao_servicos"), descricao);
    rps.DefinirTexto(QStringLiteral("valor_total"), DoisDecimaisSC0137(nota.ValorBruto.Valor));
    // The item's ValorBonif is taken off the deductions, and the element is written only if
    // something is left: 100 less 30 gives 70, while 100 less 100 writes nothing.
    if (deducoes.sign() > 0 && (deducoes - item.ValorBonif.Valor).sign() > 0)
        rps.DefinirTexto(QStringLiteral("valor_deducao"), DoisDecimaisSC0137(deducoes - item.ValorBonif.Valor));
    rps.DefinirTexto(QStringLiteral("servico"), s.Codigo);
    // The rate goes out as a percentage, with no division by 100: a rate of 5 is written as five
    // with two decimals.
    rps.DefinirTexto(QStringLiteral("aliquota_iss"), DoisDecimaisSC0137(s.Aliquota));
    rps.DefinirTexto(QStringLiteral("valor_iss"), DoisDecimaisSC0137(valor.Iss));
    DefinirInteiro(rps, QStringLiteral("iss_retido"), valor.IssRetido ? QStringLiteral("1") : QStringLiteral("0"));
    rps.DefinirTexto(QStringLiteral("valor_irrf"), DoisDecimaisSC0137(item.ValorIrrf.Valor));
    rps.DefinirTexto(QStringLiteral("valor_inss"), DoisDecimaisSC0137(item.ValorInss.Valor));
    rps.DefinirTexto(QStringLiteral("valor_pis"), DoisDecimaisSC0137(item.ValorPis.Valor));
    rps.DefinirTexto(QStringLiteral("valor_cofins"), DoisDecimaisSC0137(item.ValorCofins.Valor));
    rps.DefinirTexto(QStringLiteral("valor_csll"), DoisDecimaisSC0137(item.ValorCsll.Valor));
    rps.DefinirTexto(QStringLiteral("local_servico"), PegarLocalServico(temComplemento));
}

void TTarvoDPGerarArqRPSSC0137::GravarLote()
{
    // Empty elements are cleared from the tree first, so that optional fields the invoice lacks do
    // not reach the text.
    TnXmlUtils::LimparNoVazio(FDocumento.No());
    const QString ns = ConfiguracaoServicoNfse(SnChaveSC0137NamespaceLote, kNamespaceLotePadraoSC0137);
    const QString atributos = QStringLiteral(" xmlns=\"") + ns + QStringLiteral("\" xmlns:xsi=\"") + SnNsXsi +
                              QStringLiteral("\" xsi:schemaLocation=\"") + ns + QStringLiteral(" rps_1.0.xsd\"");
    // The attributes are inserted into the serialised text right after the root's name. The
    // replacement acts on every "<lote" it finds, so no other element of this document may have a
    // name that begins with "lote".
    const QString texto = DeclararUtf8(FDocumento.Documento().XML()).replace(QStringLiteral("<lote"), QStringLiteral("<lote") + atributos);
    FArquivoLote = CriarArquivoNomeTemporal(texto, FParPath, QStringLiteral("xml"),
                                            QStringLiteral("LOTE_RPS_JOINVILLE_") + Param(QStringLiteral("pLote")).GetAsString().trimmed(), true);
    // The path is kept in two fields, and both must name the same file.
    FFilePath = FArquivoLote;
}
