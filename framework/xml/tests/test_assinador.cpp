#include "nTestes.h"
#include "nTesteCertificados.h"
#include "nVerificadorXmlSec.h"

#include "xml/nAssinador.h"
#include "xml/nCertificadoA1.h"

#include <QRegularExpression>

namespace {

const QString DsigAbertura = QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">");

// The identifier of the default client certificate, opened from a file in the
// older ciphers as most exported files are.
QString CertAssinador()
{
    static const QString id = [] {
        auto& certs = TnTesteCertificados::Padrao();
        const QByteArray pfx = certs.Pkcs12(certs.ClientePadrao(), QStringLiteral("1234"), true);
        return GuardarCertificadoNaSessao(
            TnCertificadoA1::AbrirConteudo(pfx, QStringLiteral("1234"), QStringLiteral("teste.pfx")));
    }();
    return id;
}

QByteArray AcAssinador() { return TnTesteCertificados::Padrao().AC().CertificadoDer; }

QString MsgAssinador(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EnException& e) {
        return e.Message();
    }
    return QStringLiteral("<nada foi lançado>");
}

// One ABRASF 2 declaration: the inner Rps repeats the outer name on purpose.
QString DeclaracaoAssinador(int n, const QString& valor)
{
    return QStringLiteral("<InfDeclaracaoPrestacaoServico  Id=\"rps%1\"\r\n     >"
                          "<Rps Id=\"r%1\"><IdentificacaoRps><Numero>%1</Numero><Serie>A</Serie><Tipo>1</Tipo>"
                          "</IdentificacaoRps><DataEmissao>2024-03-0%1</DataEmissao><Status>1</Status></Rps>"
                          "<Competencia>2024-03-01</Competencia><Servico><Valores>"
                          "<ValorServicos>%2</ValorServicos></Valores>"
                          "<Discriminacao>Honorários contábeis &amp; folha &#231;</Discriminacao>"
                          "</Servico></InfDeclaracaoPrestacaoServico>")
        .arg(n)
        .arg(valor);
}

// A lot of three, written with the irregularities callers hand over: a
// declaration naming UTF-16, CRLF line ends, blanks between attributes,
// prefixes, a comment. `fimRps2` receives the position of the end tag of
// the second outer Rps.
QString LoteAssinador(qsizetype* fimRps2 = nullptr)
{
    QString t = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
                               "<ns1:EnviarLoteRpsSincronoEnvio   xmlns:ns1=\"http://www.abrasf.org.br/nfse.xsd\""
                               "  xmlns=\"http://www.abrasf.org.br/nfse.xsd\" >\r\n"
                               "  <LoteRps Id='lote1'  versao=\"2.02\"><NumeroLote>7</NumeroLote>"
                               "<!-- três RPS -->\r\n"
                               "    <ListaRps>\r\n");
    for (int i = 1; i <= 3; ++i) {
        t += QStringLiteral("      <Rps>") + DeclaracaoAssinador(i, QStringLiteral("%1.00").arg(i * 100)) +
             QStringLiteral("\r\n      ");
        if (i == 2 && fimRps2)
            *fimRps2 = t.size();
        t += QStringLiteral("</Rps>\r\n");
    }
    t += QStringLiteral("    </ListaRps>\r\n  </LoteRps>\r\n</ns1:EnviarLoteRpsSincronoEnvio>\r\n");
    return t;
}

const QString ElementoRps2 = QStringLiteral("XPath:(//*[local-name()=\"InfDeclaracaoPrestacaoServico\"])[2]");
const QString PaiRps2 = QStringLiteral("XPath:(//*[local-name()=\"ListaRps\"]/*[local-name()=\"Rps\"])[2]");

// The inserted Signature of `assinado` at `pos`, checked to leave the text
// around it as `original` was.
QString SignatureInserida(const QString& original, const QString& assinado, qsizetype pos)
{
    const qsizetype tam = assinado.size() - original.size();
    EXPECT_GT(tam, 0);
    EXPECT_EQ(assinado.left(pos), original.left(pos));
    EXPECT_EQ(assinado.mid(pos + tam), original.mid(pos));
    return assinado.mid(pos, tam);
}

} // namespace

