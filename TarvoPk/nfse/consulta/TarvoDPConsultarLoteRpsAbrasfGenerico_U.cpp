/*
 * Runs a lot query in two web service calls: the first reads the lot's situation, and only a
 * processed lot leads to the second, which fetches the lot itself. Both calls take the same path:
 * a factory method builds the service from the office's configuration, ChamarAndLog sends the
 * request and a reader turns the answer into a TRetornoWS. FArquivoResposta is shared state, set
 * anew before each call and then used by the readers and the final messages. The templates must be
 * filled in before Consultar runs, because the services copy them in when they are built.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRpsAbrasfGenerico_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWsdlGenerico_U.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRpsAbrasfGenerico);

void TTarvoDPConsultarLoteRpsAbrasfGenerico::Consultar()
{
    PegarDadosConsulta();
    if (ConsultarSituacao()) ConsultarLote();
}

namespace {
// Builds the service for both steps. The url, acao and elemento arguments are names of
// configuration entries, which VarNfse resolves for the office in escrit; modelo is the body
// template itself and is passed on as it stands.
std::unique_ptr<TWsdlServico> ServicoConfiguradoAbrasfGenerico(int escrit, const char* url, const char* acao,
                                                               const char* elemento, const QString& modelo,
                                                               const QString& descr, const QString& certificado,
                                                               const QString& pasta)
{
    return std::make_unique<TWsdlServicoGenerico>(
        TnUtilNFSE::VarNfse(QString::fromLatin1(url), escrit, false), TnUtilNFSE::VarNfse(QString::fromLatin1(acao), escrit, false),
        modelo, TnUtilNFSE::VarNfse(QString::fromLatin1(elemento), escrit, false), descr, certificado, pasta, false);
}
} // namespace

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRpsAbrasfGenerico::PegarWsdlServicoConsultarSituacaoLote()
{
    return ServicoConfiguradoAbrasfGenerico(FParCodigoEscrit, "URLConsultaSituacaoLote", "SoapActionConsultaSituacaoLote",
                                            "ElementoRetornoConsultaSituacaoLote", FTemplateConsultaSituacaoLote,
                                            QStringLiteral("Consultar_Situacao_Lote_") + QString::number(FParNumeroLoteRPS),
                                            FCertSelecionado, FParPastaDestino);
}

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRpsAbrasfGenerico::PegarWsdlServicoConsultarLote()
{
    return ServicoConfiguradoAbrasfGenerico(FParCodigoEscrit, "URLConsultaLote", "SoapActionConsultaLote",
                                            "ElementoRetornoConsultaLote", FTemplateConsultaLote,
                                            QStringLiteral("Consultar_Lote_") + QString::number(FParNumeroLoteRPS),
                                            FCertSelecionado, FParPastaDestino);
}

bool TTarvoDPConsultarLoteRpsAbrasfGenerico::ConsultarSituacao()
{
    const std::unique_ptr<TWsdlServico> servico = PegarWsdlServicoConsultarSituacaoLote();
    // The answer file name is taken before the call because MontarRetornoWSSituacao hands it to
    // LoadFromXML and the closing message shows it.
    FArquivoResposta = servico->PegarNomeArqLogResponse();
    const QString resposta = servico->ChamarAndLog(MontarXMLConsultaSituacao());
    const TRetornoWS r = MontarRetornoWSSituacao(resposta);
    // Situacao decides here, not Sucesso: a lot read with situation 2 comes back with Sucesso true
    // and still ends the query.
    if (r.Situacao == 3 || r.Situacao == 4) return true;
    // Without detail messages, as for an unfinished lot or an answer that lacks Situacao, the
    // report is a warning; details from ListaMensagemRetorno make it an error.
    MostrarMensagemNaTree(r.Mensagem, r.Mensagens.isEmpty() ? ntMsgAviso : ntMsgErro, r.Mensagens);
    GetProcessoUser()->MsgTree().Add(ntMsgInformacao, SnParaMaisInformacoes + FArquivoResposta);
    return false;
}

void TTarvoDPConsultarLoteRpsAbrasfGenerico::ConsultarLote()
{
    const std::unique_ptr<TWsdlServico> servico = PegarWsdlServicoConsultarLote();
    FArquivoResposta = servico->PegarNomeArqLogResponse();
    const QString resposta = servico->ChamarAndLog(MontarXMLConsultaLote());
    RelatarRetornoConsultaLote(MontarRetornoWSConsultaLote(resposta), FArquivoResposta);
}

TRetornoWS TTarvoDPConsultarLoteRpsAbrasfGenerico::MontarRetornoWSSituacao(const QString& AXml)
{
    TRetornoWS r;
    r.Sucesso = false;
    nXMLDocument1.LoadFromXML(AXml, FArquivoResposta);
    const TnXmlNode raiz = nXMLDocument1.DocumentElement();
    TnXmlUtils::LimparNoVazio(raiz);
    TnXmlNode resposta = TnUtilNFSE::PegarNodePorNome(raiz, QStringLiteral("ConsultarSituacaoLoteRpsResposta"));
    // An answer without the expected response element is searched from its root, so messages or a
    // situation placed elsewhere are still found.
    if (resposta.IsNull()) resposta = raiz;
    const TnXmlNode lista = TnUtilNFSE::PegarNodePorNome(resposta, QStringLiteral("ListaMensagemRetorno"));
    // Messages win over a situation: once the list has children, Situacao is not read even if the
    // answer carries it.
    if (!lista.IsNull() && lista.ChildCount() > 0) {
        r.Mensagem = SnSituacaoLoteComProblemas;
        for (const TnXmlNode& m : lista.ChildNodes())
            if (m.ChildCount() > 0) r.Mensagens << TnUtilNFSE::MontarMensagemRetornoPadraoAbrasf(m);
        return r;
    }
    const TnXmlNode situacao = TnUtilNFSE::PegarNodePorNome(resposta, QStringLiteral("Situacao"));
    if (situacao.IsNull()) {
        r.Mensagem = SnSituacaoLoteAusente;
        return r;
    }
    r.Sucesso = true;
    r.NumeroLote = FParNumeroLoteRPS;
    // Text that is not a number becomes 0 through toInt, which ConsultarSituacao treats as not
    // processed; " 4 " is trimmed and gives 4.
    r.Situacao = situacao.Text().trimmed().toInt();
    r.Mensagem = TnUtilNFSE::GetDescricaoSituacaoLote(QString::number(r.Situacao));
    return r;
}
