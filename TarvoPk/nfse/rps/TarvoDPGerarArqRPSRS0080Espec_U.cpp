/*
 * Registers the variant and strips the service code's dots: "14.01" becomes "1401".
 */
#include "nfse/rps/TarvoDPGerarArqRPSRS0080Espec_U.h"
#include "core/nRegistro.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSRS0080Espec);

QString TTarvoDPGerarArqRPSRS0080Espec::FormatarItemListaServico(const QString& ACodigo)
{
    return QString(ACodigo).remove(u'.');
}
