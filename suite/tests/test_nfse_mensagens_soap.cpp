// Declared SOAP message types: the one writer and reader on a small table of
// types, the SimplISS v2 messages (forms, wire names, schema) and the port
// INfseService against the loopback server.
#include "nServidorTesteSoap.h"
#include "nTestes.h"
#include "nfse/TarvoWsdlSimplISSv2_U.h"
#include "nfse/nClienteSoap.h"
#include "nfse/nMensagemSoap.h"
#include "xml/nValidadorXsd.h"
#include "xml/nXMLDocument.h"
#include <functional>

namespace {

// Fills message structs, turns them into XML text and compares that text character by character
// with strings written by hand, then reads XML back into structs and checks their members. The
// small local types describe themselves through constexpr tables, so the writer and reader run on
// them without any service. Helper functions build complete requests that two tests share: one
// validates them against a schema, the other sends them through a client to a local server. In
// that last test a request goes out, a prepared answer comes back, and the values read from it are
// flattened into one line for comparison. The tests share only constants and helpers, so they can
// run in any order.
const QString msgNsAbrasf = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");
const QString msgNsDsig = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
const QString msgNsServico = QStringLiteral("http://www.sistema.com.br/Sistema.Ws.Nfse");

// ---- a small table of types, one per convention
QString msgNsT() { return QStringLiteral("urn:t"); }
QString msgNsX() { return QStringLiteral("urn:x"); }

// Holds the two kinds of member side by side: Nota can be absent, while Valor is a plain number
// and is written even when it is 0. An untouched MsgItem therefore becomes an Item holding just
// Valor 0.
struct MsgItem {
    TnOpcional<QString> Nota;
    qint32 Valor = 0;
    // The reader and writer are called with only the struct or its type, so this static function
    // is how they reach its table. A new message type needs the same function, a member table and
    // a TnTipoSoap entry.
    static const TnTipoSoap& TipoSoap();
};
struct MsgEntrada {  // a literal parameter with members in no namespace
    QString Cab, Dados;
    static const TnTipoSoap& TipoSoap();
};
struct MsgPai {  // in the port's namespace
    TnOpcional<QString> Id;                // attribute
    QString Livre;                         // unqualified
    TnOpcional<QString> Xml;               // text holding XML
    TnOpcional<MsgItem> Filho;             // nested
    TnOpcional<QList<MsgItem>> Itens;      // wrapper of items "Item"
    // A plain list has no stored state as the optional members do, so an empty list and an absent
    // one read back the same. Its items stand directly under the parent, without a wrapper
    // element.
    QList<QString> Rep;                    // repeated
    TnOpcional<TnFragmentoXml> Bruto;      // content kept as XML
    static const TnTipoSoap& TipoSoap();
};
struct MsgCData {  // text in a CDATA section
    QString Doc;
    static const TnTipoSoap& TipoSoap();
};
struct MsgOutro {  // another namespace, written under another name
    QString Texto, Livre;
    static const TnTipoSoap& TipoSoap();
};

// A row gives the struct, the member, its name in the XML, its form flags and, for a wrapped list,
// the item name. The expected texts list the elements in row order, so moving a row means changing
// them too.
constexpr TnMembroSoap kMsgItem[] = {TN_MEMBRO_SOAP(MsgItem, Nota, "Nota", 0, nullptr),
                                     TN_MEMBRO_SOAP(MsgItem, Valor, "Valor", 0, nullptr)};
// The namespace is passed as a function's address because a QString cannot be part of a constexpr
// object of this kind, while a function pointer can.
constexpr TnTipoSoap kMsgTipoItem{"Item", &msgNsT, kMsgItem};
const TnTipoSoap& MsgItem::TipoSoap() { return kMsgTipoItem; }
constexpr TnMembroSoap kMsgEntrada[] = {TN_MEMBRO_SOAP(MsgEntrada, Cab, "Cab", SmNaoQualificado, nullptr),
                                        TN_MEMBRO_SOAP(MsgEntrada, Dados, "Dados", SmNaoQualificado, nullptr)};
// The final true marks the type as a literal parameter: its own element then stands directly under
// the Body, in place of the operation element. The nullptr before it means there is no separate
// external name, so "Entrada" is what gets written.
constexpr TnTipoSoap kMsgTipoEntrada{"Entrada", &msgNsT, kMsgEntrada, nullptr, true};
const TnTipoSoap& MsgEntrada::TipoSoap() { return kMsgTipoEntrada; }
// The flags cover what a member's C++ type cannot tell: attribute, no namespace, or repeated
// without a wrapper. With 0 the member is an element in the type's namespace. Only Itens names an
// item element, because its list is the one written inside a wrapper.
constexpr TnMembroSoap kMsgPai[] = {
    TN_MEMBRO_SOAP(MsgPai, Id, "Id", SmAtributo, nullptr),       TN_MEMBRO_SOAP(MsgPai, Livre, "Livre", SmNaoQualificado, nullptr),
    TN_MEMBRO_SOAP(MsgPai, Xml, "Xml", 0, nullptr),              TN_MEMBRO_SOAP(MsgPai, Filho, "Filho", 0, nullptr),
    TN_MEMBRO_SOAP(MsgPai, Itens, "Itens", 0, "Item"),           TN_MEMBRO_SOAP(MsgPai, Rep, "Rep", SmRepetido, nullptr),
    TN_MEMBRO_SOAP(MsgPai, Bruto, "Bruto", 0, nullptr)};
constexpr TnTipoSoap kMsgTipoPai{"Pai", &msgNsT, kMsgPai};
const TnTipoSoap& MsgPai::TipoSoap() { return kMsgTipoPai; }
constexpr TnMembroSoap kMsgOutro[] = {TN_MEMBRO_SOAP(MsgOutro, Texto, "Texto", 0, nullptr),
                                      TN_MEMBRO_SOAP(MsgOutro, Livre, "Livre", SmNaoQualificado, nullptr)};
// The type is called tOutro but the fourth value makes its element "Outro". Its namespace differs
// from the port's, so the element declares urn:x as default, and the unqualified Livre must cancel
// that with an empty xmlns.
constexpr TnTipoSoap kMsgTipoOutro{"tOutro", &msgNsX, kMsgOutro, "Outro"};
const TnTipoSoap& MsgOutro::TipoSoap() { return kMsgTipoOutro; }

constexpr TnMembroSoap kMsgCData[] = {TN_MEMBRO_SOAP(MsgCData, Doc, "Doc", SmCData, nullptr)};
constexpr TnTipoSoap kMsgTipoCData{"Cd", &msgNsT, kMsgCData};
const TnTipoSoap& MsgCData::TipoSoap() { return kMsgTipoCData; }

// Gives a document-style port whose namespace is the one most of the small types use. It returns a
// fresh value, so a test can change the style on its own copy, as the rpc case does.
TnPortaSoap msgPorta()
{
    TnPortaSoap p;
    p.Namespace = msgNsT();
    p.Documento = true;
    return p;
}

// Wraps a body in the exact prolog and envelope the client is expected to write. The comparison is
// on text, not on parsed XML, so prefix, quoting and the case of the encoding name all count.
QString msgEnvelope(const QString& corpo, const QString& enc = QStringLiteral("UTF-8"))
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"") + enc
           + QStringLiteral("\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>")
           + corpo + QStringLiteral("</SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

// The caller supplies the document so that it still exists while the returned node is being read;
// one local to this function would be destroyed on return. Each reading below uses a document of
// its own.
TnXmlNode msgRaiz(TnXMLDocument& doc, const QString& xml)
{
    doc.LoadFromXML(xml, QStringLiteral("teste"));
    return doc.DocumentElement();
}

} // namespace

