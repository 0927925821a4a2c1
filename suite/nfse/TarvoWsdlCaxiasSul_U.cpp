#include "nfse/TarvoWsdlCaxiasSul_U.h"
#include "nfse/nWsdlMunicipal.h"
#include "net/nEnviarSoap.h"
#include "xml/nSoapUtils.h"

QString NamespaceCaxiasSul()
{
    return ConfiguracaoServicoNfse(SnChaveCaxiasNamespace, QStringLiteral("http://ws.nfse.caxiassul.invalid"));
}

QString TWsdlServicoCaxiasSul::ChamarPadrao(const QString& xml, const QString& servico)
{
    MostrarExceptionPadrao = false;
    const QString resposta = EnviarMensagemSoap2(EnveloparParaSoapPadrao(xml), Url, QString(), PathLog, servico, false);
    return TnSoapUtils::Desenvelopar(resposta, QStringLiteral("return"), Url);
}

QString TWsdlServicoEnviarCaxiasSulRS::Chamar(const QString& xml) { return ChamarPadrao(xml, QStringLiteral("envioLote")); }
QString TWsdlServicoPedidoStatusLoteCaxiasSulRS::Chamar(const QString& xml)
{
    return ChamarPadrao(xml, QStringLiteral("pedidoStatusLote"));
}
QString TWsdlServicoCancelarNFSeCaxiasSulRS::Chamar(const QString& xml)
{
    return ChamarPadrao(xml, QStringLiteral("cancelarNotaFiscal"));
}
