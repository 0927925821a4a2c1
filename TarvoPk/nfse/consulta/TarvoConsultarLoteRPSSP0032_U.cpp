/*
 * Asks the SP0032 service for a lot and acts on the single answer, with no separate situation
 * request. Consultar loads the office and lot data, sends the request and passes the answer to
 * TratarRetornoConsulta, which picks one of three outcomes: problems reported, lot still in
 * processing, or NFS-e recorded. Results go straight to the message tree of the process and to the
 * invoice complements; no result object is returned. Errors found while reading or recording
 * travel as EnException up to Consultar, which adds the common prefix.
 */
#include "nfse/consulta/TarvoConsultarLoteRPSSP0032_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "nfse/TarvoWsdlSP0032_U.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRPSSP0032);

void TTarvoDPConsultarLoteRPSSP0032::Consultar()
{
    // Must come first: the service name, the request and the recorded series all use fields of the
    // query that describe the office and the lot.
    PegarDadosConsulta();
    const std::unique_ptr<TWsdlServico> servico = CriarWsdlServicoConsultar();
    const QString resposta = servico->ChamarAndLog(MontarXmlConsulta());
    // Only the treatment of the answer is wrapped. An exception raised by the call itself passes
    // without the prefix, and in either case the closing line with the answer file is not added.
    try {
        TratarRetornoConsulta(resposta);
    } catch (const EnException& e) {
        throw EnException(SnSP0032ErroIntegracao + e.Message());
    }
    GetProcessoUser()->MsgTree().Add(ntMsgInformacao, SnParaMaisInformacoes + servico->PegarNomeArqLogResponse());
}

QString TTarvoDPConsultarLoteRPSSP0032::PegarUrlServico()
{
    return TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit).ExtrairURLDaCfgNfse(QStringLiteral("URLEnvio"), false);
}

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRPSSP0032::CriarWsdlServicoConsultar()
{
    const TCfgNfse cfg = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit);
    return std::make_unique<TWsdlServicoSP0032Consultar>(PegarUrlServico(),
                                                         QStringLiteral("Consultar_Lote_") + QString::number(FParNumeroLoteRPS),
                                                         FParPastaDestino, cfg.ExtrairURLDaCfgNfse(QStringLiteral("Login"), false),
                                                         cfg.SenhaWebService());
}

QString TTarvoDPConsultarLoteRPSSP0032::MontarXmlConsulta()
{
    // The registration is text and is escaped, so a "&" in it cannot break the XML; the lot is an
    // integer and needs no escaping.
    return QStringLiteral("<NFSE><IDENTIFICACAO><INSCRICAO>") + FInscrMunicEscrit.toHtmlEscaped() +
           QStringLiteral("</INSCRICAO><LOTE>") + QString::number(FParNumeroLoteRPS) +
           QStringLiteral("</LOTE></IDENTIFICACAO></NFSE>");
}

void TTarvoDPConsultarLoteRPSSP0032::TratarRetornoConsulta(const QString& AResposta)
{
    TnXMLDocument doc;
    doc.LoadFromXML(AResposta, QStringLiteral("resposta da consulta do lote"));
    const TnXmlNode nfse = TnUtilNFSE::PegarNodePorNome(doc.DocumentElement(), QStringLiteral("NFSE"));
    if (nfse.IsNull()) throw EnException(SnSP0032ConsultaSemNfse);
    // The order of the checks decides the outcome: an INCONSISTENCIA with content wins over an
    // IMPORTACAO, and the NFS-e are read only when neither has content. An empty element of either
    // name counts as absent.
    const TnXmlNode inconsistencia = nfse.FindNode(QStringLiteral("INCONSISTENCIA"));
    if (!inconsistencia.IsNull() && inconsistencia.HasChildNodes()) {
        RelatarInconsistencias(inconsistencia);
        return;
    }
    const TnXmlNode importacao = nfse.FindNode(QStringLiteral("IMPORTACAO"));
    if (!importacao.IsNull() && importacao.HasChildNodes()) {
        GetProcessoUser()->MsgTree().Add(ntMsgConfirmacao, QStringLiteral("Lote em processamento."));
        return;
    }
    AtualizarNFSeGeradas(nfse);
}

