// The generic ABRASF canceller against the loopback server: the signed
// request as the server receives it, one certificate and one service object
// for several NFS-e, and how each kind of answer reads.
#include "nServidorTesteSoap.h"
#include "nTesteCertificados.h"
#include "nTestes.h"
#include "nVerificadorXmlSec.h"
#include "nfse/TarvoCancelarNfseAbrasfGenerico_U.h"
#include "nfse/TarvoCancelarNfseDBSeller_U.h"
#include "nfse/TarvoCancelarNfseIssWeb_U.h"
#include "nfse/TarvoNfseConam_U.h"
#include "nfse/TarvoDPCancelarNfseObj_U.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "xml/nCertificadoA1.h"
#include "xml/nSoapUtils.h"
#include "xml/nValidadorXsd.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"
#include <functional>
#include "core/nExceptions.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The canceller with the office's certificate choice counted.
class CancAbrasfContado : public TTarvoCancelarNfseAbrasfGenerico {
public:
    using TTarvoCancelarNfseAbrasfGenerico::TTarvoCancelarNfseAbrasfGenerico;
    // Returned by the override below. Cancelador() fills it with the string that
    // GuardarCertificadoNaSessao gives for the test certificate, so no real choice by the office
    // takes place.
    QString Certificado;
    // Counted per object. A test that sends several NFS-e through one canceller can therefore tell
    // whether the certificate was asked for again.
    int Pedidos = 0;
protected:
    // Stands in for the office's own lookup and counts each call before answering. It returns the
    // same string however often it is asked, so a repeated question shows only in Pedidos.
    QString PegarCertificadoEscritorio() override
    {
        ++Pedidos;
        return Certificado;
    }
};

// Builds a SOAP 1.1 answer whose result element carries the provider's XML as escaped text, not as
// child elements: "<Pedido/>" travels as "&lt;Pedido/&gt;". The canceller must take the text out
// and parse it a second time. The name CancelarNfseResult has to match
// ElementoRespostaCancelamento in SetUp, or the answer would not be found.
TnRespostaTeste cancAbrasfResposta(const QString& conteudo)
{
    return TnRespostaTeste::Texto(QStringLiteral("<soap:Envelope xmlns:soap=\"") + SnSoap11Envelope
                                  + QStringLiteral("\"><soap:Body><CancelarNfseResponse xmlns=\"urn:canc\"><CancelarNfseResult>")
                                  + conteudo.toHtmlEscaped()
                                  + QStringLiteral("</CancelarNfseResult></CancelarNfseResponse></soap:Body></soap:Envelope>"));
}

// Sample NFS-e in which only the number varies; passing "" gives the case without a number. The
// other values reappear literally in the expected requests and file names (RPS 15, series 1,
// municipality 4106902), so changing one here means changing those expectations too.
TNFSeGerada cancAbrasfNfse(const char* numero)
{
    TNFSeGerada n;
    n.NumeroNfse = QString::fromLatin1(numero);
    n.CnpjPrestador = QStringLiteral("11222333000181");
    n.InscricaoMunicipal = QStringLiteral("4455");
    n.CodigoMunicipio = QStringLiteral("4106902");
    n.NumeroRps = QStringLiteral("15");
    n.SerieRps = QStringLiteral("1");
    return n;
}

