/*
 * Builds the SOAP requests that send a lot of RPS, query it and cancel an NFS-e, posts them, and
 * turns the answers into TRetornoWS. Each exchange creates the log folder, builds its request,
 * posts it, sets NomeResposta to the logged answer's file and only then calls its reader, so that
 * a parse error names the right file. The readers load the answer into the one document lent as
 * XmlDoc, so an answer must be read in full before the next is loaded. A query posts its request
 * for validation first and stops there if it is refused. The lot sender and the canceller use
 * MontarEnvelope instead of Postar, because their signed content depends on the prefixes declared
 * around it.
 */
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/nClienteSoap.h"
#include "core/nExceptions.h"
#include "net/nEnviarSoap.h"
#include "xml/nXmlConversores.h"
#include "xml/nXmlUtils.h"
#include <QDir>
#include <QFileInfo>
#include <QPair>
#include <functional>

ENumeroNFSe::~ENumeroNFSe() = default;

namespace {

// These four are identifiers fixed by the standards. XML software compares them character by
// character, so even the final "#" of kNsDsig is part of the name.
const QString kNsXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kNsXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kNsSoap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
const QString kNsDsig = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");

// Escapes &, <, > and the double quote, but not the apostrophe. The attributes built in this file
// are therefore delimited by double quotes.
QString esc(const QString& v) { return v.toHtmlEscaped(); }

// Strict reading of a number: " 12 " gives 12, while an empty text, "12a" or a value beyond the
// range of int throws. The message quotes the text as it came, before trimming.
int inteiroDe(const QString& texto, const QString& elemento)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok)
        throw EnException(QStringLiteral("O elemento \"%1\" da resposta não é um número: \"%2\".").arg(elemento, texto));
    return v;
}

// A null parent gives a null child, so calls can be nested along a path and tested once at the
// end.
TnXmlNode filho(const TnXmlNode& no, int indice) { return no.IsNull() ? TnXmlNode() : no.ChildNodes(indice); }

// The first child element of local name `nome` (answers come with any prefix).
TnXmlNode filho(const TnXmlNode& no, const QString& nome)
{
    if (no.IsNull()) return TnXmlNode();
    for (const TnXmlNode& f : no.ChildNodes())
        if (f.LocalName() == nome) return f;
    return TnXmlNode();
}
// A missing element and an empty one both give an empty string. A caller that must tell them apart
// has to use filho.
QString valor(const TnXmlNode& no, const QString& nome) { return filho(no, nome).IsNull() ? QString() : filho(no, nome).Text(); }

// The element's text with the declarations of the namespaces it and its
// descendants use, so that it reads alone.
QString xmlAutonomo(const TnXmlNode& no)
{
    // Distinct prefix and URI pairs of the element names, in document order. The same prefix bound
    // to two URIs makes two entries.
    QList<QPair<QString, QString>> usados;
    // A std::function, because the lambda calls itself to go down the tree.
    std::function<void(const TnXmlNode&)> coletar = [&](const TnXmlNode& n) {
        const QPair<QString, QString> p{n.Prefix(), n.NamespaceURI()};
        if (!p.second.isEmpty() && !usados.contains(p)) usados << p;
        for (const TnXmlNode& f : n.ChildNodes()) coletar(f);
    };
    coletar(no);
    QString texto = no.XML();
    // The position just after the name in the start tag. For "<InfNfse>" it is 1 + 7 = 8, so the
    // declarations land between the name and what follows it. NodeName is used, not LocalName,
    // since a prefix also takes up room in the tag.
    const int fimNome = 1 + no.NodeName().size();
    QString declaracoes;
    for (const auto& [prefixo, uri] : usados) {
        const QString nome = prefixo.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefixo;
        if (texto.contains(nome + QStringLiteral("=\""))) continue;
        declaracoes += QStringLiteral(" %1=\"%2\"").arg(nome, esc(uri));
    }
    texto.insert(fimNome, declaracoes);
    return texto;
}

