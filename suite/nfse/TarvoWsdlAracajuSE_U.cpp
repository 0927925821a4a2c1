/*
 * Calls the Aracaju NFS-e service in two independent ways. The TWsdlServico classes write a SOAP
 * 1.1 envelope by hand, save it when there is a log folder, post it with the certificate and
 * return the text of the result node. INfseServices makes its calls through a SOAP client set up
 * by Porta. Both take namespace and action from NamespaceAspNet(true) and must stay in step.
 */
#include "nfse/TarvoWsdlAracajuSE_U.h"
#include "nfse/nMensagemSoap.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "core/nExceptions.h"
#include "net/nEnviarSoap.h"
#include "xml/nSoapUtils.h"

namespace {
// The request of every operation: an empty header and the document in a
// CDATA section.
struct TarRequisicao {
    // The order matters: MontarEnvelope fills the members by position, an empty cabec and then the
    // document.
    QString cabec, msg;
};
// A function, since the constant table below can hold its address but not a text that is only
// known at run time.
QString arNamespace() { return NamespaceAspNet(true); }
// Ties each member to its element name. The CData flag on msg lets the document travel as text
// without being escaped.
constexpr TnMembroSoap kArRequisicao[] = {TN_MEMBRO_SOAP(TarRequisicao, cabec, "cabec", 0, nullptr),
                                          TN_MEMBRO_SOAP(TarRequisicao, msg, "msg", SmCData, nullptr)};
constexpr TnTipoSoap kArTipoRequisicao{"Requisicao", &arNamespace, kArRequisicao};
} // namespace

TWsdlServicoAracajuSE::TWsdlServicoAracajuSE(QString url, QString descr, QString pathLog, QString certificado)
    : TWsdlServico(std::move(url), std::move(descr), std::move(pathLog), false), FCertificado(std::move(certificado))
{
}

// `xml` must be the plain document: escaping it beforehand would reach the service as literal
// entities, since CDATA content is not unescaped.
QString TWsdlServicoAracajuSE::MontarEnvelope(const QString& xml, const QString& operacao) const
{
    const TarRequisicao requisicao{QString(), xml};
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + SnSoap11Envelope
           + QStringLiteral("\" xmlns:xsd=\"") + SnNsXsd + QStringLiteral("\" xmlns:xsi=\"") + SnNsXsi
           + QStringLiteral("\" xmlns:SOAP-ENC=\"") + SnNsSoapEnc + QStringLiteral("\" xmlns:ns4301=\"")
           + EscaparXml(NamespaceAspNet(false)) + QStringLiteral("\"><SOAP-ENV:Body>")
           + EscreverMensagemSoap(kArTipoRequisicao, &requisicao, EscritaMunicipal(), operacao)
           + QStringLiteral("</SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

QString TWsdlServicoAracajuSE::ExtrairResultado(const QString& resposta)
{
    // FXmlDoc has to be set before the call: it is first tested here, when the answer has already
    // come.
    if (!FXmlDoc) throw EnException(QStringLiteral("O serviço \"%1\" não recebeu o documento XML da resposta.").arg(Descr));
    return NoDaResposta(*FXmlDoc, resposta, 2, Descr).Text();
}

QString TWsdlServicoAracajuSE::ChamarOperacao(const QString& xml, const QString& operacao)
{
    MostrarExceptionPadrao = false;
    // Built once, so the file saved below holds exactly what is posted.
    const QString envelope = MontarEnvelope(xml, operacao);
    // A service without a log folder logs nothing.
    if (!PathLog.trimmed().isEmpty())
        TnUtilNFSE::SalvarArquivoComoUTF8(envelope, CaminhoNaPasta(PathLog, QStringLiteral("requisicao_soap_") + operacao
                                                                              + QStringLiteral(".xml")));
    // The action is the namespace joined directly to "INfseServices/" and the operation, so the
    // namespace has to end in its separator. The false says that the envelope is already complete.
    const QString resposta = EnviarMensagemSoap(envelope, Url, NamespaceAspNet(true) + QStringLiteral("INfseServices/") + operacao,
                                                PathLog, operacao, FCertificado, false, true);
    return ExtrairResultado(resposta);
}

// The four services differ only in this name, which serves as operation, end of the action and log
// name alike.
QString TWsdlServicoEnviarAracajuSE::Chamar(const QString& xml) { return ChamarOperacao(xml, QStringLiteral("RecepcionarLoteRps")); }
QString TWsdlServicoConsultarAracajuSE::Chamar(const QString& xml) { return ChamarOperacao(xml, QStringLiteral("ConsultarLoteRps")); }
QString TWsdlServicoConsultarSituacaoAracajuSE::Chamar(const QString& xml)
{
    return ChamarOperacao(xml, QStringLiteral("ConsultarSituacaoLoteRps"));
}
QString TWsdlServicoCancelarAracajuSE::Chamar(const QString& xml) { return ChamarOperacao(xml, QStringLiteral("CancelarNfse")); }

// Porta is static, so it can be called before m_cliente exists.
INfseServices::INfseServices(TnTransporteSoap transporte) : m_cliente(Porta(), std::move(transporte)) {}

TnPortaSoap INfseServices::Porta()
{
    TnPortaSoap p;
    p.Namespace = NamespaceAspNet(true);
    p.Encoding = QStringLiteral("utf-8");
    // The placeholder stands for the operation, which gives the same action that ChamarOperacao
    // builds by hand.
    p.AcaoPadrao = p.Namespace + QStringLiteral("INfseServices/%operationName%");
    p.Documento = true;
    p.ParametrosQualificados = true;
    return p;
}

// The result element is named after the operation: CancelarNfse is read from "CancelarNfseResult".
// Here the caller supplies cabec, which the other classes leave empty.
QString INfseServices::chamar(const QString& op, const QString& cabec, const QString& msg)
{
    return m_cliente.Chamar(op, {{QStringLiteral("cabec"), cabec}, {QStringLiteral("msg"), msg}}, op + QStringLiteral("Result"));
}
// In these wrappers the header comes first and the document second. Both are QString, so swapping
// them still compiles.
QString INfseServices::RecepcionarLoteRps(const QString& c, const QString& m) { return chamar(QStringLiteral("RecepcionarLoteRps"), c, m); }
QString INfseServices::ConsultarSituacaoLoteRps(const QString& c, const QString& m)
{
    return chamar(QStringLiteral("ConsultarSituacaoLoteRps"), c, m);
}
QString INfseServices::ConsultarNfsePorRps(const QString& c, const QString& m) { return chamar(QStringLiteral("ConsultarNfsePorRps"), c, m); }
QString INfseServices::ConsultarNfse(const QString& c, const QString& m) { return chamar(QStringLiteral("ConsultarNfse"), c, m); }
QString INfseServices::ConsultarLoteRps(const QString& c, const QString& m) { return chamar(QStringLiteral("ConsultarLoteRps"), c, m); }
QString INfseServices::CancelarNfse(const QString& c, const QString& m) { return chamar(QStringLiteral("CancelarNfse"), c, m); }
