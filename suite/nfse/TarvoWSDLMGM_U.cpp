#include "nfse/TarvoWSDLMGM_U.h"
#include "core/nExceptions.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"

TnPortaSoap PortaMGM(const QString& servico)
{
    static const struct {
        const char* nome;
        const char* caminho;
        const char* operacao;
    } kPortasMGM[] = {{"envio", "wsnfeenvia.php", "EnvNfe"},
                      {"consulta", "wsnfeconsulta.php", "ConsultaNfe"},
                      {"cancelamento", "wsnfecancela.php", "CancelaNfe"}};
    TnPortaSoap p;
    for (const auto& s : kPortasMGM) {
        if (servico != QLatin1String(s.nome)) continue;
        const QString caminho = QStringLiteral("/issqn/wservice/") + QLatin1String(s.caminho);
        const QString chave = QStringLiteral("MGM/") + servico;
        p.Namespace = ConfiguracaoServicoNfse(chave + QStringLiteral("/namespace"),
                                              QStringLiteral("http://nfse.mgm.invalid") + caminho);
        p.AcaoPadrao = ConfiguracaoServicoNfse(chave + QStringLiteral("/acao"), QStringLiteral("http://ws.mgm.invalid") +
                                                                                    caminho + u'/' + QLatin1String(s.operacao));
    }
    p.Encoding = QStringLiteral("ISO-8859-1");
    p.Codificado = true;
    return p;
}

TnWsdlServicoMGM::TnWsdlServicoMGM(IXMLNfseMGM dado)
    : TWsdlServico(QString(), QString(), QString(), false), FObjetoDado(std::move(dado))
{
}

QString TnWsdlServicoMGM::ChamarOperacao(const QString& servico, const QString& operacao, const TnParametrosSoap& parametros)
{
    TnTransporteSoap t;
    t.Url = LerDescricaoServico(Url, QStringLiteral("webservice"), QStringLiteral("webservicePort")).Endereco;
    t.PathLog = PathLog;
    t.NomeLog = Descr;
    TnPortaSoap porta = PortaMGM(servico);
    // The answer is an array of records: the result is the first one's okk.
    const QString resultado = TnClienteSoap(std::move(porta), std::move(t)).Chamar(operacao, parametros);
    if (!resultado.contains(u'<')) return resultado;
    TnXMLDocument doc;
    doc.LoadFromXML(QStringLiteral("<r>") + resultado + QStringLiteral("</r>"), operacao);
    const TnXmlNode okk = TnXmlUtils::PegarNodePorNome(doc.DocumentElement(), QStringLiteral("okk"));
    return okk.IsNull() ? QString() : okk.Text();
}

QString TnWsdlServicoMGMEnvio::Chamar(const QString&)
{
    if (!std::dynamic_pointer_cast<TXMLNfseEnvio>(FObjetoDado)) throw EnException(SnMGMNaoEhEnvio);
    TnParametrosSoap p;
    for (const QString& e : TXMLNfseEnvio::ElementosEnvNfe()) p.append({e, FObjetoDado->Get(e)});
    return ChamarOperacao(QStringLiteral("envio"), QStringLiteral("EnvNfe"), p);
}

QString TnWsdlServicoMGMConsulta::Chamar(const QString&)
{
    TnParametrosSoap p;
    for (const QString& e : TXMLNfseMGM::ElementosComuns()) p.append({e, FObjetoDado->Get(e)});
    p.append({QStringLiteral("tipo"), QStringLiteral("2")});
    return ChamarOperacao(QStringLiteral("consulta"), QStringLiteral("ConsultaNfe"), p);
}
