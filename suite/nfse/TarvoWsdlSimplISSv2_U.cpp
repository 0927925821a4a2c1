#include "nfse/TarvoWsdlSimplISSv2_U.h"

namespace {
constexpr TnOperacaoINfseService kOperacoesINfseService[] = {
    {"Versao", "VersaoResult"},
    {"RecepcionarLoteRps", "RecepcionarLoteRpsResult"},
    {"GerarNfse", "GerarNfseResult"},
    {"CancelarNfse", "CancelarNfseResult"},
    {"ConsultarLoteRps", "ConsultarLoteRpsResult"},
    {"ConsultarNfseRps", "ConsultarNfseRpsResult"},
    {"ConsultarNfseServicoPrestado", "ConsultarNfseServicoPrestadoResult"},
    {"ConsultarNfseFaixa", "ConsultarNfseFaixaResult"},
};
} // namespace

QString NamespaceSimplISSv2()
{
    return ConfiguracaoServicoNfse(SnChaveSimplISSv2Namespace, QStringLiteral("http://www.sistema.com.br/Sistema.Ws.Nfse"));
}

std::span<const TnOperacaoINfseService> OperacoesINfseService() { return kOperacoesINfseService; }

TnPortaSoap PortaINfseService()
{
    TnPortaSoap p;
    p.Namespace = NamespaceSimplISSv2();
    p.Encoding = QStringLiteral("utf-8");
    p.AcaoPadrao = p.Namespace + QStringLiteral("/INfseService/%operationName%");
    p.Documento = true;
    return p;
}
