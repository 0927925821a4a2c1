/*
 * Sends ABRASF 1.0 lots to a provider, asks for their outcome and cancels invoices. Every request
 * is wrapped by one envelope builder that takes the operation's name, and every answer is unpacked
 * through its "return" element. The generator changes the RPS rows before the document exists and
 * patches the finished text before it is signed. The query runs in two exchanges, and the second
 * happens only when the first reports a situation that allows it.
 */
#include "nfse/modelo/TarvoNfsePublica_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/nUtilNFSE.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "xml/nSoapUtils.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"

namespace {

const TnRegistroGeradorLote<TnGeradorLotePublica> kRegistroGeradorPublica("TnGeradorLotePublica");
const TnRegistroTransmitidorLote<TnTransmitidorLotePublica> kRegistroTransmissorPublica("TnTransmitidorLotePublica");
const TnRegistroConsultadorNfse<TnConsultadorNfsePublica> kRegistroConsultorPublica("TnConsultadorNfsePublica");
const TnRegistroCanceladorNfse<TnCanceladorNfsePublica> kRegistroCanceladorPublica("TnCanceladorNfsePublica");

const QString kUrlPublica = QStringLiteral("Url");
const QString kDeclaracaoPublica = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// The envelope of every exchange: the signed document in a CDATA section of
// the operation's XML element.
QString EnvelopePublica(const QString& operacao, const QString& documento)
{
    // The document goes in unescaped to keep the signed characters as they are, so it must not
    // contain "]]>". The operation names both the opening and the closing element and has to be
    // the service's name for it, which differs from the document's root: RecepcionarLoteRps
    // carries EnviarLoteRpsEnvio.
    return QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ser=\"")
           + nProvedorSoap::Escapar(NamespaceServicoPublica())
           + QStringLiteral("\"><soapenv:Header/><soapenv:Body><ser:") + operacao + QStringLiteral("><XML><![CDATA[")
           + documento + QStringLiteral("]]></XML></ser:") + operacao
           + QStringLiteral("></soapenv:Body></soapenv:Envelope>");
}

TnTrocaSoap TrocaPublica(const QString& pasta, const QString& nomeLog)
{
    // No action text is given; the operation is told by the envelope alone, which is why one
    // description serves all exchanges and only folder and log name vary.
    return nProvedorSoap::Troca(kUrlPublica, false, QString(), pasta, nomeLog);
}

// The provider's document: the payload of the answer's "return".
QString DocumentoPublica(const QString& resposta, const QString& nome)
{
    return nProvedorSoap::Carga(resposta, QStringLiteral("return"), nome);
}

// The payload is stored in the caller's string before it is parsed, so the text is there even if
// loading fails. The pointer must not be null.
void CarregarRespostaPublica(TnXMLDocument& doc, const QString& resposta, const QString& nome, QString* documento)
{
    *documento = DocumentoPublica(resposta, nome);
    nProvedorSoap::Carregar(doc, *documento, nome);
}

// The default-namespace declaration of a Publica document's root.
QString DeclaracaoNamespacePublica()
{
    // The leading space lets callers paste the result directly after an element name.
    return QStringLiteral(" xmlns=\"") + nProvedorSoap::Escapar(NamespaceDocumentoPublica()) + QStringLiteral("\"");
}

QString PrestadorPublica(const TnConsultadorNfseRequest& r)
{
    // This is the element both queries sign, so it has to be complete, with its id, before the
    // signature is made.
    return QStringLiteral("<Prestador id=\"ass1\"><Cnpj>") + nProvedorSoap::Escapar(r.CnpjEscrit)
           + QStringLiteral("</Cnpj><InscricaoMunicipal>") + nProvedorSoap::Escapar(r.InscrMunicEscrit)
           + QStringLiteral("</InscricaoMunicipal></Prestador>");
}

} // namespace

QString NamespaceDocumentoPublica()
{
    return nProvedorSoap::Configuracao(QStringLiteral("Publica/namespaceDocumento"), QStringLiteral("urn:publica:nfse"));
}

QString NamespaceServicoPublica()
{
    return nProvedorSoap::Configuracao(QStringLiteral("Publica/namespaceServico"), QStringLiteral("urn:publica:servico"));
}

int TraduzirNaturezaPublica(int natureza)
{
    // A code outside the table is returned unchanged: 104 becomes 9, while 105 stays 105. No
    // result is itself a key, so translating a row a second time does no harm.
    static const QHash<int, int> tabela{{101, 1},   {102, 2},   {103, 3},   {104, 9},   {106, 121}, {107, 501},
                                        {108, 511}, {109, 301}, {904, 701}, {905, 201}, {906, 601}};
    return tabela.value(natureza, natureza);
}

// ==== generator

