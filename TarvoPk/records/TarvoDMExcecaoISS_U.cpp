/*
 * Hands the ISS exception's identifiers to the shared tax-exception base and decides when
 * CODIGOATIVFEDERAL can be edited. That depends on the system code found for the office in the
 * connection's current selection.
 */
#include "TarvoDMExcecaoISS_U.h"
#include "data/nConexao.h"

N_REGISTRAR_CLASSE(TTarvoDMExcecaoISS);

TTarvoDMExcecaoISS::TTarvoDMExcecaoISS()
    : TTarvoDMExcecaoImposto(QStringLiteral("3.01"), QStringLiteral("TTarvoDMExcecaoISSServicoEscrit"),
                             QStringLiteral("CODIGOEXCECAOISS"), TarvoSExcecaoImpostoISS)
{
}

int TTarvoDMExcecaoISS::SistemaNFSeEscritorio(int)
{
    // The offices' NFS-e system codes are not kept yet: no office is on a
    // system.
    return 0;
}

void TTarvoDMExcecaoISS::ConfigurarCampo(TnField* sender)
{
    TTarvoDMExcecaoImposto::ConfigurarCampo(sender);
    // A null sender passes this filter, so the field's state is also worked out when no field is
    // named.
    if (sender && sender->FieldName().compare(QLatin1String("CODIGOATIVFEDERAL"), Qt::CaseInsensitive) != 0) return;
    const TnParamSelecao* escrit = nDMConexao().Selecao().FindParam(QStringLiteral("CodigoEscrit"));
    // An absent or null office counts as system 0.
    const int sistema = escrit && !escrit->IsNull() ? SistemaNFSeEscritorio(escrit->AsInteger()) : 0;
    EdEnabledField(QStringLiteral("CODIGOATIVFEDERAL"), sistema == TarvoSistemaNFSeCNAEExcecaoISS);
}
