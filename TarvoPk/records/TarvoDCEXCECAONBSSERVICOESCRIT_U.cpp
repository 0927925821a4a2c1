/*
 * Registers the grid class and applies the dictionary to the service code after the base open
 * handler.
 */
#include "TarvoDCEXCECAONBSSERVICOESCRIT_U.h"
#include "data/nDicionario.h"

N_REGISTRAR_CLASSE(TTarvoDCEXCECAONBSSERVICOESCRIT);

void TTarvoDCEXCECAONBSSERVICOESCRIT::nClientDataSetBeforeOpen(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeOpen(ds);
    AplicarDicionario(*Campo(QStringLiteral("CODIGOSERVICOESCRIT")));
}

