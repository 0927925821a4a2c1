#pragma once
// Message types of the SOAP clients, declared once per unit as a table of
// descriptors and read by one writer and one reader.
//
// A message type is a plain struct whose fields hold its members, with a
// static TipoSoap() returning its descriptor: the XML name, the namespace,
// the name on the wire when another one is declared, whether it is a literal
// parameter (the body's element itself) and its members in order. A member
// descriptor gives the member's XML name, its form (element, attribute or
// the element's text; qualified or not; repeated or a wrapper of items) and
// reaches its field. How a field holds its values is told by its C++ type:
//   V                       required: always written, one value
//   TnOpcional<V>           optional: written when its flag is set
//   QList<V>                list (repeated elements, or one wrapper of items)
//   TnOpcional<QList<V>>    optional list: the flag says whether it is written
// V is QString (text, decimals as their text), qint8/qint32/qint64, QDate,
// QDateTime, QByteArray (base64), TnFragmentoXml (content kept as XML) or
// another message type (nested, owned by its holder as a value).
//
// The tables are constants of their units: nothing is registered when the
// library loads.
#include "nSuiteGlobal.h"
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <span>
#include <type_traits>

class TnXmlNode;

// An optional member: the value and the flag its setter raises.
template <typename T>
struct TnOpcional {
    T Valor{};
    bool Especificado = false;
    void Set(const T& v)
    {
        Valor = v;
        Especificado = true;
    }
    bool Stored() const { return Especificado; }
    const T& Get() const { return Valor; }
};

// The content of an element kept as XML (its child elements' markup).
struct TnFragmentoXml {
    QString Xml;
};

// Member forms.
enum : quint16 {
    SmNaoQualificado = 1,    // an element in no namespace
    SmAtributo = 2,          // an attribute of the holder's element
    SmTextoDoElemento = 4,   // the holder element's text
    SmRepetido = 8,          // a list written as consecutive elements of the member's name
    SmXmlDsig = 16,          // an element in the XML-DSig namespace
    SmXmlInteiro = 32,       // text holding a whole element, written and read as markup
    SmCData = 64,            // text written in a CDATA section
};

struct TnTipoSoap;

// How one field holds its values (made from the field's C++ type).
struct TnAcessoSoap {
    const TnTipoSoap& (*Tipo)();  // a nested message type; null for a value
    QString (*Escrever)(const void* valor);
    void (*Ler)(void* valor, const QString& texto);
    bool (*Presente)(const void* campo);
    qsizetype (*Quantos)(const void* campo);
    const void* (*Item)(const void* campo, qsizetype i);
    void (*Marcar)(void* campo);  // raises the flag of an optional field
    void* (*Novo)(void* campo);   // the value to read into: flagged, or a new list item
    bool Lista = false;
    bool Fragmento = false;       // TnFragmentoXml: written and read as markup
    const char* Xsd = nullptr;    // the value's xsi:type under SOAP encoding
};

struct TnMembroSoap {
    const char* Nome;  // the XML name
    quint16 Forma;
    const char* Item;  // the item name of a wrapper list
    const TnAcessoSoap* Acesso;
    void* (*Campo)(void* objeto);
};

struct TnTipoSoap {
    const char* Nome;       // the XML name
    QString (*Namespace)();
    std::span<const TnMembroSoap> Membros;
    const char* NomeExterno = nullptr;  // the name on the wire, when declared
    bool ParametroLiteral = false;
    QString NomeNoFio() const { return QString::fromLatin1(NomeExterno ? NomeExterno : Nome); }
};

// Value conversions of the writer and the reader.
NSUITE_EXPORT QString EscreverValorSoap(const QString& v);
NSUITE_EXPORT QString EscreverValorSoap(qint8 v);
NSUITE_EXPORT QString EscreverValorSoap(qint32 v);
NSUITE_EXPORT QString EscreverValorSoap(qint64 v);
NSUITE_EXPORT QString EscreverValorSoap(const QDate& v);
NSUITE_EXPORT QString EscreverValorSoap(const QDateTime& v);
NSUITE_EXPORT QString EscreverValorSoap(const QByteArray& v);
NSUITE_EXPORT QString EscreverValorSoap(const TnFragmentoXml& v);
NSUITE_EXPORT void LerValorSoap(QString& v, const QString& t);
NSUITE_EXPORT void LerValorSoap(qint8& v, const QString& t);
NSUITE_EXPORT void LerValorSoap(qint32& v, const QString& t);
NSUITE_EXPORT void LerValorSoap(qint64& v, const QString& t);
NSUITE_EXPORT void LerValorSoap(QDate& v, const QString& t);
NSUITE_EXPORT void LerValorSoap(QDateTime& v, const QString& t);
NSUITE_EXPORT void LerValorSoap(QByteArray& v, const QString& t);
NSUITE_EXPORT void LerValorSoap(TnFragmentoXml& v, const QString& t);