// `alternativo` is looked up only when `nome` is not found, so an answer that holds both is read
// from `nome`.
TnXmlNode elementoResposta(const TnXMLDocument& doc, const QString& nome, const QString& alternativo)
{
    const TnXmlNode raiz = doc.DocumentElement();
    if (raiz.IsNull()) return TnXmlNode();
    TnXmlNode r = TnXmlUtils::PegarNodePorNome(raiz, nome);
    if (r.IsNull()) r = TnXmlUtils::PegarNodePorNome(raiz, alternativo);
    // Null when the answer has neither (also when pruning left it empty).
    return r;
}

} // namespace

// ==== base

TWebServicePR0094::~TWebServicePR0094() = default;

// Nothing is kept here: the setting is asked for at each call. The declarations a request is
// signed under and the envelope around it both come from this method and must get the same value.
QString TWebServicePR0094::NamespaceServico()
{
    return ConfiguracaoServicoNfse(SnChavePR0094NamespaceServico, QStringLiteral("http://nfse.pr0094.invalid/ws/"));
}

QString TWebServicePR0094::NamespaceSchema()
{
    return ConfiguracaoServicoNfse(SnChavePR0094NamespaceSchema,
                                   QStringLiteral("http://nfse.pr0094.invalid/schemas/nfse_v01.xsd"));
}

// An empty PathLog creates nothing and is no error. Missing parent folders are created too.
// Enviar, Consultar and Cancelar call this before they post, so a folder that cannot be created
// stops them before anything is sent.
void TWebServicePR0094::CriarPathLog() const
{
    if (!PathLog.isEmpty() && !QDir(PathLog).exists() && !QDir().mkpath(PathLog))
        throw EnException(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(PathLog));
}

// All children count, whatever their names: "E10", "Lote inválido" and "Corrija" give "E10 - Lote
// inválido - Corrija". An empty child still adds its separator.
QString TWebServicePR0094::PegarTextoMensagem(const TnXmlNode& no)
{
    QStringList partes;
    for (const TnXmlNode& f : no.ChildNodes()) partes << f.Text();
    return partes.join(QStringLiteral(" - "));
}

// The first true asks the sender to put the envelope around `corpo`, so a body that already has
// one must not go through here.
QString TWebServicePR0094::Postar(const QString& corpo, const QString& soapAction, const QString& nomeLog) const
{
    return EnviarMensagemSoap(corpo, Url, soapAction, PathLog, nomeLog, CertSelecionado, true, true);
}

// The readers reach the document through this check. XmlDoc has to be set before an exchange
// starts, as it is first looked at when an answer is loaded, after the post.
TnXMLDocument& TWebServicePR0094::Doc() const
{
    if (!XmlDoc) throw EnException(QStringLiteral("O serviço NFS-e não recebeu o documento XML das respostas."));
    return *XmlDoc;
}

// Loading replaces the document's content, so nodes taken from an earlier answer must not be used
// afterwards.
TnXMLDocument& TWebServicePR0094::Carregar(const QString& resposta, const QString& padrao) const
{
    TnXMLDocument& doc = Doc();
    doc.LoadFromXML(resposta, NomeResposta.isEmpty() ? padrao : NomeResposta);
    return doc;
}

// ==== sender

TRetornoWS TEnviadorLoteRPSPR0094::Enviar()
{
    // XMLLoteRPS goes out as it stands: nothing is signed here, so the caller must have signed it
    // under the prefixes that MontarEnvelope declares.
    CriarPathLog();
    const QString nomeLog = QStringLiteral("EnviarLoteRPS_%1").arg(Lote);
    // The signed lot declares none of the prefixes it was signed under: the envelope does.
    const QString resposta =
        EnviarMensagemSoap(MontarEnvelope(XMLLoteRPS), Url, SoapAction, PathLog, nomeLog, CertSelecionado, false, true);
    NomeResposta = NomeLogResposta(nomeLog);
    return MontarRetornoWS(resposta, QString());
}

