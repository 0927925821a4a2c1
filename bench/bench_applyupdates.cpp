// Cached updates against their floor: 1,000 and 10,000 rows of a 20-column
// table appended to a client dataset and written by ApplyUpdates(0), beside
// the floor: the same rows written by one prepared INSERT bound per row, in
// one transaction, on an SQLite file database. Prints, at each size, the
// medians over the repetitions (six unless --benchmark_repetitions says
// otherwise) and their ratio.
#include "nBenchComum.h"
#include "nBenchMedida.h"
#include "nBenchTabela.h"

#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "core/Decimal.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

int kLinhas = 0; // the size running
nbench::TnTemposPorTamanho g_tempoApply, g_tempoPlano;

using nbench::Coluna;
using nbench::kColunas;
using nbench::kNumColunas;
static_assert(kNumColunas == 20);

// The rows as the application holds them: Decimal, QDate, int, QString.
std::vector<QVector<QVariant>> g_linhas;

void criarLinhas()
{
    g_linhas.clear();
    g_linhas.reserve(size_t(kLinhas));
    const QDate base(2024, 1, 1);
    for (int r = 0; r < kLinhas; ++r) {
        QVector<QVariant> v;
        v.reserve(kNumColunas);
        v << (r + 1);
        v << QStringLiteral("CLIENTE %1 LTDA").arg(r);
        v << QStringLiteral("%1").arg(100000 + r);
        v << QStringLiteral("Serviços prestados no mês %1").arg(r % 12 + 1);
        v << QStringLiteral("A");
        v << QStringLiteral("SAO PAULO");
        const int centavos = r % 100000 + 29;
        const Decimal bruto = Decimal::fromString(QStringLiteral("%1.%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QChar(u'0')));
        v << QVariant::fromValue(bruto);
        v << QVariant::fromValue(bruto - Decimal::fromString(QStringLiteral("0.29")));
        v << QVariant::fromValue(RoundValor(bruto * Decimal::fromString(QStringLiteral("0.05")), 2));
        v << QVariant::fromValue(RoundValor(bruto * Decimal::fromString(QStringLiteral("0.0065")), 2));
        v << QVariant::fromValue(RoundValor(bruto * Decimal::fromString(QStringLiteral("0.03")), 2));
        v << QVariant::fromValue(Decimal::fromString(QStringLiteral("5.00")));
        v << base.addDays(r % 365);
        v << base.addDays(r % 365 + 30);
        v << base.addDays(r % 365);
        v << QVariant(QDate());
        v << (r % 3 + 1);
        v << (r % 2 + 1);
        v << 3;
        v << 1;
        g_linhas.push_back(std::move(v));
    }
}

QString colunasSql()
{
    QStringList c;
    for (const Coluna& col : kColunas) c << QLatin1String(col.nome);
    return c.join(QStringLiteral(", "));
}

// Between iterations (not timed): the table emptied and the write-ahead log
// folded back into the file, so that every iteration starts alike.
void limparTabela()
{
    nDMConexao().Executar(QStringLiteral("delete from BENCH_CDS"));
    nDMConexao().Executar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

using Relogio = std::chrono::steady_clock;

void BM_ApplyUpdates(benchmark::State& state)
{
    for (auto _ : state) {
        limparTabela();
        TnClientDataSet ds;
        ds.Name = QStringLiteral("cdsBench");
        ds.CommandText = QStringLiteral("select %1 from BENCH_CDS t_t order by t_t.ID").arg(colunasSql());
        std::vector<TnField*> campos;
        for (const Coluna& col : kColunas)
            campos.push_back(ds.AddField(QLatin1String(col.nome), col.tipo, col.size, col.precision));
        campos[0]->InKey = true;
        campos[0]->Required = true;
        ds.Open();

        const auto t0 = Relogio::now();
        for (const QVector<QVariant>& linha : g_linhas) {
            ds.Append();
            for (int c = 0; c < kNumColunas; ++c) campos[size_t(c)]->SetValue(linha[c]);
            ds.Post();
        }
        const int erros = ds.ApplyUpdates(0);
        const double s = std::chrono::duration<double>(Relogio::now() - t0).count();
        if (erros != 0) state.SkipWithError("ApplyUpdates failed");
        g_tempoApply.Marcar(state, s);
    }
    state.SetItemsProcessed(state.iterations() * kLinhas);
}

void BM_InsertPreparado(benchmark::State& state)
{
    QStringList marcas;
    for (int c = 0; c < kNumColunas; ++c) marcas << QStringLiteral("?");
    const QString sql = QStringLiteral("insert into BENCH_CDS (%1) values (%2)").arg(colunasSql(), marcas.join(u','));
    for (auto _ : state) {
        limparTabela();
        auto& con = nDMConexao();
        const auto t0 = Relogio::now();
        {
            QSqlQuery q(con.Database());
            q.setForwardOnly(true);
            if (!q.prepare(sql)) state.SkipWithError("prepare failed");
            con.StartTransaction();
            for (const QVector<QVariant>& linha : g_linhas) {
                for (int c = 0; c < kNumColunas; ++c) q.bindValue(c, TnDMConexao::ParaBind(linha[c]));
                if (!q.exec()) {
                    state.SkipWithError("insert failed");
                    break;
                }
            }
            con.Commit();
        }
        const double s = std::chrono::duration<double>(Relogio::now() - t0).count();
        g_tempoPlano.Marcar(state, s);
    }
    state.SetItemsProcessed(state.iterations() * kLinhas);
}

// Several short repetitions of each, interleaved (see main), so that a change
// in the machine's load falls on both sides alike.
BENCHMARK(BM_ApplyUpdates)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.4);
BENCHMARK(BM_InsertPreparado)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.4);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<int> tamanhos = nbench::Tamanhos({1000, 10000});
    // Six repetitions of the two benchmarks, interleaved, unless the command
    // line says otherwise.
    nbench::TnArgumentos args(argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=6"});
    benchmark::Initialize(args.Argc(), args.Argv());
    if (benchmark::ReportUnrecognizedArguments(*args.Argc(), args.Argv())) return 1;

    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    try {
        for (int n : tamanhos) {
            kLinhas = n;
            nbench::TamanhoAtual() = n;
            std::printf("== size %s\n", nbench::Milhares(n).c_str());
            nDMConexao().Conectar(QStringLiteral("sqlite:") + pasta.filePath(QStringLiteral("bench%1.db").arg(n)));
            QStringList ddl;
            for (const Coluna& col : kColunas) ddl << QStringLiteral("%1 %2").arg(QLatin1String(col.nome), QLatin1String(col.ddl));
            nDMConexao().Executar(QStringLiteral("create table BENCH_CDS (%1)").arg(ddl.join(QStringLiteral(", "))));
            criarLinhas();
            // A reporter of its own each time: the library's default one does not
            // survive a second run in the same program.
            benchmark::ConsoleReporter relator;
            benchmark::RunSpecifiedBenchmarks(&relator);
            nDMConexao().Desconectar();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    // The median of each side over its repetitions: a repetition disturbed by
    // other work on the machine moves it little.
    nbench::ImprimirRazoes("rows appended and applied", "rows", "ApplyUpdates", g_tempoApply,
                           "the same rows written by one prepared INSERT bound per row in one transaction", g_tempoPlano,
                           tamanhos);
    return 0;
}
