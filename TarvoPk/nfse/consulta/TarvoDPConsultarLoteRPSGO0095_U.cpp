/*
 * Asks Goiânia's service about one RPS, the one in FNumeroRpsAtual, and turns the answer into at
 * most one issued NFS-e. The outcome is decided by the message codes, since this service sends a
 * message for a successful conversion too.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRPSGO0095_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/TarvoWsdlGoianiaGO_U.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRPSGO0095);

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRPSGO0095::PegarWsdlServicoConsultarLote()
{
    // Lot 12 gives the service the name "Consulta_Situacao_Lote_12".
    return std::make_unique<TWsdlServicoConsultarGoianiaGO>(
        FUrlConsulta, QStringLiteral("Consulta_Situacao_Lote_") + QString::number(FParNumeroLoteRPS), FParPastaDestino, false,
        QString());
}

QString TTarvoDPConsultarLoteRPSGO0095::MontarXMLConsultaLote()
{
    // In the homologation environment the RPS is asked under series "TESTE". The reader still
    // records the NFS-e under FSerieRPSOriginal, the series of the invoice itself.
    const QString serie = EhAmbienteHomologacao() ? QStringLiteral("TESTE") : FSerieRPSOriginal;
    return RequisicaoConsultaNfseRps(QStringLiteral("<?xml version=\"1.0\"?>"), NamespaceSchemaGoiania(), false,
                                     FNumeroRpsAtual.toInt(), serie, FCnpjEscrit, FInscrMunicEscrit);
}

TRetornoWS TTarvoDPConsultarLoteRPSGO0095::MontarRetornoWSConsultaLoteGO0095(const QString& AResposta)
{
    TRetornoWS r;
    nXMLDocument1.LoadFromXML(AResposta, FArquivoResposta);
    const TnXmlNode raiz = nXMLDocument1.DocumentElement();
    TnXmlUtils::LimparNoVazio(raiz);
    const TnXmlNode lista = TnUtilNFSE::PegarNodePorNome(raiz, QStringLiteral("ListaMensagemRetorno"));
    const auto texto = [](const TnXmlNode& no, const char* nome) {
        const TnXmlNode n = TnUtilNFSE::PegarNodePorNome(no, QString::fromLatin1(nome));
        return n.IsNull() ? QString() : n.Text().trimmed();
    };
    // Starts as confirmed, so an answer without a message list, or with an empty one, passes. A
    // single code other than L000 refuses it: L000 with E10 is refused and both lines are shown,
    // while L000 alone is confirmed.
    bool confirmado = true;
    if (!lista.IsNull())
        for (const TnXmlNode& m : lista.ChildNodes()) {
            // L000 is the municipality's notice that the RPS became an NFS-e.
            if (texto(m, "Codigo") != QStringLiteral("L000")) confirmado = false;
            r.Mensagens << texto(m, "Codigo") + QStringLiteral(" - ") + texto(m, "Mensagem") + QStringLiteral(" - ") +
                               texto(m, "Correcao");
        }
    if (!confirmado) {
        r.Mensagem = SnLoteDetectouProblemas;
        return r;
    }
    // Only L000 notices can be in the list at this point; they are dropped so that a success
    // carries no messages.
    r.Mensagens.clear();
    r.Sucesso = true;
    TnXmlNode resposta = TnUtilNFSE::PegarNodePorNome(raiz, QStringLiteral("ConsultarNfseRpsResposta"));
    // When the expected wrapper is absent, InfNfse is searched from the root of the answer.
    if (resposta.IsNull()) resposta = raiz;
    const TnXmlNode inf = TnUtilNFSE::PegarNodePorNome(resposta, QStringLiteral("InfNfse"));
    // (An NFS-e without its values is recorded with those it has.)
    if (!inf.IsNull()) r.NFSeGeradas << NFSeDoInfNfse(inf, FNumeroRpsAtual, FSerieRPSOriginal);
    // The count is 0 or 1, as only the first InfNfse found is read.
    r.Mensagem = SnLoteConfirmouNFSe.arg(r.NFSeGeradas.size());
    // Reached only by confirmed answers, since refused ones have already returned.
    GuardarRespostaConfirmada(raiz);
    return r;
}
