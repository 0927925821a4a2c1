/*
 * Turns RPS rows into a provider's lot text, sends lots and cancellations over SOAP and reads the
 * answers back into response objects. Three Exec templates fix the order of the steps, while
 * virtual hooks supply the documents, envelopes, keys and reading that differ by provider; the
 * nProvedorSoap functions beneath them keep no state. The generator prepares rows, builds, prunes,
 * then patches text. The transmitter and the canceller settle the certificate, sign, build the
 * envelope, send and parse, and keep in FNomeResposta the name under which a malformed answer is
 * reported, so it must be set before the answer is read.
 */
#include "nfse/modelo/TarvoNfseProvedorSoap_U.h"
#include "nfse/modelo/TarvoNfsePadraoAbrasf_U.h"
#include "nfse/nClienteSoap.h"
#include "nfse/nUtilNFSE.h"
#include "net/nEnviarSoap.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nField.h"
#include "xml/nSoapUtils.h"
#include <QDir>
#include "xml/nWexlaUtils.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"

// ==== the shared rules

QString nProvedorSoap::Escapar(const QString& valor)
{
    // Quotes are replaced last because their entities contain an ampersand: done earlier, &quot;
    // would itself be escaped into &amp;quot;.
    return TWexlaUtils::ConverterXMLParaTexto(valor).replace(u'"', QStringLiteral("&quot;")).replace(u'\'', QStringLiteral("&apos;"));
}

// Each patch works on the result of the one before, so list order matters: A to B followed by B to
// C turns "A" into "C".
QString nProvedorSoap::AplicarTrocas(QString texto, const QList<TnTrocaTexto>& trocas)
{
    for (const TnTrocaTexto& t : trocas) {
        // An empty De matches at every position, so Para would be inserted throughout the text, or
        // at its start for a single replacement.
        if (t.De.isEmpty()) continue;
        if (t.Todas) {
            texto.replace(t.De, t.Para);
            continue;
        }
        // A text that is not found leaves the document unchanged and raises nothing.
        const qsizetype i = texto.indexOf(t.De);
        if (i >= 0) texto.replace(i, t.De.size(), t.Para);
    }
    return texto;
}

QString nProvedorSoap::Texto(const TnField* f) { return !f || f->IsNull() ? QString() : f->AsString(); }

QString nProvedorSoap::Digitos(const TnField* f) { return LimparStrToInteger(Texto(f)); }

QString nProvedorSoap::Numero(const TnField* f, int casas)
{
    // Only a missing field is replaced by zero here; a null column goes through AsDecimal.
    return TnNfseUtils::IntFormatFloat(f ? f->AsDecimal() : Decimal(0), casas);
}

QString nProvedorSoap::Data(const TnField* f)
{
    return !f || f->IsNull() ? QString() : f->AsDate().toString(QStringLiteral("yyyy-MM-dd"));
}

QString nProvedorSoap::SimNao(const TnField* f) { return f && f->AsBoolean() ? QStringLiteral("1") : QStringLiteral("2"); }

// Cuts by plain text search, without parsing. In "x<a>1</a>y" with "<a>" and "</a>", i is 1, the
// search for the end starts at 4 and finds 5, and mid(1, 8) gives "<a>1</a>".
QString nProvedorSoap::Recortar(const QString& texto, const QString& inicio, const QString& fim)
{
    const qsizetype i = texto.indexOf(inicio);
    if (i < 0) return QString();
    const qsizetype f = texto.indexOf(fim, i + inicio.size());
    if (f < 0) return QString();
    return texto.mid(i, f + fim.size() - i);
}

QString nProvedorSoap::Certificado(const QString& informado, QString* escolhido)
{
    // Blankness is tested on a trimmed copy but the value is returned untrimmed. *escolhido is
    // left untouched on this path, so a caller that passes an empty string can tell afterwards
    // whether a certificate had to be chosen.
    if (!informado.trimmed().isEmpty()) return informado;
    const QString c = TnUtilNFSE::PegarCertificado();
    if (escolhido) *escolhido = c;
    return c;
}

QString nProvedorSoap::Assinar(const QString& xml, const QString& elemento, const QString& certificado, const QString& pai,
                               const QString& transformacoes)
{
    return TnUtilNFSE::AssinarXml2(xml, elemento, certificado, pai, transformacoes);
}

