/*
 * Reverts the latest adjustment of fixed-service fees inside one transaction. Executar reads the
 * date range and the three code selections, and selecionar turns them into a list of history rows,
 * each carrying the fee and dates to put back. The list is walked twice: restaurar locks a
 * service, confirms that its history is unchanged and writes the old values, then excluirHistorico
 * removes the rows used. An exception in either pass rolls back both and goes on to the caller.
 */
#include "TarvoDPCancelaReajusteServFixo_U.h"
#include "billing/TarvoDatasLinha_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "campos/SERVICOFIXOREAJUSTE.h"

N_REGISTRAR_CLASSE(TTarvoDPCancelaReajusteServFixo);

namespace {
const QString kErroOutroUsuario = QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente.");

using tarvo_datas::dataDe;

using tarvo_datas::dataOuNulo;

// These four columns identify one fixed service. restaurar locks and looks up the highest SEQ with
// the same condition, so both steps address the same service.
TnCondicao chaveServico(const TReajuste& r)
{
    return TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ? and COMPETINICIALVALID = ?"),
                      {r.CodigoEscrit, r.CodigoCliente, r.CodigoServicoEscrit, r.CompetInicialValid});
}
} // namespace

// Only the latest history row of a fixed service qualifies, and only when its
// own adjustment date lies in the range.
TReajustes TTarvoDPCancelaReajusteServFixo::selecionar()
{
    // An empty selection adds no condition and so covers every code of its kind. The S1 prefix
    // ties the filters to the outer query rather than to the ST rows of the subquery.
    TnCondicao filtro;
    if (!FCodigoEscrit.isEmpty()) filtro = filtro.E(FilterInterval(QStringLiteral("S1.CODIGOESCRIT"), FCodigoEscrit));
    if (!FCodigoServicoEscrit.isEmpty())
        filtro = filtro.E(FilterInterval(QStringLiteral("S1.CODIGOSERVICOESCRIT"), FCodigoServicoEscrit));
    if (!FCodigoCliente.isEmpty()) filtro = filtro.E(FilterInterval(QStringLiteral("S1.CODIGOCLIENTE"), FCodigoCliente));
    // Both ends of the range count, and the date is tested on the highest SEQ only. With SEQ 1
    // dated in March and SEQ 2 in June, a range from March to April returns nothing for that
    // service, while one covering June returns SEQ 2.
    QString texto = QStringLiteral(
        "SELECT S1.CODIGOESCRIT ,S1.CODIGOCLIENTE ,S1.CODIGOSERVICOESCRIT ,S1.COMPETINICIALVALID ,S1.SEQ "
        ",S1.VALORSERVICOFIXO ,S1.COMPETULTIMOREAJUSTE ,S1.VALORANTERIORSERVICO ,S1.COMPETANTERIORULTIMOREAJUSTE "
        "FROM SERVICOFIXOREAJUSTE S1 WHERE S1.DATAREAJUSTE BETWEEN ? AND ? AND S1.SEQ = (SELECT MAX(ST.SEQ) MAXSEQ "
        "FROM SERVICOFIXOREAJUSTE ST WHERE ST.CODIGOESCRIT = S1.CODIGOESCRIT AND ST.CODIGOCLIENTE = S1.CODIGOCLIENTE "
        "AND ST.CODIGOSERVICOESCRIT = S1.CODIGOSERVICOESCRIT AND ST.COMPETINICIALVALID = S1.COMPETINICIALVALID)");
    // The two dates come first because their placeholders precede those of the filter appended
    // below.
    QVariantList valores{FDataIniReajuste, FDataFimReajuste};
    if (!filtro.IsEmpty()) {
        texto += QStringLiteral(" AND (") + filtro.Sql + QStringLiteral(")");
        valores += filtro.Valores;
    }

    TReajustes lista;
    auto& sql = nDMSQLDataSet();
    TnClientDataSet* ds = sql.ExecutarSQL(texto, valores);
    try {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            TReajuste r;
            r.CodigoEscrit = ds->FieldByName(campos::SERVICOFIXOREAJUSTE::CODIGOESCRIT)->AsInteger();
            r.CodigoCliente = ds->FieldByName(campos::SERVICOFIXOREAJUSTE::CODIGOCLIENTE)->AsInteger();
            r.CodigoServicoEscrit = ds->FieldByName(campos::SERVICOFIXOREAJUSTE::CODIGOSERVICOESCRIT)->AsInteger();
            r.CompetInicialValid = dataDe(ds->FieldByName(campos::SERVICOFIXOREAJUSTE::COMPETINICIALVALID)->Value());
            r.Seq = ds->FieldByName(campos::SERVICOFIXOREAJUSTE::SEQ)->AsInteger();
            r.ValorServicoFixo = Decimal::fromVariant(ds->FieldByName(campos::SERVICOFIXOREAJUSTE::VALORSERVICOFIXO)->Value(), 6);
            r.CompetUltimoReajuste = dataDe(ds->FieldByName(campos::SERVICOFIXOREAJUSTE::COMPETULTIMOREAJUSTE)->Value());
            r.ValorAnteriorServico = Decimal::fromVariant(ds->FieldByName(campos::SERVICOFIXOREAJUSTE::VALORANTERIORSERVICO)->Value(), 6);
            r.CompetAnteriorUltimoReajuste = dataDe(ds->FieldByName(campos::SERVICOFIXOREAJUSTE::COMPETANTERIORULTIMOREAJUSTE)->Value());
            lista.push_back(r);
        }
    } catch (...) {
        sql.DestruirSQL(ds);
        throw;
    }
    sql.DestruirSQL(ds);
    return lista;
}

