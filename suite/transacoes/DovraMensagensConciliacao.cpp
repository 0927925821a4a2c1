// Texts of the bank reconciliation.
#include "transacoes/DovraMensagens.h"

// The sides are inverse because a statement line keeps the bank's view: an OFX amount of 150.00 is
// read as a credit (TipoMov -1), which pairs with a debit in the cash book.
QString TDovraMensagens::AgruparItensInversaTipoOperacao()
{
    // The two pieces join into one literal, so the blank ending the first keeps "caixa," and
    // "crédito" apart.
    return QStringLiteral("Lançamentos de caixa e de extrato devem ter tipos de operação inversos (débito no caixa, "
                          "crédito no extrato, ou o contrário).");
}
QString TDovraMensagens::AgruparItensMesmoTipoOperacao()
{
    return QStringLiteral("Só é possível agrupar lançamentos com o mesmo tipo de operação.");
}
// IdentidadeLinhaExtrato hashes the chart account's code with the line's key, so a statement line
// has no identity until a chart account is known.
QString TDovraMensagens::ContaPlanoNaoPossuiContaBancaria()
{
    return QStringLiteral("Nenhuma conta do plano de contas está ligada a esta conta bancária.");
}
QString TDovraMensagens::DescricaoBancariaJaExiste()
{
    return QStringLiteral("Descrição bancária já cadastrada.");
}
QString TDovraMensagens::ExtratoApenasUmLcto()
{
    return QStringLiteral("Selecione apenas um lançamento do extrato para incluir o lançamento de caixa.");
}
QString TDovraMensagens::MovimentacaoInversaExtrato()
{
    return QStringLiteral("A operação do lançamento de caixa deve ser inversa à do extrato.");
}
QString TDovraMensagens::TipoLancamentoNaoDevePossuirItensCaixa()
{
    return QStringLiteral("Complemento que gera lançamento de caixa não deve possuir ligações de caixa.");
}
QString TDovraMensagens::TipoLancamentoNaoPossuiCaixa()
{
    return QStringLiteral("Complemento que gera lançamento de caixa não possui ligações de caixa.");
}
// Statement values carry no sign: -150.00 in an OFX file becomes 150.00 with TipoMov 1, so this
// text concerns amounts and MovimentacaoInversaExtrato the direction.
QString TDovraMensagens::ValorCaixaDiferenteValorExtrato()
{
    return QStringLiteral("Valor do caixa diferente do valor do extrato.");
}
