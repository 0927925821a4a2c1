/*
 * Sends a signed RPS lot in one synchronous call and records the NFS-e that come back in the same
 * answer. EnviarLoteSincrono builds, signs and wraps the lot, sends it through the service made by
 * CriarWsdlServicoEnviar and hands the answer to TratarRetornoEnvioSincrono, whose result decides
 * whether the RPS identifier and the lot number move on. FCertificado must be loaded before the
 * service is created. The document nXMLDocAux2 is shared: the service gets a pointer to it and the
 * answer is parsed into it.
 */
#include "nfse/rps/TarvoDPGerarArqRPSRS0148_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWsdlRS0148_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"
#include "nfse/nUtilNFSE.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSRS0148);

void TTarvoDPGerarArqRPSRS0148::InicializarVariaveis()
{
    TTarvoGeradorAbrasf2::InicializarVariaveis();
    // Set after the base initialization, so that the base cannot overwrite it.
    FPodeIncrementarLote = false;
}

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSRS0148::CriarWsdlServicoEnviar()
{
    auto s = std::make_unique<TWsdlServicoEnviarRS0148>(TnUtilNFSE::VarNfse(QStringLiteral("URLEnvio"), FParCodigoEscrit, false),
                                                        QStringLiteral("Envio_Lote_") + QString::number(FParLote), FParPath,
                                                        FCertificado);
    // The pointer leads into this object, so the generator must outlive the service;
    // EnviarLoteSincrono keeps the service in a local variable.
    s->FXmlDoc = &nXMLDocAux2;
    return s;
}

void TTarvoDPGerarArqRPSRS0148::EnviarLoteSincrono()
{
    QString lote = PegarConteudoArqXMLLote();
    // Loaded before the signature and before the service is created, as both take FCertificado.
    FCertificado = PegarCertificadoAbrasf();
    // The lot is signed first and the header is added to the signed text, so the signature does
    // not cover the header.
    lote = AdicionarCabecalho(ChamarAssinar(lote, FCertificado));
    const std::unique_ptr<TWsdlServico> cliente = CriarWsdlServicoEnviar();
    const QString resposta = cliente->ChamarAndLog(lote);
    // Leaving here skips both updates below, so a refused lot can go out again under the same
    // numbers.
    if (!TratarRetornoEnvioSincrono(resposta, cliente->PegarNomeArqLogResponse())) return;
    Param(QStringLiteral("pIdUnicoNfse")).SetValue(QString::number(FIdRpsUnico));
    IncrementarNumeroLote();
}

namespace {
// The text of the child element `nome` of `no` (local name); empty when none.
QString TextoDoFilhoRS0148(const TnXmlNode& no, const QString& nome)
{
    // Looks at direct children alone: InfNfse and the IdentificacaoRps below it both have a
    // Numero, and a deeper search could return the wrong one.
    for (const TnXmlNode& f : no.ChildNodes())
        if (f.LocalName() == nome) return f.Text();
    return QString();
}
} // namespace

