// The element tree written straight to text: order of first naming, empty
// elements left out with their markers, escaping, ISO-8859-1 bytes with
// character references, and the same text a document gives for the same
// steps.
#include "xml/nArvoreXmlLeve.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"
#include <functional>
#include <iterator>
#include <vector>
#include <gtest/gtest.h>

namespace {

using TNo = TnArvoreXmlLeve::TNo;
constexpr TNo kRaiz = TnArvoreXmlLeve::Raiz;

QByteArray latin1Arvore(TnArvoreXmlLeve& f)
{
    QByteArray r("antes|");
    f.EscreverLatin1(r);
    return r;
}

} // namespace

TEST(XmlArvoreLeve, ElementosNaOrdemEmQueSaoNomeados)
{
    TnArvoreXmlLeve f("p1");
    f.Iniciar("Rps");
    const TNo inf = f.Filho(kRaiz, "InfRps");
    f.Definir(inf, {"IdentificacaoRps", "Numero"}, QStringLiteral("5"));
    f.Definir(inf, {"DataEmissao"}, QStringLiteral("2025-01-05T00:00:00"));
    // Named again: found, its place that of the first naming; a name read
    // from another buffer is the same name.
    const QByteArray serie("Serie");
    f.Definir(inf, {"IdentificacaoRps", serie.constData()}, QStringLiteral("A"));
    f.Definir(inf, {"IdentificacaoRps", "Serie"}, QStringLiteral("B"));
    // The same name at two places.
    f.Definir(inf, {"Tomador", "Endereco", "Numero"}, QStringLiteral("100"));
    const QString esperado = QStringLiteral(
        "<p1:Rps><p1:InfRps><p1:IdentificacaoRps><p1:Numero>5</p1:Numero><p1:Serie>B</p1:Serie></p1:IdentificacaoRps>"
        "<p1:DataEmissao>2025-01-05T00:00:00</p1:DataEmissao>"
        "<p1:Tomador><p1:Endereco><p1:Numero>100</p1:Numero></p1:Endereco></p1:Tomador></p1:InfRps></p1:Rps>");
    EXPECT_EQ(f.XML(), esperado);
    EXPECT_EQ(latin1Arvore(f), "antes|" + esperado.toLatin1());

    // Started again: nothing of the last tree; without a prefix.
    TnArvoreXmlLeve g("");
    g.Iniciar("Lista");
    g.Definir(kRaiz, {"Item"}, QStringLiteral("1"));
    EXPECT_EQ(g.XML(), QStringLiteral("<Lista><Item>1</Item></Lista>"));
    g.Iniciar("Lista");
    EXPECT_EQ(g.XML(), QStringLiteral("<Lista/>"));
}

TEST(XmlArvoreLeve, ElementosVaziosDeixados)
{
    struct Caso {
        const char* nome;
        QString texto;
        QString esperado;   // the element Valor inside <A><B>...</B><C>x</C></A>
    };
    const QString semValor;
    const Caso casos[] = {
        {"no text", QString(), semValor},
        {"empty", QStringLiteral(""), semValor},
        {"blanks", QStringLiteral(" \t\r\n "), semValor},
        {"mark of a left-out value", QStringLiteral("{sub}"), semValor},
        {"the mark between blanks", QStringLiteral(" {sub} "), semValor},
        {"text between blanks kept whole", QStringLiteral(" a "), QStringLiteral("<Valor> a </Valor>")},
        {"zero is a value", QStringLiteral("0"), QStringLiteral("<Valor>0</Valor>")},
        {"kept by its marks", QStringLiteral("{exc}0.00{/exc}"), QStringLiteral("<Valor>0.00</Valor>")},
        {"kept empty by its marks", QStringLiteral("{exc}{/exc}"), QStringLiteral("<Valor/>")},
        {"a NUL is a blank", QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), QStringLiteral("<Valor>ab cd</Valor>")},
        {"a NUL first, the rest kept", QChar(0) + QStringLiteral("cd"), QStringLiteral("<Valor> cd</Valor>")},
        {"a NUL alone is blank", QString(QChar(0)), semValor},
    };
    for (const Caso& c : casos) {
        TnArvoreXmlLeve f("");
        f.Iniciar("A");
        const TNo b = f.Filho(kRaiz, "B");
        f.Definir(b, {"Valor"}, c.texto);
        f.Definir(kRaiz, {"C"}, QStringLiteral("x"));
        const QString comB = c.esperado.isEmpty() ? QString() : QStringLiteral("<B>") + c.esperado + QStringLiteral("</B>");
        EXPECT_EQ(f.XML(), QStringLiteral("<A>") + comB + QStringLiteral("<C>x</C></A>")) << c.nome;
    }

    // Every child left out: the parent goes, the root stays.
    TnArvoreXmlLeve f("p1");
    f.Iniciar("Rps");
    f.Definir(kRaiz, {"InfRps", "Tomador", "Contato", "Telefone"}, QString());
    f.Definir(kRaiz, {"InfRps", "Tomador", "Contato", "Email"}, QStringLiteral("{sub}"));
    EXPECT_EQ(f.XML(), QStringLiteral("<p1:Rps/>"));
}

