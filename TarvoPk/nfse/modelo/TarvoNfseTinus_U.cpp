/*
 * Connects one SOAP provider to the NFS-e factory for generating, sending and querying lots and
 * for cancelling invoices. The lot generator, transmitter and canceller supply the pieces their
 * base classes ask for (message, exchange description, answer body), while the query runs its
 * whole exchange in its own Exec. Requests are described through TrocaTinus and answers are cut
 * out by CorpoTinus, so the SOAP action and the body element are each decided in one place. The
 * generator either leaves the lot unsigned for the transmitter or signs it for a file, depending
 * on SomenteGeracao. The transmitter removes by exact text what the generator wrote, so the two
 * must change together.
 */
#include "nfse/modelo/TarvoNfseTinus_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "core/Decimal.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"

namespace {

// The text given to each object is separate from the class in the template argument, so renaming a
// class does not change the name it is registered under.
const TnRegistroGeradorLote<TnGeradorLoteTinus> kRegistroGeradorTinus("TnGeradorLoteTinus");
const TnRegistroTransmitidorLote<TnTransmitidorLoteTinus> kRegistroTransmissorTinus("TnTransmitidorLoteTinus");
const TnRegistroConsultadorNfse<TnConsultadorNfseTinus> kRegistroConsultorTinus("TnConsultadorNfseTinus");
const TnRegistroCanceladorNfse<TnCanceladorNfseTinus> kRegistroCanceladorTinus("TnCanceladorNfseTinus");

using nProvedorSoap::Escapar;

// Fallback shared by NamespaceProducaoTinus and the production side of NamespaceTinus, so both
// agree when no setting exists.
const QString kPadraoProducaoTinus = QStringLiteral("urn:tinus:nfse");
const QString kSoapEnvTinus = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kXmlDsigTinus = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");

TnTrocaSoap TrocaTinus(const TCfgNfse* cfg, const QString& chave, const QString& operacao, const QString& pasta,
                       const QString& nomeLog)
{
    // With the default production namespace, RecepcionarLoteRps gives
    // "urn:tinus:nfse/WSNFSE.RecepcionarLoteRps.RecepcionarLoteRps". The namespace is not escaped
    // here because it goes into the action and not into XML.
    return nProvedorSoap::Troca(chave, false,
                                NamespaceTinus(cfg) + QStringLiteral("/WSNFSE.") + operacao + u'.' + operacao, pasta, nomeLog);
}

QString CorpoTinus(const QString& resposta, const QString& nome)
{
    // The prefix is part of the name searched for; the requests built below write "soapenv"
    // instead.
    return nProvedorSoap::Carga(resposta, QStringLiteral("SOAP-ENV:Body"), nome);
}

// The office's certificate for signing a lot written to a file; empty when
// none can be had.
QString CertificadoDoArquivoTinus()
{
    try {
        return nProvedorSoap::Certificado(QString());
    } catch (const EnException&) {
        // Only EnException becomes the empty result that Exec tests for; other exceptions reach
        // the caller.
        return QString();
    }
}

} // namespace

// Takes no configuration because the environment plays no part: a lot written to a file gets this
// namespace even when the office is set to the test environment.
QString NamespaceProducaoTinus() { return nProvedorSoap::Configuracao(QStringLiteral("Tinus/namespace/producao"), kPadraoProducaoTinus); }

QString NamespaceTinus(const TCfgNfse* cfg)
{
    return nProvedorSoap::PorAmbiente(cfg, QStringLiteral("Tinus/namespace"), kPadraoProducaoTinus,
                                      QStringLiteral("urn:tinus:nfse:homologacao"));
}

// ==== generator

void TnGeradorLoteTinus::LimparDocumento(TnXMLDocument& doc)
{
    const TnXmlNode raiz = doc.DocumentElement();
    // A rate of 2.5 becomes 0.025 and is written with four decimals. Run this once per document,
    // as a second pass would divide by 100 again.
    for (TnXmlNode aliquota : TnXmlUtils::SelectNodes(raiz, TnXmlUtils::X(QStringLiteral("Aliquota"))))
        aliquota.SetText(TnNfseUtils::IntFormatFloat(Decimal::fromString(aliquota.Text()) / Decimal(100), 4));
    // An empty base becomes "{exc}{/exc}", which is no longer empty when the base class prunes.
    // The wrapping therefore has to come before that call.
    for (TnXmlNode base : TnXmlUtils::SelectNodes(raiz, TnXmlUtils::X(QStringLiteral("BaseCalculo"))))
        base.SetText(QStringLiteral("{exc}") + base.Text() + QStringLiteral("{/exc}"));
    TnGeradorLoteSoap::LimparDocumento(doc);
}

