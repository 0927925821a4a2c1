// Checking documents against the published ABRASF schema kept in the tree.
#include "core/nExceptions.h"
#include "xml/nValidadorXsd.h"
#include "xml/nArvoreXmlLeve.h"
#include "xml/nXmlUtils.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

namespace {

// The default namespace of the documents built here. An element outside it is another element to
// the schema: the bare ConsultarLoteRpsEnvio below is refused for that reason.
const QString kNsAbrasfXsd = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");

QString esquemaAbrasf202() { return TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/2.02/nfse_v202.xsd")); }

// A lot query of ABRASF 2.02 as a generator builds it: UTF-16 document,
// empty elements left for the pruning.
QString consultaLoteXsd(bool protocoloAntes)
{
    // ChildNodes(name) gives the child of that name, creating it at the end when there is none.
    // The order of first naming is therefore the order in the document.
    TnXMLDocument doc;
    doc.SetVersion(QStringLiteral("1.0"));
    doc.SetEncoding(QStringLiteral("UTF-16"));
    TnXmlNode raiz = doc.AddChild(QStringLiteral("ConsultarLoteRpsEnvio"), kNsAbrasfXsd);
    // Naming Protocolo here puts it before Prestador. The later call finds this same element and
    // only sets its text again, so the document has one Protocolo, in the wrong place.
    if (protocoloAntes) raiz.ChildNodes(QStringLiteral("Protocolo")).SetText(QStringLiteral("PRT-0015"));
    TnXmlNode prestador = raiz.ChildNodes(QStringLiteral("Prestador"));
    prestador.ChildNodes(QStringLiteral("CpfCnpj")).ChildNodes(QStringLiteral("Cnpj")).SetText(QStringLiteral("12345678000195"));
    // Naming the element is enough to create it, empty. The pruning takes it out, which is why the
    // expected text has no InscricaoMunicipal.
    prestador.ChildNodes(QStringLiteral("InscricaoMunicipal"));
    raiz.ChildNodes(QStringLiteral("Protocolo")).SetText(QStringLiteral("PRT-0015"));
    // Has to run before XML(), or the empty element would be written and reach the validation.
    TnXmlUtils::LimparNoVazio(raiz);
    return doc.XML();
}

} // namespace

TEST(ValidadorXsd, ConsultaDeLoteAbrasfConfereComOEsquema)
{
    // Stops here with the path when the schema file is not there, rather than failing later with a
    // less direct message.
    ASSERT_TRUE(QFileInfo::exists(esquemaAbrasf202())) << esquemaAbrasf202().toStdString();
    const QString xml = consultaLoteXsd(false);
    EXPECT_EQ(xml, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><ConsultarLoteRpsEnvio xmlns=\"%1\">"
                                  "<Prestador><CpfCnpj><Cnpj>12345678000195</Cnpj></CpfCnpj></Prestador>"
                                  "<Protocolo>PRT-0015</Protocolo></ConsultarLoteRpsEnvio>")
                       .arg(kNsAbrasfXsd));
    // A valid document gives an empty list. The declaration names UTF-16 although the text is
    // handed over as a QString, and that must not disturb the reading.
    EXPECT_EQ(TnValidadorXsd::Validar(xml, esquemaAbrasf202()), QStringList());

    // Out of order, a CNPJ too short, an element of no namespace: each problem
    // named with its line.
    QString ruim = consultaLoteXsd(true);
    // Adds a second problem to the wrong order: the CNPJ now has 3 digits in place of 14.
    ruim.replace(QStringLiteral("12345678000195"), QStringLiteral("123"));
    const QStringList erros = TnValidadorXsd::Validar(ruim, esquemaAbrasf202());
    ASSERT_FALSE(erros.isEmpty());
    EXPECT_TRUE(erros.join(u'\n').contains(QStringLiteral("Protocolo"))) << erros.join(u'\n').toStdString();
    // The generated document has no line break, so whatever the problem, its line is 1.
    for (const QString& e : erros) EXPECT_TRUE(e.startsWith(QStringLiteral("linha 1: "))) << e.toStdString();
    EXPECT_FALSE(TnValidadorXsd::Validar(QStringLiteral("<ConsultarLoteRpsEnvio/>"), esquemaAbrasf202()).isEmpty());

