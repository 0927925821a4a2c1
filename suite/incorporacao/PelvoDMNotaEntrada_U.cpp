/*
 * Passes the three dataset classes to N_REGISTRAR_CLASSE, adding no behaviour.
 */
#include "incorporacao/PelvoDMNotaEntrada_U.h"
#include "core/nRegistro.h"

N_REGISTRAR_CLASSE(TPelvoDMNotaEntrada);
N_REGISTRAR_CLASSE(TPelvoDMNotaEntradaParcela);
N_REGISTRAR_CLASSE(TPelvoDMNotaEntradaParcelaBaixa);
