#include "vendas/SulmaDMVendaComissaoReceber_U.h"
#include "core/nRegistro.h"

N_REGISTRAR_CLASSE(TSulmaDMVendaComissaoReceberCab);
N_REGISTRAR_CLASSE(TSulmaDMVendaComissaoReceber);
N_REGISTRAR_CLASSE(TSulmaDMVendaImovel);