TRetornoWS TEnviadorLoteRPSPR0094::MontarRetornoWS(const QString& resposta, const QString& nomeInicio)
{
    TRetornoWS r;
    TnXMLDocument& doc = Carregar(resposta, QStringLiteral("resposta do envio do lote"));
    r.Mensagens.clear();
    const TnXmlNode raiz = doc.DocumentElement();
    // Without a name the start is found by position: in Envelope > Body > A > B it is B, whatever
    // A and B are called. Each step passes a null on, so a shorter answer ends in the exception
    // below.
    const TnXmlNode inicio = nomeInicio.isEmpty() ? filho(filho(filho(raiz, 0), 0), 0)
                                                  : TnXmlUtils::PegarNodePorNome(raiz, nomeInicio);
    if (inicio.IsNull())
        throw EnException(QStringLiteral("A resposta do envio do lote não tem o elemento esperado."));
    const TnXmlNode lista = filho(inicio, QStringLiteral("ListaMensagemRetorno"));
    // Only a list with children means refusal; an empty one counts as success. Entries without
    // children are skipped, so Sucesso can be false with Mensagens empty.
    if (!lista.IsNull() && lista.ChildCount() > 0) {
        r.Sucesso = false;
        for (const TnXmlNode& m : lista.ChildNodes())
            if (m.ChildCount() > 0) r.Mensagens << PegarTextoMensagem(m);
    } else {
        r.Sucesso = true;
        // The lot number is required: when it is missing, valor gives an empty text and inteiroDe
        // throws. A missing Protocolo is just left empty.
        r.NumeroLote = inteiroDe(valor(inicio, QStringLiteral("NumeroLote")), QStringLiteral("NumeroLote"));
        r.Protocolo = valor(inicio, QStringLiteral("Protocolo"));
        r.DataRecebimento = DateTimeXMLToDateTime(valor(inicio, QStringLiteral("DataRecebimento")));
    }
    // Must match the name Enviar logs under plus the suffix of NomeLogResposta. Lot 7 gives
    // "EnviarLoteRPS_7_response.xml" in PathLog.
    r.ArquivoRetorno = PathLog + QStringLiteral("EnviarLoteRPS_%1_response.xml").arg(Lote);
    // Cleared last, once everything needed has been copied into r, because `inicio` and `lista`
    // are nodes of this document.
    doc.Clear();
    return r;
}

// ==== lot query

TRetornoWS TConsultadorLoteRPSPR0094::Consultar()
{
    // One result goes through both queries. As each query has its own validation, a full run makes
    // four posts: validation and situation, then validation and lot.
    TRetornoWS r;
    CriarPathLog();
    if (SoapActionSituacao.trimmed().isEmpty()) {
        ConsultarLote(r);
        return r;
    }
    ConsultarSituacao(r);
    if (!r.Sucesso) return r;
    // In any other situation the lot is not queried and the result is reported as not successful,
    // although the situation query itself worked. Mensagem then still holds the description of the
    // situation, if there is one.
    if (r.Situacao == 3 || r.Situacao == 4)
        ConsultarLote(r);
    else
        r.Sucesso = false;
    return r;
}

void TConsultadorLoteRPSPR0094::ConsultarLote(TRetornoWS& r)
{
    const QString nome = QStringLiteral("Consultar o Lote RPS %1").arg(Lote);
    const QString requisicao = MontarXMLConsultaLote();
    // Sets r.Sucesso, which decides whether the query goes out. On refusal r keeps the
    // validation's message and file, and nothing more is posted.
    ValidarXml(r, requisicao, nome);
    if (!r.Sucesso) return;
    const QString resposta = Postar(requisicao, SoapAction, nome);
    // Needed again here, because the validation left NomeResposta naming its own answer.
    NomeResposta = NomeLogResposta(nome);
    const TRetornoWS lido = MontarRetornoWSConsultaLote(resposta, QString());
    // Copied field by field so that NumeroLote and Situacao, read by ConsultarSituacao, survive.
    // Assigning `lido` whole would wipe them. Mensagem, on the other hand, is replaced by that of
    // the lot query.
    r.ArquivoRetorno = lido.ArquivoRetorno;
    r.Sucesso = lido.Sucesso;
    r.Mensagem = lido.Mensagem;
    r.Mensagens = lido.Mensagens;
    r.NFSeGeradas = lido.NFSeGeradas;
}

