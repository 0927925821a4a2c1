/*
 * Generates, sends and cancels NFS-e for the ADM provider by filling in the steps the SOAP base
 * classes leave open. The generator takes an ABRASF 2.01 document and adapts it by text
 * replacement; transmitter and canceller put their payload into a hand-built envelope with a user
 * name token and describe the call through TrocaADM. Both readers test for a fault first, and only
 * without one do they parse the document carried as text in outputXML. Credentials, namespace
 * declarations and result loading are shared helpers, so a change there affects sending and
 * cancelling alike.
 */
#include "nfse/modelo/TarvoNfseADM_U.h"
#include "nfse/modelo/TarvoNfsePadraoAbrasf_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "core/nTexto.h"
#include "net/nMascaraLog.h"
#include "xml/nWexlaUtils.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlConversores.h"
#include "xml/nXmlUtils.h"

namespace {

// Defining these objects registers the three classes under the given names during static
// initialisation. Nothing else refers to the objects, so removing one takes away that role of the
// provider.
const TnRegistroGeradorLote<TnGeradorLoteADM> kRegistroGeradorADM("TnGeradorLoteADM");
const TnRegistroTransmitidorLote<TnTransmitidorLoteADM> kRegistroTransmissorADM("TnTransmitidorLoteADM");
const TnRegistroCanceladorNfse<TnCanceladorNfseADM> kRegistroCanceladorADM("TnCanceladorNfseADM");

using nProvedorSoap::Escapar;

const QString kXsiADM = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kXsdADM = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kWsseADM = QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd");
const QString kWsuADM = QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd");
const QString kSenhaTextoADM =
    QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordText");

// The user name and the password of the token, escaped; the password is
// masked in every exchange log.
struct TnCredenciaisADM {
    QString Usuario;
    QString Senha;
};

TnCredenciaisADM CredenciaisADM(const TCfgNfse* cfg)
{
    // Without a configuration both values stay empty, and the envelope is still built, with an
    // empty token.
    if (!cfg) return {};
    const QString senha = cfg->SenhaWebService();
    RegistrarSegredoLog(senha);
    // Escaping is done here once. The envelope builders insert both values as they are; escaping
    // them again would send a different password whenever it holds a special character.
    return {Escapar(cfg->ExtrairURLDaCfgNfse(QStringLiteral("CPF"), true)), Escapar(senha)};
}

// The declarations of xsi, xsd (separated by `separador`) and the document
// namespace as default.
QString DeclaracoesADM(const QString& separador = QStringLiteral(" "))
{
    // The text begins with a space so that it can follow an element name directly. The separator
    // changes only the white space before the default namespace, which the lot envelope's header
    // fills with tabs.
    return QStringLiteral(" xmlns:xsi=\"") + kXsiADM + QStringLiteral("\" xmlns:xsd=\"") + kXsdADM + u'"' + separador
           + QStringLiteral("xmlns=\"") + Escapar(NamespaceDocumentoADM()) + u'"';
}

TnTrocaSoap TrocaADM(const QString& operacao, const QString& pasta, const QString& nomeLog)
{
    TnTrocaSoap t = nProvedorSoap::Troca(QStringLiteral("Url"), false, NamespaceServicoADM() + QStringLiteral("/Infse/") + operacao,
                                         pasta, nomeLog);
    // Makes a SOAP fault come back as an ordinary answer, which is what lets both LerResposta
    // methods pass it to GetErrorsFault and show the provider's own message.
    t.RetornarFault = true;
    return t;
}

// The result document: the text of "outputXML" as XML.
void CarregarResultadoADM(TnXMLDocument& doc, const QString& resposta, const QString& nome)
{
    // The result is a document embedded as text in the SOAP answer, so it is taken out of
    // outputXML and turned back into XML before it can be parsed. The messages and notes are then
    // searched in that inner document, not in the envelope.
    nProvedorSoap::Carregar(
        doc,
        TWexlaUtils::DocumentoDoTexto(TnXmlUtils::GetTextTag(resposta, TnXmlUtils::X(QStringLiteral("outputXML")), QString(), nome)),
        nome);
}

} // namespace

