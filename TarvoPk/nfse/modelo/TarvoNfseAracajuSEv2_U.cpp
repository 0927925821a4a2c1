/*
 * Turns an ABRASF lot into a single-step GerarNfse request, sends it over SOAP 1.2 and reads the
 * notes from the same answer. The generator lets its base class produce the lot, then cuts the
 * text down to the Rps under a new root. The transmitter signs that text, wraps it in the envelope
 * and reduces the reply to its GerarNfseResposta before the notes are read. RaizAracaju links the
 * generator's two passes over the text.
 */
#include "nfse/modelo/TarvoNfseAracajuSEv2_U.h"
#include "nfse/modelo/TarvoNfsePadraoAbrasf_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "xml/nWexlaUtils.h"
#include "xml/nXMLDocument.h"

namespace {

const TnRegistroGeradorLote<TnGeradorLoteAracajuSE2> kRegistroGeradorAracaju("TnGeradorLoteAracajuSE2");
const TnRegistroTransmitidorLote<TnTransmitidorLoteAracajuSE2> kRegistroTransmissorAracaju("TnTransmitidorLoteAracajuSE2");

const QString kDeclaracaoAracaju = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// TrocasLote writes this text into the lot and Exec then searches for the very same text to find
// where the head ends, so both must take it from here.
QString RaizAracaju()
{
    return QStringLiteral("<GerarNfseEnvio xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns=\"")
           + nProvedorSoap::Escapar(NamespaceDocumentoAracajuSE2()) + QStringLiteral("\">");
}

} // namespace

QString NamespaceDocumentoAracajuSE2()
{
    return nProvedorSoap::Configuracao(QStringLiteral("AracajuSE2/namespaceDocumento"),
                                       QStringLiteral("http://www.abrasf.org.br/nfse.xsd"));
}

QString NamespaceServicoAracajuSE2()
{
    return nProvedorSoap::Configuracao(QStringLiteral("AracajuSE2/namespaceServico"), QStringLiteral("http://nfse.abrasf.org.br"));
}

// ==== generator

std::unique_ptr<TnXMLDocument> TnGeradorLoteAracajuSE2::GerarDocumento(const TnGeradorLoteRequest& request)
{
    return GeradorXmlDocPadraoAbrasf201().GerarLote(request);
}

QList<TnTrocaTexto> TnGeradorLoteAracajuSE2::TrocasLote(const TnGeradorLoteRequest&) const
{
    // The opening and closing root tags are swapped as a pair; changing one alone would leave the
    // document malformed. The opening tag is found only while it carries no attributes.
    return {{QStringLiteral("=\"UTF-16"), QStringLiteral("=\"UTF-8")},
            {QStringLiteral("<EnviarLoteRpsEnvio>"), RaizAracaju()},
            {QStringLiteral("</EnviarLoteRpsEnvio>"), QStringLiteral("</GerarNfseEnvio>")}};
}

// The lot's declaration and new root, then its Rps elements: the lot
// wrapper and its fields are left behind.
TnGeradorLoteResponse TnGeradorLoteAracajuSE2::Exec(const TnGeradorLoteRequest& request)
{
    // The base class must run first, since the cuts below look for the root that TrocasLote puts
    // in. The head runs from the declaration through the root, the body from the first Rps through
    // the end of ListaRps. That last closing tag is then renamed to close GerarNfseEnvio, so
    // LoteRps, its fields and ListaRps drop out.
    TnGeradorLoteResponse r = TnGeradorLoteSoap::Exec(request);
    const QString raiz = RaizAracaju();
    const QString cabeca = nProvedorSoap::Recortar(r.LoteGerado, QStringLiteral("<?xml "), raiz);
    const QString corpo = nProvedorSoap::Recortar(r.LoteGerado, QStringLiteral("<Rps>"), QStringLiteral("</ListaRps>"));
    r.LoteGerado = nProvedorSoap::AplicarTrocas(cabeca + corpo, {{QStringLiteral("</ListaRps>"), QStringLiteral("</GerarNfseEnvio>")}});
    return r;
}