void TConsultadorLoteRPSPR0094::ConsultarSituacao(TRetornoWS& r)
{
    // MontarRetornoWSSituacao repeats this text when it builds ArquivoRetorno, so a change here,
    // even of an accent, has to be made there too.
    const QString nome = QStringLiteral("Consultar Situação do Lote RPS %1").arg(Lote);
    const QString requisicao = MontarXMLConsultaSituacao();
    ValidarXml(r, requisicao, nome);
    if (!r.Sucesso) return;
    const QString resposta = Postar(requisicao, SoapActionSituacao, nome);
    NomeResposta = NomeLogResposta(nome);
    const TRetornoWS lido = MontarRetornoWSSituacao(resposta);
    r.Sucesso = lido.Sucesso;
    r.Mensagem = lido.Mensagem;
    r.Mensagens = lido.Mensagens;
    r.NumeroLote = lido.NumeroLote;
    r.Situacao = lido.Situacao;
    r.ArquivoRetorno = lido.ArquivoRetorno;
}

namespace {
// The two queries differ only in their element names. The operation is in the service namespace,
// and the element inside it changes the default to the schema namespace, which Prestador and
// Protocolo inherit.
QString requisicaoConsulta(const QString& operacao, const QString& envio, const QString& cnpj, const QString& im,
                           const QString& protocolo)
{
    const QString sch = TWebServicePR0094::NamespaceSchema();
    // The arg overload with several values replaces them in one pass, so a "%1" inside a value is
    // not taken for a placeholder.
    return QStringLiteral("<%1 xmlns=\"%2\">").arg(operacao, esc(TWebServicePR0094::NamespaceServico()))
           + QStringLiteral("  <%1 xmlns=\"%2\" xmlns:xsi=\"%3\" xsi:schemaLocation=\"%2\">").arg(envio, esc(sch), kNsXsi)
           + QStringLiteral("    <Prestador>") + QStringLiteral("      <Cnpj>") + esc(cnpj) + QStringLiteral("</Cnpj>")
           + QStringLiteral("      <InscricaoMunicipal>") + esc(im) + QStringLiteral("</InscricaoMunicipal>")
           + QStringLiteral("    </Prestador>") + QStringLiteral("    <Protocolo>") + esc(protocolo)
           + QStringLiteral("</Protocolo>") + QStringLiteral("  </%1>").arg(envio) + QStringLiteral("</%1>").arg(operacao);
}
} // namespace

QString TConsultadorLoteRPSPR0094::MontarXMLConsultaLote() const
{
    return requisicaoConsulta(QStringLiteral("ConsultarLoteRps"), QStringLiteral("ConsultarLoteRpsEnvio"), CnpjPrestador,
                              InscrMunicPrestador, Protocolo);
}

QString TConsultadorLoteRPSPR0094::MontarXMLConsultaSituacao() const
{
    return requisicaoConsulta(QStringLiteral("ConsultarSituacaoLoteRps"), QStringLiteral("ConsultarSituacaoLoteRpsEnvio"),
                              CnpjPrestador, InscrMunicPrestador, Protocolo);
}

// Only the document inside the operation element is validated, so the request is parsed again and
// its first child taken. It goes in a CDATA section because the service receives it as text, not
// as markup.
QString TConsultadorLoteRPSPR0094::MontarXMLValidacao(const QString& requisicao) const
{
    TnXMLDocument doc;
    doc.LoadFromXML(requisicao, QStringLiteral("requisição"));
    const TnXmlNode envio = filho(doc.DocumentElement(), 0);
    return QStringLiteral("<ValidarXml xmlns=\"%1\"><xml><![CDATA[").arg(esc(NamespaceServico()))
           + (envio.IsNull() ? QString() : envio.XML()) + QStringLiteral("]]></xml></ValidarXml>");
}

void TConsultadorLoteRPSPR0094::ValidarXml(TRetornoWS& r, const QString& requisicao, const QString& nome)
{
    // For lot 7 the lot query is validated under "Validacao_Consultar o Lote RPS 7_Lote_7". With
    // Lote 0 the suffix is left out.
    QString nomeLog = QStringLiteral("Validacao_") + nome;
    if (Lote != 0) nomeLog += QStringLiteral("_Lote_%1").arg(Lote);
    const QString resposta = Postar(MontarXMLValidacao(requisicao), SoapActionValidarXml, nomeLog);
    TratarRetornoValidacao(r, resposta, nomeLog);
}

