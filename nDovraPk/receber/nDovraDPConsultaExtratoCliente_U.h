#pragma once
// Statement of the office's clients: receivable instalments issued are
// debits, receipts credits; a negative balance is shown in parentheses.
// Ctrl+Enter without a transaction opens the receivable header.
#include "nDovraDPConsultaExtrato.h"

class TnDovraDPConsultaExtratoCliente : public TnDovraDPConsultaExtrato {
public:
    TnDefinicaoExtrato Definicao() const override;

protected:
    std::unique_ptr<TnExtratoPessoa> CriarExtrato() const override;
};
