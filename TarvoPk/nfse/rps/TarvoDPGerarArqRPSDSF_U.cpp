/*
 * Builds one XML lot in memory, writes it to disk and sends it through the NFS-e component.
 * CriarDocumento lays out the header with several elements still empty; GerarRps then adds one RPS
 * per invoice and gathers count, total, date range and last municipality in fields, from which
 * ConcluirDocumento fills the header. GravarLote turns the tree into the final namespaced text,
 * saves it and reloads it, and GerarNFSE reads city and sender back from that document. These
 * steps depend on each other in this order, because the header values are known only after the
 * last RPS.
 */
#include "nfse/rps/TarvoDPGerarArqRPSDSF_U.h"
#include "nfse/TarvoTextosNfse_U.h"
#include "cadastros/nDocumentoFederal.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "nfse/nClienteSoap.h"
#include "nfse/nUtilNFSE.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSDSF);

namespace {

// Two decimals, used for amounts and also for the PIS, COFINS, INSS, IR and CSLL rates; the ISS
// rate goes through AliquotaDSF instead.
QString DinheiroDSF(const Decimal& v) { return TTarvoGerarArqRPS::IntFormatFloat(v, 2); }

QString LetrasEDigitosDSF(const QString& s) { return LimparStrToAlphaNumeric(s, QString(), false, QString()); }

// A rate as the provider's decimal type takes it, whatever the machine's locale.
QString AliquotaDSF(const Decimal& v) { return v.toString(); }

} // namespace

QString PastaLotesGeradosDSF()
{
    return QDir(ConfiguracaoServicoNfse(SnChaveDsfPastaBase, QCoreApplication::applicationDirPath()))
        .filePath(QStringLiteral("NFSe/Geradas"));
}

// The same sender and lot give the same path, so generating a lot again replaces its earlier file:
// GravarLote opens it with Truncate.
QString ArquivoLoteDSF(const QString& ACPFCNPJRemetente, const QString& ALote)
{
    return QDir(PastaLotesGeradosDSF()).filePath(ACPFCNPJRemetente + u'_' + ALote + QStringLiteral(".xml"));
}

TTarvoDPGerarArqRPSDSF::~TTarvoDPGerarArqRPSDSF() = default;

// Clears what GerarRps accumulates, so that a second run on the same object does not start from
// the total or the municipality of the previous one. The date range is not reset here but seeded
// in VerificarPrestador.
void TTarvoDPGerarArqRPSDSF::CarregarParametros()
{
    CarregarParametrosArquivo();
    FPathArquivoGerado.clear();
    FValorTotal = Decimal();
    FUltimoMunicipioPrestacao.clear();
}

void TTarvoDPGerarArqRPSDSF::VerificarPrestador()
{
    if (Nota().InscrMunicEstab.Nulo) RelatarProblema(QStringLiteral("Escritório/Prestador dos serviços sem INSCRIÇÃO MUNICIPAL."));
    // Both ends start at a real invoice date so that GerarRps can widen the range by comparison.
    // Starting at 10 May, invoices of 8 and 12 May give 8 to 12 May. A null QDate sorts before
    // valid dates, so an unseeded start would never be replaced.
    FDataInicio = FDataFim = Nota().DataEmissao.Valor.date();
}

// Returns the new node so that the caller can read back the text it holds; GerarRps fills most of
// the signature parts that way.
TnXmlNode TTarvoDPGerarArqRPSDSF::texto(const TnXmlNode& APai, const char* ANome, const QString& AValor)
{
    const QString nome = QString::fromLatin1(ANome);
    TnXmlNode n = APai.AddChild(nome);
    // Every facet of its schema held (lengths, patterns, enumerations, digits, bounds).
    n.SetText(VerificarNoEsquema(nome, AValor, LimiteNoEsquema(nome, QString())));
    return n;
}

