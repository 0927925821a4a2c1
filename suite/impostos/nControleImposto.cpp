/*
 * Turns a list of tax groups into one SQL condition, used both to narrow the form's lookups and to
 * check a code and variation against IMPOSTO. What the user can pick and what validation accepts
 * therefore follow the same groups. Groups and fields have to be set before either use.
 */
#include "impostos/nControleImposto.h"
#include "data/nField.h"
#include "registration/nFormInterface.h"

void TnControleImposto::AddImpostoGrupo(const QString& grupo)
{
    const QString g = grupo.trimmed();
    if (!g.isEmpty() && !m_grupos.contains(g)) m_grupos << g;
}

TnCondicao TnControleImposto::CondicaoGrupos() const
{
    // An empty "in ()" is not valid standard SQL, so a checker without groups gets a condition
    // that is false for each row.
    if (m_grupos.isEmpty()) return TnCondicao(QStringLiteral("1 = 0"));
    QStringList marcas;
    QVariantList valores;
    for (const QString& g : m_grupos) {
        marcas << QStringLiteral("?");
        valores << g;
    }
    return TnCondicao(QStringLiteral("CODIGOGRUPOIMPOSTO in (%1)").arg(marcas.join(QStringLiteral(", "))), valores);
}

void TnControleImposto::CriarControleImposto(TnFormRegistro* form) const
{
    if (!form) return;
    for (const TnField* f : {m_codigo, m_variacao})
        if (f) form->AcrescentarFiltroLookup(f->FieldName(), CondicaoGrupos());
}

bool TnControleImposto::ValidarImpostoGrupo() const
{
    if (!m_codigo || !m_variacao) return false;
    return ValidarImpostoGrupo(m_codigo->Value(), m_variacao->Value());
}

bool TnControleImposto::ValidarImpostoGrupo(const QVariant& codigo, const QVariant& variacao) const
{
    bool okCodigo = false, okVariacao = false;
    const qlonglong c = codigo.toLongLong(&okCodigo);
    const int v = variacao.toInt(&okVariacao);
    // Null or non-numeric values and an empty group list are refused before the table is queried.
    if (codigo.isNull() || variacao.isNull() || !okCodigo || !okVariacao || m_grupos.isEmpty()) return false;
    const TnCondicao cond = TnCondicao(QStringLiteral("CODIGOIMPOSTO = ? and VARIACAOIMPOSTO = ?"), {c, v}).E(CondicaoGrupos());
    return PegarTemRegistro(QStringLiteral("IMPOSTO"), cond);
}
