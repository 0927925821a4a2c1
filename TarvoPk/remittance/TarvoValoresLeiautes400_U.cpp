#include "remittance/TarvoValoresLeiautes400_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"

namespace TarvoValoresLeiautes400 {

void EntregarRemessa(TnDestinoRem& destino, int leiaute, const TnParametroTexto& parametro)
{
    destino.TomarParametrosRemessa(
        TnParametrosLeiaute(leiaute, TarvoLeiautesRemessa::Opcoes(leiaute).ParametrosDestino, parametro));
}

void EntregarRetorno(TnDestinoRem& destino, const TnParametroTexto& parametro)
{
    destino.TomarParametrosRetorno(TnParametrosLeiaute(0, {}, parametro, false));
}

} // namespace TarvoValoresLeiautes400
