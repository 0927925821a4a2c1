/*
 * Builds one XML document with an nf-e element per invoice and writes it as an ISO-8859-1 file.
 * The root step leaves the emissao element in FNodeLoteRps, and GerarRPS adds to it the invoice's
 * identification, taker, items and deductions. FNodeNfe is the state these steps share: it points
 * at the invoice being built. Missing taker data is reported and flagged in FOcorreramErros while
 * the building goes on.
 */
#include "nfse/rps/TarvoDPGerarArqRPSGovDigital_U.h"
#include "nfse/TarvoTextosNfse_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "xml/nXmlUtils.h"
#include <QSaveFile>
#include <QStringEncoder>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSGovDigital);

QString TTarvoDPGerarArqRPSGovDigital::FormatarDinheiro(const Decimal& AValor)
{
    QString t = AValor.round(2).toString(2);
    if (t.startsWith(QLatin1String("0."))) t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0."))) t.remove(1, 1);
    return t;
}

void TTarvoDPGerarArqRPSGovDigital::CriarXmlDocument()
{
    // The base call comes first because it creates the document the next lines change. The
    // encoding declared here must match the one GravarLoteEmArquivo uses for the bytes, or readers
    // would misread accented letters.
    TTarvoDPGerarArqRPSAbrasf::CriarXmlDocument();
    FXmlDocument->SetEncoding(QStringLiteral("ISO-8859-1"));
    FXmlDocument->SetStandalone(QStringLiteral("yes"));
}

