#pragma once
// The frame of a benchmark program on a fresh SQLite file database.
#include "nBenchComum.h"

#include "core/nRegistro.h"
#include "data/nConexao.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <initializer_list>

namespace nbench {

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
