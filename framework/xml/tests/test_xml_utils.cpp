// Reading answers by local name (bare or inside an envelope, prefixed or
// not), the empty-element pruning with its markers, escaped documents.
#include "core/nExceptions.h"
#include "xml/nXmlUtils.h"
#include <gtest/gtest.h>

namespace {

// The same ABRASF answer bare and inside a SOAP envelope with prefixes.
const QString kRespostaNua = QStringLiteral(
    "<ConsultarLoteRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\">"
    "<ListaNfse>"
    "<CompNfse><Nfse><InfNfse Id=\"n1\"><Numero>101</Numero><CodigoVerificacao>AB1</CodigoVerificacao>"
    "<IdentificacaoRps><Numero>7</Numero><Serie>A</Serie></IdentificacaoRps></InfNfse></Nfse></CompNfse>"
    "<CompNfse><Nfse><InfNfse Id=\"n2\"><Numero>102</Numero>"
    "<IdentificacaoRps><Numero>8</Numero><Serie>A</Serie></IdentificacaoRps></InfNfse></Nfse></CompNfse>"
    "</ListaNfse></ConsultarLoteRpsResposta>");
// As in the bare text, each note holds two Numero elements, its own and the one in
// IdentificacaoRps, and the second note has no CodigoVerificacao. The first-match, path and
// default checks below rest on that, so a change to one text must be made in both.
const QString kRespostaEnvelope = QStringLiteral(
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
    "<ns3:ConsultarLoteRpsResposta xmlns:ns3=\"http://www.abrasf.org.br/nfse.xsd\">"
    "<ns3:ListaNfse>"
    "<ns3:CompNfse><ns3:Nfse><ns3:InfNfse Id=\"n1\"><ns3:Numero>101</ns3:Numero>"
    "<ns3:CodigoVerificacao>AB1</ns3:CodigoVerificacao>"
    "<ns3:IdentificacaoRps><ns3:Numero>7</ns3:Numero><ns3:Serie>A</ns3:Serie></ns3:IdentificacaoRps>"
    "</ns3:InfNfse></ns3:Nfse></ns3:CompNfse>"
    "<ns3:CompNfse><ns3:Nfse><ns3:InfNfse Id=\"n2\"><ns3:Numero>102</ns3:Numero>"
    "<ns3:IdentificacaoRps><ns3:Numero>8</ns3:Numero><ns3:Serie>A</ns3:Serie></ns3:IdentificacaoRps>"
    "</ns3:InfNfse></ns3:Nfse></ns3:CompNfse>"
    "</ns3:ListaNfse></ns3:ConsultarLoteRpsResposta></soap:Body></soap:Envelope>");

// Runs f and hands back the message of the EnException it throws, so that a test can check the
// wording. No exception gives an empty string, which fails a check on content; an exception of
// another type passes through and fails the test itself.
QString erroXmlUtils(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EnException& e) {
        return e.Message();
    }
    return QString();
}

// Prunes from the document element down and returns the whole document as text, so the
// expectations compare exact markup, spaces included.
QString limpo(const QString& xml)
{
    TnXMLDocument d;
    d.LoadFromXML(xml);
    TnXmlUtils::LimparNoVazio(d.DocumentElement());
    return d.XML();
}

} // namespace

