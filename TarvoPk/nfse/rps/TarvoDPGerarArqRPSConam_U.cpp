/*
 * Builds the Conam lot as an XML document, wraps it in a SOAP 1.1 envelope and interprets the web
 * service's answer. GerarLote lays down the header and walks the invoices; GerarRPS then adds one
 * Reg20Item per invoice and feeds the running totals and date range held in the object's fields.
 * Those fields are complete only after the walk, so the Reg90 block and the period dates are
 * written last. For sending, GerarNFSe sets the envelope template and hands over to the inherited
 * chain, which the remaining overrides adapt to this provider.
 */
#include "nfse/rps/TarvoDPGerarArqRPSConam_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoNfseClasses_U.h"
#include "nfse/TarvoWsdlGenerico_U.h"
#include "nfse/nConfiguradorCamposNFSe.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "data/nClientDataSet.h"
#include "xml/nSoapUtils.h"
#include "xml/nWexlaUtils.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSConam);

namespace {

// Appends a child and returns it, so the same helper makes both leaves and containers. With an
// empty value the element is still created, just without text.
TnXmlNode conamFilho(const TnXmlNode& pai, const char* nome, const QString& valor = QString())
{
    TnXmlNode no = pai.AddChild(QString::fromLatin1(nome));
    if (!valor.isEmpty()) no.SetText(valor);
    return no;
}

// An invalid date gives an empty string, so a period date that no invoice has set leaves its
// element without text.
QString conamData(const QDateTime& d) { return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

} // namespace

QString TTarvoDPGerarArqRPSConam::TemplateEnvio()
{
    // The default namespace declared on ws_nfe.PROCESSARPS also covers the lot put in place of the
    // marker, as long as its elements carry no prefix or declaration of their own.
    return QStringLiteral("<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + SnSoap11Envelope +
           QStringLiteral("\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"") + SnNsXsi +
           QStringLiteral("\"><SOAP-ENV:Body><ws_nfe.PROCESSARPS xmlns=\"NFe\">{{template}}</ws_nfe.PROCESSARPS>"
                          "</SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

QString TTarvoDPGerarArqRPSConam::FormatarValor(const Decimal& AValor)
{
    // Rounding comes first, then toString(2) pads to two places and the point becomes a comma:
    // 1200.5 gives "1200,50" and 0 gives "0,00". No thousands separator is added.
    return AValor.round(2).toString(2).replace(u'.', u',');
}

QString TTarvoDPGerarArqRPSConam::PegarTipoLogradouro(const QString& ATipo)
{
    const QString tipo = ATipo.toUpper().trimmed();
    static const QStringList tipos{QStringLiteral("RUA"), QStringLiteral("AVENIDA"), QStringLiteral("PRACA"),
                                   QStringLiteral("ALAMEDA")};
    // " avenida " comes out as "AVENIDA", while "TRAVESSA" or an empty type falls back to "RUA".
    return TTarvoDMRemessa::TextoEmLista(tipo, tipos) ? tipo : QStringLiteral("RUA");
}

QString TTarvoDPGerarArqRPSConam::DiscriminacaoEmUmaLinha(const QString& ATexto)
{
    // The discrimination keeps a lone CR for each line break; a CR LF or LF
    // from the office's texts is one break too.
    QString r = ATexto;
    // The pair has to be replaced before the single characters; otherwise one CR LF would count as
    // two breaks and leave four backslashes instead of two.
    r.replace(QStringLiteral("\r\n"), QStringLiteral("\\\\"));
    r.replace(u'\r', QStringLiteral("\\\\"));
    r.replace(u'\n', QStringLiteral("\\\\"));
    return r;
}

// Month and year together form the key that tells periods apart: 05/03/2024 gives "032024", so the
// same month of another year differs.
QString TTarvoDPGerarArqRPSConam::PegarPeriodoNota() { return Nota().DataEmissao.Valor.toString(QStringLiteral("MMyyyy")); }

QString TTarvoDPGerarArqRPSConam::PegarAlqIssSN_IP()
{
    // Empty or non-numeric text converts to 0 and so takes the branch without a rate. Only 4 and 6
    // send the office's standard ISS rate.
    const int situacao = Nota().SituacaoTributariaIpm.Texto().trimmed().toInt();
    return ForcarTag(situacao == 4 || situacao == 6 ? FormatarValor(FCfgEscritorio.AliquotaIssPadrao) : QString());
}

void TTarvoDPGerarArqRPSConam::GerarLote()
{
    FTemMaisDeUmaNotaPorPeriodo = false;
    // The invoice that is current when the lot opens sets the period; GerarRPS compares the others
    // with it.
    FPeriodoAtual = PegarPeriodoNota();
    FDataIni = FDataFim = QDateTime();
    // GerarRPS and AdicionarReg30Item only add to these figures, so without this reset a second
    // lot built by the same object would include the first one's totals.
    FReg90ValorNFS = FReg90ValorISS = FReg90ValorDed = FReg90ValorIssRetTom = FReg90ValorTributos = Decimal();
    FReg90QtdReg30 = FReg90QtdRegNormal = 0;
    CriarXmlDocument();

    // Taken from the invoice current at this point and written once in the header, so it stands
    // for the whole lot.
    const QString situacao = Nota().SituacaoTributariaIpm.Texto();
    // A situation outside the list warns and raises the error flag, but does not stop the method:
    // the document is still built to the end.
    if (!ContemValorNaLista(situacao, TnConfiguradorCamposNFSe::GetListaSituacaoTributariaConam())) {
        Msg(ntMsgAviso, SnConamSituacaoTributaria);
        FOcorreramErros = true;
    }

    const TnXmlNode raiz = FXmlDocument->AddChild(QStringLiteral("Sdt_processarpsin"));
    const TnXmlNode login = conamFilho(raiz, "Login");
    const int escrit = Nota().CodigoEscrit.Valor;
    // A user code set empty leaves the element out; one not set at all is asked for.
    const TCfgNfse cfg = TnUtilNFSE::PegarCfgNfsePorEscrit(escrit);
    const QString usuario = QStringLiteral("CodigoUsuario");
    conamFilho(login, "CodigoUsuario", cfg.ExtrairURLDaCfgNfse(usuario, !cfg.TemConfiguracao(usuario)));
    conamFilho(login, "CodigoContribuinte", TnUtilNFSE::VarNfse(QStringLiteral("CodigoContribuinte"), escrit, true));

    FNodeSdtRps = conamFilho(raiz, "SDTRPS");
    const QDate emissao = Nota().DataEmissao.Valor.date();
    conamFilho(FNodeSdtRps, "Ano", emissao.toString(QStringLiteral("yyyy")));
    conamFilho(FNodeSdtRps, "Mes", emissao.toString(QStringLiteral("MM")));
    conamFilho(FNodeSdtRps, "CPFCNPJ", PegarInscrFederalEscrit());
    // Both dates are created empty here to hold their place before TipoTrib; their text is known
    // only after the invoices have been walked.
    const TnXmlNode dtIni = conamFilho(FNodeSdtRps, "DTIni");
    const TnXmlNode dtFin = conamFilho(FNodeSdtRps, "DTFin");
    conamFilho(FNodeSdtRps, "TipoTrib", situacao);
    conamFilho(FNodeSdtRps, "DtAdeSN", ForcarTag(QString()));
    conamFilho(FNodeSdtRps, "AlqIssSN_IP", PegarAlqIssSN_IP());
    conamFilho(FNodeSdtRps, "Versao", QStringLiteral("2.00"));
    // Must be set before the walk, because GerarRPS hangs each Reg20Item on this node.
    FNodeLoteRps = conamFilho(FNodeSdtRps, "Reg20");
    PercorrerNotasGerarRps();
    CriarTagsReg90();
    TnXmlNode(dtIni).SetText(conamData(FDataIni));
    TnXmlNode(dtFin).SetText(conamData(FDataFim));
}

void TTarvoDPGerarArqRPSConam::GerarRPS()
{
    // The flag limits the warning to one per lot, however many invoices fall outside the period.
    // With a lot opened on "012024", an invoice of 01/02/2024 triggers it and its RPS is still
    // added.
    if (!FTemMaisDeUmaNotaPorPeriodo && PegarPeriodoNota() != FPeriodoAtual) {
        FTemMaisDeUmaNotaPorPeriodo = true;
        Msg(ntMsgAviso, SnConamPeriodos);
        FOcorreramErros = true;
    }
    const QDateTime emissao = Nota().DataEmissao.Valor;
    // The invalid dates left by GerarLote let the first invoice set both ends; later ones only
    // widen the range. Invoices of 05/03, 02/03 and 20/03 give 02/03 to 20/03, whatever their
    // order.
    if (!FDataIni.isValid() || emissao < FDataIni) FDataIni = emissao;
    if (!FDataFim.isValid() || emissao > FDataFim) FDataFim = emissao;

    const Decimal total = CalcularValorTotalNota();
    // The cursor goes to the first item before Item() is called, since the tax rates and values
    // below are read from the item it returns.
    curSERVICONOTAITEM->First();
    const TnItemRps item = Item();
    const Decimal retido = item.ValorIssRetido.Valor;
    const bool temRetido = ItemTemIssRetido();
    const Decimal aliquota = PegarAliquota();
    const Decimal iss = PegarValorIss();

    const TnXmlNode rps = conamFilho(FNodeLoteRps, "Reg20Item");
    conamFilho(rps, "TipoNFS", QStringLiteral("RPS"));
    conamFilho(rps, "NumRps", ForcarTag(Nota().Numero.Texto()));
    conamFilho(rps, "SerRps", ForcarTag(Nota().Serie.Texto()));
    // Two blanks follow the date here, making twelve characters, unlike DTIni and DTFin, which
    // carry the bare date.
    conamFilho(rps, "DtEmi", ForcarTag(conamData(emissao) + QStringLiteral("  ")));
    conamFilho(rps, "RetFonte", ForcarTag(temRetido ? QStringLiteral("SIM") : QStringLiteral("NAO")));
    conamFilho(rps, "CodSrv", ForcarTag(PegarCodigoMunicipalValidar()));
    conamFilho(rps, "DiscrSrv", ForcarTag(DiscriminacaoEmUmaLinha(PegarDiscriminacao())));
    conamFilho(rps, "VlNFS", ForcarTag(FormatarValor(total)));
    // Deductions are fixed at zero, which is why VlBasCalc below repeats the invoice total and the
    // ValorDed total stays at zero.
    conamFilho(rps, "VlDed", ForcarTag(QStringLiteral("0,00")));
    conamFilho(rps, "DiscrDed", ForcarTag(QString()));
    conamFilho(rps, "VlBasCalc", ForcarTag(FormatarValor(total)));
    conamFilho(rps, "AlqIss", ForcarTag(FormatarValor(aliquota)));
    conamFilho(rps, "VlIss", ForcarTag(FormatarValor(iss)));
    conamFilho(rps, "VlIssRet", ForcarTag(FormatarValor(retido)));
    conamFilho(rps, "CpfCnpTom", ForcarTag(PegarInscrFederalTomador()));
    conamFilho(rps, "RazSocTom", ForcarTag(PegarRazaoSocialTomador()));
    conamFilho(rps, "TipoLogtom", ForcarTag(PegarTipoLogradouro(Nota().TomadorLogradouro.Texto())));
    conamFilho(rps, "LogTom", ForcarTag(Nota().TomadorEndereco.Texto()));
    conamFilho(rps, "NumEndTom", ForcarTag(ValidarNumeroEnderecoTomador()));
    conamFilho(rps, "ComplEndTom", ForcarTag(Nota().TomadorComplemento.Texto()));
    conamFilho(rps, "BairroTom", ForcarTag(PegarBairroTomador(0)));
    conamFilho(rps, "MunTom", ForcarTag(Nota().TomadorNomeMunic.Texto()));
    conamFilho(rps, "SiglaUFTom", ForcarTag(Nota().TomadorUf.Texto()));
    conamFilho(rps, "CepTom", ForcarTag(PegarCEPTomador()));
    // Zeros are added on the left up to ten characters: "33334444" becomes "0033334444" and an
    // empty number becomes ten zeros. A longer number is not cut.
    conamFilho(rps, "Telefone", ForcarTag(PegarTelefoneCliente().rightJustified(10, u'0')));
    conamFilho(rps, "InscricaoMunicipal", ForcarTag(Nota().TomadorInscrMunic.Texto()));
    for (const char* local : {"TipoLogLocPre", "LogLocPre", "NumEndLocPre", "ComplEndLocPre", "BairroLocPre", "MunLocPre",
                              "SiglaUFLocpre", "CepLocPre"})
        conamFilho(rps, local, ForcarTag(QString()));
    conamFilho(rps, "Email1", ForcarTag(PegarEmailTomador()));

    const TnXmlNode reg30 = conamFilho(rps, "Reg30");
    // These taxes are written even when their value is zero; only ISS depends on a condition. An
    // RPS therefore adds five Reg30Item elements, or six when ISS is withheld.
    AdicionarReg30Item(reg30, QStringLiteral("COFINS"), item.AliqCofins.Valor, item.ValorCofins.Valor);
    AdicionarReg30Item(reg30, QStringLiteral("CSLL"), item.AliqCsll.Valor, item.ValorCsll.Valor);
    AdicionarReg30Item(reg30, QStringLiteral("INSS"), item.AliqInss.Valor, item.ValorInss.Valor);
    AdicionarReg30Item(reg30, QStringLiteral("IR"), item.AliqIrrf.Valor, item.ValorIrrf.Valor);
    // Uses the same flag as RetFonte above, so "SIM" and an ISS entry appear together or not at
    // all.
    if (temRetido) AdicionarReg30Item(reg30, QStringLiteral("ISS"), aliquota, retido);
    AdicionarReg30Item(reg30, QStringLiteral("PIS"), item.AliqPis.Valor, item.ValorPis.Valor);

    ++FReg90QtdRegNormal;
    // Amounts are added as calculated and go through FormatarValor only when Reg90 is written. Two
    // RPS of 1000 and 500 give QtdRegNormal 2 and ValorNFS "1500,00".
    FReg90ValorNFS += total;
    FReg90ValorISS += iss;
    FReg90ValorIssRetTom += retido;
}

void TTarvoDPGerarArqRPSConam::AdicionarReg30Item(const TnXmlNode& AReg30, const QString& ASigla, const Decimal& AAliquota,
                                                  const Decimal& AValor)
{
    const TnXmlNode tributo = conamFilho(AReg30, "Reg30Item");
    conamFilho(tributo, "TributoSigla", ForcarTag(ASigla));
    conamFilho(tributo, "TributoAliquota", ForcarTag(FormatarValor(AAliquota)));
    conamFilho(tributo, "TributoValor", ForcarTag(FormatarValor(AValor)));
    // Counting where the element is created keeps QtdReg30 equal to the Reg30Item elements of the
    // whole lot; ValorTributos likewise includes withheld ISS.
    ++FReg90QtdReg30;
    FReg90ValorTributos += AValor;
}

void TTarvoDPGerarArqRPSConam::CriarTagsReg90()
{
    const TnXmlNode reg90 = conamFilho(FNodeSdtRps, "Reg90");
    conamFilho(reg90, "QtdRegNormal", ForcarTag(QString::number(FReg90QtdRegNormal)));
    conamFilho(reg90, "ValorNFS", ForcarTag(FormatarValor(FReg90ValorNFS)));
    conamFilho(reg90, "ValorISS", ForcarTag(FormatarValor(FReg90ValorISS)));
    conamFilho(reg90, "ValorDed", ForcarTag(FormatarValor(FReg90ValorDed)));
    conamFilho(reg90, "ValorIssRetTom", ForcarTag(FormatarValor(FReg90ValorIssRetTom)));
    conamFilho(reg90, "QtdReg30", ForcarTag(QString::number(FReg90QtdReg30)));
    conamFilho(reg90, "ValorTributos", ForcarTag(FormatarValor(FReg90ValorTributos)));
}

// ==== sending

void TTarvoDPGerarArqRPSConam::GerarNFSe()
{
    // Has to be set before the inherited call, as CriarWsdlServicoEnviar passes this template to
    // the service.
    FTemplateEnvio = TemplateEnvio();
    TTarvoDPGerarArqRPSAbrasfWSGenerico::GerarNFSe();
}

QString TTarvoDPGerarArqRPSConam::ChamarAssinar(const QString& ALote, const QString&) { return ALote; }

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSConam::CriarWsdlServicoEnviar()
{
    auto servico = std::make_unique<TWsdlServicoGenerico>(
        TnUtilNFSE::VarNfse(QStringLiteral("URLEnvio"), FParCodigoEscrit, false),
        QStringLiteral("NFeaction/AWS_NFE.PROCESSARPS"), FTemplateEnvio, QString(),
        QStringLiteral("Envio_Lote_") + QString::number(FParLote), QString(), FParPath, false);
    servico->IgnorarVincularCertificado = true;
    servico->IgnorarDesenveloparSoapRetorno = true;
    // Kept in a field because the service is handed to the caller, and ExtrairDadosRetornoEnvio
    // needs the file name for its warning about a missing protocol.
    FArquivoResposta = servico->PegarNomeArqLogResponse();
    return servico;
}

TRetornoWS TTarvoDPGerarArqRPSConam::MontarRetorno(const QString& AResposta)
{
    QString resposta = AResposta;
    const QString declaracao = TWexlaUtils::PegarTextoEntre(resposta, QStringLiteral("<?"), QStringLiteral("?>"));
    // Any encoding named in the declaration goes with it; the text is already decoded in a
    // QString. An answer without a declaration passes on unchanged.
    if (!declaracao.isEmpty())
        resposta.replace(resposta.indexOf(declaracao), declaracao.size(), QStringLiteral("<?xml version=\"1.0\"?>"));
    return TTarvoDPGerarArqRPSAbrasfWSGenerico::MontarRetorno(resposta);
}

void TTarvoDPGerarArqRPSConam::ExtrairDadosRetornoEnvio(TRetornoWS& AResult, TnXMLDocument& AXmlDocAux)
{
    const TnXmlNode raiz = AXmlDocAux.DocumentElement();
    const TnXmlNode retorno = TnUtilNFSE::PegarNodePorNome(raiz, QStringLiteral("Retorno"));
    // A missing Retorno counts as a refusal, and so does "True", because the comparison is
    // case-sensitive.
    AResult.Sucesso = !retorno.IsNull() && retorno.Text() == QStringLiteral("true");
    if (!AResult.Sucesso) {
        AResult.Mensagens = LeitorMensagensRetornoGenerico().Exec(
            raiz, QStringLiteral("Message"), TWexlaUtils::ToStringArray({QStringLiteral("Id"), QStringLiteral("Description")}));
        // A refused lot leaves with its messages only; Protocolo is not touched.
        return;
    }
    const TnXmlNode protocolo = TnUtilNFSE::PegarNodePorNome(raiz, QStringLiteral("Protocolo"));
    // Empty, not null: the protocol column takes no null.
    AResult.Protocolo = protocolo.IsNull() ? QStringLiteral("") : protocolo.Text();
    // Recorded all the same, as accepted; but with no protocol the lot query
    // has nothing to ask for, so the user is told where the answer is.
    if (AResult.Protocolo.trimmed().isEmpty())
        Msg(ntMsgAviso, SnConamSemProtocolo.arg(QString::number(FParLote), FArquivoResposta));
}