// The writer on the small table: literal parameter as the body's element,
// unqualified members in no namespace, the others in their type's, XML in a
// text member escaped, items in their wrapper, repeated members, attributes,
// a fragment as markup, an external name; and each read back.
TEST(MensagensSoap, EscritorELeitorPelasConvencoes)
{
    // No address is set on the transport, because MontarEnvelope only builds the text and nothing
    // is sent.
    const TnClienteSoap cliente(msgPorta(), TnTransporteSoap());
    MsgEntrada entrada;
    entrada.Cab = QStringLiteral("c");
    // The text already contains an entity, which shows that escaping is applied to the whole
    // string and not skipped for things that look like markup: &amp; becomes &amp;amp; and one
    // level is taken off again on reading.
    entrada.Dados = QStringLiteral("<a>&amp;</a>");
    MsgPai pai;
    // The quote matters because this member is an attribute: left as it is, it would end the
    // attribute value early, so it must come out as &quot;.
    pai.Id.Set(QStringLiteral("7\""));
    pai.Livre = QStringLiteral("l");
    pai.Xml.Set(QStringLiteral("<a>&amp;</a>"));
    MsgItem item;
    item.Valor = 3;
    // Filho is set before Nota is given a value, and this order is part of the test. Filho must
    // hold the item without Nota, while the list filled below gets the same item with an empty
    // Nota.
    pai.Filho.Set(item);
    // Setting an empty string still counts as setting it: the second list item is written with an
    // empty Nota element, while the first has none at all.
    item.Nota.Set(QString());
    pai.Itens.Set({MsgItem(), item});
    pai.Rep = {QStringLiteral("r1"), QStringLiteral("r2")};
    // The fragment declares its own prefix, since it is copied in as markup and has to keep its
    // meaning inside any parent.
    pai.Bruto.Set({QStringLiteral("<q:Z xmlns:q=\"urn:q\">1</q:Z>")});
    MsgOutro outro;
    outro.Texto = QStringLiteral("t");
    outro.Livre = QStringLiteral("u");
    // The same Entrada goes through this encoded rpc port too. There its own element disappears,
    // and Cab and Dados lie directly inside Op, each with an xsi:type.
    TnPortaSoap rpc = msgPorta();
    rpc.Documento = false;
    rpc.Codificado = true;
    const TnClienteSoap clienteRpc(rpc, TnTransporteSoap());
    // The text contains "]]>", which would close a CDATA section too early. The writer has to end
    // the first section after "]]" and start a second with ">", so the sequence never appears
    // inside one section.
    const MsgCData cdata{QStringLiteral("<a>]]></a>")};

    // The envelopes are built while this table is being initialised, so the structs must be
    // completely filled before this point. The loop afterwards only compares.
    const struct {
        const char* nome;
        QString envelope;
        QString esperado;
    } casos[] = {
        {"parâmetro literal: o corpo é o elemento do tipo",
         cliente.MontarEnvelope(QStringLiteral("Op"), {ParametroSoap(entrada)}),
         msgEnvelope(QStringLiteral("<NS1:Entrada xmlns:NS1=\"urn:t\"><Cab>c</Cab><Dados>&lt;a&gt;&amp;amp;&lt;/a&gt;</Dados>"
                                    "</NS1:Entrada>"))},
        {"tipo no namespace da porta, dentro da operação",
         cliente.MontarEnvelope(QStringLiteral("Op"), {ParametroSoap(pai)}),
         msgEnvelope(QStringLiteral(
             "<NS1:Op xmlns:NS1=\"urn:t\"><NS1:Pai Id=\"7&quot;\"><Livre>l</Livre><NS1:Xml>&lt;a&gt;&amp;amp;&lt;/a&gt;</NS1:Xml>"
             "<NS1:Filho><NS1:Valor>3</NS1:Valor></NS1:Filho><NS1:Itens><NS1:Item><NS1:Valor>0</NS1:Valor></NS1:Item>"
             "<NS1:Item><NS1:Nota></NS1:Nota><NS1:Valor>3</NS1:Valor></NS1:Item></NS1:Itens><NS1:Rep>r1</NS1:Rep>"
             "<NS1:Rep>r2</NS1:Rep><NS1:Bruto><q:Z xmlns:q=\"urn:q\">1</q:Z></NS1:Bruto></NS1:Pai></NS1:Op>"))},
        {"tipo de outro namespace, com nome externo e membro sem namespace",
         cliente.MontarEnvelope(QStringLiteral("Op"), {ParametroSoap(outro)}),
         msgEnvelope(QStringLiteral("<NS1:Op xmlns:NS1=\"urn:t\"><Outro xmlns=\"urn:x\"><Texto>t</Texto><Livre xmlns=\"\">u</Livre>"
                                    "</Outro></NS1:Op>"))},
        {"rpc codificado: a mensagem é o elemento da operação, as partes com xsi:type",
         clienteRpc.MontarEnvelope(QStringLiteral("Op"), {ParametroSoap(entrada)}),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
                        "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body "
                        "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><NS1:Op xmlns:NS1=\"urn:t\">"
                        "<Cab xsi:type=\"xsd:string\">c</Cab><Dados xsi:type=\"xsd:string\">&lt;a&gt;&amp;amp;&lt;/a&gt;</Dados>"
                        "</NS1:Op></SOAP-ENV:Body></SOAP-ENV:Envelope>")},
        {"texto em CDATA, \"]]>\" dividido entre duas seções", EscreverMensagemSoap(cdata),
         QStringLiteral("<Cd xmlns=\"urn:t\"><Doc><![CDATA[<a>]]]]><![CDATA[></a>]]></Doc></Cd>")},
    };
    // The trace adds the case name to a failure, and EXPECT lets the remaining cases run after one
    // has failed.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.envelope, c.esperado) << c.envelope.toStdString();
    }

    // Read back from what was written.
    TnXMLDocument doc;
    // Here the message is written alone, without envelope or operation, so its root element is the
    // Pai element that the reader expects.
    const TnXmlNode op = msgRaiz(doc, EscreverMensagemSoap(pai));
    const MsgPai lido = LerMensagemSoap<MsgPai>(op);
    EXPECT_EQ(lido.Id.Valor, QStringLiteral("7\""));
    EXPECT_EQ(lido.Livre, QStringLiteral("l"));
    EXPECT_EQ(lido.Xml.Valor, QStringLiteral("<a>&amp;</a>"));
    EXPECT_TRUE(lido.Filho.Stored());
    // Confirms the difference set up above: Nota is absent in Filho, absent in the first list item
    // and present but empty in the second. Comparing the values alone would not show it, as absent
    // and empty both give an empty string.
    EXPECT_FALSE(lido.Filho.Valor.Nota.Stored());
    EXPECT_EQ(lido.Filho.Valor.Valor, 3);
    // ASSERT stops the test here if the size is wrong, because the lines below index the list at 0
    // and 1.
    ASSERT_EQ(lido.Itens.Valor.size(), 2);
    EXPECT_FALSE(lido.Itens.Valor[0].Nota.Stored());
    EXPECT_TRUE(lido.Itens.Valor[1].Nota.Stored());
    EXPECT_EQ(lido.Rep, (QList<QString>{QStringLiteral("r1"), QStringLiteral("r2")}));
    EXPECT_EQ(lido.Bruto.Valor.Xml, QStringLiteral("<q:Z xmlns:q=\"urn:q\">1</q:Z>"));
    TnXMLDocument docCData;
    // Reading must join the two CDATA sections into one text, which brings back the "]]>" that was
    // split between them.
    EXPECT_EQ(LerMensagemSoap<MsgCData>(msgRaiz(docCData, EscreverMensagemSoap(cdata))).Doc, QStringLiteral("<a>]]></a>"));
    // An element with no content leaves the optional members unset instead of set to empty values;
    // the repeated member is simply an empty list.
    TnXMLDocument vazio;
    const MsgPai nada = LerMensagemSoap<MsgPai>(msgRaiz(vazio, QStringLiteral("<Pai xmlns=\"urn:t\"/>")));
    EXPECT_FALSE(nada.Id.Stored() || nada.Xml.Stored() || nada.Filho.Stored() || nada.Itens.Stored() || nada.Bruto.Stored());
    EXPECT_TRUE(nada.Rep.isEmpty());
}

