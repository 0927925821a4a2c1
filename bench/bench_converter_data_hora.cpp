// Timestamps as SQLite gives them back ("yyyy-MM-dd HH:mm:ss" text),
// converted by a datetime field as opening or refreshing a registration
// converts each row's value: 20,000 and 200,000 texts, each a different
// minute of a year. Beside it, the floor: the same texts cut by hand into
// the same date and time and made into a timestamp of the process's zone,
// the zone looked up once before the loop and held. Prints, at each size,
// the medians and their ratio.
#include "nBenchComum.h"
#include "nBenchMedida.h"

#include "data/nField.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <cstdio>
#include <map>

namespace {

const char* const kPiso =
    "the same texts cut by hand into date and time (digit by digit) and made into a timestamp of the process's "
    "zone, the zone looked up once before the loop and held";

nbench::TnTemposPorTamanho g_tempoCampo, g_tempoPiso;

// The texts of a size, made once.
const QStringList& textos(int n)
{
    static std::map<int, QStringList> feitos;
    QStringList& t = feitos[n];
    if (t.isEmpty()) {
        const QDateTime inicio(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc());
        t.reserve(n);
        for (int i = 0; i < n; ++i)
            t << inicio.addSecs(qint64(i) * 157).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return t;
}

int digitos(const QString& t, int pos, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) v = v * 10 + (t[pos + i].unicode() - u'0');
    return v;
}

void BM_CampoDataHora(benchmark::State& state)
{
    const int n = int(state.range(0));
    nbench::TamanhoAtual() = n;
    const QStringList& t = textos(n);
    const TnField campo(nullptr, QStringLiteral("DATAHORALCTO"), TnFieldType::DateTime);
    for (auto _ : state) {
        qint64 soma = 0;
        const auto t0 = nbench::Relogio::now();
        for (const QString& s : t) soma += campo.Converter(s).toDateTime().time().minute();
        g_tempoCampo.Marcar(state, nbench::SegundosDesde(t0));
        benchmark::DoNotOptimize(soma);
    }
    // The conversion's result, checked once against the text.
    const QDateTime ultimo = campo.Converter(t.back()).toDateTime();
    if (ultimo.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) != t.back() || ultimo.timeSpec() != Qt::LocalTime)
        state.SkipWithError("a timestamp converted wrong");
}

void BM_PisoZonaGuardada(benchmark::State& state)
{
    const int n = int(state.range(0));
    nbench::TamanhoAtual() = n;
    const QStringList& t = textos(n);
    for (auto _ : state) {
        qint64 soma = 0;
        const auto t0 = nbench::Relogio::now();
        const QTimeZone zona = QTimeZone::systemTimeZone();
        for (const QString& s : t) {
            const QDateTime d(QDate(digitos(s, 0, 4), digitos(s, 5, 2), digitos(s, 8, 2)),
                              QTime(digitos(s, 11, 2), digitos(s, 14, 2), digitos(s, 17, 2)), zona);
            soma += d.time().minute();
        }
        g_tempoPiso.Marcar(state, nbench::SegundosDesde(t0));
        benchmark::DoNotOptimize(soma);
    }
}

constexpr int kPequeno = 20000, kGrande = 200000;

BENCHMARK(BM_CampoDataHora)->Arg(kPequeno)->Arg(kGrande)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_PisoZonaGuardada)->Arg(kPequeno)->Arg(kGrande)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    nbench::TnArgumentos args(argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=3"});
    benchmark::Initialize(args.Argc(), args.Argv());
    if (benchmark::ReportUnrecognizedArguments(*args.Argc(), args.Argv())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    nbench::ImprimirRazoes("timestamps converted", "texts", "datetime field", g_tempoCampo, kPiso, g_tempoPiso,
                           {kPequeno, kGrande});
    return 0;
}
