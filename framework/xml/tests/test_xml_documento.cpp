// The XML document: building with prefixes and namespaces, its one text
// form, loading (and the error that names the document and line), files in
// the encoding they declare.
#include "core/nExceptions.h"
#include "xml/nArquivoXml.h"
#include "xml/nXMLDocument.h"
#include <QFile>
#include <functional>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kNsEnvioDoc = QStringLiteral("http://www.ginfes.com.br/servico_enviar_lote_rps_envio_v03.xsd");
const QString kNsTiposDoc = QStringLiteral("http://www.ginfes.com.br/tipos_v03.xsd");

QString erroXmlDoc(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EnException& e) {
        return e.Message();
    }
    return QString();
}

QByteArray lerBytesDoc(const QString& arquivo)
{
    QFile f(arquivo);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
    return f.readAll();
}

} // namespace

TEST(XmlDocumento, LoteComPrefixosTemUmaFormaDeTexto)
{
    TnXMLDocument doc;
    doc.SetVersion(QStringLiteral("1.0"));
    doc.SetEncoding(QStringLiteral("UTF-16"));
    TnXmlNode raiz = doc.AddChild(QStringLiteral("p:EnviarLoteRpsEnvio"), kNsEnvioDoc);
    raiz.DeclareNamespace(QStringLiteral("p1"), kNsTiposDoc);
    TnXmlNode lote = raiz.AddChild(QStringLiteral("p:LoteRps"));
    lote.ChildNodes(QStringLiteral("p1:NumeroLote")).SetText(QStringLiteral("12"));
    lote.ChildNodes(QStringLiteral("p1:Cnpj")).SetText(QStringLiteral("12345678000195"));
    lote.SetAttribute(QStringLiteral("Id"), QStringLiteral("Lote1"));
    lote.ChildNodes(QStringLiteral("p1:QuantidadeRps"));
    TnXmlNode lista = lote.ChildNodes(QStringLiteral("p1:ListaRps"));
    // Named again: found, not added; its place stays that of the first naming.
    lote.ChildNodes(QStringLiteral("p1:QuantidadeRps")).SetText(QStringLiteral("1"));
    TnXmlNode inf = lista.AddChild(QStringLiteral("p1:Rps")).AddChild(QStringLiteral("p1:InfRps"));
    inf.SetChildValue(QStringLiteral("p1:Discriminacao"), QStringLiteral("Honorários <março> & \"taxas\"\r\nfim"));
    // Unprefixed under a prefixed parent: the parent's namespace, declared as default on it.
    raiz.AddChild(QStringLiteral("Protocolo")).SetText(QStringLiteral("P-1"));

    EXPECT_EQ(doc.XML(),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                             "<p:EnviarLoteRpsEnvio xmlns:p=\"%1\" xmlns:p1=\"%2\">"
                             "<p:LoteRps Id=\"Lote1\"><p1:NumeroLote>12</p1:NumeroLote><p1:Cnpj>12345678000195</p1:Cnpj>"
                             "<p1:QuantidadeRps>1</p1:QuantidadeRps><p1:ListaRps><p1:Rps><p1:InfRps>"
                             "<p1:Discriminacao>Honorários &lt;março&gt; &amp; \"taxas\"&#13;\nfim</p1:Discriminacao>"
                             "</p1:InfRps></p1:Rps></p1:ListaRps></p:LoteRps>"
                             "<Protocolo xmlns=\"%1\">P-1</Protocolo></p:EnviarLoteRpsEnvio>")
                  .arg(kNsEnvioDoc, kNsTiposDoc));
    EXPECT_EQ(inf.ParentNode().ParentNode(), lista);
    EXPECT_EQ(lote.ChildNodes(2).LocalName(), QStringLiteral("QuantidadeRps"));
    EXPECT_EQ(lote.ChildNodes(2).NamespaceURI(), kNsTiposDoc);
    EXPECT_EQ(raiz.FindNode(QStringLiteral("Protocolo")).NamespaceURI(), kNsEnvioDoc);

    // The declaration is the first thing of the text: Parts rewrite its encoding by text.
    QString texto = doc.XML();
    texto.replace(texto.indexOf(QLatin1String("UTF-16")), 6, QStringLiteral("UTF-8"));
    EXPECT_TRUE(texto.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:EnviarLoteRpsEnvio")));
}

