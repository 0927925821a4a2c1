/*
 * Wraps an RPS lot in a SOAP request for synchronous sending and turns the answer into a list of
 * generated NFS-e. The envelope text goes into the inherited FTemplateEnvio and the base class
 * does the sending. ExtrairDadosRetornoEnvio then fills the TRetornoWS from the answer's XML,
 * taking the lot number, office code and series from the run's parameters, and shows the resulting
 * notes in the message tree.
 */
#include "nfse/rps/TarvoDPGerarArqRPSGovDigitalWS_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoNfseClasses_U.h"
#include "nfse/nUtilNFSE.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSGovDigitalWS);

QString TTarvoDPGerarArqRPSGovDigitalWS::TemplateEnvio()
{
    // The header and the lot each travel inside CDATA, so the SOAP layer sees them as plain text.
    // Whatever takes the place of {{template}} must not contain "]]>", which would close the
    // section early.
    return QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?><soapenv:Envelope "
                          "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:nfse=\"") +
           NamespaceServicoGovDigital() +
           QStringLiteral("\"><soapenv:Header/><soapenv:Body><nfse:RecepcionarLoteRpsSincronoRequest><nfseCabecMsg><![CDATA["
                          "<cabecalho xmlns=\"") +
           NamespaceCabecalhoGovDigital() +
           QStringLiteral("\" versao=\"2.01\"><versaoDados>2.01</versaoDados></cabecalho>]]></nfseCabecMsg><nfseDadosMsg>"
                          "<![CDATA[{{template}}]]></nfseDadosMsg></nfse:RecepcionarLoteRpsSincronoRequest></soapenv:Body>"
                          "</soapenv:Envelope>");
}

void TTarvoDPGerarArqRPSGovDigitalWS::EnviarLoteSincrono()
{
    // Set before the inherited call, so that the envelope is in place when the sending runs.
    FTemplateEnvio = TemplateEnvio();
    TTarvoGeradorAbrasfConfiguravel::EnviarLoteSincrono();
}

QStringList TTarvoDPGerarArqRPSGovDigitalWS::MontarArrayDescrNFSeGeradas(const TNFSeGeradaArray& ANFSeGeradas)
{
    QStringList r;
    for (const TNFSeGerada& n : ANFSeGeradas) r << TnUtilNFSE::MontarDescrNFSe(n);
    return r;
}

void TTarvoDPGerarArqRPSGovDigitalWS::ExtrairDadosRetornoEnvio(TRetornoWS& AResult, TnXMLDocument& AXmlDocAux)
{
    const TnXmlNode raiz = AXmlDocAux.DocumentElement();
    const QList<TnXmlNode> notas = TnXmlUtils::SelectNodes(raiz, TnXmlUtils::X(QStringLiteral("Nfse")));
    AResult.Sucesso = !notas.isEmpty();
    // Kept with an accepted lot too, where they are not shown.
    AResult.Mensagens = LeitorMensagensRetornoGenerico().Exec(raiz, QStringLiteral("MensagemRetorno"));
    // A refused lot leaves with its messages only; the lot number, protocol and NFS-e list stay as
    // they came in.
    if (!AResult.Sucesso) return;
    AResult.NumeroLote = FParLote;
    const TnXmlNode protocolo = TnXmlUtils::SelectNode(raiz, TnXmlUtils::X(QStringLiteral("Protocolo")));
    // Without a protocol the lot number stands for it, so that the lot can be queried.
    AResult.Protocolo = protocolo.IsNull() ? QString::number(FParLote) : protocolo.Text().trimmed();
    const auto texto = [](const TnXmlNode& no, const QString& caminho) {
        return TnXmlUtils::GetText(no, caminho).trimmed();
    };
    for (const TnXmlNode& nfse : notas) {
        TNFSeGerada n;
        n.CodigoEscrit = QString::number(FParCodigoEscrit);
        // The path goes through IdentificacaoRps because the bare name Numero is read below as the
        // number of the NFS-e itself.
        n.NumeroRps = texto(nfse, TnXmlUtils::X({QStringLiteral("IdentificacaoRps"), QStringLiteral("Numero")}));
        // The series is the run's, not the answer's, so one lot must hold RPS of one series only.
        n.SerieRps = FParSerieNF;
        n.Status = QStringLiteral("1");
        n.CodigoVerificacao = texto(nfse, TnXmlUtils::X(QStringLiteral("CodigoVerificacao")));
        const QString emissao = texto(nfse, TnXmlUtils::X(QStringLiteral("DataEmissao")));
        const QDateTime d = TnUtilNFSE::DateTimeXMLToDateTime(emissao);
        // An issue time of 2024-03-05T14:07:09 becomes "05/03/2024 14:07:09"; a text that gives no
        // valid date is kept as received.
        n.DataEmissao = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : emissao;
        n.NumeroNfse = texto(nfse, TnXmlUtils::X(QStringLiteral("Numero")));
        AResult.NFSeGeradas << n;
    }
    // Reported here; the complements are written once, after the lot is recorded.
    MostrarMensagemNaTree(QStringLiteral("Foram geradas ") + QString::number(AResult.NFSeGeradas.size()) +
                              QStringLiteral(" NFSe a partir do lote informado. "),
                          ntMsgConfirmacao, MontarArrayDescrNFSeGeradas(AResult.NFSeGeradas));
}