// SimplISS v2 message forms, written (expected texts by hand) and read back.
TEST(MensagensSoap, SimplISSv2FormasDosMembros)
{
    namespace s2 = SimplISSv2;
    // Sets Email to an empty text, so the element has to appear. The case with an untouched
    // tcContato is its counterpart, where the element must be missing.
    s2::tcContato comEmailVazio;
    comEmailVazio.Email.Set(QString());
    s2::ConsultarLoteRpsResposta comLista;
    comLista.Situacao = 2;
    // Sets the list with nothing in it, which must still give an empty ListaNfse element. The
    // message list is never set, so it leaves no trace in the expected text.
    comLista.ListaNfse.Set({});
    s2::ListaNfse4 lista4;
    lista4.CompNfse.Set({s2::tcCompNfse(), s2::tcCompNfse()});
    s2::tcSubstituicaoNfse subst;
    s2::Signature a1, a2;
    // The value is raw bytes with an optional Id attribute, left unset here. The bytes are written
    // as base64: "AB" is 0x41 0x42 and becomes QUI=.
    a1.SignatureValue.Set({QByteArrayLiteral("AB"), {}});
    a2.SignatureValue.Set({QByteArrayLiteral("AB"), {}});
    a2.SignatureValue.Valor.Id.Set(QStringLiteral("v2"));
    // KeyInfo is kept as markup without an xmlns of its own, so in the written text it falls under
    // the default namespace declared on Signature. The reader must return it exactly as given,
    // with no declaration added.
    a2.KeyInfo.Set({QStringLiteral("<X509Data><X509Certificate>MII</X509Certificate></X509Data>")});
    subst.Signature.Set({a1, a2});
    // Both pieces start with a space so they can be placed straight after an element name in the
    // expected texts.
    const QString n = QStringLiteral(" xmlns=\"") + msgNsAbrasf + u'"';
    const QString d = QStringLiteral(" xmlns=\"") + msgNsDsig + u'"';

    const struct {
        const char* nome;
        QString escrito;
        QString esperado;
    } casos[] = {
        {"tcIdentificacaoRps sem atribuições: só Tipo 0", EscreverMensagemSoap(s2::tcIdentificacaoRps()),
         "<tcIdentificacaoRps" + n + "><Tipo>0</Tipo></tcIdentificacaoRps>"},
        {"Email atribuído vazio", EscreverMensagemSoap(comEmailVazio), "<tcContato" + n + "><Email></Email></tcContato>"},
        {"Email nunca atribuído", EscreverMensagemSoap(s2::tcContato()), "<tcContato" + n + "></tcContato>"},
        {"ListaNfse2 escrita ListaNfse",
         EscreverMensagemSoap(comLista),
         "<ConsultarLoteRpsResposta" + n + "><Situacao>2</Situacao><ListaNfse></ListaNfse></ConsultarLoteRpsResposta>"},
        {"ListaNfse4 escrita ListaNfse, CompNfse repetido", EscreverMensagemSoap(lista4),
         "<ListaNfse" + n + "><CompNfse></CompNfse><CompNfse></CompNfse></ListaNfse>"},
        {"CancelarNfseRespostaa escrita CancelarNfseResposta", EscreverMensagemSoap(s2::CancelarNfseRespostaa()),
         "<CancelarNfseResposta" + n + "></CancelarNfseResposta>"},
        {"assinaturas repetidas no namespace XML-DSig", EscreverMensagemSoap(subst),
         "<tcSubstituicaoNfse" + n + "><Signature" + d + "><SignatureValue>QUI=</SignatureValue></Signature><Signature" + d
             + "><SignatureValue Id=\"v2\">QUI=</SignatureValue><KeyInfo><X509Data><X509Certificate>MII</X509Certificate>"
               "</X509Data></KeyInfo></Signature></tcSubstituicaoNfse>"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.escrito, c.esperado) << c.escrito.toStdString();
    }

    TnXMLDocument doc;
    // Index 6 is the signature case, the last of the table. Adding or moving a case before it
    // changes which text is parsed here, so the index must follow.
    const auto lido = LerMensagemSoap<s2::tcSubstituicaoNfse>(msgRaiz(doc, casos[6].esperado));
    ASSERT_EQ(lido.Signature.Valor.size(), 2);
    EXPECT_EQ(lido.Signature.Valor[1].SignatureValue.Valor.Text, QByteArrayLiteral("AB"));
    EXPECT_EQ(lido.Signature.Valor[1].SignatureValue.Valor.Id.Valor, QStringLiteral("v2"));
    // The first signature was given no KeyInfo, so it must stay unset; this shows that members of
    // one repeated item do not leak into the next.
    EXPECT_FALSE(lido.Signature.Valor[0].KeyInfo.Stored());
    EXPECT_EQ(lido.Signature.Valor[1].KeyInfo.Valor.Xml,
              QStringLiteral("<X509Data><X509Certificate>MII</X509Certificate></X509Data>"));
}

