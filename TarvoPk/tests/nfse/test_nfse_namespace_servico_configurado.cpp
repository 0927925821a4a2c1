// The web-service namespaces of NFS-e systems 44 (IssWeb), 59 (DBSeller) and
// 17 (GovDigitalWS) are settings of the group [nfse]: the value set there is
// the one the lot, the lot query and the cancellation send, against the
// loopback server.
#include "ApoioTesteAbrasf2.h"
#include "nfse/TarvoCancelarNfseAbrasfGenerico_U.h"
#include "nfse/TarvoCancelarNfseDBSeller_U.h"
#include "nfse/TarvoCancelarNfseIssWeb_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSGovDigitalWS_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSIssWeb_U.h"
#include "nfse/rps/TarvoDPGerarArqRpsDBSeller_U.h"
#include "seguranca/nSegredo.h"
#include <QScopeGuard>
#include <QSettings>
#include <functional>

using namespace apoio_abrasf2;

namespace {

// A canceller with the test certificate.
template <class T>
class CanceladorDeTeste : public T {
public:
    using T::T;
protected:
    // `override` ties this to a virtual of T: if T renames or drops it, the test stops building
    // instead of quietly cancelling with whatever certificate T would look up by itself.
    QString PegarCertificadoEscritorio() override { return CertificadoLoteAbrasf(); }
};

// Runs one cancellation for class T from a note filled in by hand, so no invoice row has to be
// read for it. What the provider answers is not looked at here; the caller inspects the request
// the server received.
template <class T>
void Cancelar(const QString& pasta)
{
    // Declared before the canceller that keeps working with its address: locals are destroyed in
    // reverse order, so the document outlives `c`.
    TnXMLDocument doc;
    CanceladorDeTeste<T> c(1, pasta, &doc);
    TNFSeGerada n;
    n.NumeroNfse = QStringLiteral("301");
    n.CnpjPrestador = QStringLiteral("11222333000181");
    n.InscricaoMunicipal = QStringLiteral("123456");
    n.CodigoMunicipio = QStringLiteral("4205407");
    c.Cancelar(n);
}

// Sends a lot of exactly one RPS: the range starts and ends at 5 in series A, the note the test
// creates with NotaCompleta(5). T is wrapped in GeradorDeTeste, so the production class runs with
// the hooks of the test support.
template <class T>
void GerarLote(int lote, const QString& pasta)
{
    using Gerador = GeradorDeTeste<T>;
    // The class is registered before NovoNivelAbrasf asks for it by the same name, and the
    // registration is held in a local until the run is over. The two texts must stay equal.
    auto registro = RegistroGerador::De<Gerador>("TGeradorNamespaceTeste");
    auto g = NovoNivelAbrasf<Gerador>("TGeradorNamespaceTeste");
    g->Param("pCodigoEscrit").SetValue("1");
    g->Param("pSerieNF").SetValue("A");
    g->Param("pNumNotaInicio").SetValue("5");
    g->Param("pNumNotaFinal").SetValue("5");
    g->Param("pLote").SetValue(QString::number(lote));
    g->Param("pPath").SetValue(pasta);
    // An empty function in place of the wait, so a pause the generator asks for returns at once
    // and does not slow the test.
    g->Esperar = [](int) {};
    g->Executar();
}

// The elements of `texto` (and of the XML texts its elements carry, as a
// CDATA section or escaped) that lie in the namespace `ns`, by local name.
QStringList ElementosNoNamespace(const QString& texto, const QString& ns)
{
    // Names are gathered in document order, and duplicates are kept, so a caller can tell one
    // element in the namespace from two.
    QStringList r;
    TnXMLDocument doc;
    doc.LoadFromXML(SemDeclaracao(texto), QStringLiteral("pedido"));
    // A std::function and not a plain `auto` lambda, because the body calls itself by name; it
    // captures by reference, so it must not outlive this call.
    const std::function<void(const TnXmlNode&)> descer = [&](const TnXmlNode& no) {
        // The resolved namespace is compared, not the prefix, so `<a:X xmlns:a="ns">` and `<X
        // xmlns="ns">` both count as X.
        if (no.NamespaceURI() == ns) r << no.LocalName();
        const QList<TnXmlNode> filhos = no.ChildNodes();
        // A leaf whose text begins with '<' is taken as a document of its own and searched by a
        // recursive call. Without this a lot carried as text would be one opaque string, and a
        // namespace wrongly placed inside it would go unseen.
        if (filhos.isEmpty() && no.Text().trimmed().startsWith(u'<')) {
            const QStringList dentro = ElementosNoNamespace(no.Text().trimmed(), ns);
            r += dentro;
        }
        for (const TnXmlNode& f : filhos) descer(f);
    };
    descer(doc.DocumentElement());
    return r;
}

} // namespace

