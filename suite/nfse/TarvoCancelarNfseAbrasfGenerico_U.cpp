/*
 * Builds, signs and sends the request that cancels an issued NFS-e, and turns the answer into a
 * TRetornoWS. Cancelar fixes the order: configuration, the NFS-e stored in FNFSeGerada, number
 * check, service object, request, answer. The virtual steps take their input from FNFSeGerada and
 * the other fields, so they depend on Cancelar having filled these first. The subclasses replace
 * the configuration, request and service steps but share the ABRASF 2 builder and the answer
 * reader, and are registered by name for the factory.
 */
#include "nfse/TarvoCancelarNfseAbrasfGenerico_U.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/TarvoWsdlGenerico_U.h"
#include "nfse/TarvoWsdlPR0350_U.h"
#include "nfse/TarvoCancelarNfseCoplan_U.h"
#include "nfse/nClienteSoap.h"
#include "nfse/nInscricaoMunicipal.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "xml/nAssinador.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlConversores.h"
#include "xml/nXmlUtils.h"

namespace {
const QString kNsAbrasf1 = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
const QString kNsAbrasf2 = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");

// Passes a null node through as null, so lookups can be chained without a test at each step.
TnXmlNode cancAbaixo(const TnXmlNode& no, const char* nome)
{
    return no.IsNull() ? TnXmlNode() : TnXmlUtils::PegarNodePorNome(no, QLatin1String(nome));
}
// Looks at direct children only and compares names without their prefix, so ns2:Confirmacao
// matches "Confirmacao". The first match in document order wins.
TnXmlNode cancFilho(const TnXmlNode& no, const char* nome)
{
    if (no.IsNull()) return TnXmlNode();
    for (const TnXmlNode& f : no.ChildNodes())
        if (f.LocalName() == QLatin1String(nome)) return f;
    return TnXmlNode();
}
} // namespace

TTarvoCancelarNfseAbrasfGenerico::TTarvoCancelarNfseAbrasfGenerico(int codigoEscrit, const QString& pathLog,
                                                                   TnXMLDocument* xmlDocAux)
    : FCodigoEscrit(codigoEscrit), FPathLog(pathLog), nXmlDocAux(xmlDocAux)
{
}

// Defined here because the header only forward-declares the service classes, and unique_ptr needs
// the complete type to delete them.
TTarvoCancelarNfseAbrasfGenerico::~TTarvoCancelarNfseAbrasfGenerico() = default;

TRetornoWS TTarvoCancelarNfseAbrasfGenerico::Cancelar(const TNFSeGerada& ANFSeGerada)
{
    if (!FCfgCarregada) {
        CarregarCfgNfse();
        // Set after the read, so a configuration read that throws is tried again at the next
        // cancellation.
        FCfgCarregada = true;
    }
    FNFSeGerada = ANFSeGerada;
    ValidarNumeroNfse();
    TWsdlServico* servico = PegarWsdlServicoCancelarNfse();
    const QString resposta = servico->ChamarAndLog(MontarXMLCancelamento());
    TRetornoWS r = LerRespostaCancelamento(resposta);
    r.ArquivoRetorno = PegarWsdlServicoCancelarNfse()->PegarNomeArqLogResponse();
    return r;
}

void TTarvoCancelarNfseAbrasfGenerico::ValidarNumeroNfse()
{
    if (FNFSeGerada.NumeroNfse.isEmpty()) throw ENumeroNFSe(QString());
}

void TTarvoCancelarNfseAbrasfGenerico::CarregarCfgNfse()
{
    FURLCancelamento = TnUtilNFSE::VarNfse(QStringLiteral("URLCancelamento"), FCodigoEscrit, false);
    FSoapActionCancelamento = TnUtilNFSE::VarNfse(QStringLiteral("SoapActionCancelamento"), FCodigoEscrit, false);
    FElementoRespostaCancelamento = TnUtilNFSE::VarNfse(QStringLiteral("ElementoRespostaCancelamento"), FCodigoEscrit, false);
}

QString TTarvoCancelarNfseAbrasfGenerico::PegarCertificadoEscritorio() { return TnUtilNFSE::PegarCertificado(); }

// Keeps the first non-empty certificate for the life of the object. An empty answer is not
// remembered, so the next call asks again.
QString TTarvoCancelarNfseAbrasfGenerico::PegarCertificado()
{
    if (FCertificado.isEmpty()) FCertificado = PegarCertificadoEscritorio();
    return FCertificado;
}

