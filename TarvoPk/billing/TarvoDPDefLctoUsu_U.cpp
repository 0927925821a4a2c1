/*
 * Stores one date range on each office that the office filter selects, in a single update. An
 * unreadable date leaves as an exception, while a refused range, a missing office or an
 * EnException from the update ends as an error message and a normal return.
 */
#include "TarvoDPDefLctoUsu_U.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include "campos/ESCRITORIO.h"

N_REGISTRAR_CLASSE(TTarvoDPDefLctoUsu);

void TTarvoDPDefLctoUsu::Executar()
{
    TnDMPowerParam::Executar();
    const TnCondicao escritorios = FilterInterval(campos::ESCRITORIO::CODIGOESCRIT, Param(QStringLiteral("pCodigoEscrit")).GetAsString());
    const TnParamItem& pInicial = Param(QStringLiteral("pDataInicial"));
    const TnParamItem& pFinal = Param(QStringLiteral("pDataFinal"));
    const QDate inicial = pInicial.GetAsDate();
    const QDate final_ = pFinal.GetAsDate();
    // Checked outside the try, so the error reaches the caller with the parameter's name.
    if (!inicial.isValid())
        throw EnParam(pInicial.Nome, QStringLiteral("'%1' não é uma data válida.").arg(pInicial.GetAsString()));
    if (!final_.isValid())
        throw EnParam(pFinal.Nome, QStringLiteral("'%1' não é uma data válida.").arg(pFinal.GetAsString()));
    try {
        // Equal dates are refused too: 1 to 1 March fails, 1 to 2 March passes.
        if (final_ <= inicial) throw EnException(QStringLiteral("Datas inválidas"));
        // No office, no update: an empty condition would reach every office.
        if (escritorios.IsEmpty()) throw EnException(QStringLiteral("Escritório não informado."));
        // Bound by position: the dates fill the set clause, then the office values fill the
        // condition.
        QVariantList valores{inicial, final_};
        valores += escritorios.Valores;
        nDMSQLDataSet().ExecutarSQLDireto(
            QStringLiteral("update ESCRITORIO set DATAINICIALFATUSU = ?, DATAFINALFATUSU = ? where ") + escritorios.Sql,
            valores);
        Msg(ntMsgConfirmacao, QStringLiteral("Concluído com sucesso!"));
    } catch (const EnException& e) {
        Msg(ntMsgErro, e.Message());
    }
}
