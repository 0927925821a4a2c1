/*
 * Builds the Intersol lot, query and cancellation messages by joining text, and leaves posting and
 * answer parsing to nProvedorSoap. The generator turns the plain lot into a prefixed one through
 * an ordered list of text replacements: each "<" first gains "p1:", later pairs repair the
 * declaration and closing tags, and the last ones move the root and LoteRps to "p:". Reordering
 * that list breaks the result. The lot, query and cancellation documents share one set of
 * namespace declarations and travel as text inside a SOAP envelope. Each answer is reduced to the
 * document in its "return" element before errors, notes or success are read.
 */
#include "nfse/modelo/TarvoNfseIntersol_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/nUtilNFSE.h"
#include "core/nTexto.h"
#include "xml/nSoapUtils.h"
#include "xml/nWexlaUtils.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"

namespace {

const TnRegistroGeradorLote<TnGeradorLoteIntersol> kRegistroGeradorIntersol("TnGeradorLoteIntersol");
const TnRegistroTransmitidorLote<TnTransmitidorLoteIntersol> kRegistroTransmissorIntersol("TnTransmitidorLoteIntersol");
const TnRegistroConsultadorNfse<TnConsultadorNfseConam> kRegistroConsultorConam("TnConsultadorNfseConam");
const TnRegistroCanceladorNfse<TnCanceladorNfseIntersol> kRegistroCanceladorIntersol("TnCanceladorNfseIntersol");

const QString kDeclaracaoIntersol = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
const QString kSoapEnvIntersol = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// Schema file names are appended with nothing in between, so a configured value must end in its
// own separator, as the default does: "urn:intersol:nfse:" and "tipos_v1.xsd" give
// "urn:intersol:nfse:tipos_v1.xsd".
QString BaseIntersol()
{
    return nProvedorSoap::Configuracao(QStringLiteral("Intersol/baseNamespace"), QStringLiteral("urn:intersol:nfse:"));
}

QString NamespaceAbrasfIntersol()
{
    return nProvedorSoap::Configuracao(QStringLiteral("Intersol/namespaceAbrasf"),
                                       QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd"));
}

// The head of the envelopes of the send and of the cancellation.
QString AberturaSoapEnvIntersol()
{
    // Leaves the Envelope element open; both callers close it with the same SOAP-ENV prefix. The
    // query writes its own opening under soapenv and does not pass through here.
    return QStringLiteral("<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + kSoapEnvIntersol
           + QStringLiteral("\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">");
}

// What the send, the query and the cancellation have in common: no certificate is handed over, and
// the third argument, where a provider can name the operation, stays empty. Only the address key,
// the log folder and the log name vary.
TnTrocaSoap TrocaIntersol(const QString& chave, const QString& pasta, const QString& nomeLog)
{
    return nProvedorSoap::Troca(chave, false, QString(), pasta, nomeLog);
}

// The provider's document: the payload of the answer's "return".
QString DocumentoIntersol(const QString& resposta, const QString& nome)
{
    return nProvedorSoap::Carga(resposta, QStringLiteral("return"), nome);
}

} // namespace

// Returns attributes with a leading blank, ready to follow an element name whose tag the caller
// closes. With the default base and "cabecalho_v1.xsd", xmlns:p becomes
// "urn:intersol:nfse:cabecalho_v1.xsd", and xsi:schemaLocation pairs that name with
// "cabecalho_v1.xsd", ending in a blank. Prefix p changes with the schema; p1 is tied to
// tipos_v1.xsd.
QString DeclaracoesIntersol(const QString& esquema, bool doisBrancos)
{
    using nProvedorSoap::Escapar;
    const QString b = BaseIntersol();
    const QString largo = doisBrancos ? QStringLiteral("  ") : QStringLiteral(" ");
    return QStringLiteral(" xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:p=\"") + Escapar(b + esquema)
           + QStringLiteral("\"") + largo + QStringLiteral("xmlns:p1=\"") + Escapar(b + QStringLiteral("tipos_v1.xsd"))
           + QStringLiteral("\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"") + largo
           + QStringLiteral("xsi:schemaLocation=\"") + Escapar(b + esquema + u' ' + esquema + u' ') + QStringLiteral("\"");
}

// The header carries no XML declaration; the query and the cancellation put one in front, the send
// does not. versaoDados has no prefix and no default namespace is declared, so it belongs to no
// namespace.
QString CabecalhoIntersol(bool doisBrancos)
{
    return QStringLiteral("<p:cabecalho versao=\"1\"") + DeclaracoesIntersol(QStringLiteral("cabecalho_v1.xsd"), doisBrancos)
           + QStringLiteral("><versaoDados>1</versaoDados></p:cabecalho>");
}

// A null configuration counts as not being homologation, so the registration passes through
// unchanged.
QString InscricaoIntersol(const TCfgNfse* cfg, const QString& inscricao)
{
    return cfg && cfg->EhAmbienteHomologacao() ? QStringLiteral("555") : inscricao;
}

// ==== generator

QList<TnTrocaTexto> TnGeradorLoteIntersol::TrocasLote(const TnGeradorLoteRequest&) const
{
    // The root and LoteRps in prefix p, every other element in p1.
    return {{QStringLiteral("=\"UTF-16"), QStringLiteral("=\"UTF-8")},
            {QStringLiteral("<EnviarLoteRpsEnvio>"),
             QStringLiteral("<EnviarLoteRpsEnvio") + DeclaracoesIntersol(QStringLiteral("enviar_lote_rps_envio_v1.xsd"))
                 + QStringLiteral(">")},
            {QStringLiteral("<"), QStringLiteral("<p1:"), true},
            {QStringLiteral("<p1:?"), QStringLiteral("<?"), true},
            {QStringLiteral("<p1:/"), QStringLiteral("</p1:"), true},
            {QStringLiteral("<p1:EnviarLoteRpsEnvio"), QStringLiteral("<p:EnviarLoteRpsEnvio"), true},
            {QStringLiteral("<p1:LoteRps"), QStringLiteral("<p:LoteRps"), true},
            {QStringLiteral("</p1:LoteRps>"), QStringLiteral("</p:LoteRps>"), true},
            {QStringLiteral("</p1:EnviarLoteRpsEnvio>"), QStringLiteral("</p:EnviarLoteRpsEnvio>"), true}};
}

// ==== transmitter

QString TnTransmitidorLoteIntersol::MontarEnvelope(const QString& lote, const TnTransmitidorLoteRequest&) const
{
    // Header and lot go in CDATA, so their markup reaches the service as text. A CDATA section
    // ends at the first "]]>", so the lot must not contain that sequence. The xmlns="" on header
    // and parameters takes them out of the ABRASF namespace that RecepcionarLoteRps sets as
    // default.
    return AberturaSoapEnvIntersol() + QStringLiteral("<SOAP-ENV:Body><RecepcionarLoteRps xmlns=\"")
           + nProvedorSoap::Escapar(NamespaceAbrasfIntersol()) + QStringLiteral("\"><header xmlns=\"\"><![CDATA[")
           + CabecalhoIntersol() + QStringLiteral("]]></header><parameters xmlns=\"\"><![CDATA[") + lote
           + QStringLiteral("]]></parameters></RecepcionarLoteRps></SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

// Lot 12 is logged under "Enviar_lote_12". The certificate argument is ignored because this
// provider signs nothing.
TnTrocaSoap TnTransmitidorLoteIntersol::Troca(const TnTransmitidorLoteRequest& request, const QString&) const
{
    return TrocaIntersol(QStringLiteral("UrlEnvio"), request.PastaLog,
                         QStringLiteral("Enviar_lote_") + QString::number(request.NumeroLote));
}

QString TnTransmitidorLoteIntersol::DocumentoResposta(const QString& resposta) const
{
    return DocumentoIntersol(resposta, NomeResposta());
}

// ==== consultant

TnConsultadorNfseResponse TnConsultadorNfseConam::Exec(const TnConsultadorNfseRequest& request)
{
    using nProvedorSoap::Escapar;
    TnConsultadorNfseResponse r;
    // The lot is looked up by the provider's CNPJ, its registration and the protocol, each escaped
    // since it is joined into markup. The finished text passes through LimparXmlNodeVazioText
    // before it is wrapped.
    const QString pedido = TnXmlUtils::LimparXmlNodeVazioText(
        kDeclaracaoIntersol + QStringLiteral("<p:ConsultarLoteRpsEnvio Id=\"\"")
        + DeclaracoesIntersol(QStringLiteral("consultar_lote_rps_envio_v1.xsd")) + QStringLiteral("><p:Prestador><p1:Cnpj>")
        + Escapar(request.CnpjEscrit) + QStringLiteral("</p1:Cnpj><p1:InscricaoMunicipal>")
        + Escapar(InscricaoIntersol(request.CfgNfse, request.InscrMunicEscrit))
        + QStringLiteral("</p1:InscricaoMunicipal></p:Prestador><p:Protocolo>") + Escapar(request.Protocolo)
        + QStringLiteral("</p:Protocolo></p:ConsultarLoteRpsEnvio>"));
    // The operation element has the nfse prefix here, so header and parameters are already outside
    // that namespace and need no xmlns="". Unlike in the send, the declaration stands inside the
    // header's CDATA and not before the envelope.
    const QString envelope =
        QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + kSoapEnvIntersol + QStringLiteral("\" xmlns:nfse=\"")
        + Escapar(NamespaceAbrasfIntersol())
        + QStringLiteral("\"><soapenv:Header/><soapenv:Body><nfse:ConsultarLoteRps><!--Optional:--><header><![CDATA[")
        + kDeclaracaoIntersol + CabecalhoIntersol() + QStringLiteral("]]></header><!--Optional:--><parameters><![CDATA[")
        + pedido + QStringLiteral("]]></parameters></nfse:ConsultarLoteRps></soapenv:Body></soapenv:Envelope>");
    // The query is posted to the same address key as the send; only the log name tells the two
    // apart.
    const TnTrocaSoap troca = TrocaIntersol(QStringLiteral("UrlEnvio"), request.PastaLogs,
                                            QStringLiteral("Consultar_lote_") + QString::number(request.NumeroLoteRPS));
    const QString resposta = nProvedorSoap::Enviar(request.CfgNfse, troca, envelope);
    const QString nome = nProvedorSoap::NomeResposta(troca, QStringLiteral("resposta da consulta do lote"));
    // Keeps the document taken out of "return", not the SOAP answer around it; the parsing below
    // works on this same text.
    r.XML = DocumentoIntersol(resposta, nome);
    TnXMLDocument doc;
    nProvedorSoap::Carregar(doc, r.XML, nome);
    // Errors and issued notes are read independently from the same root, so one does not stop the
    // other from being collected.
    r.Erros = nProvedorSoap::Mensagens(doc.DocumentElement());
    r.NfseGeradas = nProvedorSoap::LerNfse(doc.DocumentElement(), nProvedorSoap::SerieDaNfse);
    return r;
}

// ==== canceller

QString TnCanceladorNfseIntersol::MontarPedido(const TnCanceladorNfseRequest& request) const
{
    using nProvedorSoap::Escapar;
    // Root in p, inner elements in p1, and Pedido without a prefix, hence in no namespace. The
    // cancellation code is fixed at E12 whatever the request holds, and the Id stays empty because
    // no signature refers to it.
    return kDeclaracaoIntersol + QStringLiteral("<p:CancelarNfseEnvio")
           + DeclaracoesIntersol(QStringLiteral("cancelar_nfse_envio_v1.xsd"))
           + QStringLiteral("><Pedido><p1:InfPedidoCancelamento Id=\"\"><p1:IdentificacaoNfse><p1:Numero>")
           + Escapar(request.NfseResumo.NfseNumero) + QStringLiteral("</p1:Numero><p1:Cnpj>") + Escapar(request.CnpjEscrit)
           + QStringLiteral("</p1:Cnpj><p1:InscricaoMunicipal>")
           + Escapar(InscricaoIntersol(request.CfgNfse, request.InscrMunicipalEscrit))
           + QStringLiteral("</p1:InscricaoMunicipal><p1:CodigoMunicipio>") + Escapar(request.CodigoMunicipioNota)
           + QStringLiteral("</p1:CodigoMunicipio></p1:IdentificacaoNfse><p1:CodigoCancelamento>E12</p1:CodigoCancelamento>"
                            "</p1:InfPedidoCancelamento></Pedido></p:CancelarNfseEnvio>");
}

// The header takes the two-blank layout and goes in as converted text, while the request goes in
// CDATA and so must not contain "]]>". The tabs belong to the message text.
QString TnCanceladorNfseIntersol::MontarEnvelope(const QString& pedido, const TnCanceladorNfseRequest&) const
{
    const QString cabecalho = TWexlaUtils::ConverterXMLParaTexto(kDeclaracaoIntersol + CabecalhoIntersol(true));
    return AberturaSoapEnvIntersol() + QStringLiteral("\t<SOAP-ENV:Body>\t\t<CancelarNfse xmlns=\"")
           + nProvedorSoap::Escapar(NamespaceAbrasfIntersol()) + QStringLiteral("\">\t\t\t<header xmlns=\"\">") + cabecalho
           + QStringLiteral("</header>\t\t\t<parameters xmlns=\"\"><![CDATA[") + pedido
           + QStringLiteral("]]></parameters>\t\t</CancelarNfse>\t</SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

// Uses its own address key, unlike the send and the query, and names the log after the NFS-e
// number.
TnTrocaSoap TnCanceladorNfseIntersol::Troca(const TnCanceladorNfseRequest& request) const
{
    return TrocaIntersol(QStringLiteral("UrlCancelamento"), request.PastaLogs,
                         QStringLiteral("Cancelar_nfse_") + request.NfseResumo.NfseNumero);
}

QString TnCanceladorNfseIntersol::DocumentoResposta(const QString& resposta) const
{
    return DocumentoIntersol(resposta, NomeResposta());
}

// The comparison is case sensitive: "TRUE" or "1" does not count as a cancellation.
bool TnCanceladorNfseIntersol::Cancelada(const TnXmlNode& raiz) const
{
    return nProvedorSoap::Valor(raiz, {QStringLiteral("Sucesso")}) == QLatin1String("true");
}