namespace {

// Fills only the Cnpj member, so that is the one element written inside CpfCnpj.
SimplISSv2::tcCpfCnpj msgCnpj(const char* cnpj)
{
    SimplISSv2::tcCpfCnpj c;
    c.Cnpj.Set(QString::fromLatin1(cnpj));
    return c;
}

// Used by the issue and query requests alike. The envelopes written by hand in the server test
// repeat these two values, so a change here must be made there as well.
SimplISSv2::tcIdentificacaoPrestador msgPrestador()
{
    SimplISSv2::tcIdentificacaoPrestador p;
    p.CpfCnpj.Set(msgCnpj("11222333000181"));
    p.InscricaoMunicipal.Set(QStringLiteral("12345"));
    return p;
}

// Adds the two outer levels, Rps and GerarNfseEnvio, around a declaration. The schema test passes
// a full declaration through it and the server test a minimal one.
SimplISSv2::GerarNfseEnvio msgGerarCom(const SimplISSv2::tcInfDeclaracaoPrestacaoServico& inf)
{
    SimplISSv2::tcDeclaracaoPrestacaoServico dec;
    dec.InfDeclaracaoPrestacaoServico.Set(inf);
    SimplISSv2::GerarNfseEnvio e;
    e.Rps.Set(dec);
    return e;
}

// A whole RPS declaration of the service (what GerarNfse carries).
SimplISSv2::GerarNfseEnvio msgGerar()
{
    namespace s2 = SimplISSv2;
    // Built from the inside out: each part is filled completely before it is set in its parent,
    // since later changes to the local variable are not meant to reach the message.
    s2::tcIdentificacaoRps id;
    id.Numero.Set(QStringLiteral("5"));
    id.Serie.Set(QStringLiteral("A"));
    id.Tipo = 1;
    s2::tcInfRps rps;
    rps.Id.Set(QStringLiteral("R5"));
    rps.IdentificacaoRps.Set(id);
    rps.DataEmissao = QDate(2025, 3, 5);
    rps.Status = 1;
    s2::tcValoresDeclaracaoServico v;
    // Amounts are given as text, so the decimals are written as they stand, with no number
    // formatting in between.
    v.ValorServicos = QStringLiteral("1500.00");
    v.Aliquota.Set(QStringLiteral("2.50"));
    s2::tcDadosServico sv;
    sv.Valores.Set(v);
    sv.IssRetido = 2;
    sv.ItemListaServico.Set(QStringLiteral("14.01"));
    // Contains an accent, an ampersand and angle brackets on purpose: if the writer failed to
    // escape them, the result would not be well-formed and validation would fail.
    sv.Discriminacao.Set(QStringLiteral("Honorários & <afins>"));
    sv.CodigoMunicipio.Set(4209102);
    sv.ExigibilidadeISS = 1;
    s2::tcContato contato;
    contato.Email.Set(QStringLiteral("a@b.com"));
    s2::tcIdentificacaoTomador idt;
    idt.CpfCnpj.Set(msgCnpj("11444777000161"));
    s2::tcDadosTomador tomador;
    tomador.IdentificacaoTomador.Set(idt);
    tomador.RazaoSocial.Set(QStringLiteral("Cliente Doze"));
    tomador.Contato.Set(contato);
    s2::tcInfDeclaracaoPrestacaoServico inf;
    inf.Id.Set(QStringLiteral("D5"));
    inf.Rps.Set(rps);
    inf.Competencia = QDate(2025, 3, 5);
    inf.Servico.Set(sv);
    inf.Prestador.Set(msgPrestador());
    inf.Tomador.Set(tomador);
    inf.OptanteSimplesNacional = 2;
    inf.IncentivoFiscal = 2;
    return msgGerarCom(inf);
}

// Serves both the schema test and the server test, so its values must satisfy the schema and also
// match the CancelarNfse envelope written out below.
SimplISSv2::CancelarNfseEnvio msgCancelar()
{
    namespace s2 = SimplISSv2;
    s2::tcIdentificacaoNfse idn;
    idn.Numero.Set(QStringLiteral("77"));
    idn.CpfCnpj.Set(msgCnpj("11222333000181"));
    idn.CodigoMunicipio = 4209102;
    s2::tcInfPedidoCancelamento inf;
    inf.Id.Set(QStringLiteral("C1"));
    inf.IdentificacaoNfse.Set(idn);
    inf.CodigoCancelamento.Set(QStringLiteral("1"));
    s2::tcPedidoCancelamento p;
    p.InfPedidoCancelamento.Set(inf);
    s2::CancelarNfseEnvio e;
    e.Pedido.Set(p);
    return e;
}

// Shared by the schema test and the server test in the same way; Protocolo "P-9" appears again in
// the expected ConsultarLoteRps envelope.
SimplISSv2::ConsultarLoteRpsEnvio msgConsultar()
{
    SimplISSv2::ConsultarLoteRpsEnvio e;
    e.Prestador.Set(msgPrestador());
    e.Protocolo.Set(QStringLiteral("P-9"));
    return e;
}

} // namespace

