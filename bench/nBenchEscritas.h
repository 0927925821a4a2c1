#pragma once
// The floor of a process that writes rows: the rows a run wrote, read back
// once, inserted again by one prepared INSERT per table.
#include "nBenchMedida.h"
#include "data/nConexao.h"
#include "registration/nDMPowerParam.h"
#include <benchmark/benchmark.h>
#include <stdexcept>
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

// Runs `p` once in a transaction rolled back and returns the rows it wrote
// to `tabelas`, read back before the rollback; `linhas` gets their number.
template <class Nomes>
std::vector<TnTabelaEscrita> LerEscritasDoProcesso(TnDMPowerParam* p, const Nomes& tabelas, int& linhas)
{
    auto& con = nDMConexao();
    con.StartTransaction();
    p->LimparMsgLista();
    if (!p->ExecutarProcesso()) throw std::runtime_error("the run failed");
    std::vector<TnTabelaEscrita> r = LerTabelas(tabelas, linhas);
    con.RollBack();
    return r;
}

// Times each run of `p` in a transaction rolled back.
inline void MedirProcesso(benchmark::State& state, TnDMPowerParam* p, TnTemposPorTamanho& tempos)
{
    auto& con = nDMConexao();
    for (auto _ : state) {
        p->LimparMsgLista();
        const auto t0 = Relogio::now();
        con.StartTransaction();
        const bool ok = p->ExecutarProcesso();
        const double s = SegundosDesde(t0);
        con.RollBack();
        if (!ok) state.SkipWithError("the run failed");
        tempos.Marcar(state, s);
    }
}

// Times the floor `escrever` (false when a statement failed) in a
// transaction rolled back.
template <class F>
void MedirPiso(benchmark::State& state, TnTemposPorTamanho& tempos, F&& escrever)
{
    auto& con = nDMConexao();
    for (auto _ : state) {
        const auto t0 = Relogio::now();
        con.StartTransaction();
        const bool ok = escrever();
        const double s = SegundosDesde(t0);
        con.RollBack();
        if (!ok) state.SkipWithError("prepared statement failed");
        tempos.Marcar(state, s);
    }
}

// Times the floor: the same rows inserted by prepared statements in a
// transaction rolled back.
inline void MedirPiso(benchmark::State& state, const std::vector<TnTabelaEscrita>& escritas, TnTemposPorTamanho& tempos)
{
    MedirPiso(state, tempos, [&] { return InserirPreparado(escritas); });
}

} // namespace nbench