void TConsultadorLoteRPSPR0094::TratarRetornoValidacao(TRetornoWS& r, const QString& resposta, const QString& nomeLog)
{
    NomeResposta = NomeLogResposta(nomeLog);
    // The loaded document is not read here. Loading makes a malformed answer fail as a parse error
    // instead of passing for a refusal.
    Carregar(resposta, QStringLiteral("resposta da validação"));
    // The verdict is this exact sentence, accents included, anywhere in the raw answer. Any other
    // wording counts as a refusal. On success Mensagem is left as it was.
    r.Sucesso = resposta.contains(QStringLiteral("O xml enviado é válido"));
    if (!r.Sucesso) r.Mensagem = QStringLiteral("Ocorreram problemas ao ") + nomeLog;
    r.ArquivoRetorno = PathLog + nomeLog + QStringLiteral("_response.xml");
}

TRetornoWS TConsultadorLoteRPSPR0094::MontarRetornoWSConsultaLote(const QString& resposta, const QString& nomeLista)
{
    TRetornoWS r;
    r.ArquivoRetorno = PathLog + QStringLiteral("Consultar o Lote RPS %1_response.xml").arg(Lote);
    // False until NFS-e are found, so both early returns below report failure.
    r.Sucesso = false;
    r.Mensagens.clear();
    TnXMLDocument& doc = Carregar(resposta, QStringLiteral("resposta da consulta do lote"));
    // Empty nodes go before any lookup, so an empty message list or NFS-e list is treated as
    // absent.
    TnXmlUtils::LimparNoVazio(doc.DocumentElement());
    const TnXmlNode resp =
        elementoResposta(doc, QStringLiteral("ConsultarLoteRpsResposta"), QStringLiteral("ConsultarLoteRpsResult"));
    const TnXmlNode lista =
        filho(resp, nomeLista.trimmed().isEmpty() ? QStringLiteral("ListaMensagemRetorno") : nomeLista);
    // Messages come first: when the answer has any, NFS-e in the same answer are not read.
    if (!lista.IsNull() && lista.ChildCount() > 0) {
        r.Mensagem = SnLoteDetectouProblemas;
        for (const TnXmlNode& m : lista.ChildNodes())
            if (m.ChildCount() > 0) AdicionarMensagemRetorno(m, r);
        return r;
    }
    // Virtual, and reads the document behind Doc(), so it has to run after the answer is loaded
    // and before the list file replaces it below.
    const QList<TnXmlNode> nos = GetNodesNfse();
    // Neither messages nor NFS-e: the fixed text in Mensagens tells this case from a lot refused
    // with reasons.
    if (nos.isEmpty()) {
        r.Mensagem = SnLoteDetectouProblemas;
        r.Mensagens << SnLoteSemInformacoes;
        return r;
    }
    r.Sucesso = true;
    QString listaNfse;
    for (const TnXmlNode& no : nos) {
        const TnXmlNode inf = TnXmlUtils::PegarNodePorNome(no, QStringLiteral("InfNfse"));
        // One NFS-e without InfNfse fails the whole reading, before the list file is written.
        if (inf.IsNull()) throw EnException(QStringLiteral("Uma NFS-e da resposta não tem o elemento \"InfNfse\"."));
        // Each InfNfse is wrapped anew, whatever stood around it in the answer. Its siblings, such
        // as a signature, do not reach the file. It needs its own declarations because it leaves
        // the ancestors that held them.
        listaNfse += QStringLiteral("<tcCompNfse><Nfse>") + xmlAutonomo(inf) + QStringLiteral("</Nfse></tcCompNfse>");
        TNFSeGerada g;
        g.CodigoEscrit = QString::number(CodigoEscrit);
        // Appended before the call below, which fills the last entry of the list.
        r.NFSeGeradas << g;
        AdicionarNfseGerada(inf, r);
    }
    r.Mensagem = SnLoteConfirmouNFSe.arg(r.NFSeGeradas.size());
    const QString arquivo = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")
                            + QStringLiteral("<ArrayOfTcCompNfse xmlns:xsi=\"%1\" xmlns:xsd=\"%2\">").arg(kNsXsi, kNsXsd)
                            + listaNfse + QStringLiteral("</ArrayOfTcCompNfse>");
    // From here ArquivoRetorno names the list file instead of the logged answer: for lot 7,
    // "NFSe_geradas_Lote_7.xml" in Path.
    r.ArquivoRetorno = Path + QStringLiteral("NFSe_geradas_Lote_%1.xml").arg(Lote);
    // Reuses the lent document, which drops the answer. The nodes in `nos` must not be touched
    // after this; `listaNfse` is plain text and unaffected.
    doc.LoadFromXML(arquivo, r.ArquivoRetorno);
    const QString pasta = QFileInfo(r.ArquivoRetorno).absolutePath();
    if (!QDir(pasta).exists()) QDir().mkpath(pasta);
    doc.SaveToFile(r.ArquivoRetorno);
    return r;
}