// The service is locked and its row must still be the latest adjustment:
// one adjusted or cancelled meanwhile by another desktop stops the run.
void TTarvoDPCancelaReajusteServFixo::restaurar(const TReajuste& r)
{
    auto& sql = nDMSQLDataSet();
    // The lock comes before MAX(SEQ) is read, so the number compared is the one found while the
    // service is held.
    sql.BloquearRegistro(QStringLiteral("SERVICOFIXO"), chaveServico(r));
    const QVariant maior = sql.PegarValorCampo(campos::SERVICOFIXOREAJUSTE::Tabela, QStringLiteral("MAX(SEQ)"), chaveServico(r));
    // A null maximum means that no history is left for the service. If SEQ 3 was selected and the
    // maximum is now 4 or 2, the exception makes Executar roll back the services already restored.
    if (maior.isNull() || maior.toInt() != r.Seq) throw EnException(kErroOutroUsuario);
    sql.ExecutarSQLDireto(QStringLiteral(
        "update SERVICOFIXO set VALORSERVICOFIXO = ? ,COMPETULTIMOREAJUSTE = ? , VALORANTERIORSERVICO = ? "
        ",COMPETANTERIORULTIMOREAJUSTE = ? where CODIGOESCRIT = ? and CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ? "
        "and COMPETINICIALVALID = ?"),
        {QVariant::fromValue(r.ValorServicoFixo), dataOuNulo(r.CompetUltimoReajuste), QVariant::fromValue(r.ValorAnteriorServico),
         dataOuNulo(r.CompetAnteriorUltimoReajuste), r.CodigoEscrit, r.CodigoCliente, r.CodigoServicoEscrit,
         r.CompetInicialValid});
}

// restaurar must have passed for this row first: it established that r.Seq is the highest, so SEQ
// >= ? reaches just the row whose values went back to the service.
void TTarvoDPCancelaReajusteServFixo::excluirHistorico(const TReajuste& r)
{
    nDMSQLDataSet().ExecutarSQLDireto(QStringLiteral(
        "delete from SERVICOFIXOREAJUSTE where CODIGOESCRIT = ? and CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ? "
        "and COMPETINICIALVALID = ? and SEQ >= ?"),
        {r.CodigoEscrit, r.CodigoCliente, r.CodigoServicoEscrit, r.CompetInicialValid, r.Seq});
}

void TTarvoDPCancelaReajusteServFixo::Executar()
{
    TnDMPowerParam::Executar();
    FDataIniReajuste = Param(QStringLiteral("DataIniReajuste")).GetAsDate();
    FDataFimReajuste = Param(QStringLiteral("DataFimReajuste")).GetAsDate();
    FCodigoEscrit = Param(QStringLiteral("CodigoEscrit")).GetAsString().trimmed();
    FCodigoServicoEscrit = Param(QStringLiteral("CodigoServicoEscrit")).GetAsString().trimmed();
    FCodigoCliente = Param(QStringLiteral("CodigoCliente")).GetAsString().trimmed();

    auto& con = nDMConexao();
    con.StartTransaction();
    try {
        const TReajustes lista = selecionar();
        // Each row counts twice, once per pass: 5 rows make 10 steps.
        ConfigurarProgressoTotal(int(lista.size()) * 2);
        SetProgressoVisivel(true);
        for (const TReajuste& r : lista) {
            restaurar(r);
            IncProgressoTotal();
        }
        for (const TReajuste& r : lista) {
            excluirHistorico(r);
            IncProgressoTotal();
        }
        SetProgressoVisivel(false);
        con.Commit();
    } catch (...) {
        SetProgressoVisivel(false);
        // A failing rollback is swallowed so that the throw below passes on the original error.
        try { con.RollBack(); } catch (...) {}
        Msg(ntMsgErro, TarvoSErroCancelamento());
        throw;
    }
    Msg(ntMsgConfirmacao, TarvoSConcluido());
}