// Puts the same queries to both texts and expects the same answers, which shows that neither the
// envelope nor the prefixes change what a local name finds. Checks that depend on prefixes as
// written come after the loop, on the envelope alone.
TEST(XmlUtils, LeRespostaPorNomeLocalNuaOuNoEnvelope)
{
    for (const QString& texto : {kRespostaNua, kRespostaEnvelope}) {
        // The first 20 characters tell the texts apart in a failure: "<ConsultarLoteRpsRes" for
        // the bare one, "<soap:Envelope xmlns" for the other.
        SCOPED_TRACE(texto.left(20).toStdString());
        TnXMLDocument doc;
        doc.LoadFromXML(texto);
        const TnXmlNode raiz = doc.DocumentElement();
        const QList<TnXmlNode> nfses = TnXmlUtils::SelectNodes(raiz, TnXmlUtils::X(QStringLiteral("Nfse")));
        // ASSERT rather than EXPECT, because nfses[1] is indexed further down and a shorter list
        // must stop the test here.
        ASSERT_EQ(nfses.size(), 2);
        // Read from each Nfse, values come from inside it.
        QStringList lidos;
        for (const TnXmlNode& n : nfses)
            lidos << TnXmlUtils::GetText(n, TnXmlUtils::X(QStringLiteral("Numero")))
                  << TnXmlUtils::GetText(n, TnXmlUtils::X({QStringLiteral("IdentificacaoRps"), QStringLiteral("Numero")}))
                  << TnXmlUtils::GetText(n, QStringLiteral("CodigoVerificacao"), QStringLiteral("-"));
        // A plain Numero gives 101 and not 7, as the note's own number comes before the one in
        // IdentificacaoRps. The last "-" is the default passed to GetText: the second note has no
        // verification code, and the AB1 of the first must not leak into it.
        EXPECT_EQ(lidos, (QStringList{"101", "7", "AB1", "102", "8", "-"}));
        // Bare names, prefixed names and name paths are expressions too.
        EXPECT_EQ(TnXmlUtils::GetText(raiz, QStringLiteral("ns9:Serie")), QStringLiteral("A"));
        // The first step is looked for at any depth below the node and the next one among its
        // children: IdentificacaoRps lies inside InfNfse, and its child Numero is 8.
        EXPECT_EQ(TnXmlUtils::GetText(nfses[1], QStringLiteral("IdentificacaoRps/Numero")), QStringLiteral("8"));
        // InfNfse stands between the two names, so the child step finds nothing and the result is
        // the empty default.
        EXPECT_EQ(TnXmlUtils::GetText(raiz, QStringLiteral("Nfse/Numero")), QString()) << "Numero is no child of Nfse";
        // X() returns expression text, so an attribute step can be appended to it; of the two Ids
        // the first in the document is read.
        EXPECT_EQ(TnXmlUtils::GetText(raiz, TnXmlUtils::X(QStringLiteral("InfNfse")) + QStringLiteral("/@Id")),
                  QStringLiteral("n1"));
        // The root itself is "at or below" the root.
        EXPECT_EQ(TnXmlUtils::SelectNode(raiz, QStringLiteral("ConsultarLoteRpsResposta")).LocalName(),
                  QStringLiteral("ConsultarLoteRpsResposta"));
        // A union of two names, the first match in document order.
        const TnXmlNode u = TnXmlUtils::SelectNode(raiz, QStringLiteral("(") + TnXmlUtils::X(QStringLiteral("CompNfse")) +
                                                             QStringLiteral(")|(") + TnXmlUtils::X(QStringLiteral("ListaNfse")) +
                                                             QStringLiteral(")"));
        // ListaNfse is named second in the union but wins, since it is the parent of the CompNfse
        // elements and so starts before them.
        EXPECT_EQ(u.LocalName(), QStringLiteral("ListaNfse"));
        // No match is a null node, not an exception; callers test IsNull().
        EXPECT_TRUE(TnXmlUtils::SelectNode(raiz, QStringLiteral("ListaMensagemRetorno")).IsNull());
        // PegarNodePorNome: by local name, or by the name as written when prefixed.
        EXPECT_EQ(PegarNodePorNome(raiz, QStringLiteral("InfNfse")).Attribute(QStringLiteral("Id")), QStringLiteral("n1"));
        const TnXmlNode inf = PegarNodePorNome(raiz, QStringLiteral("InfNfse"));
        // The search includes the node it starts from, so asking InfNfse for InfNfse returns the
        // same node and not a descendant.
        EXPECT_EQ(PegarNodePorNome(inf, QStringLiteral("InfNfse")), inf);
        EXPECT_EQ(PegarNodePorNome(nfses[1], QStringLiteral("Numero")).Text(), QStringLiteral("102"));
        // The first note does have this element; a null node here shows that the search stays
        // below the node given.
        EXPECT_TRUE(PegarNodePorNome(nfses[1], QStringLiteral("CodigoVerificacao")).IsNull());
    }
    TnXMLDocument env;
    env.LoadFromXML(kRespostaEnvelope);
    // A prefixed name is compared as written: ns3:Nfse is in the text, while p:Nfse is not,
    // although its local name would match. GetText differs, as the ns9:Serie check above finds
    // Serie under a prefix that neither text declares.
    EXPECT_FALSE(PegarNodePorNome(env.DocumentElement(), QStringLiteral("ns3:Nfse")).IsNull());
    EXPECT_TRUE(PegarNodePorNome(env.DocumentElement(), QStringLiteral("p:Nfse")).IsNull());
    // Prefixes declared in the document can be used in an XPath.
    EXPECT_EQ(TnXmlUtils::SelectNodes(env.DocumentElement(), QStringLiteral("//soap:Body/ns3:ConsultarLoteRpsResposta")).size(), 1);
    // An expression that cannot be parsed raises EnException, and its message must quote the
    // expression so that the faulty query can be found.
    EXPECT_TRUE(erroXmlUtils([&] { TnXmlUtils::SelectNode(env.DocumentElement(), QStringLiteral("//*[")); })
                    .contains(QStringLiteral("//*[")));
}

