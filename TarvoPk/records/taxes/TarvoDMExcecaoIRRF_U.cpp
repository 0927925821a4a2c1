/*
 * Gives the shared tax-exception base its IRRF settings: tax group, detail class, key field and
 * refusal message.
 */
#include "TarvoDMExcecaoIRRF_U.h"

N_REGISTRAR_CLASSE(TTarvoDMExcecaoIRRF);

TTarvoDMExcecaoIRRF::TTarvoDMExcecaoIRRF()
    : TTarvoDMExcecaoImposto(QStringLiteral("1.02"), QStringLiteral("TTarvoDMExcecaoIRRFServicoEscrit"),
                             QStringLiteral("CODIGOEXCECAOIRRF"), TarvoSExcecaoImpostoIRRF)
{
}
