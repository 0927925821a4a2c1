/*
 * Creates one XML request per RPS and saves each in a file of its own. CriarDocumento empties the
 * lists of the run, NotaEntraNoLote filters the invoices, GerarRps builds a request and keeps its
 * text in FXMLRequisicoesArray, GravarLote writes those texts under consecutive numbers and
 * InformarArquivoGravado lists the files. The requests stay in memory until GravarLote.
 * GerarItensDiscriminacao merges the service lines by IdCNAE, so a request has one item per code.
 */
#include "nfse/rps/TarvoDPGerarArqRPSSC0088_U.h"
#include "nfse/TarvoTextosNfse_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSSoftplan_U.h"
#include "nfse/rps/TarvoXMLNFSeFlorianopolisSC_U.h"
#include "nfse/TarvoRESTSoftplan_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSSC0088);

namespace {
QString DoisDecimaisSC0088(const Decimal& v) { return TTarvoGerarArqRPS::IntFormatFloat(v, 2); }
// A value LimparNoVazio keeps although zero or empty.
QString MantidoSC0088(const QString& v) { return QStringLiteral("{exc}") + v + QStringLiteral("{/exc}"); }
} // namespace

TnItemDiscriminacaoArray TTarvoDPGerarArqRPSSC0088::GerarItensDiscriminacao()
{
    TnItemDiscriminacaoArray linhas = TTarvoGeradorMonolitico::GerarItensDiscriminacao();
    // No line or a single one goes back as the base made it, without the amount that the grouping
    // adds to the description.
    if (linhas.size() < 2) return linhas;
    // Sorts by IdCNAE so that equal codes stand together; the loop below compares a line with the
    // last group alone and would otherwise open a second group for the same code.
    for (qsizetype i = 0; i < linhas.size(); ++i)
        for (qsizetype j = i + 1; j < linhas.size(); ++j)
            if (linhas[j].IdCNAE < linhas[i].IdCNAE) linhas.swapItemsAt(i, j);

    TnItemDiscriminacaoArray grupos;
    auto fechar = [&grupos] {
        TnItemDiscriminacao& g = grupos.last();
        // Each description was added with "| " in front, so the first separator is removed when
        // the group ends.
        g.Descricao.remove(0, 1);
        // Until here the field holds the group's total, and the division turns it into an average
        // unit value. A zero quantity leaves the total in place and avoids dividing by zero.
        if (!g.Quantidade.isZero()) g.ValorUnitarioDescontado = g.ValorUnitarioDescontado / g.Quantidade;
    };
    for (const TnItemDiscriminacao& l : linhas) {
        if (grupos.isEmpty() || grupos.last().IdCNAE != l.IdCNAE) {
            if (!grupos.isEmpty()) fechar();
            TnItemDiscriminacao g;
            g.IdCNAE = l.IdCNAE;
            // The activity code of the group is that of its first line after sorting.
            g.CodigoAtividade = l.CodigoAtividade;
            grupos.append(g);
        }
        TnItemDiscriminacao& g = grupos.last();
        // Quantities 2 at 10.00 and 3 at 20.00 add up to 80.00 over 5, so the group closes with a
        // unit value of 16.00.
        const Decimal valor = l.ValorUnitarioDescontado * l.Quantidade;
        g.Descricao += QStringLiteral("| ") + l.Descricao + QStringLiteral("R$ ") + DoisDecimaisSC0088(valor);
        g.Quantidade += l.Quantidade;
        g.ValorUnitarioDescontado += valor;
    }
    // The loop closes a group when the next one opens, so the last is closed here. One exists,
    // since at least two lines reached this point.
    fechar();
    return grupos;
}

QString TTarvoDPGerarArqRPSSC0088::MontarDescrVencimentoObs()
{
    return TTarvoDPGerarArqRPSSoftplan::DadosAdicionaisFlorianopolis(*this, TTarvoGeradorMonolitico::MontarDescrVencimentoObs());
}

QString TTarvoDPGerarArqRPSSC0088::PegarAEDF()
{
    const QString aedf = Nota().AedfEscrit.Texto();
    TCfgNfse cfg;
    // The office's configuration is looked up only for a blank AEDF; otherwise ValidarAEDF
    // receives a default one.
    if (aedf.trimmed().isEmpty()) cfg = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit);
    return TRestServicoSoftplan::ValidarAEDF(aedf, cfg, false);
}

qint64 TTarvoDPGerarArqRPSSC0088::PegarCFPS()
{
    const QString cfps = TTarvoDPGerarArqRPSSoftplan::CfpsDoContrato(*this);
    // A null CFPS on the invoice gives 0 without a report, while a text that is not a number is
    // reported and also gives 0.
    if (Nota().Cfps.Nulo) return 0;
    bool ok = false;
    const qint64 r = cfps.trimmed().toLongLong(&ok);
    if (ok) return r;
    RelatarProblemaGeracaoRPS(QStringLiteral("O contrato com o cliente ") + Nota().CodigoCliente.Texto()
                                  + QStringLiteral(" possui um valor de CFPS inválido (") + cfps
                                  + QStringLiteral("). O mesmo deve ser numérico."),
                              true);
    return 0;
}