// GetTextTag takes the XML as text and parses it itself, so these cases cover absent elements,
// defaults and malformed input as well as plain reads.
TEST(XmlUtils, GetTextTagLeDoTexto)
{
    const QString lote = QStringLiteral("<EnviarLoteRpsEnvio><LoteRps codMunicipio=\"4205407\"><Prestador><Cnpj>123</Cnpj>"
                                        "</Prestador></LoteRps></EnviarLoteRpsEnvio>");
    EXPECT_EQ(TnXmlUtils::GetTextTag(lote, TnXmlUtils::X(QStringLiteral("LoteRps")) + QStringLiteral("/@codMunicipio")),
              QStringLiteral("4205407"));
    EXPECT_EQ(TnXmlUtils::GetTextTag(lote, TnXmlUtils::X({QStringLiteral("Prestador"), QStringLiteral("Cnpj")})),
              QStringLiteral("123"));
    // Without a default argument, an absent element reads as an empty string.
    EXPECT_EQ(TnXmlUtils::GetTextTag(lote, QStringLiteral("Tomador")), QString());
    const QString fault = QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                                         "<s:Fault><faultcode>s:Server</faultcode></s:Fault></s:Body></s:Envelope>");
    // The fault carries a faultcode only, so faultstring falls back to the default given.
    EXPECT_EQ(TnXmlUtils::GetTextTag(fault, TnXmlUtils::X(QStringLiteral("faultstring")), QStringLiteral("Erro desconhecido")),
              QStringLiteral("Erro desconhecido"));
    // The document binds the prefix s, not soap; the element is still found by its local name.
    EXPECT_EQ(TnXmlUtils::GetTextTag(fault, QStringLiteral("soap:faultcode")), QStringLiteral("s:Server"));
    // An escaped document comes back as text.
    EXPECT_EQ(TnXmlUtils::GetTextTag(QStringLiteral("<r><Outputxml>&lt;a&gt;1&lt;/a&gt;</Outputxml></r>"),
                                     QStringLiteral("Outputxml")),
              QStringLiteral("<a>1</a>"));
    // The text breaks off with body still open on its second line, hence "linha 2" in the message.
    // The fourth argument is the name the message gives to the document.
    const QString msg = erroXmlUtils([] {
        TnXmlUtils::GetTextTag(QStringLiteral("<html>\n<body>502 Bad Gateway"), QStringLiteral("x"), QString(),
                               QStringLiteral("resposta de consulta"));
    });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("O XML \"resposta de consulta\" está mal formado na linha 2"))) << msg.toStdString();
}