TRetornoWS TConsultadorLoteRPSPR0094::MontarRetornoWSSituacao(const QString& resposta)
{
    TRetornoWS r;
    r.Sucesso = false;
    TnXMLDocument& doc = Carregar(resposta, QStringLiteral("resposta da situação do lote"));
    TnXmlUtils::LimparNoVazio(doc.DocumentElement());
    const TnXmlNode resp = elementoResposta(doc, QStringLiteral("ConsultarSituacaoLoteRpsResposta"),
                                            QStringLiteral("ConsultarSituacaoLoteRpsResult"));
    // Searched by name from the answer element, whereas the lot query takes the list only as a
    // direct child.
    const TnXmlNode lista =
        resp.IsNull() ? TnXmlNode() : TnXmlUtils::PegarNodePorNome(resp, QStringLiteral("ListaMensagemRetorno"));
    if (!lista.IsNull() && lista.ChildCount() > 0) {
        r.Mensagem = QStringLiteral("Ocorreram problemas durante a consulta da situação do lote RPS.");
        for (const TnXmlNode& m : lista.ChildNodes())
            if (m.ChildCount() > 0) r.Mensagens << PegarTextoMensagem(m);
    } else {
        r.Sucesso = true;
        // Read by position, not by name: first the lot number, then the situation. Children "7"
        // and "4" give NumeroLote 7 and Situacao 4; a text that is no number throws.
        r.NumeroLote = inteiroDe(filho(resp, 0).Text(), QStringLiteral("NumeroLote"));
        r.Situacao = inteiroDe(filho(resp, 1).Text(), QStringLiteral("Situacao"));
        const QString descr = TnUtilNFSE::GetDescricaoSituacaoLote(QString::number(r.Situacao));
        // A situation without a description leaves Mensagem empty and is still a successful
        // reading.
        if (!descr.isEmpty()) r.Mensagem = descr;
    }
    r.ArquivoRetorno = PathLog + QStringLiteral("Consultar Situação do Lote RPS %1_response.xml").arg(Lote);
    return r;
}

// Takes the first two children only, unlike PegarTextoMensagem, so a third text such as a
// correction hint is left out. Derived classes can override it for another layout.
void TConsultadorLoteRPSPR0094::AdicionarMensagemRetorno(const TnXmlNode& no, TRetornoWS& r)
{
    r.Mensagens << filho(no, 0).Text() + QStringLiteral(" - ") + filho(no, 1).Text();
}

void TConsultadorLoteRPSPR0094::AdicionarNfseGerada(const TnXmlNode& infNfse, TRetornoWS& r)
{
    // The caller must have appended the entry already: last() on an empty list is not allowed.
    TNFSeGerada& g = r.NFSeGeradas.last();
    // The fields are taken by position: number, verification code, issue time, then the RPS
    // identification with its number and series. An override is the place for an answer with
    // another order.
    g.NumeroNfse = filho(infNfse, 0).Text();
    g.CodigoVerificacao = filho(infNfse, 1).Text();
    const QDateTime emissao = DateTimeXMLToDateTime(filho(infNfse, 2).Text());
    // An issue time that cannot be read leaves the field empty instead of failing the lot.
    g.DataEmissao = emissao.isValid() ? emissao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
    const TnXmlNode rps = filho(infNfse, 3);
    g.NumeroRps = filho(rps, 0).Text();
    g.SerieRps = filho(rps, 1).Text();
    g.Status = QStringLiteral("1");
}

