/*
 * Reads and changes XML elements under the control of type tables. A handle pairs an element with
 * its table type and shares ownership of the document, so const methods can still change the tree.
 * Access to a declared child checks the table before touching the tree, and the list methods
 * gather the matching children afresh on each call. The tables are held by plain pointer and must
 * outlive the handles.
 */
#include "xml/nXmlNoTipado.h"
#include "core/nExceptions.h"
#include <libxml/tree.h>

const TnFilhoXml* TnTipoXml::Filho(const QString& tag) const
{
    for (const TnFilhoXml& f : Filhos)
        if (f.Tag == tag) return &f;
    return nullptr;
}

TnXmlNoTipado TnXmlNoTipado::NovoDocumento(const QString& raiz, const QString& namespaceURI, const TnTipoXml* tipo)
{
    auto doc = std::make_shared<TnXMLDocument>();
    doc->SetVersion(QStringLiteral("1.0"));
    TnXmlNode no = doc->AddChild(raiz, namespaceURI);
    return TnXmlNoTipado(doc, no, tipo);
}

// Matching uses the local name, so "p:Rps" is typed as "Rps". The item tag is tried before the
// declared children; a text leaf or an unregistered tag gets no type.
TnXmlNoTipado TnXmlNoTipado::tipar(const TnXmlNode& no) const
{
    const TnTipoXml* tipo = nullptr;
    if (m_tipo) {
        if (m_tipo->EhLista() && no.LocalName() == m_tipo->TagItem)
            tipo = m_tipo->TipoItem;
        else if (const TnFilhoXml* f = m_tipo->Filho(no.LocalName()))
            tipo = f->Tipo;
    }
    return TnXmlNoTipado(m_doc, no, tipo);
}

const TnFilhoXml& TnXmlNoTipado::declarado(const QString& tag, bool complexo) const
{
    const TnFilhoXml* f = m_tipo ? m_tipo->Filho(tag) : nullptr;
    if (!f || (f->Tipo != nullptr) != complexo)
        throw EnException(QStringLiteral("O tipo %1 não declara %2 \"%3\".")
                              .arg(m_tipo ? m_tipo->Nome : QStringLiteral("(sem tipo)"),
                                   complexo ? QStringLiteral("o elemento") : QStringLiteral("o texto"), tag));
    return *f;
}

TnXmlNoTipado TnXmlNoTipado::Filho(const QString& tag) const
{
    // The check must come first: ChildNodes appends a missing element, so a refused tag would
    // otherwise leave one behind.
    const TnFilhoXml& f = declarado(tag, true);
    return TnXmlNoTipado(m_doc, m_no.ChildNodes(tag), f.Tipo);
}

QString TnXmlNoTipado::Texto(const QString& tag) const
{
    declarado(tag, false);
    return m_no.ChildNodes(tag).Text();
}

void TnXmlNoTipado::DefinirTexto(const QString& tag, const QString& texto) const
{
    declarado(tag, false);
    m_no.ChildNodes(tag).SetText(texto);
}

QString TnXmlNoTipado::Atributo(const QString& nome) const { return m_no.Attribute(nome); }

void TnXmlNoTipado::DefinirAtributo(const QString& nome, const QString& valor) const
{
    if (!m_tipo || !m_tipo->Atributos.contains(nome))
        throw EnException(QStringLiteral("O tipo %1 não declara o atributo \"%2\".")
                              .arg(m_tipo ? m_tipo->Nome : QStringLiteral("(sem tipo)"), nome));
    // SetAttribute is not const, so it is called on a copy of the handle, which refers to the same
    // element.
    TnXmlNode no = m_no;
    no.SetAttribute(nome, valor);
}

TnXmlNoTipado TnXmlNoTipado::AdicionarFilho(const QString& tag) const { return tipar(m_no.AddChild(tag)); }

void TnXmlNoTipado::exigirLista() const
{
    if (!m_tipo || !m_tipo->EhLista())
        throw EnException(QStringLiteral("O tipo %1 não é uma lista.").arg(m_tipo ? m_tipo->Nome : QStringLiteral("(sem tipo)")));
}

QList<TnXmlNode> TnXmlNoTipado::itens() const
{
    exigirLista();
    QList<TnXmlNode> r;
    // Children with other tags are skipped, so list positions count items only.
    for (const TnXmlNode& c : m_no.ChildNodes())
        if (c.LocalName() == m_tipo->TagItem) r.append(c);
    return r;
}

int TnXmlNoTipado::Quantidade() const { return static_cast<int>(itens().size()); }

TnXmlNoTipado TnXmlNoTipado::Item(int indice) const
{
    const QList<TnXmlNode> l = itens();
    if (indice < 0 || indice >= l.size())
        throw EnException(QStringLiteral("Índice de lista fora dos limites (%1).").arg(indice));
    return tipar(l.at(indice));
}

TnXmlNoTipado TnXmlNoTipado::Adicionar() const
{
    exigirLista();
    return tipar(m_no.AddChild(m_tipo->TagItem));
}

TnXmlNoTipado TnXmlNoTipado::Inserir(int indice) const
{
    // The items are listed before the new element is appended, so the list holds only the old
    // ones. With items A and B and index 1, the new N is appended last and then moved before B,
    // giving A, N, B. An index equal to the count leaves it last.
    const QList<TnXmlNode> l = itens();
    if (indice < 0 || indice > l.size())
        throw EnException(QStringLiteral("Índice de lista fora dos limites (%1).").arg(indice));
    const TnXmlNode novo = m_no.AddChild(m_tipo->TagItem);
    if (indice < l.size()) xmlAddPrevSibling(l.at(indice).Handle(), novo.Handle());
    return tipar(novo);
}

void TnXmlNoTipado::Limpar() const
{
    // The loop runs over a separate list of handles, so freeing elements does not disturb it.
    for (TnXmlNode c : itens()) c.Remove();
}

void TnXmlNoTipado::Excluir(int indice) const
{
    TnXmlNode no = Item(indice).No();
    no.Remove();
}

void TnXmlNoTipado::Remover(const TnXmlNoTipado& item) const
{
    // Items are compared by element identity, not content, and one from elsewhere changes nothing.
    // The caller's own handle is not cleared and must not be used once its element is removed.
    for (TnXmlNode c : itens())
        if (c == item.No()) {
            c.Remove();
            return;
        }
}