QString NamespaceDocumentoADM()
{
    // The setting wins over the default. The same value goes into the lot, the cancellation
    // request and both message headers, so they change together.
    return nProvedorSoap::Configuracao(QStringLiteral("ADM/namespaceDocumento"), QStringLiteral("http://www.abrasf.org.br/nfse.xsd"));
}

QString NamespaceServicoADM()
{
    // This namespace qualifies the request elements and also begins the SOAP action, so a changed
    // setting alters both.
    return nProvedorSoap::Configuracao(QStringLiteral("ADM/namespaceServico"), QStringLiteral("http://nfse.abrasf.org.br"));
}

QString CnpjCancelamentoADM()
{
    return nProvedorSoap::Configuracao(QStringLiteral("ADM/cnpjCancelamento"), QStringLiteral("00000000000000"));
}

QStringList TnNfseADMUtils::GetErrorsFault(const QString& resposta)
{
    // Looking for the end of the tag matches any prefix, and the closing tag matches even when the
    // opening one has attributes. The empty list tells the callers that they may go on to the
    // result.
    if (!resposta.contains(QStringLiteral("Fault>"))) return {};
    // Compared in lower case, so the provider's capitalisation does not matter. The bare fault
    // text is replaced by one that names the settings the user has to check.
    if (resposta.toLower().contains(QStringLiteral("autenticação inválida")))
        return {QStringLiteral("Autenticação inválida. O CPF ou a senha do usuário estão incorretos. Verifique a configuração \"CPF\" e "
                               "o campo \"Senha Web Service\" no menu \"Cadastros \\ NFSe \\ Configuração de Sistema NFSe\"")};
    // The fallback text stands in when faultstring is missing. A fault therefore yields one entry,
    // which the callers rely on, as they recognise a fault by a list that is not empty.
    return {TnXmlUtils::GetTextTag(resposta, TnXmlUtils::X(QStringLiteral("faultstring")), QStringLiteral("Erro desconhecido"))};
}

// ==== generator

std::unique_ptr<TnXMLDocument> TnGeradorLoteADM::GerarDocumento(const TnGeradorLoteRequest& request)
{
    return GeradorXmlDocPadraoAbrasf201().GerarLote(request);
}

QList<TnTrocaTexto> TnGeradorLoteADM::TrocasLote(const TnGeradorLoteRequest&) const
{
    // The pairs must be applied in this order: the namespace declarations are attached to
    // EnviarLoteRpsEnvio while it still has that name, and only later is it renamed to
    // EnviarLoteRpsSincronoEnvio. Renamed first, it would no longer match and would lose its
    // declarations. The closing tag needs a pair of its own because of its slash. The space after
    // LoteRps limits that pair to the element with attributes and leaves longer names alone.
    return {{QStringLiteral("=\"UTF-16"), QStringLiteral("=\"UTF-8")},
            {QStringLiteral("<EnviarLoteRpsEnvio"), QStringLiteral("<EnviarLoteRpsEnvio") + DeclaracoesADM()},
            {QStringLiteral("<LoteRps "), QStringLiteral("<LoteRps versao=\"2.01\" ")},
            {QStringLiteral("<EnviarLoteRpsEnvio"), QStringLiteral("<EnviarLoteRpsSincronoEnvio")},
            {QStringLiteral("</EnviarLoteRpsEnvio"), QStringLiteral("</EnviarLoteRpsSincronoEnvio")}};
}

// ==== transmitter