TEST(XmlArvoreLeve, TextoSubstituiConteudo)
{
    TnArvoreXmlLeve f("");
    f.Iniciar("A");
    f.Definir(kRaiz, {"B", "C"}, QStringLiteral("1"));
    // The text replaces the children; a child named after it follows the text.
    f.Definir(kRaiz, {"B"}, QStringLiteral("t"));
    f.Definir(kRaiz, {"B", "D"}, QStringLiteral("2"));
    EXPECT_EQ(f.XML(), QStringLiteral("<A><B>t<D>2</D></B></A>"));
}

TEST(XmlArvoreLeve, TextoEscapadoEEmLatin1)
{
    TnArvoreXmlLeve f("p1");
    f.Iniciar("D");
    // Markup characters, a carriage return, quotes left as they are; beyond
    // Latin-1 a BMP character and one of two code units.
    f.DefinirTexto(kRaiz, QStringLiteral("a<b>&c\r\nd\"e' ação € ") + QString::fromUcs4(U"\U0001D11E"));
    EXPECT_EQ(f.XML(), QStringLiteral("<p1:D>a&lt;b&gt;&amp;c&#13;\nd\"e' ação € ") + QString::fromUcs4(U"\U0001D11E")
                           + QStringLiteral("</p1:D>"));
    EXPECT_EQ(latin1Arvore(f), QByteArray("antes|<p1:D>a&lt;b&gt;&amp;c&#13;\nd\"e' a\xe7\xe3o &#8364; &#119070;</p1:D>"));
}

