#pragma once
// Statement of the office's clients: receivable instalments issued are
// debits, receipts credits; a negative balance is shown in parentheses.
// Ctrl+Enter without a transaction opens the receivable header.
#include "nDovraDPConsultaExtrato.h"

inline const QString nDovraSExtratoClienteVazio =
    QStringLiteral("Nenhum título de Contas a Receber (Transações) destes clientes no período.");
inline const QString nDovraSExtratoSemFaturamento =
    QStringLiteral("Este extrato não mostra os títulos do faturamento (Contas a Receber - Faturamento): os recebimentos "
                   "deles entram no caixa quando a Configuração Escritório integra os recebimentos");
inline const QString nDovraSEscritorioNaoIntegra = QStringLiteral(", e este escritório não os integra.");

class TnDovraDPConsultaExtratoCliente : public TnDovraDPConsultaExtrato {
public:
    TnDefinicaoExtrato Definicao() const override;
    // The statement lists the receivables of the transactions module: when
    // it is empty and the clients have receivables of the billing, it says
    // that those are not in it, and whether the office integrates their
    // receipts into the cash.
    QString MotivoExtratoVazio() const override;

protected:
    std::unique_ptr<TnExtratoPessoa> CriarExtrato() const override;
};
