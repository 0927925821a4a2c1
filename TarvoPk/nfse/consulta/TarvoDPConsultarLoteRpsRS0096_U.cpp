/*
 * Asks for the status of one RPS lot and records the notes it finds issued. Consultar loads the
 * lot's data, sends the signed request, has the answer turned into a TRetornoWS and only then
 * updates the invoice complements and the message tree. Reading the answer stores no note, so an
 * unreadable entry costs that entry alone. FArquivoResposta is shared state: it must be set before
 * the answer is read.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRpsRS0096_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "nfse/TarvoWsdlCaxiasSul_U.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRpsRS0096);

void TTarvoDPConsultarLoteRpsRS0096::Consultar()
{
    PegarDadosConsulta();
    FUrlConsulta = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit).ExtrairURLDaCfgNfse(QStringLiteral("URLConsulta"), false);
    const std::unique_ptr<TWsdlServico> s = PegarWsdlServicoConsultarSituacaoLote();
    // Taken before the call because MontarRetornoWSSituacao hands this name to LoadFromXML, and
    // the closing message points the user to the same file.
    FArquivoResposta = s->PegarNomeArqLogResponse();
    const QString resposta = s->ChamarAndLog(MontarXMLConsultaSituacao());
    TRetornoWS r = MontarRetornoWSSituacao(resposta);
    r.ArquivoRetorno = FArquivoResposta;
    if (!r.Mensagens.isEmpty()) MostrarMensagemNaTree(SnRS0096ProblemasConsulta, ntMsgErro, r.Mensagens);
    // Refusals and issued notes are handled independently: an answer holding both shows the
    // problems and still records the notes.
    if (!r.NFSeGeradas.isEmpty()) {
        AtualizarDadosServicoNotaComplem(r.NFSeGeradas);
        MostrarMensagemNaTree(QStringLiteral("A consulta do lote confirmou a geração de ") + QString::number(r.NFSeGeradas.size()) +
                                  QStringLiteral(" NFSe a partir do lote informado. "),
                              ntMsgConfirmacao, MontarArrayDescrNFSeGeradas(r.NFSeGeradas));
    }
    GetProcessoUser()->MsgTree().Add(ntMsgInformacao, SnParaMaisInformacoes + r.ArquivoRetorno);
}

QString TTarvoDPConsultarLoteRpsRS0096::EscolherCertificadoConsulta() { return TnUtilNFSE::PegarCertificado(); }

QString TTarvoDPConsultarLoteRpsRS0096::MontarXMLConsultaSituacao()
{
    // The values are escaped before signing, since changing the signed element afterwards would
    // invalidate its signature. The wrapper is therefore put around the finished text, which goes
    // in as it is.
    QString xml = QStringLiteral("<pedidoStatusLote versao=\"1.0\"><CNPJ>") + FCnpjEscrit.toHtmlEscaped() +
                  QStringLiteral("</CNPJ><cLote>") + FProtocolo.toHtmlEscaped() + QStringLiteral("</cLote></pedidoStatusLote>");
    TnUtilNFSE::AssinarTagXML(xml, QStringLiteral("pedidoStatusLote"), EscolherCertificadoConsulta(),
                              QStringLiteral("TransformEnvelopedSignature"));
    return QStringLiteral("<tns:obterCriticaLote xmlns:tns=\"") + NamespaceCaxiasSul().toHtmlEscaped() +
           QStringLiteral("\"><xml>") + xml + QStringLiteral("</xml></tns:obterCriticaLote>");
}

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRpsRS0096::PegarWsdlServicoConsultarSituacaoLote()
{
    return std::make_unique<TWsdlServicoPedidoStatusLoteCaxiasSulRS>(
        TnUtilNFSE::VarNfse(QStringLiteral("URLConsulta"), FParCodigoEscrit, false),
        QStringLiteral("Pedido_Status_Lote") + QString::number(FParNumeroLoteRPS), FParPastaDestino, false);
}

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRpsRS0096::PegarWsdlServicoConsultarLote()
{
    // The status service also serves as the lot service here, so both go to the same address under
    // the same log name.
    return PegarWsdlServicoConsultarSituacaoLote();
}

QString TTarvoDPConsultarLoteRpsRS0096::NumeroDaChave(const QString& AChave)
{
    const QString chave = AChave.trimmed();
    // A key needs at least the nine digits of the number plus the nine after them. With 39
    // characters, mid(21, 9) takes characters 22 to 30.
    if (chave.size() < 18) return QString();
    const QString numero = chave.mid(chave.size() - 18, 9);
    // isDigit also accepts digits of other scripts, so the limit of 127 keeps only 0 to 9. The
    // result stays text, with its leading zeros: 000000123 is returned unchanged.
    for (QChar c : numero)
        if (!c.isDigit() || c.unicode() > 127) return QString();
    return numero;
}

TRetornoWS TTarvoDPConsultarLoteRpsRS0096::MontarRetornoWSSituacao(const QString& AXml)
{
    TRetornoWS r;
    nXMLDocument1.LoadFromXML(AXml, FArquivoResposta);
    const TnXmlNode raiz = nXMLDocument1.DocumentElement();
    TnXmlUtils::LimparNoVazio(raiz);
    const QString lote = QString::number(FParNumeroLoteRPS);
    const auto relatar = [this](const QString& texto) { GetProcessoUser()->MsgTree().Add(ntMsgAviso, texto); };
    for (const TnXmlNode& entrada : raiz.ChildNodes()) {
        // Compared by local name, so a namespace prefix does not matter; other children of the
        // root are passed over without a message.
        if (entrada.LocalName() != QLatin1String("NFSe")) continue;
        const TnXmlNode sit = TnUtilNFSE::PegarNodePorNome(entrada, QStringLiteral("sit"));
        if (sit.IsNull()) {
            relatar(SnRS0096EntradaSemSituacao.arg(lote));
            continue;
        }
        // Only 200 is taken as a refusal. Any other situation goes on to the access key, which
        // then decides whether the entry is recorded.
        if (sit.Text().trimmed() == QStringLiteral("200")) {
            const TnXmlNode motivos = TnUtilNFSE::PegarNodePorNome(entrada, QStringLiteral("motivos"));
            const TnXmlNode mot = TnUtilNFSE::PegarNodePorNome(entrada, QStringLiteral("mot"));
            // Each child of motivos becomes a message of its own; without any, mot is used, and
            // then a fixed text. A refused entry thus adds at least one message, which is what
            // makes Consultar report it.
            if (!motivos.IsNull() && motivos.ChildCount() > 0) {
                for (const TnXmlNode& m : motivos.ChildNodes()) r.Mensagens << m.Text();
            } else {
                r.Mensagens << (mot.IsNull() ? QStringLiteral("Erro desconhecido") : mot.Text());
            }
            continue;
        }
        const TnXmlNode no = TnUtilNFSE::PegarNodePorNome(entrada, QStringLiteral("chvAcessoNFSe"));
        const QString chave = no.IsNull() ? QString() : no.Text().trimmed();
        if (chave.isEmpty()) {
            relatar(SnRS0096EntradaSemChave.arg(lote));
            continue;
        }
        const QString numero = NumeroDaChave(chave);
        if (numero.isEmpty()) {
            relatar(SnRS0096ChaveSemNumero.arg(chave, lote));
            continue;
        }
        // The number found in the key fills both the RPS number and the invoice number, while the
        // series comes from the lot's data.
        TNFSeGerada n;
        n.CodigoEscrit = QString::number(FParCodigoEscrit);
        n.NumeroRps = numero;
        n.SerieRps = FSerieRPSOriginal;
        n.Status = QStringLiteral("1");
        n.CodigoVerificacao = chave;
        n.DataEmissao = Date().toString(QStringLiteral("dd/MM/yyyy"));
        n.NumeroNfse = numero;
        r.NFSeGeradas << n;
    }
    return r;
}
