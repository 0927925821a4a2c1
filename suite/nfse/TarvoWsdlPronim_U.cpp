/*
 * Talks to the service in two ways. Sending and querying build a fresh typed interface per call,
 * with the service's Url and log settings, and go through chamarPronim to the SOAP client.
 * Cancellation writes its own envelope, posts it through UsarWebService, and reads the result out
 * of the answer with the XML document lent in FXmlDoc. Both ways derive their SOAP action from the
 * same ASP.NET namespace, interface name and operation name.
 */
#include "nfse/TarvoWsdlPronim_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "core/nExceptions.h"
#include "net/nEnviarSoap.h"
#include "xml/nSoapUtils.h"

namespace {
// The namespace and the interface name are joined without a separator, so the action relies on the
// namespace ending in one. For INFSEGeracao and CancelarNfse the tail is
// "INFSEGeracao/CancelarNfse".
TnPortaSoap portaPronim(const QString& interface)
{
    TnPortaSoap p;
    p.Namespace = NamespaceAspNet(true);
    p.Encoding = QStringLiteral("utf-8");
    p.AcaoPadrao = p.Namespace + interface + QStringLiteral("/%operationName%");
    p.Documento = true;
    p.ParametrosQualificados = true;
    return p;
}

// The result element is named after the operation: "ConsultarNfse" is read from
// "ConsultarNfseResult".
QString chamarPronim(TnClienteSoap& c, const QString& op, const QString& xmlEnvio)
{
    return c.Chamar(op, {{QStringLiteral("xmlEnvio"), xmlEnvio}}, op + QStringLiteral("Result"));
}

// Leaves Url unset; the factories fill it in on their own copy.
TnTransporteSoap transporteDo(const TWsdlServico& s)
{
    TnTransporteSoap t;
    t.PathLog = s.PathLog;
    t.NomeLog = s.Descr;
    return t;
}

QString enderecoPronim(bool usarWsdl, const QString& endereco, const QString& porta)
{
    // A blank address is returned before any description is read, so no default endpoint steps in.
    if (!usarWsdl || endereco.trimmed().isEmpty()) return endereco;
    // Only the address is taken from the description; the actions still come from portaPronim.
    return LerDescricaoServico(endereco, QStringLiteral("NFSEServices"), porta).Endereco;
}
} // namespace

// Porta is static, so it can be called while the client is being constructed.
INFSEConsultas::INFSEConsultas(TnTransporteSoap transporte) : m_cliente(Porta(), std::move(transporte)) {}
TnPortaSoap INFSEConsultas::Porta() { return portaPronim(QStringLiteral("INFSEConsultas")); }
QString INFSEConsultas::ConsultarSituacaoLoteRps(const QString& x)
{
    return chamarPronim(m_cliente, QStringLiteral("ConsultarSituacaoLoteRps"), x);
}
QString INFSEConsultas::ConsultarNfsePorRps(const QString& x) { return chamarPronim(m_cliente, QStringLiteral("ConsultarNfsePorRps"), x); }
QString INFSEConsultas::ConsultarLoteRps(const QString& x) { return chamarPronim(m_cliente, QStringLiteral("ConsultarLoteRps"), x); }
QString INFSEConsultas::ConsultarNfse(const QString& x) { return chamarPronim(m_cliente, QStringLiteral("ConsultarNfse"), x); }

INFSEGeracao::INFSEGeracao(TnTransporteSoap transporte) : m_cliente(Porta(), std::move(transporte)) {}
TnPortaSoap INFSEGeracao::Porta() { return portaPronim(QStringLiteral("INFSEGeracao")); }
QString INFSEGeracao::RecepcionarLoteRps(const QString& x) { return chamarPronim(m_cliente, QStringLiteral("RecepcionarLoteRps"), x); }
QString INFSEGeracao::CancelarNfse(const QString& x) { return chamarPronim(m_cliente, QStringLiteral("CancelarNfse"), x); }

std::unique_ptr<INFSEConsultas> GetINFSEConsultas(bool usarWsdl, const QString& endereco, const TnTransporteSoap* transporte)
{
    TnTransporteSoap t = transporte ? *transporte : TnTransporteSoap();
    // The port name must match the interface, since the description is searched for this port's
    // address.
    t.Url = enderecoPronim(usarWsdl, endereco, QStringLiteral("basic_INFSEConsultas"));
    return std::make_unique<INFSEConsultas>(t);
}

