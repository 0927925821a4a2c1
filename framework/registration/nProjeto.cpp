/*
 * Holds process-wide state behind free functions: hooks, the program folder, feature switches and
 * the service that shows forms. Overrides held in memory win over what the application or its
 * settings answer. Refreshing by selection walks the live modules and compares name sets, leaving
 * out modules with unsaved changes.
 */
#include "registration/nProjeto.h"
#include "registration/nFormInterface.h"
#include "core/nRegistro.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nDMPowerParam.h"
#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSettings>

TnNotifyEvent FDepoisConverter;
QDate gDataInicialAtivo;

namespace {
QString g_pastaPrograma;
int g_chamadasJob = 0;

// Makes lists comparable whatever their case, spacing, order or repeats: " a;B;;A" gives the set
// {A, B}.
QSet<QString> nomesSelecao(const QString& texto)
{
    QSet<QString> r;
    for (const QString& n : texto.split(u';', Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty()) r.insert(n.trimmed().toUpper());
    return r;
}
}

void ChamarDepoisConverter(TnDataModule* sender)
{
    if (FDepoisConverter) FDepoisConverter(sender);
}

void TnInserirOuAtualizarJobCadastroPadrao::Executar(TnDataModule*)
{
    ++g_chamadasJob;
}

int TnInserirOuAtualizarJobCadastroPadrao::Chamadas() { return g_chamadasJob; }

QString PastaPrograma()
{
    if (!g_pastaPrograma.isEmpty()) return g_pastaPrograma;
    // Without an application object Qt can't tell the folder, so the answer is empty.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

void SetPastaPrograma(const QString& pasta) { g_pastaPrograma = pasta; }

namespace {
QHash<QString, bool>& recursosFixados()
{
    // Built on first use, so a call made during static initialisation still finds a constructed
    // table.
    static QHash<QString, bool> r;
    return r;
}
}

bool nRecursoBiblioteca(const QString& biblioteca)
{
    const QString chave = biblioteca.toLower();
    // A fixed answer is found whatever the letter case and keeps the settings from being read.
    if (recursosFixados().contains(chave)) return recursosFixados().value(chave);
    const QSettings config;
    return config.value(QStringLiteral("Recursos/") + biblioteca, true).toBool();
}

void SetRecursoBiblioteca(const QString& biblioteca, std::optional<bool> valor)
{
    if (valor) recursosFixados().insert(biblioteca.toLower(), *valor);
    else recursosFixados().remove(biblioteca.toLower());
}

int ReconfigurarDMsSelecao(const QString& nomes)
{
    const QSet<QString> alvo = nomesSelecao(nomes);
    // No usable name means nothing can match, so the modules aren't walked.
    if (alvo.isEmpty()) return 0;
    int n = 0;
    // The loop walks this local list, so modules created during a Refresh are not visited.
    const QList<TnDataModule*> vivas = nInstanciasVivas();
    for (TnDataModule* dm : vivas) {
        QString verifica;
        if (auto* c = dynamic_cast<TnDMClientDataSet*>(dm)) verifica = c->PegarVerificaSelecao();
        else if (auto* p = dynamic_cast<TnDMPowerParam*>(dm)) verifica = p->PegarVerificaSelecao();
        else continue;
        // One shared name is enough: "A;B" matches a request for "b;c".
        if (!nomesSelecao(verifica).intersects(alvo)) continue;
        // A registration with pending changes keeps them: its data is
        // re-read the next time it is refreshed.
        if (auto* c = dynamic_cast<TnDMClientDataSet*>(dm); c && c->HouveAlteracoes()) continue;
        dm->Refresh();
        ++n;
    }
    return n;
}

namespace {
TnServicoForms* g_servicoForms = nullptr;
}

// Only the pointer is kept and nothing here deletes it, so the service must outlive its use; null
// uninstalls it, and the modal calls then return false.
void nInstalarServicoForms(TnServicoForms* servico) { g_servicoForms = servico; }
TnServicoForms* nServicoForms() { return g_servicoForms; }

bool nMostrarFormModal(TnDataModule* dm)
{
    return g_servicoForms ? g_servicoForms->MostrarModal(dm) : false;
}

bool nMostrarProcessoModal(TnDMPowerParam& processo, int largura, int altura)
{
    return g_servicoForms && g_servicoForms->MostrarProcessoModal(processo, largura, altura);
}