void TnGeradorLotePublica::PrepararRps(const TnGeradorLoteRequest& request)
{
    // Read once for the whole lot, from the office of the request; all rows are treated as
    // belonging to the same environment.
    const bool teste = TnUtilNFSE::PegarCfgNfsePorEscrit(request.CodigoEscrit).EhAmbienteHomologacao();
    TnClientDataSet& ds = *request.CdsRps;
    const TnMapperRps& m = *request.MapperRps;
    // The mapper's fields show the row the cursor is on, so each row is edited and posted before
    // moving on. The loop leaves the cursor at the end, and a later reader has to start with First
    // again.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        m.ServicoCodigoCnae->SetValue(QString());
        // Outside the test environment the code stored in the row is sent as it is.
        if (teste) m.NaturezaOperacao->SetValue(TraduzirNaturezaPublica(m.NaturezaOperacao->AsInteger()));
        ds.Post();
    }
}

void TnGeradorLotePublica::LimparDocumento(TnXMLDocument& doc)
{
    // The inherited clean-up is not called; this pruning, with its own list of three value
    // elements, stands in its place.
    TnXmlUtils::LimparNoVazio(doc.DocumentElement(), {QStringLiteral("BaseCalculo"), QStringLiteral("DescontoIncondicionado"),
                                                      QStringLiteral("DescontoCondicionado")});
}

QList<TnTrocaTexto> TnGeradorLotePublica::TrocasLote(const TnGeradorLoteRequest&) const
{
    // The first LoteRps tag turns from "<LoteRps Id=" into "<LoteRps  versao="1.00" id=" through
    // the last two swaps together. The space before "Id=" keeps longer attribute names that merely
    // end in Id from matching. All of this alters signed content, so it has to be finished before
    // AssinarLote.
    return {{QStringLiteral("=\"UTF-16"), QStringLiteral("=\"UTF-8")},
            {QStringLiteral("<EnviarLoteRpsEnvio>"),
             QStringLiteral("<EnviarLoteRpsEnvio") + DeclaracaoNamespacePublica() + QStringLiteral(">")},
            {QStringLiteral("<LoteRps"), QStringLiteral("<LoteRps  versao=\"1.00\""), true},
            {QStringLiteral(" Id="), QStringLiteral(" id="), true}};
}

// ==== transmitter

QString TnTransmitidorLotePublica::AssinarLote(const QString& lote, const QString& certificado,
                                               const TnTransmitidorLoteRequest&)
{
    // RPS and lot are signed in one call on the patched text; from here on the lot must not be
    // changed.
    return nProvedorSoap::AssinarRpsELote(lote, 0, QString(), certificado);
}

QString TnTransmitidorLotePublica::MontarEnvelope(const QString& loteAssinado, const TnTransmitidorLoteRequest&) const
{
    return EnvelopePublica(QStringLiteral("RecepcionarLoteRps"), loteAssinado);
}

TnTrocaSoap TnTransmitidorLotePublica::Troca(const TnTransmitidorLoteRequest& request, const QString&) const
{
    // Lot 57 is logged as "Enviar_lote_57".
    return TrocaPublica(request.PastaLog, QStringLiteral("Enviar_lote_") + QString::number(request.NumeroLote));
}

QString TnTransmitidorLotePublica::DocumentoResposta(const QString& resposta) const
{
    return DocumentoPublica(resposta, NomeResposta());
}

// ==== consultant