// Creates the header elements in their final order, even those whose value is not known yet, so
// that ConcluirDocumento only has to set texts and the order stays untouched.
void TTarvoDPGerarArqRPSDSF::CriarDocumento()
{
    const TnNotaRps& nota = Nota();
    // The root takes its namespaces when the file is written (GravarLote):
    // every element below it is unqualified.
    FDocumento = std::make_unique<TnXMLDocument>();
    FDocumento->SetVersion(QStringLiteral("1.0"));
    const TnXmlNode raiz = FDocumento->AddChild(QStringLiteral("ReqEnvioLoteRPS"));
    FCabecalho = raiz.AddChild(QStringLiteral("Cabecalho"));
    // CodCidade has to stay the first child and CPFCNPJRemetente the second, because GerarNFSE
    // fetches both by position and not by name.
    texto(FCabecalho, "CodCidade", QString());
    // Filled with zeros to 14 positions, so an 11-digit number gets three in front. GravarLote
    // reads this text again to name the lot file.
    texto(FCabecalho, "CPFCNPJRemetente", PreencherEsquerda(LetrasEDigitosDSF(nota.InscrFederalEstab.Texto()), 14, u'0'));
    texto(FCabecalho, "RazaoSocialRemetente", retirarAcentosEUpperCase(nota.NomeEstab.Texto()));
    texto(FCabecalho, "transacao", QStringLiteral("true"));
    texto(FCabecalho, "dtInicio", QString());
    texto(FCabecalho, "dtFim", QString());
    // A provisional count, replaced by FQtdeRps in ConcluirDocumento.
    texto(FCabecalho, "QtdRPS", QStringLiteral("1"));
    texto(FCabecalho, "ValorTotalServicos", QString());
    // ConcluirDocumento does not touch this element, so the lot goes out with zero deductions
    // whatever its invoices hold.
    texto(FCabecalho, "ValorTotalDeducoes", QStringLiteral("0.00"));
    texto(FCabecalho, "Versao", QStringLiteral("1"));
    texto(FCabecalho, "MetodoEnvio", QStringLiteral("WS"));
    FLote = raiz.AddChild(QStringLiteral("Lote"));
    FLote.SetAttribute(QStringLiteral("Id"), QStringLiteral("lote:"));
}

// Returns the SIAFI code as text. When none can be extracted, the problem is reported with the
// client's code and the result is empty, which the caller still passes on to CidadeTomador.
QString TTarvoDPGerarArqRPSDSF::municipioCliente()
{
    const TnNotaRps& nota = Nota();
    const std::optional<int> codigo = ExtrairCodigoSIAFI(nota.TomadorCodigoFederal.Texto());
    if (codigo) return QString::number(*codigo);
    RelatarProblemaGeracaoRPS(QStringLiteral("Cliente ") + nota.CodigoCliente.Texto()
                                  + QStringLiteral(" com código federal do município inválido :") + nota.TomadorCodigoFederal.Texto(),
                              true);
    return QString();
}

