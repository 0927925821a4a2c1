/*
 * Supplies the group key of a contract's cost-centre split to the shared apportionment class and,
 * after that class has validated the row, warns when the office is not set to use accounting cost
 * centres.
 */
#include "TarvoDMSERVICOCONTRATOCUSTO_U.h"
#include "core/nDialogos.h"
#include "campos/DOVRACFGFINANCEIRO.h"
#include "campos/SERVICOCONTRATOCUSTO.h"

N_REGISTRAR_CLASSE(TTarvoDMSERVICOCONTRATOCUSTO);

QStringList TTarvoDMSERVICOCONTRATOCUSTO::CamposGrupo() const
{
    return {QStringLiteral("CODIGOESCRIT"), QStringLiteral("CODIGOCLIENTE"), QStringLiteral("CODIGOSERVICOESCRIT")};
}

void TTarvoDMSERVICOCONTRATOCUSTO::ValidarDado()
{
    TTarvoDMRateioCentroCusto::ValidarDado();
    // The office's financial configuration tells whether it uses the
    // accounting cost centres; the row is saved all the same.
    const QVariant usa = PegarValorCampo(campos::DOVRACFGFINANCEIRO::Tabela, campos::DOVRACFGFINANCEIRO::UTILCENTROCUSTOCTB,
                                         TnCondicao(QStringLiteral("CODIGOESCRIT = ?"),
                                                    {Campo(campos::SERVICOCONTRATOCUSTO::CODIGOESCRIT)->AsInteger()}));
    // Only a value other than "1" warns: "0" shows the message, while an office with no
    // configuration row or a null setting passes silently.
    if (!usa.isNull() && usa.isValid() && usa.toString().trimmed() != QLatin1String("1"))
        nShowMessage(TarvoSEscritorioSemCentroCustoCtb);
}
