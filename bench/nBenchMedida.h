#pragma once
// Shared by the benchmarks that time a piece of work beside its floor (the
// same rows written by plain prepared statements): the clock, the times of
// each side, their medians, and the line that prints the two medians and
// their ratio.
//
//   nbench::TnTempos run, piso;
//   void BM_Run(benchmark::State& state) {
//       for (auto _ : state) {
//           const auto t0 = nbench::Relogio::now();
//           ... the work ...
//           run.Marcar(state, nbench::SegundosDesde(t0));
//       }
//   }
//   ...
//   nbench::ImprimirRazao("run of 5,000 receivables", "boleto run", run, "prepared UPDATEs", piso);
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

namespace nbench {

using Relogio = std::chrono::steady_clock;

// Seconds from `inicio` to now.
inline double SegundosDesde(Relogio::time_point inicio)
{
    return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

// Seconds that `trabalho` takes.
template <class F>
double Cronometrar(F&& trabalho)
{
    const auto t0 = Relogio::now();
    std::forward<F>(trabalho)();
    return SegundosDesde(t0);
}

// Median of `v`: the middle value, the mean of the two middle values for an
// even count; 0 for none.
inline double Mediana(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The times (in seconds) of one side of a comparison.
class TnTempos {
public:
    void Somar(double segundos) { m_tempos.push_back(segundos); }
    // Gives the time to a benchmark run with UseManualTime() and keeps it.
    void Marcar(benchmark::State& state, double segundos)
    {
        state.SetIterationTime(segundos);
        Somar(segundos);
    }
    double Mediana() const { return nbench::Mediana(m_tempos); }
    size_t Quantidade() const { return m_tempos.size(); }
    bool Vazio() const { return m_tempos.empty(); }
    const std::vector<double>& Tempos() const { return m_tempos; }

private:
    std::vector<double> m_tempos;
};

// Prints "<titulo>: <nome> 12.34 ms, <nomePiso> 5.67 ms (medians over N and
// M runs): ratio 2.18" and returns the ratio (0 when a side has no time).
inline double ImprimirRazao(const char* titulo, const char* nome, double mediana, size_t vezes, const char* nomePiso,
                            double medianaPiso, size_t vezesPiso)
{
    const double razao = mediana > 0 && medianaPiso > 0 ? mediana / medianaPiso : 0;
    std::printf("%s: %s %.2f ms, %s %.2f ms (medians over %zu and %zu runs): ratio %.2f\n", titulo, nome, mediana * 1e3,
                nomePiso, medianaPiso * 1e3, vezes, vezesPiso, razao);
    return razao;
}

inline double ImprimirRazao(const char* titulo, const char* nome, const TnTempos& tempos, const char* nomePiso,
                            const TnTempos& piso)
{
    if (tempos.Vazio() || piso.Vazio()) return 0;
    return ImprimirRazao(titulo, nome, tempos.Mediana(), tempos.Quantidade(), nomePiso, piso.Mediana(),
                         piso.Quantidade());
}

} // namespace nbench
