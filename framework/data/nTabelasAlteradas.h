#pragma once
// What a transaction wrote, as the table-change notifier of the connection
// (TnDMConexao::AssinarTabelasAlteradas) tells it.
#include "core/nGlobal.h"
#include <QHash>
#include <QSet>
#include <QString>

// The tables a committed transaction wrote: names in upper case, without
// schema or quotes, each with the object whose writes it holds (the dataset
// whose provider made every write to the table), or null when plain
// statements or several writers changed it.
class NFW_EXPORT TnTabelasAlteradas {
public:
    bool IsEmpty() const { return m_tabelas.isEmpty(); }
    QSet<QString> Nomes() const;
    // `tabela` in any spelling ("public.contareceber", "\"CONTARECEBER\"").
    bool Contem(const QString& tabela) const;
    // True when every write to the table came from `origem`.
    bool SoPor(const QString& tabela, const void* origem) const;
    void Registrar(const QString& tabela, const void* origem);
    // Adds what another level wrote.
    void Juntar(const TnTabelasAlteradas& outras);
    void Limpar() { m_tabelas.clear(); m_ultima.clear(); m_ultimaOrigem = nullptr; }
private:
    QHash<QString, const void*> m_tabelas;
    QString m_ultima;                     // the last name recorded, as given
    const void* m_ultimaOrigem = nullptr;
};
