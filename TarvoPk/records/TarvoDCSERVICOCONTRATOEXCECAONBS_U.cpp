/*
 * Registers the grid class and applies the dictionary to the exception code once the base open
 * handler returns.
 */
#include "TarvoDCSERVICOCONTRATOEXCECAONBS_U.h"
#include "data/nDicionario.h"

N_REGISTRAR_CLASSE(TTarvoDCSERVICOCONTRATOEXCECAONBS);

void TTarvoDCSERVICOCONTRATOEXCECAONBS::nClientDataSetBeforeOpen(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeOpen(ds);
    AplicarDicionario(*Campo(QStringLiteral("CODIGOEXCECAONBS")));
}

