#include "fiscal/nServicosFiscais.h"
#include "data/nSQLDataSet.h"
#include "xml/nXmlConversores.h"
#include "campos/CFGEMPRESAFIS.h"

namespace nServicosFiscais {

bool ChecarConfiguracaoEstabFis(int codigoEmpresa, int codigoEstab)
{
    namespace c = campos::CFGEMPRESAFIS;
    return TnDMSQLDataSet::Instance().PegarTemRegistro(
        c::Tabela, TnCondicao(c::CODIGOEMPRESA + QStringLiteral(" = ? and ") + c::CODIGOESTAB + QStringLiteral(" = ?"),
                              {codigoEmpresa, codigoEstab}));
}

int FormatarNumeroNFSE(const QString& numero)
{
    return TnXmlConversores::IntegerComMaxDigitos(numero.trimmed(), 9);
}

} // namespace nServicosFiscais
