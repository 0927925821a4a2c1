/*
 * Builds, signs and sends a lot in the municipality's own layout, then reads the answer. GerarLote
 * creates the root and header, and the walk over the invoices has GerarRPS append one NFS-e for
 * each. Within an invoice the groups share members: the item group fills the FTotal fields that
 * the total group prints, and the place of taxation is read before both. Each invoice also leaves
 * its access key in FChaves, which GravarLoteRPSProtocolo writes to the database once the lot is
 * accepted. InicializarVariaveis must therefore run before each lot, and CriarWsdlServicoEnviar
 * before MontarRetorno, which needs the answer file's name.
 */
#include "nfse/rps/TarvoDPGerarArqRPSRS0096_U.h"
#include "nfse/TarvoTextosNfse_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "nfse/TarvoWsdlCaxiasSul_U.h"
#include "nfse/nUtilNFSE.h"
#include "xml/nSoapUtils.h"
#include "xml/nXmlUtils.h"
#include <QRandomGenerator>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSRS0096);

namespace {

const QString kCRLFCaxias = QStringLiteral("\r\n");

// Formats for the text only; the amount passed in keeps its full precision.
QString DuasCasasCaxias(const Decimal& v) { return TTarvoGerarArqRPS::IntFormatFloat(v, 2); }

// For elements that occur once in their parent. Groups that repeat, NFS-e and det, go through
// AddChild instead, so that each gets an element of its own.
void DefinirCaxias(const TnXmlNode& pai, const QString& nome, const QString& valor) { pai.ChildNodes(nome).SetText(valor); }

} // namespace

TTarvoDPGerarArqRPSRS0096::TTarvoDPGerarArqRPSRS0096()
{
    // The argument of bounded is itself excluded from the draw.
    SortearCodigo = [] { return QRandomGenerator::global()->bounded(999999999u); };
}

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSRS0096::CriarWsdlServicoEnviar()
{
    auto s = std::make_unique<TWsdlServicoEnviarCaxiasSulRS>(
        TnUtilNFSE::VarNfse(QStringLiteral("URLEnvio"), FParCodigoEscrit, false),
        QStringLiteral("Envio_Lote_") + QString::number(FParLote), FParPath, false);
    // Taken while the service is at hand, because MontarRetorno receives just the answer's text
    // and needs this name for loading it and for its messages.
    FArquivoResposta = s->PegarNomeArqLogResponse();
    return s;
}

void TTarvoDPGerarArqRPSRS0096::InicializarVariaveis()
{
    TTarvoDPGerarArqRPSAbrasfWS::InicializarVariaveis();
    // Set after the base's initialisation, so that nothing done there can undo it.
    FNaoLimparNoVazio = true;
    // Keys left from an earlier lot would otherwise be written to their invoices when this lot is
    // accepted.
    FChaves.clear();
}

QString TTarvoDPGerarArqRPSRS0096::PegarInscrMunicEscrit()
{
    // The loop stops at one character, so a registration made only of zeros is not emptied:
    // "00123" gives "123" and "000" gives "0".
    QString im = TTarvoDPGerarArqRPSAbrasfWS::PegarInscrMunicEscrit();
    while (im.size() > 1 && im.startsWith(u'0')) im.remove(0, 1);
    return im;
}

void TTarvoDPGerarArqRPSRS0096::GerarLote()
{
    // Both settings are copied before the walk, so that they are in place when the first invoice's
    // amounts are worked out.
    FSomarDescontos = FCfgEscritorio.SomarTroco;
    FDeduzirRessarcimentos = FCfgEscritorio.DeduzirRessarcimentos;
    // The order is fixed: the root is added to the document, and the header elements and every
    // NFS-e hang from the root node kept in FNodeLoteRps.
    CriarXmlDocument();
    CriarTagRaiz();
    CriarTagsInicio();
    PercorrerNotasGerarRps();
}

