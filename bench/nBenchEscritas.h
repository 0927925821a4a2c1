#pragma once
// The floor of a process that writes rows: the rows a run wrote, read back
// once, inserted again by one prepared INSERT per table.
#include "data/nConexao.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace nbench {

struct TnTabelaEscrita {
    QString nome;
    QStringList colunas;
    std::vector<QVariantList> linhas;
};

// Every row of the tables, in their order; `linhas` gets their number.
template <class Nomes>
std::vector<TnTabelaEscrita> LerTabelas(const Nomes& tabelas, int& linhas)
{
    std::vector<TnTabelaEscrita> r;
    linhas = 0;
    for (const char* t : tabelas) {
        TnTabelaEscrita e;
        e.nome = QString::fromLatin1(t);
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select * from ") + e.nome);
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) e.colunas << rec.fieldName(i);
        while (q.next()) {
            QVariantList l;
            for (int i = 0; i < rec.count(); ++i) l << q.value(i);
            e.linhas.push_back(l);
        }
        linhas += int(e.linhas.size());
        r.push_back(std::move(e));
    }
    return r;
}

// Inserts the rows (in the caller's transaction); false when a statement
// failed.
inline bool InserirPreparado(const std::vector<TnTabelaEscrita>& escritas)
{
    bool ok = true;
    for (const TnTabelaEscrita& e : escritas) {
        QString marcas;
        for (int i = 0; i < e.colunas.size(); ++i) marcas += i ? QStringLiteral(", ?") : QStringLiteral("?");
        QSqlQuery q(nDMConexao().Database());
        ok = q.prepare(QStringLiteral("insert into %1 (%2) values (%3)").arg(e.nome, e.colunas.join(u','), marcas)) && ok;
        for (const QVariantList& l : e.linhas) {
            for (int i = 0; i < l.size(); ++i) q.bindValue(i, l[i]);
            ok = q.exec() && ok;
        }
    }
    return ok;
}

} // namespace nbench
