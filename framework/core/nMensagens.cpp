/*
 * Stores the messages of a process as a tree and answers counts and texts by walking it depth
 * first, a parent before its children. Add and AddFilho also advance a per-thread counter, which
 * clearing or trimming a tree doesn't lower, so a caller compares two readings taken on the same
 * thread.
 */
#include "core/nMensagens.h"
#include "core/nMensagensContagem.h"
#include <QStringList>

namespace {
thread_local quint64 g_mensagensAdicionadas = 0;
}

quint64 nMensagensAdicionadas() { return g_mensagensAdicionadas; }

// The reference points into the list and may dangle once another top-level message is added;
// attach the children before that.
TnMensagem& TnMsgTree::Add(TnTipoMensagem tipo, const QString& texto)
{
    ++g_mensagensAdicionadas;
    m_itens.append(TnMensagem{tipo, texto, {}});
    return m_itens.last();
}

TnMensagem& TnMsgTree::AddFilho(TnMensagem& pai, TnTipoMensagem tipo, const QString& texto)
{
    ++g_mensagensAdicionadas;
    pai.Filhos.append(TnMensagem{tipo, texto, {}});
    return pai.Filhos.last();
}

static void contar(const QList<TnMensagem>& l, TnTipoMensagem t, int& n)
{
    // A child counts whatever its parent's kind, so an error beneath an information line makes
    // TemErro true.
    for (const auto& m : l) { if (m.Tipo == t) ++n; contar(m.Filhos, t, n); }
}

int TnMsgTree::Count(TnTipoMensagem tipo) const { int n = 0; contar(m_itens, tipo, n); return n; }

static void coletar(const QList<TnMensagem>& l, int t, QStringList& out)
{
    for (const auto& m : l) { if (t < 0 || m.Tipo == t) out << m.Texto; coletar(m.Filhos, t, out); }
}

QStringList TnMsgTree::Textos(TnTipoMensagem tipo) const { QStringList o; coletar(m_itens, tipo, o); return o; }
QStringList TnMsgTree::TodosTextos() const { QStringList o; coletar(m_itens, -1, o); return o; }

QString DescricaoTipoMensagem(TnTipoMensagem tipo)
{
    switch (tipo) {
    case ntMsgErro: return QStringLiteral("Erro");
    case ntMsgAviso: return QStringLiteral("Aviso");
    case ntMsgIncosistencia: return QStringLiteral("Inconsistência");
    case ntMsgSQL: return QStringLiteral("SQL");
    case ntMsgInformacao: return QStringLiteral("Informação");
    case ntMsgConfirmacao: return QStringLiteral("Confirmação");
    case ntMsgSemTipo: break;
    }
    return {};
}
