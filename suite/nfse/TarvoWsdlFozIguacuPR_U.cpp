#include "nfse/TarvoWsdlFozIguacuPR_U.h"
#include "core/nExceptions.h"
#include "xml/nXMLDocument.h"

namespace {
const QString kUrlPadraoFozIguacu = QStringLiteral("https://nfse.fozdoiguacu.invalid/nfsews/nfsews.asmx");
}

NFSEWSSoap::NFSEWSSoap(TnDescricaoServico descricao, TnTransporteSoap transporte)
    : m_descricao(std::move(descricao)), m_transporte(std::move(transporte))
{
}

QString NFSEWSSoap::Namespace() { return NamespaceAspNet(true); }

TnChamadaSoap NFSEWSSoap::MontarChamada(const QString& operacao) const
{
    TnChamadaSoap c;
    c.Url = m_descricao.Endereco;
    c.SoapAction = m_descricao.Acoes.value(operacao, Namespace() + operacao);
    c.Soap12 = m_descricao.Soap12;
    c.Encoding = QStringLiteral("utf-8");
    c.Certificado = m_transporte.Certificado;
    c.PathLog = m_transporte.PathLog;
    c.NomeLog = m_transporte.NomeLog.isEmpty() ? operacao : m_transporte.NomeLog;
    return c;
}

namespace {
QString CorpoNFSEWS(const QString& operacao, const QString& xml)
{
    return ElementoOperacao(operacao, NFSEWSSoap::Namespace(),
                            xml.isNull() ? QString() : ElementoFragmento(QStringLiteral("xml"), xml));
}
} // namespace

QString NFSEWSSoap::Requisicao(const QString& operacao, const QString& xml) const
{
    return MontarEnvelopeChamada(MontarChamada(operacao), CorpoNFSEWS(operacao, xml));
}

QString NFSEWSSoap::Chamar(const QString& operacao, const QString& xml)
{
    const TnChamadaSoap c = MontarChamada(operacao);
    TnXMLDocument doc;
    const QString resposta = ExecutarChamadaSoap(c, CorpoNFSEWS(operacao, xml));
    const TnXmlNode resultado = ElementoDaResposta(doc, resposta, operacao + QStringLiteral("Result"), operacao);
    if (resultado.IsNull())
        throw EnException(QStringLiteral("A resposta do serviço \"%1\" não traz o resultado da operação %2.").arg(c.Url, operacao));
    // The fragment: the element the result carries (a text result as it is).
    const TnXmlNode no = resultado.ChildNodes(0);
    return no.IsNull() ? resultado.Text() : no.XML();
}

QString NFSEWSSoap::HelloWorld() { return Chamar(QStringLiteral("HelloWorld"), QString()); }
QString NFSEWSSoap::RecebeLoteRPS(const QString& xml) { return Chamar(QStringLiteral("RecebeLoteRPS"), xml); }
QString NFSEWSSoap::ConsultarNFSEPorRPS(const QString& xml) { return Chamar(QStringLiteral("ConsultarNFSEPorRPS"), xml); }
QString NFSEWSSoap::ConsultarLoteRPS(const QString& xml) { return Chamar(QStringLiteral("ConsultarLoteRPS"), xml); }
QString NFSEWSSoap::ConsultaNFSE(const QString& xml) { return Chamar(QStringLiteral("ConsultaNFSE"), xml); }
QString NFSEWSSoap::CancelamentoNFSE(const QString& xml) { return Chamar(QStringLiteral("CancelamentoNFSE"), xml); }
QString NFSEWSSoap::ConsultarSituacaoLoteRPS(const QString& xml) { return Chamar(QStringLiteral("ConsultarSituacaoLoteRPS"), xml); }

std::unique_ptr<NFSEWSSoap> GetNFSEWSSoap(bool usarWsdl, const QString& endereco, const TnTransporteSoap* transporte)
{
    const TnTransporteSoap t = transporte ? *transporte : TnTransporteSoap();
    QString e = endereco;
    if (e.trimmed().isEmpty())
        e = usarWsdl ? ConfiguracaoServicoNfse(SnChaveFozIguacuWsdl, kUrlPadraoFozIguacu + QStringLiteral("?WSDL"))
                     : ConfiguracaoServicoNfse(SnChaveFozIguacuUrl, kUrlPadraoFozIguacu);
    TnDescricaoServico d;
    if (usarWsdl) {
        d = LerDescricaoServico(e, QStringLiteral("NFSEWS"), QStringLiteral("NFSEWSSoap12"));
    } else {
        d.Endereco = e;
        d.Soap12 = true;
    }
    return std::make_unique<NFSEWSSoap>(d, t);
}

QString TWsdlServicoFozIguacu::RemoverDeclaracaoXml(const QString& xml)
{
    TnXMLDocument doc;
    doc.LoadFromXML(xml, QStringLiteral("requisição"));
    if (!xml.trimmed().startsWith(QLatin1String("<?"))) return xml;
    return doc.DocumentElement().XML();
}

QString TWsdlServicoFozIguacu::ChamarOperacao(const QString& xml, const QString& operacao)
{
    TnTransporteSoap t;
    t.PathLog = PathLog;
    t.NomeLog = Descr;
    return GetNFSEWSSoap(true, Url, &t)->Chamar(operacao, RemoverDeclaracaoXml(xml));
}

QString TWsdlServicoFozIguacuPREnvio::Chamar(const QString& xml) { return ChamarOperacao(xml, QStringLiteral("RecebeLoteRPS")); }
QString TWsdlServicoFozIguacuPREnvio::Requisicao(const QString& xml)
{
    return GetNFSEWSSoap(true, Url)->Requisicao(QStringLiteral("RecebeLoteRPS"), RemoverDeclaracaoXml(xml));
}
QString TWsdlServicoFozIguacuPRConsultaSituacao::Chamar(const QString& xml)
{
    return ChamarOperacao(xml, QStringLiteral("ConsultarSituacaoLoteRPS"));
}
QString TWsdlServicoFozIguacuPRConsultaLote::Chamar(const QString& xml) { return ChamarOperacao(xml, QStringLiteral("ConsultarLoteRPS")); }
QString TWsdlServicoFozIguacuPRCancelarNfse::Chamar(const QString& xml)
{
    return ChamarOperacao(xml, QStringLiteral("CancelamentoNFSE"));
}