// ==== transmitter

QString TnTransmitidorLoteAracajuSE2::AssinarLote(const QString& lote, const QString& certificado, const TnTransmitidorLoteRequest&)
{
    // The first XPath picks the declaration to sign, the second the Rps that receives the
    // signature. local-name() is needed because the root sets a default namespace, which a plain
    // element name in XPath 1.0 would not match. Taking the first of each is enough, as the
    // generator allows one RPS per lot.
    return nProvedorSoap::Assinar(lote, QStringLiteral("XPath:(//*[local-name()=\"InfDeclaracaoPrestacaoServico\"])[1]"), certificado,
                                  QStringLiteral("XPath:(//*[local-name()=\"Rps\"])[1]"), QStringLiteral("TransformEnvelopedSignature"));
}

QString TnTransmitidorLoteAracajuSE2::MontarEnvelope(const QString& loteAssinado, const TnTransmitidorLoteRequest&) const
{
    using nProvedorSoap::Escapar;
    // The header is escaped text; the namespace inside it is escaped once
    // for its document and once more for the envelope.
    return kDeclaracaoAracaju + QStringLiteral("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" xmlns:nfse=\"")
           + Escapar(NamespaceServicoAracajuSE2())
           + QStringLiteral("\"><soap:Body><nfse:GerarNfseRequest><nfseCabecMsg>"
                            "&lt;?xml version=\"1.0\" encoding=\"UTF-8\"?&gt;&lt;cabecalho xmlns=\"")
           + Escapar(Escapar(NamespaceDocumentoAracajuSE2()))
           + QStringLiteral("\" versao=\"2.02\"&gt;&lt;versaoDados&gt;2.02&lt;/versaoDados&gt;&lt;/cabecalho&gt;"
                            "</nfseCabecMsg><nfseDadosMsg><![CDATA[")
           + loteAssinado + QStringLiteral("]]></nfseDadosMsg></nfse:GerarNfseRequest></soap:Body></soap:Envelope>");
}

TnTrocaSoap TnTransmitidorLoteAracajuSE2::Troca(const TnTransmitidorLoteRequest& request, const QString& certificado) const
{
    TnTrocaSoap t = nProvedorSoap::Troca(QStringLiteral("URLEnvio"), true, NamespaceServicoAracajuSE2() + QStringLiteral("/GerarNfse"),
                                         request.PastaLog, QStringLiteral("Enviar_lote_") + QString::number(request.NumeroLote),
                                         certificado);
    // Has to agree with MontarEnvelope, which writes the SOAP 1.2 envelope namespace.
    t.Soap12 = true;
    return t;
}

// The answer without line breaks, cut to its GerarNfseResposta; a document
// sent as escaped text is unescaped whole first (every entity and character
// reference), one sent as markup is kept as it is.
QString TnTransmitidorLoteAracajuSE2::DocumentoResposta(const QString& resposta) const
{
    const QString documento =
        resposta.contains(QLatin1String("<GerarNfseResposta")) ? resposta : TWexlaUtils::ConverterTextoParaXML(resposta);
    const QString limpa = nProvedorSoap::AplicarTrocas(documento, {{QStringLiteral("\r\n"), QString(), true}});
    return nProvedorSoap::Recortar(limpa, QStringLiteral("<GerarNfseResposta"), QStringLiteral("GerarNfseResposta>"));
}

void TnTransmitidorLoteAracajuSE2::CompletarResposta(const TnXmlNode& raiz, TnTransmitidorLoteResponse& r)
{
    // The answer to the send already carries the notes, so they are added here without a later
    // query.
    r.NfseGeradas.append(nProvedorSoap::LerNfse(raiz, nProvedorSoap::SerieDaNfse));
}