    try {
        TnValidadorXsd::ValidarOuFalhar(QStringLiteral("<ConsultarLoteRpsEnvio xmlns=\"%1\">\n<Protocolo>1</Protocolo>"
                                                       "</ConsultarLoteRpsEnvio>")
                                            .arg(kNsAbrasfXsd),
                                        esquemaAbrasf202(), QStringLiteral("consulta_lote.xml"));
        ADD_FAILURE() << "a query without Prestador passed";
    } catch (const EnException& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("O XML \"consulta_lote.xml\" não confere com o esquema \"nfse_v202.xsd\":")))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("linha 2: "))) << e.Message().toStdString();
    }
    // A document that is not well-formed, or a schema that does not exist, is refused naming it.
    try {
        // Validar lists breaks of the schema, but text that cannot be parsed is thrown as an
        // exception, so callers have to handle both outcomes.
        TnValidadorXsd::Validar(QStringLiteral("<a>"), esquemaAbrasf202(), QStringLiteral("lote.xml"));
        ADD_FAILURE();
    } catch (const EnException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("lote.xml")));
    }
    try {
        // A missing schema is thrown as well: an empty list here would read as "valid".
        TnValidadorXsd::Validar(xml, TnValidadorXsd::Esquema(QStringLiteral("nfse/Nenhum/x.xsd")));
        ADD_FAILURE();
    } catch (const EnException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("nfse/Nenhum/x.xsd")));
    }
}

// The length a published schema allows an element's text, read from its
// simple types along the types they restrict and from the files it imports;
// an element named in several places is told by its parent, and one whose
// declarations disagree has none.
TEST(ValidadorXsd, TamanhoMaximoDeUmElemento)
{
    // An empty "pai" asks for the element wherever it is declared. In Betha's schema Numero has 10
    // under Endereco but -1 without a parent, because its declarations disagree. Endereco gives
    // 100 both ways: the outer one, which holds the inner one, does not count as a disagreement.
    const struct {
        const char* esquema;
        const char* elemento;
        const char* pai;
        // -1 means that no single length can be told. It also covers an element that is not
        // declared at all (NaoExiste), which is no error.
        int tamanho;
    } casos[] = {
        {"nfse/ISSDSF/1.00/ReqEnvioLoteRPS.xsd", "DiscriminacaoServico", "", 250},
        {"nfse/ISSDSF/1.00/ReqEnvioLoteRPS.xsd", "EmailTomador", "", 60},
        {"nfse/ISSDSF/1.00/ReqEnvioLoteRPS.xsd", "NumeroEnderecoTomador", "", 9},
        {"nfse/ISSDSF/1.00/ReqEnvioLoteRPS.xsd", "Quantidade", "", -1},
        {"nfse/Ginfes/1.00/servico_enviar_lote_rps_envio_v03.xsd", "Email", "", 80},
        {"nfse/Ginfes/1.00/servico_enviar_lote_rps_envio_v03.xsd", "RazaoSocial", "", 115},
        {"nfse/Ginfes/1.00/servico_enviar_lote_rps_envio_v03.xsd", "Discriminacao", "", 2000},
        {"nfse/Ginfes/1.00/servico_enviar_lote_rps_envio_v03.xsd", "Endereco", "Endereco", 125},
        {"nfse/Betha/1.00/servico_enviar_lote_rps_envio_v01.xsd", "Endereco", "Endereco", 100},
        {"nfse/Betha/1.00/servico_enviar_lote_rps_envio_v01.xsd", "Endereco", "", 100},
        {"nfse/Betha/1.00/servico_enviar_lote_rps_envio_v01.xsd", "Numero", "Endereco", 10},
        {"nfse/Betha/1.00/servico_enviar_lote_rps_envio_v01.xsd", "Numero", "", -1},
        {"nfse/Betha/1.00/servico_enviar_lote_rps_envio_v01.xsd", "Tomador", "", -1},
        {"nfse/Betha/1.00/servico_enviar_lote_rps_envio_v01.xsd", "NaoExiste", "", -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.esquema << " " << c.pai << "/" << c.elemento);
        EXPECT_EQ(TnValidadorXsd::TamanhoMaximo(TnValidadorXsd::Esquema(QString::fromLatin1(c.esquema)), QString::fromLatin1(c.elemento),
                                               QString::fromLatin1(c.pai)),
                  c.tamanho);
    }
    // Unlike an unknown element, which gives -1, an unknown schema is an exception naming the path
    // asked for.
    try {
        TnValidadorXsd::TamanhoMaximo(TnValidadorXsd::Esquema(QStringLiteral("nfse/Nenhum/x.xsd")), QStringLiteral("Email"));
        ADD_FAILURE();
    } catch (const EnException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("nfse/Nenhum/x.xsd")));
    }
}

