/*
 * Runs the lot sending, the status query, the lot query and the cancellation of this provider.
 * Each request is a document turned into escaped text and placed in a SOAP envelope beside an
 * escaped header; each answer is opened in two stages, first the envelope, then the document held
 * as text inside it. Lot sending and cancellation plug their pieces into the base classes, while
 * the consultant drives its two calls itself. What matters throughout is the escaping level: every
 * piece joined to an envelope must already be escaped text exactly once.
 */
#include "nfse/modelo/TarvoNfseManausAM_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/nUtilNFSE.h"
#include "core/nTexto.h"
#include "xml/nWexlaUtils.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"

namespace {

const TnRegistroGeradorLote<TnGeradorLoteManausAM> kRegistroGeradorManaus("TnGeradorLoteManausAM");
const TnRegistroTransmitidorLote<TnTransmitidorLoteManausAM> kRegistroTransmissorManaus("TnTransmitidorLoteManausAM");
const TnRegistroConsultadorNfse<TnConsultadorNfseManausAM> kRegistroConsultorManaus("TnConsultadorNfseManausAM");
const TnRegistroCanceladorNfse<TnCanceladorNfseManausAM> kRegistroCanceladorManaus("TnCanceladorNfseManausAM");

using nProvedorSoap::Escapar;

// A value inside a document that travels as escaped text: escaped for the
// document, and that again for the envelope.
QString TextoManaus(const QString& valor) { return Escapar(Escapar(valor)); }

// The header's text: the escaped "cabecalho" of the provider.
QString CabecalhoManaus()
{
    // The namespace is escaped for its attribute first and the whole header is then escaped as
    // text, so it ends up at the same two levels as a value from TextoManaus.
    return TWexlaUtils::ConverterXMLParaTexto(QStringLiteral("<cabecalho versao=\"201001\" xmlns=\"") + Escapar(NamespaceManausAM())
                                              + QStringLiteral("\"><versaoDados>V2010</versaoDados></cabecalho>"));
}

// The envelope of the queries and of the cancellation: operation `operacao`
// with the escaped document `documento`.
QString EnvelopeManaus(const QString& operacao, const QString& documento)
{
    // `documento` and the header go in as they are, so the caller must pass text that is already
    // escaped; raw XML here would become child elements of Nfsedadosmsg instead of its text.
    return QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:e=\"")
           + Escapar(NamespaceManausAM()) + QStringLiteral("\"><soapenv:Header/><soapenv:Body><e:") + operacao
           + QStringLiteral(".Execute><e:Nfsecabecmsg>") + CabecalhoManaus() + QStringLiteral("</e:Nfsecabecmsg><e:Nfsedadosmsg>")
           + documento + QStringLiteral("</e:Nfsedadosmsg></e:") + operacao
           + QStringLiteral(".Execute></soapenv:Body></soapenv:Envelope>");
}

// The escaped ConsultarSituacaoLoteRpsEnvio or ConsultarLoteRpsEnvio.
QString ConsultaManaus(const QString& raiz, const TnConsultadorNfseRequest& r)
{
    // The tags are written escaped once and the values twice. A value A&B travels as A&amp;amp;B,
    // reads as A&amp;B once the envelope is parsed, and as A&B once the inner document is.
    return QStringLiteral("&lt;") + raiz + QStringLiteral("&gt;&lt;Prestador&gt;&lt;Cnpj&gt;") + TextoManaus(r.CnpjEscrit)
           + QStringLiteral("&lt;/Cnpj&gt;&lt;InscricaoMunicipal&gt;") + TextoManaus(r.InscrMunicEscrit)
           + QStringLiteral("&lt;/InscricaoMunicipal&gt;&lt;/Prestador&gt;&lt;Protocolo&gt;") + TextoManaus(r.Protocolo)
           + QStringLiteral("&lt;/Protocolo&gt;&lt;/") + raiz + QStringLiteral("&gt;");
}

TnTrocaSoap TrocaManaus(const QString& chave, bool obrigatoria, const QString& acao, const QString& pasta, const QString& nomeLog,
                        const QString& certificado = QString())
{
    // An empty `acao` stays empty instead of becoming the bare prefix. With the default namespace,
    // "ACONSULTARLOTERPS.Execute" becomes "urn:manausam:nfse/action/ACONSULTARLOTERPS.Execute".
    return nProvedorSoap::Troca(chave, obrigatoria, acao.isEmpty() ? QString() : NamespaceManausAM() + QStringLiteral("action/") + acao,
                                pasta, nomeLog, certificado);
}