QList<TnTrocaTexto> TnGeradorLoteTinus::TrocasLote(const TnGeradorLoteRequest& request) const
{
    const TnTrocaTexto declaracao{QStringLiteral("=\"UTF-16"), QStringLiteral("=\"UTF-8")};
    // The leading space limits the match to an attribute named exactly "Id", not a longer name
    // that ends in it. EnviarLoteRpsEnvio stays without a namespace in this branch, which is the
    // form AssinarLote looks for.
    if (!request.SomenteGeracao) return {declaracao, {QStringLiteral(" Id="), QStringLiteral(" id="), true}};
    // The pattern leaves the tag open, so whatever follows the element name is kept after the
    // inserted xmlns. The namespace is escaped because it comes from a setting and lands inside an
    // attribute.
    return {declaracao,
            {QStringLiteral("<EnviarLoteRpsEnvio"),
             QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"") + Escapar(NamespaceProducaoTinus()) + u'"', true}};
}

TnGeradorLoteResponse TnGeradorLoteTinus::Exec(const TnGeradorLoteRequest& request)
{
    TnGeradorLoteResponse r = TnGeradorLoteSoap::Exec(request);
    // A lot meant for the service returns unsigned, since AssinarLote signs it once it sits inside
    // the envelope.
    if (!request.SomenteGeracao) return r;
    const QString certificado = CertificadoDoArquivoTinus();
    if (certificado.isEmpty()) {
        r.AddAviso(QStringLiteral("Para gerar a assinatura do lote RPS, é necessário escolher um certificado digital"));
        return r;
    }
    // Signing is the last step because any later change to the signed text would break its
    // digests. The record count of the RPS dataset gives the number of RPS.
    r.LoteGerado = nProvedorSoap::AssinarRpsELote(r.LoteGerado, request.CdsRps->RecordCount(), QStringLiteral("InfRps"), certificado);
    return r;
}

// ==== transmitter

// The signatures are made in the message as it is sent, so that each one
// verifies there (the envelope's namespaces are in the scope of what they
// sign).
QString TnTransmitidorLoteTinus::AssinarLote(const QString& lote, const QString& certificado, const TnTransmitidorLoteRequest& request)
{
    // The lot moves inside another document, where a second XML declaration would be malformed,
    // and RecepcionarLoteRps with Arg takes the place of its wrapper. The match is on exact text:
    // a wrapper tag with attributes would stay in the message.
    const QString loteRps = nProvedorSoap::AplicarTrocas(
        lote, {{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), QString(), true},
               {QStringLiteral("<EnviarLoteRpsEnvio>"), QString(), true},
               {QStringLiteral("</EnviarLoteRpsEnvio>"), QString(), true}});
    const QString ns = Escapar(NamespaceTinus(request.CfgNfse));
    // The lot's elements have no prefix, so they take the default namespace declared on
    // RecepcionarLoteRps. The spaces between tags belong to the text being signed.
    const QString mensagem = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope xmlns:soapenv=\"") + kSoapEnvTinus
                             + QStringLiteral("\" xmlns:www2=\"") + ns + QStringLiteral("\" xmlns:xd=\"") + kXmlDsigTinus
                             + QStringLiteral("\">   <soapenv:Header/>   <soapenv:Body>      <RecepcionarLoteRps xmlns=\"") + ns
                             + QStringLiteral("\">         <Arg>") + loteRps
                             + QStringLiteral("         </Arg>      </RecepcionarLoteRps>   </soapenv:Body></soapenv:Envelope>");
    return nProvedorSoap::AssinarRpsELote(mensagem, request.QtdeRPSGerados, QStringLiteral("InfRps"), certificado, QString(),
                                          QStringLiteral("Arg"));
}

// The envelope already exists and is signed by now; wrapping or reformatting it here could
// invalidate the signatures.
QString TnTransmitidorLoteTinus::MontarEnvelope(const QString& mensagemAssinada, const TnTransmitidorLoteRequest&) const
{
    return mensagemAssinada;
}

TnTrocaSoap TnTransmitidorLoteTinus::Troca(const TnTransmitidorLoteRequest& request, const QString&) const
{
    return TrocaTinus(request.CfgNfse, QStringLiteral("UrlEnvio"), QStringLiteral("RecepcionarLoteRps"), request.PastaLog,
                      QStringLiteral("Enviar_lote_") + QString::number(request.NumeroLote));
}

QString TnTransmitidorLoteTinus::DocumentoResposta(const QString& resposta) const { return CorpoTinus(resposta, NomeResposta()); }

// ==== consultant