std::unique_ptr<INFSEGeracao> GetINFSEGeracao(bool usarWsdl, const QString& endereco, const TnTransporteSoap* transporte)
{
    TnTransporteSoap t = transporte ? *transporte : TnTransporteSoap();
    // Same steps as GetINFSEConsultas, but with the port of the generating interface.
    t.Url = enderecoPronim(usarWsdl, endereco, QStringLiteral("basic_INFSEGeracao"));
    return std::make_unique<INFSEGeracao>(t);
}

QString TWsdlServicoEnviarPronim::Chamar(const QString& xml)
{
    const TnTransporteSoap t = transporteDo(*this);
    // With false, Url is the endpoint itself and no description is fetched. The pointer to `t` is
    // needed only until the factory has copied it.
    return GetINFSEGeracao(false, Url, &t)->RecepcionarLoteRps(xml);
}
QString TWsdlServicoConsultaSituacaoPronim::Chamar(const QString& xml)
{
    const TnTransporteSoap t = transporteDo(*this);
    return GetINFSEConsultas(false, Url, &t)->ConsultarSituacaoLoteRps(xml);
}
QString TWsdlServicoConsultaLotePronim::Chamar(const QString& xml)
{
    const TnTransporteSoap t = transporteDo(*this);
    return GetINFSEConsultas(false, Url, &t)->ConsultarLoteRps(xml);
}

// The URL is checked before the message, so when both are blank the URL error is reported. Those
// two early exits leave wsRetorno untouched, while an empty answer overwrites it. On success
// msgErro is not written, so callers must go by the returned flag.
bool TWsdlServicoCancelarNFSePronim::UsarWebService(const QString& msgEnvio, QString& wsRetorno, QString& msgErro,
                                                    const QString& url)
{
    if (url.trimmed().isEmpty()) {
        msgErro = SnPronimUrlNula;
        return false;
    }
    if (msgEnvio.trimmed().isEmpty()) {
        msgErro = SnPronimMensagemNula;
        return false;
    }
    TnEnviarMensagemSoapRequest r;
    // Init comes before the assignments, so nothing it sets can overwrite them.
    r.Init();
    r.Mensagem = msgEnvio;
    r.Url = url;
    // The same action the typed INFSEGeracao interface forms for CancelarNfse; it has to be
    // spelled out because this post bypasses that interface.
    r.SoapAction = NamespaceAspNet(true) + QStringLiteral("INFSEGeracao/CancelarNfse");
    wsRetorno = TnEnviarMensagemSoapClass::Exec(r).Retorno;
    if (wsRetorno.trimmed().isEmpty()) {
        msgErro = SnPronimSemConexao;
        return false;
    }
    return true;
}

QString TWsdlServicoCancelarNFSePronim::Chamar(const QString& xml)
{
    // `xml` goes into the Body as markup, without escaping, so it must be a well-formed element
    // with no XML declaration of its own; a second declaration inside the envelope would make it
    // invalid XML.
    const QString envelope = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><s:Envelope xmlns:s=\"") + SnSoap11Envelope
                             + QStringLiteral("\" xmlns:xsi=\"") + SnNsXsi + QStringLiteral("\" xmlns:xsd=\"") + SnNsXsd
                             + QStringLiteral("\"><s:Body>") + xml + QStringLiteral("</s:Body></s:Envelope>");
    // A service without a log folder logs nothing.
    if (!PathLog.trimmed().isEmpty())
        TnUtilNFSE::SalvarArquivoComoUTF8(envelope, CaminhoNaPasta(PathLog, QStringLiteral("requisicao_soap_cancelamento.xml")));
    QString retorno, erro;
    // Every false return has set `erro`, so the exception always has a text.
    if (!UsarWebService(envelope, retorno, erro, Url)) throw EnException(erro);
    // FXmlDoc must be assigned before Chamar, because the answer is read through it; the pointer
    // is only borrowed and is not deleted here.
    if (!FXmlDoc) throw EnException(QStringLiteral("O serviço \"%1\" não recebeu o documento XML da resposta.").arg(Descr));
    // Body, the operation's answer, its result.
    return NoDaResposta(*FXmlDoc, retorno, 2, Descr).Text();
}
