/*
 * Keeps variables in one process-wide map keyed by upper-cased name, so writes and lookups agree
 * whatever the case.
 */
#include "data/nDataModel.h"
#include <QStringList>

TnDMDBXDataModel& TnDMDBXDataModel::Instance()
{
    static TnDMDBXDataModel instancia;
    return instancia;
}

QVariant TnDMDBXDataModel::ExternalVar(const QString& nome) const
{
    const auto it = m_vars.constFind(nome.toUpper());
    return it == m_vars.cend() ? QVariant() : it->second;
}

void TnDMDBXDataModel::SetExternalVar(const QString& nome, const QVariant& valor)
{
    auto it = m_vars.find(nome.toUpper());
    if (it == m_vars.end()) m_vars.insert(nome.toUpper(), {nome, valor});
    else it->second = valor; // keeps the name as first given
}

// Tells a variable holding an invalid QVariant from a missing one; ExternalVar answers both alike.
bool TnDMDBXDataModel::Existe(const QString& nome) const
{
    return m_vars.contains(nome.toUpper());
}

QStringList TnDMDBXDataModel::Nomes() const
{
    QStringList nomes;
    // QMap iterates in key order, so names come sorted by their upper-case form.
    for (const auto& par : m_vars) nomes << par.first;
    return nomes;
}