// Gives an empty list when the answer element or ListaNfse is missing, which the caller reports as
// a lot without information.
QList<TnXmlNode> TConsultadorLoteRPSPR0094::GetNodesNfse()
{
    const TnXmlNode resp =
        elementoResposta(Doc(), QStringLiteral("ConsultarLoteRpsResposta"), QStringLiteral("ConsultarLoteRpsResult"));
    const TnXmlNode lista = resp.IsNull() ? TnXmlNode() : TnXmlUtils::PegarNodePorNome(resp, QStringLiteral("ListaNfse"));
    return lista.IsNull() ? QList<TnXmlNode>() : lista.ChildNodes();
}

QList<TnXmlNode> TConsultadorLoteRPSEspecCuritibaPR::GetNodesNfse()
{
    QList<TnXmlNode> r;
    std::function<void(const TnXmlNode&)> percorrer = [&](const TnXmlNode& n) {
        // A match is added before its children are walked, which gives document order. The walk
        // goes on below it, so an Nfse inside an NFSE gives two entries.
        if (n.LocalName() == QLatin1String("Nfse") || n.LocalName() == QLatin1String("NFSE")) r << n;
        for (const TnXmlNode& f : n.ChildNodes()) percorrer(f);
    };
    const TnXmlNode raiz = Doc().DocumentElement();
    if (!raiz.IsNull()) percorrer(raiz);
    return r;
}

// ==== canceller

namespace {
// The declarations the request is signed under; the envelope declares the same.
QString declaracoesCancelamento()
{
    // MontarXMLCancelamento searches for this text to remove it after signing, so it has to be
    // used exactly as returned, spaces included.
    const QString sch = esc(TWebServicePR0094::NamespaceSchema());
    return QStringLiteral("xmlns:soap=\"%1\" xmlns:e=\"%2\" xmlns:xd=\"%3\" ")
               .arg(kNsSoap12, esc(TWebServicePR0094::NamespaceServico()), kNsDsig)
           + QStringLiteral(" ") + QStringLiteral("xmlns=\"%1\" xmlns:xsi=\"%2\" xsi:schemaLocation=\"%1\" ").arg(sch, kNsXsi);
}
} // namespace

QString TCanceladorNFSePR0094::MontarXMLCancelamento()
{
    // Cancelar relies on this check: it uses NFSe afterwards without testing it. A number made
    // only of blanks is refused as well.
    if (!NFSe || NFSe->NumeroNfse.trimmed().isEmpty()) throw ENumeroNFSe(QStringLiteral("No Value."));
    const QString n = declaracoesCancelamento();
    QString pedido = QStringLiteral("  <Pedido ") + n + QStringLiteral(">")
                     + QStringLiteral("    <InfPedidoCancelamento id=\"c1\">") + QStringLiteral("      <IdentificacaoNfse>")
                     + QStringLiteral("        <Numero>") + esc(NFSe->NumeroNfse) + QStringLiteral("</Numero>")
                     + QStringLiteral("        <Cnpj>") + esc(NFSe->CnpjPrestador) + QStringLiteral("</Cnpj>")
                     + QStringLiteral("        <InscricaoMunicipal>") + esc(NFSe->InscricaoMunicipal)
                     + QStringLiteral("</InscricaoMunicipal>") + QStringLiteral("        <CodigoMunicipio>")
                     + esc(NFSe->CodigoMunicipio) + QStringLiteral("</CodigoMunicipio>")
                     + QStringLiteral("      </IdentificacaoNfse>") + QStringLiteral("      <CodigoCancelamento>")
                     + esc(CodigoCancelamento) + QStringLiteral("</CodigoCancelamento>")
                     + QStringLiteral("    </InfPedidoCancelamento>") + QStringLiteral("  </Pedido>");
    // Signed while Pedido declares what the element inherits inside the envelope.
    TnUtilNFSE::AssinarTagXML(pedido, QStringLiteral("InfPedidoCancelamento"), CertSelecionado);
    // Once signed, Pedido no longer needs its own declarations: the envelope supplies soap, e and
    // xd, and CancelarNfseEnvio the default namespace and xsi. The signed element thus keeps the
    // same namespaces in scope. If the text is not found, Pedido stays as it is.
    const int i = pedido.indexOf(n);
    if (i >= 0) pedido.remove(i, n.size());
    const QString sch = esc(NamespaceSchema());
    // From here the signed part may only be embedded, not reformatted: spaces inside the signed
    // element count in its digest.
    return QStringLiteral("<CancelarNfse xmlns=\"%1\">").arg(esc(NamespaceServico()))
           + QStringLiteral("<CancelarNfseEnvio xmlns=\"%1\"  xmlns:xsi=\"%2\"  xsi:schemaLocation=\"%1\">").arg(sch, kNsXsi)
           + pedido + QStringLiteral("</CancelarNfseEnvio></CancelarNfse>");
}