// Signs in sequence, each pass taking the previous pass's output. The RPS signatures must come
// before the lot's: they are inserted inside LoteRps, and changing that element after it was
// signed would invalidate its digest.
QString nProvedorSoap::AssinarRpsELote(const QString& lote, int quantidade, const QString& elementoRps,
                                       const QString& certificado, const QString& transformacoes, const QString& paiLote)
{
    QString r = lote;
    // XPath positions start at 1, hence the loop bounds. The parentheses make the index count over
    // the whole document rather than within each parent: for i = 2 the second elementoRps is
    // signed into the second Rps of ListaRps. A quantidade of 0 signs the lot alone.
    for (int i = 1; i <= quantidade; ++i)
        r = Assinar(r, QStringLiteral("XPath:(//*[local-name()=\"%1\"])[%2]").arg(elementoRps).arg(i), certificado,
                    QStringLiteral("XPath:(//*[local-name()=\"ListaRps\"]/*[local-name()=\"Rps\"])[%1]").arg(i),
                    transformacoes);
    return Assinar(r, QStringLiteral("LoteRps"), certificado, QStringLiteral("XPath://*[local-name()=\"%1\"]").arg(paiLote),
                   transformacoes);
}

TnTrocaSoap nProvedorSoap::Troca(const QString& chaveUrl, bool urlObrigatoria, const QString& soapAction, const QString& pathLog,
                                 const QString& nomeLog, const QString& certificado)
{
    TnTrocaSoap t;
    t.ChaveUrl = chaveUrl;
    t.UrlObrigatoria = urlObrigatoria;
    t.SoapAction = soapAction;
    t.PathLog = pathLog;
    t.NomeLog = nomeLog;
    t.Certificado = certificado;
    return t;
}

QString nProvedorSoap::NomeResposta(const TnTrocaSoap& troca, const QString& padrao)
{
    if (troca.PathLog.trimmed().isEmpty()) return padrao;
    // For a PathLog of "/log" and a NomeLog of "lote" this gives "/log/lote_response.xml".
    return QDir(troca.PathLog).filePath(troca.NomeLog + QStringLiteral("_response.xml"));
}

QString nProvedorSoap::Carga(const QString& resposta, const QString& elemento, const QString& nome)
{
    return TnSoapUtils::Desenvelopar(resposta, elemento, nome);
}

QString nProvedorSoap::Enviar(const TCfgNfse* cfg, const TnTrocaSoap& troca, const QString& envelope)
{
    // The configuration is needed only to look up the address, so a null cfg is accepted when the
    // exchange carries a fixed Url. This check is what allows cfg to be dereferenced below.
    if (!cfg && troca.Url.isEmpty())
        throw EnException(QStringLiteral("A configuração de sistema NFSe do escritório não foi informada."));
    TnEnviarMensagemSoapRequest r;
    // Init comes before the assignments so that it cannot overwrite them.
    r.Init();
    r.Mensagem = envelope;
    r.Url = troca.Url.isEmpty() ? cfg->ExtrairURLDaCfgNfse(troca.ChaveUrl, troca.UrlObrigatoria) : troca.Url;
    r.SoapAction = troca.SoapAction;
    r.PathLog = troca.PathLog;
    r.NomeLog = troca.NomeLog;
    r.Certificado = troca.Certificado;
    r.Opcao = false;
    r.Soap12 = troca.Soap12;
    r.RetornarFault = troca.RetornarFault;
    return EnviarMensagemSoapClass().Exec(r).Retorno;
}

void nProvedorSoap::Carregar(TnXMLDocument& doc, const QString& texto, const QString& nome)
{
    doc.LoadFromXML(texto, nome);
}

QStringList nProvedorSoap::Mensagens(const TnXmlNode& raiz, const QString& elemento)
{
    return LeitorMensagensRetornoGenerico().Exec(raiz, elemento);
}

QString nProvedorSoap::Valor(const TnXmlNode& raiz, const QStringList& caminho)
{
    return TnXmlUtils::GetText(raiz, TnXmlUtils::X(caminho));
}

bool nProvedorSoap::Existe(const TnXmlNode& raiz, const QStringList& caminho)
{
    // Tests for the node, not for its text, so an element present but empty counts as existing.
    return !TnXmlUtils::SelectNode(raiz, TnXmlUtils::X(caminho)).IsNull();
}

QString nProvedorSoap::SerieDaNfse(const TnXmlNode& nfse) { return Valor(nfse, {QStringLiteral("Serie")}); }