// Traced on the first case: Telefone and Email are empty, so Contato goes with them; Endereco
// loses Complemento but stays, because "{exc}{/exc}" keeps Numero. Vazia stays for its attribute,
// and Texto because "0" is a value and not a blank.
TEST(XmlUtils, LimparNoVazioComMarcadores)
{
    // Empty leaves go, then parents left empty; a blank or "{sub}" text is empty;
    // "{exc}" keeps its element (also empty) without the markers; attributes keep one.
    EXPECT_EQ(limpo(QStringLiteral(
                  "<EnviarLoteRpsEnvio><LoteRps Id=\"lote1\"><Valores><BaseCalculo>{exc}0.00{/exc}</BaseCalculo>"
                  "<ValorDeducoes>{sub}</ValorDeducoes><ValorIss> </ValorIss><Aliquota/></Valores>"
                  "<Tomador><Endereco><Complemento></Complemento><Numero>{exc}{/exc}</Numero></Endereco>"
                  "<Contato><Telefone/><Email>\n  </Email></Contato></Tomador>"
                  "<Vazia Id=\"x\"/><Texto>0</Texto></LoteRps></EnviarLoteRpsEnvio>")),
              QStringLiteral("<EnviarLoteRpsEnvio><LoteRps Id=\"lote1\"><Valores><BaseCalculo>0.00</BaseCalculo></Valores>"
                             "<Tomador><Endereco><Numero/></Endereco></Tomador>"
                             "<Vazia Id=\"x\"/><Texto>0</Texto></LoteRps></EnviarLoteRpsEnvio>"));
    // A text of spaces outside ASCII is blank too; accented text is not.
    EXPECT_EQ(limpo(QStringLiteral("<a><b>\u00A0\u2003</b><c> A\u00E7\u00E3o </c><d>\u00A0{sub}\n</d></a>")),
              QStringLiteral("<a><c> A\u00E7\u00E3o </c></a>"));
    // The node given stays, even when it ends empty.
    EXPECT_EQ(limpo(QStringLiteral("<a><b><c/></b></a>")), QStringLiteral("<a/>"));
    // Names limit the removal.
    TnXMLDocument d;
    // Both b elements go, at either depth. c is empty but not named, and d stays although losing
    // its b leaves it empty, because it is not in the list either.
    d.LoadFromXML(QStringLiteral("<a><b/><c/><d><b/></d></a>"));
    TnXmlUtils::LimparNoVazio(d.DocumentElement(), {QStringLiteral("b")});
    EXPECT_EQ(d.XML(), QStringLiteral("<a><c/><d/></a>"));
    // On text: the declaration stays as it was.
    EXPECT_EQ(TnXmlUtils::LimparXmlNodeVazioText(QStringLiteral(
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:C xmlns:p=\"urn:p\" xmlns:p1=\"urn:t\" Id=\"\">"
                  "<p:Prestador><p1:Cnpj>1</p1:Cnpj><p1:InscricaoMunicipal></p1:InscricaoMunicipal></p:Prestador></p:C>")),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:C xmlns:p=\"urn:p\" xmlns:p1=\"urn:t\" Id=\"\">"
                             "<p:Prestador><p1:Cnpj>1</p1:Cnpj></p:Prestador></p:C>"));
}

// A service may return the inner document escaped, in CDATA or as real child elements; the three
// forms must yield the same text.
TEST(XmlUtils, DocumentoEscapadoOuEmCData)
{
    const QString doc = QStringLiteral("<ConsultarLoteRpsResposta><Situacao>4</Situacao></ConsultarLoteRpsResposta>");
    const QString env = QStringLiteral("<soap:Envelope xmlns:soap=\"urn:s\"><soap:Body><r><outputXML>%1</outputXML></r>"
                                       "</soap:Body></soap:Envelope>");
    // The escaped form is wrapped in line breaks and spaces, and the expected text has none, so
    // the blanks around the document have to be dropped.
    for (const QString& conteudo :
         {QStringLiteral("\n  &lt;ConsultarLoteRpsResposta&gt;&lt;Situacao&gt;4&lt;/Situacao&gt;&lt;/ConsultarLoteRpsResposta&gt;\n"),
          QStringLiteral("<![CDATA[") + doc + QStringLiteral("]]>"), doc})
        EXPECT_EQ(TnXmlUtils::ParseEscapedOrCDataXml(env.arg(conteudo), QStringLiteral("outputXML")), doc)
            << conteudo.toStdString();
    // The envelope has no element called outro, and that gives an empty string rather than an
    // error.
    EXPECT_EQ(TnXmlUtils::ParseEscapedOrCDataXml(env.arg(QString()), QStringLiteral("outro")), QString());
}