void TTarvoDPGerarArqRPSGovDigital::CriarTagRaiz()
{
    TnXmlNode raiz = FXmlDocument->AddChild(QStringLiteral("GovDigital"));
    raiz.DeclareNamespace(QStringLiteral("xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    raiz.SetAttribute(QStringLiteral("xsi:noNamespaceSchemaLocation"), QStringLiteral("govdigital.xsd"));
    FNodeLoteRps = raiz.AddChild(QStringLiteral("emissao"));
}

void TTarvoDPGerarArqRPSGovDigital::GerarRPS()
{
    // Must run first: it creates the nf-e element in FNodeNfe. In another order the taker and
    // items would land in the previous invoice's element.
    CriarTagsLoteRps();
    CriarTagsTomador();
    CriarTagsServico();
}

void TTarvoDPGerarArqRPSGovDigital::CriarTagsLoteRps()
{
    FNodeNfe = FNodeLoteRps.AddChild(QStringLiteral("nf-e"));
    FNodeNfe.SetChildValue(QStringLiteral("correlacao"), Nota().Numero.Texto().trimmed());
    FNodeNfe.SetChildValue(QStringLiteral("prestacao"), Nota().DataEmissao.Valor.date().toString(QStringLiteral("yyyy-MM-dd")));
    FNodeNfe.SetChildValue(QStringLiteral("exigibilidade"), Complemento().NaturezaOperacaoNota.Texto());
    // "1" means ISS withheld on the items, "2" not withheld.
    FNodeNfe.SetChildValue(QStringLiteral("retido"), QString::fromLatin1(ItemTemIssRetido() ? "1" : "2"));
    FNodeNfe.SetChildValue(QStringLiteral("municipioIncidencia"), QString::number(PegarCodigoMunicipioPrestacaoServico()));
    FNodeNfe.SetChildValue(QStringLiteral("atividade"), PegarCodigoMunicipalValidar());
}

void TTarvoDPGerarArqRPSGovDigital::CriarTagsTomador()
{
    const TnNotaRps& n = Nota();
    TnXmlNode tomador = FNodeNfe.AddChild(QStringLiteral("tomador"));
    tomador.SetChildValue(QStringLiteral("documento"), PegarInscrFederalTomador());
    // The problem is flagged without leaving the method, so a missing address number of the same
    // taker is reported in the same run.
    if (n.TomadorRazao.Nulo) {
        Msg(ntMsgAviso, QStringLiteral("Cliente não possui RAZAO SOCIAL."));
        FOcorreramErros = true;
    }
    tomador.SetChildValue(QStringLiteral("nome"), PegarRazaoSocialTomador());
    tomador.SetChildValue(QStringLiteral("cep"), PegarCEPTomador());
    tomador.SetChildValue(QStringLiteral("logradouro"), PegarEnderTomador(200));
    if (n.TomadorNumero.Nulo) {
        Msg(ntMsgAviso, QStringLiteral("Cliente não possui NUMERO de Endereço:"));
        FOcorreramErros = true;
    }
    tomador.SetChildValue(QStringLiteral("numero"), ForcarTag(n.TomadorNumero.Texto()));
    tomador.SetChildValue(QStringLiteral("complemento"), TarvoTextosNfse::CortarCaracteres(n.TomadorComplemento.Texto(), 60));
    tomador.SetChildValue(QStringLiteral("bairro"), PegarBairroTomador(60));
    tomador.SetChildValue(QStringLiteral("estado"), n.TomadorUf.Texto());
    tomador.SetChildValue(QStringLiteral("municipio"), n.TomadorNomeMunic.Texto());
    tomador.SetChildValue(QStringLiteral("pais"), QStringLiteral("Brasil"));
    tomador.SetChildValue(QStringLiteral("telefone"), PegarTelefoneCliente());
    tomador.SetChildValue(QStringLiteral("email"), PegarEmailTomador());
}

void TTarvoDPGerarArqRPSGovDigital::CriarTagsServico()
{
    // Stays null until the first item of TipoServico 1 turns up, so an invoice with no such item
    // gets no itens element at all.
    TnXmlNode itens;
    for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next()) {
        const TnItemRps& i = Item();
        if (i.TipoServico.Valor != 1) continue;
        if (itens.IsNull()) itens = FNodeNfe.AddChild(QStringLiteral("itens"));
        TnXmlNode item = itens.AddChild(QStringLiteral("item"));
        // A standard description set for the office replaces the text of every item; otherwise the
        // code, description and remark are joined, as in "101 - Limpeza mensal".
        item.SetChildValue(QStringLiteral("descricao"),
                           FCfgEscritorio.DescrPadraoServicos.isEmpty()
                               ? i.CodigoServico.Texto() + QStringLiteral(" - ") + i.DescrServico.Texto() + QStringLiteral(" ") +
                                     i.Observacao.Texto()
                               : FCfgEscritorio.DescrPadraoServicos);
        item.SetChildValue(QStringLiteral("valor"), FormatarDinheiro(i.ValorTotal.Valor));
    }
    QString obs = Nota().Observacao.Texto();
    // The run's remark goes on a line of its own after the note's; one made only of blanks adds
    // nothing.
    if (!FParObservacao.trimmed().isEmpty()) obs += QStringLiteral("\r\n") + FParObservacao;
    FNodeNfe.SetChildValue(QStringLiteral("obs"), obs);
    // The note's values, repeated on every item row.
    const TnNotaRps& n = Nota();
    TnXmlNode deducoes = FNodeNfe.AddChild(QStringLiteral("deducoes"));
    // All six codes are written for each invoice, in this order; a zero value still gives its
    // deducao, with the text ".00".
    const std::pair<const char*, Decimal> valores[] = {
        {"INSS", n.ValorInss.Valor}, {"PIS", n.ValorPis.Valor}, {"COFINS", n.ValorCofins.Valor},
        {"IRRF", n.ValorIrrf.Valor}, {"CSLL", n.ValorCsll.Valor}, {"DESCONTO INCONDICIONAL", n.ValorBonif.Valor}};
    for (const auto& [codigo, valor] : valores) {
        TnXmlNode d = deducoes.AddChild(QStringLiteral("deducao"));
        d.SetAttribute(QStringLiteral("codigo"), QString::fromLatin1(codigo));
        d.SetText(FormatarDinheiro(valor));
    }
}

void TTarvoDPGerarArqRPSGovDigital::GravarLoteEmArquivo()
{
    // The tree has to be cleaned before XML() turns it into text, since later changes would not
    // reach the file.
    TnXmlUtils::LimparNoVazio(FXmlDocument->DocumentElement());
    const QString xml = FXmlDocument->XML();
    QStringEncoder latin1(QStringConverter::Latin1);
    const QByteArray bytes = latin1.encode(xml);
    QSaveFile f(FNomeArquivoLoteRPS);
    // The checks run left to right. A character outside ISO-8859-1, such as "€", sets the
    // encoder's error and stops the run before the file is opened. QSaveFile replaces the target
    // only on commit, so any failure here leaves an earlier file of that name as it was.
    if (latin1.hasError() || !f.open(QIODevice::WriteOnly) || f.write(bytes) < 0 || !f.commit())
        throw EnException(QStringLiteral("Não foi possível gravar o arquivo %1 em ISO-8859-1.").arg(FNomeArquivoLoteRPS));
}
