// The element tree written straight to text: order of first naming, empty
// elements left out with their markers, escaping, ISO-8859-1 bytes with
// character references, and the same text a document gives for the same
// steps.
#include "xml/nArvoreXmlLeve.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"
#include <functional>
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
        {"cut at a NUL", QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), QStringLiteral("<Valor>ab</Valor>")},
        {"nothing before the NUL", QChar(0) + QStringLiteral("cd"), semValor},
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
    };
    TnXMLDocument doc;
    TnXmlNode raiz = doc.AddChild(QStringLiteral("p:Lote"), QStringLiteral("urn:lote"));
    raiz.DeclareNamespace(QStringLiteral("p1"), QStringLiteral("urn:tipos"));
    TnXmlNode rps = raiz.AddChild(QStringLiteral("p1:Rps"));
    TnArvoreXmlLeve f("p1");
    f.Iniciar("Rps");
    const char* nomes[] = {"A", "B", "C", "D", "E", "F"};
    for (int i = 0; i < 6; ++i) {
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
