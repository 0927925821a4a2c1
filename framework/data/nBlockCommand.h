#pragma once
// A queue of SQL statements, each with the values bound to its placeholders,
// gathered by a process and run in order by it (usually in one transaction).
#include "core/nGlobal.h"
#include <QList>
#include <QString>
#include <QVariantList>

struct TnComandoSQL {
    QString Sql;
    QVariantList Valores;
};

class NFW_EXPORT TBlockCommand {
public:
    // `tipoCon`: the connection's database type (PegarTipoCon); the queue
    // keeps it for callers that word a statement by engine.
    explicit TBlockCommand(int tipoCon = 0, int reservado = 0) : m_tipoCon(tipoCon) { (void)reservado; }
    void Add(const QString& sql, const QVariantList& valores = {}) { m_comandos.append({sql, valores}); }
    void Add(const TnComandoSQL& c) { m_comandos.append(c); }
    const QList<TnComandoSQL>& ToCommandList() const { return m_comandos; }
    int Count() const { return int(m_comandos.size()); }
    void LimparCommands() { m_comandos.clear(); }
    int TipoCon() const { return m_tipoCon; }
private:
    int m_tipoCon;
    QList<TnComandoSQL> m_comandos;
};
