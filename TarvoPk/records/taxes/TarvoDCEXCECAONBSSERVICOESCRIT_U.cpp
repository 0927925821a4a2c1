/*
 * Registers the grid's class and reapplies the dictionary to CODIGOSERVICOESCRIT after the base's
 * own step before opening.
 */
#include "TarvoDCEXCECAONBSSERVICOESCRIT_U.h"
#include "data/nDicionario.h"
#include "campos/EXCECAONBSSERVICOESCRIT.h"

N_REGISTRAR_CLASSE(TTarvoDCEXCECAONBSSERVICOESCRIT);

void TTarvoDCEXCECAONBSSERVICOESCRIT::nClientDataSetBeforeOpen(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeOpen(ds);
    AplicarDicionario(*Campo(campos::EXCECAONBSSERVICOESCRIT::CODIGOSERVICOESCRIT));
}

