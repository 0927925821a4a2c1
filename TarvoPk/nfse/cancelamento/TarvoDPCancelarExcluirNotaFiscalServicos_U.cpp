// The cancellation through the providers' service objects: PR0094 (system
// 13) with its canceller, one note at a time, the accepted ones written at
// the end, also when an exchange fails.
#include "TarvoDPCancelarExcluirNotaFiscal_U.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/nCertificadoNFSe.h"
#include "core/nExceptions.h"
#include "xml/nXMLDocument.h"
#include <QDir>

void TTarvoDPCancelarExcluirNotaFiscal::WSCancelarNfseEnvioArrayPR0094(const TnNFSeArray& AArrayNotasCanceladas)
{
    TCanceladorNFSePR0094 c;
    c.CodigoCancelamento = QStringLiteral("1");
    c.Url = FCfgNFse.ExtrairURLDaCfgNfse(QStringLiteral("Url"), false);
    c.SoapAction = TWebServicePR0094::NamespaceServico() + QStringLiteral("/CancelarNfse");
    c.SoapActionValidarXml = TWebServicePR0094::NamespaceServico() + QStringLiteral("/ValidarXml");
    c.PathLog = QDir(FParPathRetornoNFSe).filePath(QStringLiteral("Log")) + QDir::separator();
    c.XmlDoc = nXMLDocAux.get();
    TNFSeGeradaArray canceladas;
    std::exception_ptr erro;
    for (int i = 0; i < AArrayNotasCanceladas.size(); ++i) {
        const TnNFSe& nota = AArrayNotasCanceladas[i];
        TNFSeGerada g = GerarNFSeGerada(nota);
        c.NFSe = &g;
        try {
            if (c.CertSelecionado.trimmed().isEmpty()) c.CertSelecionado = nCertificadoNFSe::PegarCertificado(FCodigoEscrit);
            const TRetornoWS r = c.Cancelar();
            if (r.Sucesso)
                canceladas << g;
            else
                Msg(ntMsgErro, QStringLiteral("Não foi possível excluir a NFSe ") + PegaDescNota(nota) + QStringLiteral(": ") + r.Mensagem);
        } catch (const ENumeroNFSe&) {
            Msg(ntMsgErro, QStringLiteral("Não foi possível excluir a NFSe relativa ao RPS Nº ") + nota.NumeroNS + QStringLiteral("; Série ")
                               + nota.SerieNS.trimmed()
                               + QStringLiteral(": RPS não possui Número de NFSe. Por favor, confira o complemento do RPS."));
        } catch (...) {
            erro = std::current_exception();
            TnMensagem& no = MsgTree().Add(ntMsgErro, QString::number(AArrayNotasCanceladas.size() - i)
                                                          + QStringLiteral(" NFSe não puderam ser canceladas."));
            for (int k = i; k < AArrayNotasCanceladas.size(); ++k)
                TnMsgTree::AddFilho(no, ntMsgInformacao, PegaDescNota(AArrayNotasCanceladas[k]));
            break;
        }
    }
    c.NFSe = nullptr;
    if (!canceladas.isEmpty()) {
        AtualizarComplementosRPSCancelados(canceladas);
        TnMensagem& no =
            MsgTree().Add(ntMsgConfirmacao, QString::number(canceladas.size()) + QStringLiteral(" NFSe cancelada(s) com sucesso."));
        for (const TNFSeGerada& g : canceladas)
            TnMsgTree::AddFilho(no, ntMsgInformacao,
                                QStringLiteral("NFSe Nº ") + g.NumeroNfse + QStringLiteral(" (") + g.SerieRps + u' ' + g.NumeroRps + u')');
    }
    if (erro) std::rethrow_exception(erro);
}
