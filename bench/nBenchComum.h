#pragma once
// Shared by the benchmarks of this folder: default flags that the command
// line can still change, and the median over the repetitions of each
// benchmark.
#include "nBenchMedida.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace nbench {

// The program's arguments with `padroes` placed before the caller's own
// flags. Benchmark's flag parser keeps the last value it reads, so a flag
// given on the command line ("--benchmark_repetitions=10") wins over the
// default.
class TnArgumentos {
public:
    TnArgumentos(int argc, char** argv, std::initializer_list<const char*> padroes)
        : m_padroes(padroes.begin(), padroes.end())
    {
        m_args.push_back(argv[0]);
        for (std::string& p : m_padroes) m_args.push_back(p.data());
        for (int i = 1; i < argc; ++i) m_args.push_back(argv[i]);
        m_argc = int(m_args.size());
        m_args.push_back(nullptr);
    }
    int* Argc() { return &m_argc; }
    char** Argv() { return m_args.data(); }

private:
    std::vector<std::string> m_padroes;
    std::vector<char*> m_args;
    int m_argc = 0;
};

// Prints as the console reporter does and keeps, per benchmark (name and
// arguments), the time per iteration of each repetition.
class TnColetorMedianas : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const double s = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            const std::string nome = Nome(r.run_name.function_name, r.run_name.args);
            if (r.run_type == Run::RT_Iteration) m_tempos[nome].push_back(s);
            else if (r.aggregate_name == "median") m_medianasAgregadas[nome] = s;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    static std::string Nome(const std::string& funcao, const std::string& args = std::string())
    {
        return args.empty() ? funcao : funcao + "/" + args;
    }

    // Median over the repetitions of the time per iteration, in seconds (the
    // median benchmark reports when only aggregates were reported); 0 when
    // the benchmark did not run.
    double Mediana(const std::string& nome) const
    {
        const auto it = m_tempos.find(nome);
        if (it == m_tempos.end() || it->second.empty()) {
            const auto ag = m_medianasAgregadas.find(nome);
            return ag == m_medianasAgregadas.end() ? 0 : ag->second;
        }
        return nbench::Mediana(it->second);
    }
    int Repeticoes(const std::string& nome) const
    {
        const auto it = m_tempos.find(nome);
        return it == m_tempos.end() ? 0 : int(it->second.size());
    }

private:
    std::map<std::string, std::vector<double>> m_tempos;
    std::map<std::string, double> m_medianasAgregadas;
};

} // namespace nbench