void TTarvoDPConsultarLoteRPSSP0032::RelatarInconsistencias(const TnXmlNode& AInconsistencia)
{
    TnMensagem& pai = GetProcessoUser()->MsgTree().Add(
        ntMsgAviso, QStringLiteral("A consulta do lote detectou problemas durante o processamento do lote RPS."));
    // Holds the parts of the problem being read. The children are a flat sequence, so ERRO is what
    // closes a line: SEQUENCIA 5, CHAVE DATA and ERRO "inválida" give "Rps: 5 | Tag: DATA | Erro:
    // inválida".
    QStringList linha;
    for (const TnXmlNode& f : AInconsistencia.ChildNodes()) {
        // An element without content adds no part, so an empty CHAVE simply leaves "Tag" out of
        // the line. An empty ERRO does not close the line either, and its parts run on into the
        // next one.
        if (!f.HasChildNodes()) continue;
        const QString nome = f.LocalName();
        if (nome == QLatin1String("SEQUENCIA")) {
            linha << QStringLiteral("Rps: ") + f.Text();
        } else if (nome == QLatin1String("CHAVE")) {
            linha << QStringLiteral("Tag: ") + f.Text();
        } else if (nome == QLatin1String("ERRO")) {
            linha << QStringLiteral("Erro: ") + f.Text();
            TnMsgTree::AddFilho(pai, ntMsgAviso, linha.join(QStringLiteral(" | ")));
            // Without this, the next problem would repeat the parts of the one just reported.
            linha.clear();
        }
    }
}

void TTarvoDPConsultarLoteRPSSP0032::AtualizarNFSeGeradas(const TnXmlNode& ANfse)
{
    TNFSeGeradaArray geradas;
    for (const TnXmlNode& f : ANfse.ChildNodes()) {
        const TnXmlNode sitcod = TnUtilNFSE::PegarNodePorNome(f, QStringLiteral("SITCOD"));
        // SITCOD is what marks a child as an NFS-e; other children of NFSE are passed over
        // silently.
        if (sitcod.IsNull()) continue;
        // A SITCOD that is present but blank is recorded as status "1"; any other value is kept,
        // trimmed.
        const QString status = sitcod.Text().trimmed().isEmpty() ? QStringLiteral("1") : sitcod.Text().trimmed();
        const auto valor = [&](const char* nome) {
            const TnXmlNode no = TnUtilNFSE::PegarNodePorNome(f, QString::fromLatin1(nome));
            // A missing element raises before the write below the loop, so one incomplete NFS-e
            // keeps the whole answer from being recorded. An element that is present but empty is
            // accepted.
            if (no.IsNull()) throw EnException(SnSP0032NfseIncompleta.arg(status, QString::fromLatin1(nome)));
            return no.Text();
        };
        TNFSeGerada n;
        n.Status = status;
        n.CodigoVerificacao = valor("COD");
        n.NumeroNfse = valor("RPS");
        n.DataEmissao = valor("DATA");
        n.CodigoEscrit = QString::number(FParCodigoEscrit);
        n.SerieRps = FSerieRPSOriginal;
        // The number is taken from the same RPS element; going through a 64-bit integer drops
        // leading zeros, so "000123" becomes "123".
        n.NumeroRps = QString::number(LimparStrToInteger(n.NumeroNfse, QStringLiteral("0")).toLongLong());
        geradas << n;
    }
    // Written once, after the whole answer has been read without error; the confirmation follows
    // only if this call returns.
    AtualizarDadosServicoNotaComplem(geradas);
    GetProcessoUser()->MsgTree().Add(ntMsgConfirmacao, QStringLiteral("A consulta do lote confirmou a geração de ") +
                                                           QString::number(geradas.size()) +
                                                           QStringLiteral(" NFSe a partir do lote informado. "));
}
