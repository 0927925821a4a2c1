#pragma once
// What the remittance and return processes hand a layout's destination
// before a run, from the process parameters (`parametro` gives a
// parameter's text by name). The destination takes them in its
// TomarParametrosRemessa or TomarParametrosRetorno; no layout is named here.
#include "remessa/nRemessaDados.h"
#include <functional>

namespace TarvoValoresLeiautes400 {

using TnParametroTexto = std::function<QString(const char* nome)>;

// Remittance: the layout's number and the parameters its row of the layout
// table names (TnOpcoesLeiaute::ParametrosDestino).
void EntregarRemessa(TnDestinoRem& destino, int leiaute, const TnParametroTexto& parametro);
// Return: the parameters of the return process (those a return row asks,
// TnLeiauteRetorno).
void EntregarRetorno(TnDestinoRem& destino, const TnParametroTexto& parametro);

} // namespace TarvoValoresLeiautes400