namespace {

// A schema of our own with every way a type says how it treats blanks.
const char* const kEsquemaEspacos = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns="urn:espacos" targetNamespace="urn:espacos"
           elementFormDefault="qualified">
  <xs:simpleType name="tsColapsado">
    <xs:restriction base="xs:string"><xs:maxLength value="10"/><xs:whiteSpace value="collapse"/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="tsHerdado">
    <xs:restriction base="tsColapsado"><xs:minLength value="1"/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="tsPalavra">
    <xs:restriction base="xs:token"><xs:maxLength value="10"/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="tsNormalizado">
    <xs:restriction base="xs:normalizedString"><xs:maxLength value="10"/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="tsPreservado">
    <xs:restriction base="xs:string"><xs:maxLength value="10"/><xs:whiteSpace value="preserve"/></xs:restriction>
  </xs:simpleType>
  <xs:element name="Raiz">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="Colapsado" type="tsColapsado"/>
        <xs:element name="Herdado" type="tsHerdado"/>
        <xs:element name="Palavra" type="tsPalavra"/>
        <xs:element name="Normalizado" type="tsNormalizado"/>
        <xs:element name="Preservado" type="tsPreservado"/>
        <xs:element name="Texto">
          <xs:simpleType><xs:restriction base="xs:string"><xs:maxLength value="10"/></xs:restriction></xs:simpleType>
        </xs:element>
        <xs:element name="EmbutidoColapsado">
          <xs:simpleType><xs:restriction base="tsPreservado"><xs:whiteSpace value="collapse"/></xs:restriction></xs:simpleType>
        </xs:element>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

} // namespace

