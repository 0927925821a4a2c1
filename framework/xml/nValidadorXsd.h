#pragma once
// Checks XML documents against XML Schema files (libxml2), offline: a schema
// imports other files by relative path only; nothing is fetched from the
// network.
#include "xml/nXmlGlobal.h"
#include <QString>
#include <QStringList>
#include <QList>
#include <memory>

// How a schema's simple type treats the blanks of a text (its whiteSpace
// facet, or that of the type it restricts, down to the built-in type):
// kept, each tab and line end made a blank, or also the blanks at the ends
// taken out and every run of blanks made one.
enum class TnEspacosXsd { Preservar, Substituir, Colapsar };

// The rule of a simple type's facet a text breaks.
enum class TnFacetaXsd {
    Nenhuma, TamanhoMaximo, TamanhoMinimo, Tamanho, Padrao, Enumeracao, Digitos, Decimais,
    // A number below or above its bounds (minInclusive, minExclusive,
    // maxInclusive, maxExclusive).
    MinimoInclusivo, MinimoExclusivo, MaximoInclusivo, MaximoExclusivo
};

// A pattern of a schema compiled by the XML library's own engine of schema
// regular expressions (shared by the copies of the rule that holds it).
class TnPadraoXsd;
class TnArvoreXmlLeve;

// What a text breaks of its rule: the facet and, for the lengths and
// digits, the limit and what the text has.
struct TnViolacaoXsd {
    TnFacetaXsd Faceta = TnFacetaXsd::Nenhuma;
    qsizetype Limite = -1;
    qsizetype Informado = -1;
    explicit operator bool() const { return Faceta != TnFacetaXsd::Nenhuma; }
};

// What a schema allows the text of an element: its greatest length (-1:
// none) and the handling of blanks its type applies before the length is
// counted; and the other facets of its simple type, along the types it
// restricts (-1 or empty: none): its least and exact lengths, its patterns
// (each step of the derivation a list of which one must match, every step
// matched), its enumeration, and its total and fraction digits.
struct NXML_EXPORT TnLimiteTextoXsd {
    TnLimiteTextoXsd() = default;
    // A greatest length alone.
    TnLimiteTextoXsd(int maximo, TnEspacosXsd espacos) : Maximo(maximo), Espacos(espacos) {}

    int Maximo = -1;
    TnEspacosXsd Espacos = TnEspacosXsd::Preservar;
    int Minimo = -1;
    int Exato = -1;
    QList<QList<std::shared_ptr<const TnPadraoXsd>>> Padroes;
    QStringList Enumeracao;
    int TotalDigitos = -1;
    int DigitosFracao = -1;
    // The bounds of a number's value, as the schema writes them (empty: none).
    QString MinimoInclusivo, MinimoExclusivo, MaximoInclusivo, MaximoExclusivo;

    // The length of `texto` as the schema counts it: its characters (code
    // points, a character beyond the basic plane once) after the blanks
    // are handled as the type says.
    qsizetype Tamanho(const QString& texto) const;
    // Whether `texto` is longer than the schema allows.
    bool Excede(const QString& texto) const { return Maximo >= 0 && Tamanho(texto) > Maximo; }
    // The first facet `texto` breaks, its blanks handled as the type says:
    // the lengths first, then the patterns (by the XML library's engine),
    // the enumeration, the digits and the bounds of a number's value; none
    // when it keeps them all. An
    // empty text is held to the greatest length alone.
    TnViolacaoXsd Violacao(const QString& texto) const;
    // The text as the type reads it (its blanks handled).
    QString Normalizado(const QString& texto) const;
    // The patterns' own texts, for a message.
    QStringList TextosPadroes() const;
    bool TemFacetas() const
    {
        return Maximo >= 0 || Minimo >= 0 || Exato >= 0 || !Padroes.isEmpty() || !Enumeracao.isEmpty() || TotalDigitos >= 0
               || DigitosFracao >= 0 || !MinimoInclusivo.isEmpty() || !MinimoExclusivo.isEmpty() || !MaximoInclusivo.isEmpty()
               || !MaximoExclusivo.isEmpty();
    }
};