// Adds the current invoice to the lot as one RPS and folds it into the lot's count, total and date
// range. Elements are appended in schema order, so a new one must be inserted at its place in the
// sequence and not simply at the end.
void TTarvoDPGerarArqRPSDSF::GerarRps()
{
    const TnNotaRps& nota = Nota();
    const QString numero = nota.Numero.Texto();
    // Remembered so that the end of the method can tell whether this RPS added problems of its
    // own. With 2 reported before and 3 after, the structure check is told that the RPS already
    // has one; problems of earlier invoices do not count.
    const int relatados = FProblemasRelatados;

    // ---- checks of the client and the invoice
    VerificarTomadorRps([this](const QString& m) { RelatarProblema(m); });
    // Negative gross amounts are reported along with zero ones.
    if (nota.ValorBruto.Valor.sign() <= 0)
        RelatarProblema(QStringLiteral("Nota Fiscal") + numero + QStringLiteral(" com Valor Total = 0,00"));

    // This counter serves twice: it numbers the Id of the RPS ("rps:1", "rps:2") and becomes
    // QtdRPS in the header. It must therefore advance exactly once per RPS element added.
    ++FQtdeRps;
    const bool temComplemento = LocalizarComplementoRps();
    const TnComplementoRps& k = Complemento();
    const QDate emissao = nota.DataEmissao.Valor.date();
    if (emissao < FDataInicio) FDataInicio = emissao;
    if (emissao > FDataFim) FDataFim = emissao;
    const TSomasItensRps somas = SomarItensRps();
    // A gross amount of 1000 with discounts of 50 and reimbursements of 20 gives 1030. This one
    // value feeds the lot total, the items and the signature, which must agree with each other.
    const Decimal valor = nota.ValorBruto.Valor + somas.Descontos - somas.Ressarcimentos;
    FValorTotal += valor;
    // Taking the first item requires a non-empty list; NotaEntraNoLote is what filters invoices
    // without items beforehand. ISS rate, withholdings and their rates below come from this item
    // alone and are not summed over the others.
    const TnItemRps& primeiro = Itens().first();

    // ---- the RPS, its children in the order of the provider's schema
    TnXmlNode rps = FLote.AddChild(QStringLiteral("RPS"));
    rps.SetAttribute(QStringLiteral("Id"), QStringLiteral("rps:") + QString::number(FQtdeRps));
    // Added empty to hold its place as the first child; its text can be computed only after the
    // other elements have supplied their parts.
    TnXmlNode assinatura = rps.AddChild(QStringLiteral("Assinatura"));
    TPartesAssinatura partes;
    // The textual signature parts are read back from the elements just written, so the hash covers
    // what the document carries. Changing one of these elements later without its part would make
    // the two disagree.
    partes.InscricaoMunicipalPrestador = texto(rps, "InscricaoMunicipalPrestador", LimparStrToInteger(nota.InscrMunicEstab.Texto())).Text();
    texto(rps, "RazaoSocialPrestador", retirarAcentosEUpperCase(nota.NomeEstab.Texto()));
    texto(rps, "TipoRPS", QStringLiteral("RPS"));
    partes.SerieRPS = texto(rps, "SerieRPS", QStringLiteral("NF")).Text();
    partes.NumeroRPS = texto(rps, "NumeroRPS", numero).Text();
    partes.DataEmissao = emissao;
    texto(rps, "DataEmissaoRPS", FormatarDateTimeParaXML(nota.DataEmissao.Valor));
    partes.SituacaoRPS = texto(rps, "SituacaoRPS", QStringLiteral("N")).Text();
    texto(rps, "SerieRPSSubstituido", QString());
    texto(rps, "NumeroRPSSubstituido", QStringLiteral("0"));
    texto(rps, "NumeroNFSeSubstituida", QStringLiteral("0"));
    texto(rps, "DataEmissaoNFSeSubstituida", QStringLiteral("1900-01-01"));
    texto(rps, "SeriePrestacao", QStringLiteral("99"));
    // State and municipality are both taken from the Pessoa fields or both from the Tomador
    // fields, depending on whether PessoaUf is null, so a pair is never mixed from two sources.
    const bool pessoa = !nota.PessoaUf.Nulo;
    const QString ufCliente = pessoa ? nota.PessoaUf.Texto() : nota.TomadorUf.Texto();
    const QString municCliente = pessoa ? nota.PessoaCodigoMunic.Texto() : nota.TomadorCodigoMunic.Texto();
    QString inscricaoTomador = QStringLiteral("0000000");
    // The taker's municipal registration is given only when state and municipality both match
    // those of the office. Then "12345" becomes "0012345"; a taker from elsewhere keeps the seven
    // zeros.
    if (ufCliente == nota.UfEscrit.Texto() && municCliente == nota.CodigoMunicEscrit.Texto())
        inscricaoTomador = PreencherEsquerda(LimparStrToInteger(nota.TomadorInscrMunic.Texto()), 7, u'0');
    texto(rps, "InscricaoMunicipalTomador", inscricaoTomador);
    partes.CPFCNPJTomador = texto(rps, "CPFCNPJTomador", LetrasEDigitosDSF(nota.TomadorDoc.Texto())).Text();
    texto(rps, "RazaoSocialTomador", retirarAcentosEUpperCase(TarvoTextosNfse::CortarCaracteres(nota.TomadorRazao.Texto(), 120)));
    texto(rps, "TipoLogradouroTomador", PegarTipoLogradouro(retirarAcentosEUpperCase(TarvoTextosNfse::CortarCaracteres(nota.TomadorLogradouro.Texto(), 10))));
    texto(rps, "LogradouroTomador", retirarAcentosEUpperCase(TarvoTextosNfse::CortarCaracteres(nota.TomadorEndereco.Texto(), 50)));
    texto(rps, "NumeroEnderecoTomador", nota.TomadorNumero.Texto());
    QString tipoBairro, nomeBairro;
    ExtrairTipoBairroENomeBairro(retirarAcentosEUpperCase(TarvoTextosNfse::CortarCaracteres(nota.TomadorBairro.Texto(), 50)), tipoBairro, nomeBairro);
    texto(rps, "TipoBairroTomador", tipoBairro);
    texto(rps, "BairroTomador", nomeBairro);
    texto(rps, "CidadeTomador", municipioCliente());
    texto(rps, "CidadeTomadorDescricao", retirarAcentosEUpperCase(TarvoTextosNfse::CortarCaracteres(nota.TomadorNomeMunic.Texto(), 50)));
    texto(rps, "CEPTomador", LetrasEDigitosDSF(nota.TomadorCep.Texto()));
    texto(rps, "EmailTomador", EmailsAteOLimite(nota.TomadorEmail.Texto(), LimiteNoEsquema(QStringLiteral("EmailTomador")).Maximo));
    // Without a complement the element is left out and the signature part keeps its default. With
    // one, the code is filled on the right, so "6201501" becomes "620150100".
    if (temComplemento)
        partes.CodigoAtividade =
            texto(rps, "CodigoAtividade", PreencherDireita(LimparStrToInteger(k.CodigoCnaeServico.Texto()), 9, u'0')).Text();
    // The first positive rate wins: the item's ISS rate, then its withheld ISS rate, then the
    // default. An item with 0 and 3 gives 3; one with 0 and 0 falls back to FAliquotaISSPadrao.
    Decimal aliquota = FAliquotaISSPadrao;
    if (primeiro.AliqIss.Valor.sign() > 0)
        aliquota = primeiro.AliqIss.Valor;
    else if (primeiro.AliqIssRetido.Valor.sign() > 0)
        aliquota = primeiro.AliqIssRetido.Valor;
    texto(rps, "AliquotaAtividade", AliquotaDSF(aliquota));
    // Decided by the withheld amount, not by the withheld rate: 5.00 withheld gives "R", zero
    // gives "A". The letter also enters the signature.
    partes.TipoRecolhimento =
        texto(rps, "TipoRecolhimento", primeiro.ValorIssRetido.Valor.sign() > 0 ? QStringLiteral("R") : QStringLiteral("A")).Text();
    if (temComplemento && !k.CodigoFederalLocalPrest.Nulo) {
        // Overwritten by each RPS that has a municipality code, so the CodCidade of the header
        // ends up as that of the last such RPS in the lot.
        FUltimoMunicipioPrestacao = texto(rps, "MunicipioPrestacao", QString::number(k.CodigoFederalLocalPrest.Valor)).Text();
        texto(rps, "MunicipioPrestacaoDescricao", retirarAcentosEUpperCase(k.NomeMunicLocalPrest.Texto()));
    } else {
        if (!nota.CodigoFederalEscrit.Nulo)
            FUltimoMunicipioPrestacao = texto(rps, "MunicipioPrestacao", QString::number(nota.CodigoFederalEscrit.Valor)).Text();
        else
            RelatarProblemaGeracaoRPS(QStringLiteral("Municípios da prestação de serviço não possui código federal."), true);
        texto(rps, "MunicipioPrestacaoDescricao", retirarAcentosEUpperCase(nota.NomeMunicEscrit.Texto()));
    }
    if (temComplemento) {
        texto(rps, "Operacao", LetraOperacao(k.NaturezaOperacao.Valor));
        bool ok = false;
        // A text that is not a number leaves ok false and yields an empty element. The blank test
        // below thus catches both an unreadable situation and one for which LetraTributacao
        // returns nothing.
        const int situacao = k.SituacaoTributariaIpm.Texto().trimmed().toInt(&ok);
        partes.Tributacao = texto(rps, "Tributacao", ok ? LetraTributacao(situacao) : QString()).Text();
        if (partes.Tributacao.trimmed().isEmpty())
            RelatarProblemaGeracaoRPS(QStringLiteral("a situação tributária não está definida no Complemento da Nota."), true);
    }
    texto(rps, "ValorPIS", DinheiroDSF(primeiro.ValorPis.Valor));
    texto(rps, "ValorCOFINS", DinheiroDSF(primeiro.ValorCofins.Valor));
    texto(rps, "ValorINSS", DinheiroDSF(primeiro.ValorInss.Valor));
    texto(rps, "ValorIR", DinheiroDSF(primeiro.ValorIrrf.Valor));
    texto(rps, "ValorCSLL", DinheiroDSF(primeiro.ValorCsll.Valor));
    texto(rps, "AliquotaPIS", DinheiroDSF(primeiro.AliqPis.Valor));
    texto(rps, "AliquotaCOFINS", DinheiroDSF(primeiro.AliqCofins.Valor));
    texto(rps, "AliquotaINSS", DinheiroDSF(primeiro.AliqInss.Valor));
    texto(rps, "AliquotaIR", DinheiroDSF(primeiro.AliqIrrf.Valor));
    texto(rps, "AliquotaCSLL", DinheiroDSF(primeiro.AliqCsll.Valor));
    texto(rps, "DescricaoRPS", retirarAcentosEUpperCase(nota.Observacao.Texto() + u' ' + FParObservacao));
    // The schema's area code is a number of up to 3 digits, its phone one of up to 9.
    const auto fone = [this, &rps](const char* campo, const QString& digitos, int limite) {
        texto(rps, campo, VerificarTamanho(campo, digitos, limite));
    };
    fone("DDDPrestador", LimparDddSeparado(nota.DddFoneEstab.Texto(), nota.NumeroFoneEstab.Texto()), 3);
    fone("TelefonePrestador", LimparNumeroTelefone(nota.DddFoneEstab.Texto(), nota.NumeroFoneEstab.Texto()), 9);
    fone("DDDTomador", LimparDddSeparado(nota.TomadorDddFone.Texto(), nota.TomadorNumeroFone.Texto()), 3);
    fone("TelefoneTomador", LimparNumeroTelefone(nota.TomadorDddFone.Texto(), nota.TomadorNumeroFone.Texto()), 9);
    texto(rps, "MotCancelamento", QString());
    gerarItens(rps.AddChild(QStringLiteral("Itens")), valor, somas.Bonificacao);

    partes.Valor = valor;
    // Comes last because the hash needs every part, including the amount set just above. Whatever
    // enters the signature has to be final by this point.
    assinatura.SetText(CalcularHashSHA1(MontarTextoAssinatura(partes)));
    // The RPS within the structure of its type (its texts held above).
    VerificarEstruturaNoEsquema(rps.XML(), FProblemasRelatados > relatados, false, QStringLiteral("Lote"));
}