// What a schema allows an element's text: its length and how its type
// treats blanks, from the type's own facets, those of the types it
// restricts or the built-in type they start from; and a text's length as
// the schema counts it: characters, after that handling. Each case is
// also held against the XML library's validation: a text the count puts
// within the length is valid, one beyond it is not.
TEST(ValidadorXsd, LimiteDeTextoContadoComoOEsquemaConta)
{
    // Deleted with its content when the test ends, so the schema must be used only while this
    // object lives.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("espacos.xsd"));
    {
        // The block closes the file at its end. Without that, bytes still buffered might be
        // missing when the validator opens the schema by its path.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kEsquemaEspacos);
    }
    // Herdado states only a minimum, so both its length and its collapsing come from tsColapsado.
    // Palavra and Normalizado state no blank handling and take it from xs:token and
    // xs:normalizedString. EmbutidoColapsado takes 10 from tsPreservado, but its own collapse wins
    // over the inherited preserve.
    const struct {
        const char* elemento;
        int maximo;
        TnEspacosXsd espacos;
    } tipos[] = {
        {"Colapsado", 10, TnEspacosXsd::Colapsar},   {"Herdado", 10, TnEspacosXsd::Colapsar},
        {"Palavra", 10, TnEspacosXsd::Colapsar},     {"Normalizado", 10, TnEspacosXsd::Substituir},
        {"Preservado", 10, TnEspacosXsd::Preservar}, {"Texto", 10, TnEspacosXsd::Preservar},
        {"EmbutidoColapsado", 10, TnEspacosXsd::Colapsar},
    };
    for (const auto& t : tipos) {
        SCOPED_TRACE(t.elemento);
        const TnLimiteTextoXsd l = TnValidadorXsd::LimiteTexto(arquivo, QString::fromLatin1(t.elemento), QStringLiteral("Raiz"));
        EXPECT_EQ(l.Maximo, t.maximo);
        EXPECT_EQ(l.Espacos, t.espacos);
    }
    // The published schemas: Betha's and ABRASF's texts collapse, DSF's are kept.
    const struct {
        const char* esquema;
        const char* elemento;
        int maximo;
        TnEspacosXsd espacos;
    } publicados[] = {
        {"nfse/Betha/1.00/servico_enviar_lote_rps_envio_v01.xsd", "Discriminacao", 2000, TnEspacosXsd::Colapsar},
        {"nfse/ABRASF/2.01/nfse_v201.xsd", "Discriminacao", 2000, TnEspacosXsd::Colapsar},
        {"nfse/ISSDSF/1.00/ReqEnvioLoteRPS.xsd", "DiscriminacaoServico", 250, TnEspacosXsd::Preservar},
    };
    for (const auto& c : publicados) {
        SCOPED_TRACE(c.esquema);
        const TnLimiteTextoXsd l =
            TnValidadorXsd::LimiteTexto(TnValidadorXsd::Esquema(QString::fromLatin1(c.esquema)), QString::fromLatin1(c.elemento));
        EXPECT_EQ(l.Maximo, c.maximo);
        EXPECT_EQ(l.Espacos, c.espacos);
    }

    // Tells counting characters from counting QString units: "abcdefghi" with it is 10 characters
    // but 11 units, and must still fit a maximum of 10.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\x8A");  // one character, two UTF-16 units
    // The lengths sit at 10 and just beyond, where a wrong count changes the verdict. For example,
    // " a  b  c  d  e " and the emoji collapse to "a b c d e" (9), a blank and the emoji: 11.
    // Without the blank before the emoji it is 10 and fits. Under Substituir the tab becomes one
    // blank and double blanks stay, so "ab\tcd  ef " counts 10 before the emoji.
    const struct {
        TnEspacosXsd espacos;
        const char* elemento;
        QString texto;
        qsizetype tamanho;
    } textos[] = {
        {TnEspacosXsd::Preservar, "Preservado", QStringLiteral("abcdefghi") + emoji, 10},
        {TnEspacosXsd::Preservar, "Preservado", QStringLiteral("abcdefghij") + emoji, 11},
        {TnEspacosXsd::Colapsar, "Colapsado", QStringLiteral("  ab  cd\t\r\nef  gh ") + emoji + QStringLiteral("  "), 13},
        {TnEspacosXsd::Colapsar, "Colapsado", QStringLiteral("ab  cd  ef  gh  ij"), 14},
        {TnEspacosXsd::Colapsar, "Colapsado", QStringLiteral(" a  b  c  d  e ") + emoji, 11},
        {TnEspacosXsd::Colapsar, "Colapsado", QStringLiteral("a b c d e") + emoji, 10},
        {TnEspacosXsd::Substituir, "Normalizado", QStringLiteral("ab\tcd  ef ") + emoji, 11},
        {TnEspacosXsd::Substituir, "Normalizado", QStringLiteral("ab\tcd ef ") + emoji, 10},
        // A blank that is not an XML blank counts.
        {TnEspacosXsd::Colapsar, "Colapsado", QString(9, QChar(0xA0)) + QStringLiteral("  x"), 11},
    };
    for (const auto& c : textos) {
        SCOPED_TRACE(c.texto.toStdString());
        // Built by hand rather than read from the schema, so the counting is checked apart from
        // the reading of types.
        const TnLimiteTextoXsd l{10, c.espacos};
        EXPECT_EQ(l.Tamanho(c.texto), c.tamanho);
        // The maximum itself is allowed: 10 does not exceed, 11 does.
        EXPECT_EQ(l.Excede(c.texto), c.tamanho > 10);
        // The XML library's validation agrees.
        QString xml = QStringLiteral("<Raiz xmlns=\"urn:espacos\"><Colapsado>a</Colapsado><Herdado>a</Herdado><Palavra>a</Palavra>"
                                     "<Normalizado>a</Normalizado><Preservado>a</Preservado><Texto>a</Texto>"
                                     "<EmbutidoColapsado>a</EmbutidoColapsado></Raiz>");
        const QString elemento = QString::fromLatin1(c.elemento);
        // Markup is escaped before the references are put in; the other way round "&#13;" would
        // become "&amp;#13;" and count as five literal characters.
        QString valor = c.texto.toHtmlEscaped();
        // Written raw, a CR and LF would be joined into one LF by the XML parser before the schema
        // saw them. As references they arrive as the same characters that Tamanho counts.
        valor.replace(u'\r', QStringLiteral("&#13;")).replace(u'\n', QStringLiteral("&#10;")).replace(u'\t', QStringLiteral("&#9;"));
        // The leading "<" keeps the match to the whole tag name: searching for "Colapsado>a<"
        // alone would also change EmbutidoColapsado.
        xml.replace(u'<' + elemento + QStringLiteral(">a<"), u'<' + elemento + u'>' + valor + u'<');
        EXPECT_EQ(TnValidadorXsd::Validar(xml, arquivo).isEmpty(), c.tamanho <= 10) << xml.toStdString();
    }
    // A limit left at its defaults has no maximum, so no length exceeds it. Callers need no
    // separate test for elements without a limit.
    EXPECT_EQ(TnLimiteTextoXsd{}.Excede(QString(5000, u'x')), false);
}

