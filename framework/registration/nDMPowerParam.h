#pragma once
// The process base: a data module with a parameter panel, run as one unit of
// work inside a transaction, reporting to a message tree and a progress bar.
#include "core/nGlobal.h"
#include "core/nRegistro.h"
#include "core/nMensagens.h"
#include "core/Decimal.h"
#include "registration/nAction.h"
#include "registration/nFormResource.h"
#include "registration/nFormInterface.h"
#include <QDate>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TnClientDataSet;

enum class TnTipoParam { Date, Integer, Float, String, Boolean, List, Multi };
NFW_EXPORT TnTipoParam TnTipoParamFromName(const QString& n);

// One parameter of the panel; names are matched without regard to case.
class NFW_EXPORT TnParamItem {
public:
    TnParamItem(QString nome, TnTipoParam tipo) : Nome(std::move(nome)), Tipo(tipo) {}
    QString Nome;
    TnTipoParam Tipo;
    QString Caption;
    QString Hint;
    QStringList Itens;       // "Caption=value" (List, Multi)
    bool Required = false;
    bool Enabled = true;
    bool Visible = true;
    QString Dicionario;      // dictionary entry of the value
    QString LinkClasse;      // lookup view of the editor (class name less T)
    QString TipoControle;    // editor kind from the resource (empty: the type's default)
    // Why the list (Itens) is empty, when it can be: what to register or
    // choose first. The panel shows it in the empty list, and a run from the
    // panel refuses a required empty list with it.
    QString MotivoSemItens;

    QVariant Value() const { return m_valor; }
    void SetValue(const QVariant& v);
    bool IsNull() const;
    QString GetAsString() const;
    int GetAsInteger() const;      // 0 when not a number
    double GetAsFloat() const;
    // Text as the user types it ("1.234,56", see Decimal::fromTyped); blank
    // gives 0, or EnParam when Required; malformed text raises EnParam
    // naming the parameter. Other values through Decimal::fromVariant.
    Decimal GetAsDecimal() const;
    QDate GetAsDate() const;       // invalid when empty or not a date
    bool GetAsBoolean() const;
    // Multi: the chosen values.
    QStringList GetAsLista() const;
    void SetAsString(const QString& v) { SetValue(v); }
    void SetAsInteger(int v) { SetValue(v); }
    void SetAsFloat(double v) { SetValue(v); }
    void SetAsDate(const QDate& v) { SetValue(v); }
    void SetAsBoolean(bool v) { SetValue(v); }
    std::function<void(TnParamItem&)> OnChange;

    // The button of the parameter's editor: the panel shows one while a
    // handler is bound (a process binds and rebinds it as it likes) and runs
    // the handler when the user presses it. ClicarBotao runs it headless.
    std::function<void()> OnBotao;
    bool TemBotao() const { return bool(OnBotao); }
    void ClicarBotao() { if (OnBotao) OnBotao(); }
private:
    QVariant m_valor;
};

class NFW_EXPORT TnpqPowerParam {
public:
    // Raises EnParamNaoEncontrado when absent.
    TnParamItem& Param(const QString& nome);
    TnParamItem* FindParam(const QString& nome);
    TnParamItem& AddParam(const QString& nome, TnTipoParam tipo, const QString& caption = QString());
    const std::vector<std::unique_ptr<TnParamItem>>& Params() const { return m_params; }
    void EdEnabledField(const QString& nome, bool v) { Param(nome).Enabled = v; }
    void EdRequiredField(const QString& nome, bool v) { Param(nome).Required = v; }
    void EdVisibleField(const QString& nome, bool v) { Param(nome).Visible = v; }
    std::function<void(TnParamItem&)> OnParamChange;

    // The user enters or leaves a parameter's editor (focus moving between
    // editors of the panel); headless callers raise them by name.
    std::function<void(TnParamItem&)> OnParamEnter;
    std::function<void(TnParamItem&)> OnParamExit;
    void EntrarParam(const QString& nome) { if (TnParamItem* p = FindParam(nome); p && OnParamEnter) OnParamEnter(*p); }
    void SairParam(const QString& nome) { if (TnParamItem* p = FindParam(nome); p && OnParamExit) OnParamExit(*p); }
private:
    std::vector<std::unique_ptr<TnParamItem>> m_params;
};

class NFW_EXPORT TnDMPowerParam : public TnDataModule {
public:
    TnDMPowerParam();
    ~TnDMPowerParam() override;

    TnpqPowerParam npqPowerParam;
    TnParamItem& Param(const QString& nome) { return npqPowerParam.Param(nome); }
    const TnFormResource& Recurso() const { return m_recurso; }
    QString Caption;