// The keys LimparChaves erases. A setting written by a test here but absent from this list would
// stay in QSettings and reach the tests that follow.
const QStringList kChaves{SnChaveIssWebNamespace, SnChaveDBSellerNamespace, SnChaveGovDigitalWSNamespace,
                          SnChaveGovDigitalWSNamespaceCabecalho};

void LimparChaves()
{
    // Removing a key that is not set does nothing, so this can run before the first system as well
    // as after the last.
    for (const QString& c : kChaves) QSettings().remove(QStringLiteral("nfse/servicos/") + c);
}

class NamespaceServicoTeste : public Abrasf2Teste {
protected:
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a failed ASSERT, so the settings are erased on that
        // path too, while the base fixture is still up.
        LimparChaves();
        Abrasf2Teste::TearDown();
    }
};

// Each system with its namespace set, its lot, lot query and cancellation run:
// every request names the namespace set, in the element the provider reads,
// and none the default.
TEST_F(NamespaceServicoTeste, NamespaceDaConfiguracaoNoLoteNaConsultaENoCancelamento)
{
    NotaCompleta(5);
    const QString ns = QStringLiteral("http://provedor.teste/nfse/ws");
    const QString kNsAbrasf = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");
    const QString url = m_servidor.Url(QStringLiteral("/ns"));
    // The smallest answer the steps can receive: a bare `<Resposta/>` inside the element that the
    // configurations below name as the answer's element.
    const auto resposta = [](const char* elemento) {
        return RespostaNoElemento(QString::fromLatin1(elemento), QStringLiteral("<Resposta/>"));
    };
    // One row per system. The three functions and the three names in `elementos` share one order
    // (lot, query, cancellation), since the loop pairs them by index. The actions are urn:e, urn:c
    // and urn:x in each configuration, which lets the three rows share the same server answers.
    const struct {
        int sistema;
        QString chave;
        QString padrao;
        const char* configuracoes;  // %1 the server's address
        std::function<void(const QString&)> gerar, consultar, cancelar;
        QStringList elementos;  // in the namespace: lot, query (one per request), cancellation
        const char* esquemaLote;  // the published schema of the lot carried, with its root; nullptr: none
    } sistemas[] = {
        {44, SnChaveIssWebNamespace, SnNamespaceServicoIssWeb,
         "URLEnvio=%1\r\nSoapActionEnvio=urn:e\r\nElementoRespostaEnvio=return\r\nUsuario=u\r\nURLConsultaLote=%1\r\n"
         "SoapActionConsultaLote=urn:c\r\nElementoRetornoConsultaLote=return\r\nURLCancelamento=%1\r\n"
         "SoapActionCancelamento=urn:x\r\nElementoRespostaCancelamento=return",
         [](const QString& p) { GerarLote<TTarvoDPGerarArqRPSIssWeb>(10, p); },
         [](const QString& p) { ConsultaDoLote("TTarvoDPConsultarLoteRpsIssWeb", 7, p)->Executar(); },
         [](const QString& p) { Cancelar<TTarvoCancelarNfseIssWeb>(p); },
         {QStringLiteral("gerarNfse"), QStringLiteral("consultarNfsePorRps"), QStringLiteral("cancelarNfse")},
         "nfse/ABRASF/2.02/nfse_v202.xsd|GerarNfseEnvio"},
        {59, SnChaveDBSellerNamespace, SnNamespaceServicoDBSeller,
         "URLEnvio=%1\r\nSoapActionEnvio=urn:e\r\nElementoRespostaEnvio=return\r\nURLConsultaSituacaoLote=%1\r\n"
         "SoapActionConsultaSituacaoLote=urn:c\r\nElementoRetornoConsultaSituacaoLote=return\r\nURLConsultaLote=%1\r\n"
         "SoapActionConsultaLote=urn:c\r\nElementoRetornoConsultaLote=return\r\nURLCancelamento=%1\r\n"
         "SoapActionCancelamento=urn:x\r\nElementoRespostaCancelamento=return",
         [](const QString& p) { GerarLote<TTarvoDPGerarArqRpsDBSeller>(10, p); },
         [](const QString& p) { ConsultaDoLote("TTarvoDPConsultarLoteRpsDBSeller", 7, p)->Executar(); },
         [](const QString& p) { Cancelar<TTarvoCancelarNfseDBSeller>(p); },
         {QStringLiteral("RecepcionarLoteRps"), QStringLiteral("ConsultarSituacaoLoteRps"), QStringLiteral("CancelarNfse")},
         // The chain's lot names its identifiers "id", where the published 1.00 schemas say "Id".
         nullptr},
        {17, SnChaveGovDigitalWSNamespace, SnNamespaceServicoGovDigital,
         "URLEnvio=%1\r\nSoapActionEnvio=urn:e\r\nElementoRespostaEnvio=return\r\nURLConsultaLote=%1\r\n"
         "SoapActionConsultaLote=urn:c\r\nElementoRetornoConsultaLote=return\r\nURLCancelamento=%1\r\n"
         "SoapActionCancelarNfse=urn:x\r\nElementoRetornoCancelamento=return",
         [](const QString& p) { GerarLote<TTarvoDPGerarArqRPSGovDigitalWS>(10, p); },
         [](const QString& p) {
             // Here the certificate is handed over before Executar, since the override in
             // CanceladorDeTeste serves the cancellers and not this query.
             auto c = ConsultaDoLote("TTarvoDPConsultarLoteRpsGovDigitalWS", 7, p);
             c->SetCertSelecionado(CertificadoLoteAbrasf());
             c->Executar();
         },
         [](const QString& p) { Cancelar<TTarvoCancelarNfseGovDigitalWS>(p); },
         {QStringLiteral("RecepcionarLoteRpsSincronoRequest"), QStringLiteral("ConsultarNfsePorRpsRequest"),
          QStringLiteral("CancelarNfseRequest")},
         "nfse/ABRASF/2.01/nfse_v201.xsd|EnviarLoteRpsSincronoEnvio"},
    };
    // The protocol row of lot 7, the number passed to ConsultaDoLote. The generated lots use
    // number 10, so they do not collide with it.
    InserirLinha("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 1}, {"NUMEROLOTERPS", 7}, {"PROTOCOLORECEB", "P-7"},
                                      {"DATAEMISSAO", QDateTime(QDate(2026, 1, 20), QTime(10, 0))}, {"STATUS", "2"},
                                      {"SERIERPSORIGINAL", "A"}, {"NUMERONSINICIO", 5}, {"NUMERONSFIM", 5}});
    m_servidor.Responder(QStringLiteral("/ns"), QStringLiteral("urn:e"), resposta("return"));
    m_servidor.Responder(QStringLiteral("/ns"), QStringLiteral("urn:c"), resposta("return"));
    m_servidor.Responder(QStringLiteral("/ns"), QStringLiteral("urn:x"), resposta("return"));
    for (const auto& s : sistemas) {
        SCOPED_TRACE(s.sistema);
        Sistema(s.sistema);
        // QString::arg replaces all occurrences of %1, so a single call fills the four addresses
        // of system 59. The password is stored encrypted.
        ExecutarOutroDesktop("update CFGNFSE set SENHA = ?, CONFIGURACOES = ?",
                             {nSegredo::Cifrar(QStringLiteral("s")), QString::fromLatin1(s.configuracoes).arg(url)});
        // Drops what the previous system set, so that each system runs with its own key and a
        // generator reading another system's key would be noticed.
        LimparChaves();
        QSettings().setValue(QStringLiteral("nfse/servicos/") + s.chave, ns);
        // The header of the GovDigitalWS lot names the schema namespace in the form the provider publishes.
        if (s.sistema == 17) QSettings().setValue(QStringLiteral("nfse/servicos/") + SnChaveGovDigitalWSNamespaceCabecalho, kNsAbrasf);
        // The server's list keeps growing through the systems. This index marks where the current
        // one starts, and its first request is the lot read back below for the schema check.
        const int antes = Chamadas("/ns").size();
        const QList<std::function<void(const QString&)>> passos{s.gerar, s.consultar, s.cancelar};
        for (int i = 0; i < passos.size(); ++i) {
            SCOPED_TRACE(s.elementos[i].toStdString());
            const int ja = Chamadas("/ns").size();
            try {
                passos[i](m_pasta.path());
            } catch (const EnException&) {
                // The provider's bare answer may end the step; the request sent is what counts here.
            }
            const QList<TnRequisicaoTeste> feitas = Chamadas("/ns").mid(ja);
            // An ASSERT because feitas[0] is read next; a step that sent nothing ends the whole
            // test here.
            ASSERT_FALSE(feitas.isEmpty());
            // Comparing whole lists demands exactly one element in the namespace, with the
            // expected name.
            EXPECT_EQ(ElementosNoNamespace(feitas[0].Texto(), ns), QStringList{s.elementos[i]}) << feitas[0].Texto().toStdString();
            // A step may send more than one request, such as a situation query followed by a lot
            // query. The later ones have other element names, so only the count is checked for
            // them.
            for (const TnRequisicaoTeste& q : feitas) {
                EXPECT_EQ(ElementosNoNamespace(q.Texto(), ns).size(), 1) << q.Texto().toStdString();
                EXPECT_FALSE(q.Texto().contains(s.padrao));
                EXPECT_FALSE(q.Texto().contains(QStringLiteral(".invalid"))) << q.Texto().toStdString();
            }
        }
        // The lot carried is valid under its published schema.
        if (!s.esquemaLote) continue;
        const QString lote = Chamadas("/ns").at(antes).Texto();
        // "nfse/ABRASF/2.02/nfse_v202.xsd|GerarNfseEnvio" gives the schema path at index 0 and the
        // root's name at index 1.
        const QStringList esquema = QString::fromLatin1(s.esquemaLote).split(u'|');
        // The opening tag is sought without its '>', because the root may carry attributes such as
        // xmlns.
        const qsizetype ini = lote.indexOf(u'<' + esquema[1]);
        const QString fim = QStringLiteral("</") + esquema[1] + u'>';
        const qsizetype f = lote.indexOf(fim);
        ASSERT_TRUE(ini >= 0 && f > ini) << lote.toStdString();
        // The cut includes the closing tag. With ini 100, f 900 and the 17 characters of
        // "</GerarNfseEnvio>", the length is 900 + 17 - 100 = 817.
        const QString documento = lote.mid(ini, f + fim.size() - ini);
        // The validator's messages are joined and compared with an empty text, so a failure prints
        // what the schema rejected.
        EXPECT_EQ(TnValidadorXsd::Validar(documento, TnValidadorXsd::Esquema(esquema[0])).join(u'\n').toStdString(), "");
    }
}