namespace tn_soap {
template <class V>
concept Escalar = requires(const V& c, V& v) {
    EscreverValorSoap(c);
    LerValorSoap(v, QString());
};
template <class V>
constexpr const char* Xsd()
{
    if constexpr (std::is_same_v<V, QString>) return "xsd:string";
    else if constexpr (std::is_same_v<V, qint8>) return "xsd:byte";
    else if constexpr (std::is_same_v<V, qint32>) return "xsd:int";
    else if constexpr (std::is_same_v<V, qint64>) return "xsd:long";
    else if constexpr (std::is_same_v<V, QDate>) return "xsd:date";
    else if constexpr (std::is_same_v<V, QDateTime>) return "xsd:dateTime";
    else if constexpr (std::is_same_v<V, QByteArray>) return "xsd:base64Binary";
    else return nullptr;
}
template <class V>
constexpr TnAcessoSoap Valor(bool (*presente)(const void*), qsizetype (*quantos)(const void*),
                             const void* (*item)(const void*, qsizetype), void (*marcar)(void*), void* (*novo)(void*), bool lista)
{
    if constexpr (Escalar<V>)
        return {nullptr, [](const void* v) { return EscreverValorSoap(*static_cast<const V*>(v)); },
                [](void* v, const QString& t) { LerValorSoap(*static_cast<V*>(v), t); }, presente, quantos, item, marcar, novo, lista,
                std::is_same_v<V, TnFragmentoXml>, Xsd<V>()};
    else
        return {&V::TipoSoap, nullptr, nullptr, presente, quantos, item, marcar, novo, lista, false};
}
template <class C>
struct Campo {
    static constexpr TnAcessoSoap A = Valor<C>([](const void*) { return true; }, [](const void*) -> qsizetype { return 1; },
                                               [](const void* c, qsizetype) { return c; }, [](void*) {}, [](void* c) { return c; }, false);
};
template <class V>
struct Campo<TnOpcional<V>> {
    using O = TnOpcional<V>;
    static constexpr TnAcessoSoap A = Valor<V>(
        [](const void* c) { return static_cast<const O*>(c)->Especificado; },
        [](const void* c) -> qsizetype { return static_cast<const O*>(c)->Especificado ? 1 : 0; },
        [](const void* c, qsizetype) -> const void* { return &static_cast<const O*>(c)->Valor; },
        [](void* c) { static_cast<O*>(c)->Especificado = true; },
        [](void* c) -> void* {
            static_cast<O*>(c)->Especificado = true;
            return &static_cast<O*>(c)->Valor;
        },
        false);
};
template <class V>
struct Campo<QList<V>> {
    using L = QList<V>;
    static constexpr TnAcessoSoap A = Valor<V>(
        [](const void*) { return true; }, [](const void* c) { return static_cast<const L*>(c)->size(); },
        [](const void* c, qsizetype i) -> const void* { return &static_cast<const L*>(c)->at(i); }, [](void*) {},
        [](void* c) -> void* { return &static_cast<L*>(c)->emplace_back(); }, true);
};
template <class V>
struct Campo<TnOpcional<QList<V>>> {
    using O = TnOpcional<QList<V>>;
    static constexpr TnAcessoSoap A = Valor<V>(
        [](const void* c) { return static_cast<const O*>(c)->Especificado; },
        [](const void* c) { return static_cast<const O*>(c)->Valor.size(); },
        [](const void* c, qsizetype i) -> const void* { return &static_cast<const O*>(c)->Valor.at(i); },
        [](void* c) { static_cast<O*>(c)->Especificado = true; },
        [](void* c) -> void* { return &static_cast<O*>(c)->Valor.emplace_back(); }, true);
};
} // namespace tn_soap

// One member of `Classe`: its field `campo` under the XML name `nome`.
#define TN_MEMBRO_SOAP(Classe, campo, nome, forma, item)                                                                  \
    TnMembroSoap                                                                                                          \
    {                                                                                                                     \
        nome, quint16(forma), item, &tn_soap::Campo<decltype(Classe::campo)>::A,                                        \
            [](void* o) -> void* { return &static_cast<Classe*>(o)->campo; }                                              \
    }

// How the writer names namespaces: those with a prefix the context has
// declared are written with it; the root declares `PrefixoRaiz` for its own
// namespace when one is given; any other namespace becomes the default
// namespace of the element that enters it.
struct TnEscritaSoap {
    QMap<QString, QString> Prefixos;  // namespace -> prefix already declared
    QString PrefixoRaiz;
    QString NsPadrao;                 // the default namespace in force
    bool Codificado = false;          // SOAP encoding: values bear their xsi:type
    bool Apostrofo = false;           // text escaped as EscaparTextoSoap(texto, true)
};

// `texto` as XML character data or attribute value: & < > " escaped, and CR
// (as a reference, so that it survives the reading) or, with `apostrofo`,
// the apostrophe instead.
NSUITE_EXPORT QString EscaparTextoSoap(const QString& texto, bool apostrofo = false);

// The element `nome` (empty: the type's name on the wire) of message `objeto`
// of type `tipo`, in the type's namespace (`ns` when given).
NSUITE_EXPORT QString EscreverMensagemSoap(const TnTipoSoap& tipo, const void* objeto, const TnEscritaSoap& contexto = {},
                                           const QString& nome = QString(), const QString& ns = QString());
// Reads element `no` into `objeto` of type `tipo`: members by local name (a
// member named "" is the first child element, whatever its name); each
// optional member found is assigned (its flag raised), required ones are set
// from what is found.
NSUITE_EXPORT void LerMensagemSoap(const TnTipoSoap& tipo, const TnXmlNode& no, void* objeto);

template <class T>
QString EscreverMensagemSoap(const T& objeto, const TnEscritaSoap& contexto = {}, const QString& nome = QString())
{
    return EscreverMensagemSoap(T::TipoSoap(), &objeto, contexto, nome);
}
template <class T>
T LerMensagemSoap(const TnXmlNode& no)
{
    T r;
    LerMensagemSoap(T::TipoSoap(), no, &r);
    return r;
}