void TTarvoDPGerarArqRPSSC0088::CriarDocumento()
{
    // The three lists grow with each RPS, so leftovers would be written again by GravarLote or
    // taken for repeated identifications.
    FXMLRequisicoesArray.clear();
    FNomesArquivosGerados.clear();
    FIdentificacoes.clear();
}

bool TTarvoDPGerarArqRPSSC0088::NotaEntraNoLote()
{
    // The pointer is tested before its use; an invoice without items counts as cancelled.
    if (!curSERVICONOTAITEM || curSERVICONOTAITEM->IsEmpty()) {
        RelatarProblemaGeracaoRPS(QStringLiteral("Não foi possível gerar a requisição pois RPS já está cancelado."), false);
        return false;
    }
    if (!LocalizarComplementoRps()) {
        RelatarProblemaGeracaoRPS(QStringLiteral("Requisição não gerada pois RPS não possui complemento cadastrado."), false);
        return false;
    }
    // Leaves the item cursor on the first row for the code that reads Item() next.
    curSERVICONOTAITEM->First();
    return true;
}

void TTarvoDPGerarArqRPSSC0088::GerarRps()
{
    ++FQtdeRps;
    const TnNotaRps& nota = Nota();
    const TnXmlNoTipado req = CriarDocumentoRequisicao();
    // The percentage becomes a fraction with four decimals: 2.5 is sent as 0.025.
    const Decimal aliquota = RoundValor(PegarAliquota() / Decimal(100), 4);
    const Decimal total = CalcularValorTotalNota();

    // ---- the header
    req.DefinirTexto(QStringLiteral("Versao"), QStringLiteral("2.0"));
    req.DefinirTexto(QStringLiteral("TipoSistema"), EhAmbienteHomologacao() ? QStringLiteral("0") : QStringLiteral("1"));
    // Series and number are cut to 10 characters together, so long numbers can coincide:
    // "1_123456780" and "1_123456789" both become "1_12345678". The check below catches this.
    const QString identificacao = (nota.Serie.Texto() + u'_' + nota.Numero.Texto()).left(10);
    // The municipality tells requests apart by it: a second one would
    // stand for the first.
    if (FIdentificacoes.contains(identificacao))
        RelatarProblemaGeracaoRPS(QStringLiteral("A identificação \"") + identificacao
                                      + QStringLiteral("\" da requisição repete a de outro RPS desta geração."),
                                  true);
    FIdentificacoes.insert(identificacao);
    req.DefinirTexto(QStringLiteral("Identificacao"), identificacao);
    const TnXmlNoTipado aedf = req.Filho(QStringLiteral("AEDF"));
    aedf.DefinirTexto(QStringLiteral("AEDF"), PegarAEDF());
    aedf.DefinirTexto(QStringLiteral("TipoAedf"), QStringLiteral("NORMAL"));
    // The issue date is the day of generation, not the date of the invoice.
    req.DefinirTexto(QStringLiteral("DataEmissao"), Now().toString(QStringLiteral("yyyy-MM-dd")));
    req.DefinirTexto(QStringLiteral("CFPS"), QString::number(PegarCFPS()));

    // ---- the services
    const TnXmlNoTipado servico = req.Filho(QStringLiteral("DadosServico"));
    const int cst = Complemento().SituacaoTributariaIpm.Texto().trimmed().toInt();
    for (const TnItemDiscriminacao& l : GerarItensDiscriminacao()) {
        const TnXmlNoTipado item = servico.Adicionar();
        item.DefinirTexto(QStringLiteral("IdCNAE"), QString::number(l.IdCNAE));
        item.DefinirTexto(QStringLiteral("CodigoAtividade"), QString::number(l.CodigoAtividade));
        item.DefinirTexto(QStringLiteral("DescricaoServico"), l.Descricao);
        item.DefinirTexto(QStringLiteral("CST"), QString::number(cst));
        // Marked so that a zero rate survives LimparNoVazio at the end.
        item.DefinirTexto(QStringLiteral("Aliquota"), MantidoSC0088(aliquota.toString()));
        item.DefinirTexto(QStringLiteral("ValorUnitario"), DoisDecimaisSC0088(l.ValorUnitarioDescontado));
        item.DefinirTexto(QStringLiteral("Quantidade"), l.Quantidade.toString());
        // Multiplies the unrounded unit value, not the two-decimal text written just above.
        item.DefinirTexto(QStringLiteral("ValorTotal"), DoisDecimaisSC0088(l.ValorUnitarioDescontado * l.Quantidade));
    }
    // Without a rate there is no taxable base, and the zero is marked so that the tag stays in the
    // request.
    servico.DefinirTexto(QStringLiteral("BaseCalculo"), aliquota > Decimal(0) ? DoisDecimaisSC0088(total)
                                                                             : MantidoSC0088(QStringLiteral("0.00")));
    // Item() reads the row under the cursor, so the ISS amounts below are those of the last item.
    curSERVICONOTAITEM->Last();
    servico.DefinirTexto(QStringLiteral("ValorISSQN"),
                         MantidoSC0088(DoisDecimaisSC0088(Item().ValorIss.Valor + Item().ValorIssRetido.Valor)));
    servico.DefinirTexto(QStringLiteral("ValorTotalServicos"), DoisDecimaisSC0088(total));
    servico.DefinirTexto(QStringLiteral("DadosAdicionais"), MontarDescrVencimentoObs());

    // ---- the taker
    const TnXmlNoTipado tomador = req.Filho(QStringLiteral("Tomador"));
    const TnXmlNoTipado identTomador = tomador.Filho(QStringLiteral("IdentificacaoTomador"));
    // Inscription type 1 goes in the CPF tag and other types in the CNPJ tag.
    identTomador.Filho(QStringLiteral("DocIdTomador"))
        .Filho(QStringLiteral("CPFCNPJ"))
        .DefinirTexto(nota.TomadorTipoInscr.Valor == 1 ? QStringLiteral("CPF") : QStringLiteral("CNPJ"), PegarInscrFederalTomador());
    identTomador.DefinirTexto(QStringLiteral("InscricaoMunicipal"), nota.TomadorInscrMunic.Texto().trimmed());
    tomador.DefinirTexto(QStringLiteral("RazaoSocial"), TarvoTextosNfse::CortarCaracteres(nota.TomadorRazao.Texto(), 80));
    const TnXmlNoTipado endereco = tomador.Filho(QStringLiteral("Endereco"));
    endereco.DefinirTexto(QStringLiteral("Logradouro"), PegarEnderTomador(80));
    endereco.DefinirTexto(QStringLiteral("NumeroEndereco"), nota.TomadorNumero.Texto());
    endereco.DefinirTexto(QStringLiteral("ComplementoEndereco"), TarvoTextosNfse::CortarCaracteres(nota.TomadorComplemento.Texto(), 30));
    endereco.DefinirTexto(QStringLiteral("Bairro"), PegarBairroTomador(60));
    endereco.Filho(QStringLiteral("Municipio"))
        .DefinirTexto(QStringLiteral("CodigoMunicipio"), QString::number(PegarCodigoRaisMunicipioTomador()));
    endereco.Filho(QStringLiteral("CodigoPostal")).DefinirTexto(QStringLiteral("CEP"), PegarCEPTomador());
    endereco.DefinirTexto(QStringLiteral("UF"), nota.TomadorUf.Texto());
    const TnXmlNoTipado contato = tomador.Filho(QStringLiteral("Contato"));
    contato.DefinirTexto(QStringLiteral("Email"), PegarEmailTomador(80));
    // Fourteen digits fit a 64-bit integer, and an empty phone converts to 0.
    const qint64 telefone = LimparTelefone(nota.TomadorDddFone.Texto(), nota.TomadorNumeroFone.Texto()).left(14).toLongLong();
    contato.DefinirTexto(QStringLiteral("Telefone"), QString::number(telefone));

    // Runs once all the tags are filled and before the text is taken; values wrapped by
    // MantidoSC0088 are kept even when zero.
    TnXmlUtils::LimparNoVazio(req.No());
    FXMLRequisicoesArray.append(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + req.XML());
}

