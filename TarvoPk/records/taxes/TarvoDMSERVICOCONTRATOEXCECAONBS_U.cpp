/*
 * Gives the NBS exception column its dictionary entry before the dataset opens and refuses a code
 * with no row in EXCECAONBS. A null code is accepted without a lookup, so the link to an exception
 * stays optional here.
 */
#include "TarvoDMSERVICOCONTRATOEXCECAONBS_U.h"
#include "data/nDicionario.h"
#include "core/nExceptions.h"
#include "campos/SERVICOCONTRATOEXCECAONBS.h"

N_REGISTRAR_CLASSE(TTarvoDMSERVICOCONTRATOEXCECAONBS);

void TTarvoDMSERVICOCONTRATOEXCECAONBS::nClientDataSetBeforeOpen(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeOpen(ds);
    AplicarDicionario(*Campo(campos::SERVICOCONTRATOEXCECAONBS::CODIGOEXCECAONBS));
}

void TTarvoDMSERVICOCONTRATOEXCECAONBS::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    const TnField* excecao = Campo(campos::SERVICOCONTRATOEXCECAONBS::CODIGOEXCECAONBS);
    if (excecao->IsNull()) return;
    // The lookup filters by this code alone, whatever the office or client.
    if (!PegarTemRegistro(QStringLiteral("EXCECAONBS"),
                          TnCondicao(QStringLiteral("CODIGOEXCECAONBS = ?"), {excecao->AsInteger()})))
        throw EnField(excecao->FieldName(), TarvoSCodigoExcecaoNBSInvalido);
}
