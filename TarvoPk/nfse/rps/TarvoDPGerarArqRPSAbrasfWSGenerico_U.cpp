/*
 * Sends the RPS lot through a web service client set up from the office's configuration, in one of
 * two modes. GerarNFSe picks the mode from FEhSincrono: the inherited send follows an accepted
 * answer with the lot query, while the synchronous one expects the issued NFS-e in the answer
 * itself. Both read the answer through MontarRetorno, which hands the loaded document to
 * ExtrairDadosRetornoEnvio. That hook does not fill NFSeGeradas here, so a synchronous subclass
 * has to override it to deliver the NFS-e.
 */
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWSGenerico_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWsdlGenerico_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"
#include "nfse/nUtilNFSE.h"
#include "xml/nXmlConversores.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSAbrasfWSGenerico);

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSAbrasfWSGenerico::CriarWsdlServicoEnviar()
{
    const int escrit = FParCodigoEscrit;
    // The certificate is asked for again here, but the level below keeps the one already chosen in
    // the run, so the client and the signing share it.
    return std::make_unique<TWsdlServicoGenerico>(
        TnUtilNFSE::VarNfse(QStringLiteral("URLEnvio"), escrit, false),
        TnUtilNFSE::VarNfse(QStringLiteral("SoapActionEnvio"), escrit, false), FTemplateEnvio,
        TnUtilNFSE::VarNfse(QStringLiteral("ElementoRespostaEnvio"), escrit, false),
        QStringLiteral("Envio_Lote_") + QString::number(FParLote), PegarCertificadoAbrasf(), FParPath, false);
}

void TTarvoDPGerarArqRPSAbrasfWSGenerico::GerarNFSe()
{
    // Reset on each call because a run split into parts comes through here once per part: the flag
    // tells of the last part sent, and stays false in the asynchronous mode.
    FGerouNFSe = false;
    if (FEhSincrono)
        GerarNFSeSincrono();
    else
        TTarvoDPGerarArqRPSAbrasfWSLimiteRps::GerarNFSe();
}

void TTarvoDPGerarArqRPSAbrasfWSGenerico::GerarNFSeSincrono()
{
    QString lote = PegarConteudoArqXMLLote();
    FCertificado = PegarCertificadoAbrasf();
    lote = ChamarAssinar(lote, FCertificado);
    lote = AdicionarCabecalho(lote);
    const std::unique_ptr<TWsdlServico> cliente = CriarWsdlServicoEnviar();
    const QString resposta = cliente->ChamarAndLog(lote);
    TRetornoWS retorno = MontarRetorno(resposta);
    retorno.ArquivoRetorno = cliente->PegarNomeArqLogResponse();
    FGerouNFSe = TratarRetornoEnvioSincrono(retorno);
    if (FGerouNFSe) TTarvoDPConsultarLoteRPS::AtualizarDadosServicoNotaComplem(retorno.NFSeGeradas, *this);
}

bool TTarvoDPGerarArqRPSAbrasfWSGenerico::TratarRetornoEnvioSincrono(const TRetornoWS& ARetornoWS)
{
    if (ARetornoWS.Sucesso && ARetornoWS.NFSeGeradas.isEmpty()) {
        // Received without NFS-e: the lot is recorded so that its query can fetch them.
        GravarLoteRPSProtocolo(ARetornoWS.Protocolo, ARetornoWS.NumeroLote);
        Msg(ntMsgAviso, SnLoteSincronoSemNFSe.arg(ARetornoWS.NumeroLote));
        Msg(ntMsgInformacao, QStringLiteral("Para mais informações, consulte o arquivo: ") + ARetornoWS.ArquivoRetorno);
        return false;
    }
    // Past this point an accepted answer has at least one NFS-e; the confirmation describes just
    // the first, even when the lot brought several.
    if (ARetornoWS.Sucesso) {
        GravarLoteRPSProtocolo(ARetornoWS.Protocolo, ARetornoWS.NumeroLote);
        const QString descr =
            ARetornoWS.NFSeGeradas.isEmpty() ? QString() : TnUtilNFSE::MontarDescrNFSe(ARetornoWS.NFSeGeradas.first());
        Msg(ntMsgConfirmacao, QStringLiteral("O lote RPS nº ") + QString::number(ARetornoWS.NumeroLote) +
                                  QStringLiteral(" (") + descr +
                                  QStringLiteral(") foi recebido e processado com sucesso pelo site da prefeitura. "));
        Msg(ntMsgInformacao, QStringLiteral("Para mais informações, consulte o arquivo: ") + ARetornoWS.ArquivoRetorno);
        return true;
    }
    // A refusal records no protocol; the messages read from the answer go into the tree under a
    // line that gives their count.
    MostrarMensagemNaTree(QStringLiteral("O sistema da prefeitura recusou o lote RPS devido a ") +
                              QString::number(ARetornoWS.Mensagens.size()) + QStringLiteral(" problema(s)."),
                          ntMsgErro, ARetornoWS.Mensagens);
    Msg(ntMsgInformacao, QStringLiteral("Para mais informações, consulte o arquivo: ") + ARetornoWS.ArquivoRetorno);
    return false;
}

