#include "impostos/nControleImposto.h"
#include "data/nField.h"
#include "registration/nFormInterface.h"

void TnControleImposto::AddImpostoGrupo(const QString& grupo)
{
    const QString g = grupo.trimmed();
    if (!g.isEmpty() && !m_grupos.contains(g)) m_grupos << g;
}

bool TnControleImposto::GrupoAceito(const QString& grupoImposto) const
{
    const QString g = grupoImposto.trimmed();
    for (const QString& grupo : m_grupos)
        if (g == grupo || g.startsWith(grupo + u'.')) return true;
    return false;
}

TnCondicao TnControleImposto::CondicaoGrupos() const
{
    QStringList partes;
    QVariantList valores;
    for (const QString& grupo : m_grupos) {
        partes << QStringLiteral("CODIGOGRUPOIMPOSTO = ?") << QStringLiteral("CODIGOGRUPOIMPOSTO like ?");
        // A group is digits and dots: nothing in it is a wildcard of LIKE.
        valores << grupo << grupo + QStringLiteral(".%");
    }
    if (partes.isEmpty()) return {};
    return TnCondicao(QStringLiteral("(") + partes.join(QStringLiteral(" or ")) + QStringLiteral(")"), valores);
}

void TnControleImposto::CriarControleImposto(TnFormRegistro* form)
{
    if (!form || m_grupos.isEmpty()) return;
    const TnCondicao filtro = CondicaoGrupos();
    if (m_codigo) form->AcrescentarFiltroLookup(m_codigo->FieldName(), filtro);
    if (m_variacao) form->AcrescentarFiltroLookup(m_variacao->FieldName(), filtro);
}

bool TnControleImposto::ValidarImpostoGrupo() const
{
    if (!m_codigo || !m_variacao || m_codigo->IsNull() || m_variacao->IsNull()) return false;
    const QVariant grupo = PegarValorCampo(QStringLiteral("IMPOSTO"), QStringLiteral("CODIGOGRUPOIMPOSTO"),
                                           TnCondicao(QStringLiteral("CODIGOIMPOSTO = ? and VARIACAOIMPOSTO = ?"),
                                                      {m_codigo->AsInteger(), m_variacao->AsInteger()}));
    return !grupo.isNull() && GrupoAceito(grupo.toString());
}
