// The transaction of an office opened for editing in the work area, shown
// as the user sees it (its form, when the visual library is loaded), in the
// transaction's tab: what the search of transactions does for the
// transaction it found.
#include "nDovraDPAreaTrabalho_U.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include "transacoes/AbrirTransacaoAreaTrabalho.h"

namespace {

void nDovraAbrirTransacaoAreaTrabalho(int codigoEscrit, int codigoAcerto, const QDate& dataOper)
{
    const QVariant finalidade =
        PegarValorCampo(QStringLiteral("DOVRAACERTO"), QStringLiteral("FINALIDADEACERTO"),
                        TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOACERTO = ?"), {codigoEscrit, codigoAcerto}));
    if (finalidade.isNull())
        throw EnException(QStringLiteral("A transação %1 do escritório %2 não existe.").arg(codigoAcerto).arg(codigoEscrit));
    TnDovraDPAreaTrabalho& area = TnDovraDPAreaTrabalho::Mostrar();
    TnDMPowerParam origem;
    origem.npqPowerParam.AddParam(QStringLiteral("pCodigoEscrit"), TnTipoParam::Integer).SetAsInteger(codigoEscrit);
    origem.npqPowerParam.AddParam(QStringLiteral("pCodigoAcerto"), TnTipoParam::Integer).SetAsInteger(codigoAcerto);
    origem.npqPowerParam.AddParam(QStringLiteral("pFinalidadeAcerto"), TnTipoParam::Integer).SetAsInteger(finalidade.toInt());
    origem.npqPowerParam.AddParam(QStringLiteral("pDataOper"), TnTipoParam::Date).SetAsDate(dataOper);
    area.CriarDetalheTransacaoAutoEditar(origem);
}

const TnRegistroGancho g_ganchoAbrirTransacaoAreaTrabalho(GanchoAbrirTransacaoAreaTrabalho,
                                                         &nDovraAbrirTransacaoAreaTrabalho);

} // namespace
