/*
 * Keeps the live state of a docked panel apart from its declaration. The constructor copies each
 * declared item and action into a list with default state, and later changes and action calls find
 * their entry there by name. An unknown name raises instead of being ignored, so a misspelt name
 * shows at once.
 */
#include "registration/nPainelDocado.h"
#include "core/nExceptions.h"

TnPainelDocado::TnPainelDocado(const TnPainelDef& def) : m_def(def), m_visivel(def.Visivel)
{
    for (const TnItemPainelDef& i : def.Itens) {
        Item item;
        item.Def = i;
        m_itens.append(item);
    }
    for (const TnAcaoPainelDef& a : def.Acoes) {
        Acao acao;
        acao.Def = a;
        m_acoes.append(acao);
    }
}

namespace {
// Being noreturn, it lets the lookups end without returning a reference.
[[noreturn]] void naoDeclarado(const QString& painel, const QString& nome)
{
    throw EnException(QStringLiteral("O painel \"%1\" não declara \"%2\".").arg(painel, nome));
}
} // namespace

TnPainelDocado::Item& TnPainelDocado::ItemPorNome(const QString& nome)
{
    // With duplicate names the first declared wins.
    for (Item& i : m_itens)
        if (i.Def.Nome.compare(nome, Qt::CaseInsensitive) == 0) return i;
    naoDeclarado(m_def.Nome, nome);
}

const TnPainelDocado::Item& TnPainelDocado::ItemPorNome(const QString& nome) const
{
    return const_cast<TnPainelDocado*>(this)->ItemPorNome(nome);
}

TnPainelDocado::Acao& TnPainelDocado::AcaoPorNome(const QString& nome)
{
    for (Acao& a : m_acoes)
        if (a.Def.Nome.compare(nome, Qt::CaseInsensitive) == 0) return a;
    naoDeclarado(m_def.Nome, nome);
}

void TnPainelDocado::SetTexto(const QString& item, const QString& texto, bool destaque)
{
    Item& i = ItemPorNome(item);
    i.Texto = texto;
    i.Destaque = destaque;
}

void TnPainelDocado::SetLinhas(const QString& item, const QStringList& linhas, bool habilitada)
{
    Item& i = ItemPorNome(item);
    i.Linhas = linhas;
    i.Habilitado = habilitada;
}

void TnPainelDocado::ExecutarAcao(const QString& acao)
{
    Acao& a = AcaoPorNome(acao);
    // An unknown name has already raised above, even while the panel is hidden; a missing handler
    // just does nothing.
    if (!m_visivel || !a.Habilitada || !a.Handler) return;
    a.Handler();
}