// The check of the lot: the second declaration signed into the second Rps of
// the list; the text around the Signature is the input, byte for byte; xmlsec
// verifies it, and a value changed afterwards fails.
TEST(Assinador, LoteDeTresSegundaDeclaracaoNoSegundoRps)
{
    qsizetype fim = -1;
    const QString lote = LoteAssinador(&fim);
    const QString r = nAssinador::AssinarXml2(lote, ElementoRps2, CertAssinador(), PaiRps2, QString());

    const QString sig = SignatureInserida(lote, r, fim);
    EXPECT_TRUE(sig.startsWith(DsigAbertura)) << sig.left(80).toStdString();
    EXPECT_TRUE(sig.endsWith(QLatin1String("</Signature>")));
    EXPECT_FALSE(sig.contains(QLatin1Char('\n')));
    EXPECT_TRUE(sig.contains(QLatin1String("<Reference URI=\"#rps2\">")));
    for (const char* alg : {"<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>",
                            "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>",
                            "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>",
                            "<Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
                            "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"})
        EXPECT_TRUE(sig.contains(QLatin1String(alg))) << alg;

    const TnVerificacaoXml v = VerificarAssinaturaXml(r, AcAssinador());
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(v.Referencia, QStringLiteral("#rps2"));
    EXPECT_EQ(QByteArray::fromBase64(v.Certificado.toLatin1()), TnTesteCertificados::Padrao().ClientePadrao().CertificadoDer);

    // Changed inside the signed declaration: refused; outside it: still valid.
    QString dentro = r;
    dentro.replace(QLatin1String("<ValorServicos>200.00</ValorServicos>"), QLatin1String("<ValorServicos>200.01</ValorServicos>"));
    ASSERT_NE(dentro, r);
    EXPECT_FALSE(VerificarAssinaturaXml(dentro, AcAssinador()).Valida);
    QString fora = r;
    fora.replace(QLatin1String("<ValorServicos>100.00</ValorServicos>"), QLatin1String("<ValorServicos>100.01</ValorServicos>"));
    ASSERT_NE(fora, r);
    EXPECT_TRUE(VerificarAssinaturaXml(fora, AcAssinador()).Valida);
}

// A transmitter signs each declaration and then the lot, every call taking the
// text the previous one returned: all four signatures verify, each in its
// place, and the text outside them is still the lot as built.
TEST(Assinador, DeclaracoesELoteEmSequencia)
{
    const QString lote = LoteAssinador();
    QString t = lote;
    for (int i = 1; i <= 3; ++i)
        t = nAssinador::AssinarXml2(
            t, QStringLiteral("XPath:(//*[local-name()=\"InfDeclaracaoPrestacaoServico\"])[%1]").arg(i),
            CertAssinador(), QStringLiteral("XPath:(//*[local-name()='ListaRps']/*[local-name()='Rps'])[%1]").arg(i),
            QStringLiteral("TransformEnvelopedSignature"));
    t = nAssinador::AssinarXml2(t, QStringLiteral("LoteRps"), CertAssinador(),
                                QStringLiteral("XPath://*[local-name()=\"EnviarLoteRpsSincronoEnvio\"]"), QString());
    ASSERT_EQ(ContarAssinaturasXml(t), 4);
    const char* refs[] = {"#rps1", "#rps2", "#rps3", "#lote1"};
    for (int i = 0; i < 4; ++i) {
        const TnVerificacaoXml v = VerificarAssinaturaXml(t, AcAssinador(), i);
        EXPECT_TRUE(v.Valida) << i << " " << v.Erro.toStdString();
        EXPECT_EQ(v.Referencia, QString::fromLatin1(refs[i]));
    }
    QString semAssinaturas = t;
    semAssinaturas.remove(QRegularExpression(QStringLiteral("<Signature xmlns=.*?</Signature>")));
    EXPECT_EQ(semAssinaturas, lote);
    // Each declaration's Signature follows it inside its Rps; the lot's is the
    // root's last child.
    EXPECT_EQ(t.count(QRegularExpression(QStringLiteral("</InfDeclaracaoPrestacaoServico>\\r\\n      <Signature xmlns=.*?</Signature></Rps>"))), 3);
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("</LoteRps>\\r\\n<Signature xmlns=[^\\n]*</Signature></ns1:EnviarLoteRpsSincronoEnvio>\\r\\n$"))));
}

