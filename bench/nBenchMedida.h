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
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nbench {

// A "Vm...:" line of /proc/self/status, in KiB (0 when missing).
inline long StatusKiB(const std::string& campo)
{
    std::ifstream status("/proc/self/status");
    std::string nome;
    long valor = 0;
    while (status >> nome) {
        if (nome == campo && status >> valor) return valor;
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// The peak resident memory during one side's iterations and how far above
// the memory before them it rose.
struct TnPico {
    long picoKiB = 0, acimaKiB = 0;
};

// The clock of the timings: the wall clock, or, with TARVO_BENCH_CPU=1 in
// the environment, the CPU time of the whole process (user and system), which
// other programs sharing the machine disturb far less. The CPU time leaves
// out the waits for the disk, which the floor pays as well.
struct Relogio {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<Relogio>;
    static constexpr bool is_steady = true;
    static bool TempoCpu()
    {
        static const bool cpu = [] {
            const char* v = std::getenv("TARVO_BENCH_CPU");
            return v && *v && *v != '0';
        }();
        return cpu;
    }
    static time_point now() noexcept
    {
        timespec t{};
        clock_gettime(TempoCpu() ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_MONOTONIC, &t);
        return time_point(duration(rep(t.tv_sec) * 1000000000 + t.tv_nsec));
    }
};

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
    std::printf("%s: %s %.2f ms, %s %.2f ms (medians over %zu and %zu runs%s): ratio %.2f\n", titulo, nome,
                mediana * 1e3, nomePiso, medianaPiso * 1e3, vezes, vezesPiso, Relogio::TempoCpu() ? ", CPU time" : "",
                razao);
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

// ---- two sizes a factor of ten apart
//
// Each program times its work and its floor at two sizes (the rows it
// works on), so that a cost growing faster than the work shows in the
// ratio: ExecutarEmBancoSqlite with sizes runs the benchmarks once per size,
// TnTemposPorTamanho keeps each size's times, ImprimirRazoes prints the
// floor's definition and both ratios.
namespace nbench {

// The size the benchmarks run at now.
inline int& TamanhoAtual()
{
    static int t = 0;
    return t;
}

// The sizes to run: `padrao`, or the comma-separated list of the
// environment variable TARVO_BENCH_TAMANHOS (a shorter run).
inline std::vector<int> Tamanhos(std::vector<int> padrao)
{
    const char* env = std::getenv("TARVO_BENCH_TAMANHOS");
    if (!env || !*env) return padrao;
    std::vector<int> r;
    std::string s(env);
    size_t ini = 0;
    while (ini <= s.size()) {
        const size_t fim = s.find(',', ini);
        const std::string parte = s.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini);
        if (!parte.empty()) r.push_back(std::atoi(parte.c_str()));
        if (fim == std::string::npos) break;
        ini = fim + 1;
    }
    return r.empty() ? padrao : r;
}

// "1,000" for 1000.
inline std::string Milhares(long long n)
{
    // Built forward (GCC 12 takes an insert into the string for an
    // overlapping copy).
    const std::string d = std::to_string(n < 0 ? -n : n);
    std::string r = n < 0 ? "-" : "";
    for (size_t i = 0; i < d.size(); ++i) {
        if (i > 0 && (d.size() - i) % 3 == 0) r += ',';
        r += d[i];
    }
    return r;
}

// The times of one side, at each size.
class TnTemposPorTamanho {
public:
    void Marcar(benchmark::State& state, double segundos) { m_tempos[TamanhoAtual()].Marcar(state, segundos); }
    void Somar(double segundos) { m_tempos[TamanhoAtual()].Somar(segundos); }
    const TnTempos& Em(int tamanho) const
    {
        static const TnTempos vazio;
        const auto it = m_tempos.find(tamanho);
        return it == m_tempos.end() ? vazio : it->second;
    }
    // The times at the size running now.
    TnTempos& Atual() { return m_tempos[TamanhoAtual()]; }

private:
    std::map<int, TnTempos> m_tempos;
};

// Prints
//   floor: <piso>
//   <titulo>, 200 <unidade>: <nome> 12.34 ms, floor 5.67 ms (medians over 3 and 3 runs): ratio 2.18
//   <titulo>, 2,000 <unidade>: <nome> ...: ratio 2.30
//   <titulo>: ratio at 2,000 <unidade> over ratio at 200: 1.06
// and returns the ratio at the largest size.
inline double ImprimirRazoes(const char* titulo, const char* unidade, const char* nome, const TnTemposPorTamanho& tempos,
                             const char* piso, const TnTemposPorTamanho& tempoPiso, const std::vector<int>& tamanhos)
{
    std::printf("floor: %s\n", piso);
    std::vector<double> razoes;
    for (int t : tamanhos) {
        const std::string rotulo = std::string(titulo) + ", " + Milhares(t) + " " + unidade;
        razoes.push_back(ImprimirRazao(rotulo.c_str(), nome, tempos.Em(t), "floor", tempoPiso.Em(t)));
    }
    if (tamanhos.size() >= 2 && razoes.front() > 0 && razoes.back() > 0)
        std::printf("%s: ratio at %s %s over ratio at %s: %.2f\n", titulo, Milhares(tamanhos.back()).c_str(), unidade,
                    Milhares(tamanhos.front()).c_str(), razoes.back() / razoes.front());
    return razoes.empty() ? 0 : razoes.back();
}

} // namespace nbench