TnConsultadorNfseResponse TnConsultadorNfseTinus::Exec(const TnConsultadorNfseRequest& request)
{
    TnConsultadorNfseResponse r;
    const TCfgNfse* cfg = request.CfgNfse;
    // Nothing is signed in this message. Here the payload carries the www2 prefix, unlike the
    // sending and cancelling messages, which rely on a default namespace.
    const QString envelope =
        QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + kSoapEnvTinus + QStringLiteral("\" xmlns:www2=\"")
        + Escapar(NamespaceTinus(cfg))
        + QStringLiteral("\">   <soapenv:Header/>   <soapenv:Body>      <www2:ConsultarLoteRps>         <www2:Arg>"
                         "            <www2:Prestador>               <www2:Cnpj>")
        + Escapar(request.CnpjEscrit) + QStringLiteral("</www2:Cnpj>               <www2:InscricaoMunicipal>")
        + Escapar(request.InscrMunicEscrit)
        + QStringLiteral("</www2:InscricaoMunicipal>            </www2:Prestador>            <www2:Protocolo>")
        + Escapar(request.Protocolo)
        + QStringLiteral("</www2:Protocolo>         </www2:Arg>      </www2:ConsultarLoteRps>   </soapenv:Body></soapenv:Envelope>");
    const TnTrocaSoap troca = TrocaTinus(cfg, QStringLiteral("UrlConsultaLote"), QStringLiteral("ConsultarLoteRps"), request.PastaLogs,
                                         QStringLiteral("Consultar_lote_") + QString::number(request.NumeroLoteRPS));
    const QString nome = nProvedorSoap::NomeResposta(troca, QStringLiteral("resposta da consulta do lote"));
    // The word is corrected across the whole body before parsing, so r.XML and the parsed document
    // agree. "Convertido" does not contain "Covertido", so a correct spelling is left alone.
    r.XML = CorpoTinus(nProvedorSoap::Enviar(cfg, troca, envelope), nome).replace(QStringLiteral("Covertido"), QStringLiteral("Convertido"));
    TnXMLDocument doc;
    nProvedorSoap::Carregar(doc, r.XML, nome);
    r.Erros = nProvedorSoap::Mensagens(doc.DocumentElement());
    const QString serie = request.SerieRPSOriginal;
    // The callback ignores the node and gives each invoice the series from the request. It
    // captures a local by reference, so it must not outlive this call.
    r.NfseGeradas = nProvedorSoap::LerNfse(doc.DocumentElement(), [&serie](const TnXmlNode&) { return serie; });
    return r;
}

// ==== canceller

// The whole message: its Pedido is signed where it is sent.
QString TnCanceladorNfseTinus::MontarPedido(const TnCanceladorNfseRequest& request) const
{
    // One message cancels one invoice, so the fixed id "canc1" cannot clash with another in it.
    return QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + kSoapEnvTinus + QStringLiteral("\" xmlns:xd=\"") + kXmlDsigTinus
           + QStringLiteral("\">   <soapenv:Header/>   <soapenv:Body>      <CancelarNfse xmlns=\"")
           + Escapar(NamespaceTinus(request.CfgNfse))
           + QStringLiteral("\">         <Arg>            <Pedido>               <InfPedidoCancelamento id=\"canc1\">"
                            "                  <IdentificacaoNfse>                     <Numero>")
           + Escapar(request.NfseResumo.NfseNumero) + QStringLiteral("</Numero>                     <Cnpj>")
           + Escapar(request.CnpjEscrit) + QStringLiteral("</Cnpj>                     <InscricaoMunicipal>")
           + Escapar(request.InscrMunicipalEscrit) + QStringLiteral("</InscricaoMunicipal>                     <CodigoMunicipio>")
           + Escapar(request.CodigoMunicipioNota)
           + QStringLiteral("</CodigoMunicipio>                  </IdentificacaoNfse>"
                            "                  <CodigoCancelamento>0</CodigoCancelamento>               </InfPedidoCancelamento>"
                            "            </Pedido>         </Arg>      </CancelarNfse>   </soapenv:Body></soapenv:Envelope>");
}

// MontarPedido already includes the envelope, so wrapping again would nest one inside another.
QString TnCanceladorNfseTinus::MontarEnvelope(const QString& pedido, const TnCanceladorNfseRequest&) const { return pedido; }

TnTrocaSoap TnCanceladorNfseTinus::Troca(const TnCanceladorNfseRequest& request) const
{
    return TrocaTinus(request.CfgNfse, QStringLiteral("UrlCancelarNfse"), QStringLiteral("CancelarNfse"), request.PastaLogs,
                      QStringLiteral("Cancelar_nfse_") + request.NfseResumo.NfseNumero);
}

QString TnCanceladorNfseTinus::DocumentoResposta(const QString& resposta) const { return CorpoTinus(resposta, NomeResposta()); }
