#include "nDMContabilizacaoDovra.h"

TnDMContabilizacaoDovra::TnDMContabilizacaoDovra()
{
    npqPowerParam.AddParam(QStringLiteral("pCodigoEscrit"), TnTipoParam::Integer, QStringLiteral("Escritório"));
    npqPowerParam.AddParam(QStringLiteral("pCodigoCliente"), TnTipoParam::Integer, QStringLiteral("Cliente"));
    npqPowerParam.AddParam(QStringLiteral("pDataEmissao"), TnTipoParam::Date, QStringLiteral("Data Emissão"));
    npqPowerParam.AddParam(QStringLiteral("pValor"), TnTipoParam::Float, QStringLiteral("Valor"));
}

TnDMContabilizacaoDovra::~TnDMContabilizacaoDovra() = default;
