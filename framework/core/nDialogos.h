#pragma once
// Every question to the user goes through one interface: Qt dialogs in the
// program (framework/ui), scripted answers in tests.
#include "core/nGlobal.h"
#include <QString>
#include <QStringList>
#include <deque>
#include <exception>
#include <functional>

enum TnMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

class NFW_EXPORT TnDialogos {
public:
    virtual ~TnDialogos() = default;
    // Shows `texto` with the given buttons; returns the index of the chosen
    // button (0 the first), or -1 when closed without a choice.
    virtual int MessageDlg(const QString& texto, TnMsgDlgType tipo, const QStringList& botoes) = 0;
    virtual void ShowMessage(const QString& texto) = 0;
    // Shows an error (the program's dialog carries the error icon); by
    // default a message like any other.
    virtual void MostrarErro(const QString& texto) { ShowMessage(texto); }
    // Asks for one value; false when cancelled. `valor` holds the proposal on
    // entry and the typed text on return.
    virtual bool SolicitarDado(const QString& titulo, const QString& rotulo, QString& valor) = 0;
    // One item of a list; returns its index, -1 when cancelled.
    virtual int EscolherItem(const QString& titulo, const QStringList& itens) = 0;
    // The name of a file to write (`filtro` as "PDF (*.pdf)"); false when
    // cancelled. `arquivo` holds the proposal on entry and the chosen name
    // on return. By default asked as a value (SolicitarDado).
    virtual bool EscolherArquivoGravar(const QString& titulo, const QString& filtro, QString& arquivo);
};

// The current implementation (never null: a default that fails every question
// is installed until the program or a test sets one).
NFW_EXPORT TnDialogos& Dialogos();
NFW_EXPORT void SetDialogos(TnDialogos* dialogos);

// Convenience calls of the framework.
NFW_EXPORT int nMessageDlg(const QString& texto, TnMsgDlgType tipo, const QStringList& botoes);
NFW_EXPORT void nShowMessage(const QString& texto);
// Yes/no confirmation with "Sim"/"Não"; true for "Sim".
NFW_EXPORT bool nConfirmar(const QString& texto);
NFW_EXPORT bool SolicitarDado(const QString& titulo, const QString& rotulo, QString& valor);
NFW_EXPORT int EscolherItem(const QString& titulo, const QStringList& itens);
NFW_EXPORT bool EscolherArquivoGravar(const QString& titulo, const QString& filtro, QString& arquivo);

// Shows an error to the user: the message of the framework's exceptions, the
// text of any other; nothing for EAbort (a cancellation the user chose or
// was already told of). Forms, menus and processes all show errors so.
NFW_EXPORT void nMostrarErro(const std::exception& e);
// The text nMostrarErro shows (empty for EAbort).
NFW_EXPORT QString nTextoErro(const std::exception& e);

// Scripted answers for tests. Each question pops the next answer; a question
// with no scripted answer throws EnException (so the test fails), and every
// question is recorded in `Perguntas`.
class NFW_EXPORT TnDialogosScript : public TnDialogos {
public:
    struct Resposta { int botao = 0; QString texto; bool aceito = true; };
    void Responder(int botao) { m_respostas.push_back({botao, {}, true}); }
    void ResponderTexto(const QString& t, bool aceito = true) { m_respostas.push_back({0, t, aceito}); }
    int Pendentes() const { return int(m_respostas.size()); }

    int MessageDlg(const QString& texto, TnMsgDlgType tipo, const QStringList& botoes) override;
    void ShowMessage(const QString& texto) override;
    // Kept in Erros and, like any message, in Mensagens.
    void MostrarErro(const QString& texto) override
    {
        Erros << texto;
        ShowMessage(texto);
    }
    bool SolicitarDado(const QString& titulo, const QString& rotulo, QString& valor) override;
    int EscolherItem(const QString& titulo, const QStringList& itens) override;

    QStringList Perguntas;   // texts of MessageDlg/SolicitarDado/EscolherItem
    QStringList Mensagens;   // texts of ShowMessage (never need an answer)
    QStringList Erros;       // texts shown as errors (MostrarErro)
    QList<QStringList> Listas; // the items offered by each EscolherItem, in order
private:
    Resposta proxima(const QString& pergunta);
    std::deque<Resposta> m_respostas;
};

// Installs a scripted implementation for the lifetime of the object.
class NFW_EXPORT TnDialogosScriptScope {
public:
    TnDialogosScriptScope();
    ~TnDialogosScriptScope();
    TnDialogosScript* operator->() { return &m_script; }
    TnDialogosScript& script() { return m_script; }
private:
    TnDialogosScript m_script;
    TnDialogos* m_anterior;
};