// One RPS number that cannot be read aborts the whole list, whereas an unreadable date only leaves
// that entry without one.
TnNfseResumoArray nProvedorSoap::LerNfse(const TnXmlNode& raiz, const TnSerieNfse& serie, const QStringList& caminhoRps)
{
    TnNfseResumoArray r;
    for (const TnXmlNode& nfse : TnXmlUtils::SelectNodes(raiz, TnXmlUtils::X(QStringLiteral("Nfse")))) {
        TnNfseResumo n;
        n.NfseNumero = Valor(nfse, {QStringLiteral("Numero")});
        const QString rps = Valor(nfse, caminhoRps).trimmed();
        bool ok = false;
        // The conversion rejects empty text, "12A" and values beyond the int range such as
        // 3000000000, so a missing RPS number raises too.
        n.NumeroNS = rps.toInt(&ok);
        if (!ok)
            throw EnException(
                QStringLiteral("O número do RPS \"%1\" da NFS-e nº %2 não é um número inteiro.").arg(rps, n.NfseNumero));
        // An empty function is allowed and gives an empty series.
        n.SerieNS = serie ? serie(nfse) : QString();
        n.CodigoVerif = Valor(nfse, {QStringLiteral("CodigoVerificacao")});
        // Keeps only the date part: "2024-03-05T10:20:30" is cut to "2024-03-05" and stored as
        // midnight of that day.
        const QDate data = QDate::fromString(Valor(nfse, {QStringLiteral("DataEmissao")}).trimmed().left(10),
                                             QStringLiteral("yyyy-MM-dd"));
        if (data.isValid()) n.DataEmissao = QDateTime(data, QTime(0, 0));
        r.append(n);
    }
    return r;
}

QString nProvedorSoap::Configuracao(const QString& chave, const QString& padrao)
{
    return ConfiguracaoServicoNfse(chave, padrao);
}

QString nProvedorSoap::PorAmbiente(const TCfgNfse* cfg, const QString& chave, const QString& padraoProducao,
                                   const QString& padraoHomologacao)
{
    // Without a configuration the production setting and its default apply.
    const bool homologacao = cfg && cfg->EhAmbienteHomologacao();
    // The suffix and the default are picked by the same flag, so they stay paired: key "x/lote"
    // becomes "x/lote/homologacao" with padraoHomologacao.
    return Configuracao(chave + (homologacao ? QStringLiteral("/homologacao") : QStringLiteral("/producao")),
                        homologacao ? padraoHomologacao : padraoProducao);
}

// ==== generator

TnGeradorLoteResponse TnGeradorLoteSoap::Exec(const TnGeradorLoteRequest& request)
{
    TnGeradorLoteResponse r;
    // Must run before the document is built, since the builder reads the rows this step prepares.
    PrepararRps(request);
    const std::unique_ptr<TnXMLDocument> doc = GerarDocumento(request);
    LimparDocumento(*doc);
    // The patches see the serialised text after pruning, so each De has to match that form and
    // cannot rely on an element that was empty.
    r.LoteGerado = nProvedorSoap::AplicarTrocas(doc->XML(), TrocasLote(request));
    return r;
}

void TnGeradorLoteSoap::PrepararRps(const TnGeradorLoteRequest&) {}

std::unique_ptr<TnXMLDocument> TnGeradorLoteSoap::GerarDocumento(const TnGeradorLoteRequest& request)
{
    return GeradorXmlDocPadraoAbrasf().GerarLote(request);
}

void TnGeradorLoteSoap::LimparDocumento(TnXMLDocument& doc) { TnXmlUtils::LimparNoVazio(doc.DocumentElement()); }

// ==== transmitter

TnTransmitidorLoteResponse TnTransmitidorLoteSoap::Exec(const TnTransmitidorLoteRequest& request)
{
    TnTransmitidorLoteResponse r;
    // Set before any hook runs so that Requisicao() works inside them. It points at the caller's
    // object and is not cleared, so it must not be used after Exec; being a member, it also limits
    // an instance to one Exec at a time.
    FRequisicao = &request;
    // Stays empty when the provider does not sign, and Troca then receives no certificate even if
    // the request holds one.
    QString cert;
    QString assinado = request.Lote;
    if (Assina()) {
        QString escolhido;
        cert = nProvedorSoap::Certificado(request.Certificado, &escolhido);
        // escolhido is still empty when the request brought its own certificate, so SeEscolhido
        // reports only one picked during this call, while Sempre reports whichever was used.
        // Nenhum leaves the response field alone.
        if (RelatoCertificado() == TnRelatoCertificado::SeEscolhido) r.CertificadoUtilizado = escolhido;
        else if (RelatoCertificado() == TnRelatoCertificado::Sempre) r.CertificadoUtilizado = cert;
        assinado = AssinarLote(request.Lote, cert, request);
    }
    const TnTrocaSoap troca = Troca(request, cert);
    // The name derives from the exchange's log settings, so Troca has to come first.
    FNomeResposta = nProvedorSoap::NomeResposta(troca, QStringLiteral("resposta do envio do lote"));
    const QString resposta = nProvedorSoap::Enviar(request.CfgNfse, troca, MontarEnvelope(assinado, request));
    LerResposta(resposta, r);
    return r;
}

