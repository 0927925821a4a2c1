#include "nfse/TarvoWsdlCaxiasSul_U.h"
#include "net/nEnviarSoap.h"
#include "xml/nSoapUtils.h"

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

Servicos::Servicos(TnTransporteSoap transporte) : m_cliente(Porta(), std::move(transporte)) {}

TnPortaSoap Servicos::Porta()
{
    TnPortaSoap p;
    p.Namespace = ConfiguracaoServicoNfse(SnChaveCaxiasNamespace, QStringLiteral("http://ws.nfse.caxiassul.invalid"));
    p.Codificado = true;
    return p;
}

QString Servicos::enviarLoteNotas(const QString& xml) { return m_cliente.Chamar(QStringLiteral("enviarLoteNotas"), {{QStringLiteral("xml"), xml}}); }
QString Servicos::cancelarNotaFiscal(const QString& xml)
{
    return m_cliente.Chamar(QStringLiteral("cancelarNotaFiscal"), {{QStringLiteral("xml"), xml}});
}
QString Servicos::obterNotaFiscal(const QString& xml) { return m_cliente.Chamar(QStringLiteral("obterNotaFiscal"), {{QStringLiteral("xml"), xml}}); }
QString Servicos::ping(const QString& bd) { return m_cliente.Chamar(QStringLiteral("ping"), {{QStringLiteral("bd"), bd}}); }
