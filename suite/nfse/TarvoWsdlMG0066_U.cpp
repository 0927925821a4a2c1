#include "nfse/TarvoWsdlMG0066_U.h"
#include "nfse/nMensagemSoap.h"
#include "nfse/nWsdlMunicipal.h"
#include "core/nExceptions.h"
#include "net/nEnviarSoap.h"
#include "xml/nSoapUtils.h"

QString TWsdlServicoMG0066::MontarEnvelope(const QString& xml) const
{
    const TnMensagemAbrasfCData m{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><cabecalho xmlns=\"") + SnNsAbrasfSchema
                                      + QStringLiteral("\" versao=\"1.00\"><versaoDados>1.00</versaoDados></cabecalho>"),
                                  xml};
    TnEscritaSoap ns2;
    ns2.PrefixoRaiz = QStringLiteral("ns2");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope xmlns:S=\"") + SnSoap11Envelope
           + QStringLiteral("\"><S:Body>") + EscreverMensagemSoap(TnMensagemAbrasfCData::TipoSoap(), &m, ns2, FNomeServico, NamespaceBhiss())
           + QStringLiteral("</S:Body></S:Envelope>");
}

QString TWsdlServicoMG0066::ExtrairResultado(const QString& resposta)
{
    if (!FXmlDoc) throw EnException(QStringLiteral("O serviço \"%1\" não recebeu o documento XML da resposta.").arg(Descr));
    return NoDaResposta(*FXmlDoc, resposta, 2, Descr).Text();
}

QString TWsdlServicoMG0066::Chamar(const QString& xml)
{
    const QString resposta = EnviarMensagemSoap(MontarEnvelope(xml), Url, QString(), PathLog, FNomeServico, FCertificado, false, true);
    return ExtrairResultado(resposta);
}

QString TWsdlServicoEnviarMG0066::Chamar(const QString& xml)
{
    FNomeServico = QStringLiteral("GerarNfseRequest");
    return TWsdlServicoMG0066::Chamar(xml);
}
QString TWsdlServicoConsultarMG0066::Chamar(const QString& xml)
{
    FNomeServico = QStringLiteral("ConsultarLoteRpsRequest");
    return TWsdlServicoMG0066::Chamar(xml);
}
QString TWsdlServicoCancelarMG0066::Chamar(const QString& xml)
{
    FNomeServico = QStringLiteral("CancelarNfseRequest");
    return TWsdlServicoMG0066::Chamar(xml);
}