// An element its schema declares with two types ("Rps" of ABRASF 2.02: the
// declaration that carries InfDeclaracaoPrestacaoServico, and the
// identification inside it) is held to the type that declares its first
// child; an element no type places is refused, never let through unchecked.
TEST(ValidadorXsd, ElementoDeDoisTiposConferidoPeloPrimeiroFilho)
{
    const QString arquivo = esquemaAbrasf202();
    const QString abre = QStringLiteral("<Rps xmlns=\"http://www.abrasf.org.br/nfse.xsd\">");
    // Lacks Status on purpose: the cases append it or leave it out.
    const QString identificacao = QStringLiteral("<IdentificacaoRps><Numero>5</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps>"
                                                 "<DataEmissao>2024-03-05</DataEmissao>");
    // The first two cases start with IdentificacaoRps and are held to the type that asks for
    // Status. The third starts with InfDeclaracaoPrestacaoServico and is held to the other type,
    // where Competencia alone leaves Servico missing. Had the wrong type been chosen, the missing
    // element would not be the one named.
    const struct {
        QString xml;
        const char* falta;  // the required element named missing; null when valid
    } casos[] = {
        {abre + identificacao + QStringLiteral("<Status>1</Status></Rps>"), nullptr},
        {abre + identificacao + QStringLiteral("</Rps>"), "Status"},
        {abre + QStringLiteral("<InfDeclaracaoPrestacaoServico><Competencia>2024-03-01</Competencia>"
                               "</InfDeclaracaoPrestacaoServico></Rps>"),
         "Servico"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.xml.toStdString());
        const QList<TnProblemaEstruturaXsd> p = TnValidadorXsd::ValidarElemento(c.xml, arquivo);
        // A null "falta" marks the valid case; it must leave the loop here because the checks
        // below read the first problem.
        if (!c.falta) {
            EXPECT_TRUE(p.isEmpty()) << (p.isEmpty() ? std::string() : p.first().Mensagem.toStdString());
            continue;
        }
        ASSERT_FALSE(p.isEmpty());
        // Only the first problem is held to the expected rule; further ones may follow it.
        EXPECT_EQ(p.first().Regra, TnEstruturaXsd::FaltaElemento) << p.first().Mensagem.toStdString();
        EXPECT_TRUE(p.first().Esperados.contains(QString::fromLatin1(c.falta))) << p.first().Mensagem.toStdString();
    }
    // In the first text no type of Rps declares the first child; in the second the element itself
    // is not declared. Both throw, so an unchecked element cannot be mistaken for one with an
    // empty list of problems.
    for (const QString& xml : {abre + QStringLiteral("<Desconhecido>1</Desconhecido></Rps>"),
                               QStringLiteral("<Inexistente xmlns=\"http://www.abrasf.org.br/nfse.xsd\"/>")}) {
        SCOPED_TRACE(xml.toStdString());
        EXPECT_THROW(TnValidadorXsd::ValidarElemento(xml, arquivo), EnException);
    }
}