// The service's document: the text of the answer's "Outputxml".
QString DocumentoManaus(const QString& resposta, const QString& nome)
{
    return TnXmlUtils::GetTextTag(resposta, TnXmlUtils::X(QStringLiteral("Outputxml")), QString(), nome);
}

void CarregarManaus(TnXMLDocument& doc, const QString& resposta, const QString& nome)
{
    // Second parse of the answer: the text taken out of the envelope is itself an XML document.
    nProvedorSoap::Carregar(doc, DocumentoManaus(resposta, nome), nome);
}

} // namespace

QString NamespaceManausAM()
{
    // The value is joined directly to "action/", so a configured namespace has to bring its own
    // final separator, as the default does with its "/".
    return nProvedorSoap::Configuracao(QStringLiteral("ManausAM/namespace"), QStringLiteral("urn:manausam:nfse/"));
}

// ==== generator

void TnGeradorLoteManausAM::LimparDocumento(TnXMLDocument& doc)
{
    // Pruning comes first, so the loop below visits just the items that remain. An item "14.01" is
    // then written as "1401".
    TnGeradorLoteSoap::LimparDocumento(doc);
    for (TnXmlNode item : TnXmlUtils::SelectNodes(doc.DocumentElement(), TnXmlUtils::X(QStringLiteral("ItemListaServico"))))
        item.SetText(LimparStrToInteger(item.Text()));
}

QList<TnTrocaTexto> TnGeradorLoteManausAM::TrocasLote(const TnGeradorLoteRequest&) const
{
    // The blank before Id ties the swap to the start of an attribute name, so an attribute that
    // merely ends in "Id" is left alone. The declared encoding changes in the same pass.
    return {{QStringLiteral("UTF-16"), QStringLiteral("UTF-8"), true}, {QStringLiteral(" Id="), QStringLiteral(" id="), true}};
}

// ==== transmitter

QString TnTransmitidorLoteManausAM::AssinarLote(const QString& lote, const QString& certificado,
                                               const TnTransmitidorLoteRequest& request)
{
    // Signing works on the plain XML, before MontarEnvelope turns it into text; InfRps names the
    // signed element of each RPS.
    return nProvedorSoap::AssinarRpsELote(lote, request.QtdeRPSGerados, QStringLiteral("InfRps"), certificado);
}

QString TnTransmitidorLoteManausAM::MontarEnvelope(const QString& loteAssinado, const TnTransmitidorLoteRequest&) const
{
    // The signed lot is still plain XML and is escaped here, whole and once, so its signatures
    // come back unchanged when the receiver reads the text. The header arrives escaped already and
    // must not pass through the conversion again.
    return QStringLiteral("<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                          "<RecepcionarLoteRPS.Execute xmlns=\"")
           + Escapar(NamespaceManausAM()) + QStringLiteral("\"><Nfsecabecmsg>") + CabecalhoManaus()
           + QStringLiteral("</Nfsecabecmsg><Nfsedadosmsg>") + TWexlaUtils::ConverterXMLParaTexto(loteAssinado)
           + QStringLiteral("</Nfsedadosmsg></RecepcionarLoteRPS.Execute></S:Body></S:Envelope>");
}

TnTrocaSoap TnTransmitidorLoteManausAM::Troca(const TnTransmitidorLoteRequest& request, const QString& certificado) const
{
    return TrocaManaus(QStringLiteral("UrlEnvio"), false, QStringLiteral("ARECEPCIONARLOTERPS.Execute"), request.PastaLog,
                       QStringLiteral("Enviar_lote_") + QString::number(request.NumeroLote), certificado);
}

QString TnTransmitidorLoteManausAM::DocumentoResposta(const QString& resposta) const
{
    // Gives the base class the inner document rather than the SOAP envelope around it.
    return DocumentoManaus(resposta, NomeResposta());
}

// ==== consultant