// SimplISS v2 requests against the published 2.03 schema.
TEST(MensagensSoap, SimplISSv2PedidosValidamNoEsquema)
{
    const QString xsd = TnValidadorXsd::Esquema(QStringLiteral("nfse/SimplISS/2.03/nfse.xsd"));
    const struct {
        const char* nome;
        QString xml;
    } casos[] = {
        {"GerarNfseEnvio", EscreverMensagemSoap(msgGerar())},
        {"CancelarNfseEnvio", EscreverMensagemSoap(msgCancelar())},
        {"ConsultarLoteRpsEnvio", EscreverMensagemSoap(msgConsultar())},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Validar returns the list of problems, so an empty list means the message passed.
        // Comparing lists, rather than testing for emptiness, prints the problems when it fails.
        EXPECT_EQ(TnValidadorXsd::Validar(c.xml, xsd, QString::fromLatin1(c.nome)), QStringList());
    }
}

namespace {

// The Response element sets the service namespace as default, so a result element without xmlns
// belongs to the service. The message content inside it has to declare its own namespace.
QString msgResposta(const QString& operacao, const QString& resultado)
{
    return QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><") + operacao
           + QStringLiteral("Response xmlns=\"") + msgNsServico + QStringLiteral("\">") + resultado + QStringLiteral("</")
           + operacao + QStringLiteral("Response></s:Body></s:Envelope>");
}

// Here the operation uses a prefix and sets no default namespace, so children without xmlns, such
// as pParam, are in no namespace. The encoding name is in lower case, unlike in msgEnvelope, and
// must match the text sent.
QString msgOperacao(const QString& operacao, const QString& filhos)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><SOAP-ENV:Envelope "
                          "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><NS1:")
           + operacao + QStringLiteral(" xmlns:NS1=\"") + msgNsServico + QStringLiteral("\">") + filhos + QStringLiteral("</NS1:")
           + operacao + QStringLiteral("></SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

// Puts a dash in place of an empty text, so a code that was not read stands out in the flattened
// line.
QString msgOp(const QString& t) { return t.isEmpty() ? QStringLiteral("-") : t; }

} // namespace

