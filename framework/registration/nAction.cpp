/*
 * Keeps the framework's menu actions and builds them from menu definitions. A definition whose
 * modules meet the given set becomes an action owned by the list; callers receive plain pointers
 * that last until the list is cleared or destroyed. The module set can come from the settings, and
 * menu paths come through a hook that may have no handler.
 */
#include "registration/nAction.h"
#include <QSettings>

TnAction* TnActionList::Add(std::unique_ptr<TnAction> a)
{
    // Growing the vector moves the owning pointers, not the actions, so addresses returned earlier
    // stay valid.
    m_actions.push_back(std::move(a));
    return m_actions.back().get();
}

TnAction* TnActionList::Criar() { return Add(std::make_unique<TnAction>()); }

TnAction* TnActionList::FindAction(const QString& name) const
{
    for (const auto& a : m_actions)
        if (a->Name.compare(name, Qt::CaseInsensitive) == 0) return a.get();
    return nullptr;
}

TnAction* nCriarActionMenu(TnActionList& lista, const TnMenuDef& def, const QString& className,
                           const TnHandlerAction& handler, const QSet<int>& modulos,
                           const QString& verificaSelecao)
{
    // An entry with no modules meets no set, so it creates no action.
    if (!def.Modulo.intersects(modulos)) return nullptr;
    TnAction* a = lista.Criar();
    a->Category = def.Category;
    a->Caption = def.Caption;
    a->Hint = def.Hint.isEmpty() ? def.Caption : def.Hint;
    a->Name = QStringLiteral("act") + className;
    a->ClasseNome = className;
    a->OnExecute = handler;
    a->Index = def.Index;
    a->ImageIndex = def.ImageIndex;
    a->ShortCut = def.ShortCut;
    a->Separador = def.Separador;
    a->VerificaSelecao = verificaSelecao;
    a->CriarMenu = def.CriarMenu;
    if (def.ControlaDireito >= 0) a->SetControlaDireito(def.ControlaDireito == 1);
    return a;
}

QSet<int> ModulosDoPrograma()
{
    QSettings s;
    const QString v = s.value(QStringLiteral("modulos")).toString();
    if (v.trimmed().isEmpty()) return {nmTarvo, nmDovra};
    QSet<int> r;
    // Parts that are not numbers are dropped: "7, x,51" gives 7 and 51, and "x" alone gives an
    // empty set, not the default.
    for (const QString& p : v.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int m = p.trimmed().toInt(&ok);
        if (ok) r.insert(m);
    }
    return r;
}

QString nCaminhoMenu(const QString& className)
{
    const auto menu = nGancho(GanchoCaminhoMenu);
    return menu && !className.trimmed().isEmpty() ? menu(className) : QString();
}
