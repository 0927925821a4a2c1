#include "caixa/TarvoDMCaixa_U.h"
#include "caixa/TarvoCaixaAntigo.h"
#include "core/Decimal.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "data/nClientDataSet.h"
#include "data/nDataSetProvider.h"
#include "core/nTexto.h"
#include <QDateTime>
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TTarvoDMCaixa);
N_REGISTRAR_CLASSE(TTarvoDMContaPagar);
N_REGISTRAR_CLASSE(TTarvoDMContaPaga);

void TTarvoDMCaixa::nClientDataSetBeforeOpen(TnClientDataSet& ds)
{
    VerificarCaixaAntigo();
    TnDMClientDataSet::nClientDataSetBeforeOpen(ds);
}

void TTarvoDMCaixa::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    if (sender) return;
    if (TnField* f = Campo(QStringLiteral("CODIGOUSUARIO")); f && f->IsNull())
        f->SetValue(nDMConexao().CodigoUsuario());
    if (TnField* f = Campo(QStringLiteral("DATAHORALCTO")); f && f->IsNull()) f->SetValue(Now());
}

void TTarvoDMContaPagar::nClientDataSetBeforeOpen(TnClientDataSet& ds)
{
    VerificarCaixaAntigo();
    TnDMClientDataSet::nClientDataSetBeforeOpen(ds);
}

void TTarvoDMContaPaga::nClientDataSetBeforeOpen(TnClientDataSet& ds)
{
    VerificarCaixaAntigo();
    TnDMClientDataSet::nClientDataSetBeforeOpen(ds);
}

void TTarvoDMContaPaga::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                          TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    RecalcularStatus(delta.Value(QStringLiteral("CODIGOESCRIT")).toInt(),
                     delta.Value(QStringLiteral("CODIGOPESSOA")).toInt(),
                     delta.Value(QStringLiteral("NUMERODCTOCP")).toString());
}

void TTarvoDMContaPaga::RecalcularStatus(int escrit, int pessoa, const QString& numero)
{
    const TnCondicao cond(QStringLiteral("CODIGOESCRIT = ? and CODIGOPESSOA = ? and NUMERODCTOCP = ?"),
                          {escrit, pessoa, numero});
    // The payable is locked before its payments are summed: two desktops
    // paying it compute one after the other.
    nDMSQLDataSet().BloquearRegistro(QStringLiteral("CONTAPAGAR"), cond);
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select sum(VALORPGTOCP), sum(DESCONTOPGTOCP) from CONTAPAGA where CODIGOESCRIT = ? and "
                       "CODIGOPESSOA = ? and NUMERODCTOCP = ?"),
        cond.Valores);
    Decimal pago;
    if (q.next()) pago = Decimal::fromVariant(q.value(0), 2).round(2) + Decimal::fromVariant(q.value(1), 2).round(2);
    q.finish();
    const QVariant valor = PegarValorCampo(QStringLiteral("CONTAPAGAR"), QStringLiteral("VALORCP"), cond);
    if (valor.isNull()) return;
    int status = 1;
    if (pago.sign() > 0) status = pago >= Decimal::fromVariant(valor, 2) ? 3 : 2;
    nDMSQLDataSet().UpDateValorCampo(QStringLiteral("CONTAPAGAR"), QStringLiteral("STATUSCP"), status, cond);
}