// The port INfseService on the loopback server: per operation the request,
// the envelope (by hand), the SOAP action, a canned answer and what is read.
TEST(MensagensSoap, SimplISSv2PortaINfseServiceNoServidor)
{
    namespace s2 = SimplISSv2;
    using Chamada = std::function<QString(TnClienteSoap&)>;
    const QString n = QStringLiteral(" xmlns=\"") + msgNsAbrasf + u'"';
    // A row holds a call, the envelope it must send, the answer it gets and the line its function
    // must return. Keeping the typed call in a function lets operations with different result
    // types share one loop.
    const struct {
        const char* operacao;
        Chamada chamar;
        QString envelope;
        QString resposta;
        QString lido;
    } casos[] = {
        {"GerarNfse",
         [](TnClienteSoap& c) {
             // Sets only a few members, so the expected envelope also proves that the unset
             // optional ones, such as Servico and Tomador, are left out.
             s2::tcInfDeclaracaoPrestacaoServico inf;
             inf.Id.Set(QStringLiteral("D1"));
             inf.Competencia = QDate(2025, 3, 5);
             inf.Prestador.Set(msgPrestador());
             inf.OptanteSimplesNacional = 2;
             inf.IncentivoFiscal = 2;
             s2::GerarNfseResposta r;
             // The call names the element that holds the result and passes the type to read it
             // with. If it returns false, the text returned here matches no expected line, so the
             // case fails.
             if (!c.ChamarTipado(QStringLiteral("GerarNfse"), {ParametroSoap(msgGerarCom(inf))}, QStringLiteral("GerarNfseResult"),
                                 s2::GerarNfseResposta::TipoSoap(), &r))
                 return QStringLiteral("sem resultado");
             const s2::tcInfNfse& i = r.ListaNfse.Valor.CompNfse.Valor.Nfse.Valor.InfNfse.Valor;
             // Flattens the values, ending with the number of messages and a sign telling whether
             // their list was present. The answer has no such list, so the line ends in "0-"; the
             // number also reads back as AB&C, unescaped.
             return i.Numero.Valor + u'|' + i.CodigoVerificacao.Valor + u'|' + i.Id.Valor + u'|'
                    + r.ListaNfse.Valor.CompNfse.Valor.Nfse.Valor.versao.Valor + u'|'
                    + i.DataEmissao.toString(Qt::ISODate) + u'|' + QString::number(r.ListaMensagemRetorno.Valor.size())
                    + (r.ListaMensagemRetorno.Stored() ? "+" : "-");
         },
         msgOperacao(QStringLiteral("GerarNfse"),
                     "<GerarNfseEnvio" + n
                         + "><Rps><InfDeclaracaoPrestacaoServico Id=\"D1\"><Competencia>2025-03-05</Competencia><Prestador>"
                           "<CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>12345</InscricaoMunicipal>"
                           "</Prestador><OptanteSimplesNacional>2</OptanteSimplesNacional><IncentivoFiscal>2</IncentivoFiscal>"
                           "</InfDeclaracaoPrestacaoServico></Rps></GerarNfseEnvio>"),
         msgResposta(QStringLiteral("GerarNfse"),
                     "<GerarNfseResult><ListaNfse" + n
                         + "><CompNfse><Nfse versao=\"2.03\"><InfNfse Id=\"N77\"><Numero>77</Numero>"
                           "<CodigoVerificacao>AB&amp;C</CodigoVerificacao><DataEmissao>2025-03-05T08:00:00</DataEmissao>"
                           "</InfNfse></Nfse></CompNfse></ListaNfse></GerarNfseResult>"),
         QStringLiteral("77|AB&C|N77|2.03|2025-03-05T08:00:00|0-")},
        {"CancelarNfse",
         [](TnClienteSoap& c) {
             s2::CancelarNfseRespostaa r;
             if (!c.ChamarTipado(QStringLiteral("CancelarNfse"), {ParametroSoap(msgCancelar())}, QStringLiteral("CancelarNfseResult"),
                                 s2::CancelarNfseRespostaa::TipoSoap(), &r))
                 return QStringLiteral("sem resultado");
             // The prepared answer uses a prefix for the message namespace where the GerarNfse one
             // uses a default declaration, so this case shows that reading does not depend on how
             // the namespace is declared.
             const s2::tcConfirmacaoCancelamento& k = r.RetCancelamento.Valor.NfseCancelamento.Valor.Confirmacao.Valor;
             return k.Id.Valor + u'|' + k.DataHoraCancelamento.toString(Qt::ISODate) + u'|'
                    + (r.Cancelamento.Stored() ? "+" : "-");
         },
         msgOperacao(QStringLiteral("CancelarNfse"),
                     "<CancelarNfseEnvio" + n
                         + "><Pedido><InfPedidoCancelamento Id=\"C1\"><IdentificacaoNfse><Numero>77</Numero><CpfCnpj>"
                           "<Cnpj>11222333000181</Cnpj></CpfCnpj><CodigoMunicipio>4209102</CodigoMunicipio></IdentificacaoNfse>"
                           "<CodigoCancelamento>1</CodigoCancelamento></InfPedidoCancelamento></Pedido></CancelarNfseEnvio>"),
         msgResposta(QStringLiteral("CancelarNfse"),
                     "<CancelarNfseResult xmlns:a=\"" + msgNsAbrasf
                         + "\"><a:RetCancelamento><a:NfseCancelamento><a:Confirmacao Id=\"K\"><a:DataHoraCancelamento>"
                           "2025-03-06T10:20:30</a:DataHoraCancelamento></a:Confirmacao></a:NfseCancelamento></a:RetCancelamento>"
                           "</CancelarNfseResult>"),
         QStringLiteral("K|2025-03-06T10:20:30|-")},
        {"ConsultarLoteRps",
         [](TnClienteSoap& c) {
             s2::ddDuasStrings p;
             p.P1.Set(QStringLiteral("login"));
             p.P2.Set(QStringLiteral("s&nha"));
             s2::ConsultarLoteRpsResposta r;
             // This operation takes two parameters. The second is given the name pParam at the
             // call, and that becomes its element name beside the first one, inside the operation.
             if (!c.ChamarTipado(QStringLiteral("ConsultarLoteRps"), {ParametroSoap(msgConsultar()), ParametroSoap(p, QStringLiteral("pParam"))},
                                 QStringLiteral("ConsultarLoteRpsResult"), s2::ConsultarLoteRpsResposta::TipoSoap(), &r))
                 return QStringLiteral("sem resultado");
             QString s = QString::number(r.Situacao);
             // Tells an absent Correcao from a present one by writing "nao". With three messages,
             // where only E2 has it, the line becomes 4|E1:nao|E2:c2|E3:nao, followed by the note
             // on the list.
             for (const s2::tcMensagemRetorno& m : r.ListaMensagemRetorno.Valor)
                 s += u'|' + msgOp(m.Codigo.Valor) + u':' + (m.Correcao.Stored() ? m.Correcao.Valor : QStringLiteral("nao"));
             return s + (r.ListaNfse.Stored() ? "|ListaNfse" : "|sem ListaNfse");
         },
         msgOperacao(QStringLiteral("ConsultarLoteRps"),
                     "<ConsultarLoteRpsEnvio" + n
                         + "><Prestador><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>12345"
                           "</InscricaoMunicipal></Prestador><Protocolo>P-9</Protocolo></ConsultarLoteRpsEnvio>"
                           "<pParam><P1>login</P1><P2>s&amp;nha</P2></pParam>"),
         msgResposta(QStringLiteral("ConsultarLoteRps"),
                     "<ConsultarLoteRpsResult" + n
                         + "><Situacao>4</Situacao><ListaMensagemRetorno><MensagemRetorno><Codigo>E1</Codigo>"
                           "<Mensagem>m1</Mensagem></MensagemRetorno><MensagemRetorno><Codigo>E2</Codigo><Mensagem>m2</Mensagem>"
                           "<Correcao>c2</Correcao></MensagemRetorno><MensagemRetorno><Codigo>E3</Codigo></MensagemRetorno>"
                           "</ListaMensagemRetorno></ConsultarLoteRpsResult>"),
         QStringLiteral("4|E1:nao|E2:c2|E3:nao|sem ListaNfse")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.operacao);
        // A new server for each case keeps the answer and the last recorded request from mixing
        // with those of another operation.
        TnServidorTesteSoap servidor;
        servidor.Responder(QString(), QString(), TnRespostaTeste::Texto(c.resposta));
        TnTransporteSoap t;
        // The address comes from the running server, so it has to be filled in before the client
        // is created with this transport.
        t.Url = servidor.Url(QStringLiteral("/simpliss"));
        TnClienteSoap cliente(PortaINfseService(), t);
        // The call happens inside this comparison, so the recorded request can only be fetched
        // after it. The checks that follow cover what was sent: the full body text and the SOAP
        // action.
        EXPECT_EQ(c.chamar(cliente), c.lido);
        const TnRequisicaoTeste r = servidor.Ultima();
        EXPECT_EQ(r.Texto(), c.envelope);
        EXPECT_EQ(r.SoapAction, msgNsServico + QStringLiteral("/INfseService/") + QString::fromLatin1(c.operacao));
    }
}
