#pragma once
// Statement of the office's suppliers: payable instalments issued are
// credits, payments debits; a positive balance is shown in parentheses.
// Ctrl+Enter without a transaction opens the payables header (asked for by
// name; the registry ignores letter case).
#include "nDovraDPConsultaExtrato.h"

class TnDovraDPConsultaExtratoFornecedor : public TnDovraDPConsultaExtrato {
public:
    TnDefinicaoExtrato Definicao() const override;

protected:
    std::unique_ptr<TnExtratoPessoa> CriarExtrato() const override;
};