// Gives each test its own temporary folder, XML document, loopback server and database rows for
// office 1. The tests differ in the answer they program and in which canceller they build.
class CancelarNfseAbrasf : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        ASSERT_TRUE(m_pasta.isValid());
        // The configuration is text of key=value lines separated by CRLF. The URL comes from the
        // running loopback server, so the row has to be written at set-up and cannot be a
        // constant.
        InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Provedor"}, {"TIPOAMBIENTE", "2"},
                                 {"CONFIGURACOES", QStringLiteral("URLCancelamento=%1\r\nSoapActionCancelamento=urn:cancelar\r\n"
                                                                  "ElementoRespostaCancelamento=CancelarNfseResult")
                                                       .arg(m_servidor.Url(QStringLiteral("/cancelar")))}});
        // Office 1 is the code the cancellers are constructed with, and CODIGOCFGNFSE 1 ties it to
        // the configuration row above. It has no company or establishment, which the object-model
        // tests rely on.
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", QStringLiteral("Escritório 1")}, {"SISTEMANFSE", 51},
                                    {"CODIGOCFGNFSE", 1}});
    }
    // Builds a canceller for office 1 that is ready to sign. It borrows m_doc by pointer, so the
    // returned object must not outlive the fixture; as a local of the test body it is destroyed
    // first.
    std::unique_ptr<CancAbrasfContado> Cancelador()
    {
        auto c = std::make_unique<CancAbrasfContado>(1, Log(), &m_doc);
        auto& certs = TnTesteCertificados::Padrao();
        // The PKCS#12 content is made and opened with the same password, 1234. What the canceller
        // receives is the session's string for that certificate, not the certificate itself.
        c->Certificado = GuardarCertificadoNaSessao(TnCertificadoA1::AbrirConteudo(
            certs.Pkcs12(certs.ClientePadrao(), QStringLiteral("1234"), false), QStringLiteral("1234"), QStringLiteral("c.pfx")));
        return c;
    }
    // Only a path below the temporary folder: nothing here creates the directory. That lets a test
    // check that a refused request left no folder behind.
    QString Log() const { return QDir(m_pasta.path()).filePath(QStringLiteral("log")); }
    QTemporaryDir m_pasta;
    TnXMLDocument m_doc;
    TnServidorTesteSoap m_servidor;
};

} // namespace

// Two NFS-e through one canceller: each logged under its number, the
// certificate asked once; the request signed (reference to its id), code
// "0", valid against the ABRASF 1.00 schema, Pedido in its parent's namespace.
TEST_F(CancelarNfseAbrasf, DuasNfseUmCertificado)
{
    // One answer is programmed and two requests follow. Both are expected to succeed, so the
    // server has to give the same answer again for the second.
    m_servidor.Responder(QString(), QString(),
                         cancAbrasfResposta(QStringLiteral("<CancelarNfseResposta><Cancelamento><Confirmacao><Pedido/>"
                                                           "<DataHoraCancelamento>2019-03-20T08:00:00</DataHoraCancelamento>"
                                                           "</Confirmacao></Cancelamento></CancelarNfseResposta>")));
    auto c = Cancelador();
    for (const char* numero : {"901", "902"}) {
        const TRetornoWS r = c->Cancelar(cancAbrasfNfse(numero));
        EXPECT_TRUE(r.Sucesso) << numero;
        // The answer's time has no zone offset, so it is compared with a local QDateTime of the
        // same date and hour.
        EXPECT_EQ(r.DataCancelamento, QDateTime(QDate(2019, 3, 20), QTime(8, 0))) << numero;
        const QString arquivo = QDir(Log()).filePath(QStringLiteral("Cancelar_NFSE_%1_response.xml").arg(QLatin1String(numero)));
        EXPECT_EQ(r.ArquivoRetorno, arquivo);
        EXPECT_TRUE(QFile::exists(arquivo)) << arquivo.toStdString();
    }
    // Two calls to Cancelar and one question: the first certificate has to be kept by the
    // canceller for the second NFS-e.
    EXPECT_EQ(c->Pedidos, 1);
    // Fatal on failure, because the checks below read the last request, which must be the one for
    // 902.
    ASSERT_EQ(m_servidor.Requisicoes().size(), 2);
    EXPECT_EQ(m_servidor.Ultima().SoapAction, QStringLiteral("urn:cancelar"));

    const QString t = m_servidor.Ultima().Texto();
    const int i = t.indexOf(QStringLiteral("<CancelarNfseEnvio"));
    const int f = t.indexOf(QStringLiteral("</CancelarNfseEnvio>"));
    ASSERT_TRUE(i >= 0 && f > i) << t.toStdString();
    // Cuts the signed request out of the envelope. The 20 is the length of "</CancelarNfseEnvio>",
    // so the closing tag is included. This works because the service takes the request as plain
    // markup in the body, neither escaped nor in CDATA.
    const QString envio = t.mid(i, f - i + 20);
    // The blanks are part of the comparison, including their absence between Cnpj and
    // InscricaoMunicipal. The signature covers the text of the request, so a change of layout
    // there is a change of the signed content. The check stops at the end of
    // InfPedidoCancelamento, where the signature may follow.
    EXPECT_TRUE(envio.startsWith(QStringLiteral("<CancelarNfseEnvio xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\">"
                                                "<Pedido>  <InfPedidoCancelamento id=\"canc1\">    <IdentificacaoNfse>      "
                                                "<Numero>902</Numero>      <Cnpj>11222333000181</Cnpj><InscricaoMunicipal>4455"
                                                "</InscricaoMunicipal>      <CodigoMunicipio>4106902</CodigoMunicipio>    "
                                                "</IdentificacaoNfse>    <CodigoCancelamento>0</CodigoCancelamento>  "
                                                "</InfPedidoCancelamento>")))
        << envio.toStdString();
    // The signature is checked on the text as received, with the certificate of the test
    // authority, so a change made to the signed content between signing and sending would show
    // here.
    const TnVerificacaoXml v = VerificarAssinaturaXml(envio, TnTesteCertificados::Padrao().AC().CertificadoDer);
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(v.Referencia, QStringLiteral("#canc1"));
    // The validator returns its messages as a list; an empty one means that the request, signature
    // included, fits the schema.
    EXPECT_EQ(TnValidadorXsd::Validar(envio, TnValidadorXsd::Esquema(QStringLiteral("nfse/FissLex/1.00/nfse.xsd"))),
              QStringList());
}