// An RPS taken from the light tree that wrote it (its prefix declared by
// the lot, not by the RPS) breaks its type where its text breaks it: what
// was written, an element left out blank included, each break the same.
TEST(ValidadorXsd, ElementoDaArvoreConferidoComoOTextoQueEscreveu)
{
    const QString arquivo = esquemaAbrasf202();
    using TMontar = std::function<void(TnArvoreXmlLeve&)>;
    // The tree keeps elements in the order of their first naming, so the order of these calls is
    // what the validation sees. The three paths share one IdentificacaoRps, found again after the
    // first call.
    const auto identificacao = [](TnArvoreXmlLeve& a, const QString& serie, const QString& tipo) {
        a.Definir(TnArvoreXmlLeve::Raiz, {"IdentificacaoRps", "Numero"}, QStringLiteral("5"));
        a.Definir(TnArvoreXmlLeve::Raiz, {"IdentificacaoRps", "Serie"}, serie);
        a.Definir(TnArvoreXmlLeve::Raiz, {"IdentificacaoRps", "Tipo"}, tipo);
    };
    // Kept apart from the status step so that a case can leave one out or swap the two.
    const auto data = [](TnArvoreXmlLeve& a) { a.Definir(TnArvoreXmlLeve::Raiz, {"DataEmissao"}, QStringLiteral("2024-03-05")); };
    const auto status = [](TnArvoreXmlLeve& a) { a.Definir(TnArvoreXmlLeve::Raiz, {"Status"}, QStringLiteral("1")); };
    // A Serie of two blanks is not a bad value but a missing element, because the tree leaves
    // blank elements out when written. In the swapped case Status comes before DataEmissao, and
    // Status is the one reported.
    const struct {
        const char* nome;
        TMontar montar;
        std::optional<TnEstruturaXsd> regra;  // of the first break; none when valid
        // For a missing element the name is looked for in Esperados, since there is no element to
        // point at. For an attribute it is the element carrying it, hence "Rps" and not "Versao".
        const char* campo;                    // the element named (missing: among those expected)
    } casos[] = {
        {"valid, markup characters in a text", [&](TnArvoreXmlLeve& a) { identificacao(a, QStringLiteral("A&<1"), QStringLiteral("1")); data(a); status(a); },
         std::nullopt, nullptr},
        {"required element missing", [&](TnArvoreXmlLeve& a) { identificacao(a, QStringLiteral("A"), QStringLiteral("1")); data(a); },
         TnEstruturaXsd::FaltaElemento, "Status"},
        {"blank text left out by the writing",
         [&](TnArvoreXmlLeve& a) { identificacao(a, QStringLiteral("  "), QStringLiteral("1")); data(a); status(a); },
         TnEstruturaXsd::FaltaElemento, "Serie"},
        {"value its pattern refuses", [&](TnArvoreXmlLeve& a) { identificacao(a, QStringLiteral("A"), QStringLiteral("9")); data(a); status(a); },
         TnEstruturaXsd::Valor, "Tipo"},
        {"out of order", [&](TnArvoreXmlLeve& a) { identificacao(a, QStringLiteral("A"), QStringLiteral("1")); status(a); data(a); },
         TnEstruturaXsd::ForaDeOrdem, "Status"},
        {"attribute not declared",
         [&](TnArvoreXmlLeve& a) {
             // The attribute goes on the root Rps itself, while its children are complete and in
             // order, leaving the attribute as the only break.
             a.Atributo(TnArvoreXmlLeve::Raiz, "Versao", QStringLiteral("2"));
             identificacao(a, QStringLiteral("A"), QStringLiteral("1"));
             data(a);
             status(a);
         },
         TnEstruturaXsd::AtributoNaoAceito, "Rps"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The tags are written with the prefix p1 but nothing in the output declares it, as
        // happens when an RPS is cut out of its lot.
        TnArvoreXmlLeve a("p1");
        a.Iniciar("Rps");
        c.montar(a);
        QByteArray texto;
        a.EscreverUtf8(texto);
        // The same element checked by two routes: straight from the tree, and from the text it
        // wrote. The text call has to accept the undeclared p1, so it passes arguments that the
        // self-declared texts of the previous test do without.
        const QList<TnProblemaEstruturaXsd> daArvore = TnValidadorXsd::ValidarElemento(a, arquivo);
        const QList<TnProblemaEstruturaXsd> doTexto = TnValidadorXsd::ValidarElemento(QString::fromUtf8(texto), arquivo, QString(), true);
        // An empty "regra" means valid. The comparison with the text's result still runs after it,
        // so both routes must find nothing.
        if (!c.regra) {
            EXPECT_TRUE(daArvore.isEmpty()) << (daArvore.isEmpty() ? std::string() : daArvore.first().Mensagem.toStdString());
        } else {
            ASSERT_FALSE(daArvore.isEmpty()) << texto.toStdString();
            EXPECT_EQ(daArvore.first().Regra, *c.regra) << daArvore.first().Mensagem.toStdString();
            const QString campo = QString::fromLatin1(c.campo);
            // One check serves both kinds of break: the name may be the offending element or one
            // of those expected in its place.
            EXPECT_TRUE(daArvore.first().Elemento == campo || daArvore.first().Esperados.contains(campo))
                << daArvore.first().Mensagem.toStdString();
        }
        // Asserted, not just expected: the loop indexes both lists by the size of the first, so
        // unequal lists would be read past the end.
        ASSERT_EQ(daArvore.size(), doTexto.size()) << texto.toStdString();
        // Each break is compared field by field and in order. Mensagem is left out, so a
        // difference in wording alone between the two routes does not fail the test.
        for (qsizetype i = 0; i < daArvore.size(); ++i) {
            EXPECT_EQ(daArvore[i].Regra, doTexto[i].Regra);
            EXPECT_EQ(daArvore[i].Elemento, doTexto[i].Elemento);
            EXPECT_EQ(daArvore[i].Atributo, doTexto[i].Atributo);
            EXPECT_EQ(daArvore[i].Esperados, doTexto[i].Esperados);
            EXPECT_EQ(daArvore[i].Valor, doTexto[i].Valor);
        }
    }
}
