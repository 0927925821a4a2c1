/*
 * Asks a municipal web service about the RPS of one lot, a request for each, over a single SOAP
 * client built from configured values and a fixed envelope. Consultar loads the lot's data, lets
 * the loop run to its end and only then reports what ConsultarRps gathered in two shared lists,
 * the NFS-e found and the messages returned. The client lives only while the loop runs, so
 * ConsultarRps has to be reached through ConsultarRpsDoLote, which first prepares the client, the
 * run's folder and the adjusted registration.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRPSGovDigitalWS_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "nfse/TarvoNfseClasses_U.h"
#include "nfse/nInscricaoMunicipal.h"
#include "nfse/nWsdlMunicipal.h"
#include "nfse/rps/TarvoDPGerarArqRPSGovDigitalWS_U.h"
#include "xml/nXmlUtils.h"
#include <QDir>

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRPSGovDigitalWS);

QString TTarvoDPConsultarLoteRPSGovDigitalWS::TemplateConsulta()
{
    // The header and the request travel as text in two CDATA sections, so their markup does not
    // become nodes of the envelope. The {{template}} marker holds the place of the request.
    return QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?><soapenv:Envelope "
                          "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:nfse=\"") +
           NamespaceServicoGovDigital() +
           QStringLiteral("\"><soapenv:Header/><soapenv:Body><nfse:ConsultarNfsePorRpsRequest><nfseCabecMsg><![CDATA["
                          "<ns2:cabecalho xmlns=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:ns2=\"") +
           SnNsAbrasfSchema +
           QStringLiteral("\" versao=\"2.00\"><ns2:versaoDados>2.00</ns2:versaoDados></ns2:cabecalho>]]></nfseCabecMsg>"
                          "<nfseDadosMsg><![CDATA[{{template}}]]></nfseDadosMsg></nfse:ConsultarNfsePorRpsRequest>"
                          "</soapenv:Body></soapenv:Envelope>");
}

void TTarvoDPConsultarLoteRPSGovDigitalWS::Consultar()
{
    PegarDadosConsulta();
    ConsultarRpsDoLote();
    // The two lists are reported independently: a lot with three NFS-e and one message shows both
    // the confirmation and the error. The warning further down needs both lists to be empty.
    if (!FNFSeGeradaArray.isEmpty())
        MostrarMensagemNaTree(SnConsultaRpsConfirmou.arg(FNFSeGeradaArray.size()), ntMsgConfirmacao,
                              MontarArrayDescrNFSeGeradas(FNFSeGeradaArray));
    if (!FListaMensagemRetorno.isEmpty())
        MostrarMensagemNaTree(SnConsultaRpsProblemas, ntMsgErro, FListaMensagemRetorno);
    if (FNFSeGeradaArray.isEmpty() && FListaMensagemRetorno.isEmpty()) MostrarMensagemNaTree(SnConsultaRpsNenhuma, ntMsgAviso);
    if (!FPastaConsultas.isEmpty()) GetProcessoUser()->MsgTree().Add(ntMsgInformacao, SnConsultaRpsPasta + FPastaConsultas);
}

void TTarvoDPConsultarLoteRPSGovDigitalWS::ConsultarRpsDoLote()
{
    const int escrit = FParCodigoEscrit;
    FWsdlServico = std::make_unique<TWsdlServicoGenerico>(
        TnUtilNFSE::VarNfse(QStringLiteral("URLConsultaLote"), escrit, false),
        TnUtilNFSE::VarNfse(QStringLiteral("SoapActionConsultaLote"), escrit, false), TemplateConsulta(),
        TnUtilNFSE::VarNfse(QStringLiteral("ElementoRetornoConsultaLote"), escrit, false),
        QStringLiteral("Consultar_Lote_") + QString::number(FParNumeroLoteRPS), PegarCert(), FParPastaDestino, false);
    // The folder is chosen once per object, so a second run on the same object goes on using it.
    // The seconds in the name keep apart runs of a lot begun at different moments.
    if (FPastaConsultas.isEmpty()) {
        FPastaConsultas = QDir(FParPastaDestino)
                              .filePath(QStringLiteral("Consulta_lote_%1_%2")
                                            .arg(FParNumeroLoteRPS)
                                            .arg(Now().toString(QStringLiteral("ddMMyyyyHHmmss"))));
        QDir().mkpath(FPastaConsultas);
    }
    // Emptied here because ConsultarRps only appends; otherwise a repeated run would report the
    // previous results again.
    FNFSeGeradaArray.clear();
    FListaMensagemRetorno.clear();
    // Adjusted once for the run.
    FInscricaoAjustada = AjustarInscrMunicipal(FInscrMunicEscrit, FCodigoRAIS.trimmed().toInt());
    // The client is released whether the loop ends or throws. An exception goes on through
    // Consultar too, so nothing gathered until then is reported in the tree.
    try {
        ConsultarCadaRps();
    } catch (...) {
        FWsdlServico.reset();
        throw;
    }
    FWsdlServico.reset();
}

QString TTarvoDPConsultarLoteRPSGovDigitalWS::MontarXMLConsultaRps(int ANumero)
{
    // FInscricaoAjustada is filled only in ConsultarRpsDoLote; before that the registration sent
    // would be empty.
    return RequisicaoConsultaNfseRps(QString(), SnNsAbrasfSchema, true, ANumero, FSerieRPSOriginal, FCnpjEscrit,
                                     LimparStrToAlphaNumeric(FInscricaoAjustada));
}

void TTarvoDPConsultarLoteRPSGovDigitalWS::ConsultarRps(int ANumero)
{
    // The description changes with each RPS and is set before the log name is taken, so that the
    // name and the call both belong to this RPS.
    FWsdlServico->Descr = DescricaoRps(QStringLiteral("Consultar_Lote_") + QString::number(FParNumeroLoteRPS), ANumero);
    FArquivoResposta = FWsdlServico->PegarNomeArqLogResponse();
    const QString resposta = FWsdlServico->ChamarAndLog(MontarXMLConsultaRps(ANumero));
    nXMLDocument1.LoadFromXML(resposta, FArquivoResposta);
    const TnXmlNode raiz = nXMLDocument1.DocumentElement();
    // An answer without an Nfse node adds no NFS-e, yet its messages are still gathered and its
    // file still saved below.
    if (!TnXmlUtils::SelectNode(raiz, TnXmlUtils::X(QStringLiteral("Nfse"))).IsNull()) {
        const auto texto = [&raiz](const QStringList& caminho) { return TnXmlUtils::GetText(raiz, TnXmlUtils::X(caminho)).trimmed(); };
        TNFSeGerada n;
        n.CodigoEscrit = QString::number(FParCodigoEscrit);
        n.NumeroRps = texto({QStringLiteral("IdentificacaoRps"), QStringLiteral("Numero")});
        n.SerieRps = FSerieRPSOriginal;
        n.Status = QStringLiteral("1");
        n.CodigoVerificacao = texto({QStringLiteral("CodigoVerificacao")});
        const QString emissao = texto({QStringLiteral("DataEmissao")});
        const QDateTime d = TnUtilNFSE::DateTimeXMLToDateTime(emissao);
        // A date that cannot be parsed is kept as received instead of being left blank.
        n.DataEmissao = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : emissao;
        n.NumeroNfse = texto({QStringLiteral("Numero")});
        FNFSeGeradaArray << n;
        // Recording inside the loop means that the NFS-e already confirmed are written even if a
        // later RPS throws. The whole list is passed, so at the third confirmation the first two
        // go along again.
        AtualizarDadosServicoNotaComplem(FNFSeGeradaArray);
    }
    FListaMensagemRetorno << LeitorMensagensRetornoGenerico().Exec(raiz, QStringLiteral("MensagemRetorno"));
    // This is the last step: an exception in the steps above leaves no copy of this answer in the
    // folder.
    TnUtilNFSE::SalvarArquivoComoUTF8(resposta,
                                      QDir(FPastaConsultas).filePath(QStringLiteral("Consulta_RPS_%1.xml").arg(ANumero)));
}
