/*
 * Signs an RPS lot inside the full request that carries it, each InfRps first and LoteRps last.
 */
#include "nfse/rps/TarvoDPGerarArqRPSPR0119_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWsdlFozIguacuPR_U.h"
#include <QRegularExpression>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSPR0119);

QString TTarvoDPGerarArqRPSPR0119::ChamarAssinar(const QString& ALote, const QString& ACertificado)
{
    const std::unique_ptr<TWsdlServico> cliente = CriarWsdlServicoEnviar();
    auto* envio = dynamic_cast<TWsdlServicoFozIguacuPREnvio*>(cliente.get());
    if (!envio) return TTarvoMembroAbrasfWS::ChamarAssinar(ALote, ACertificado);
    return AssinarNaRequisicao(ALote, envio->Requisicao(ALote), [&](QString requisicao) {
        static const QRegularExpression infRps(QStringLiteral("<(\\w+:)?InfRps[\\s>]"));
        // The ending [\s>] keeps longer names that merely begin with InfRps out of the count.
        const qsizetype n = requisicao.count(infRps);
        // XPath positions start at 1. The k-th InfRps is paired with the k-th Rps, which requires
        // one InfRps in each Rps.
        for (qsizetype k = 1; k <= n; ++k)
            requisicao = TnUtilNFSE::AssinarXml2(requisicao, QStringLiteral("XPath:(//*[local-name()='InfRps'])[%1]").arg(k),
                                                 ACertificado, QStringLiteral("XPath:(//*[local-name()='Rps'])[%1]").arg(k), QString());
        TnUtilNFSE::AssinarTagXML(requisicao, QStringLiteral("LoteRps"), ACertificado, QString());
        return requisicao;
    });
}