// The first call builds the service from the fields as they stand then; later calls change only
// its Descr, which is Cancelar_NFSE_123 for NFS-e 123. A later change to the address, action or
// template field does not reach the service by itself, so TTarvoCancelarNfseIssWeb also writes its
// Template directly.
TWsdlServico* TTarvoCancelarNfseAbrasfGenerico::PegarWsdlServicoCancelarNfse()
{
    if (!FWsdlServico)
        FWsdlServico = std::make_unique<TWsdlServicoGenerico>(FURLCancelamento, FSoapActionCancelamento, FTemplateCancelamento,
                                                              FElementoRespostaCancelamento, QString(), PegarCertificado(),
                                                              FPathLog, false);
    FWsdlServico->Descr = QStringLiteral("Cancelar_NFSE_") + FNFSeGerada.NumeroNfse;
    return FWsdlServico.get();
}

// The Pedido is signed on its own with the namespace declared on it, and only then put inside
// CancelarNfseEnvio, which declares the same one. InfPedidoCancelamento thus keeps its namespace,
// on which its digest depends. The blanks inside it are signed content too, so the text must not
// be reformatted after signing.
QString TTarvoCancelarNfseAbrasfGenerico::MontarXMLCancelamento()
{
    const auto esc = [](const QString& t) { return t.toHtmlEscaped(); };
    const QString inicioPedido = QStringLiteral("<Pedido xmlns=\"") + kNsAbrasf1 + QStringLiteral("\">");
    QString xml = inicioPedido + QStringLiteral("  <InfPedidoCancelamento id=\"canc1\">    <IdentificacaoNfse>      <Numero>")
                  + esc(FNFSeGerada.NumeroNfse) + QStringLiteral("</Numero>      <Cnpj>") + esc(FNFSeGerada.CnpjPrestador)
                  + QStringLiteral("</Cnpj><InscricaoMunicipal>") + esc(FNFSeGerada.InscricaoMunicipal)
                  + QStringLiteral("</InscricaoMunicipal>      <CodigoMunicipio>") + esc(FNFSeGerada.CodigoMunicipio)
                  + QStringLiteral("</CodigoMunicipio>    </IdentificacaoNfse>    <CodigoCancelamento>0</CodigoCancelamento>"
                                   "  </InfPedidoCancelamento></Pedido>");
    nAssinador::AssinarTagXML(xml, QStringLiteral("InfPedidoCancelamento"), PegarCertificado());
    // The request inherits its namespace from CancelarNfseEnvio.
    const int i = xml.indexOf(inicioPedido);
    // If the signer has written the start tag differently, the search gives -1 and the declaration
    // stays, which is redundant under the same namespace but still valid XML.
    if (i >= 0) xml.replace(i, inicioPedido.size(), QStringLiteral("<Pedido>"));
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CancelarNfseEnvio xmlns=\"") + kNsAbrasf1
           + QStringLiteral("\">") + xml + QStringLiteral("</CancelarNfseEnvio>");
}

// Knows two success shapes, tried in order after the error list: RetCancelamento with Confirmacao
// and DataHora, then Cancelamento/Confirmacao with DataHoraCancelamento. An answer that fits
// neither, such as one without CancelarNfseResposta, ends with Sucesso false and "Erro
// desconhecido".
TRetornoWS TTarvoCancelarNfseAbrasfGenerico::LerRespostaCancelamento(const QString& resposta)
{
    TRetornoWS r;
    r.Sucesso = false;
    if (!nXmlDocAux) throw EnException(QStringLiteral("O cancelamento da NFS-e não recebeu o documento XML das respostas."));
    nXmlDocAux->LoadFromXML(resposta, QStringLiteral("resposta do cancelamento da NFS-e"));
    TnXmlUtils::LimparNoVazio(nXmlDocAux->DocumentElement());
    const TnXmlNode raiz = nXmlDocAux->DocumentElement();
    const TnXmlNode resp = raiz.IsNull()                                                   ? TnXmlNode()
                           : raiz.LocalName() == QLatin1String("CancelarNfseResposta") ? raiz
                                                                                       : cancAbaixo(raiz, "CancelarNfseResposta");
    const TnXmlNode lista = cancAbaixo(resp, "ListaMensagemRetorno");
    // Errors are read first, so an answer with both messages and a confirmation counts as a
    // failure. An empty ListaMensagemRetorno is not an error and the reading goes on.
    if (!lista.IsNull() && lista.ChildCount() > 0) {
        r.Mensagem = cancAbaixo(lista, "Mensagem").Text();
        return r;
    }
    // All three elements must be there; a DataHora alone does not prove the cancellation.
    if (!cancAbaixo(resp, "RetCancelamento").IsNull() && !cancAbaixo(resp, "Confirmacao").IsNull()
        && !cancAbaixo(resp, "DataHora").IsNull()) {
        r.Sucesso = true;
        r.DataCancelamento = DateTimeXMLToDateTime(cancAbaixo(resp, "DataHora").Text());
        return r;
    }
    const TnXmlNode confirmacao = cancFilho(cancFilho(resp, "Cancelamento"), "Confirmacao");
    if (!confirmacao.IsNull() && confirmacao.ChildCount() > 0) {
        r.Sucesso = true;
        r.DataCancelamento = DateTimeXMLToDateTime(cancFilho(confirmacao, "DataHoraCancelamento").Text());
        return r;
    }
    r.Mensagem = QStringLiteral("Erro desconhecido");
    return r;
}

