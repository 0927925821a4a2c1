#pragma once
// Several desktops on one test database at once, round after round: threads
// of this program, each with a connection of its own, or copies of this
// program, each a process of its own. A copy runs one test (chosen by a
// filter) that reads its desktop number, the database and a folder for its
// start marks from the environment, and prints one line "RESULTADO|<text>"
// per round.
#include "nTestes.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>
#include <barrier>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace apoio_desktops {

// The environment of a copy: the database, its number (1, 2 ...), how many
// desktops there are, and the shared folder of the start marks.
inline const char* const kUrl = "TARVO_DESKTOP_URL";
inline const char* const kNumero = "TARVO_DESKTOP_NUMERO";
inline const char* const kDesktops = "TARVO_DESKTOP_QUANTOS";
inline const char* const kPasta = "TARVO_DESKTOP_PASTA";

// What one desktop does in one round (desktop from 1, round from 0): the
// text it reports. An exception is reported as its message.
using TTrabalho = std::function<QString(int desktop, int rodada)>;

inline QString Correr(const TTrabalho& trabalho, int desktop, int rodada)
{
    try {
        return trabalho(desktop, rodada);
    } catch (const std::exception& e) {
        return QStringLiteral("<exceção> ") + nTextoErro(e);
    }
}

// Each desktop waits here until all `desktops` reached `rodada`: each leaves
// a mark in the shared folder and looks for the others'.
inline void Largada(const QString& pasta, int rodada, int desktop, int desktops)
{
    auto marca = [&](int d) { return QStringLiteral("%1/largada_%2_%3").arg(pasta).arg(rodada).arg(d); };
    QFile f(marca(desktop));
    if (!f.open(QIODevice::WriteOnly)) throw EnException(QStringLiteral("marca de largada não criada"));
    f.close();
    QElapsedTimer t;
    t.start();
    for (;;) {
        bool todos = true;
        for (int d = 1; d <= desktops && todos; ++d) todos = QFile::exists(marca(d));
        if (todos) return;
        if (t.elapsed() > 60000) throw EnException(QStringLiteral("o outro desktop não chegou à rodada %1").arg(rodada));
        QThread::msleep(1);
    }
}

// The rounds in `desktops` threads, each with its own connection to `url`,
// current for it; the desktops start each round together. The texts of
// each desktop, round by round.
inline QList<QStringList> EmConexoes(const QString& url, int desktops, int rodadas, const TTrabalho& trabalho)
{
    std::barrier<> largada(desktops);
    std::vector<std::future<QStringList>> fs;
    for (int d = 1; d <= desktops; ++d)
        fs.push_back(std::async(std::launch::async, [&, d] {
            QStringList r;
            TnDMConexao con;
            ConectarOutroDesktop(con, url);
            {
                TnConexaoAtual atual(con);
                for (int rodada = 0; rodada < rodadas; ++rodada) {
                    largada.arrive_and_wait();
                    r << Correr(trabalho, d, rodada);
                }
            }
            con.Desconectar();
            return r;
        }));
    QList<QStringList> r;
    for (auto& f : fs) r << f.get();
    return r;
}

// True in a copy started by EmProgramas.
inline bool EhDesktop() { return qEnvironmentVariableIsSet(kNumero); }

// The rounds of a copy, on its main connection: each round starts when
// every desktop reached it, and its text goes to the output.
inline void RodadasDoPrograma(int rodadas, const TTrabalho& trabalho)
{
    const int desktop = qEnvironmentVariableIntValue(kNumero);
    const int desktops = qEnvironmentVariableIntValue(kDesktops);
    const QString pasta = qEnvironmentVariable(kPasta);
    ConectarOutroDesktop(TnDMConexao::Instance(), qEnvironmentVariable(kUrl));
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        Largada(pasta, rodada, desktop, desktops);
        const QString r = Correr(trabalho, desktop, rodada);
        std::printf("RESULTADO|%s\n", QString(r).replace(u'\n', u' ').toUtf8().constData());
        std::fflush(stdout);
    }
    TnDMConexao::Instance().Desconectar();
}

// Runs `desktops` copies of this program on the test `filtro` (a gtest
// filter) against the database `url`, with `ambiente` added, and waits for
// them; the start marks go to `pasta`. The texts of each copy, round by
// round; a copy that failed or hung is a failure of the test, with its
// output.
inline QList<QStringList> EmProgramas(const QString& filtro, const QString& url, const QString& pasta, int desktops,
                                      const QMap<QString, QString>& ambiente = {})
{
    std::vector<std::unique_ptr<QProcess>> programas;
    for (int d = 1; d <= desktops; ++d) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (auto it = ambiente.cbegin(); it != ambiente.cend(); ++it) env.insert(it.key(), it.value());
        env.insert(QString::fromLatin1(kUrl), url);
        env.insert(QString::fromLatin1(kNumero), QString::number(d));
        env.insert(QString::fromLatin1(kDesktops), QString::number(desktops));
        env.insert(QString::fromLatin1(kPasta), pasta);
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filtro});
        programas.push_back(std::move(p));
    }
    QList<QStringList> r;
    for (int d = 1; d <= desktops; ++d) {
        QProcess& p = *programas[size_t(d - 1)];
        const bool terminou = p.waitForFinished(900000);
        if (!terminou) p.kill();
        const QString saida = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(terminou && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            << "desktop " << d << ":\n" << saida.toStdString() << p.readAllStandardError().toStdString();
        QStringList linhas;
        for (const QString& l : saida.split(u'\n'))
            if (l.startsWith(QStringLiteral("RESULTADO|"))) linhas << l.mid(10);
        r << linhas;
    }
    return r;
}

// The number of rounds the environment variable `nome` asks for, else
// `padrao`.
inline int Rodadas(const char* nome, int padrao)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(nome, &ok);
    return ok && n > 0 ? n : padrao;
}

} // namespace apoio_desktops