    // ---- hooks
    void DataModuleCreate() override;
    virtual void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos);
    virtual QString PegarVerificaSelecao();
    virtual void AntesConfigurar(TnFormProcesso* form);
    virtual void DepoisConfigurar(TnFormProcesso* form);
    // Checks the parameters before a run (raise EnParam).
    virtual void ValidarDado();
    virtual void AntesExecutareAbrirTransacao() {}
    // The work of the process.
    virtual void Executar() {}
    // The form's save action ("Gravar", Ctrl+S), for a process whose rows
    // the user edits in its grid: offered when set before the form is built
    // (in DataModuleCreate).
    void SetActionGravar(bool v) { m_actionGravar = v; }
    bool ActionGravar() const { return m_actionGravar; }
    virtual void actGravarExecute() {}
    // The user closes the form: raising keeps it open, with the message.
    virtual void AoFecharForm() {}
    // False: the process manages its own transactions.
    virtual bool UsaTransacao() const { return true; }
    // False for a process whose work is not built yet: it is not offered
    // (no menu entry, no toolbar button).
    virtual bool TemPassos() const { return true; }
    // True for a process that only reads (a consult, a preview), or that
    // edits in memory a document another window stores: its runs are never
    // told that they changed nothing.
    virtual bool SomenteConsulta() const { return false; }
    // True for a process whose run depends only on its parameters and the
    // database (nothing left from a former run): a report runs the same
    // instance again instead of creating a new one, so its datasets keep
    // their storage between runs.
    virtual bool ReutilizavelEntreExecucoes() const { return false; }

    // Runs the process: ValidarDado, then Executar inside a transaction
    // (unless the process opts out). A run that wrote no row adds the line
    // "Nenhum registro alterado." beneath its closing message (the last one
    // it sent; on its own when it sent none), or instead the reason the run
    // gave (MotivoSemAlteracao); a consult (SomenteConsulta) adds nothing. Any failure (also one that is not the
    // framework's, and a run that leaves a transaction of its own open) rolls
    // back every level the run opened, goes to the message tree as an error,
    // and is raised again; EAbort rolls back and returns false. Returns true
    // on success.
    bool ExecutarProcesso();

    // ---- why a run changed nothing: set during Executar (each run starts
    // without one); shown instead of "Nenhum registro alterado." when the run
    // wrote no row, and ignored when it wrote.
    void MotivoSemAlteracao(const QString& motivo) { m_motivoSemAlteracao = motivo; }
    const QString& MotivoSemAlteracao() const { return m_motivoSemAlteracao; }

    // ---- messages
    void Msg(TnTipoMensagem tipo, const QString& texto);
    TnMsgTree& MsgTree() { return m_msgs; }
    void LimparMsgLista() { m_msgs.Limpar(); }

    // ---- progress
    void SetProgressoVisivel(bool v);
    bool ProgressoVisivel() const { return m_progVisivel; }
    void ConfigurarProgressoTotal(int total);
    void IncProgressoTotal(int passo = 1);
    int GetProgresso() const { return m_progresso; }
    int ProgressoTotal() const { return m_progTotal; }
    std::function<void(int atual, int total)> OnProgresso;

    TnFormProcesso* Form() const { return m_form; }
    void nSetForm(TnFormProcesso* f) { m_form = f; }

    // A dataset the process owns, by its component name (no letter case),
    // for a caller that created the process by name and reads its results
    // before freeing it; null when the process has none of that name.
    virtual TnClientDataSet* FindDataSet(const QString& nome) { (void)nome; return nullptr; }

    // ---- partial progress: the bar of the current step, with its caption
    // ("Gerando itens do Serviço Fixo"); set again by each step.
    void ConfigurarProgressoParcial(int total, const QString& caption);
    void IncProgressoParcial(int passo = 1);
    // One step on, under a caption of its own ("… NF A15").
    void IncProgressoParcial(const QString& caption);
    int GetProgressoParcial() const { return m_progParcial; }
    int ProgressoParcialTotal() const { return m_progParcialTotal; }
    const QString& CaptionProgressoParcial() const { return m_captionParcial; }
    // Told of every change of the partial bar (caption, position, total).
    std::function<void(const QString& caption, int atual, int total)> OnProgressoParcial;

protected:
    virtual QString CaminhoRecurso() const;
private:
    bool m_actionGravar = false;
    QString m_motivoSemAlteracao;
    TnFormResource m_recurso;
    TnMsgTree m_msgs;
    TnFormProcesso* m_form = nullptr;
    bool m_progVisivel = false;
    int m_progresso = 0;
    int m_progTotal = 0;
    int m_progParcial = 0;
    int m_progParcialTotal = 0;
    int m_progParcialMostrado = -1;
    QString m_captionParcial;
};
