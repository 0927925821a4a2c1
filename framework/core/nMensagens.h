#pragma once
// Message tree of processes: errors, warnings, inconsistencies, SQL, details
// and confirmations, each possibly with child lines.
#include "core/nGlobal.h"
#include <QString>
#include <QList>
#include <memory>

enum TnTipoMensagem {
    // A line posted without a kind: shown on its own, after the groups.
    ntMsgSemTipo = -1,
    ntMsgErro = 0,
    ntMsgAviso = 1,
    ntMsgIncosistencia = 2,
    ntMsgSQL = 3,
    ntMsgInformacao = 4,
    ntMsgConfirmacao = 5,
};

struct NFW_EXPORT TnMensagem {
    TnTipoMensagem Tipo = ntMsgInformacao;
    QString Texto;
    QList<TnMensagem> Filhos;
};

class NFW_EXPORT TnMsgTree {
public:
    // Adds a top-level message; returns it so children can be added.
    TnMensagem& Add(TnTipoMensagem tipo, const QString& texto);
    // Adds a child line under `pai`.
    static TnMensagem& AddFilho(TnMensagem& pai, TnTipoMensagem tipo, const QString& texto);
    void Limpar() { m_itens.clear(); }
    // Keeps the first `n` top-level messages, dropping those added after.
    void Manter(int n)
    {
        if (n >= 0 && n < m_itens.size()) m_itens.resize(n);
    }
    const QList<TnMensagem>& Itens() const { return m_itens; }
    // The last top-level message (null when none).
    TnMensagem* Ultima() { return m_itens.isEmpty() ? nullptr : &m_itens.last(); }
    int Count() const { return int(m_itens.size()); }
    int Count(TnTipoMensagem tipo) const;
    bool TemErro() const { return Count(ntMsgErro) > 0; }
    // Every text of the given level, top-level and children, in order.
    QStringList Textos(TnTipoMensagem tipo) const;
    QStringList TodosTextos() const;
private:
    QList<TnMensagem> m_itens;
};

NFW_EXPORT QString DescricaoTipoMensagem(TnTipoMensagem tipo);
