#pragma once
// The report that runs a process: it keeps the messages the process sends
// (MsgLimparListaMensagem / MsgMensagem), its own parameters (handed to the
// process before the run and handed back by it after), and the switch that
// says what the process hands back. A process finds its report through the
// handle registry: the report's handle is the decimal text the caller puts
// into the process's hidden parameter "pRelatorioProcesso"; a handle that
// names no live report (empty, unknown, or of a report already freed)
// resolves to null.
#include "report/nrwGlobal.h"
#include "core/nMensagens.h"
#include "registration/nDMPowerParam.h"
#include <QString>
#include <QVariant>
#include <functional>

class TnClientDataSet;

class NRW_EXPORT TnrwReport {
public:
    TnrwReport();
    virtual ~TnrwReport();
    TnrwReport(const TnrwReport&) = delete;
    TnrwReport& operator=(const TnrwReport&) = delete;

    // ---- handle registry
    // This report's handle: a positive whole number as text, unique for the
    // life of the program (never reused after the report is freed).
    QString Handle() const;
    // The live report of a handle; null for an empty, malformed or unknown
    // handle.
    static TnrwReport* PegarRelatorio(const QString& handle);
    static TnrwReport* PegarRelatorio(const QVariant& handle) { return PegarRelatorio(handle.toString()); }

    // ---- messages of the process
    void MsgLimparListaMensagem() { m_msgs.Limpar(); }
    void MsgMensagem(int nivel, const QString& texto);
    const TnMsgTree& ListaMensagem() const { return m_msgs; }
    TnMsgTree& ListaMensagem() { return m_msgs; }

    // ---- parameters
    // The report's parameters (the process's parameters of the same name
    // receive their values before a run).
    TnpqPowerParam& GetParams() { return m_params; }
    // The parameter, created as text when the report has none of that name.
    TnParamItem& Param(const QString& nome);
    void SetParam(const QString& nome, const QVariant& valor) { Param(nome).SetValue(valor); }
    // The edit control of a parameter: its text emptied (the parameter's
    // value becomes null) when `texto` is empty, else set to `texto`.
    void EdFindFieldControlSetText(const QString& nome, const QString& texto);

    // The hand-back switch, read by the process at the end of its run: on,
    // the process writes the values that continue its sequence into the
    // report's parameters; off, it empties the report's controls of them.
    bool DevolverParametros = true;

    // ---- progress of the process
    // The process reports that it reached step `atual` of `total`; true when
    // the user asked to cancel. OnProgresso answers (the report's form sets
    // it); without one nothing is ever cancelled.
    bool CSLShowProgress(int atual, int total) { return OnProgresso ? OnProgresso(atual, total) : false; }
    std::function<bool(int atual, int total)> OnProgresso;

    // The report's name as its layout is known ("Folder\\Name"): a process
    // that serves several reports tells them apart by it.
    QString NomeRelatorio;

    // ---- running a process
    // Class of the process the report runs (created by name).
    QString ProcessoClasse;
    // Creates the process by name (a new instance each run, the previous
    // one freed, unless the process of the last run is of the same class
    // and reusable: see TnDMPowerParam::ReutilizavelEntreExecucoes), gives it the report's parameters it has, puts this
    // report's handle into "pRelatorioProcesso", and runs it. Returns what
    // the process run returns; its failure is raised again. The process
    // stays alive until the next run or the report's end, so its datasets
    // can be read (Processo()).
    bool ExecutarProcesso();
    TnDMPowerParam* Processo() const { return m_processo; }
    // A dataset of the last process run (null when none of that name).
    TnClientDataSet* DataSetProcesso(const QString& nome) const;

private:
    void liberarProcesso();
    qint64 m_handle = 0;
    TnMsgTree m_msgs;
    TnpqPowerParam m_params;
    TnDMPowerParam* m_processo = nullptr;
    QString m_classeProcesso; // the class m_processo was created by
};
