#include "nfse/TarvoWsdlJoaoPessoaPB_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nMensagemSoap.h"
#include "nfse/nWsdlMunicipal.h"
#include "core/nExceptions.h"
#include "xml/nXMLDocument.h"
#include "net/nEnviarSoap.h"
#include "xml/nSoapUtils.h"

TWsdlServicoJoaoPessoaPB::TWsdlServicoJoaoPessoaPB(QString url, QString descr, QString pathLog, QString certificado)
    : TWsdlServico(std::move(url), std::move(descr), std::move(pathLog), false), FCertificado(std::move(certificado))
{
}

QString TWsdlServicoJoaoPessoaPB::MontarEnvelope(const QString& xml, const QString& operacao) const
{
    const TnMensagemAbrasfCData m{QStringLiteral("<cabecalho xmlns:xsi=\"") + SnNsXsi + QStringLiteral("\" xmlns:xsd=\"") + SnNsXsd
                                      + QStringLiteral("\" versao=\"2\" xmlns=\"") + SnNsAbrasfArquivosV01
                                      + QStringLiteral("\"><versaoDados>1</versaoDados></cabecalho>"),
                                  xml};
    return QStringLiteral("<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + SnSoap11Envelope
           + QStringLiteral("\" xmlns:xsd=\"") + SnNsXsd + QStringLiteral("\" xmlns:xsi=\"") + SnNsXsi + QStringLiteral("\"><SOAP-ENV:Body>")
           + EscreverMensagemSoap(TnMensagemAbrasfCData::TipoSoap(), &m, {}, operacao, SnNsAbrasfServico)
           + QStringLiteral("</SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

QString TWsdlServicoJoaoPessoaPB::ExtrairOutputXML(const QString& resposta)
{
    if (!FXmlDoc) throw EnException(QStringLiteral("O serviço \"%1\" não recebeu o documento XML da resposta.").arg(Descr));
    FXmlDoc->LoadFromXML(resposta, Descr);
    const TnXmlNode no = TnUtilNFSE::PegarNodePorNome(FXmlDoc->DocumentElement(), QStringLiteral("outputXML"));
    if (no.IsNull())
        throw EnException(QStringLiteral("A resposta do serviço \"%1\" não traz o elemento \"outputXML\".").arg(Descr));
    return no.Text();
}

QString TWsdlServicoJoaoPessoaPB::ChamarOperacao(const QString& xml, const QString& operacao, const QString& acao)
{
    const QString resposta = EnviarMensagemSoap(MontarEnvelope(xml, operacao), Url, SnNsAbrasfServico + u'/' + acao, PathLog,
                                                operacao, FCertificado, false, true);
    return ExtrairOutputXML(resposta);
}

QString TWsdlServicoEnviarPB0096::Chamar(const QString& xml)
{
    return ChamarOperacao(xml, QStringLiteral("RecepcionarLoteRpsRequest"), QStringLiteral("RecepcionarLoteRps"));
}
QString TWsdlServicoConsultarPB0096::Chamar(const QString& xml)
{
    return ChamarOperacao(xml, QStringLiteral("ConsultarLoteRpsRequest"), QStringLiteral("ConsultarLoteRps"));
}
QString TWsdlServicoCancelarPB0096::Chamar(const QString& xml)
{
    return ChamarOperacao(xml, QStringLiteral("CancelarNfseRequest"), QStringLiteral("CancelarNfse"));
}
