/*
 * Keeps a registry of live reports by number and runs a report's process. A report enters the
 * registry in its constructor and leaves it in its destructor; the process gets the number as text
 * in pRelatorioProcesso, and PegarRelatorio turns that text back into the report. ExecutarProcesso
 * keeps the process after the run, so that DataSetProcesso can read it until another run replaces
 * it or the report ends.
 */
#include "report/nrwReport.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {
// The registry: handle -> live report. Reports of several threads (desktops
// run side by side in one process) register at once: every access is locked.
QHash<qint64, TnrwReport*>& registro()
{
    static QHash<qint64, TnrwReport*> r;
    return r;
}
qint64& ultimoHandle()
{
    static qint64 h = 0;
    return h;
}
QMutex& travaRegistro()
{
    static QMutex m;
    return m;
}
}

TnrwReport::TnrwReport()
{
    QMutexLocker trava(&travaRegistro());
    m_handle = ++ultimoHandle();
    registro().insert(m_handle, this);
}

TnrwReport::~TnrwReport()
{
    {
        // The lock is released before the process is freed: the mutex is not recursive, so a
        // registry lookup made during that destruction would otherwise block for good.
        QMutexLocker trava(&travaRegistro());
        registro().remove(m_handle);
    }
    liberarProcesso();
}

QString TnrwReport::Handle() const { return QString::number(m_handle); }

TnrwReport* TnrwReport::PegarRelatorio(const QString& handle)
{
    bool ok = false;
    const qint64 h = handle.trimmed().toLongLong(&ok);
    if (!ok || h <= 0) return nullptr;
    QMutexLocker trava(&travaRegistro());
    // The lock covers the lookup alone; the caller must make sure the report stays alive while the
    // pointer is in use.
    return registro().value(h, nullptr);
}

void TnrwReport::MsgMensagem(int nivel, const QString& texto)
{
    m_msgs.Add(static_cast<TnTipoMensagem>(nivel), texto);
}

TnParamItem& TnrwReport::Param(const QString& nome)
{
    if (TnParamItem* p = m_params.FindParam(nome)) return *p;
    return m_params.AddParam(nome, TnTipoParam::String);
}

void TnrwReport::EdFindFieldControlSetText(const QString& nome, const QString& texto)
{
    Param(nome).SetValue(texto.isEmpty() ? QVariant() : QVariant(texto));
}

void TnrwReport::liberarProcesso()
{
    if (m_processo) {
        TnDataModule* dm = m_processo;
        m_processo = nullptr;
        DestruirDMDefinitivo(dm);
    }
}

bool TnrwReport::ExecutarProcesso()
{
    if (ProcessoClasse.isEmpty())
        throw EnException(QStringLiteral("O relatório não tem processo a executar."));
    TnDMPowerParam* proc = m_processo;
    if (proc && proc->ReutilizavelEntreExecucoes() && m_classeProcesso == ProcessoClasse) {
        // The same process again: only its messages of the last run go.
        proc->LimparMsgLista();
    } else {
        liberarProcesso();
        TnDataModule* dm = CriarDMNovo(ProcessoClasse);
        if (!dm) throw EnException(QStringLiteral("A classe %1 não está registrada.").arg(ProcessoClasse));
        proc = dynamic_cast<TnDMPowerParam*>(dm);
        if (!proc) {
            DestruirDMDefinitivo(dm);
            throw EnException(QStringLiteral("A classe %1 não é um processo.").arg(ProcessoClasse));
        }
        // Stored before the run, so that a process whose run raises still belongs to the report
        // and is freed later.
        m_processo = proc;
        m_classeProcesso = ProcessoClasse;
    }
    for (const auto& p : m_params.Params())
        if (TnParamItem* alvo = proc->npqPowerParam.FindParam(p->Nome)) alvo->SetValue(p->Value());
    // Filled after the report's own parameters, so that one of the same name cannot replace the
    // handle.
    if (TnParamItem* h = proc->npqPowerParam.FindParam(QStringLiteral("pRelatorioProcesso")))
        h->SetValue(Handle());
    return proc->ExecutarProcesso();
}

TnClientDataSet* TnrwReport::DataSetProcesso(const QString& nome) const
{
    return m_processo ? m_processo->FindDataSet(nome) : nullptr;
}
