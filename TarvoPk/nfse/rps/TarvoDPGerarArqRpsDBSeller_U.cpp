/*
 * Adapts the inherited ABRASF lot process to the DBSeller web service. GerarNFSe puts the send
 * template in place before the inherited sending runs, and the other overrides supply the
 * signature, XML declaration and id attribute. The answer is searched for the provider's own error
 * node before the inherited reading sees it.
 */
#include "nfse/rps/TarvoDPGerarArqRpsDBSeller_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoCancelarNfseDBSeller_U.h"
#include "nfse/nUtilNFSE.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRpsDBSeller);

QString TTarvoDPGerarArqRpsDBSeller::TemplateEnvio()
{
    // The CDATA section lets the lot's markup travel as plain text, and the empty xmlns takes the
    // inner element out of the service's namespace.
    return QStringLiteral("<RecepcionarLoteRps xmlns=\"") + NamespaceServicoDBSeller() +
           QStringLiteral("\"><xml xmlns=\"\"><![CDATA[{{template}}]]></xml></RecepcionarLoteRps>");
}

void TTarvoDPGerarArqRpsDBSeller::GerarNFSe()
{
    FTemplateEnvio = TemplateEnvio();
    TTarvoDPGerarArqRPSAbrasfWSGenerico::GerarNFSe();
}

QString TTarvoDPGerarArqRpsDBSeller::ChamarAssinar(const QString& ALote, const QString& ACertificado)
{
    return AssinarLote(ALote, ACertificado, true, QString());
}

QString TTarvoDPGerarArqRpsDBSeller::AdicionarCabecalho(const QString& ALote)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + ALote;
}

void TTarvoDPGerarArqRpsDBSeller::ExtrairDadosRetornoEnvio(TRetornoWS& AResult, TnXMLDocument& AXmlDocAux)
{
    const TnXmlNode erro = TnUtilNFSE::PegarNodePorNome(AXmlDocAux.DocumentElement(), QStringLiteral("ErroWebServiceResposta"));
    if (!erro.IsNull() && !TnUtilNFSE::PegarNodePorNome(erro, QStringLiteral("CodigoErro")).IsNull()) {
        AResult.Mensagens << TnUtilNFSE::MontarMensagemRetornoPadraoAbrasf(erro);
        AResult.Mensagem = AResult.Mensagens.first();
        return;
    }
    TTarvoDPGerarArqRPSAbrasfWSGenerico::ExtrairDadosRetornoEnvio(AResult, AXmlDocAux);
}

void TTarvoDPGerarArqRpsDBSeller::InicializarVariaveis()
{
    TTarvoDPGerarArqRPSAbrasfWSGenerico::InicializarVariaveis();
    FNomeElementoId = QStringLiteral("Id");
}