TEST(XmlDocumento, NomesENamespaces)
{
    TnXMLDocument semDeclaracao;
    TnXmlNode r = semDeclaracao.AddChild(QStringLiteral("GerarNfseEnvio"));
    r.ChildNodes(QStringLiteral("Rps")).ChildNodes(QStringLiteral("InfDeclaracaoPrestacaoServico")).SetAttribute(
        QStringLiteral("Id"), QStringLiteral("rps1"));
    r.ChildNodes(QStringLiteral("Vazio"));
    EXPECT_EQ(semDeclaracao.XML(),
              QStringLiteral("<GerarNfseEnvio><Rps><InfDeclaracaoPrestacaoServico Id=\"rps1\"/></Rps><Vazio/></GerarNfseEnvio>"));

    // A default namespace given to the root is inherited by unprefixed children.
    TnXMLDocument padrao;
    TnXmlNode env = padrao.AddChild(QStringLiteral("EnviarLoteRpsEnvio"), QStringLiteral("urn:envio"));
    env.DeclareNamespace(QStringLiteral("tc"), QStringLiteral("urn:tipos"));
    env.AddChild(QStringLiteral("LoteRps")).AddChild(QStringLiteral("tc:Cnpj")).SetText(QStringLiteral("1"));
    EXPECT_EQ(padrao.XML(), QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"urn:envio\" xmlns:tc=\"urn:tipos\"><LoteRps>"
                                           "<tc:Cnpj>1</tc:Cnpj></LoteRps></EnviarLoteRpsEnvio>"));
    // A prefix given with another namespace than the bound one is declared again.
    env.AddChild(QStringLiteral("tc:Outro"), QStringLiteral("urn:outro"));
    EXPECT_TRUE(padrao.XML().contains(QStringLiteral("<tc:Outro xmlns:tc=\"urn:outro\"/>")));

    // A prefix bound nowhere is refused, naming it; nothing is added.
    const QString msg = erroXmlDoc([&] { env.AddChild(QStringLiteral("x:Cnpj")); });
    EXPECT_TRUE(msg.contains(QStringLiteral("\"x\""))) << msg.toStdString();
    EXPECT_EQ(env.ChildCount(), 2);
    // One root only.
    EXPECT_FALSE(erroXmlDoc([&] { padrao.AddChild(QStringLiteral("Outra")); }).isEmpty());
}

