/*
 * Turns the PE0111 service's two answers, the lot's situation and the lot itself, into TRetornoWS
 * results. The situation is read here directly. The lot goes through LeitorLotePE0111, a local
 * reader that inherits the walk over the answer and overrides only how one NFS-e is filled. Both
 * paths share InteiroDaResposta, whose exception each method catches and converts into a failure
 * result, so the caller gets a message to show instead of an exception.
 */
#include "nfse/consulta/TarvoConsultarLoteRPSPE0111_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "xml/nXmlConversores.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoConsultarLoteRPSPE0111);

namespace {

// The number of an answer's element; raises naming it and the answer file.
int InteiroDaResposta(const QString& texto, const char* elemento, const QString& arquivo)
{
    // Only surrounding blanks are tolerated: " 12 " gives 12, while "", "12a" and a value beyond
    // the range of int leave ok false and raise.
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok)
        throw EnException(QStringLiteral("O elemento \"%1\" da resposta não é um número inteiro (\"%2\"); nada foi gravado. "
                                         "Resposta: %3")
                              .arg(QString::fromLatin1(elemento), texto, arquivo));
    return v;
}

// The NFS-e of the lot: number, verification code and issue date by their
// places in InfNfse, the RPS number found by name, the lot's series.
class LeitorLotePE0111 : public TConsultadorLoteRPSPR0094 {
public:
    QString Serie;
    QString Arquivo;
    void AdicionarNfseGerada(const TnXmlNode& inf, TRetornoWS& r) override
    {
        // Fills the last entry of the list, so the inherited reader must have appended one before
        // this call.
        TNFSeGerada& g = r.NFSeGeradas.last();
        g.NumeroNfse = inf.ChildNodes(0).Text();
        g.CodigoVerificacao = inf.ChildNodes(1).Text();
        // A date that cannot be read leaves DataEmissao empty; the raw text is not kept.
        const QDateTime emissao = DateTimeXMLToDateTime(inf.ChildNodes(2).Text());
        g.DataEmissao = emissao.isValid() ? emissao.toString(QStringLiteral("dd.MM.yyyy HH.mm.ss")) : QString();
        const TnXmlNode rps = TnXmlUtils::PegarNodePorNome(inf, QStringLiteral("IdentificacaoRps"));
        const TnXmlNode numero = rps.IsNull() ? TnXmlNode() : TnXmlUtils::PegarNodePorNome(rps, QStringLiteral("Numero"));
        // A missing IdentificacaoRps or Numero arrives here as empty text and raises like any
        // other non-number. Passing through int also normalizes the text, so "0012" is recorded as
        // "12".
        g.NumeroRps = QString::number(InteiroDaResposta(numero.IsNull() ? QString() : numero.Text(), "Numero", Arquivo));
        g.SerieRps = Serie;
        g.Status = QStringLiteral("1");
    }
};

TRetornoWS Falha(const QString& mensagem)
{
    TRetornoWS r;
    r.Sucesso = false;
    r.Mensagem = mensagem;
    return r;
}

} // namespace

TRetornoWS TTarvoConsultarLoteRPSPE0111::MontarRetornoWSSituacao(const QString& AXml)
{
    TRetornoWS r;
    nXMLDocument1.LoadFromXML(AXml, FArquivoResposta);
    TnXmlUtils::LimparNoVazio(nXMLDocument1.DocumentElement());
    const TnXmlNode resposta =
        TnXmlUtils::PegarNodePorNome(nXMLDocument1.DocumentElement(), QStringLiteral("ConsultarSituacaoLoteRpsResponse"));
    const TnXmlNode mensagens =
        resposta.IsNull() ? TnXmlNode() : TnXmlUtils::PegarNodePorNome(resposta, QStringLiteral("ListaMensagemRetorno"));
    // A list with entries ends the reading before Situacao is looked for. Sucesso keeps its
    // default on this path; it is set to true only once a numeric Situacao has been read.
    if (!mensagens.IsNull() && mensagens.ChildCount() > 0) {
        r.Mensagem = QStringLiteral("Ocorreram problemas durante a consulta da situação do lote RPS.");
        for (const TnXmlNode& m : mensagens.ChildNodes())
            if (m.ChildCount() > 0) r.Mensagens << TWebServicePR0094::PegarTextoMensagem(m);
        return r;
    }
    const TnXmlNode situacao = resposta.IsNull() ? TnXmlNode() : TnXmlUtils::PegarNodePorNome(resposta, QStringLiteral("Situacao"));
    if (situacao.IsNull())
        return Falha(QStringLiteral("A resposta da consulta da situação do lote não traz o elemento \"Situacao\": ") + FArquivoResposta);
    // Only the number's conversion is guarded; an exception from loading the XML above still goes
    // to the caller.
    try {
        r.Situacao = InteiroDaResposta(situacao.Text(), "Situacao", FArquivoResposta);
    } catch (const EnException& e) {
        return Falha(e.Message());
    }
    r.Sucesso = true;
    r.NumeroLote = FParNumeroLoteRPS;
    r.Mensagem = TnUtilNFSE::GetDescricaoSituacaoLote(QString::number(r.Situacao));
    return r;
}

TRetornoWS TTarvoConsultarLoteRPSPE0111::MontarRetornoWSConsultaLote(const QString& AXml)
{
    LeitorLotePE0111 leitor;
    PrepararLeitor(leitor);
    leitor.Serie = FSerieRPSOriginal;
    leitor.Arquivo = FArquivoResposta;
    // An RPS number refused in AdicionarNfseGerada leaves the inherited reader through this catch,
    // and the NFS-e already collected are dropped with it.
    try {
        return leitor.MontarRetornoWSConsultaLote(AXml, QString());
    } catch (const EnException& e) {
        return Falha(e.Message());
    }
}
