#pragma once
// Cheque compensation outside any transaction: stored cheques of an office
// moved from their status to another (cleared, returned, presented again...),
// each change with one history row (CHEQUEDETALHE), all in one database
// transaction. A cheque whose status changed since it was picked is refused
// with the stale-row message and nothing is stored.
#include "nSuiteGlobal.h"
#include "transacoes/Transacao.h"
#include <QList>

class NSUITE_EXPORT TCompensacaoCheque {
public:
    static TCompensacaoCheque& GetInstance();
    static void Destruir();

    // The cheques to change (StatusCheque the new status, StatusAtual the
    // status they had when picked), keyed by HashCode.
    const QList<TnCheque>& Cheques() const { return m_cheques; }
    int Count() const { return int(m_cheques.size()); }
    void AddCheque(const TnCheque& c) { m_cheques << c; }
    void DelCheque(int hashCode);
    TnCheque* GetCheque(int hashCode);
    // The cheque the detail dialog works on.
    TnCheque* ChequeCurrent = nullptr;
    void Clear();

    QList<TMensagem> ListaMensagens;
    bool OperacaoSucesso = false;
    // Stores every new status and its history row (date DataEmissao, person
    // CodigoPessoaFin, text Historico cut to 100). Nothing raises: a
    // failure rolls everything back and goes to ListaMensagens.
    void Salvar();

    // "Cheque compensado na data 10/03/2024".
    static QString Historico(int status, const QDate& data);
    // The word of a status in the history ("recebido" ... "emitido").
    static QString PalavraStatus(int status);

private:
    QList<TnCheque> m_cheques;
};