// The escapes of the one text form, in text and in attribute values, and a
// namespace name holding a double quote (written in single quotes).
TEST(XmlDocumento, EscapesDoTextoEDosAtributos)
{
    const struct {
        const char* caso;
        std::function<void(TnXmlNode&)> montar;   // on the root <r/>
        const char* esperado;
    } casos[] = {
        {"text", [](TnXmlNode& r) { r.SetText(QStringLiteral("ç<>&\r\n\t\"'€")); }, "<r>ç&lt;&gt;&amp;&#13;\n\t\"'€</r>"},
        {"attribute", [](TnXmlNode& r) { r.SetAttribute(QStringLiteral("a"), QStringLiteral("ç\"<>&\n\r\t'x")); },
         "<r a=\"&#xE7;&quot;&lt;&gt;&amp;&#10;&#13;&#9;'x\"/>"},
        {"plain attribute and empty text",
         [](TnXmlNode& r) {
             r.SetAttribute(QStringLiteral("Id"), QStringLiteral("rps-1 {x}"));
             r.AddChild(QStringLiteral("e")).SetText(QString());
         },
         "<r Id=\"rps-1 {x}\"><e/></r>"},
        {"namespace name with a double quote",
         [](TnXmlNode& r) {
             r.DeclareNamespace(QStringLiteral("p"), QStringLiteral("urn:a\"b"));
             r.AddChild(QStringLiteral("p:e")).SetText(QStringLiteral("1"));
         },
         "<r xmlns:p='urn:a\"b'><p:e>1</p:e></r>"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TnXMLDocument doc;
        TnXmlNode r = doc.AddChild(QStringLiteral("r"));
        c.montar(r);
        EXPECT_EQ(doc.XML(), QString::fromUtf8(c.esperado));
        EXPECT_EQ(r.XML(), QString::fromUtf8(c.esperado));
    }
}

TEST(XmlDocumento, CarregaSemMudarOTextoEFalhaNomeandoDocumentoELinha)
{
    const QString resposta = QStringLiteral(
        "<?xml version='1.0' encoding='utf-8'?>\n"
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
        "  <soap:Body>\n"
        "    <ns2:Resposta xmlns:ns2=\"urn:r\"><![CDATA[<a>1</a>]]><!-- nota --><Vazio/></ns2:Resposta>\n"
        "  </soap:Body>\n"
        "</soap:Envelope>");
    TnXMLDocument doc;
    doc.LoadFromXML(resposta, QStringLiteral("resposta do envio"));
    EXPECT_EQ(doc.Version(), QStringLiteral("1.0"));
    EXPECT_EQ(doc.Encoding(), QStringLiteral("utf-8"));
    // Blanks, CDATA and comments kept; only the declaration's quotes become double.
    QString esperado = resposta;
    esperado.replace(0, esperado.indexOf(u'\n'), QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    esperado.remove(esperado.indexOf(u'\n'), 1);
    EXPECT_EQ(doc.XML(), esperado);
    // Positions count elements only; blanks between them are not children.
    const TnXmlNode body = doc.DocumentElement().ChildNodes(0);
    EXPECT_EQ(body.NodeName(), QStringLiteral("soap:Body"));
    EXPECT_EQ(body.ChildCount(), 1);
    EXPECT_EQ(body.ChildNodes(0).Text(), QStringLiteral("<a>1</a>"));
    EXPECT_TRUE(body.ChildNodes(0).HasChildNodes());
    EXPECT_FALSE(body.ChildNodes(0).ChildNodes(0).HasChildNodes());

    struct TCaso {
        const char* texto;
        int linha;
    };
    for (const TCaso& c : {TCaso{"<a>\n<b>\n</a>", 3}, TCaso{"<a>\n\n\n<b x=1/></a>", 4}, TCaso{"", 1},
                           TCaso{"<?xml version=\"1.0\"?>\n<a></a>\n<b/>", 3}}) {
        TnXMLDocument d;
        const QString msg = erroXmlDoc([&] { d.LoadFromXML(QString::fromUtf8(c.texto), QStringLiteral("Lote_RPS_7.xml")); });
        EXPECT_TRUE(msg.startsWith(QStringLiteral("O XML \"Lote_RPS_7.xml\" está mal formado na linha %1:").arg(c.linha)))
            << c.texto << " -> " << msg.toStdString();
    }
    // A failed load leaves the document as it was.
    const QString antes = doc.XML();
    EXPECT_FALSE(erroXmlDoc([&] { doc.LoadFromXML(QStringLiteral("<x>")); }).isEmpty());
    EXPECT_EQ(doc.XML(), antes);
}

TEST(XmlDocumento, ArquivoNaCodificacaoQueDeclara)
{
    QTemporaryDir pasta;
    const QString corpo = QStringLiteral("<Lote><Nome>Ação — ok</Nome><Obs a=\"€\">ç</Obs></Lote>");

    // Declared ISO-8859-1: one byte a character; a character Latin-1 lacks
    // becomes a character reference, which reads back as itself.
    const QString latin = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") + corpo;
    const QString arqLatin = pasta.filePath(QStringLiteral("sub/latin.xml"));
    GravarTextoNaCodificacaoDeclarada(latin, arqLatin);
    const QByteArray bl = lerBytesDoc(arqLatin);
    EXPECT_EQ(bl, QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Lote><Nome>A\xe7\xe3o &#8212; ok</Nome>"
                             "<Obs a=\"&#8364;\">\xe7</Obs></Lote>"));
    TnXMLDocument lido;
    lido.LoadFromFile(arqLatin);
    EXPECT_EQ(lido.Encoding(), QStringLiteral("ISO-8859-1"));
    EXPECT_EQ(lido.DocumentElement().ChildValues(QStringLiteral("Nome")), QStringLiteral("Ação — ok"));
    EXPECT_EQ(lido.DocumentElement().FindNode(QStringLiteral("Obs")).Attribute(QStringLiteral("a")), QStringLiteral("€"));

    // Declared UTF-16: little-endian with its mark. Declared UTF-8 or nothing: UTF-8 without a mark.
    TnXMLDocument doc;
    doc.LoadFromXML(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") + corpo);
    const QString arq16 = pasta.filePath(QStringLiteral("u16.xml"));
    doc.SaveToFile(arq16);
    const QByteArray b16 = lerBytesDoc(arq16);
    ASSERT_GE(b16.size(), 4);
    EXPECT_EQ(b16.left(4), QByteArray("\xff\xfe<\0", 4));
    TnXMLDocument lido16;
    lido16.LoadFromFile(arq16);
    EXPECT_EQ(lido16.XML(), doc.XML());
    EXPECT_EQ(BytesNaCodificacaoDeclarada(corpo), corpo.toUtf8());
    EXPECT_EQ(BytesNaCodificacaoDeclarada(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + corpo).left(3),
              QByteArray("<?x"));

    // Where a reference is not XML (a CDATA section), the character is refused, naming file and line.
    const QString msg = erroXmlDoc([] {
        BytesNaCodificacaoDeclarada(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a><![CDATA[—]]></a>"),
                                    QStringLiteral("lote.xml"));
    });
    EXPECT_TRUE(msg.contains(QStringLiteral("linha 2")) && msg.contains(QStringLiteral("lote.xml")) && msg.contains(u'—'))
        << msg.toStdString();
    EXPECT_FALSE(erroXmlDoc([] { BytesNaCodificacaoDeclarada(QStringLiteral("<?xml version=\"1.0\" encoding=\"EBCDIC\"?><a/>")); })
                     .isEmpty());
}

TEST(XmlDocumento, ArquivoEmPartes)
{
    QTemporaryDir pasta;
    // The parts one after the other (an empty one adds nothing), in a folder
    // made for it, over a longer file that was there.
    const QString arquivo = pasta.filePath(QStringLiteral("a/b/lote.xml"));
    GravarBytesNoArquivo(QByteArray("<Antigo>mais longo que o novo</Antigo>"), arquivo);
    GravarBytesNoArquivo({QByteArrayView("<L>"), QByteArrayView(), QByteArrayView("<R/><R/>"), QByteArrayView("</L>")},
                         arquivo);
    EXPECT_EQ(lerBytesDoc(arquivo), QByteArray("<L><R/><R/></L>"));
    // A file that cannot be written (a folder) is named in the error.
    const QString msg = erroXmlDoc([&] { GravarBytesNoArquivo({QByteArrayView("<L/>")}, pasta.path()); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Não foi possível gravar o arquivo \"") + pasta.path() + QStringLiteral("\":")))
        << msg.toStdString();
}
