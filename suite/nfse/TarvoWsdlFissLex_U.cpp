#include "nfse/TarvoWsdlFissLex_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "core/nExceptions.h"
#include "net/nEnviarSoap.h"
#include "xml/nSoapUtils.h"
#include "xml/nWexlaUtils.h"
#include "xml/nXMLDocument.h"

namespace {
const QString kUrlPadraoFissLex = QStringLiteral("https://nfse.fisslex.invalid/fiss-lex/servlet/aws_cancelarnfse");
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
        e = usarWsdl ? ConfiguracaoServicoNfse(SnChaveFissLexWsdl, kUrlPadraoFissLex + QStringLiteral("?wsdl"))
                     : ConfiguracaoServicoNfse(SnChaveFissLexUrl, kUrlPadraoFissLex);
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

TnPortaSoap PortaRecepcionarLoteRpsFissLex()
{
    TnPortaSoap p;
    p.Namespace = SnNsFissLex;
    p.Encoding = QStringLiteral("utf-8");
    p.AcaoPadrao = QStringLiteral("FISS-LEXaction/AWS_RECEPCIONARLOTERPS.Execute");
    p.Documento = true;
    p.ParametrosQualificados = true;
    return p;
}

QString TWsdlServicoEnviarLoteFissLex::Chamar(const QString& xml)
{
    if (Url.trimmed().isEmpty())
        throw EnException(QStringLiteral("O endereço de envio do lote RPS (URLEnvio) não foi informado na configuração da NFS-e."));
    TnTransporteSoap t;
    t.Url = Url;
    t.PathLog = PathLog;
    t.NomeLog = Descr;
    TnClienteSoap cliente(PortaRecepcionarLoteRpsFissLex(), t);
    return cliente.Chamar(QStringLiteral("WS_RecepcionarLoteRps.Execute"), {{QStringLiteral("Enviarloterpsenvio"), xml}},
                          QStringLiteral("Enviarloterpsresposta"));
}

QString TWsdlServicoConsultarLoteFissLex::Chamar(const QString& xml)
{
    const QString resposta = EnviarMensagemSoap2(EnveloparParaSoapPadrao(xml), Url,
                                                 QStringLiteral("FISS-LEXaction/AWS_CONSULTALOTERPS.Execute"), PathLog,
                                                 QStringLiteral("AWS_CONSULTALOTERPS"), false);
    return TnUtilNFSE::ConverterTextoParaXML(resposta);
}
