#include "nfse/rps/TarvoDPGerarArqRPSPR0119_U.h"
#include "core/nRegistro.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSPR0119);
