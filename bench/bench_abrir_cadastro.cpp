// Opening the receivables registration over all the receivables of an
// office: 10,000 and 100,000 receivables (one office, due dates over a year)
// in an SQLite file database. Each iteration creates the registration
// (TTarvoDMContaReceber, by name; untimed), opens it under a selection of
// the office and the year (timed: the query, its rows as the fields' values,
// the order) and frees it. Beside it, the floor: the very SELECT the
// registration runs (its columns, condition and order) read by a
// forward-only query into memory, each value as the driver gives it.
// Prints, at each size, the medians and their ratio, and the heap the open
// registration holds beside the heap the floor's rows hold.
#include "registration/nProjeto.h"
#include "nBenchBanco.h"
#include "nBenchMedida.h"

#include "records/receivables/TarvoDMContaReceber_U.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>

#include <malloc.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kEscritorio = 1;
const QDate kInicioAno(2024, 1, 1);
const QDate kFimAno(2024, 12, 31);

nbench::TnTemposPorTamanho g_tempoAbrir, g_tempoPlano;
std::map<int, double> g_memoriaAbrir, g_memoriaPlano; // bytes of heap held, per size
QString g_sql;                                        // the registration's SELECT
QVariantList g_valores;

size_t heapEmUso()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

void criarDados(int contas)
{
    auto& con = nDMConexao();
    con.StartTransaction();
    nbench::Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, DATAINICIALFATUSU, DATAFINALFATUSU) "
                                    "values (?, ?, ?, ?)"),
                     {kEscritorio, QStringLiteral("Escritório 1"), kInicioAno, kFimAno});
    QSqlQuery q(con.Database());
    q.prepare(QStringLiteral(
        "insert into CONTARECEBER (CODIGOESCRIT, NUMERODCTOCR, CODIGOCLIENTE, DATAEMISSAOCR, DATAVCTOCR, VALORCR, "
        "STATUSCR, OBSERVCR, CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO) values (?, ?, ?, ?, ?, ?, 1, ?, 1, ?, 2)"));
    const QDateTime lancamento(QDate(2024, 1, 1), QTime(8, 0));
    for (int i = 0; i < contas; ++i) {
        const QDate vcto = kInicioAno.addDays(i % 366);
        q.bindValue(0, kEscritorio);
        q.bindValue(1, QString::number(i + 1));
        q.bindValue(2, 1000 + i % 500);
        q.bindValue(3, vcto.addDays(-30));
        q.bindValue(4, vcto);
        q.bindValue(5, QStringLiteral("%1.%2").arg(100 + i % 900).arg(i % 100, 2, 10, QLatin1Char('0')));
        q.bindValue(6, QStringLiteral("Parcela %1 do contrato").arg(i % 12 + 1));
        q.bindValue(7, lancamento.addSecs(i));
        if (!q.exec()) throw std::runtime_error("insert of a receivable failed");
    }
    con.Commit();
    nbench::Executar(QStringLiteral("analyze"));
    TnSelecao& s = con.Selecao();
    s.SetParam(QStringLiteral("CodigoEscrit"), kEscritorio);
    s.SetParam(QStringLiteral("DataVctoCR_MAIORIGUAL"), kInicioAno);
    s.SetParam(QStringLiteral("DataVctoCR_MENORIGUAL"), kFimAno);
}

void BM_AbrirCadastro(benchmark::State& state)
{
    for (auto _ : state) {
        TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDMContaReceber")));
        auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
        if (!dm) {
            state.SkipWithError("registration not registered");
            break;
        }
        const size_t antes = heapEmUso();
        const auto t0 = nbench::Relogio::now();
        dm->Abrir();
        const double s = nbench::SegundosDesde(t0);
        g_memoriaAbrir[nbench::TamanhoAtual()] = double(heapEmUso() - antes);
        if (dm->nClientDataSet->RecordCount() != nbench::TamanhoAtual()) state.SkipWithError("rows missing");
        g_tempoAbrir.Marcar(state, s);
    }
}

void BM_SelectEmMemoria(benchmark::State& state)
{
    for (auto _ : state) {
        const size_t antes = heapEmUso();
        const auto t0 = nbench::Relogio::now();
        QSqlQuery q(nDMConexao().Database());
        q.setForwardOnly(true);
        q.prepare(g_sql);
        for (const QVariant& v : g_valores) q.addBindValue(v);
        std::vector<QVector<QVariant>> linhas;
        bool ok = q.exec();
        const int n = q.record().count();
        while (ok && q.next()) {
            QVector<QVariant> v(n);
            for (int c = 0; c < n; ++c) v[c] = q.value(c);
            linhas.push_back(std::move(v));
        }
        q.finish();
        const double s = nbench::SegundosDesde(t0);
        g_memoriaPlano[nbench::TamanhoAtual()] = double(heapEmUso() - antes);
        if (!ok || int(linhas.size()) != nbench::TamanhoAtual()) state.SkipWithError("rows missing");
        g_tempoPlano.Marcar(state, s);
    }
}

BENCHMARK(BM_AbrirCadastro)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SelectEmMemoria)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<int> tamanhos = nbench::Tamanhos({10000, 100000});
    const int rc = nbench::ExecutarEmBancoSqlite(
        argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=3"}, tamanhos,
        [&](const QString&, int contas) {
            criarDados(contas);
            // The SELECT the registration runs, for the floor.
            TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDMContaReceber")));
            auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
            if (!dm) throw std::runtime_error("registration not registered");
            dm->Abrir();
            dm->nDataSetProvider->MontarSelect(g_sql, g_valores);
            std::printf("receivables: %d in the open registration\nits SELECT: %s\n", dm->nClientDataSet->RecordCount(),
                        qPrintable(g_sql));
        });
    if (rc != 0) return rc;
    nbench::ImprimirRazoes("receivables registration opened", "receivables", "registration opened", g_tempoAbrir,
                           "the registration's own SELECT (columns, condition, order) read by a forward-only query "
                           "into memory, each value as the driver gives it",
                           g_tempoPlano, tamanhos);
    for (int t : tamanhos)
        if (g_memoriaPlano[t] > 0)
            std::printf("heap held, %s receivables: registration %.1f MB, floor %.1f MB: ratio %.2f\n",
                        nbench::Milhares(t).c_str(), g_memoriaAbrir[t] / 1e6, g_memoriaPlano[t] / 1e6,
                        g_memoriaAbrir[t] / g_memoriaPlano[t]);
    return 0;
}
