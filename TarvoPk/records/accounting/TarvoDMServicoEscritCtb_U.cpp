/*
 * Validates a service's accounting row through the generated-style field constants, checking first
 * the code's range and then the type stored for that service.
 */
#include "TarvoDMServicoEscritCtb_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "campos/SERVICOESCRIT.h"
#include "campos/SERVICOESCRITCTB.h"

N_REGISTRAR_CLASSE(TTarvoDMServicoEscritCtb);

void TTarvoDMServicoEscritCtb::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    TnField* servico = Campo(campos::SERVICOESCRITCTB::CODIGOSERVICOESCRIT);
    // Both limits are valid codes: 1 and 9999 pass, while 0 and 10000 raise the error on the
    // field.
    if (!servico->IsNull() && (servico->AsInteger() < 1 || servico->AsInteger() > 9999))
        throw EnField(servico->FieldName(), TarvoSCodigoServicoCtbInvalido);
    const QVariant tipo = PegarValorCampo(campos::SERVICOESCRIT::Tabela, campos::SERVICOESCRIT::TIPOSERVICO,
                                          TnCondicao(QStringLiteral("CODIGOSERVICOESCRIT = ?"),
                                                     {Campo(campos::SERVICOESCRITCTB::CODIGOSERVICOESCRIT)->AsInteger()}));
    // The default 0 keeps a missing type from matching -2.
    if (VarToIntDef(tipo, 0) == -2) throw EnException(TarvoSServicoEscritCTBTroco);
}
