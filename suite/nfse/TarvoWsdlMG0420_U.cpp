#include "nfse/TarvoWsdlMG0420_U.h"
#include "nfse/nMensagemSoap.h"
#include "nfse/nWsdlMunicipal.h"
#include "core/nExceptions.h"
#include "net/nEnviarSoap.h"
#include "xml/nSoapUtils.h"
#include "xml/nXMLDocument.h"

QString TWsdlServicoMG0420::MontarEnvelope(const QString& xml, const QString& operacao) const
{
    const TnMensagemAbrasfCData m{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><cabecalho xmlns=\"") + SnNsAbrasfSchema
                                      + QStringLiteral("\" versao=\"1.00\"><versaoDados>1.00</versaoDados></cabecalho>"),
                                  xml};
    TnEscritaSoap ns2;
    ns2.PrefixoRaiz = QStringLiteral("ns2");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope xmlns:soapenv=\"") + SnSoap11Envelope
           + QStringLiteral("\"><soapenv:Header/><soapenv:Body>")
           + EscreverMensagemSoap(TnMensagemAbrasfCData::TipoSoap(), &m, ns2, operacao, NamespaceBhiss())
           + QStringLiteral("</soapenv:Body></soapenv:Envelope>");
}

QString TWsdlServicoMG0420::ExtrairResultado(const QString& resposta)
{
    if (!FXmlDoc) throw EnException(QStringLiteral("O serviço \"%1\" não recebeu o documento XML da resposta.").arg(Descr));
    return NoDaResposta(*FXmlDoc, resposta, 2, Descr).Text();
}

QString TWsdlServicoMG0420::ChamarOperacao(const QString& xml, const QString& operacao, const QString& nomeLog)
{
    MostrarExceptionPadrao = false;
    const QString resposta =
        EnviarMensagemSoap(MontarEnvelope(xml, operacao), Url, QString(), QString(), nomeLog, QString(), false, true);
    return ExtrairResultado(resposta);
}

QString TWsdlServicoEnviarMG0420::Chamar(const QString& xml)
{
    return ChamarOperacao(xml, QStringLiteral("RecepcionarLoteRpsRequest"), QStringLiteral("EnvioLote"));
}
QString TWsdlServicoConsultaLoteMG0420::Chamar(const QString& xml)
{
    return ChamarOperacao(xml, QStringLiteral("ConsultarLoteRpsRequest"), QStringLiteral("ConsultaLoteRps"));
}
QString TWsdlServicoConsultaSituacaoMG0420::Chamar(const QString& xml)
{
    return ChamarOperacao(xml, QStringLiteral("ConsultarSituacaoLoteRpsRequest"), QStringLiteral("ConsultaSituacaoLoteRps"));
}
QString TWsdlServicoCancelarNFSeMG0420::Chamar(const QString& xml)
{
    return ChamarOperacao(xml, QStringLiteral("CancelarNfseRequest"), QStringLiteral("CancelarNfse"));
}

TnInterfaceNfseBhiss::TnInterfaceNfseBhiss(TnTransporteSoap transporte) : m_transporte(std::move(transporte)) {}

TnPortaSoap TnInterfaceNfseBhiss::Porta()
{
    TnPortaSoap p;
    p.Namespace = NamespaceBhiss();
    p.Encoding = QStringLiteral("UTF-8");
    p.AcaoPadrao = p.Namespace + QStringLiteral("/%operationName%");
    p.Documento = true;
    return p;
}

QString TnInterfaceNfseBhiss::Requisicao(const QString& operacao, const QString& ns, const QString& cabecalho,
                                         const QString& dados)
{
    const TnMensagemAbrasf m{cabecalho, dados};
    TnEscritaSoap ns1 = EscritaMunicipal();
    ns1.PrefixoRaiz = QStringLiteral("ns1");
    return EscreverMensagemSoap(m.TipoSoap(), &m, ns1, operacao + QStringLiteral("Request"), ns);
}

QString TnInterfaceNfseBhiss::chamar(const QString& op, const QString& cabecalho, const QString& dados)
{
    const TnPortaSoap p = Porta();
    TnChamadaSoap c;
    c.Url = EnderecoServico(m_transporte.Url);
    c.SoapAction = p.AcaoDe(op);
    c.Encoding = p.Encoding;
    c.Certificado = m_transporte.Certificado;
    c.PathLog = m_transporte.PathLog;
    c.NomeLog = m_transporte.NomeLog.isEmpty() ? op : m_transporte.NomeLog;
    TnXMLDocument doc;
    const TnXmlNode no = ElementoDaResposta(doc, ExecutarChamadaSoap(c, Requisicao(op, p.Namespace, cabecalho, dados)),
                                            QStringLiteral("outputXML"), op);
    return no.IsNull() ? QString() : no.Text();
}

QString TnInterfaceNfseBhiss::CancelarNfse(const QString& c, const QString& d) { return chamar(QStringLiteral("CancelarNfse"), c, d); }
QString TnInterfaceNfseBhiss::ConsultarLoteRps(const QString& c, const QString& d) { return chamar(QStringLiteral("ConsultarLoteRps"), c, d); }
QString TnInterfaceNfseBhiss::ConsultarNfse(const QString& c, const QString& d) { return chamar(QStringLiteral("ConsultarNfse"), c, d); }
QString TnInterfaceNfseBhiss::ConsultarNfsePorFaixa(const QString& c, const QString& d)
{
    return chamar(QStringLiteral("ConsultarNfsePorFaixa"), c, d);
}
QString TnInterfaceNfseBhiss::ConsultarNfsePorRps(const QString& c, const QString& d)
{
    return chamar(QStringLiteral("ConsultarNfsePorRps"), c, d);
}
QString TnInterfaceNfseBhiss::ConsultarSituacaoLoteRps(const QString& c, const QString& d)
{
    return chamar(QStringLiteral("ConsultarSituacaoLoteRps"), c, d);
}
QString TnInterfaceNfseBhiss::RecepcionarLoteRps(const QString& c, const QString& d)
{
    return chamar(QStringLiteral("RecepcionarLoteRps"), c, d);
}
QString TnInterfaceNfseBhiss::GerarNfse(const QString& c, const QString& d) { return chamar(QStringLiteral("GerarNfse"), c, d); }
