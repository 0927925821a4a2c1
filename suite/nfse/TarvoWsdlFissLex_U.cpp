#include "nfse/TarvoWsdlFissLex_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "core/nExceptions.h"
#include "nfse/nMensagemSoap.h"
#include "net/nEnviarSoap.h"
#include "xml/nSoapUtils.h"
#include "xml/nWexlaUtils.h"
#include "xml/nXMLDocument.h"

namespace {
const QString kUrlPadraoFissLex = QStringLiteral("https://nfse.fisslex.invalid/fiss-lex/servlet/aws_cancelarnfse");

QString flNamespace() { return SnNsFissLex; }
constexpr TnMembroSoap kFlExecute[] = {TN_MEMBRO_SOAP(WS_CancelarNfse_Execute, Cancelarnfseenvio, "Cancelarnfseenvio", 0, nullptr)};
constexpr TnMembroSoap kFlResposta[] = {
    TN_MEMBRO_SOAP(WS_CancelarNfse_ExecuteResponse, Cancelarnfseresposta, "Cancelarnfseresposta", 0, nullptr)};
constexpr TnTipoSoap kFlTipoExecute{"WS_CancelarNfse.Execute", &flNamespace, kFlExecute, nullptr, true};
constexpr TnTipoSoap kFlTipoResposta{"WS_CancelarNfse.ExecuteResponse", &flNamespace, kFlResposta};
} // namespace

const TnTipoSoap& WS_CancelarNfse_Execute::TipoSoap() { return kFlTipoExecute; }
const TnTipoSoap& WS_CancelarNfse_ExecuteResponse::TipoSoap() { return kFlTipoResposta; }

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
    WS_CancelarNfse_ExecuteResponse r;
    LerRespostaSoap(r.TipoSoap(), &r, ExecutarChamadaSoap(c, EscreverMensagemSoap(parameters, EscritaMunicipal())), QStringLiteral("Cancelarnfseresposta"),
                    c.Url);
    return r;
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
