/*
 * Gives the shared tax-exception base its INSS settings: tax group, detail class, key field and
 * refusal message.
 */
#include "TarvoDMExcecaoINSS_U.h"

N_REGISTRAR_CLASSE(TTarvoDMExcecaoINSS);

TTarvoDMExcecaoINSS::TTarvoDMExcecaoINSS()
    : TTarvoDMExcecaoImposto(QStringLiteral("4.02"), QStringLiteral("TTarvoDMExcecaoINSSServicoEscrit"),
                             QStringLiteral("CODIGOEXCECAOINSS"), TarvoSExcecaoImpostoINSS)
{
}