QString TTarvoDPGerarArqRPSAbrasfWSGenerico::NomeLogResposta() const
{
    // The folder is joined without a separator, so FParPath has to end in one: "lotes/" and lot 25
    // give "lotes/EnviarLoteRPS_25_response.xml". Both send modes later replace this name with the
    // one the client reports.
    return FParPath + QStringLiteral("EnviarLoteRPS_") + QString::number(FParLote) + QStringLiteral("_response.xml");
}

TRetornoWS TTarvoDPGerarArqRPSAbrasfWSGenerico::MontarRetorno(const QString& AResposta)
{
    TRetornoWS r;
    r.Sucesso = false;
    nXMLDocAux.LoadFromXML(AResposta, QStringLiteral("resposta do envio"));
    r.Mensagens.clear();
    // Preset so that a refusal, which returns before any lot number is read, still carries the lot
    // sent.
    r.NumeroLote = FParLote;
    ExtrairDadosRetornoEnvio(r, nXMLDocAux);
    r.ArquivoRetorno = NomeLogResposta();
    // The document is emptied before returning, so the hook has to copy what it needs into the
    // result.
    nXMLDocAux.Clear();
    return r;
}

void TTarvoDPGerarArqRPSAbrasfWSGenerico::ExtrairDadosRetornoEnvio(TRetornoWS& AResult, TnXMLDocument& AXmlDocAux)
{
    const TnXmlNode raiz = AXmlDocAux.DocumentElement();
    TnXmlNode erro = TnXmlUtils::PegarNodePorNome(raiz, QStringLiteral("ErroWebServiceResposta"));
    const TnXmlNode lista = TnXmlUtils::PegarNodePorNome(raiz, QStringLiteral("ListaMensagemRetorno"));
    // One child in the list is enough to make the answer a refusal, even if that child is empty
    // and yields no message; a list without children counts as no list at all.
    if (!lista.IsNull() && lista.ChildCount() > 0) {
        for (const TnXmlNode& m : lista.ChildNodes())
            if (m.ChildCount() > 0) AResult.Mensagens << TnUtilNFSE::MontarMensagemRetornoPadraoAbrasf(m);
        if (!AResult.Mensagens.isEmpty()) AResult.Mensagem = AResult.Mensagens.first();
        return;
    }
    // An accepted answer without ErroWebServiceResposta is read from its root.
    if (erro.IsNull()) erro = raiz;
    AResult.Sucesso = true;
    const QString numero = TnXmlUtils::GetText(erro, TnXmlUtils::X(QStringLiteral("NumeroLote"))).trimmed();
    bool ok = false;
    // An empty or non-numeric NumeroLote raises an exception instead of falling back on the preset
    // lot number.
    const int lote = numero.toInt(&ok);
    if (!ok)
        throw EnException(QStringLiteral("\"%1\" não é um número de lote válido na resposta do envio.").arg(numero));
    AResult.NumeroLote = lote;
    AResult.Protocolo = TnXmlUtils::GetText(erro, TnXmlUtils::X(QStringLiteral("Protocolo"))).trimmed();
    AResult.DataRecebimento =
        DateTimeXMLToDateTime(TnXmlUtils::GetText(erro, TnXmlUtils::X(QStringLiteral("DataRecebimento"))));
    AResult.ArquivoRetorno = NomeLogResposta();
}
