/*
 * Returns the registration unchanged; the municipality code has no effect.
 */
#include "nfse/nInscricaoMunicipal.h"

QString AjustarInscrMunicipal(const QString& inscricao, int codigoMunicipio)
{
    Q_UNUSED(codigoMunicipio);
    return inscricao;
}
