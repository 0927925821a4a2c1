#pragma once
// The value to store after an optional rounding chosen by the user: the
// "Arredondar" option of the processes that compute new prices.
#include "core/Decimal.h"

// Rounding options of FormataValor.
enum TnOpcaoArredondamento {
    naoArredondar = 1,      // "Não": the value as it comes
    arredondarAcima = 2,    // "Sim aumentar": the nearest multiple of the amount at or above it
    arredondarAbaixo = 3,   // "Sim diminuir": the nearest multiple of the amount at or below it
};

// `valor` under the option: with options 2 and 3 it goes to a multiple of
// `valorArred` (its absolute value; 0 counts as 1, so the value goes to a
// whole number): 105.13 with 5 gives 110.00 up and 105.00 down, and a value
// already a multiple stays. Any other option leaves the value unchanged.
NFW_EXPORT Decimal FormataValor(const Decimal& valor, int opcao, int valorArred);