// What an element breaks of the structure its schema gives it.
enum class TnEstruturaXsd {
    ForaDeOrdem,        // an element where its type does not take it (out of order, or not declared there)
    FaltaElemento,      // a required element missing
    FaltaAtributo,      // a required attribute missing
    AtributoNaoAceito,  // an attribute the type does not declare
    Valor               // a text its type does not take
};
struct TnProblemaEstruturaXsd {
    TnEstruturaXsd Regra = TnEstruturaXsd::Valor;
    QString Elemento;       // the element at fault (local name); for a missing child, the one that lacks it
    QString Atributo;       // the attribute at fault
    QStringList Esperados;  // the elements the schema takes there (local names)
    QString Mensagem;       // the XML library's own message
    QString Valor;          // for a text its type does not take, the text
};

class NXML_EXPORT TnValidadorXsd {
public:
    // The problems of `xml` against the schema file `arquivoXsd`, one text
    // each: "linha N: <libxml2's message>"; empty when the document conforms.
    // Text that is not well-formed, or a schema that cannot be read, raises
    // EnException naming it. Schemas are compiled once per file and kept.
    static QStringList Validar(const QString& xml, const QString& arquivoXsd, const QString& nome = QString());
    // The same for the bytes of a document (a file's), decoded as their
    // mark or declaration says.
    static QStringList ValidarBytes(const QByteArray& bytes, const QString& arquivoXsd, const QString& nome = QString());
    // Validar, raising EnException that names the document, the schema and
    // the problems when there are any.
    static void ValidarOuFalhar(const QString& xml, const QString& arquivoXsd, const QString& nome = QString());

    // The greatest length the schema `arquivoXsd` (with the files it
    // includes and imports by relative path) allows the text of an element
    // named `elemento`: the maxLength of its simple type, followed along the
    // types it restricts. With `pai`, only the declarations of `elemento` in
    // the type of an element named `pai`. -1 when the schema sets none, or
    // when its declarations of that name disagree; raises EnException naming
    // a schema it cannot read. Each schema is read once and kept.
    static int TamanhoMaximo(const QString& arquivoXsd, const QString& elemento, const QString& pai = QString())
    {
        return LimiteTexto(arquivoXsd, elemento, pai).Maximo;
    }
    // The same with the handling of blanks of the element's type (its
    // whiteSpace facet along the types it restricts, else that of the
    // built-in type they start from: xs:string keeps them, xs:normalizedString
    // replaces them, xs:token and the other built-in types collapse them).
    // Declarations that agree on the length but not on the blanks count
    // them kept.
    static TnLimiteTextoXsd LimiteTexto(const QString& arquivoXsd, const QString& elemento, const QString& pai = QString());

    // The problems of one element standing alone (an RPS) against the type
    // the schema `arquivoXsd` gives an element of its name (with `pai`, the
    // declaration inside an element named `pai`; a global declaration of
    // its name first): order and required elements, attributes, and the
    // values of its texts, by the XML library's validation. A prefix the
    // element uses without declaring it (the lot declares it) is read in
    // the namespace the schema declares its element in. A missing
    // signature is not a problem: it goes in when the lot is signed. Empty
    // when the element keeps its type. Raises EnException for text that is
    // not well-formed, a schema that cannot be read, and an element the
    // schema does not declare or gives no one named type (several told
    // apart by the element's first child, the type that declares it). With `limparVazios`, the
    // element is first pruned of its empty elements as a lot is written
    // (TnXmlUtils::LimparNoVazio, its marks read).
    static QList<TnProblemaEstruturaXsd> ValidarElemento(const QString& xml, const QString& arquivoXsd,
                                                         const QString& pai = QString(), bool limparVazios = false);
    // The same for the element a light tree's last writing wrote (an RPS
    // of a lot), taken from the tree as it was written, not read back from
    // its text: every element in the namespace the schema declares the
    // root's name in.
    static QList<TnProblemaEstruturaXsd> ValidarElemento(const TnArvoreXmlLeve& arvore, const QString& arquivoXsd,
                                                         const QString& pai = QString());

    // The folder of the published schemas: the environment variable
    // TARVO_ESQUEMAS when set, else third_party/schemas of the source tree
    // this library was built from.
    static QString PastaEsquemas();
    // A schema file by its path below that folder
    // ("nfse/ABRASF/2.02/nfse_v202.xsd").
    static QString Esquema(const QString& caminhoRelativo);
};