// How the element and the parent are named, and where the signature goes.
TEST(Assinador, ElementoEPaiPorNomeOuXPath)
{
    const QString doc = QStringLiteral(
        "<CancelarNfseEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\" xmlns:p=\"urn:p\"><Pedido>"
        "<p:InfPedidoCancelamento id=\"canc1\"><Numero>1</Numero></p:InfPedidoCancelamento>"
        "<InfPedidoCancelamento Id=\"canc2\"><Numero>2</Numero></InfPedidoCancelamento>"
        "<Extra/></Pedido></CancelarNfseEnvio>");
    const qsizetype fimPedido = doc.indexOf(QLatin1String("</Pedido>"));
    const qsizetype fimRaiz = doc.indexOf(QLatin1String("</CancelarNfseEnvio>"));
    struct Caso {
        QString elemento, pai;
        qsizetype pos;
        const char* referencia;
    };
    const Caso casos[] = {
        // a plain name: the first of that local name, whatever its prefix
        {QStringLiteral("InfPedidoCancelamento"), QString(), fimPedido, "#canc1"},
        // a prefixed name: as written
        {QStringLiteral("p:InfPedidoCancelamento"), QString(), fimPedido, "#canc1"},
        {QStringLiteral("XPath://*[local-name()='InfPedidoCancelamento'][2]"),
         QStringLiteral("XPath://*[local-name()=\"Pedido\"]"), fimPedido, "#canc2"},
        // the document's prefixes are known to the expression
        {QStringLiteral("XPath://p:InfPedidoCancelamento"), QStringLiteral("CancelarNfseEnvio"), fimRaiz, "#canc1"},
        // the document element signed into itself; no Id: the whole document
        {QStringLiteral("CancelarNfseEnvio"), QString(), fimRaiz, ""},
    };
    for (const Caso& c : casos) {
        const QString r = nAssinador::AssinarXml2(doc, c.elemento, CertAssinador(), c.pai, QString());
        const QString sig = SignatureInserida(doc, r, c.pos);
        EXPECT_TRUE(sig.startsWith(DsigAbertura)) << c.elemento.toStdString();
        const TnVerificacaoXml v = VerificarAssinaturaXml(r, AcAssinador());
        EXPECT_TRUE(v.Valida) << c.elemento.toStdString() << " " << v.Erro.toStdString();
        EXPECT_EQ(v.Referencia, QString::fromLatin1(c.referencia)) << c.elemento.toStdString();
    }

    // A parent written as an empty-element tag gets an end tag.
    const QString r = nAssinador::AssinarXml2(doc, QStringLiteral("p:InfPedidoCancelamento"), CertAssinador(),
                                              QStringLiteral("Extra"), QString());
    const qsizetype extra = doc.indexOf(QLatin1String("<Extra/>"));
    EXPECT_EQ(r.left(extra), doc.left(extra));
    EXPECT_TRUE(r.mid(extra).startsWith(QStringLiteral("<Extra>") + DsigAbertura));
    EXPECT_TRUE(r.endsWith(QLatin1String("</Signature></Extra></Pedido></CancelarNfseEnvio>")));
    EXPECT_TRUE(VerificarAssinaturaXml(r, AcAssinador()).Valida);

    // AssinarTagXML signs in place, into the element's parent.
    QString t = doc;
    nAssinador::AssinarTagXML(t, QStringLiteral("InfPedidoCancelamento"), CertAssinador());
    EXPECT_EQ(t, nAssinador::AssinarXml2(doc, QStringLiteral("InfPedidoCancelamento"), CertAssinador()));
    SignatureInserida(doc, t, fimPedido);
    EXPECT_TRUE(VerificarAssinaturaXml(t, AcAssinador()).Valida);
}

