#pragma once
// The values the remittance and return processes hand the CNAB 400 layouts
// of Bancoob, Bradesco, Itaú, Banrisul and CEF before a run, from the
// process parameters (`parametro` gives a parameter's text by name).
#include "remessa/nRemessaDados.h"
#include <functional>

namespace TarvoValoresLeiautes400 {

using TnParametroTexto = std::function<QString(const char* nome)>;

// Remittance: Bancoob the occurrence code; Bradesco the layout and the
// occurrence code (layout 16 the parameter's, 15 and 35 "01"); Itaú the
// fine's days; Banrisul the acceptance; Santander 240 the days after the
// due date from which the fine is charged; Bancoob 240 the layout, the fine's
// days and, for layout 29, the negativation and its days; Unicred 240 the
// occurrence code ("01" when none). Any other destination: nothing.
void EntregarRemessa(TnDestinoRem& destino, int leiaute, const TnParametroTexto& parametro);
// Return: Itaú, Banco do Brasil 240, Caixa 240 and Unicred 240 take the bank
// fee when pImportarTarifa is 1; Banco do Brasil reads an agreement of 6
// digits in the our-number when pConvenioSeisDigitos is not 0, else of 7;
// AILOS 240 skips the 8 characters of the agreement before the our-number.
void EntregarRetorno(TnDestinoRem& destino, const TnParametroTexto& parametro);

} // namespace TarvoValoresLeiautes400