// How each answer reads: a message list wins over a confirmation; both
// confirmation layouts succeed; anything else is an unknown error.
TEST_F(CancelarNfseAbrasf, RespostasDoCancelamento)
{
    // One answer and the result it must give. Failures expect a null date and successes an empty
    // message, so a field filled by the wrong branch is noticed.
    struct Caso {
        const char* nome;
        QString resposta;
        bool sucesso;
        QString mensagem;
        QDateTime data;
    };
    const QDateTime dia(QDate(2019, 3, 20), QTime(8, 0));
    // The first case carries both a message list and a dated confirmation, and must fail without
    // reporting the date. The fourth holds a confirmation that would succeed under
    // CancelarNfseResposta, which shows that the root element is required. The last has a list
    // element with no message in it, so there is no text to report and the generic error is used.
    const QList<Caso> casos{
        {"lista e confirmação",
         QStringLiteral("<CancelarNfseResposta><ListaMensagemRetorno><MensagemRetorno><Codigo>E79</Codigo><Mensagem>NFS-e já "
                        "cancelada</Mensagem></MensagemRetorno></ListaMensagemRetorno><RetCancelamento><Confirmacao>"
                        "<DataHora>2019-03-20T08:00:00</DataHora></Confirmacao></RetCancelamento></CancelarNfseResposta>"),
         false, QStringLiteral("NFS-e já cancelada"), QDateTime()},
        {"RetCancelamento",
         QStringLiteral("<CancelarNfseResposta><RetCancelamento><NfseCancelamento><Confirmacao><Pedido/>"
                        "<DataHora>2019-03-20T08:00:00</DataHora></Confirmacao></NfseCancelamento></RetCancelamento>"
                        "</CancelarNfseResposta>"),
         true, QString(), dia},
        {"Cancelamento",
         QStringLiteral("<CancelarNfseResposta><Cancelamento><Confirmacao><Pedido/><DataHoraCancelamento>2019-03-20T08:00:00"
                        "</DataHoraCancelamento></Confirmacao></Cancelamento></CancelarNfseResposta>"),
         true, QString(), dia},
        {"sem CancelarNfseResposta",
         QStringLiteral("<OutraResposta><Cancelamento><Confirmacao><DataHoraCancelamento>2019-03-20T08:00:00"
                        "</DataHoraCancelamento></Confirmacao></Cancelamento></OutraResposta>"),
         false, QStringLiteral("Erro desconhecido"), QDateTime()},
        {"lista vazia", QStringLiteral("<CancelarNfseResposta><ListaMensagemRetorno/></CancelarNfseResposta>"), false,
         QStringLiteral("Erro desconhecido"), QDateTime()},
    };
    // One canceller reads all the answers in turn, so nothing may remain from an earlier one: the
    // date of the third case must not appear in the fourth.
    auto c = Cancelador();
    for (const Caso& k : casos) {
        m_servidor.Responder(QString(), QString(), cancAbrasfResposta(k.resposta));
        const TRetornoWS r = c->Cancelar(cancAbrasfNfse("901"));
        EXPECT_EQ(r.Sucesso, k.sucesso) << k.nome;
        EXPECT_EQ(r.Mensagem, k.mensagem) << k.nome;
        // For the failures both sides are invalid QDateTime values, which Qt treats as equal, so
        // the check also proves that no date was set.
        EXPECT_EQ(r.DataCancelamento, k.data) << k.nome;
    }
}