QString TCanceladorNFSePR0094::MontarEnvelopeCancelamento(const QString& corpo) { return MontarEnvelope(corpo); }

QString TWebServicePR0094::MontarEnvelope(const QString& corpo)
{
    // `corpo` is joined after arg has run, so a "%1" in it stays untouched. It goes in as markup
    // and must already be escaped and carry no XML declaration.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
           + QStringLiteral("<soap:Envelope xmlns:soap=\"%1\" xmlns:e=\"%2\" xmlns:xd=\"%3\"><soap:Body>")
                 .arg(kNsSoap12, esc(NamespaceServico()), kNsDsig)
           + corpo + QStringLiteral("</soap:Body></soap:Envelope>");
}

TRetornoWS TCanceladorNFSePR0094::Cancelar()
{
    CriarPathLog();
    // Comes before any use of NFSe, since it throws when there is no NFS-e or no number. NFS-e 15
    // is then logged as "CancelarNFSe_15".
    const QString corpo = MontarXMLCancelamento();
    const QString resposta = EnviarMensagemSoap(MontarEnvelopeCancelamento(corpo), Url, SoapAction, PathLog,
                                                QStringLiteral("CancelarNFSe_") + NFSe->NumeroNfse, CertSelecionado,
                                                false, true);
    NomeResposta = NomeLogResposta(QStringLiteral("CancelarNFSe_") + NFSe->NumeroNfse);
    TRetornoWS r = MontarRetornoWSCancelarNFSe(resposta);
    // A refused cancellation leaves the caller's NFS-e unchanged.
    if (r.Sucesso) NFSe->DataCancelamento = DateTimeToDateTimeXML(r.DataCancelamento);
    return r;
}

TRetornoWS TCanceladorNFSePR0094::MontarRetornoWSCancelarNFSe(const QString& resposta)
{
    TRetornoWS r;
    r.Sucesso = false;
    TnXMLDocument& doc = Carregar(resposta, QStringLiteral("resposta do cancelamento"));
    // The same path by position as in the lot sender's reader, but a null start does not throw
    // here: it ends as an unknown error.
    const TnXmlNode inicio = filho(filho(filho(doc.DocumentElement(), 0), 0), 0);
    const TnXmlNode confirmacao = filho(filho(inicio, QStringLiteral("Cancelamento")), QStringLiteral("Confirmacao"));
    // A Confirmacao with children is what proves the cancellation. It is tested before the
    // messages, so a list beside it is ignored.
    if (!confirmacao.IsNull() && confirmacao.ChildCount() > 0) {
        r.Sucesso = true;
        r.DataCancelamento = DateTimeXMLToDateTime(valor(confirmacao, QStringLiteral("DataHoraCancelamento")));
        return r;
    }
    const TnXmlNode lista = inicio.IsNull() ? TnXmlNode() : filho(inicio, QStringLiteral("ListaMensagemRetorno"));
    // Only the first entry's Mensagem is reported; further ones are dropped.
    if (lista.IsNull() || lista.ChildCount() == 0)
        r.Mensagem = QStringLiteral("Erro desconhecido");
    else
        r.Mensagem = valor(filho(lista, 0), QStringLiteral("Mensagem"));
    return r;
}
