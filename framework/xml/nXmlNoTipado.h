#pragma once
// Typed access to an XML document through tables instead of one class per
// schema type.
//
// A binding describes each complex type of its schema once, as a TnTipoXml:
// its children in declared order (a child with a type is complex, one without
// is a text leaf), its attributes and, for a list type, the tag and type of
// its items. TnXmlNoTipado is the one node class of every binding: a handle
// on an element plus the type the table gives it, keeping its document alive.
//
//   TnXmlNoTipado lote = raiz.Filho("LoteRps");      // typed child
//   lote.DefinirTexto("NumeroLote", "12");           // text leaf
//   lote.DefinirAtributo("Id", "Lote1");
//   TnXmlNoTipado rps = lote.Filho("ListaRps").Adicionar();
//
// Child access finds the first child element of that tag or, when there is
// none, appends one (unprefixed, in the parent's namespace): reading creates,
// and the document order is the order in which children are first touched.
// A child element of a tag the table registers comes out typed however it is
// reached (accessor, list item, AdicionarFilho); any other child is a plain
// node (no type). Asking a typed node for a tag its type does not declare,
// or for a leaf as a complex child (or the reverse), is a programming error
// and raises EnException naming type and tag.
#include "xml/nXmlGlobal.h"
#include "xml/nXMLDocument.h"
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <utility>

struct TnTipoXml;

// One child of a complex type: its tag and, for a complex child, its type.
struct TnFilhoXml {
    TnFilhoXml(QString tag, const TnTipoXml* tipo = nullptr) : Tag(std::move(tag)), Tipo(tipo) {}
    QString Tag;
    const TnTipoXml* Tipo = nullptr;
};

struct NXML_EXPORT TnTipoXml {
    TnTipoXml(QString nome, QList<TnFilhoXml> filhos, QStringList atributos = {}, QString tagItem = {},
              const TnTipoXml* tipoItem = nullptr)
        : Nome(std::move(nome)), Filhos(std::move(filhos)), Atributos(std::move(atributos)), TagItem(std::move(tagItem)),
          TipoItem(tipoItem)
    {
    }
    QString Nome;
    QList<TnFilhoXml> Filhos;   // declared order
    QStringList Atributos;
    QString TagItem;            // list types: the items' tag
    const TnTipoXml* TipoItem = nullptr;

    // The entry of `tag` (null when the type declares none).
    const TnFilhoXml* Filho(const QString& tag) const;
    bool EhLista() const { return !TagItem.isEmpty(); }
};

class NXML_EXPORT TnXmlNoTipado {
public:
    TnXmlNoTipado() = default;
    TnXmlNoTipado(std::shared_ptr<TnXMLDocument> doc, const TnXmlNode& no, const TnTipoXml* tipo)
        : m_doc(std::move(doc)), m_no(no), m_tipo(tipo) {}

    // A new document of version 1.0, no encoding, whose document element
    // `raiz` lies in `namespaceURI` (declared as the default namespace; none
    // when empty) and has type `tipo`.
    static TnXmlNoTipado NovoDocumento(const QString& raiz, const QString& namespaceURI, const TnTipoXml* tipo);

    bool IsNull() const { return m_no.IsNull(); }
    const TnTipoXml* Tipo() const { return m_tipo; }
    const TnXmlNode& No() const { return m_no; }
    TnXMLDocument& Documento() const { return *m_doc; }
    QString XML() const { return m_no.XML(); }

    // ---- complex children and leaves (created when missing)
    TnXmlNoTipado Filho(const QString& tag) const;
    QString Texto(const QString& tag) const;
    void DefinirTexto(const QString& tag, const QString& texto) const;
    // ---- attributes (an absent attribute reads as empty text, nothing created)
    QString Atributo(const QString& nome) const;
    void DefinirAtributo(const QString& nome, const QString& valor) const;
    // A new child element `tag` appended last, typed by the table.
    TnXmlNoTipado AdicionarFilho(const QString& tag) const;

    // ---- list types: the items are the children of the item tag
    int Quantidade() const;
    // The item at `indice` (from 0); raises outside 0 .. Quantidade() - 1.
    TnXmlNoTipado Item(int indice) const;
    TnXmlNoTipado Adicionar() const;
    // A new item at `indice`; the item there and those after it move on.
    TnXmlNoTipado Inserir(int indice) const;
    void Limpar() const;
    void Excluir(int indice) const;
    void Remover(const TnXmlNoTipado& item) const;

private:
    TnXmlNoTipado tipar(const TnXmlNode& no) const;
    const TnFilhoXml& declarado(const QString& tag, bool complexo) const;
    QList<TnXmlNode> itens() const;
    void exigirLista() const;

    std::shared_ptr<TnXMLDocument> m_doc;
    TnXmlNode m_no;
    const TnTipoXml* m_tipo = nullptr;
};