// ==== the ABRASF 2 request of the subclasses

QString TTarvoCancelarNfseAbrasfGenerico::MontarXMLCancelamentoAbrasf2(const QString& ns, const QString& inscricao,
                                                                      const QString& id)
{
    const auto esc = [](const QString& t) { return t.toHtmlEscaped(); };
    const QString xml = QStringLiteral("<CancelarNfseEnvio xmlns=\"") + esc(ns)
                        + QStringLiteral("\"><Pedido><InfPedidoCancelamento Id=\"") + esc(id)
                        + QStringLiteral("\"><IdentificacaoNfse><Numero>")
                        + esc(FNFSeGerada.NumeroNfse) + QStringLiteral("</Numero><CpfCnpj><Cnpj>") + esc(FNFSeGerada.CnpjPrestador)
                        + QStringLiteral("</Cnpj></CpfCnpj><InscricaoMunicipal>") + esc(inscricao)
                        + QStringLiteral("</InscricaoMunicipal><CodigoMunicipio>") + esc(FNFSeGerada.CodigoMunicipio)
                        + QStringLiteral("</CodigoMunicipio></IdentificacaoNfse><CodigoCancelamento>2</CodigoCancelamento>"
                                         "</InfPedidoCancelamento></Pedido></CancelarNfseEnvio>");
    // The XPath matches Pedido by local name because the element lies in a default namespace,
    // where a plain //Pedido would find nothing. The signed text is returned untouched, since a
    // change inside InfPedidoCancelamento would break the signature.
    return nAssinador::AssinarXml2(xml, QStringLiteral("InfPedidoCancelamento"), PegarCertificado(),
                                   QStringLiteral("XPath://*[local-name()='Pedido']"), QString());
}

// For NFS-e 12, RPS 7 and series " A " this gives Cancelar_Nfse_12_Rps_7_Serie_A; only the series
// is trimmed.
QString TTarvoCancelarNfseAbrasfGenerico::DescrCancelamentoRps() const
{
    return QStringLiteral("Cancelar_Nfse_") + FNFSeGerada.NumeroNfse + QStringLiteral("_Rps_") + FNFSeGerada.NumeroRps
           + QStringLiteral("_Serie_") + FNFSeGerada.SerieRps.trimmed();
}

void TTarvoCancelarNfsePR0350::CarregarCfgNfse()
{
    FURLCancelamento = TnUtilNFSE::VarNfse(QStringLiteral("URLCancelamento"), FCodigoEscrit, false);
}

QString TTarvoCancelarNfsePR0350::MontarXMLCancelamento()
{
    return MontarXMLCancelamentoAbrasf2(
        ConfiguracaoServicoNfse(SnChavePR0350NamespaceCancelamento,
                                QStringLiteral("http://nfse.pr0350.invalid/servico_cancelar_nfse_envio_v03.xsd")),
        FNFSeGerada.InscricaoMunicipal);
}

// Makes a new service at each call and destroys the one before, so a pointer from an earlier call
// must not be used after another call.
TWsdlServico* TTarvoCancelarNfsePR0350::PegarWsdlServicoCancelarNfse()
{
    FWsdlServicoNovo = std::make_unique<TWsdlServicoCancelarNfsePR0350>(FURLCancelamento, DescrCancelamentoRps(), FPathLog);
    return FWsdlServicoNovo.get();
}

void TTarvoCancelarNfseCoplan::CarregarCfgNfse()
{
    FURLCancelamento = TnUtilNFSE::VarNfse(QStringLiteral("URLCancelamento"), FCodigoEscrit, false);
}

QString TTarvoCancelarNfseCoplan::MontarXMLCancelamento()
{
    return MontarXMLCancelamentoAbrasf2(kNsAbrasf2, FNFSeGerada.InscricaoMunicipal);
}

TWsdlServico* TTarvoCancelarNfseCoplan::PegarWsdlServicoCancelarNfse()
{
    FWsdlServicoNovo = std::make_unique<TnWsdlCoplanCancelamento>(FURLCancelamento, DescrCancelamentoRps(), FPathLog);
    return FWsdlServicoNovo.get();
}

