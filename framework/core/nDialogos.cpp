/*
 * Sends questions, messages and errors to whichever TnDialogos g_atual points at, so callers don't
 * know if a window or a test script answers. The free functions only forward to it, and
 * nMostrarErro first turns an exception into text. Until SetDialogos installs another object, the
 * built-in default throws on questions and drops messages. The scripted class answers from a
 * queue, and its scope object swaps it in and back out.
 */
#include "core/nDialogos.h"
#include "core/nExceptions.h"

namespace {
class DialogosSemInterface : public TnDialogos {
    [[noreturn]] static void falhar(const QString& t)
    {
        throw EnException(QStringLiteral("Pergunta sem interface com o usuário: %1").arg(t));
    }
public:
    int MessageDlg(const QString& texto, TnMsgDlgType, const QStringList&) override { falhar(texto); }
    void ShowMessage(const QString&) override {}
    bool SolicitarDado(const QString& t, const QString&, QString&) override { falhar(t); }
    int EscolherItem(const QString& t, const QStringList&) override { falhar(t); }
};
DialogosSemInterface g_padrao;
TnDialogos* g_atual = &g_padrao;
}

TnDialogos& Dialogos() { return *g_atual; }
// The pointer is kept without ownership, so the object must outlive its installation; null brings
// the default back.
void SetDialogos(TnDialogos* d) { g_atual = d ? d : &g_padrao; }

int nMessageDlg(const QString& texto, TnMsgDlgType tipo, const QStringList& botoes)
{
    return Dialogos().MessageDlg(texto, tipo, botoes);
}
void nShowMessage(const QString& texto) { Dialogos().ShowMessage(texto); }

QString nTextoErro(const std::exception& e)
{
    if (const auto* en = dynamic_cast<const EnException*>(&e)) {
        // EAbort derives from EnException, so it is tested inside this branch; the empty text is
        // what makes nMostrarErro stay silent.
        if (dynamic_cast<const EAbort*>(en)) return QString();
        return en->Message();
    }
    return QString::fromLocal8Bit(e.what());
}

void nMostrarErro(const std::exception& e)
{
    const QString texto = nTextoErro(e);
    if (texto.isEmpty()) return;
    // The database's own text goes to the log, never to the user.
    if (const auto* b = dynamic_cast<const EnDatabaseError*>(&e); b && !b->Detalhe().isEmpty())
        qWarning("%s", qPrintable(b->Detalhe()));
    Dialogos().MostrarErro(texto);
}
bool nConfirmar(const QString& texto)
{
    // Sim is index 0, so both Não (1) and a dialog closed without a choice (-1) count as a
    // refusal.
    return Dialogos().MessageDlg(texto, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) == 0;
}
bool SolicitarDado(const QString& titulo, const QString& rotulo, QString& valor)
{
    return Dialogos().SolicitarDado(titulo, rotulo, valor);
}
int EscolherItem(const QString& titulo, const QStringList& itens) { return Dialogos().EscolherItem(titulo, itens); }
bool EscolherArquivoGravar(const QString& titulo, const QString& filtro, QString& arquivo)
{
    return Dialogos().EscolherArquivoGravar(titulo, filtro, arquivo);
}

bool TnDialogos::EscolherArquivoGravar(const QString& titulo, const QString&, QString& arquivo)
{
    return SolicitarDado(titulo, QStringLiteral("Arquivo"), arquivo);
}

TnDialogosScript::Resposta TnDialogosScript::proxima(const QString& pergunta)
{
    // Recorded before the queue is checked, so a question that fails for lack of an answer still
    // appears in Perguntas.
    Perguntas << pergunta;
    if (m_respostas.empty())
        throw EnException(QStringLiteral("Pergunta não prevista pelo teste: %1").arg(pergunta));
    Resposta r = m_respostas.front();
    m_respostas.pop_front();
    return r;
}

int TnDialogosScript::MessageDlg(const QString& texto, TnMsgDlgType, const QStringList&)
{
    return proxima(texto).botao;
}
void TnDialogosScript::ShowMessage(const QString& texto) { Mensagens << texto; }
bool TnDialogosScript::SolicitarDado(const QString& titulo, const QString&, QString& valor)
{
    const Resposta r = proxima(titulo);
    // A refused answer leaves the caller's proposal untouched.
    if (r.aceito) valor = r.texto;
    return r.aceito;
}
int TnDialogosScript::EscolherItem(const QString& titulo, const QStringList& itens)
{
    Listas << itens;
    const Resposta r = proxima(titulo);
    return r.aceito ? r.botao : -1;
}

// m_anterior is read before the body installs the script, so nested scopes each restore the one
// around them.
TnDialogosScriptScope::TnDialogosScriptScope() : m_anterior(&Dialogos()) { SetDialogos(&m_script); }
TnDialogosScriptScope::~TnDialogosScriptScope() { SetDialogos(m_anterior); }
