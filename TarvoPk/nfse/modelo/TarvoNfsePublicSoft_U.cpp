/*
 * Issues and cancels NFS-e with a provider that takes one RPS per call. The generator writes the
 * ABRASF 2.01 document, rewrites the RPS number and adds the default namespace as a text swap, so
 * the namespace is already there when the transmitter signs. Both operations share one envelope
 * builder, one exchange description and one way of unpacking the "return" text. The transmitter
 * then reads the RPS number back out of the answer, which ties the numbering rule in
 * LimparDocumento to the parsing in CompletarResposta: change one and the other must follow.
 */
#include "nfse/modelo/TarvoNfsePublicSoft_U.h"
#include "nfse/modelo/TarvoNfsePadraoAbrasf_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "xml/nWexlaUtils.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlConversores.h"
#include "xml/nXmlUtils.h"

namespace {

// These constants exist for their constructors, which run when the program starts and pass each
// class on under its name as text. Nothing else in this code refers to them by variable name.
const TnRegistroGeradorLote<TnGeradorLotePublicSoft> kRegistroGeradorPublicSoft("TnGeradorLotePublicSoft");
const TnRegistroTransmitidorLote<TnTransmitidorLotePublicSoft> kRegistroTransmissorPublicSoft("TnTransmitidorLotePublicSoft");
const TnRegistroCanceladorNfse<TnCanceladorNfsePublicSoft> kRegistroCanceladorPublicSoft("TnCanceladorNfsePublicSoft");

using nProvedorSoap::Escapar;

// The three messages that send the user to the invoice complement.
const QString kExigibilidadeInvalidaPublicSoft = QStringLiteral(
    "Exigibilidade ISS inválida ou não informado. Por favor acesse o menu Movimentos \\ Faturamento \\ Complemento Nota Fiscal - RPS");
const QString kRegimeInvalidoPublicSoft = QStringLiteral(
    "Regime Especial Tributação inválido ou não informado. Por favor acesse o menu Movimentos \\ Faturamento \\ Complemento Nota Fiscal - RPS");
const QString kCnaeForaDoCadastroPublicSoft = QStringLiteral(
    "Código CNAE informado no complemento não consta no cadastro do contribuinte da prefeitura.  Por favor acesse o menu Movimentos \\ Faturamento \\ Complemento Nota Fiscal - RPS");

// A missing field, a null value and the number zero all count as "not informed". The pointer is
// tested first, so a mapper without the field is accepted here.
bool ZeroOuNuloPublicSoft(const TnField* f) { return !f || f->IsNull() || f->AsInteger() == 0; }

// The call of operation `operacao` ("GerarNfseEnvio" or "CancelarNfseEnvio")
// with the signed document; `separador` precedes the second and third
// namespace declarations.
QString ChamadaPublicSoft(const QString& operacao, const QString& separador, const QString& documento, const TCfgNfse* cfg)
{
    // Without a configuration the code is empty and the call still goes out with an empty "id"
    // element.
    const QString codigo = cfg ? cfg->ExtrairURLDaCfgNfse(QStringLiteral("CodigoPrefeitura"), false) : QString();
    // The signed document is placed in CDATA unescaped, so its characters reach the provider
    // exactly as they were signed; it must therefore not contain the sequence "]]>". The
    // municipality code stands outside that section and has to be escaped.
    return QStringLiteral("<soapenv:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"") + separador
           + QStringLiteral("xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"") + separador
           + QStringLiteral("xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:urn=\"urn:index.") + operacao
           + QStringLiteral("\"><soapenv:Header/><soapenv:Body><urn:") + operacao
           + QStringLiteral(" soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><xml xsi:type=\"xsd:string\"><![CDATA[")
           + documento + QStringLiteral("]]></xml><id xsi:type=\"xsd:string\">") + Escapar(codigo) + QStringLiteral("</id></urn:")
           + operacao + QStringLiteral("></soapenv:Body></soapenv:Envelope>");
}

TnTrocaSoap TrocaPublicSoft(const QString& operacao, const QString& pasta, const QString& nomeLog, const QString& certificado = QString())
{
    // The operation appears on both sides of the "#": GerarNfseEnvio gives
    // "urn:index.GerarNfseEnvio#GerarNfseEnvio". It has to be the same operation that
    // ChamadaPublicSoft puts in the envelope.
    return nProvedorSoap::Troca(QStringLiteral("Url"), false, QStringLiteral("urn:index.") + operacao + u'#' + operacao, pasta, nomeLog,
                                certificado);
}

// The result document: the text of "return" as XML.
QString RetornoPublicSoft(const QString& resposta, const QString& nome)
{
    // The answer is unpacked in two steps: the text of "return" is taken out of the envelope
    // first, and that text is then turned into a document of its own.
    return TWexlaUtils::DocumentoDoTexto(TnXmlUtils::GetTextTag(resposta, TnXmlUtils::X(QStringLiteral("return")), QString(), nome));
}

} // namespace

QString NamespaceDocumentoPublicSoft()
{
    // The lot and the cancellation request both take their namespace from here, so a changed
    // setting affects both documents alike.
    return nProvedorSoap::Configuracao(QStringLiteral("PublicSoft/namespaceDocumento"), QStringLiteral("http://www.abrasf.org.br/nfse.xsd"));
}

// ==== generator

std::unique_ptr<TnXMLDocument> TnGeradorLotePublicSoft::GerarDocumento(const TnGeradorLoteRequest& request)
{
    return GeradorXmlDocPadraoAbrasf201().GerarNfse(request);
}

// The inherited clean-up runs first and the number is written last, into the document as it will
// be serialised. The request comes from FRequisicao because this hook receives only the document.
void TnGeradorLotePublicSoft::LimparDocumento(TnXMLDocument& doc)
{
    TnGeradorLoteSoap::LimparDocumento(doc);
    // FRequisicao is set only while Exec runs. Outside it, or with no RPS in the set, there is no
    // row to take the number from and the document keeps what it has.
    if (!FRequisicao || FRequisicao->CdsRps->RecordCount() == 0) return;
    const TnMapperRps& m = *FRequisicao->MapperRps;
    TnXmlNode numero =
        TnXmlUtils::SelectNode(doc.DocumentElement(), TnXmlUtils::X({QStringLiteral("IdentificacaoRps"), QStringLiteral("Numero")}));
    // RPS 123 issued in 2024 becomes "2024" plus "00000000123", that is "202400000000123". The
    // width of eleven is a minimum: the padding adds zeros but does not cut digits.
    numero.SetText(m.DataEmissao->AsDateTime().toString(QStringLiteral("yyyy"))
                   + QStringLiteral("%1").arg(m.IdentificacaoRpsNumero->AsLargeInt(), 11, 10, QLatin1Char('0')));
}

QList<TnTrocaTexto> TnGeradorLotePublicSoft::TrocasLote(const TnGeradorLoteRequest&) const
{
    // Matching from the equals sign limits the first swap to a quoted attribute value, as in the
    // XML declaration. The second leaves out the closing ">", so attributes already on the root
    // survive, and the end tag does not match because of its slash.
    return {{QStringLiteral("=\"UTF-16"), QStringLiteral("=\"UTF-8")},
            {QStringLiteral("<GerarNfseEnvio"),
             QStringLiteral("<GerarNfseEnvio xmlns=\"") + Escapar(NamespaceDocumentoPublicSoft()) + u'"'}};
}

TnGeradorLoteResponse TnGeradorLotePublicSoft::Exec(const TnGeradorLoteRequest& request)
{
    // The request is lent to LimparDocumento for the length of the inherited call. It belongs to
    // the caller, so the pointer is cleared afterwards and must not be kept.
    FRequisicao = &request;
    TnGeradorLoteResponse r = TnGeradorLoteSoap::Exec(request);
    FRequisicao = nullptr;
    // The checks below read the current RPS row, so an empty set leaves before them with the
    // inherited result.
    if (request.CdsRps->RecordCount() == 0) return r;
    const TnMapperRps& m = *request.MapperRps;
    const QString prefixo = QStringLiteral("RPS nº ") + nProvedorSoap::Texto(m.IdentificacaoRpsNumero) + QStringLiteral(", Série ")
                            + nProvedorSoap::Texto(m.IdentificacaoRpsSerie) + QStringLiteral(": ");
    // The two checks are independent: an RPS lacking both values gets two messages, each with the
    // same prefix, such as "RPS nº 123, Série 1: ".
    if (ZeroOuNuloPublicSoft(m.NaturezaOperacao))
        r.AddErro(prefixo + kExigibilidadeInvalidaPublicSoft);
    if (ZeroOuNuloPublicSoft(m.RegimeEspecialTributacao))
        r.AddErro(prefixo + kRegimeInvalidoPublicSoft);
    return r;
}

// ==== transmitter

namespace {

QString DescricaoPublicSoft(const TnTransmitidorLoteRequest& request)
{
    return QStringLiteral("RPS nº ") + QString::number(request.NumeroNsInicial) + QStringLiteral(", série ") + request.Serie;
}

void MostrarPublicSoft(const TnTransmitidorLoteRequest& request, const QString& texto)
{
    // The indicator is optional; without one, signing and sending go on silently.
    if (request.Progresso) request.Progresso->Mostrar(texto + DescricaoPublicSoft(request), 0);
}

} // namespace

TnTransmitidorLoteResponse TnTransmitidorLotePublicSoft::Exec(const TnTransmitidorLoteRequest& request)
{
    // The closing sits in a destructor so that it runs on a normal return and also while an
    // exception passes through. A request without an indicator leaves the pointer null and nothing
    // is closed.
    struct FecharProgresso {
        InProgresso* p;
        ~FecharProgresso()
        {
            if (p) p->Fechar();
        }
    } fechar{request.Progresso};
    return TnTransmitidorLoteSoap::Exec(request);
}

QStringList TnTransmitidorLotePublicSoft::AjustarMensagensRetorno(const QStringList& mensagens)
{
    QStringList r;
    // A fragment is enough to match, so codes or text around it do not matter, but the whole
    // message is then replaced. Other messages pass unchanged, and order and count stay the same.
    for (const QString& m : mensagens)
        r << (m.contains(QStringLiteral("Item de serviço informado não consta no cadastro do contribuinte"))
                  ? kCnaeForaDoCadastroPublicSoft
                  : m);
    return r;
}

QString TnTransmitidorLotePublicSoft::AssinarLote(const QString& lote, const QString& certificado,
                                                  const TnTransmitidorLoteRequest& request)
{
    MostrarPublicSoft(request, QStringLiteral("Assinando "));
    // The XPath compares local names because the root carries a default namespace by now, and a
    // plain element name in XPath would not match elements in it.
    const QString assinado =
        nProvedorSoap::Assinar(lote, QStringLiteral("InfDeclaracaoPrestacaoServico"), certificado,
                               QStringLiteral("XPath://*[local-name()=\"GerarNfseEnvio\"]/*[local-name()=\"Rps\"]"));
    // Shown once the signature is done, so the user sees the step change before the exchange
    // starts.
    MostrarPublicSoft(request, QStringLiteral("Enviando "));
    return assinado;
}

QString TnTransmitidorLotePublicSoft::MontarEnvelope(const QString& loteAssinado, const TnTransmitidorLoteRequest& request) const
{
    return ChamadaPublicSoft(QStringLiteral("GerarNfseEnvio"), QStringLiteral(" \t"), loteAssinado, request.CfgNfse);
}

TnTrocaSoap TnTransmitidorLotePublicSoft::Troca(const TnTransmitidorLoteRequest& request, const QString&) const
{
    // The certificate handed in is not used here, so the exchange is described with the empty
    // default.
    return TrocaPublicSoft(QStringLiteral("GerarNfseEnvio"), request.PastaLog,
                           QStringLiteral("Enviar_lote_") + QString::number(request.NumeroLote));
}

QString TnTransmitidorLotePublicSoft::DocumentoResposta(const QString& resposta) const
{
    return RetornoPublicSoft(resposta, NomeResposta());
}

// The first Nfse: the invoice number from the last digits of the RPS number
// the provider echoes; the verification code with that number and series.
void TnTransmitidorLotePublicSoft::CompletarResposta(const TnXmlNode& raiz, TnTransmitidorLoteResponse& r)
{
    // Translated before the early return below, since a refused RPS is just the case with messages
    // and no invoice.
    r.Erros = AjustarMensagensRetorno(r.Erros);
    // Whatever the list held is dropped; after this method it has one invoice or none.
    r.NfseGeradas.clear();
    const TnXmlNode nfse = TnXmlUtils::SelectNode(raiz, TnXmlUtils::X(QStringLiteral("Nfse")));
    if (nfse.IsNull()) return;
    const QString numeroRps = nProvedorSoap::Valor(nfse, {QStringLiteral("IdentificacaoRps"), QStringLiteral("Numero")});
    TnNfseResumo n;
    n.NfseNumero = nProvedorSoap::Valor(nfse, {QStringLiteral("Numero")});
    // Eight digits leave the year out: the echoed "202400000000123" ends in "00000123", which
    // gives RPS 123 again.
    n.NumeroNS = TnXmlConversores::IntegerComMaxDigitos(numeroRps, 8);
    n.SerieNS = Requisicao().Serie;
    // Three parts joined by bars, for example "ABC|202400000000123|1". The middle part keeps the
    // long number as the provider knows it, not the shortened one.
    n.CodigoVerif = nProvedorSoap::Valor(nfse, {QStringLiteral("CodigoVerificacao")}) + u'|' + numeroRps + u'|'
                    + nProvedorSoap::Valor(nfse, {QStringLiteral("IdentificacaoRps"), QStringLiteral("Serie")});
    // Ten characters are the date part, so "2024-05-17T10:20:30" is read as 2024-05-17 and stored
    // at midnight. A missing or unreadable date leaves DataEmissao unset and the invoice is still
    // added.
    const QDate data =
        QDate::fromString(nProvedorSoap::Valor(nfse, {QStringLiteral("DataEmissao")}).trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    if (data.isValid()) n.DataEmissao = QDateTime(data, QTime(0, 0));
    r.NfseGeradas.append(n);
}

// ==== canceller

QString TnCanceladorNfsePublicSoft::MontarPedido(const TnCanceladorNfseRequest& request) const
{
    // Values from the request are escaped because they are pasted into XML text. The cancellation
    // code is fixed, whatever the request says. The namespace is written straight into the root
    // here, as no swap list is applied to this text.
    return QStringLiteral("<CancelarNfseEnvio xmlns=\"") + Escapar(NamespaceDocumentoPublicSoft())
           + QStringLiteral("\"><Pedido><InfPedidoCancelamento Id=\"canc1\"><IdentificacaoNfse><Numero>")
           + Escapar(request.NfseResumo.NfseNumero) + QStringLiteral("</Numero><CpfCnpj><Cnpj>") + Escapar(request.CnpjEscrit)
           + QStringLiteral("</Cnpj></CpfCnpj><InscricaoMunicipal>") + Escapar(request.InscrMunicipalEscrit)
           + QStringLiteral("</InscricaoMunicipal><CodigoMunicipio>") + Escapar(request.CodigoMunicipioNota)
           + QStringLiteral("</CodigoMunicipio></IdentificacaoNfse><CodigoCancelamento>1</CodigoCancelamento>"
                            "</InfPedidoCancelamento></Pedido></CancelarNfseEnvio>");
}

QString TnCanceladorNfsePublicSoft::MontarEnvelope(const QString& pedido, const TnCanceladorNfseRequest& request) const
{
    // Same call as for issuing, differing in operation and in the white space between the
    // namespace declarations.
    return ChamadaPublicSoft(QStringLiteral("CancelarNfseEnvio"), QStringLiteral("   "), pedido, request.CfgNfse);
}

TnTrocaSoap TnCanceladorNfsePublicSoft::Troca(const TnCanceladorNfseRequest& request) const
{
    // The log is named after the invoice number, while the transmitter names its log after the
    // lot.
    return TrocaPublicSoft(QStringLiteral("CancelarNfseEnvio"), request.PastaLogs,
                           QStringLiteral("Cancelar_nfse_") + request.NfseResumo.NfseNumero);
}

QString TnCanceladorNfsePublicSoft::DocumentoResposta(const QString& resposta) const
{
    return RetornoPublicSoft(resposta, NomeResposta());
}