QString NamespaceServicoGovDigital()
{
    return ConfiguracaoServicoNfse(SnChaveGovDigitalWSNamespace, SnNamespaceServicoGovDigital);
}

QString NamespaceCabecalhoGovDigital()
{
    return ConfiguracaoServicoNfse(SnChaveGovDigitalWSNamespaceCabecalho, SnNamespaceCabecalhoGovDigital);
}

// The cabecalho and the request travel as text in two CDATA sections, so their markup is not
// parsed as part of the envelope. The cabecalho declares kNsAbrasf2, not the configurable
// NamespaceCabecalhoGovDigital.
QString TTarvoCancelarNfseGovDigitalWS::TemplateCancelamento()
{
    return QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?><soapenv:Envelope xmlns:soapenv=\""
                          "http://schemas.xmlsoap.org/soap/envelope/\" xmlns:nfse=\"")
           + NamespaceServicoGovDigital()
           + QStringLiteral("\"><soapenv:Header/><soapenv:Body><nfse:CancelarNfseRequest><nfseCabecMsg><![CDATA[<ns2:cabecalho "
                            "xmlns=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:ns2=\"")
           + kNsAbrasf2
           + QStringLiteral("\" versao=\"2.00\"><ns2:versaoDados>2.00</ns2:versaoDados></ns2:cabecalho>]]></nfseCabecMsg>"
                            "<nfseDadosMsg><![CDATA[{{template}}]]></nfseDadosMsg></nfse:CancelarNfseRequest></soapenv:Body>"
                            "</soapenv:Envelope>");
}

void TTarvoCancelarNfseGovDigitalWS::CarregarCfgNfse()
{
    FURLCancelamento = TnUtilNFSE::VarNfse(QStringLiteral("URLCancelamento"), FCodigoEscrit, false);
}

QString TTarvoCancelarNfseGovDigitalWS::MontarXMLCancelamento()
{
    bool ok = false;
    // The city code goes to AjustarInscrMunicipal as a number: " 123 " gives 123, while an empty
    // or non-numeric code such as "12A" gives 0.
    const int municipio = FNFSeGerada.CodigoMunicipio.trimmed().toInt(&ok);
    return MontarXMLCancelamentoAbrasf2(kNsAbrasf2, AjustarInscrMunicipal(FNFSeGerada.InscricaoMunicipal, ok ? municipio : 0));
}

// Reads its settings at each call. The keys SoapActionCancelarNfse and ElementoRetornoCancelamento
// differ from the SoapActionCancelamento and ElementoRespostaCancelamento of the generic
// canceller, so an office of this system needs the former.
TWsdlServico* TTarvoCancelarNfseGovDigitalWS::PegarWsdlServicoCancelarNfse()
{
    FWsdlServicoNovo = std::make_unique<TWsdlServicoGenerico>(
        TnUtilNFSE::VarNfse(QStringLiteral("URLCancelamento"), FCodigoEscrit, false),
        TnUtilNFSE::VarNfse(QStringLiteral("SoapActionCancelarNfse"), FCodigoEscrit, false), TemplateCancelamento(),
        TnUtilNFSE::VarNfse(QStringLiteral("ElementoRetornoCancelamento"), FCodigoEscrit, false), DescrCancelamentoRps(),
        PegarCertificado(), FPathLog, false);
    return FWsdlServicoNovo.get();
}

namespace {
// The subclasses under the names the factory asks for, while the library is loaded.
template <class T>
struct TRegistroCanceladorAbrasf {
    // Registers, at static initialisation, a function that makes a T and hands it over as a base
    // pointer; the base's virtual destructor lets the receiver delete it.
    explicit TRegistroCanceladorAbrasf(const char* nome) : m_nome(QString::fromLatin1(nome))
    {
        TnClassesNfse::RegistrarCanceladorAbrasf(m_nome, [](int e, const QString& p, TnXMLDocument* d) {
            return std::unique_ptr<TTarvoCancelarNfseAbrasfGenerico>(new T(e, p, d));
        });
    }
    // Removes the entry so that the factory does not keep a function of an unloaded library.
    ~TRegistroCanceladorAbrasf() { TnClassesNfse::Remover(m_nome); }
    QString m_nome;
};
const TRegistroCanceladorAbrasf<TTarvoCancelarNfsePR0350> kRegistroPR0350("TTarvoCancelarNfsePR0350");
const TRegistroCanceladorAbrasf<TTarvoCancelarNfseCoplan> kRegistroCoplan("TTarvoCancelarNfseCoplan");
const TRegistroCanceladorAbrasf<TTarvoCancelarNfseGovDigitalWS> kRegistroGovDigital("TTarvoCancelarNfseGovDigitalWS");
} // namespace
