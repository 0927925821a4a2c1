/*
 * Checks a service's accounting row before it is saved, refusing codes outside 1 to 9999 and
 * services whose stored type is -2.
 */
#include "TarvoDMServicoEscritCtb_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"

N_REGISTRAR_CLASSE(TTarvoDMServicoEscritCtb);

void TTarvoDMServicoEscritCtb::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    TnField* servico = Campo(QStringLiteral("CODIGOSERVICOESCRIT"));
    if (!servico->IsNull() && (servico->AsInteger() < 1 || servico->AsInteger() > 9999))
        throw EnField(servico->FieldName(), TarvoSCodigoServicoCtbInvalido);
    // Runs after the range check, so a code such as 0 or 10000 is refused without a query.
    const QVariant tipo = PegarValorCampo(QStringLiteral("SERVICOESCRIT"), QStringLiteral("TIPOSERVICO"),
                                          TnCondicao(QStringLiteral("CODIGOSERVICOESCRIT = ?"),
                                                     {Campo(QStringLiteral("CODIGOSERVICOESCRIT"))->AsInteger()}));
    if (VarToIntDef(tipo, 0) == -2) throw EnException(TarvoSServicoEscritCTBTroco);
}
