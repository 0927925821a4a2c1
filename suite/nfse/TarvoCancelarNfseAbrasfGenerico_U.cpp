#include "nfse/TarvoCancelarNfseAbrasfGenerico_U.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/TarvoWsdlGenerico_U.h"
#include "xml/nAssinador.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlConversores.h"
#include "xml/nXmlUtils.h"

namespace {
const QString kNsAbrasf1 = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");

TnXmlNode cancAbaixo(const TnXmlNode& no, const char* nome)
{
    return no.IsNull() ? TnXmlNode() : TnXmlUtils::PegarNodePorNome(no, QLatin1String(nome));
}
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

TTarvoCancelarNfseAbrasfGenerico::~TTarvoCancelarNfseAbrasfGenerico() = default;

TRetornoWS TTarvoCancelarNfseAbrasfGenerico::Cancelar(const TNFSeGerada& ANFSeGerada)
{
    if (!FCfgCarregada) {
        CarregarCfgNfse();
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

QString TTarvoCancelarNfseAbrasfGenerico::PegarCertificado()
{
    if (FCertificado.isEmpty()) FCertificado = PegarCertificadoEscritorio();
    return FCertificado;
}

TWsdlServico* TTarvoCancelarNfseAbrasfGenerico::PegarWsdlServicoCancelarNfse()
{
    if (!FWsdlServico)
        FWsdlServico = std::make_unique<TWsdlServicoGenerico>(FURLCancelamento, FSoapActionCancelamento, FTemplateCancelamento,
                                                              FElementoRespostaCancelamento, QString(), PegarCertificado(),
                                                              FPathLog, false);
    FWsdlServico->Descr = QStringLiteral("Cancelar_NFSE_") + FNFSeGerada.NumeroNfse;
    return FWsdlServico.get();
}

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
    if (i >= 0) xml.replace(i, inicioPedido.size(), QStringLiteral("<Pedido>"));
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CancelarNfseEnvio xmlns=\"") + kNsAbrasf1
           + QStringLiteral("\">") + xml + QStringLiteral("</CancelarNfseEnvio>");
}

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
    if (!lista.IsNull() && lista.ChildCount() > 0) {
        r.Mensagem = cancAbaixo(lista, "Mensagem").Text();
        return r;
    }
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
