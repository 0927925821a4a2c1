/*
 * Registers the grid's class and reapplies the dictionary to CODIGOEXCECAONBS after the base's own
 * step before opening.
 */
#include "TarvoDCSERVICOCONTRATOEXCECAONBS_U.h"
#include "data/nDicionario.h"
#include "campos/SERVICOCONTRATOEXCECAONBS.h"

N_REGISTRAR_CLASSE(TTarvoDCSERVICOCONTRATOEXCECAONBS);

void TTarvoDCSERVICOCONTRATOEXCECAONBS::nClientDataSetBeforeOpen(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeOpen(ds);
    AplicarDicionario(*Campo(campos::SERVICOCONTRATOEXCECAONBS::CODIGOEXCECAONBS));
}