QString TnTransmitidorLoteADM::MontarEnvelope(const QString& lote, const TnTransmitidorLoteRequest& request) const
{
    const TnCredenciaisADM c = CredenciaisADM(request.CfgNfse);
    // Both messages travel as text inside the envelope: the header is converted to escaped text,
    // while the lot sits in a CDATA section and so needs no escaping of its own. The request
    // element sets the service namespace as default, and the empty xmlns on nfseCabecMsg and
    // nfseDadosMsg takes these two out of it again.
    return QStringLiteral("<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                          "xmlns:xsd=\"")
           + kXsdADM + QStringLiteral("\" xmlns:xsi=\"") + kXsiADM
           + QStringLiteral("\">\t<SOAP-ENV:Header>\t\t<wsse:Security SOAP-ENV:mustUnderstand=\"1\" xmlns:wsse=\"") + kWsseADM
           + QStringLiteral("\"    xmlns:wsu=\"") + kWsuADM + QStringLiteral("\">\t\t\t<wsse:UsernameToken>\t\t\t\t<wsse:Username>")
           + c.Usuario + QStringLiteral("</wsse:Username>\t\t\t\t<wsse:Password Type=\"") + kSenhaTextoADM + QStringLiteral("\">")
           + c.Senha
           + QStringLiteral("</wsse:Password>\t\t\t</wsse:UsernameToken>\t\t</wsse:Security>\t</SOAP-ENV:Header>\t<SOAP-ENV:Body>"
                            "\t\t<RecepcionarLoteRpsSincronoRequest xmlns=\"")
           + Escapar(NamespaceServicoADM())
           + QStringLiteral("\">\t\t\t<nfseCabecMsg xmlns=\"\">") + TWexlaUtils::ConverterXMLParaTexto(
                                                                      QStringLiteral("<cabecalho") + DeclaracoesADM(QStringLiteral("\t\t\t"))
                                                                      + QStringLiteral(" versao=\"2.01\"><versaoDados>2.01</versaoDados>"
                                                                                       "</cabecalho>"))
           + QStringLiteral("</nfseCabecMsg>\t\t\t<nfseDadosMsg xmlns=\"\"><![CDATA[") + lote
           + QStringLiteral("]]>\t\t\t</nfseDadosMsg>\t\t</RecepcionarLoteRpsSincronoRequest>\t</SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

TnTrocaSoap TnTransmitidorLoteADM::Troca(const TnTransmitidorLoteRequest& request, const QString&) const
{
    // The certificate parameter is left unnamed because the call does not use it; the token in the
    // envelope identifies the user. Lot 15 is logged as Enviar_lote_15.
    return TrocaADM(QStringLiteral("RecepcionarLoteRpsSincrono"), request.PastaLog,
                    QStringLiteral("Enviar_lote_") + QString::number(request.NumeroLote));
}

void TnTransmitidorLoteADM::LerResposta(const QString& resposta, TnTransmitidorLoteResponse& r)
{
    // The raw answer is kept before anything is examined, so the caller has it for a fault too.
    r.Conteudo = resposta;
    r.Erros = TnNfseADMUtils::GetErrorsFault(resposta);
    // A fault ends the reading here, leaving the certificate and the notes of the response
    // untouched.
    if (!r.Erros.isEmpty()) return;
    TnXMLDocument doc;
    CarregarResultadoADM(doc, resposta, NomeResposta());
    r.CertificadoUtilizado = Requisicao().Certificado;
    // Messages and notes are read separately from the same document, so one answer can fill both
    // lists.
    r.Erros = nProvedorSoap::Mensagens(doc.DocumentElement());
    r.NfseGeradas = nProvedorSoap::LerNfse(doc.DocumentElement(), nProvedorSoap::SerieDaNfse);
}

// ==== canceller

QString TnCanceladorNfseADM::MontarPedido(const TnCanceladorNfseRequest& request) const
{
    // The identifier uses the configured CNPJ, whereas the Cnpj element carries that of the
    // office. The cancellation code is 2 for every request. The values are escaped although the
    // whole text later goes into CDATA, because the receiver parses that text as a document of its
    // own.
    return QStringLiteral("\t\t\t\t<CancelarNfseEnvio") + DeclaracoesADM()
           + QStringLiteral(">\t\t\t\t\t<Pedido>\t\t\t\t\t\t<InfPedidoCancelamento Id=\"Cancelamento_") + Escapar(CnpjCancelamentoADM())
           + QStringLiteral("\">\t\t\t\t\t\t\t<IdentificacaoNfse>\t\t\t\t\t\t\t\t<Numero>") + Escapar(request.NfseResumo.NfseNumero)
           + QStringLiteral("</Numero>\t\t\t\t\t\t\t\t<CpfCnpj>\t\t\t\t\t\t\t\t\t<Cnpj>") + Escapar(request.CnpjEscrit)
           + QStringLiteral("</Cnpj>\t\t\t\t\t\t\t\t</CpfCnpj>\t\t\t\t\t\t\t\t<InscricaoMunicipal>") + Escapar(request.InscrMunicipalEscrit)
           + QStringLiteral("</InscricaoMunicipal>\t\t\t\t\t\t\t\t<CodigoMunicipio>") + Escapar(request.CodigoMunicipioEscrit)
           + QStringLiteral("</CodigoMunicipio>\t\t\t\t\t\t\t</IdentificacaoNfse>\t\t\t\t\t\t\t<CodigoCancelamento>2</CodigoCancelamento>"
                            "\t\t\t\t\t\t</InfPedidoCancelamento>\t\t\t\t\t</Pedido>\t\t\t\t</CancelarNfseEnvio>");
}

QString TnCanceladorNfseADM::MontarEnvelope(const QString& pedido, const TnCanceladorNfseRequest& request) const
{
    const TnCredenciaisADM c = CredenciaisADM(request.CfgNfse);
    // Here the header and the request both go into CDATA sections, so the request from
    // MontarPedido is inserted unchanged. The service namespace is bound to the prefix nfse and
    // not set as default, which leaves nfseCabecMsg and nfseDadosMsg without a namespace and makes
    // the empty xmlns of the lot envelope unnecessary.
    return QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:nfse=\"")
           + Escapar(NamespaceServicoADM())
           + QStringLiteral("\">   <soapenv:Header><wsse:Security soapenv:mustUnderstand=\"1\" xmlns:wsse=\"") + kWsseADM
           + QStringLiteral("\" \t  xmlns:wsu=\"") + kWsuADM
           + QStringLiteral("\">         <wsse:UsernameToken wsu:Id=\"UsernameToken-18\">            <wsse:Username>") + c.Usuario
           + QStringLiteral("</wsse:Username><wsse:Password Type=\"") + kSenhaTextoADM + QStringLiteral("\">") + c.Senha
           + QStringLiteral("</wsse:Password>         </wsse:UsernameToken>      </wsse:Security>   </soapenv:Header>   <soapenv:Body>"
                            "      <nfse:CancelarNfseRequest>         <nfseCabecMsg>\t\t\t<![CDATA[\t\t\t\t<cabecalho")
           + DeclaracoesADM()
           + QStringLiteral(" versao=\"2.01\">\t\t\t\t\t<versaoDados>2.01</versaoDados>\t\t\t\t</cabecalho>]]>\t\t</nfseCabecMsg>"
                            "         <nfseDadosMsg>\t\t\t<![CDATA[")
           + pedido
           + QStringLiteral("\t\t\t]]>\t\t</nfseDadosMsg>\t\t      </nfse:CancelarNfseRequest>   </soapenv:Body></soapenv:Envelope>");
}

TnTrocaSoap TnCanceladorNfseADM::Troca(const TnCanceladorNfseRequest& request) const
{
    // The log name carries the number of the note, so cancelling note 123 is logged as
    // Cancelar_Nfse_123.
    return TrocaADM(QStringLiteral("CancelarNfse"), request.PastaLogs, QStringLiteral("Cancelar_Nfse_") + request.NfseResumo.NfseNumero);
}

void TnCanceladorNfseADM::LerResposta(const QString& resposta, TnCanceladorNfseResponse& r)
{
    r.Conteudo = resposta;
    r.Erros = TnNfseADMUtils::GetErrorsFault(resposta);
    // Set before the early return, so that a fault cannot leave an earlier success in the
    // response.
    r.Sucesso = false;
    if (!r.Erros.isEmpty()) return;
    TnXMLDocument doc;
    CarregarResultadoADM(doc, resposta, NomeResposta());
    const TnXmlNode raiz = doc.DocumentElement();
    r.Sucesso = !nProvedorSoap::Valor(raiz, {QStringLiteral("Numero")}).isEmpty();
    if (r.Sucesso) {
        const QString dataHora = nProvedorSoap::Valor(raiz, {QStringLiteral("DataHora")});
        // When the answer confirms the cancellation but gives no DataHora, the current time is
        // used, so a successful response still has a date.
        r.DataCancelamento = dataHora.isEmpty() ? Now() : TnXmlConversores::DateAbrasf(dataHora);
    }
    // Read after success is decided and without changing it: a confirmed cancellation can also
    // carry messages, so callers should not take the list alone as failure.
    r.Erros = nProvedorSoap::Mensagens(raiz);
}
