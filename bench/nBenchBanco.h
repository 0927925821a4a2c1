#pragma once
// The frame of a benchmark program on a fresh SQLite file database.
#include "nBenchComum.h"
#include "nBenchMedida.h"

#include "core/nRegistro.h"
#include "data/nConexao.h"

#include <QString>
#include <QDir>
#include <QTemporaryDir>
#include <QVariantList>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <utility>

namespace nbench {

// One statement on the benchmark's database, values bound.
inline void Executar(const QString& sql, const QVariantList& valores = {}) { nDMConexao().Executar(sql, valores); }

// A fixed-width record of `tamanho` blanks with each text written from its
// 1-based position.
inline QString RegistroFixo(int tamanho, std::initializer_list<std::pair<int, QString>> campos)
{
    QString r(tamanho, u' ');
    for (const auto& [p, t] : campos) r.replace(p - 1, t.size(), t);
    return r;
}

// Reads the flags (`padroes` before the command line's), connects to a new
// database in a temporary folder and applies the schema, lets `preparar` make
// the data (it is given the folder), runs the benchmarks and disconnects.
// Returns the program's exit code: 1 for an unknown flag or a step that
// raised (its message on the standard error).
inline int ExecutarEmBancoSqlite(int argc, char** argv, std::initializer_list<const char*> padroes,
                                 const std::function<void(const QString& pasta)>& preparar)
{
    TnArgumentos args(argc, argv, padroes);
    benchmark::Initialize(args.Argc(), args.Argv());
    if (benchmark::ReportUnrecognizedArguments(*args.Argc(), args.Argv())) return 1;
    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    try {
        nDMConexao().Conectar(QStringLiteral("sqlite:") + pasta.filePath(QStringLiteral("bench.db")));
        nDMConexao().AtualizarSchema();
        preparar(pasta.path());
        benchmark::RunSpecifiedBenchmarks();
        DestruirTodosDM();
        nDMConexao().Desconectar();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace nbench

namespace nbench {

// As above, once per size of `tamanhos` (see Tamanhos): each size on a new
// database of its own, made by `preparar(pasta, tamanho)`; TamanhoAtual()
// tells the benchmarks the size they run at. `encerrar` frees what
// `preparar` made, while the size's database is still open.
inline int ExecutarEmBancoSqlite(int argc, char** argv, std::initializer_list<const char*> padroes,
                                 const std::vector<int>& tamanhos,
                                 const std::function<void(const QString& pasta, int tamanho)>& preparar,
                                 const std::function<void()>& encerrar = {})
{
    TnArgumentos args(argc, argv, padroes);
    benchmark::Initialize(args.Argc(), args.Argv());
    if (benchmark::ReportUnrecognizedArguments(*args.Argc(), args.Argv())) return 1;
    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    try {
        for (int t : tamanhos) {
            TamanhoAtual() = t;
            std::printf("== size %s\n", Milhares(t).c_str());
            std::fflush(stdout);
            const QString sub = pasta.filePath(QStringLiteral("t%1").arg(t));
            QDir().mkpath(sub);
            nDMConexao().Conectar(QStringLiteral("sqlite:") + sub + QStringLiteral("/bench.db"));
            nDMConexao().AtualizarSchema();
            preparar(sub, t);
            // A reporter of its own each time: the library's default one
            // does not survive a second run in the same program.
            benchmark::ConsoleReporter relator;
            benchmark::RunSpecifiedBenchmarks(&relator);
            if (encerrar) encerrar();
            DestruirTodosDM();
            nDMConexao().Desconectar();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace nbench