QString TnTransmitidorLoteSoap::AssinarLote(const QString& lote, const QString&, const TnTransmitidorLoteRequest&)
{
    return lote;
}

QString TnTransmitidorLoteSoap::DocumentoResposta(const QString& resposta) const { return resposta; }

void TnTransmitidorLoteSoap::LerResposta(const QString& resposta, TnTransmitidorLoteResponse& r)
{
    const QString documento = DocumentoResposta(resposta);
    // Parsing below uses the extracted document either way; this choice affects only what the
    // caller gets to keep.
    r.Conteudo = ConteudoEhDocumento() ? documento : resposta;
    TnXMLDocument doc;
    nProvedorSoap::Carregar(doc, documento, FNomeResposta);
    const TnXmlNode raiz = doc.DocumentElement();
    r.Erros = nProvedorSoap::Mensagens(raiz);
    CompletarResposta(raiz, r);
    // Assigned after CompletarResposta, so a Protocolo set in that hook is overwritten, with empty
    // text when the document has none.
    r.Protocolo = nProvedorSoap::Valor(raiz, {QStringLiteral("Protocolo")});
}

void TnTransmitidorLoteSoap::CompletarResposta(const TnXmlNode&, TnTransmitidorLoteResponse&) {}

// ==== canceller

TnCanceladorNfseResponse TnCanceladorNfseSoap::Exec(const TnCanceladorNfseRequest& request)
{
    TnCanceladorNfseResponse r;
    r.Init();
    QString pedido = MontarPedido(request);
    if (Assina()) {
        QString escolhido;
        const QString cert = nProvedorSoap::Certificado(request.Certificado, &escolhido);
        if (RelatoCertificado() == TnRelatoCertificado::SeEscolhido) r.CertificadoUtilizado = escolhido;
        else if (RelatoCertificado() == TnRelatoCertificado::Sempre) r.CertificadoUtilizado = cert;
        pedido = AssinarPedido(pedido, cert);
    }
    // Unlike in the transmitter, the certificate settled above is not handed to Troca; the hook
    // sees only the request.
    const TnTrocaSoap troca = Troca(request);
    FNomeResposta = nProvedorSoap::NomeResposta(troca, QStringLiteral("resposta do cancelamento"));
    const QString resposta = nProvedorSoap::Enviar(request.CfgNfse, troca, MontarEnvelope(pedido, request));
    LerResposta(resposta, r);
    // Clears the date here as well, so an override of LerResposta that filled it without success
    // cannot return one.
    if (!r.Sucesso) r.DataCancelamento = QDateTime();
    return r;
}

QString TnCanceladorNfseSoap::AssinarPedido(const QString& pedido, const QString& certificado) const
{
    // The parent is matched by local name, so Pedido is found whatever namespace or prefix the
    // provider's request uses.
    return nProvedorSoap::Assinar(pedido, QStringLiteral("InfPedidoCancelamento"), certificado,
                                  QStringLiteral("XPath://*[local-name()=\"Pedido\"]"), TransformacoesAssinatura());
}

QString TnCanceladorNfseSoap::DocumentoResposta(const QString& resposta) const { return resposta; }

bool TnCanceladorNfseSoap::Cancelada(const TnXmlNode& raiz) const
{
    return nProvedorSoap::Existe(raiz, {QStringLiteral("Confirmacao")});
}

QDateTime TnCanceladorNfseSoap::DataDoCancelamento(const TnXmlNode&) const { return Now(); }

void TnCanceladorNfseSoap::LerResposta(const QString& resposta, TnCanceladorNfseResponse& r)
{
    r.Conteudo = resposta;
    TnXMLDocument doc;
    nProvedorSoap::Carregar(doc, DocumentoResposta(resposta), FNomeResposta);
    const TnXmlNode raiz = doc.DocumentElement();
    r.Sucesso = Cancelada(raiz);
    if (r.Sucesso) r.DataCancelamento = DataDoCancelamento(raiz);
    // Messages are read whatever the outcome, so a successful cancellation can also carry entries
    // in Erros.
    r.Erros = nProvedorSoap::Mensagens(raiz);
}
