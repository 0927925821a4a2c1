/*
 * Sends one RPS at a time to the Goiânia service and turns the synchronous answer into a result.
 * InicializarVariaveis resets the state of a pass, CriarWsdlServicoEnviar supplies the service,
 * and ExtrairDadosRetornoEnvio reads the answer, either as a list of refusals or as the data of
 * one issued NFS-e.
 */
#include "nfse/rps/TarvoDPGerarArqRPSGO0095_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "nfse/TarvoWsdlGoianiaGO_U.h"
#include "nfse/nUtilNFSE.h"
#include <QDir>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSGO0095);

void TTarvoDPGerarArqRPSGO0095::InicializarVariaveis()
{
    TTarvoGeradorAbrasfConfiguravel::InicializarVariaveis();
    FGerouNFSe = false;
}

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSGO0095::CriarWsdlServicoEnviar()
{
    return std::make_unique<TWsdlServicoEnviarGoianiaGO>(
        TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit).ExtrairURLDaCfgNfse(QStringLiteral("URLEnvio"), false),
        QStringLiteral("Envio_Lote_") + QString::number(FParLote), FParPath, false, FCertificado);
}

void TTarvoDPGerarArqRPSGO0095::ExtrairDadosRetornoEnvio(TRetornoWS& AResult, TnXMLDocument& AXmlDocAux)
{
    const TnXmlNode raiz = AXmlDocAux.DocumentElement();
    TnXmlNode resposta = TnUtilNFSE::PegarNodePorNome(raiz, QStringLiteral("GerarNfseResposta"));
    // An answer without this wrapper element is searched from its root instead.
    if (resposta.IsNull()) resposta = raiz;
    const auto texto = [](const TnXmlNode& no, const char* nome) {
        // A missing element reads as an empty text, so callers need no null check of their own.
        const TnXmlNode n = TnUtilNFSE::PegarNodePorNome(no, QString::fromLatin1(nome));
        return n.IsNull() ? QString() : n.Text().trimmed();
    };
    const TnXmlNode lista = TnUtilNFSE::PegarNodePorNome(resposta, QStringLiteral("ListaMensagemRetorno"));
    if (!lista.IsNull())
        for (const TnXmlNode& m : lista.ChildNodes()) {
            // L000 is the municipality's notice that the RPS became an NFS-e.
            if (m.ChildCount() == 0 || texto(m, "Codigo") == QStringLiteral("L000")) continue;
            AResult.Mensagens << texto(m, "Codigo") + QStringLiteral(" - ") + texto(m, "Mensagem") + QStringLiteral(" - ") +
                                     texto(m, "Correcao");
        }
    // One remaining message is enough to refuse the RPS; success is not yet set at this point.
    if (!AResult.Mensagens.isEmpty()) return;
    // Both elements are checked before any success field is filled, so a success carries both. The
    // first one missing ends the reading.
    for (const char* nome : {"Numero", "CodigoVerificacao"})
        if (TnUtilNFSE::PegarNodePorNome(raiz, QString::fromLatin1(nome)).IsNull()) {
            AResult.Mensagens << SnGO0095RespostaIncompleta.arg(
                QDir(FParPath).filePath(QStringLiteral("Envio_Lote_%1_response.xml").arg(FParLote)), QString::fromLatin1(nome));
            return;
        }
    AResult.Sucesso = true;
    AResult.NumeroLote = FParLote;
    AResult.Protocolo = QStringLiteral(" ");
    AResult.DataRecebimento = Now();
    TNFSeGerada n;
    n.CodigoEscrit = QString::number(FParCodigoEscrit);
    // A pass holds a single invoice, so the first number of the range identifies the RPS.
    n.NumeroRps = QString::number(FParNumNotaInicio);
    n.SerieRps = FParSerieNF;
    n.Status = QStringLiteral("1");
    n.NumeroNfse = texto(raiz, "Numero");
    n.CodigoVerificacao = texto(raiz, "CodigoVerificacao");
    // The issue time is this machine's clock, not a value read from the answer.
    n.DataEmissao = Now().toString(QStringLiteral("dd.MM.yyyy HH.mm.ss"));
    AResult.NFSeGeradas << n;
}