void TTarvoDPGerarArqRPSRS0096::CriarTagRaiz()
{
    FNodeLoteRps = FXmlDocument->AddChild(QStringLiteral("envioLote"));
    FNodeLoteRps.SetAttribute(QStringLiteral("versao"), QStringLiteral("1.0"));
}

void TTarvoDPGerarArqRPSRS0096::CriarTagsInicio()
{
    DefinirCaxias(FNodeLoteRps, QStringLiteral("CNPJ"), PegarInscrFederalEscrit());
    // The moment the lot is generated, not a date of any invoice.
    DefinirCaxias(FNodeLoteRps, QStringLiteral("dhTrans"), Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

QString TTarvoDPGerarArqRPSRS0096::PegarDataEmissao()
{
    return Nota().DataEmissao.Valor.date().toString(QStringLiteral("yyyy-MM-dd"));
}

void TTarvoDPGerarArqRPSRS0096::GerarRPS()
{
    // Read before the groups are built, because CriarTagsDet repeats it in every item and
    // infAdicLT writes it again at the end.
    FLocalTributacao = PegarCodigoMunicRaisLocalTrib(true);
    FNodeInfRps = FNodeLoteRps.AddChild(QStringLiteral("NFS-e")).AddChild(QStringLiteral("infNFSe"));
    FNodeInfRps.SetAttribute(QStringLiteral("versao"), QStringLiteral("1.1"));
    CriarTagsId();
    CriarTagsPrest();
    CriarTagsTomS();
    // Must precede CriarTagsTotal, which prints the sums gathered here and computes none from the
    // invoice itself.
    CriarTagsDet();
    CriarTagsTotal();
    DefinirCaxias(FNodeInfRps, QStringLiteral("infAdicLT"), FLocalTributacao);
    DefinirCaxias(FNodeInfRps, QStringLiteral("infAdicES"), QStringLiteral("N"));
    DefinirCaxias(FNodeInfRps, QStringLiteral("infAdic"), InfAdic());
}

// ==== the document's groups

QString TTarvoDPGerarArqRPSRS0096::CortarSemAcentuacao(const QString& ATexto, int ATam)
{
    // Accents go first and the cut comes last, so the limit applies to the text that is really
    // written.
    return TarvoTextosNfse::CortarCaracteres(LimparAcentuacao(ATexto), ATam);
}

QString TTarvoDPGerarArqRPSRS0096::GerarCodigoNFSe()
{
    // The remainder keeps a replaced SortearCodigo within nine digits, and zeros fill the front: a
    // draw of 42 gives "000000042", and 999999999 gives "000000000".
    return QStringLiteral("%1").arg(SortearCodigo() % 999999999u, 9, 10, QLatin1Char('0'));
}

void TTarvoDPGerarArqRPSRS0096::CriarTagsId()
{
    const TnXmlNode id = FNodeInfRps.ChildNodes(QStringLiteral("Id"));
    // Drawn once and used twice: cNFS-e and the end of the key in refNF must carry the same code,
    // so GerarCodigoNFSe must not be called again for the key.
    const QString codigo = GerarCodigoNFSe();
    DefinirCaxias(id, QStringLiteral("cNFS-e"), codigo);
    DefinirCaxias(id, QStringLiteral("mod"), QStringLiteral("98"));
    DefinirCaxias(id, QStringLiteral("serie"), FParSerieNF);
    DefinirCaxias(id, QStringLiteral("nNFS-e"), QString::number(Nota().Numero.Valor));
    DefinirCaxias(id, QStringLiteral("dEmi"), PegarDataEmissao());
    DefinirCaxias(id, QStringLiteral("hEmi"), Now().toString(QStringLiteral("HH:mm")));
    DefinirCaxias(id, QStringLiteral("tpNF"), QStringLiteral("1"));
    DefinirCaxias(id, QStringLiteral("refNF"), GerarRefNF(codigo));
    DefinirCaxias(id, QStringLiteral("tpImp"), QStringLiteral("1"));
    DefinirCaxias(id, QStringLiteral("tpEmis"), QStringLiteral("N"));
    DefinirCaxias(id, QStringLiteral("canhoto"), QStringLiteral("1"));
    // "2" marks the homologation environment and "1" the other case.
    DefinirCaxias(id, QStringLiteral("ambienteEmi"), EhAmbienteHomologacao() ? QStringLiteral("2") : QStringLiteral("1"));
    DefinirCaxias(id, QStringLiteral("formaEmi"), QStringLiteral("2"));
    DefinirCaxias(id, QStringLiteral("empreitadaGlobal"), QStringLiteral("2"));
}

// Has a side effect: each call appends a key to FChaves, so it must be called exactly once per
// RPS.
QString TTarvoDPGerarArqRPSRS0096::GerarRefNF(const QString& ACodigo)
{
    const int numero = Nota().Numero.Valor;
    // The parts are joined without separators, so their widths matter. With a two-digit state, a
    // 14-digit CNPJ and a series of up to three characters, the key has 2 + 14 + 2 + 3 + 9 + 9 =
    // 39 characters.
    const QString chave = Nota().CodigoIbgeEstadoEstab.Texto() + PegarInscrFederalEscrit() + QStringLiteral("98") +
                          PreencherDireita(FParSerieNF, 3, u'0') + PreencherEsquerda(QString::number(numero), 9, u'0') +
                          ACodigo;
    // Kept for the acceptance of the lot (GravarLoteRPSProtocolo).
    FChaves.append({FParSerieNF, numero, chave});
    return chave;
}

void TTarvoDPGerarArqRPSRS0096::CriarTagsPrest()
{
    const TnNotaRps& n = Nota();
    const TnXmlNode prest = FNodeInfRps.ChildNodes(QStringLiteral("prest"));
    DefinirCaxias(prest, QStringLiteral("CNPJ"), PegarInscrFederalEscrit());
    DefinirCaxias(prest, QStringLiteral("xNome"), CortarSemAcentuacao(PegarRazaoSocialEscrit(), 150));
    DefinirCaxias(prest, QStringLiteral("IM"), PegarInscrMunicEscrit());
    DefinirCaxias(prest, QStringLiteral("xEmail"), CortarSemAcentuacao(PegarEmailPrestadorUnico(), 50));
    const TnXmlNode end = prest.ChildNodes(QStringLiteral("end"));
    DefinirCaxias(end, QStringLiteral("xLgr"),
                  CortarSemAcentuacao(n.TipoLogradouroEstab.Texto() + QStringLiteral(" ") + n.EnderecoEstab.Texto(), 100));
    DefinirCaxias(end, QStringLiteral("nro"), n.NumeroEnderecoEstab.Texto());
    DefinirCaxias(end, QStringLiteral("xCpl"), CortarSemAcentuacao(n.ComplementoEstab.Texto(), 100));
    DefinirCaxias(end, QStringLiteral("xBairro"), CortarSemAcentuacao(n.BairroEstab.Texto(), 100));
    DefinirCaxias(end, QStringLiteral("cMun"), n.CodigoRaisEscrit.Texto());
    // The municipality's name and state are fixed texts, while cMun above comes from the office's
    // record.
    DefinirCaxias(end, QStringLiteral("xMun"), QStringLiteral("Caxias do Sul"));
    DefinirCaxias(end, QStringLiteral("UF"), QStringLiteral("RS"));
    DefinirCaxias(end, QStringLiteral("CEP"), PegarCEPPrestador());
    DefinirCaxias(end, QStringLiteral("cPais"), QStringLiteral("01058"));
    DefinirCaxias(end, QStringLiteral("xPais"), QStringLiteral("Brasil"));
    DefinirCaxias(prest, QStringLiteral("fone"),
                  CortarSemAcentuacao(LimparTelefone(n.DddFoneEstab.Texto(), n.NumeroFoneEstab.Texto()), 14));
    DefinirCaxias(prest, QStringLiteral("regimeTrib"), PegarRegimeTributacao());
}

QString TTarvoDPGerarArqRPSRS0096::PegarRegimeTributacao()
{
    const QString r = Complemento().RegimeEspecialTributacao.Texto();
    // A regime of spaces counts as missing. The value is returned as stored, without trimming.
    if (r.trimmed().isEmpty())
        RelatarProblemaGeracaoRPS(QStringLiteral("Regime Tributação não informado. Verifique o complemento do RPS"), true);
    return r;
}

void TTarvoDPGerarArqRPSRS0096::CriarTagsTomS()
{
    const TnNotaRps& n = Nota();
    const TnXmlNode tom = FNodeInfRps.ChildNodes(QStringLiteral("TomS"));
    // Inscription type 2 selects the CNPJ element; every other value is written as CPF.
    DefinirCaxias(tom, n.TomadorTipoInscr.Valor == 2 ? QStringLiteral("CNPJ") : QStringLiteral("CPF"), PegarInscrFederalTomador());
    DefinirCaxias(tom, QStringLiteral("xNome"), CortarSemAcentuacao(PegarRazaoSocialTomador(), 100));
    const TnXmlNode ender = tom.ChildNodes(QStringLiteral("ender"));
    // The limit is applied again here because the accents are removed after PegarEnderTomador has
    // returned.
    DefinirCaxias(ender, QStringLiteral("xLgr"), CortarSemAcentuacao(PegarEnderTomador(100), 100));
    DefinirCaxias(ender, QStringLiteral("nro"), n.TomadorNumero.Texto());
    DefinirCaxias(ender, QStringLiteral("xCpl"), CortarSemAcentuacao(n.TomadorComplemento.Texto(), 100));
    DefinirCaxias(ender, QStringLiteral("xBairro"), CortarSemAcentuacao(n.TomadorBairro.Texto(), 100));
    DefinirCaxias(ender, QStringLiteral("cMun"), n.TomadorCodigoRais.Texto());
    DefinirCaxias(ender, QStringLiteral("xMun"), CortarSemAcentuacao(n.TomadorNomeMunic.Texto(), 60));
    DefinirCaxias(ender, QStringLiteral("UF"), n.TomadorUf.Texto());
    DefinirCaxias(ender, QStringLiteral("CEP"), LimparStrToAlphaNumeric(n.TomadorCep.Texto(), QStringLiteral("0")));
    DefinirCaxias(ender, QStringLiteral("cPais"), n.TomadorCodigoPais.Texto());
    DefinirCaxias(ender, QStringLiteral("xPais"), PegarNomePaisTomador());
    DefinirCaxias(tom, QStringLiteral("xEmail"), PegarEmailTomadorUnico());
}

QString TTarvoDPGerarArqRPSRS0096::PegarNomePaisTomador()
{
    const QString pais = Nota().TomadorNomePais.Texto();
    // Only the name has this default; cPais is written as recorded.
    return pais.trimmed().isEmpty() ? QStringLiteral("Brasil") : pais;
}

void TTarvoDPGerarArqRPSRS0096::CriarTagsDet()
{
    // The sums are members that outlive the invoice, so without this reset the second invoice's
    // totals would include the first's.
    FTotalBaseCalculo = FTotalISS = FTotalInss = FTotalIR = FTotalCofins = FTotalCsll = FTotalPis = FTotalServicos =
        FTotalDescontos = Decimal();
    // These values belong to the invoice, so they are fetched once and repeated in every item.
    const QString codigoTributacao = PegarCodigoTributacaoMunicipio(true);
    const TnItemDiscriminacaoArray itens = GerarItensDiscriminacao();
    const QString codigoServico = PegarCodigoMunicipalNumeric();
    // Only the text "0" gives "2"; any other content, an empty one included, gives "1".
    const QString verificacao =
        Complemento().EstadoBrasilLocalTrib.Texto() == QStringLiteral("0") ? QStringLiteral("2") : QStringLiteral("1");
    int n = 0;
    for (const TnItemDiscriminacao& i : itens) {
        const TnXmlNode det = FNodeInfRps.AddChild(QStringLiteral("det"));
        DefinirCaxias(det, QStringLiteral("nItem"), QString::number(++n));
        const TnXmlNode serv = det.ChildNodes(QStringLiteral("serv"));
        // Uses the discounted unit price, while vUnit shows the full one. With a price of 100.00,
        // discounted to 90.00, and a quantity of 2, vUnit is "100.00" and vServ "180.00".
        const Decimal valorServico = i.ValorUnitarioDescontado * i.Quantidade;
        // Captures this item's serv by reference, so it must stay inside the loop body.
        const auto valor = [&](const char* nome, const Decimal& v) { DefinirCaxias(serv, QString::fromLatin1(nome), DuasCasasCaxias(v)); };
        DefinirCaxias(serv, QStringLiteral("cServ"), codigoTributacao);
        DefinirCaxias(serv, QStringLiteral("cLCServ"), codigoServico);
        DefinirCaxias(serv, QStringLiteral("xServ"), CortarSemAcentuacao(i.Descricao, 256));
        DefinirCaxias(serv, QStringLiteral("localTributacao"), FLocalTributacao);
        DefinirCaxias(serv, QStringLiteral("localVerifResServ"), verificacao);
        DefinirCaxias(serv, QStringLiteral("uTrib"), QStringLiteral("UN"));
        DefinirCaxias(serv, QStringLiteral("qTrib"), i.Quantidade.toString());
        valor("vUnit", i.ValorUnitario);
        valor("vServ", valorServico);
        valor("vDesc", i.DescontoIncondicionado);
        valor("vBCISS", i.BaseIss);
        valor("pISS", i.AliqIss);
        valor("vISS", i.ValorIss);
        valor("vBCINSS", i.BaseInss);
        valor("pRetINSS", i.AliqInss);
        valor("vRetINSS", i.ValorInss);
        valor("vRed", Decimal());
        valor("vBCRetIR", i.BaseIr);
        valor("pRetIR", i.AliqIr);
        valor("vRetIR", i.ValorIr);
        valor("vBCCOFINS", i.BaseCofins);
        valor("pRetCOFINS", i.AliqCofins);
        valor("vRetCOFINS", i.ValorCofins);
        valor("vBCCSLL", i.BaseCsll);
        valor("pRetCSLL", i.AliqCsll);
        valor("vRetCSLL", i.ValorCsll);
        valor("vBCPISPASEP", i.BasePis);
        valor("pRetPISPASEP", i.AliqPis);
        valor("vRetPISPASEP", i.ValorPis);
        // The one group here that is left out rather than written with zeros: without retained ISS
        // the item has no ISSST.
        if (i.ValorIssRetido > Decimal(0)) {
            const TnXmlNode st = det.ChildNodes(QStringLiteral("ISSST"));
            DefinirCaxias(st, QStringLiteral("vBCST"), DuasCasasCaxias(i.BaseIssRetido));
            DefinirCaxias(st, QStringLiteral("pISSST"), DuasCasasCaxias(i.AliqIssRetido));
            DefinirCaxias(st, QStringLiteral("vISSST"), DuasCasasCaxias(i.ValorIssRetido));
        }
        // The sums add the amounts themselves, not the two-decimal texts written above. A new
        // total needs its line here, its reset at the top and its element in CriarTagsTotal.
        FTotalDescontos += i.DescontoIncondicionado;
        FTotalServicos += valorServico;
        FTotalBaseCalculo += i.BaseIss;
        FTotalISS += i.ValorIss;
        FTotalInss += i.ValorInss;
        FTotalIR += i.ValorIr;
        FTotalCofins += i.ValorCofins;
        FTotalCsll += i.ValorCsll;
        FTotalPis += i.ValorPis;
    }
}

void TTarvoDPGerarArqRPSRS0096::CriarTagsTotal()
{
    const TnXmlNode total = FNodeInfRps.ChildNodes(QStringLiteral("total"));
    // Already net of the unconditional discount, since each item was summed at its discounted
    // price; vDesc must not be subtracted again.
    DefinirCaxias(total, QStringLiteral("vServ"), DuasCasasCaxias(FTotalServicos));
    DefinirCaxias(total, QStringLiteral("vRedBCCivil"), DuasCasasCaxias(Decimal()));
    DefinirCaxias(total, QStringLiteral("vDesc"), DuasCasasCaxias(FTotalDescontos));
    DefinirCaxias(total, QStringLiteral("vtNF"), DuasCasasCaxias(FTotalServicos));
    // Only these five withholdings are subtracted. Services of 1000.00 with PIS 6.50, COFINS
    // 30.00, CSLL 10.00, IR 15.00 and no INSS give "938.50".
    DefinirCaxias(total, QStringLiteral("vtLiq"),
                  DuasCasasCaxias(FTotalServicos - (FTotalPis + FTotalCofins + FTotalCsll + FTotalInss + FTotalIR)));
    const TnXmlNode ret = total.ChildNodes(QStringLiteral("Ret"));
    DefinirCaxias(ret, QStringLiteral("vRetIR"), DuasCasasCaxias(FTotalIR));
    DefinirCaxias(ret, QStringLiteral("vRetPISPASEP"), DuasCasasCaxias(FTotalPis));
    DefinirCaxias(ret, QStringLiteral("vRetCOFINS"), DuasCasasCaxias(FTotalCofins));
    DefinirCaxias(ret, QStringLiteral("vRetCSLL"), DuasCasasCaxias(FTotalCsll));
    DefinirCaxias(ret, QStringLiteral("vRetINSS"), DuasCasasCaxias(FTotalInss));
    const TnXmlNode iss = total.ChildNodes(QStringLiteral("ISS"));
    DefinirCaxias(iss, QStringLiteral("vBCISS"), DuasCasasCaxias(FTotalBaseCalculo));
    DefinirCaxias(iss, QStringLiteral("vISS"), DuasCasasCaxias(FTotalISS));
}

QString TTarvoDPGerarArqRPSRS0096::InfAdic()
{
    QString vencimento;
    // Earlier steps may have moved the item cursor. Going back to the first row makes that item's
    // payment term decide for the whole invoice.
    if (curSERVICONOTAITEM) curSERVICONOTAITEM->First();
    if (Item().VistaPrazo.Valor == 2) {
        const QDate d = PegarDataVencimentoNF(FParCodigoEscrit, Nota().Numero.Valor, FParSerieNF);
        // Without a valid due date the text stays empty, and the additional information begins
        // with the observation.
        if (d.isValid()) vencimento = QStringLiteral("Vencimento: ") + d.toString(QStringLiteral("dd/MM/yyyy")) + kCRLFCaxias;
    }
    QString texto = IntercalarStringsComSeparador({vencimento, Nota().Observacao.Variante(), FParObservacao}, kCRLFCaxias);
    // Each line break grows from two characters to the four of "\s\n", so this must precede the
    // cut for the 256 limit to hold.
    texto.replace(kCRLFCaxias, QStringLiteral("\\s\\n"));
    return LimparTextoDocumento(TarvoTextosNfse::CortarCaracteres(texto, 256));
}

// ==== signing, sending and the answer

QString TTarvoDPGerarArqRPSRS0096::ChamarAssinar(const QString& ALote, const QString& ACertificado)
{
    // Signed where the service reads it: in the request's envelope, whose
    // namespaces are in scope of the lot's canonical form there.
    // The signature goes last in envioLote.
    return AssinarNaRequisicao(ALote, TnSoapUtils::EnveloparParaSoapPadrao(AdicionarCabecalho(ALote)), [&](const QString& xml) {
        // Runs on the enveloped request, not on the bare lot, so the element to sign has to be
        // named.
        return TnUtilNFSE::AssinarXml2(xml, QStringLiteral("envioLote"), ACertificado, QStringLiteral("envioLote"),
                                       QStringLiteral("TransformEnvelopedSignature"));
    });
}

// ChamarAssinar signs the lot inside this wrapper, so a changed prefix or namespace here changes
// what the signature covers. The lot goes in as markup, unescaped, and so must not begin with an
// XML declaration.
QString TTarvoDPGerarArqRPSRS0096::AdicionarCabecalho(const QString& ALote)
{
    return QStringLiteral("<tns:enviarLoteNotas xmlns:tns=\"") + NamespaceCaxiasSul().toHtmlEscaped() +
           QStringLiteral("\"><xml>") + ALote + QStringLiteral("</xml></tns:enviarLoteNotas>");
}

// Decides on `sit` first and returns early from each failure, so Sucesso is set on one path only,
// after the protocol has been found.
TRetornoWS TTarvoDPGerarArqRPSRS0096::MontarRetorno(const QString& AResposta)
{
    TRetornoWS r;
    nXMLDocAux2.LoadFromXML(AResposta, FArquivoResposta);
    const TnXmlNode raiz = nXMLDocAux2.DocumentElement();
    // Looked up by name from the root, so the reading does not spell out the levels that wrap the
    // answer.
    const TnXmlNode sit = TnUtilNFSE::PegarNodePorNome(raiz, QStringLiteral("sit"));
    if (sit.IsNull()) {
        r.Mensagens << SnRS0096SemSituacao.arg(FArquivoResposta);
        return r;
    }
    if (sit.Text().trimmed() == QStringLiteral("100")) {
        const TnXmlNode protocolo = TnUtilNFSE::PegarNodePorNome(raiz, QStringLiteral("cLote"));
        // A blank protocol counts as missing, because the protocol is what gets recorded for an
        // accepted lot.
        if (protocolo.IsNull() || protocolo.Text().trimmed().isEmpty()) {
            r.Mensagens << SnRS0096SemProtocolo.arg(FArquivoResposta);
            return r;
        }
        r.Sucesso = true;
        r.NumeroLote = FParLote;
        r.Protocolo = protocolo.Text().trimmed();
        const TnXmlNode recebimento = TnUtilNFSE::PegarNodePorNome(raiz, QStringLiteral("dhRecbto"));
        // The receipt time is optional: an answer without it is still accepted and leaves
        // DataRecebimento unset.
        if (!recebimento.IsNull()) r.DataRecebimento = TnUtilNFSE::DateTimeXMLToDateTime(recebimento.Text());
        return r;
    }
    QStringList motivos;
    const TnXmlNode mot = TnUtilNFSE::PegarNodePorNome(raiz, QStringLiteral("mot"));
    if (!mot.IsNull())
        for (const TnXmlNode& m : mot.ChildNodes()) motivos << m.Text();
    // All reasons form a single message: "A" and "B" give "A - B".
    r.Mensagens << motivos.join(QStringLiteral(" - "));
    return r;
}

void TTarvoDPGerarArqRPSRS0096::GravarLoteRPSProtocolo(const QString& AProtocolo, int ANumeroLote)
{
    // Opened before the base writes the protocol row, so that this row and the invoices' codes
    // belong to the same transaction.
    TnTransacaoScope transacao;
    TTarvoDPGerarArqRPSAbrasfWS::GravarLoteRPSProtocolo(AProtocolo, ANumeroLote);
    // An invoice that has its NFS-e keeps its verification code.
    for (const TnChaveRps& c : FChaves)
        ExecutarSQLDireto(QStringLiteral("UPDATE SERVICONOTACOMPLEM SET NFSECODIGOVERIF = ? WHERE CODIGOESCRIT = ? AND "
                                         "SERIENS = ? AND NUMERONS = ? AND NFSENUMERO IS NULL"),
                          {c.Chave, FParCodigoEscrit, c.Serie, c.Numero});
    // Reached only after every key has been written; an exception in the loop skips it.
    transacao.Commit();
}