// The same steps on a document, pruned and written, give the same text
// (a lone surrogate included: both keep what UTF-8 makes of it).
TEST(XmlArvoreLeve, MesmoTextoQueODocumento)
{
    const QString textos[] = {
        QStringLiteral("Honorários <março> & \"taxas\"\r\nfim"),
        QStringLiteral("  "),
        QStringLiteral("{sub}"),
        QStringLiteral("{exc}{/exc}"),
        QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"),
        QChar(0xDC00) + QStringLiteral("z"),
        // Longer than a group of eight: what tells something after it.
        QStringLiteral("abcdefghij") + QChar(0xD800) + QStringLiteral("klmnopqrst"),
        QStringLiteral("0123456789abcdef") + QChar(0xDBFF),
        QStringLiteral("          {sub}          "),
        QStringLiteral("0123456789") + QChar(0) + QStringLiteral("{sub}"),
        // The end marks that taking out the marks leaves go too.
        QStringLiteral("x{exc}{/e{exc}xc}y"),
    };
    TnXMLDocument doc;
    TnXmlNode raiz = doc.AddChild(QStringLiteral("p:Lote"), QStringLiteral("urn:lote"));
    raiz.DeclareNamespace(QStringLiteral("p1"), QStringLiteral("urn:tipos"));
    TnXmlNode rps = raiz.AddChild(QStringLiteral("p1:Rps"));
    TnArvoreXmlLeve f("p1");
    f.Iniciar("Rps");
    const char* nomes[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"};
    static_assert(std::size(nomes) == std::size(textos));
    for (size_t i = 0; i < std::size(nomes); ++i) {
        rps.ChildNodes(QStringLiteral("p1:Inf")).ChildNodes(QStringLiteral("p1:") + QLatin1String(nomes[i])).SetText(textos[i]);
        f.Definir(kRaiz, {"Inf", nomes[i]}, textos[i]);
    }
    TnXmlUtils::LimparNoVazio(rps);
    EXPECT_EQ(f.XML(), rps.XML());
}

// Attributes and UTF-8 bytes: the same as the document written and encoded,
// pruned or not. An element with an attribute and nothing else stays; a
// value set again keeps its place.
TEST(XmlArvoreLeve, AtributosEUtf8ComoODocumento)
{
    const QString valores[] = {
        QStringLiteral("rps1"),
        QStringLiteral("a<b>&\"c'\r\n\td ação €") + QString::fromUcs4(U"\U0001D11E"),
        QString(),
    };
    for (const bool limpar : {true, false}) {
        TnXMLDocument doc;
        TnXmlNode raiz = doc.AddChild(QStringLiteral("nfse:Lote"), QStringLiteral("urn:lote"));
        TnXmlNode rps = raiz.AddChild(QStringLiteral("nfse:Rps"));
        TnArvoreXmlLeve f("nfse");
        f.Iniciar("Rps");
        const char* nomes[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) {
            TnXmlNode e = rps.ChildNodes(QStringLiteral("nfse:Inf")).ChildNodes(QStringLiteral("nfse:") + QLatin1String(nomes[i]));
            e.SetAttribute(QStringLiteral("Id"), QStringLiteral("x"));
            e.SetAttribute(QStringLiteral("versao"), valores[i]);
            e.SetAttribute(QStringLiteral("Id"), valores[i]);
            const TNo n = f.Caminho(kRaiz, {"Inf", nomes[i]});
            f.Atributo(n, "Id", QStringLiteral("x"));
            f.Atributo(n, "versao", valores[i]);
            f.Atributo(n, "Id", valores[i]);
        }
        rps.ChildNodes(QStringLiteral("nfse:Inf")).ChildNodes(QStringLiteral("nfse:A")).SetText(QStringLiteral("{exc}1{/exc}"));
        f.Definir(kRaiz, {"Inf", "A"}, QStringLiteral("{exc}1{/exc}"));
        rps.ChildNodes(QStringLiteral("nfse:Inf")).ChildNodes(QStringLiteral("nfse:D")).SetText(valores[1]);
        f.Definir(kRaiz, {"Inf", "D"}, valores[1]);
        rps.ChildNodes(QStringLiteral("nfse:Inf")).ChildNodes(QStringLiteral("nfse:E")).SetText(QStringLiteral(" "));
        f.Definir(kRaiz, {"Inf", "E"}, QStringLiteral(" "));
        if (limpar) TnXmlUtils::LimparNoVazio(rps);
        QByteArray bytes("antes|");
        f.EscreverUtf8(bytes, limpar);
        EXPECT_EQ(bytes, "antes|" + rps.XML().toUtf8()) << limpar;
        if (limpar) {
            EXPECT_EQ(f.XML(), rps.XML());
        }
    }
}

// Texts longer than a group of eight characters: markup, line breaks and
// characters beyond the range of one byte anywhere in them, a pair of code
// units across two groups, marks and NUL after the first group.
TEST(XmlArvoreLeve, TextosLongos)
{
    struct Caso {
        const char* nome;
        QString texto;
        QByteArray latin1;   // the element's content, empty: left out
        QByteArray utf8;
    };
    const QString clave = QString::fromUcs4(U"\U0001D11E");
    const Caso casos[] = {
        {"markup in every group", QStringLiteral("abcdefgh<ijklmno>qrstuvw&xyz\r\nfim"),
         "abcdefgh&lt;ijklmno&gt;qrstuvw&amp;xyz&#13;\nfim", "abcdefgh&lt;ijklmno&gt;qrstuvw&amp;xyz&#13;\nfim"},
        {"accents", QStringLiteral("Manutenção de serviços mensais"), "Manuten\xe7\xe3o de servi\xe7os mensais",
         "Manuten\xc3\xa7\xc3\xa3o de servi\xc3\xa7os mensais"},
        {"beyond Latin-1", QStringLiteral("Valor em euros: € 1.000,00 total"), "Valor em euros: &#8364; 1.000,00 total",
         "Valor em euros: \xe2\x82\xac 1.000,00 total"},
        {"a pair across two groups", QStringLiteral("1234567") + clave + QStringLiteral("89abcdefg"),
         "1234567&#119070;89abcdefg", "1234567\xf0\x9d\x84\x9e" "89abcdefg"},
        {"last of a group beyond ASCII", QStringLiteral("1234567é") + QStringLiteral("abcdefgh"), "1234567\xe9" "abcdefgh",
         "1234567\xc3\xa9" "abcdefgh"},
        {"a NUL after a group", QStringLiteral("0123456789") + QChar(0) + QStringLiteral("abcdefghij"), "0123456789 abcdefghij",
         "0123456789 abcdefghij"},
        {"a mark of a left-out value between blanks", QStringLiteral("          {sub}          "), "", ""},
        {"marks that keep it", QStringLiteral("{exc}0123456789abcdef{/exc}"), "0123456789abcdef", "0123456789abcdef"},
        {"braces that are no mark", QStringLiteral("texto com {chaves} no meio"), "texto com {chaves} no meio",
         "texto com {chaves} no meio"},
        {"blanks alone", QStringLiteral("   \t\t\t   \r\n   "), "", ""},
        // After the groups of eight, four more at once.
        {"markup in the last four", QStringLiteral("12345678<ab>"), "12345678&lt;ab&gt;", "12345678&lt;ab&gt;"},
        {"the last four beyond ASCII", QStringLiteral("12345678abcé"), "12345678abc\xe9", "12345678abc\xc3\xa9"},
        {"a pair in the last four", QStringLiteral("12345678ab") + clave, "12345678ab&#119070;",
         "12345678ab\xf0\x9d\x84\x9e"},
        {"a NUL in the last four", QStringLiteral("12345678ab") + QChar(0) + QStringLiteral("c"), "12345678ab c", "12345678ab c"},
        {"a mark in the last four", QStringLiteral("        {sub}"), "", ""},
        // A character a document cannot hold is a blank, in a group of
        // eight, in the last four and after them.
        {"controls in a group", QStringLiteral("12") + QChar(0x0B) + QStringLiteral("345") + QChar(0x01) + QStringLiteral("6789abcdef"),
         "12 345 6789abcdef", "12 345 6789abcdef"},
        {"a control in the last four", QStringLiteral("12345678ab") + QChar(0x1F) + QStringLiteral("c"), "12345678ab c",
         "12345678ab c"},
        {"U+FFFE and U+FFFF", QStringLiteral("abcdefgh") + QChar(0xFFFE) + QStringLiteral("ij") + QChar(0xFFFF), "abcdefgh ij ",
         "abcdefgh ij "},
        {"a control after a line break", QStringLiteral("a\tb\nc") + QChar(0x0C) + QStringLiteral("d"), "a\tb\nc d", "a\tb\nc d"},
    };
    for (const Caso& c : casos) {
        const auto esperado = [&](const QByteArray& conteudo) {
            return QByteArray("antes|<A>") + (conteudo.isEmpty() ? QByteArray() : "<B>" + conteudo + "</B>") + "<C>x</C></A>";
        };
        TnArvoreXmlLeve f("");
        f.Iniciar("A");
        f.Definir(kRaiz, {"B"}, c.texto);
        f.Definir(kRaiz, {"C"}, QStringLiteral("x"));
        EXPECT_EQ(latin1Arvore(f), esperado(c.latin1)) << c.nome;
        QByteArray utf8("antes|");
        f.EscreverUtf8(utf8);
        EXPECT_EQ(utf8, esperado(c.utf8)) << c.nome;
    }
}

// An element whose children are all left out is decided as one without
// children: its attributes or its text keep it; the root is always written.
TEST(XmlArvoreLeve, ElementoComFilhosDeixados)
{
    struct Caso {
        const char* nome;
        std::function<void(TnArvoreXmlLeve&)> montar;
        QString esperado;
    };
    const Caso casos[] = {
        {"attribute",
         [](TnArvoreXmlLeve& f) {
             f.Atributo(f.Filho(kRaiz, "B"), "Id", QStringLiteral("1"));
             f.Definir(kRaiz, {"B", "C", "D"}, QString());
         },
         QStringLiteral("<A><B Id=\"1\"/><Z>z</Z></A>")},
        {"text before the children",
         [](TnArvoreXmlLeve& f) {
             f.Definir(kRaiz, {"B"}, QStringLiteral("t"));
             f.Definir(kRaiz, {"B", "C"}, QStringLiteral("{sub}"));
         },
         QStringLiteral("<A><B>t</B><Z>z</Z></A>")},
        {"marked text before the children",
         [](TnArvoreXmlLeve& f) {
             f.Definir(kRaiz, {"B"}, QStringLiteral("{exc}t{/exc}"));
             f.Definir(kRaiz, {"B", "C"}, QStringLiteral(" "));
         },
         QStringLiteral("<A><B>t</B><Z>z</Z></A>")},
        {"marked empty text with an attribute",
         [](TnArvoreXmlLeve& f) {
             f.Definir(kRaiz, {"B"}, QStringLiteral("{exc}{/exc}"));
             f.Atributo(f.Filho(kRaiz, "B"), "Id", QStringLiteral("2"));
             f.Definir(kRaiz, {"B", "C"}, QString());
         },
         QStringLiteral("<A><B Id=\"2\"/><Z>z</Z></A>")},
        {"blank text before the children",
         [](TnArvoreXmlLeve& f) {
             f.Definir(kRaiz, {"B"}, QStringLiteral("  "));
             f.Definir(kRaiz, {"B", "C", "D"}, QString());
         },
         QStringLiteral("<A><Z>z</Z></A>")},
        {"a kept grandchild keeps the chain",
         [](TnArvoreXmlLeve& f) {
             f.Definir(kRaiz, {"B", "C", "D"}, QString());
             f.Definir(kRaiz, {"B", "C", "E"}, QStringLiteral("e"));
             f.Definir(kRaiz, {"B", "F"}, QString());
         },
         QStringLiteral("<A><B><C><E>e</E></C></B><Z>z</Z></A>")},
    };
    for (const Caso& c : casos) {
        TnArvoreXmlLeve f("");
        f.Iniciar("A");
        c.montar(f);
        f.Definir(kRaiz, {"Z"}, QStringLiteral("z"));
        EXPECT_EQ(f.XML(), c.esperado) << c.nome;
        EXPECT_EQ(latin1Arvore(f), "antes|" + c.esperado.toLatin1()) << c.nome;
    }

    // The root stays with what it holds; without cleaning everything is written.
    TnArvoreXmlLeve f("");
    f.Iniciar("A");
    f.DefinirTexto(kRaiz, QStringLiteral("{sub}"));
    f.Definir(kRaiz, {"B", "C"}, QString());
    EXPECT_EQ(f.XML(), QStringLiteral("<A>{sub}</A>"));
    QByteArray tudo;
    f.EscreverUtf8(tudo, false);
    EXPECT_EQ(tudo, QByteArray("<A>{sub}<B><C/></B></A>"));
}

// A text set kept gives what the text marked "{exc}...{/exc}" gives when the
// tree is cleaned; a text set again without it may be left out.
TEST(XmlArvoreLeve, TextoMantidoComoOMarcado)
{
    const QString textos[] = {
        QString(),
        QStringLiteral(" \t "),
        QStringLiteral("{sub}"),
        QStringLiteral(" {sub} "),
        QStringLiteral("12"),
        QStringLiteral(" 12 "),
        QStringLiteral("a<b>&c\r"),
        QStringLiteral("x{exc}y{/exc}z"),
        QStringLiteral("{/exc}"),
        QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"),
        QChar(0) + QStringLiteral("cd"),
        QStringLiteral("ação") + QChar(0xD800),
    };
    // Each tree written once (writing takes the marks out of its texts).
    for (const QString& t : textos) {
        for (const bool atributo : {false, true}) {
            const auto montar = [&](TnArvoreXmlLeve& f, bool mantido) {
                f.Iniciar("A");
                const TNo b = f.Caminho(kRaiz, {"E", "B"});
                if (atributo) f.Atributo(b, "Id", QStringLiteral("1"));
                if (mantido) f.DefinirTextoMantido(b, t);
                else f.DefinirTexto(b, QStringLiteral("{exc}") + t + QStringLiteral("{/exc}"));
                f.Definir(kRaiz, {"C"}, QString());
            };
            TnArvoreXmlLeve mantido("p1"), marcado("p1");
            montar(mantido, true);
            montar(marcado, false);
            QByteArray utf8Mantido, utf8Marcado;
            mantido.EscreverUtf8(utf8Mantido);
            marcado.EscreverUtf8(utf8Marcado);
            EXPECT_EQ(utf8Mantido, utf8Marcado) << t.toStdString() << atributo;
            EXPECT_TRUE(utf8Mantido.contains("<p1:B")) << t.toStdString();
            montar(mantido, true);
            montar(marcado, false);
            EXPECT_EQ(latin1Arvore(mantido), latin1Arvore(marcado)) << t.toStdString() << atributo;
            montar(mantido, true);
            montar(marcado, false);
            EXPECT_EQ(mantido.XML(), marcado.XML()) << t.toStdString() << atributo;
        }
    }
    TnArvoreXmlLeve f("");
    f.Iniciar("A");
    f.DefinirTextoMantido(f.Filho(kRaiz, "B"), QString());
    EXPECT_EQ(f.XML(), QStringLiteral("<A><B/></A>"));
    f.DefinirTexto(f.Filho(kRaiz, "B"), QStringLiteral(" "));
    EXPECT_EQ(f.XML(), QStringLiteral("<A/>"));
}

// Many children of one parent, each named again from another buffer: found
// in its place, its text replaced.
TEST(XmlArvoreLeve, MuitosFilhosNomeadosDeNovo)
{
    std::vector<QByteArray> nomes, outros;
    for (int i = 0; i < 150; ++i) {
        nomes.push_back("N" + QByteArray::number(i));
        outros.push_back("N" + QByteArray::number(i));
    }
    TnArvoreXmlLeve f("");
    f.Iniciar("R");
    for (size_t i = 0; i < nomes.size(); ++i) f.Definir(kRaiz, {nomes[i].constData()}, QStringLiteral("a"));
    QString esperado = QStringLiteral("<R>");
    for (size_t i = nomes.size(); i-- > 0;) f.Definir(kRaiz, {outros[i].constData()}, QString::number(i));
    for (size_t i = 0; i < nomes.size(); ++i) {
        const QString n = QString::fromLatin1(nomes[i]);
        esperado += QStringLiteral("<%1>%2</%1>").arg(n).arg(i);
    }
    EXPECT_EQ(f.XML(), esperado + QStringLiteral("</R>"));
}

// A character a document cannot hold (a control other than tab, LF and CR,
// a NUL among them; U+FFFE, U+FFFF) is written as a blank, in a text and in an attribute, by
// the tree and by the document alike: what they write is well-formed.
TEST(XmlArvoreLeve, CaractereForaDoXmlComoBranco)
{
    const QString texto = QStringLiteral("12") + QChar(0x0B) + QStringLiteral("a") + QChar(0x08) + QChar(0xFFFF) + QChar(0)
                          + QStringLiteral("z");
    const QString valor = QChar(0x1B) + QStringLiteral("x") + QChar(0xFFFE) + QChar(0) + QStringLiteral("y");
    TnArvoreXmlLeve f("");
    f.Iniciar("A");
    f.Definir(kRaiz, {"B"}, texto);
    f.Atributo(kRaiz, "Id", valor);
    const QString esperado = QStringLiteral("<A Id=\" x  y\"><B>12 a   z</B></A>");
    EXPECT_EQ(f.XML(), esperado);
    EXPECT_EQ(latin1Arvore(f), "antes|" + esperado.toLatin1());
    QByteArray utf8;
    f.EscreverUtf8(utf8);
    EXPECT_EQ(utf8, esperado.toUtf8());

    TnXMLDocument doc;
    TnXmlNode a = doc.AddChild(QStringLiteral("A"));
    a.SetAttribute(QStringLiteral("Id"), valor);
    a.ChildNodes(QStringLiteral("B")).SetText(texto);
    EXPECT_EQ(a.XML(), esperado);
    TnXMLDocument lido;
    EXPECT_NO_THROW(lido.LoadFromXML(QString::fromUtf8(utf8)));
    EXPECT_EQ(lido.DocumentElement().ChildNodes(0).Text(), QStringLiteral("12 a   z"));
}