TnConsultadorNfseResponse TnConsultadorNfseManausAM::Exec(const TnConsultadorNfseRequest& request)
{
    // Two calls in a fixed order: the lot is fetched after the status answer allows it, and both
    // calls identify it by the same provider data and protocol.
    TnConsultadorNfseResponse r;
    const QString nomeLog = QStringLiteral("Consulta_lote_") + QString::number(request.NumeroLoteRPS);
    const TnTrocaSoap trocaSituacao = TrocaManaus(QStringLiteral("UrlConsultaSituacao"), true,
                                                  QStringLiteral("ACONSULTARSITUACAOLOTERPS.Execute"), request.PastaLogs, nomeLog);
    const QString situacao = nProvedorSoap::Enviar(
        request.CfgNfse, trocaSituacao,
        EnvelopeManaus(QStringLiteral("ConsultarSituacaoLoteRps"), ConsultaManaus(QStringLiteral("ConsultarSituacaoLoteRpsEnvio"), request)));
    // Stored before parsing, as the raw envelope and not the inner document.
    r.XML = situacao;
    TnXMLDocument doc;
    CarregarManaus(doc, situacao, nProvedorSoap::NomeResposta(trocaSituacao, QStringLiteral("resposta da situação do lote")));
    r.Erros = nProvedorSoap::Mensagens(doc.DocumentElement());
    // Compared as text: any value but "4", a missing one included, ends the query here with the
    // messages of the status answer and no NFS-e read.
    if (nProvedorSoap::Valor(doc.DocumentElement(), {QStringLiteral("Situacao")}) != QLatin1String("4")) return r;

    const TnTrocaSoap trocaLote = TrocaManaus(QStringLiteral("UrlConsultaLote"), true, QStringLiteral("ACONSULTARLOTERPS.Execute"),
                                              request.PastaLogs, nomeLog);
    const QString lote = nProvedorSoap::Enviar(
        request.CfgNfse, trocaLote,
        EnvelopeManaus(QStringLiteral("ConsultarLoteRps"), ConsultaManaus(QStringLiteral("ConsultarLoteRpsEnvio"), request)));
    // Appended to the status answer, so XML then holds two envelopes in a row and cannot be parsed
    // as one document.
    r.XML += lote;
    TnXMLDocument docLote;
    CarregarManaus(docLote, lote, nProvedorSoap::NomeResposta(trocaLote, QStringLiteral("resposta da consulta do lote")));
    // Replaces the messages of the status call; after a full query the caller sees those of the
    // lot answer alone.
    r.Erros = nProvedorSoap::Mensagens(docLote.DocumentElement());
    r.NfseGeradas = nProvedorSoap::LerNfse(docLote.DocumentElement(), nProvedorSoap::SerieDaNfse);
    return r;
}

// ==== canceller

QString TnCanceladorNfseManausAM::MontarPedido(const TnCanceladorNfseRequest& request) const
{
    // Written as escaped text from the start, which works because Assina() is false and no
    // signature needs the plain XML. The quotes of the id attribute are entities for the same
    // reason, and the cancellation code is fixed at 1.
    return QStringLiteral("&lt;CancelarNfseEnvio&gt;&lt;Pedido&gt;&lt;InfPedidoCancelamento id=&quot;canc1&quot;&gt;"
                          "&lt;IdentificacaoNfse&gt;&lt;Numero&gt;")
           + TextoManaus(request.NfseResumo.NfseNumero) + QStringLiteral("&lt;/Numero&gt;&lt;Cnpj&gt;")
           + TextoManaus(request.CnpjEscrit) + QStringLiteral("&lt;/Cnpj&gt;&lt;InscricaoMunicipal&gt;")
           + TextoManaus(request.InscrMunicipalEscrit) + QStringLiteral("&lt;/InscricaoMunicipal&gt;&lt;CodigoMunicipio&gt;")
           + TextoManaus(request.CodigoMunicipioNota)
           + QStringLiteral("&lt;/CodigoMunicipio&gt;&lt;/IdentificacaoNfse&gt;&lt;CodigoCancelamento&gt;1&lt;/CodigoCancelamento&gt;"
                            "&lt;/InfPedidoCancelamento&gt;&lt;/Pedido&gt;&lt;/CancelarNfseEnvio&gt;");
}

QString TnCanceladorNfseManausAM::MontarEnvelope(const QString& pedido, const TnCanceladorNfseRequest&) const
{
    // `pedido` comes from MontarPedido already escaped; another conversion here would leave the
    // service with entities in place of tags.
    return EnvelopeManaus(QStringLiteral("CancelarNfse"), pedido);
}

TnTrocaSoap TnCanceladorNfseManausAM::Troca(const TnCanceladorNfseRequest& request) const
{
    // The empty action makes this the one exchange here without a SOAP action of its own; the log
    // is named after the NFS-e number, as there is no lot number to use.
    return TrocaManaus(QStringLiteral("UrlCancelarNfse"), false, QString(), request.PastaLogs,
                       QStringLiteral("Cancelar_nfse_") + request.NfseResumo.NfseNumero);
}

QString TnCanceladorNfseManausAM::DocumentoResposta(const QString& resposta) const
{
    return DocumentoManaus(resposta, NomeResposta());
}