bool TTarvoDPGerarArqRPSRS0148::TratarRetornoEnvioSincrono(const QString& AResposta, const QString& AArquivo)
{
    const QString lote = QString::number(FParLote);
    const auto arquivoResposta = [&] { Msg(ntMsgInformacao, QStringLiteral("Para mais informações, consulte o arquivo: ") + AArquivo); };
    TnXmlNode resposta;
    if (!AResposta.trimmed().isEmpty()) {
        // A text that is not XML stops here with the reader's message naming the file.
        nXMLDocAux2.LoadFromXML(AResposta, AArquivo);
        resposta = TnXmlUtils::PegarNodePorNome(nXMLDocAux2.DocumentElement(), QStringLiteral("EnviarLoteRpsSincronoResposta"));
    }
    // Reached with a null node by a blank answer and by XML that lacks the expected element.
    if (resposta.IsNull()) {
        Msg(ntMsgErro, SnRS0148SemResposta.arg(lote, AArquivo));
        arquivoResposta();
        return false;
    }
    // The messages of both lists refuse the lot.
    QList<TnXmlNode> mensagens;
    for (const char* nome : {"ListaMensagemRetorno", "ListaMensagemRetornoLote"}) {
        const TnXmlNode lista = TnXmlUtils::PegarNodePorNome(resposta, QString::fromLatin1(nome));
        if (!lista.IsNull()) mensagens += lista.ChildNodes();
    }
    if (!mensagens.isEmpty()) {
        FOcorreramErros = true;
        TnMensagem& pai = MsgTree().Add(ntMsgErro, QStringLiteral("O sistema da prefeitura recusou o lote RPS devido a ") +
                                                       QString::number(mensagens.size()) + QStringLiteral(" problema(s)."));
        for (const TnXmlNode& m : mensagens)
            if (m.ChildCount() > 0) TnMsgTree::AddFilho(pai, ntMsgErro, TnUtilNFSE::MontarMensagemRetornoPadraoAbrasf(m));
        arquivoResposta();
        return false;
    }
    const TnXmlNode lista = TnXmlUtils::PegarNodePorNome(resposta, QStringLiteral("ListaNfse"));
    // Neither messages nor invoices: returning true gives up the numbers, since reusing them could
    // repeat RPS that the municipality already took.
    if (lista.IsNull() || lista.ChildCount() == 0) {
        Msg(ntMsgErro, SnRS0148ResultadoDesconhecido.arg(lote, AArquivo));
        arquivoResposta();
        return true;
    }
    FOcorreramErros = false;
    TnMensagem& pai = MsgTree().Add(ntMsgConfirmacao, QStringLiteral("O lote RPS nº ") + lote +
                                                          QStringLiteral(" foi recebido com sucesso pelo site da prefeitura. "));
    TNFSeGeradaArray geradas;
    QStringList notas;
    for (const TnXmlNode& comp : lista.ChildNodes()) {
        const TnXmlNode inf = TnXmlUtils::PegarNodePorNome(comp, QStringLiteral("InfNfse"));
        if (inf.IsNull()) continue;
        TNFSeGerada n;
        n.NumeroNfse = TextoDoFilhoRS0148(inf, QStringLiteral("Numero"));
        const TnXmlNode rps = TnXmlUtils::PegarNodePorNome(inf, QStringLiteral("IdentificacaoRps"));
        // Without its RPS the invoice cannot be matched to a complement, so it is reported and
        // left out of `geradas`; the others go on.
        if (rps.IsNull()) {
            TnMsgTree::AddFilho(pai, ntMsgErro, SnRS0148NfseSemRps.arg(n.NumeroNfse));
            continue;
        }
        n.CodigoEscrit = QString::number(FParCodigoEscrit);
        n.NumeroRps = TextoDoFilhoRS0148(rps, QStringLiteral("Numero"));
        // The series comes from the run's parameter, not from the answer.
        n.SerieRps = FParSerieNF;
        n.Status = QStringLiteral("1");
        n.CodigoVerificacao = TextoDoFilhoRS0148(inf, QStringLiteral("CodigoVerificacao"));
        n.DataEmissao = TextoDoFilhoRS0148(inf, QStringLiteral("DataEmissao"));
        geradas << n;
        // Kept apart from `geradas` to name the affected invoices if recording fails below.
        notas << n.SerieRps + u' ' + n.NumeroRps;
        TnMsgTree::AddFilho(pai, ntMsgInformacao,
                            QStringLiteral("NFSe Nº ") + n.NumeroNfse + QStringLiteral(" (") + n.SerieRps + u' ' + n.NumeroRps +
                                QStringLiteral(")"));
    }
    try {
        // Issued: any former cancellation of the complement goes.
        TTarvoDPConsultarLoteRPS::AtualizarDadosServicoNotaComplem(geradas, *this, true);
    } catch (const EnException& e) {
        // Rolled back; the numbers still advance, the municipality used them.
        Msg(ntMsgErro, SnRS0148NfseNaoGravadas.arg(lote, AArquivo, notas.join(QStringLiteral(", ")), e.Message()));
    }
    arquivoResposta();
    return true;
}