// An NFS-e without number is refused before anything is sent.
TEST_F(CancelarNfseAbrasf, SemNumeroNadaEnvia)
{
    auto c = Cancelador();
    // This canceller reports the missing number by exception, while the object-model adapter
    // further down returns a failed result for it. Callers have to handle both forms.
    EXPECT_THROW(c->Cancelar(cancAbrasfNfse("")), ENumeroNFSe);
    EXPECT_TRUE(m_servidor.Requisicoes().isEmpty());
}

namespace {

// A subclass with the office's certificate choice given.
template <class T>
class CancAbrasfSub : public T {
public:
    using T::T;
    // Public so that the test can set it while the concrete type is still known, before the object
    // is held through a pointer to the generic canceller.
    QString Certificado;
protected:
    QString PegarCertificadoEscritorio() override { return Certificado; }
};

// Like cancAbrasfResposta, but with the operation and result elements chosen by the caller:
// "CancelarNfseV3Response" and "return" give <ns2:CancelarNfseV3Response
// xmlns:ns2="urn:r"><return>. Each arg() applies only to its own literal, before the pieces are
// joined, so a percent sign in the content is never taken for a placeholder.
TnRespostaTeste cancAbrasfRetorno(const char* operacao, const char* elemento, const QString& conteudo)
{
    return TnRespostaTeste::Texto(QStringLiteral("<S:Envelope xmlns:S=\"") + SnSoap11Envelope
                                  + QStringLiteral("\"><S:Body><ns2:%1 xmlns:ns2=\"urn:r\"><%2>")
                                        .arg(QLatin1String(operacao), QLatin1String(elemento))
                                  + conteudo.toHtmlEscaped()
                                  + QStringLiteral("</%2></ns2:%1></S:Body></S:Envelope>")
                                        .arg(QLatin1String(operacao), QLatin1String(elemento)));
}

} // namespace

