/*
 * Cancels one issued NFS-e by assembling the provider's message as text, posting it and turning
 * the answer into a TRetornoWS. Cancelar drives the whole path: it reads the office's
 * configuration, passes the codes through MontarMensagem, wraps the result with MontarEnvelope,
 * sends it, has LerResposta interpret the reply and finally stores that reply on disk. The three
 * helpers are static and keep no state, so each can be run alone on sample text.
 */
#include "nfse/TarvoNfseConam_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "net/nEnviarSoap.h"
#include "xml/nWexlaUtils.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"
#include <QDateTime>
#include <QDir>

namespace {

// The lambda runs during static initialisation, so the name is registered without an explicit
// call; the constant exists only to trigger it.
const bool registradoConam = [] {
    TnClassesNfse::RegistrarCanceladorAbrasf(QStringLiteral("TTarvoCancelarNfseConam"),
                                             [](int codigoEscrit, const QString& pathLog, TnXMLDocument* doc) {
                                                 return std::unique_ptr<TTarvoCancelarNfseAbrasfGenerico>(
                                                     new TTarvoCancelarNfseConam(codigoEscrit, pathLog, doc));
                                             });
    return true;
}();

// Only the value is escaped, so "A&B" becomes "A&amp;B"; the name must already be a valid element
// name. An empty value still yields an opening and closing pair.
QString elemento(const QString& nome, const QString& valor)
{
    return QLatin1Char('<') + nome + QLatin1Char('>') + valor.toHtmlEscaped() + QStringLiteral("</") + nome +
           QLatin1Char('>');
}

} // namespace

QString TTarvoCancelarNfseConam::MontarMensagem(const TNFSeGerada& ANFSeGerada, const QString& ACodigoUsuario,
                                                const QString& ACodigoContribuinte)
{
    // The verification code carries "series|value" for this provider.
    QString serie, valor;
    const QString codigo = ANFSeGerada.CodigoVerificacao.trimmed();
    if (!codigo.isEmpty()) {
        // "A|150.00" gives series "A" and value "150.00"; parts after the second are ignored.
        // Without a bar both stay empty, and their elements are sent empty.
        const QStringList partes = codigo.split(QLatin1Char('|'));
        if (partes.size() >= 2) {
            serie = partes.at(0);
            valor = partes.at(1);
        }
    }
    return QStringLiteral("<Sdt_cancelanfe><Login>") + elemento(QStringLiteral("CodigoUsuario"), ACodigoUsuario) +
           elemento(QStringLiteral("CodigoContribuinte"), ACodigoContribuinte) + QStringLiteral("</Login><Nota>") +
           elemento(QStringLiteral("SerieNota"), serie) + elemento(QStringLiteral("NumeroNota"), ANFSeGerada.NumeroNfse) +
           elemento(QStringLiteral("SerieRPS"), ANFSeGerada.SerieRps) +
           elemento(QStringLiteral("NumeroRps"), ANFSeGerada.NumeroRps) + elemento(QStringLiteral("ValorNota"), valor) +
           QStringLiteral("<MotivoCancelamento>Cancelamento de Nfs-e</MotivoCancelamento>"
                          "<PodeCancelarGuia>N</PodeCancelarGuia></Nota></Sdt_cancelanfe>");
}

// The message goes in unescaped, as child elements, so it must be well formed and carry no XML
// declaration. Its unprefixed elements inherit the default namespace "NFe".
QString TTarvoCancelarNfseConam::MontarEnvelope(const QString& AMensagem)
{
    return QStringLiteral("<?xml version=\"1.0\"?>"
                          "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                          "<SOAP-ENV:Body><ws_nfe.CANCELANOTAELETRONICA xmlns=\"NFe\">") +
           AMensagem + QStringLiteral("</ws_nfe.CANCELANOTAELETRONICA></SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

void TTarvoCancelarNfseConam::LerResposta(const QString& AResposta, TRetornoWS& r)
{
    QString texto = AResposta;
    // The answer is already decoded into a QString, so an encoding named in its declaration no
    // longer describes the text. The replacement therefore states only the version; an answer
    // where no declaration is found is parsed unchanged.
    const QString declaracao = TWexlaUtils::PegarTextoEntre(texto, QStringLiteral("<?"), QStringLiteral("?>"));
    if (!declaracao.isEmpty()) {
        const qsizetype i = texto.indexOf(declaracao);
        texto.replace(i, declaracao.size(), QStringLiteral("<?xml version=\"1.0\"?>"));
    }
    TnXMLDocument doc;
    doc.LoadFromXML(texto, QStringLiteral("resposta do cancelamento"));
    const TnXmlNode raiz = doc.DocumentElement();
    // The comparison is case-sensitive, so "True" takes the failure branch.
    if (TnXmlUtils::GetText(raiz, TnXmlUtils::X(QStringLiteral("Retorno"))) == QLatin1String("true")) {
        r.Sucesso = true;
        // The date is this machine's clock at reading time, not a value from the answer.
        r.DataCancelamento = QDateTime::currentDateTime();
    } else {
        r.Sucesso = false;
        r.Mensagem = TnXmlUtils::GetText(raiz, TnXmlUtils::X({QStringLiteral("Message"), QStringLiteral("Description")}));
    }
}

TRetornoWS TTarvoCancelarNfseConam::Cancelar(const TNFSeGerada& ANFSeGerada)
{
    const TCfgNfse cfg = TnUtilNFSE::PegarCfgNfsePorEscrit(FCodigoEscrit);
    const QString mensagem =
        MontarMensagem(ANFSeGerada, TnUtilNFSE::ExtrairURLDaCfgNfse(cfg, QStringLiteral("CodigoUsuario"), true),
                       TnUtilNFSE::ExtrairURLDaCfgNfse(cfg, QStringLiteral("CodigoContribuinte"), true));

    TnEnviarMensagemSoapRequest req;
    req.Mensagem = MontarEnvelope(mensagem);
    // Cancellations go to the address configured as URLConsultaLote, so changing that entry moves
    // them too.
    req.Url = TnUtilNFSE::ExtrairURLDaCfgNfse(cfg, QStringLiteral("URLConsultaLote"), false);
    req.SoapAction = QStringLiteral("NFeaction/AWS_NFE.PROCESSARPS");
    req.PathLog = FPathLog;
    req.NomeLog = QStringLiteral("Cancelar_Nfse_") + ANFSeGerada.NumeroNfse;
    req.Init();
    const QString resposta = TnEnviarMensagemSoapClass::Exec(req).Retorno;

    TRetornoWS r;
    LerResposta(resposta, r);
    // Stores the raw answer, since LerResposta swaps the declaration only in its own copy.
    r.ArquivoRetorno = TWexlaUtils::GravarArquivoERetornarNome(resposta, FPathLog,
                                                               QStringLiteral("Cancelar_Nfse_") + ANFSeGerada.NumeroNfse,
                                                               QStringLiteral("xml"));
    return r;
}