TnConsultadorNfseResponse TnConsultadorNfsePublica::Exec(const TnConsultadorNfseRequest& request)
{
    TnConsultadorNfseResponse r;
    // Resolved once and used for both signatures below.
    const QString cert = nProvedorSoap::Certificado(request.Certificado);
    const QString lote = QString::number(request.NumeroLoteRPS);

    // The situation: the protocol follows the signature, outside it.
    QString pedido = nProvedorSoap::Assinar(
        TnXmlUtils::LimparXmlNodeVazioText(kDeclaracaoPublica + QStringLiteral("<ConsultarSituacaoLoteRpsEnvio")
                                           + DeclaracaoNamespacePublica() + QStringLiteral(">") + PrestadorPublica(request)
                                           + QStringLiteral("</ConsultarSituacaoLoteRpsEnvio>")),
        QStringLiteral("Prestador"), cert);
    // The closing tag occurs once, so a single Protocolo is added. Adding it now leaves the signed
    // Prestador untouched, and it is escaped here because it did not pass through the text built
    // above. The lot query further down has its protocol in place before signing.
    pedido.replace(QStringLiteral("</ConsultarSituacaoLoteRpsEnvio>"),
                   QStringLiteral("<Protocolo>") + nProvedorSoap::Escapar(request.Protocolo)
                       + QStringLiteral("</Protocolo></ConsultarSituacaoLoteRpsEnvio>"));
    TnTrocaSoap troca = TrocaPublica(request.PastaLogs, QStringLiteral("Consultar_Situacao_lote_") + lote);
    QString resposta = nProvedorSoap::Enviar(request.CfgNfse, troca, EnvelopePublica(QStringLiteral("ConsultarSituacaoLoteRps"), pedido));
    TnXMLDocument doc;
    CarregarRespostaPublica(doc, resposta, nProvedorSoap::NomeResposta(troca, QStringLiteral("resposta da situação do lote")), &r.XML);
    // Assigned before the situation is judged, since the errors added below are appended to this
    // list.
    r.Erros = nProvedorSoap::Mensagens(doc.DocumentElement());
    const QString situacao = nProvedorSoap::Valor(doc.DocumentElement(), {QStringLiteral("Situacao")}).trimmed();
    if (situacao == QLatin1String("1")) r.AddErro(SnPublicaLoteNaoRecebido);
    if (situacao == QLatin1String("2")) r.AddErro(SnPublicaLoteNaoProcessado);
    // Situations "1" and "2" leave here with the error just added. An empty or unknown situation
    // leaves too, with only the provider's own messages, so a caller can receive neither invoices
    // nor errors.
    if (situacao != QLatin1String("3") && situacao != QLatin1String("4")) return r;

    // The lot and its NFS-e, under the series of the lot's protocol row.
    pedido = nProvedorSoap::Assinar(
        TnXmlUtils::LimparXmlNodeVazioText(kDeclaracaoPublica + QStringLiteral("<ConsultarLoteRpsEnvio")
                                           + DeclaracaoNamespacePublica() + QStringLiteral(">") + PrestadorPublica(request)
                                           + QStringLiteral("<Protocolo>") + nProvedorSoap::Escapar(request.Protocolo)
                                           + QStringLiteral("</Protocolo></ConsultarLoteRpsEnvio>")),
        QStringLiteral("Prestador"), cert);
    // A new description gives the second exchange its own log name; the first log is kept apart.
    troca = TrocaPublica(request.PastaLogs, QStringLiteral("Consultar_lote_") + lote);
    resposta = nProvedorSoap::Enviar(request.CfgNfse, troca, EnvelopePublica(QStringLiteral("ConsultarLoteRps"), pedido));
    // The document and r.XML are reused, so after a full query the caller sees the lot's answer
    // and no longer that of the situation.
    CarregarRespostaPublica(doc, resposta, nProvedorSoap::NomeResposta(troca, QStringLiteral("resposta da consulta do lote")), &r.XML);
    // Replaces the messages of the first answer, which are lost at this point.
    r.Erros = nProvedorSoap::Mensagens(doc.DocumentElement());
    r.NfseGeradas.clear();
    const QString serie = request.SerieRPSOriginal;
    // The reader asks for a series per invoice; the node is ignored and all get the one from the
    // request. The lambda holds a reference to the local, which is enough as the call ends before
    // the local does.
    r.NfseGeradas = nProvedorSoap::LerNfse(doc.DocumentElement(), [&serie](const TnXmlNode&) { return serie; });
    return r;
}

// ==== canceller

QString TnCanceladorNfsePublica::MontarPedido(const TnCanceladorNfseRequest& request) const
{
    using nProvedorSoap::Escapar;
    // The id is written in lower case, as in the patched lot. Cnpj stands directly in
    // IdentificacaoNfse, without a CpfCnpj element around it, and the cancellation code is the
    // same for every request.
    return kDeclaracaoPublica + QStringLiteral("<CancelarNfseEnvio") + DeclaracaoNamespacePublica()
           + QStringLiteral("><Pedido><InfPedidoCancelamento id=\"assinar\"><IdentificacaoNfse><Numero>")
           + Escapar(request.NfseResumo.NfseNumero) + QStringLiteral("</Numero><Cnpj>") + Escapar(request.CnpjEscrit)
           + QStringLiteral("</Cnpj><InscricaoMunicipal>") + Escapar(request.InscrMunicipalEscrit)
           + QStringLiteral("</InscricaoMunicipal><CodigoMunicipio>") + Escapar(request.CodigoMunicipioNota)
           + QStringLiteral("</CodigoMunicipio></IdentificacaoNfse><CodigoCancelamento>C001</CodigoCancelamento>"
                            "</InfPedidoCancelamento></Pedido></CancelarNfseEnvio>");
}

QString TnCanceladorNfsePublica::MontarEnvelope(const QString& pedido, const TnCanceladorNfseRequest&) const
{
    // The operation is CancelarNfse, while the document inside has the root CancelarNfseEnvio; the
    // two names are not interchangeable.
    return EnvelopePublica(QStringLiteral("CancelarNfse"), pedido);
}

TnTrocaSoap TnCanceladorNfsePublica::Troca(const TnCanceladorNfseRequest& request) const
{
    return TrocaPublica(request.PastaLogs, QStringLiteral("Cancelar_nfse_") + request.NfseResumo.NfseNumero);
}

QString TnCanceladorNfsePublica::DocumentoResposta(const QString& resposta) const
{
    return DocumentoPublica(resposta, NomeResposta());
}
