/*
 * Sends a municipal NFS-e request as a SOAP 1.1 envelope and returns the text of the operation's
 * result. The two Chamar overrides only pick the operation name; ChamarOperacao then builds the
 * envelope, posts it with the certificate and hands the reply to ExtrairResultado. FXmlDoc must be
 * set before Chamar, because the reply is read through that borrowed document.
 */
#include "nfse/TarvoWsdlRS0148_U.h"
#include "nfse/nMensagemSoap.h"
#include "nfse/nWsdlMunicipal.h"
#include "core/nExceptions.h"
#include "net/nEnviarSoap.h"
#include "xml/nSoapUtils.h"

TWsdlServicoRS0148::TWsdlServicoRS0148(QString url, QString descr, QString pathLog, QString certificado)
    : TWsdlServico(std::move(url), std::move(descr), std::move(pathLog), false), FCertificado(std::move(certificado))
{
}

QString TWsdlServicoRS0148::MontarEnvelope(const QString& xml, const QString& operacao) const
{
    const TnMensagemAbrasfCData m{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><cabecalho xmlns=\"") + SnNsAbrasfSchema
                                      + QStringLiteral("\" versao=\"0.01\"><versaoDados>2.01</versaoDados></cabecalho>"),
                                  xml};
    TnEscritaSoap ns2;
    // With this prefix a send is written as ns2:EnviarLoteRpsSincrono, in the namespace passed to
    // the writer below.
    ns2.PrefixoRaiz = QStringLiteral("ns2");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope xmlns:S=\"") + SnSoap11Envelope
           + QStringLiteral("\" xmlns:SOAP-ENV=\"") + SnSoap11Envelope + QStringLiteral("\"><SOAP-ENV:Header/><S:Body>")
           + EscreverMensagemSoap(TnMensagemAbrasfCData::TipoSoap(), &m, ns2, operacao, NamespaceRS0148())
           + QStringLiteral("</S:Body></S:Envelope>");
}

QString TWsdlServicoRS0148::ExtrairResultado(const QString& resposta)
{
    if (!FXmlDoc) throw EnException(QStringLiteral("O serviço \"%1\" não recebeu o documento XML da resposta.").arg(Descr));
    return NoDaResposta(*FXmlDoc, resposta, 2, Descr).Text();
}

QString TWsdlServicoRS0148::ChamarOperacao(const QString& xml, const QString& operacao)
{
    // Set again on every call, so a value the creator gave this flag beforehand does not apply
    // here.
    MostrarExceptionPadrao = false;
    // The empty third argument is the SOAP action, which this service does without.
    const QString resposta =
        EnviarMensagemSoap(MontarEnvelope(xml, operacao), Url, QString(), PathLog, operacao, FCertificado, false, true);
    return ExtrairResultado(resposta);
}

QString TWsdlServicoEnviarRS0148::Chamar(const QString& xml) { return ChamarOperacao(xml, QStringLiteral("EnviarLoteRpsSincrono")); }
QString TWsdlServicoCancelarRS0148::Chamar(const QString& xml) { return ChamarOperacao(xml, QStringLiteral("CancelarNfse")); }
