/*
 * Queries lots, their situation and invoices by sending one XML text per operation. The service
 * objects turn their log settings into a transport, have the factory bind it to their Url and make
 * one call on a temporary interface object.
 */
#include "nfse/TarvoWSDLRS0399ConsultarNFSe_U.h"

NFSEconsultaPortType::NFSEconsultaPortType(TnTransporteSoap transporte) : m_cliente(Porta(), std::move(transporte)) {}

// The cancellation and submission interfaces start from this port too, so a change here reaches
// them as well.
TnPortaSoap NFSEconsultaPortType::Porta()
{
    TnPortaSoap p;
    p.Namespace = ConfiguracaoServicoNfse(SnChaveRS0399Namespace, QStringLiteral("http://ws.nfse.rs0399.invalid"));
    p.Encoding = QStringLiteral("UTF-8");
    // The placeholder stands for the operation called, so consultarNfse goes out with the action
    // "urn:consultarNfse".
    p.AcaoPadrao = QStringLiteral("urn:%operationName%");
    p.Documento = true;
    p.Soap12 = true;
    return p;
}

QString NFSEconsultaPortType::consultarLoteRps(const QString& xml)
{
    return m_cliente.Chamar(QStringLiteral("consultarLoteRps"), {{QStringLiteral("xml"), xml}});
}
QString NFSEconsultaPortType::consultarNfsePorRps(const QString& xml)
{
    return m_cliente.Chamar(QStringLiteral("consultarNfsePorRps"), {{QStringLiteral("xml"), xml}});
}
QString NFSEconsultaPortType::consultarSituacaoLoteRps(const QString& xml)
{
    return m_cliente.Chamar(QStringLiteral("consultarSituacaoLoteRps"), {{QStringLiteral("xml"), xml}});
}
QString NFSEconsultaPortType::consultarNfse(const QString& xml)
{
    return m_cliente.Chamar(QStringLiteral("consultarNfse"), {{QStringLiteral("xml"), xml}});
}

std::unique_ptr<NFSEconsultaPortType> GetNFSEconsultaPortType(const QString& endereco, const TnTransporteSoap* transporte)
{
    // Null means default options; given ones are copied so that setting the address does not touch
    // the caller's object.
    TnTransporteSoap t = transporte ? *transporte : TnTransporteSoap();
    t.Url = endereco;
    return std::make_unique<NFSEconsultaPortType>(t);
}

// Carries over just the log folder and log name. Url stays unset here because the factories fill
// it in from their address argument.
TnTransporteSoap TransporteServicoRS0399(const TWsdlServico& s)
{
    TnTransporteSoap t;
    t.PathLog = s.PathLog;
    t.NomeLog = s.Descr;
    return t;
}

QString TWsdlServicoConsultarSituacaoLoteRS0399::Chamar(const QString& xml)
{
    const TnTransporteSoap t = TransporteServicoRS0399(*this);
    return GetNFSEconsultaPortType(Url, &t)->consultarSituacaoLoteRps(xml);
}

QString TWsdlServicoConsultarLoteRS0399::Chamar(const QString& xml)
{
    const TnTransporteSoap t = TransporteServicoRS0399(*this);
    return GetNFSEconsultaPortType(Url, &t)->consultarLoteRps(xml);
}