// Writes the items in one of two ways: a single line with the office's standard description and
// the whole amount, or one line for each item that GastarBonificacao returns.
void TTarvoDPGerarArqRPSDSF::gerarItens(const TnXmlNode& AItens, const Decimal& AValor, const Decimal& ABonificacao)
{
    const TnNotaRps& nota = Nota();
    const auto item = [&](const QString& ADescricao, const QString& AQuantidade, const QString& AUnitario, const Decimal& ATotal) {
        const TnXmlNode i = AItens.AddChild(QStringLiteral("Item"));
        texto(i, "DiscriminacaoServico", retirarAcentosEUpperCase(ADescricao));
        texto(i, "Quantidade", AQuantidade);
        texto(i, "ValorUnitario", AUnitario);
        texto(i, "ValorTotal", DinheiroDSF(ATotal));
    };
    const QString descricaoPadrao = nota.DescrPadraoServicos.Texto();
    // With a standard description, an amount of 1000 and a bonus of 100, one item goes out with
    // quantity 1 and 1000.00 as both unit and total value. If the amount does not exceed the
    // bonus, the invoice takes the item-by-item path, which can report that nothing is left to
    // charge.
    if (!descricaoPadrao.trimmed().isEmpty() && AValor > ABonificacao) {
        item(descricaoPadrao, QStringLiteral("1"), DinheiroDSF(AValor), AValor);
        return;
    }
    const QList<TItemCobrado> cobrados = GastarBonificacao(ABonificacao);
    for (const TItemCobrado& c : cobrados) {
        const long long quantidade = c.Item.Quantidade.Valor.toLongLong();
        QString unitario;
        // Guards the division: 100.00 over 4 gives a unit value of 25.00, while quantity 0 is
        // reported and leaves the unit value empty. The item is added in either case.
        if (quantidade == 0)
            RelatarProblemaGeracaoRPS(QStringLiteral("o serviço ") + c.Item.CodigoServico.Texto() + QStringLiteral(" - ")
                                          + c.Item.DescrServico.Texto()
                                          + QStringLiteral(" tem quantidade 0; o valor unitário não pode ser calculado."),
                                      true);
        else
            unitario = DinheiroDSF(c.Valor / Decimal(quantidade));
        item(c.Item.CodigoServico.Texto() + QStringLiteral(" - ") + c.Item.DescrServico.Texto() + u' ' + c.Item.Observacao.Texto(),
             c.Item.Quantidade.Valor.toString(), unitario, c.Valor);
    }
    // Nothing left to charge means that the bonus consumed the items, so the RPS is refused
    // instead of going out with an empty list.
    if (cobrados.isEmpty()) {
        RelatarProblema(QStringLiteral("RPS ") + nota.Numero.Texto() + QStringLiteral(" (Série ") + nota.Serie.Texto()
                        + QStringLiteral(") com bonificação/desconto maior que faturamento/ressarcimento."));
        // Its items left empty follow from that: not said again.
        RecusarRpsDito();
    }
}

