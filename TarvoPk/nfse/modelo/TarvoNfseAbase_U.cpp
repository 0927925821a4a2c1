/*
 * Builds, sends and reads the SOAP messages of a municipal NFS-e service: lot reception, lot and
 * RPS queries, and cancellation. Requests are put together as text; EnvelopeAbase wraps the
 * payload and TrocaAbase describes the exchange, so both must be given the same operation name.
 * The generator, transmitter and canceller fill in steps for their base classes, while the
 * consultant runs its whole dialogue in Exec.
 */
#include "nfse/modelo/TarvoNfseAbase_U.h"
#include "nfse/modelo/TarvoNfsePadraoAbrasf_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/nUtilNFSE.h"
#include "core/nTexto.h"
#include "xml/nSoapUtils.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlConversores.h"
#include "xml/nXmlUtils.h"

namespace {

// Nothing here reads these four constants: they matter for their construction, which ties each
// class to the name given as text. Renaming a class does not change that text, so the two must be
// kept in step by hand.
const TnRegistroGeradorLote<TnGeradorLoteAbase> kRegistroGeradorAbase("TnGeradorLoteAbase");
const TnRegistroTransmitidorLote<TnTransmitidorLoteAbase> kRegistroTransmissorAbase("TnTransmitidorLoteAbase");
const TnRegistroConsultadorNfse<TnConsultadorNfseAbase> kRegistroConsultorAbase("TnConsultadorNfseAbase");
const TnRegistroCanceladorNfse<TnCanceladorNfseAbase> kRegistroCanceladorAbase("TnCanceladorNfseAbase");

const QString kDeclaracaoAbase = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// The SOAP action is the service namespace, a slash and the operation, so CancelaNfse gives an
// action ending in /CancelaNfse. The queries and the cancellation leave the certificate argument
// out.
TnTrocaSoap TrocaAbase(const QString& operacao, bool urlObrigatoria, const QString& pasta, const QString& nomeLog,
                       const QString& certificado = QString())
{
    return nProvedorSoap::Troca(QStringLiteral("Url"), urlObrigatoria, NamespaceServicoAbase() + u'/' + operacao, pasta, nomeLog,
                                certificado);
}

// Leaves the root element open: the caller must append the closing tag of the same name. The
// namespace is the default one, so the unprefixed elements that follow belong to it.
QString AberturaAbase(const QString& raiz)
{
    return kDeclaracaoAbase + u'<' + raiz + QStringLiteral(" xmlns=\"") + nProvedorSoap::Escapar(NamespaceDocumentoAbase())
           + QStringLiteral("\">");
}

// recuo is repeated for depth: three blanks put 3 before Prestador, 6 before CpfCnpj and 9 before
// Cnpj, with no line breaks. An empty recuo gives the same elements with nothing between them.
QString PrestadorAbase(const QString& cnpj, const QString& inscricao, const QString& recuo)
{
    using nProvedorSoap::Escapar;
    return recuo + QStringLiteral("<Prestador>") + recuo + recuo + QStringLiteral("<CpfCnpj>") + recuo + recuo + recuo
           + QStringLiteral("<Cnpj>") + Escapar(cnpj) + QStringLiteral("</Cnpj>") + recuo + recuo + QStringLiteral("</CpfCnpj>")
           + recuo + recuo + QStringLiteral("<InscricaoMunicipal>") + Escapar(inscricao)
           + QStringLiteral("</InscricaoMunicipal>") + recuo + QStringLiteral("</Prestador>");
}

} // namespace

QString NamespaceDocumentoAbase()
{
    return nProvedorSoap::Configuracao(QStringLiteral("Abase/namespaceDocumento"), QStringLiteral("http://nfse.abase.com.br/nfse.xsd"));
}

QString NamespaceServicoAbase()
{
    return nProvedorSoap::Configuracao(QStringLiteral("Abase/namespaceServico"), QStringLiteral("http://nfse.abase.com.br/NFSeWS"));
}

