#include "nfse/TarvoWsdlFissLex_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "core/nExceptions.h"
#include "xml/nWexlaUtils.h"
#include "xml/nXMLDocument.h"

namespace {
const QString kUrlPadrao = QStringLiteral("https://nfse.fisslex.invalid/fiss-lex/servlet/aws_cancelarnfse");
}

QString WS_CancelarNfse_Execute::Xml() const
{
    return ElementoOperacao(QStringLiteral("WS_CancelarNfse.Execute"), SnNsFissLex,
                            ElementoSoap(QStringLiteral("Cancelarnfseenvio"), Cancelarnfseenvio));
}

WS_CancelarNfse_ExecuteResponse WS_CancelarNfse_ExecuteResponse::Ler(const QString& resposta, const QString& descricao)
{
    TnXMLDocument doc;
    const TnXmlNode no = ElementoDaResposta(doc, resposta, QStringLiteral("Cancelarnfseresposta"), descricao);
    if (no.IsNull())
        throw EnException(QStringLiteral("A resposta do serviço \"%1\" não traz o elemento \"Cancelarnfseresposta\".").arg(descricao));
    return {no.Text()};
}

WS_CancelarNfseSoapPort::WS_CancelarNfseSoapPort(TnTransporteSoap transporte) : m_transporte(std::move(transporte)) {}

WS_CancelarNfse_ExecuteResponse WS_CancelarNfseSoapPort::Execute(const WS_CancelarNfse_Execute& parameters)
{
    TnChamadaSoap c;
    c.Url = m_transporte.Url;
    c.SoapAction = QStringLiteral("FISS-LEXaction/AWS_CANCELARNFSE.Execute");
    c.Encoding = QStringLiteral("utf-8");
    c.Certificado = m_transporte.Certificado;
    c.PathLog = m_transporte.PathLog;
    c.NomeLog = m_transporte.NomeLog.isEmpty() ? QStringLiteral("WS_CancelarNfse") : m_transporte.NomeLog;
    return WS_CancelarNfse_ExecuteResponse::Ler(ExecutarChamadaSoap(c, parameters.Xml()), c.Url);
}

std::unique_ptr<WS_CancelarNfseSoapPort> GetWS_CancelarNfseSoapPort(bool usarWsdl, const QString& endereco,
                                                                    const TnTransporteSoap* transporte)
{
    TnTransporteSoap t = transporte ? *transporte : TnTransporteSoap();
    QString e = endereco;
    if (e.trimmed().isEmpty())
        e = usarWsdl ? ConfiguracaoServicoNfse(SnChaveFissLexWsdl, kUrlPadrao + QStringLiteral("?wsdl"))
                     : ConfiguracaoServicoNfse(SnChaveFissLexUrl, kUrlPadrao);
    t.Url = usarWsdl ? LerDescricaoServico(e, QStringLiteral("WS_CancelarNfse"), QStringLiteral("WS_CancelarNfseSoapPort")).Endereco
                     : e;
    return std::make_unique<WS_CancelarNfseSoapPort>(t);
}

QString TWsdlServicoCancelarNfseFissLex::Chamar(const QString& xml)
{
    TnTransporteSoap t;
    t.PathLog = PathLog;
    t.NomeLog = Descr;
    WS_CancelarNfse_Execute req;
    req.Cancelarnfseenvio = xml;
    return TWexlaUtils::DocumentoDoTexto(GetWS_CancelarNfseSoapPort(false, Url, &t)->Execute(req).Cancelarnfseresposta);
}
