#include "core/nFormataValor.h"
#include <cstdlib>

Decimal FormataValor(const Decimal& valor, int opcao, int valorArred)
{
    if (opcao != arredondarAcima && opcao != arredondarAbaixo) return valor;
    const Decimal passo = valorArred == 0 ? Decimal(1) : Decimal(std::abs(valorArred));
    Decimal r = (valor / passo).trunc(0) * passo;
    // The quotient is rounded at its last decimal: the steps below set the
    // multiple right whatever side the truncation left it on.
    if (opcao == arredondarAcima) {
        while (r < valor) r += passo;
        while (r - passo >= valor) r -= passo;
    } else {
        while (r > valor) r -= passo;
        while (r + passo <= valor) r += passo;
    }
    return r;
}
