#include "nfse/TarvoWsdlNatalRN_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nMensagemSoap.h"
#include "nfse/nWsdlMunicipal.h"
#include "core/nExceptions.h"
#include "net/nEnviarSoap.h"
#include "xml/nSoapUtils.h"
#include "xml/nWexlaUtils.h"

namespace {
void removerPrimeira(QString& texto, const QString& alvo)
{
    const qsizetype i = texto.indexOf(alvo, 0, Qt::CaseInsensitive);
    if (i >= 0) texto.remove(i, alvo.size());
}
const QString kDeclaracaoVersao = QStringLiteral("<?xml version=\"1.0\"?>");

QString semDeclaracoes(const QString& xml)
{
    QString t = xml;
    removerPrimeira(t, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    removerPrimeira(t, QStringLiteral("<?xml version='1.0' encoding='utf-8'?>"));
    return t;
}
} // namespace

QString TWsdlServicoNatalRN::LimparXml(const QString& xml) { return TnUtilNFSE::ConverterTextoParaXML(semDeclaracoes(xml)); }

QString TWsdlServicoNatalRN::LimparRequisicao(const QString& xml) { return TWexlaUtils::DocumentoDoTexto(semDeclaracoes(xml)); }

QString TWsdlServicoNatalRN::MontarEnvelope(const QString& xml, const QString& operacao) const
{
    const qsizetype corte = Url.indexOf(QLatin1String("/axis2"));
    const QString wsn = corte < 0 ? QString() : Url.left(corte);
    const TnMensagemAbrasfCData m{kDeclaracaoVersao + QStringLiteral("<cabecalho versao=\"1\" xmlns=\"") + SnNsAbrasfArquivos
                                      + QStringLiteral("\" xmlns:xsi=\"") + SnNsXsi + QStringLiteral("\" xmlns:xsd=\"") + SnNsXsd
                                      + QStringLiteral("\"><versaoDados>1</versaoDados></cabecalho>"),
                                  kDeclaracaoVersao + LimparRequisicao(xml)};
    // The operation under the prefix the envelope declares (bound to an
    // empty namespace when the address has no "/axis2"); the parts in none.
    return QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + SnSoap11Envelope + QStringLiteral("\" xmlns:wsn=\"")
           + EscaparXml(wsn) + QStringLiteral("\"><soapenv:Body>") + EscreverMensagemSoap(TnMensagemAbrasfCData::TipoSoap(), &m, {}, QStringLiteral("wsn:") + operacao)
           + QStringLiteral("</soapenv:Body></soapenv:Envelope>");
}

QString TWsdlServicoNatalRN::TratarResposta(const QString& resposta)
{
    if (!FXmlDoc) throw EnException(QStringLiteral("O serviço \"%1\" não recebeu o documento XML da resposta.").arg(Descr));
    // Body, the operation's answer, outputXML, the carried document's root.
    return NoDaResposta(*FXmlDoc, LimparXml(resposta), 3, Descr).XML();
}

QString TWsdlServicoNatalRN::ChamarOperacao(const QString& xml, const QString& operacao, const QString& nomeLog)
{
    MostrarExceptionPadrao = false;
    const QString envelope = MontarEnvelope(xml, operacao);
    const QString resposta = EnviarMensagemSoap(envelope, Url, QString(), QString(), nomeLog, QString(), false, true);
    return TratarResposta(resposta);
}

QString TWsdlServicoEnviarRN0089::Chamar(const QString& xml)
{
    return ChamarOperacao(xml, QStringLiteral("RecepcionarLoteRpsRequest"), QStringLiteral("EnvioLote"));
}
QString TWsdlServicoConsultaSituacaoRN0089::Chamar(const QString& xml)
{
    return ChamarOperacao(xml, QStringLiteral("ConsultarSituacaoLoteRpsRequest"), QStringLiteral("ConsultarSituacaoLoteRpsRequest"));
}
QString TWsdlServicoConsultaLoteRN0089::Chamar(const QString& xml)
{
    return ChamarOperacao(xml, QStringLiteral("ConsultarLoteRpsRequest"), QStringLiteral("ConsultarLoteRpsRequest"));
}
QString TWsdlServicoCancelarNFSeRN0089::Chamar(const QString& xml)
{
    return ChamarOperacao(xml, QStringLiteral("CancelarNfseRequest"), QStringLiteral("CancelarNfseRequest"));
}
