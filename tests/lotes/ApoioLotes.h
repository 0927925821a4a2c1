#pragma once
// The batches of the program as rows of one table, each run by one desktop
// twice in a row and by two desktops at once (threads of this program, each
// with its connection, and copies of this program), on the engine of the
// run: every run leaves the rows of one lone run, and a run that finds the
// work done says so.
//
// A row names the process of the menu it runs, puts its fixture rows in the
// database, runs the process as one desktop does, and reads back what the
// process writes. The rows of a lone run are written by hand.
#include "nTestes.h"
#include "ApoioTesteLinhas.h"
#include "core/nRegistro.h"
#include "registration/nDMPowerParam.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TnDataModule;

namespace lotes {

// One desktop of a run.
struct TnDesktopLote {
    int Numero = 1;
    // Waits at the point `marca` until the other desktop reaches it (a screen
    // opened before the other's save); nothing for a desktop alone. Never
    // called while the desktop holds a lock the other may wait for.
    std::function<void(const QString& marca)> Encontro;
    // What Criar made for this desktop, in the program's main thread.
    std::vector<TnDataModule*> Objetos;
};

struct TnLinhaLote {
    // The row's name in the tests' names (letters and digits).
    QString Nome;
    // The class of the menu entry whose process the row runs.
    QString Classe;
    // A batch that does its work again by design when run again (it
    // replaces what it wrote before): why. Each run of it does the work.
    QString PorProjeto;
    // State of the program (edition, clock) each copy sets before the run,
    // and what undoes it.
    std::function<void()> Ambiente;
    std::function<void()> Depois;
    // The fixture rows, on the test's connection.
    std::function<void()> Preparar;
    // What one desktop needs (created in the main thread); by default one
    // instance of Classe.
    std::function<std::vector<TnDataModule*>()> Criar;
    // One run on the connection current for the calling thread: what the
    // process said (see Rodar).
    std::function<QString(TnDesktopLote&)> Executar;
    // What the batch writes, one text per row.
    std::function<QStringList()> Estado;
    // The rows of a lone run (one of these).
    QList<QStringList> Esperado;
    // Part of what a run that did the work says (empty: anything but Nada).
    QString Feito;
    // Part of what a run says when it found the work done, or was refused
    // while the other desktop did it (any of these).
    QStringList Nada;
    // For a row whose runs Feito and Nada cannot judge (two desktops doing
    // different things): what is wrong with the texts of the two runs
    // (empty when nothing), `aoMesmoTempo` false for the runs in a row.
    std::function<QString(const QStringList& textos, bool aoMesmoTempo)> Conferir;
    // The stale mode: desktop A runs alone and, at the first point where it
    // would meet the other desktop (a screen listed before its save),
    // desktop B changes or removes what A listed, as the program's own
    // screens would (Desatualizar); then A saves. A's save is refused naming
    // the row, or redone on what is stored: the rows after it are one of
    // EsperadoDesatualizado (B's change kept, nothing twice) and A says one
    // of DitoDesatualizado. A row whose run meets no point (one action of
    // the user, reading and writing in one step) has none of these: its
    // stale run shows that no listing comes before its save.
    std::function<void()> Desatualizar;
    QList<QStringList> EsperadoDesatualizado;
    QStringList DitoDesatualizado;
};

// Registers a row (by a static object in the file of its fixture).
struct TnRegistroLote {
    explicit TnRegistroLote(TnLinhaLote linha);
};
// The rows, by name.
QList<const TnLinhaLote*> Tabela();
const TnLinhaLote* Linha(const QString& nome);

// A folder for the files a row reads (a bank's return, a rate table): the
// same for the fixture and for every desktop of the run, copies of this
// program included.
QString PastaArquivos();

// Runs `acao` of a process and gives what the process said: its messages
// (cleared first) joined by " | ", a failure's text after them.
QString Textos(TnDMPowerParam& dp, const std::function<void()>& acao);
// Runs a process as its panel does (ExecutarProcesso); what it said.
QString Rodar(TnDMPowerParam& dp);
// The first object of a desktop as `T`.
template <class T>
T& Objeto(TnDesktopLote& d, size_t i = 0)
{
    auto* t = dynamic_cast<T*>(d.Objetos.at(i));
    if (!t) throw std::runtime_error("objeto do desktop de outra classe");
    return *t;
}

} // namespace lotes
