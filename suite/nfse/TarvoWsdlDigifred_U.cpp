#include "nfse/TarvoWsdlDigifred_U.h"
#include "core/nExceptions.h"
#include "nfse/nMensagemSoap.h"
#include "xml/nXMLDocument.h"

namespace {
const QString kUrlPadraoDigifred = QStringLiteral("https://nfse.digifred.invalid/nfse/NfseWSService");
}

nfseDigifred::nfseDigifred(TnDescricaoServico descricao, TnTransporteSoap transporte)
    : m_descricao(std::move(descricao)), m_transporte(std::move(transporte))
{
}

output nfseDigifred::Chamar(const QString& operacao, const input& parameters)
{
    TnChamadaSoap c;
    c.Url = m_descricao.Endereco;
    c.SoapAction = m_descricao.Acoes.value(operacao, SnNsAbrasfServico + u'/' + operacao);
    c.Soap12 = m_descricao.Soap12;
    c.Certificado = m_transporte.Certificado;
    c.PathLog = m_transporte.PathLog;
    c.NomeLog = m_transporte.NomeLog.isEmpty() ? operacao : m_transporte.NomeLog;
    TnEscritaSoap ns1 = EscritaMunicipal();
    ns1.PrefixoRaiz = QStringLiteral("ns1");
    const QString corpo = EscreverMensagemSoap(input::TipoSoap(), &parameters, ns1, operacao + QStringLiteral("Request"), SnNsAbrasfServico);
    output r;
    LerRespostaSoap(output::TipoSoap(), &r, ExecutarChamadaSoap(c, corpo), QStringLiteral("outputXML"), c.Url);
    return r;
}

std::unique_ptr<nfseDigifred> GetNfseDigifred(bool usarWsdl, const QString& endereco, const TnTransporteSoap* transporte)
{
    const TnTransporteSoap t = transporte ? *transporte : TnTransporteSoap();
    QString e = endereco;
    if (e.trimmed().isEmpty())
        e = usarWsdl ? ConfiguracaoServicoNfse(SnChaveDigifredWsdl, kUrlPadraoDigifred + QStringLiteral("?wsdl"))
                     : ConfiguracaoServicoNfse(SnChaveDigifredUrl, kUrlPadraoDigifred);
    TnDescricaoServico d;
    if (usarWsdl)
        d = LerDescricaoServico(e, QStringLiteral("NfseWSService"), QStringLiteral("nfseSOAP"));
    else
        d.Endereco = e;
    return std::make_unique<nfseDigifred>(d, t);
}

QString TWsdlServicoDigifred::Cabecalho()
{
    return QStringLiteral("<cabecalho xmlns:xsi=\"") + SnNsXsi + QStringLiteral("\" xmlns:xsd=\"") + SnNsXsd
           + QStringLiteral("\" versao=\"2.00\" xmlns=\"") + SnNsAbrasfSchema
           + QStringLiteral("\"><versaoDados>2.00</versaoDados></cabecalho>");
}

QString TWsdlServicoDigifred::ChamarOperacao(const QString& xml, const QString& operacao)
{
    input req;
    req.nfseCabecMsg = Cabecalho();
    req.nfseDadosMsg = xml;
    TnTransporteSoap t;
    t.PathLog = PathLog;
    t.NomeLog = Descr;
    return GetNfseDigifred(true, Url, &t)->Chamar(operacao, req).outputXML;
}

QString TWsdlServicoEnviarDigifred::Chamar(const QString& xml) { return ChamarOperacao(xml, QStringLiteral("RecepcionarLoteRps")); }
QString TWsdlServicoConsultarDigifred::Chamar(const QString& xml) { return ChamarOperacao(xml, QStringLiteral("ConsultarLoteRps")); }
QString TWsdlServicoCancelarDigifred::Chamar(const QString& xml) { return ChamarOperacao(xml, QStringLiteral("CancelarNfse")); }
