/*
 * Sends ABRASF requests as typed messages and returns the text carried in the answer's outputXML.
 * Chamar names the operation, ChamarOperacao pairs the request with the fixed header, gets a
 * client from GetNfsePortoVelho, and reads the answer back into `output`. A failed reading is
 * marked with SnPortoVelhoConversaoResposta, and ChamarAndLog recognises that text to append the
 * advice to query later, so both must keep using the same constant.
 */
#include "nfse/TarvoWsdlPortoVelhoRO_U.h"
#include "nfse/nWsdlMunicipal.h"
#include "core/nExceptions.h"
#include "xml/nSoapUtils.h"
#include "xml/nXMLDocument.h"

namespace {
const QString kEnderecoPadrao = QStringLiteral("http://nfse.portovelho.invalid:7070/nfse/NfseWSService");
} // namespace

QString NamespacePortoVelho() { return ConfiguracaoServicoNfse(SnChavePortoVelhoNamespace, SnNsAbrasfServico); }

// Without the description, `d` stays empty, so the endpoint is the address itself and the actions
// are built from the namespace.
std::unique_ptr<TnClienteSoap> GetNfsePortoVelho(bool usarWsdl, const QString& endereco,
                                                const TnTransporteSoap& transporte)
{
    QString e = endereco.trimmed();
    if (e.isEmpty())
        e = usarWsdl ? ConfiguracaoServicoNfse(SnChavePortoVelhoWsdl, kEnderecoPadrao + QStringLiteral("?wsdl"))
                     : ConfiguracaoServicoNfse(SnChavePortoVelhoUrl, kEnderecoPadrao);
    TnPortaSoap porta;
    porta.Namespace = NamespacePortoVelho();
    porta.Encoding = QStringLiteral("UTF-8");
    porta.Documento = true;
    TnTransporteSoap t = transporte;
    t.Url = e;
    TnDescricaoServico d;
    if (usarWsdl) {
        // Here `e` locates the description, not the endpoint, so the Url set above has to be
        // replaced by the address the description gives.
        d = LerDescricaoServico(e, QStringLiteral("NfseWSService"), QStringLiteral("nfseSOAP"));
        t.Url = d.Endereco;
        porta.Soap12 = d.Soap12;
    }
    // The body is the request type, the action the operation's.
    for (const char* op : {"CancelarNfse", "ConsultarLoteRps", "ConsultarNfseServicoPrestado", "ConsultarNfseServicoTomado",
                           "ConsultarNfsePorFaixa", "ConsultarNfsePorRps", "RecepcionarLoteRps", "GerarNfse",
                           "SubstituirNfse", "RecepcionarLoteRpsSincrono"}) {
        const QString operacao = QString::fromLatin1(op);
        const QString acao = d.Acoes.value(operacao);
        // The key is the request type because ChamarTipado is called with that name. With
        // namespace "urn:a" and no described action, "GerarNfseRequest" maps to "urn:a/GerarNfse".
        porta.Acoes.insert(operacao + QStringLiteral("Request"),
                           acao.isEmpty() ? porta.Namespace + u'/' + operacao : acao);
    }
    return std::make_unique<TnClienteSoap>(porta, t);
}

QString TWsdlServicoRO0017::Cabecalho()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><cabecalho xmlns=\"") + SnNsAbrasfSchema
           + QStringLiteral("\" versao=\"2.00\"><versaoDados>2.00</versaoDados></cabecalho>");
}

QString TWsdlServicoRO0017::ChamarAndLog(const QString& xml)
{
    try {
        return TWsdlServico::ChamarAndLog(xml);
    } catch (const EnException& e) {
        // Errors without the marker, such as a transport failure, are rethrown as they came.
        if (!e.Message().contains(SnPortoVelhoConversaoResposta)) throw;
        // The appended text starts with its own full stop.
        QString mensagem = e.Message().trimmed();
        // Drops one full stop so the joined text does not get two: "falha." becomes "falha" and
        // then "falha. Por favor, ...".
        if (mensagem.endsWith(u'.')) mensagem.chop(1);
        throw EnException(mensagem + SnPortoVelhoConsultarDepois);
    }
}

QString TWsdlServicoRO0017::ChamarOperacao(const QString& xml, const QString& operacao)
{
    TnTransporteSoap t;
    t.PathLog = PathLog;
    t.NomeLog = Descr;
    // Passing true makes Url the address of a service description, which is therefore read on each
    // call.
    const std::unique_ptr<TnClienteSoap> porta = GetNfsePortoVelho(true, Url, t);
    const QString request = operacao + QStringLiteral("Request");
    // Filled by position: the header first, then the request.
    const input entrada{Cabecalho(), xml};
    // A transport failure passes unchanged; an answer that is not XML is a
    // failed reading.
    const QString texto = porta->ChamarTipado(request, {ParametroSoap(entrada, request, porta->Porta().Namespace)});
    // Declared outside the try so that it outlives `doc`, which is destroyed at the end of that
    // block.
    output saida;
    try {
        TnXMLDocument doc;
        doc.LoadFromXML(texto, Descr);
        // The first child of the Body is taken as the answer message, whatever its name.
        saida = LerMensagemSoap<output>(CorpoSoap(doc, Descr).ChildNodes(0));
    } catch (const EnException& e) {
        throw EnException(SnPortoVelhoConversaoResposta + QStringLiteral(": ") + e.Message());
    }
    const QString resposta = saida.outputXML;
    // A blank result carries the same marker as an unreadable answer, so it also gets the advice
    // in ChamarAndLog.
    if (resposta.trimmed().isEmpty())
        throw EnException(SnPortoVelhoConversaoResposta +
                          QStringLiteral(": a resposta do serviço \"%1\" não traz o elemento \"outputXML\".").arg(Descr));
    return resposta;
}

QString TWsdlServicoEnviarRO0017::Chamar(const QString& xml) { return ChamarOperacao(xml, QStringLiteral("RecepcionarLoteRps")); }
QString TWsdlServicoConsultaLoteRO0017::Chamar(const QString& xml) { return ChamarOperacao(xml, QStringLiteral("ConsultarLoteRps")); }