// Fills the header elements from the accumulated fields, by name. It has to run after the last
// GerarRps and before GravarLote, which serialises the tree and then drops the FCabecalho handle.
void TTarvoDPGerarArqRPSDSF::ConcluirDocumento()
{
    // Filled with zeros to four positions, so "123" becomes "0123".
    FCabecalho.ChildNodes(QStringLiteral("CodCidade")).SetText(PreencherEsquerda(FUltimoMunicipioPrestacao, 4, u'0'));
    FCabecalho.ChildNodes(QStringLiteral("ValorTotalServicos")).SetText(DinheiroDSF(FValorTotal));
    FCabecalho.ChildNodes(QStringLiteral("dtInicio")).SetText(FDataInicio.toString(QStringLiteral("yyyy-MM-dd")));
    FCabecalho.ChildNodes(QStringLiteral("dtFim")).SetText(FDataFim.toString(QStringLiteral("yyyy-MM-dd")));
    FCabecalho.ChildNodes(QStringLiteral("QtdRPS")).SetText(QString::number(FQtdeRps));
}

void TTarvoDPGerarArqRPSDSF::GravarLote()
{
    const QString nsLote = NamespaceLote();
    const QString raiz = QStringLiteral("<ns1:ReqEnvioLoteRPS xmlns:ns1=\"") + nsLote.toHtmlEscaped()
                         + QStringLiteral("\" xmlns:tipos=\"") + NamespaceTipos().toHtmlEscaped()
                         + QStringLiteral("\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"")
                         + (nsLote + u' ' + BaseNamespaces() + QStringLiteral("/WsNFe2/xsd/ReqEnvioLoteRPS.xsd")).toHtmlEscaped()
                         + QStringLiteral("\">");
    // Read now because FCabecalho is emptied further down, before the file name is composed.
    const QString cnpj = FCabecalho.ChildNodes(QStringLiteral("CPFCNPJRemetente")).Text();
    QString xml = FDocumento->DocumentElement().XML();
    // The root tag is swapped as text and matches only while the root has no attributes. Giving it
    // one in CriarDocumento would leave the opening tag unreplaced.
    xml = TrocarPrimeiro(xml, QStringLiteral("<ReqEnvioLoteRPS>"), raiz);
    // Cuts the last 18 characters, the length of the closing tag, and so relies on the serialised
    // root ending exactly there, with no line break after it.
    xml.chop(QStringLiteral("</ReqEnvioLoteRPS>").size());
    xml += QStringLiteral("</ns1:ReqEnvioLoteRPS>");
    // The document becomes the lot as written, which the sending reads.
    FCabecalho = TnXmlNode();
    FLote = TnXmlNode();
    // The handles were released first since they point into the tree that is replaced here.
    // Transmitir later hands this reloaded document to GerarNFSE.
    FDocumento->LoadFromXML(xml);

    QDir().mkpath(PastaLotesGeradosDSF());
    FPathArquivoGerado = ArquivoLoteDSF(cnpj, QString::number(FParLote));
    QFile f(FPathArquivoGerado);
    // Failing to write the lot file throws and ends the run of this method, whereas a failed copy
    // further down only shows a message: FArquivoLote refers to the file in the lot folder, not to
    // the copy.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write((xml + QStringLiteral("\r\n")).toUtf8()) < 0)
        throw EnException(QStringLiteral("O arquivo \"%1\" não pôde ser gravado: %2").arg(FPathArquivoGerado, f.errorString()));
    f.close();
    FArquivoLote = FPathArquivoGerado;
    const QString destino = QDir(FParPath).filePath(QFileInfo(FPathArquivoGerado).fileName());
    // When the destination is the lot folder itself, both paths name the same file and the removal
    // would delete the lot just written. Otherwise the old copy has to go first, because
    // QFile::copy does not overwrite.
    if (QFileInfo(destino) != QFileInfo(FPathArquivoGerado)) {
        QFile::remove(destino);
        if (!QFile::copy(FPathArquivoGerado, destino))
            Msg(ntMsgErro, QStringLiteral("O arquivo \"%1\" não pôde ser copiado para \"%2\".").arg(FPathArquivoGerado, destino));
    }
}

// Hands the lot to the component, stores the answer and records the result. A missing
// configuration, no chosen certificate or a blank answer each end it early with a message; nothing
// is recorded for the lot then.
void TTarvoDPGerarArqRPSDSF::GerarNFSE(const TnXMLDocument& AXMLDocument)
{
    TCfgNfse cfg;
    QString url;
    try {
        cfg = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit);
        url = TnUtilNFSE::ExtrairURLDaCfgNfse(cfg, QStringLiteral("URLAmbiente"), false);
    } catch (const EnException& e) {
        Msg(ntMsgErro, e.Message());
        return;
    }
    // Header, city and sender are found by position: first child of the root, then its first and
    // second children, as CriarDocumento laid them out.
    const TnXmlNode cabecalho = AXMLDocument.DocumentElement().ChildNodes(0);
    const QString codCidade = cabecalho.ChildNodes(0).Text();
    const QString remetente = cabecalho.ChildNodes(1).Text();

    const std::shared_ptr<nZelborNFSE_Interface> componente = CriarComponenteNFSeCOM();
    const QString certificado = componente->EscolherCertificado();
    if (certificado.trimmed().isEmpty()) {
        Msg(ntMsgAviso, QStringLiteral("Para enviar o Lote RPS, você deve escolher um certificado da lista."));
        return;
    }
    const auto set = [&componente](const char* ANome, const QString& AValor) {
        componente->SetPropriedade(QString::fromLatin1(ANome), AValor);
    };
    set("TipoAmbiente", cfg.TipoAmbiente);
    set("Operacao", QStringLiteral("Envio"));
    set("CNPJ", remetente);
    set("URL", url);
    set("URL2", url);
    set("Provedor", QStringLiteral("DSFNET"));
    set("CodigoMunicipio", codCidade);
    set("Certificado", certificado);
    set("NumeroLote", QString::number(FParLote));
    // The component works from the properties set above, so all of them must be in place before
    // this call; the answer is fetched only afterwards.
    componente->Executar();
    const QString resposta = componente->Retorno();

    if (resposta.trimmed().isEmpty()) {
        Msg(ntMsgErro, QStringLiteral("Ocorreu um erro desconhecido na tentativa de envio do Lote RPS. Por favor tente novamente"));
        return;
    }
    const QString arquivo = QDir(FParPath).filePath(QStringLiteral("DSF_RETORNO_ENVIO_") + QString::number(FParLote) + u'-'
                                                    + Now().toString(QStringLiteral("yyMMddHHmmsszzz")) + QStringLiteral(".xml"));
    // Saved before it is parsed, so an answer that is not valid XML can still be opened from the
    // path given in the last message. The milliseconds in the name keep repeated sendings of a lot
    // apart.
    TnUtilNFSE::SalvarArquivoComoUTF8(resposta, arquivo);
    // Stays false unless the answer states otherwise, so a parsing error shows its own message and
    // then also ends in the rejection branch.
    bool sucesso = false;
    QString loteCidade;
    try {
        nXMLDocumentResponseWS.LoadFromXML(resposta, arquivo);
        const TnXmlNode cab = nXMLDocumentResponseWS.DocumentElement().ChildNodes(0);
        for (const TnXmlNode& c : cab.ChildNodes()) {
            // Compared by local name, so a namespace prefix in the answer does not matter. The
            // trimmed text must be exactly "true".
            if (c.LocalName() == QLatin1String("Sucesso")) sucesso = c.Text().trimmed() == QLatin1String("true");
            if (c.LocalName() == QLatin1String("NumeroLote")) loteCidade = c.Text().trimmed();
        }
    } catch (const EnException& e) {
        Msg(ntMsgErro, e.Message());
    }
    if (sucesso) {
        // Ties the city's lot number to our lot and its range of invoices before the lot query is
        // started.
        GravarLoteRPSProtocoloSituacao(loteCidade, FParLote, QStringLiteral("2"), FParNumNotaInicio, FParNumNotaFinal);
        Msg(ntMsgConfirmacao, QStringLiteral("O lote RPS número ") + QString::number(FParLote)
                                  + QStringLiteral(" foi enviado com sucesso. O número do Lote RPS no sistema da prefeitura é: ")
                                  + loteCidade + u'.');
        ChamarConsultaLote(certificado);
    } else {
        Msg(ntMsgErro, QStringLiteral("O Lote RPS não pôde ser processado pelo sistema da prefeitura, pois o mesmo possui problemas."));
    }
    Msg(ntMsgInformacao, QStringLiteral("Para maiores informações, consulte o arquivo de retorno: ") + arquivo);
}