TEST(Assinador, Transformacoes)
{
    const QString doc = QStringLiteral("<a><b Id=\"x\"><c>1</c><!-- nota --></b></a>");
    struct Caso { const char* lista; QStringList algoritmos; };
    const Caso casos[] = {
        {"TransformEnvelopedSignature;TransformC14N",
         {QStringLiteral("http://www.w3.org/2000/09/xmldsig#enveloped-signature"),
          QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315")}},
        // the enveloped transform first, whatever the order of the list
        {"TransformExcC14NWithComments;TransformEnvelopedSignature",
         {QStringLiteral("http://www.w3.org/2000/09/xmldsig#enveloped-signature"),
          QStringLiteral("http://www.w3.org/2001/10/xml-exc-c14n#WithComments")}},
        {"TransformEnvelopedSignature", {QStringLiteral("http://www.w3.org/2000/09/xmldsig#enveloped-signature")}},
    };
    for (const Caso& c : casos) {
        const QString r =
            nAssinador::AssinarXml2(doc, QStringLiteral("b"), CertAssinador(), QString(), QString::fromLatin1(c.lista));
        QStringList achados;
        const QRegularExpression re(QStringLiteral("<Transform Algorithm=\"([^\"]+)\"/>"));
        for (auto it = re.globalMatch(r); it.hasNext();)
            achados << it.next().captured(1);
        EXPECT_EQ(achados, c.algoritmos) << c.lista;
        EXPECT_TRUE(VerificarAssinaturaXml(r, AcAssinador()).Valida) << c.lista;
    }
}

// Errors name what is wrong: the line of malformed text, the element, the
// transform, the certificate.
TEST(Assinador, Erros)
{
    const QString doc = QStringLiteral("<a>\n<b Id=\"x\">1</b>\n</a>");
    EXPECT_TRUE(MsgAssinador([&] {
                    nAssinador::AssinarXml2(QStringLiteral("<a>\n<b>\n</c></a>"), QStringLiteral("b"),
                                            CertAssinador());
                }).startsWith(QStringLiteral("O XML a assinar não é válido (linha 3): ")));
    EXPECT_EQ(MsgAssinador([&] { nAssinador::AssinarXml2(doc, QStringLiteral("InfRps"), CertAssinador()); }),
              QStringLiteral("O elemento \"InfRps\" não foi encontrado no XML a assinar."));
    EXPECT_EQ(MsgAssinador([&] { nAssinador::AssinarXml2(doc, QStringLiteral("x:b"), CertAssinador()); }),
              QStringLiteral("O elemento \"x:b\" não foi encontrado no XML a assinar."));
    EXPECT_EQ(MsgAssinador([&] {
                  nAssinador::AssinarXml2(doc, QStringLiteral("b"), CertAssinador(), QStringLiteral("XPath://Rps"));
              }),
              QStringLiteral("O elemento \"XPath://Rps\", onde vai a assinatura, não foi encontrado no XML a assinar."));
    EXPECT_EQ(MsgAssinador([&] {
                  nAssinador::AssinarXml2(doc, QStringLiteral("XPath://b[@Id='x'"), CertAssinador());
              }),
              QStringLiteral("A expressão XPath \"//b[@Id='x'\" do XML a assinar é inválida."));
    EXPECT_EQ(MsgAssinador([&] {
                  nAssinador::AssinarXml2(doc, QStringLiteral("b"), CertAssinador(), QString(),
                                          QStringLiteral("TransformEnvelopedSignature;TransformXslt"));
              }),
              QStringLiteral("A transformação \"TransformXslt\" da assinatura é desconhecida."));
    EXPECT_EQ(MsgAssinador([&] { nAssinador::AssinarXml2(doc, QStringLiteral("b"), QString()); }),
              QStringLiteral("Nenhum certificado digital foi informado para assinar o XML."));
    EXPECT_EQ(MsgAssinador([&] { nAssinador::AssinarXml2(doc, QStringLiteral("b"), QStringLiteral("A1:XYZ:1")); }),
              QStringLiteral("O certificado digital \"A1:XYZ:1\" não é conhecido: escolha novamente o certificado."));

    // A certificate whose file will not open: the resolver's message names it.
    RegistrarResolvedorCertificado(QStringLiteral("A1:TESTEARQ:"), [](const QString&) {
        auto& certs = TnTesteCertificados::Padrao();
        const QString arq = certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("certa"), PastaTemporariaTestes(),
                                               QStringLiteral("assinador_senha.pfx"), true);
        return TnCertificadoA1::AbrirArquivo(arq, QStringLiteral("errada"));
    });
    EXPECT_TRUE(MsgAssinador([&] { nAssinador::AssinarXml2(doc, QStringLiteral("b"), QStringLiteral("A1:TESTEARQ:1")); })
                    .endsWith(QStringLiteral("assinador_senha.pfx\" não pôde ser aberto: a senha do certificado está "
                                             "incorreta.")));
    RemoverResolvedorCertificado(QStringLiteral("A1:TESTEARQ:"));

    // A failed call leaves nothing behind: the next call signs the text given.
    const QString r = nAssinador::AssinarXml2(doc, QStringLiteral("b"), CertAssinador());
    EXPECT_TRUE(VerificarAssinaturaXml(r, AcAssinador()).Valida);
}

// The COM signer's stand-in: the certificate choice answers "Nenhum" without
// a choice, the tag signing takes sixteen flags.
TEST(Assinador, AssinadorCOM)
{
    auto a = GetCoDSAssinadorInstancia();
    SetEscolhaCertificadoAssinador({});
    EXPECT_TRUE(a->SelecionarCertificado().contains(QLatin1String("Nenhum")));
    SetEscolhaCertificadoAssinador([] { return QString(); });
    EXPECT_TRUE(a->SelecionarCertificado().contains(QLatin1String("Nenhum")));
    SetEscolhaCertificadoAssinador([] { return CertAssinador(); });
    const QString cert = a->SelecionarCertificado();
    EXPECT_EQ(cert, CertAssinador());
    SetEscolhaCertificadoAssinador({});

    const QString doc = QStringLiteral("<p:ConsultarLoteRpsEnvio xmlns:p=\"urn:giss\"><p:Prestador Id=\"pr\">"
                                       "<p:Cnpj>1</p:Cnpj></p:Prestador><p:Protocolo>9</p:Protocolo>"
                                       "</p:ConsultarLoteRpsEnvio>");
    std::array<bool, 16> opcoes{};
    opcoes[8] = opcoes[10] = opcoes[15] = true;
    const QString r = a->AssinarTag(doc, QStringLiteral("p:Prestador"), cert, opcoes);
    SignatureInserida(doc, r, doc.indexOf(QLatin1String("</p:ConsultarLoteRpsEnvio>")));
    const TnVerificacaoXml v = VerificarAssinaturaXml(r, AcAssinador());
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(v.Referencia, QStringLiteral("#pr"));
}

// The expressions transmitters write are answered without libxml2's XPath;
// the element chosen must be the one XPath chooses: the same expression
// written so that only libxml2 evaluates it signs the same element (an RSA
// PKCS#1 signature of the same text is the same text).
TEST(Assinador, ExpressoesUsuaisComoXPath)
{
    const QString lote = LoteAssinador();
    struct Caso { const char* usual; const char* xpath; };
    const Caso casos[] = {
        // the second Rps of the document is the inner one of the first declaration
        {"(//*[local-name()=\"Rps\"])[2]", "(//*[local-name()=\"Rps\"])[position()=2]"},
        {"( //*[ local-name()='ListaRps' ]/*[local-name()='Rps'] )[ 3 ]",
         "(//*[local-name()='ListaRps']/*[local-name()='Rps'])[position()=3]"},
        {"//*[local-name()=\"InfDeclaracaoPrestacaoServico\"]",
         "//*[local-name()=\"InfDeclaracaoPrestacaoServico\"][position()=1]"},
        {"(//*[local-name()=\"Rps\"]/*[local-name()=\"InfDeclaracaoPrestacaoServico\"])[3]",
         "(//*[local-name()=\"Rps\"]/*[local-name()=\"InfDeclaracaoPrestacaoServico\"])[position()=3]"},
    };
    for (const Caso& c : casos) {
        const QString usual = QStringLiteral("XPath:") + QString::fromUtf8(c.usual);
        const QString xpath = QStringLiteral("XPath:") + QString::fromUtf8(c.xpath);
        // as the element, and as the parent of the first declaration's signature
        EXPECT_EQ(nAssinador::AssinarXml2(lote, usual, CertAssinador(), QString(), QString()),
                  nAssinador::AssinarXml2(lote, xpath, CertAssinador(), QString(), QString()))
            << c.usual;
        EXPECT_EQ(nAssinador::AssinarXml2(lote, QStringLiteral("InfDeclaracaoPrestacaoServico"), CertAssinador(), usual,
                                          QString()),
                  nAssinador::AssinarXml2(lote, QStringLiteral("InfDeclaracaoPrestacaoServico"), CertAssinador(), xpath,
                                          QString()))
            << c.usual;
    }
    // Past the last one: not found, as XPath finds nothing.
    EXPECT_EQ(MsgAssinador([&] {
                  nAssinador::AssinarXml2(lote, QStringLiteral("XPath:(//*[local-name()=\"Rps\"])[7]"), CertAssinador());
              }),
              QStringLiteral("O elemento \"XPath:(//*[local-name()=\"Rps\"])[7]\" não foi encontrado no XML a assinar."));
}