void TTarvoDPGerarArqRPSSC0088::GravarLote()
{
    for (qsizetype i = 0; i < FXMLRequisicoesArray.size(); ++i) {
        // Each request takes its own lot number: from 100, three requests give Requisicao_100 to
        // Requisicao_102.
        const QString lote = QString::number(FParLote + i);
        FNomesArquivosGerados.append(CriarArquivoNomeTemporal(FXMLRequisicoesArray.at(i), FParPath, QStringLiteral("xml"),
                                                              QStringLiteral("Requisicao_") + lote, true));
    }
    FArquivoLote = FNomesArquivosGerados.isEmpty() ? QString() : FNomesArquivosGerados.last();
    // The last number used, so that 100 with three RPS gives 102. It relies on GerarRps counting
    // one RPS for each request it appends.
    FNumeroLote = QString::number(FParLote + FQtdeRps - 1);
}

void TTarvoDPGerarArqRPSSC0088::InformarArquivoGravado()
{
    TnMensagem& pai = MsgTree().Add(ntMsgConfirmacao, QString::number(FQtdeRps)
                                                          + QStringLiteral(" requisições de emissão de NFS-e foram geradas com sucesso"));
    // Each generated file becomes a child line of the confirmation.
    for (const QString& nome : FNomesArquivosGerados) TnMsgTree::AddFilho(pai, ntMsgInformacao, nome);
}
