/*
 * Applies the dictionary to CODIGOEXCECAONBS before the dataset opens and, on validation, requires
 * the code to exist in EXCECAONBS.
 */
#include "TarvoDMSERVICOCONTRATOEXCECAONBS_U.h"
#include "data/nDicionario.h"
#include "core/nExceptions.h"

N_REGISTRAR_CLASSE(TTarvoDMSERVICOCONTRATOEXCECAONBS);

void TTarvoDMSERVICOCONTRATOEXCECAONBS::nClientDataSetBeforeOpen(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeOpen(ds);
    AplicarDicionario(*Campo(QStringLiteral("CODIGOEXCECAONBS")));
}

void TTarvoDMSERVICOCONTRATOEXCECAONBS::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    const TnField* excecao = Campo(QStringLiteral("CODIGOEXCECAONBS"));
    // The code is optional: null passes without a lookup, while a filled code with no matching row
    // throws.
    if (excecao->IsNull()) return;
    if (!PegarTemRegistro(QStringLiteral("EXCECAONBS"),
                          TnCondicao(QStringLiteral("CODIGOEXCECAONBS = ?"), {excecao->AsInteger()})))
        throw EnField(excecao->FieldName(), TarvoSCodigoExcecaoNBSInvalido);
}