// The three subclasses: the one-line ABRASF 2 request (Id "cancelar", code
// "2"), signed into Pedido, valid against its schema where there is one, sent
// through each one's service; the answer named by NFS-e, RPS and series.
TEST_F(CancelarNfseAbrasf, SubclassesAbrasf2)
{
    // Replaces the configuration written by SetUp, since these services use other keys. The action
    // urn:gov is expected only from GovDigital; Coplan must send its own action in spite of this
    // setting, and PR0350 must find its answer in "return" although outputXML is configured here.
    ExecutarOutroDesktop("UPDATE CFGNFSE SET CONFIGURACOES = ?",
                         {QStringLiteral("URLCancelamento=%1\r\nSoapActionCancelarNfse=urn:gov\r\n"
                                         "ElementoRetornoCancelamento=outputXML")
                              .arg(m_servidor.Url(QStringLiteral("/cancelar")))});
    const QString confirmacao = QStringLiteral(
        "<CancelarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><RetCancelamento><NfseCancelamento><Confirmacao>"
        "<Pedido/><DataHora>2019-03-20T08:00:00</DataHora></Confirmacao></NfseCancelamento></RetCancelamento>"
        "</CancelarNfseResposta>");
    auto& certs = TnTesteCertificados::Padrao();
    const QString cert = GuardarCertificadoNaSessao(TnCertificadoA1::AbrirConteudo(
        certs.Pkcs12(certs.ClientePadrao(), QStringLiteral("1234"), false), QStringLiteral("1234"), QStringLiteral("s.pfx")));
    // Describes one subclass: how to build it, what the server answers and where its request is to
    // be found. An empty xsd or acao means that the corresponding check is skipped.
    struct Caso {
        const char* nome;
        // A function and not an object, so that each canceller is created inside the loop, after
        // the configuration has been changed and the answer programmed.
        std::function<std::unique_ptr<TTarvoCancelarNfseAbrasfGenerico>()> criar;
        TnRespostaTeste resposta;
        const char* parametro;  // where the server finds the request
        QString xsd;            // empty: no published schema
        QString acao;
    };
    // The parameter keeps the concrete type, which is needed to reach Certificado; the result
    // holds the object by its base class and owns it.
    const auto criar = [&](auto* p) {
        p->Certificado = cert;
        return std::unique_ptr<TTarvoCancelarNfseAbrasfGenerico>(p);
    };
    // The lambdas capture local variables by reference, so this list must not be used beyond the
    // test body.
    const QList<Caso> casos{
        {"PR0350", [&] { return criar(new CancAbrasfSub<TTarvoCancelarNfsePR0350>(1, Log(), &m_doc)); },
         cancAbrasfRetorno("CancelarNfseV3Response", "return", confirmacao), "arg1", QString(), QString()},
        {"Coplan", [&] { return criar(new CancAbrasfSub<TTarvoCancelarNfseCoplan>(1, Log(), &m_doc)); },
         cancAbrasfRetorno("CANCELARNFSEResponse", "outputXML", confirmacao), "nfseDadosMsg",
         TnValidadorXsd::Esquema(QStringLiteral("nfse/Coplan/2.01/nfse.xsd")),
         QStringLiteral("Tributarioaction/ANFSE_WEB_SERVICE.CANCELARNFSE")},
        {"GovDigital", [&] { return criar(new CancAbrasfSub<TTarvoCancelarNfseGovDigitalWS>(1, Log(), &m_doc)); },
         cancAbrasfRetorno("CancelarNfseResponse", "outputXML", confirmacao), "nfseDadosMsg",
         TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/2.02/nfse_v202.xsd")), QStringLiteral("urn:gov")},
    };
    for (const Caso& k : casos) {
        m_servidor.Responder(QString(), QString(), k.resposta);
        auto c = k.criar();
        TNFSeGerada n = cancAbrasfNfse("901");
        // Blanks around the series are deliberate: " 1 " has to appear as "Serie_1" in the file
        // name checked below.
        n.SerieRps = QStringLiteral(" 1 ");
        const TRetornoWS r = c->Cancelar(n);
        EXPECT_TRUE(r.Sucesso) << k.nome << " " << r.Mensagem.toStdString();
        EXPECT_EQ(r.ArquivoRetorno, QDir(Log()).filePath(QStringLiteral("Cancelar_Nfse_901_Rps_15_Serie_1_response.xml")))
            << k.nome;
        if (!k.acao.isEmpty()) {
            EXPECT_EQ(m_servidor.Ultima().SoapAction, k.acao) << k.nome;
        }

        TnXMLDocument d;
        d.LoadFromXML(m_servidor.Ultima().Texto());
        // In these services the request is the text of a parameter element, so the envelope is
        // parsed first and Text() gives the request back as markup. Cutting it from the raw body,
        // as in the first test, would not undo any escaping.
        const QString pedido = TnXmlUtils::PegarNodePorNome(d.DocumentElement(), QLatin1String(k.parametro)).Text();
        // The expected piece runs up to the opening of Signature, directly after the closing
        // InfPedidoCancelamento. This fixes the signature's place as the next sibling of the
        // signed element. Only a part is compared, so what comes before it is left open.
        EXPECT_TRUE(pedido.contains(QStringLiteral("<InfPedidoCancelamento Id=\"cancelar\"><IdentificacaoNfse><Numero>901"
                                                   "</Numero><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>"
                                                   "4455</InscricaoMunicipal><CodigoMunicipio>4106902</CodigoMunicipio>"
                                                   "</IdentificacaoNfse><CodigoCancelamento>2</CodigoCancelamento>"
                                                   "</InfPedidoCancelamento><Signature")))
            << k.nome << " " << pedido.toStdString();
        const TnVerificacaoXml v = VerificarAssinaturaXml(pedido, certs.AC().CertificadoDer);
        EXPECT_TRUE(v.Valida) << k.nome << " " << v.Erro.toStdString();
        EXPECT_EQ(v.Referencia, QStringLiteral("#cancelar")) << k.nome;
        if (!k.xsd.isEmpty()) {
            // A missing schema file stops here with its path, so it is not mistaken for a request
            // that fails validation.
            ASSERT_TRUE(QFile::exists(k.xsd)) << k.xsd.toStdString();
            EXPECT_EQ(TnValidadorXsd::Validar(pedido, k.xsd), QStringList()) << k.nome;
        }
    }
}

// ==== the object-model adapter

namespace {

// A provider's canceller that answers as told and records the request.
class CancObjProvedor : public TnCanceladorNfse {
public:
    // The record is static because the adapter takes ownership of the provider and destroys it;
    // the test reads the request after the object is gone. Each Exec overwrites it, so only the
    // last request remains.
    static TnCanceladorNfseRequest& Pedido()
    {
        static TnCanceladorNfseRequest p;
        return p;
    }
    // Static, so it keeps growing for as long as the program runs. Tests must compare it with a
    // value taken beforehand, not with a fixed number.
    static int& Chamadas()
    {
        static int n = 0;
        return n;
    }
    // Counts destructor runs, which shows that the adapter releases the canceller it was given.
    // Like Chamadas, it is meaningful only as a difference.
    static int& Liberados()
    {
        static int n = 0;
        return n;
    }
    static bool& ComConfiguracao()
    {
        static bool c = false;
        return c;
    }
    explicit CancObjProvedor(TnCanceladorNfseResponse r) : m_r(std::move(r)) {}
    ~CancObjProvedor() override { ++Liberados(); }
    TnCanceladorNfseResponse Exec(const TnCanceladorNfseRequest& request) override
    {
        ++Chamadas();
        // The request is copied, and with it the CfgNfse pointer. Whether it was set is noted from
        // the original, then the copy's pointer is cleared, because the record outlives the call
        // and the configuration may not.
        Pedido() = request;
        ComConfiguracao() = request.CfgNfse != nullptr;
        Pedido().CfgNfse = nullptr;
        return m_r;
    }
private:
    TnCanceladorNfseResponse m_r;
};

// Varies only what decides the outcome. Content, date and complement are the same for all cases,
// so they must come through on failure too. The content is JSON even when the extension is empty,
// which shows that the file name follows the extension and not the content.
TnCanceladorNfseResponse cancObjResposta(bool sucesso, bool solicitacao, const char* extensao, QStringList erros)
{
    TnCanceladorNfseResponse r;
    r.Sucesso = sucesso;
    r.SomenteSolicitacao = solicitacao;
    r.ExtensaoArquivo = QString::fromLatin1(extensao);
    r.Erros = std::move(erros);
    r.Conteudo = QStringLiteral("{\"resposta\":1}");
    r.DataCancelamento = QDateTime(QDate(2019, 3, 20), QTime(8, 0));
    r.ComplementoStatus = QStringLiteral("aguardando");
    return r;
}

} // namespace

// Each outcome of the provider's canceller as the cancellation process reads
// it, and the answer file it leaves.
TEST_F(CancelarNfseAbrasf, AdaptadorDoModeloDeObjetos)
{
    struct Caso {
        const char* nome;
        TnCanceladorNfseResponse resposta;
        bool sucesso;
        QString status, mensagem, arquivo;
    };
    // A successful request that is only a solicitation gives status "3"; the other outcomes leave
    // the status empty. With two errors the first becomes the message, and without any the generic
    // text is used. An empty extension gives ".xml".
    const QList<Caso> casos{
        {"só solicitação", cancObjResposta(true, true, "", {}), true, QStringLiteral("3"), QString(),
         QStringLiteral("Cancelar_Nfse_901.xml")},
        {"json", cancObjResposta(true, false, "json", {}), true, QString(), QString(), QStringLiteral("Cancelar_Nfse_901.json")},
        {"dois erros", cancObjResposta(false, false, "", {QStringLiteral("E1 - primeiro"), QStringLiteral("E2 - segundo")}),
         false, QString(), QStringLiteral("E1 - primeiro"), QStringLiteral("Cancelar_Nfse_901.xml")},
        {"falha sem erros", cancObjResposta(false, false, "", {}), false, QString(), QStringLiteral("Erro desconhecido"),
         QStringLiteral("Cancelar_Nfse_901.xml")},
    };
    for (const Caso& k : casos) {
        // Three of the four cases write Cancelar_Nfse_901.xml. Without removing the folder, a file
        // left by an earlier case could satisfy the checks below.
        QDir(Log()).removeRecursively();
        const int liberados = CancObjProvedor::Liberados();
        {
            TTarvoDPCancelarNfseObj a(1, Log(), &m_doc);
            // Ownership passes to the adapter here. The enclosing block ends the adapter's life,
            // so the release can be counted right after it.
            a.SetCancelador(std::make_unique<CancObjProvedor>(k.resposta));
            const TRetornoWS r = a.Cancelar(cancAbrasfNfse("901"));
            EXPECT_EQ(r.Sucesso, k.sucesso) << k.nome;
            EXPECT_EQ(r.Status, k.status) << k.nome;
            EXPECT_EQ(r.Mensagem, k.mensagem) << k.nome;
            EXPECT_EQ(r.ComplementoStatus, QStringLiteral("aguardando")) << k.nome;
            EXPECT_EQ(r.ArquivoRetorno, QDir(Log()).filePath(k.arquivo)) << k.nome;
            QFile f(r.ArquivoRetorno);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << k.nome;
            // The provider's content must be stored byte for byte, also when the file is named
            // ".xml" and holds JSON.
            EXPECT_EQ(f.readAll(), QByteArray("{\"resposta\":1}")) << k.nome;
        }
        EXPECT_EQ(CancObjProvedor::Liberados(), liberados + 1) << k.nome;
    }
    // These are the values of the last case. All cases send the same NFS-e, so one look at the
    // final record is enough.
    const TnCanceladorNfseRequest& p = CancObjProvedor::Pedido();
    EXPECT_EQ(p.CodigoEscrit, 1);
    EXPECT_EQ(p.CnpjEscrit, QStringLiteral("11222333000181"));
    EXPECT_EQ(p.InscrMunicipalEscrit, QStringLiteral("4455"));
    EXPECT_EQ(p.CodigoMunicipioEscrit, QString());  // an office without establishment
    EXPECT_EQ(p.CodigoMunicipioNota, QStringLiteral("4106902"));
    EXPECT_EQ(p.NfseResumo.NfseNumero, QStringLiteral("901"));
    // The RPS number is text in the NFS-e ("15") and a number in the request, so this also covers
    // the conversion.
    EXPECT_EQ(p.NfseResumo.NumeroNS, 15);
    EXPECT_EQ(p.NfseResumo.SerieNS, QStringLiteral("1"));
    EXPECT_EQ(p.Certificado, QString());
    EXPECT_EQ(p.PastaLogs, Log());
    EXPECT_TRUE(CancObjProvedor::ComConfiguracao());
}

// An NFS-e number of blanks: refused naming RPS and series, nothing asked
// and no file; the office's municipality goes as its RAIS code.
TEST_F(CancelarNfseAbrasf, AdaptadorSemNumeroEMunicipio)
{
    TTarvoDPCancelarNfseObj a(1, Log(), &m_doc);
    a.SetCancelador(std::make_unique<CancObjProvedor>(cancObjResposta(true, false, "", {})));
    // Taken before the call because the counter is shared with the other tests of this program.
    const int chamadas = CancObjProvedor::Chamadas();
    TNFSeGerada n = cancAbrasfNfse("   ");
    const TRetornoWS r = a.Cancelar(n);
    EXPECT_FALSE(r.Sucesso);
    EXPECT_EQ(r.Mensagem, QStringLiteral("RPS nº 15 série 1 não possui o número de NFS-e informado no complemento"));
    EXPECT_EQ(r.ArquivoRetorno, QString());
    EXPECT_EQ(CancObjProvedor::Chamadas(), chamadas);
    EXPECT_FALSE(QDir(Log()).exists());

    // The row has both a RAIS code and a federal code, with different values, so the check below
    // can tell which one is returned.
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "PR"}, {"CODIGOMUNIC", 20}, {"NOMEMUNIC", "Curitiba"}, {"CODIGORAIS", 7535},
                               {"CODIGOFEDERAL", 4106902}});
    InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Contábil Um"},
                           {"INSCRFEDERAL", "11.222.333/0001-81"}, {"SIGLAESTADO", "PR"}, {"CODIGOMUNIC", 20}});
    // Completes the chain from office 1 to establishment 1 of company 1, from there to
    // municipality 20 of PR, and so to 7535.
    ExecutarOutroDesktop("UPDATE ESCRITORIO SET CODIGOEMPRESA = 1, CODIGOESTAB = 1 WHERE CODIGOESCRIT = 1");
    EXPECT_EQ(a.PegarCodigoMunicipioEscrit(), QStringLiteral("7535"));
}

// The factory gives each system its canceller.
TEST_F(CancelarNfseAbrasf, CanceladoresPelaFabrica)
{
    // Systems are passed explicitly, so the office's own SISTEMANFSE (51) plays no part in the
    // call. The returned object lives only until the end of each check, long enough for the cast
    // to test its class.
    const auto e = [this](int sistema) { return TnNfseFactory::PegarClasseCancelarNfse(sistema, 1, Log(), &m_doc); };
    EXPECT_NE(dynamic_cast<TTarvoCancelarNfsePR0350*>(e(74).get()), nullptr);
    EXPECT_NE(dynamic_cast<TTarvoCancelarNfseCoplan*>(e(126).get()), nullptr);
    EXPECT_NE(dynamic_cast<TTarvoCancelarNfseGovDigitalWS*>(e(17).get()), nullptr);
    EXPECT_NE(dynamic_cast<TTarvoCancelarNfseIssWeb*>(e(44).get()), nullptr);
    EXPECT_NE(dynamic_cast<TTarvoCancelarNfseConam*>(e(47).get()), nullptr);
    EXPECT_NE(dynamic_cast<TTarvoCancelarNfseDBSeller*>(e(59).get()), nullptr);
}