QString EnvelopeAbase(const QString& operacao, const QString& carga)
{
    // operacao goes unescaped into the opening and closing tags, so it has to be a plain XML name.
    // The header travels as escaped text and the payload in CDATA, which is why the payload may
    // begin with an XML declaration of its own; as real markup inside the envelope that would be
    // illegal.
    return QStringLiteral("<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                          "<SOAP-ENV:Body><")
           + operacao + QStringLiteral(" xmlns=\"") + nProvedorSoap::Escapar(NamespaceServicoAbase())
           + QStringLiteral("\"><nfseCabecMsg>&lt;cabecalho versao=\"2.01\" xmlns=\"http://www.abrasf.org.br/nfse.xsd\"&gt;"
                            "&lt;versaoDados&gt;2.01&lt;/versaoDados&gt;&lt;/cabecalho&gt;</nfseCabecMsg><nfseDadosMsg><![CDATA[")
           + carga + QStringLiteral("]]></nfseDadosMsg></") + operacao + QStringLiteral("></SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

// ==== generator

std::unique_ptr<TnXMLDocument> TnGeradorLoteAbase::GerarDocumento(const TnGeradorLoteRequest& request)
{
    return GeradorXmlDocPadraoAbrasf201().GerarLote(request);
}

QList<TnTrocaTexto> TnGeradorLoteAbase::TrocasLote(const TnGeradorLoteRequest&) const
{
    // These swaps match exact text. The first stops before the closing quote, so UTF-16 becomes
    // UTF-8 with the quote intact. The second finds the root only while it has no attributes. The
    // third needs the blank after LoteRps, that is, a tag that already has an attribute.
    return {{QStringLiteral("=\"UTF-16"), QStringLiteral("=\"UTF-8")},
            {QStringLiteral("<EnviarLoteRpsEnvio>"),
             QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"") + nProvedorSoap::Escapar(NamespaceDocumentoAbase())
                 + QStringLiteral("\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">")},
            {QStringLiteral("<LoteRps "), QStringLiteral("<LoteRps versao=\"2.01\" ")}};
}

// ==== transmitter

QString TnTransmitidorLoteAbase::AssinarLote(const QString& lote, const QString& certificado,
                                             const TnTransmitidorLoteRequest& request)
{
    return nProvedorSoap::AssinarRpsELote(lote, request.QtdeRPSGerados, QStringLiteral("InfDeclaracaoPrestacaoServico"),
                                          certificado);
}

QString TnTransmitidorLoteAbase::MontarEnvelope(const QString& loteAssinado, const TnTransmitidorLoteRequest&) const
{
    return EnvelopeAbase(QStringLiteral("RecepcionarLoteRps"), loteAssinado);
}

TnTrocaSoap TnTransmitidorLoteAbase::Troca(const TnTransmitidorLoteRequest& request, const QString& certificado) const
{
    return TrocaAbase(QStringLiteral("RecepcionarLoteRps"), true, request.PastaLog,
                      QStringLiteral("Enviar_lote_") + QString::number(request.NumeroLote), certificado);
}

void TnTransmitidorLoteAbase::CompletarResposta(const TnXmlNode& raiz, TnTransmitidorLoteResponse& r)
{
    // A note in the answer to a send is reported as an error, not as a generated note. RPS 12 of
    // series A gives "RPS já enviado (nº 12, série A)".
    for (const TnXmlNode& nfse : TnXmlUtils::SelectNodes(raiz, TnXmlUtils::X(QStringLiteral("Nfse"))))
        r.Erros << SnAbaseRpsJaEnviado.arg(nProvedorSoap::Valor(nfse, {QStringLiteral("IdentificacaoRps"), QStringLiteral("Numero")}),
                                           nProvedorSoap::Valor(nfse, {QStringLiteral("IdentificacaoRps"), QStringLiteral("Serie")}));
}

// ==== consultant

TnConsultadorNfseResponse TnConsultadorNfseAbase::Exec(const TnConsultadorNfseRequest& request)
{
    using nProvedorSoap::Escapar;
    // Asks for the state of the lot by its protocol first, and goes on to the single RPS only when
    // that state is neither blank nor 1, 2 or 3. Those early exits leave the lot's answer in XML
    // and at least one error in Erros.
    TnConsultadorNfseResponse r;
    const QString pedido = TnXmlUtils::LimparXmlNodeVazioText(
        AberturaAbase(QStringLiteral("ConsultarLoteRpsEnvio"))
        + PrestadorAbase(request.CnpjEscrit, request.InscrMunicEscrit, QStringLiteral("   "))
        + QStringLiteral("   <Protocolo>") + Escapar(request.Protocolo) + QStringLiteral("</Protocolo></ConsultarLoteRpsEnvio>"));
    const TnTrocaSoap troca = TrocaAbase(QStringLiteral("ConsultaLoteRps"), true, request.PastaLogs,
                                         QStringLiteral("Consultar_lote_") + QString::number(request.NumeroLoteRPS));
    const QString resposta = nProvedorSoap::Enviar(request.CfgNfse, troca, EnvelopeAbase(QStringLiteral("ConsultaLoteRps"), pedido));
    r.XML = resposta;
    TnXMLDocument doc;
    nProvedorSoap::Carregar(doc, resposta, nProvedorSoap::NomeResposta(troca, QStringLiteral("resposta da consulta do lote")));
    r.Erros = nProvedorSoap::Mensagens(doc.DocumentElement());
    const QString situacao = nProvedorSoap::Valor(doc.DocumentElement(), {QStringLiteral("Situacao")}).trimmed();
    if (situacao.isEmpty()) {
        if (r.Erros.isEmpty()) r.AddErro(SnAbaseErroDesconhecido);
        return r;
    }
    if (situacao == QLatin1String("1") || situacao == QLatin1String("2")) {
        r.AddErro(TnUtilNFSE::GetDescricaoSituacaoLote(situacao));
        return r;
    }
    // The portal advice is a fallback for a lot that brought no messages of its own; its address
    // follows the environment of the configuration.
    if (situacao == QLatin1String("3")) {
        if (r.Erros.isEmpty())
            r.AddErro(SnAbaseAvisoPortal.arg(nProvedorSoap::PorAmbiente(request.CfgNfse, QStringLiteral("Abase/portalLogin"),
                                                                        QStringLiteral("http://nfse.abase.com.br/login"),
                                                                        QStringLiteral("http://demonstracao.nfse.abase.com.br/login"))));
        return r;
    }
    // Processed: the NFS-e of each RPS of the lot.
    r.XML.clear();
    // Both ends are included: 10 to 12 sends three requests, each with its own log name. An end
    // below the start sends none.
    for (int n = request.NumeroNSInicio; n <= request.NumeroNSFim; ++n) {
        const QString rps = TnXmlUtils::LimparXmlNodeVazioText(
            AberturaAbase(QStringLiteral("ConsultarNfseRpsEnvio")) + QStringLiteral("<IdentificacaoRps><Numero>")
            + QString::number(n) + QStringLiteral("</Numero><Serie>") + Escapar(request.SerieRPSOriginal)
            + QStringLiteral("</Serie><Tipo>1</Tipo></IdentificacaoRps>")
            + PrestadorAbase(request.CnpjEscrit, request.InscrMunicEscrit, QString()) + QStringLiteral("</ConsultarNfseRpsEnvio>"));
        const TnTrocaSoap trocaRps = TrocaAbase(QStringLiteral("ConsultaNfseRps"), true, request.PastaLogs,
                                                QStringLiteral("Consultar_rps_") + QString::number(n));
        const QString respostaRps =
            nProvedorSoap::Enviar(request.CfgNfse, trocaRps, EnvelopeAbase(QStringLiteral("ConsultaNfseRps"), rps));
        const QString nome = nProvedorSoap::NomeResposta(trocaRps, QStringLiteral("resposta da consulta do RPS ") + QString::number(n));
        // This reply is wrapped, so the document is taken out of ConsultaNfseRpsResult before
        // parsing; the lot query above parses its reply directly.
        const QString carga = nProvedorSoap::Carga(respostaRps, QStringLiteral("ConsultaNfseRpsResult"), nome);
        r.XML = carga + QStringLiteral("\r\n\r\n");
        TnXMLDocument docRps;
        nProvedorSoap::Carregar(docRps, carga, nome);
        r.Erros = nProvedorSoap::Mensagens(docRps.DocumentElement());
        r.NfseGeradas += nProvedorSoap::LerNfse(docRps.DocumentElement(), nProvedorSoap::SerieDaNfse);
    }
    return r;
}

// ==== canceller

QString TnCanceladorNfseAbase::MontarPedido(const TnCanceladorNfseRequest& request) const
{
    using nProvedorSoap::Escapar;
    // The Id canc1 and the cancellation code 1 are fixed. Unlike the queries, this text does not
    // pass through LimparXmlNodeVazioText.
    return AberturaAbase(QStringLiteral("CancelarNfseEnvio"))
           + QStringLiteral("<Pedido><InfPedidoCancelamento Id=\"canc1\"><IdentificacaoNfse><Numero>")
           + Escapar(request.NfseResumo.NfseNumero) + QStringLiteral("</Numero><CpfCnpj><Cnpj>") + Escapar(request.CnpjEscrit)
           + QStringLiteral("</Cnpj></CpfCnpj><InscricaoMunicipal>") + Escapar(request.InscrMunicipalEscrit)
           + QStringLiteral("</InscricaoMunicipal><CodigoMunicipio>") + Escapar(request.CodigoMunicipioNota)
           + QStringLiteral("</CodigoMunicipio></IdentificacaoNfse><CodigoCancelamento>1</CodigoCancelamento>"
                            "</InfPedidoCancelamento></Pedido></CancelarNfseEnvio>");
}

QString TnCanceladorNfseAbase::MontarEnvelope(const QString& pedido, const TnCanceladorNfseRequest&) const
{
    return EnvelopeAbase(QStringLiteral("CancelaNfse"), pedido);
}

TnTrocaSoap TnCanceladorNfseAbase::Troca(const TnCanceladorNfseRequest& request) const
{
    // The false marks the address as not required, where the send and the queries pass true.
    return TrocaAbase(QStringLiteral("CancelaNfse"), false, request.PastaLogs,
                      QStringLiteral("Cancelar_nfse_") + request.NfseResumo.NfseNumero);
}

bool TnCanceladorNfseAbase::Cancelada(const TnXmlNode& raiz) const
{
    return !nProvedorSoap::Valor(raiz, {QStringLiteral("Numero")}).isEmpty();
}

QDateTime TnCanceladorNfseAbase::DataDoCancelamento(const TnXmlNode& raiz) const
{
    const QString data = nProvedorSoap::Valor(raiz, {QStringLiteral("DataHoraCancelamento")});
    return data.isEmpty() ? Now() : TnXmlConversores::DateAbrasf(data);
}
