/*
 * Guards the client's apportionment rows and spreads new ones to the contracts. The before-edit
 * and before-delete events let through only rows still pending insertion, so a saved row cannot be
 * altered here. When a pending row is written, the provider event copies it with a single SQL
 * statement. Each override calls the shared apportionment class first, so its rules apply before
 * these.
 */
#include "TarvoDMPESSOAFINCLIENTECUSTO_U.h"
#include "core/nExceptions.h"

N_REGISTRAR_CLASSE(TTarvoDMPESSOAFINCLIENTECUSTO);

// Gives the base class client and service together as the group's fields.
QStringList TTarvoDMPESSOAFINCLIENTECUSTO::CamposGrupo() const
{
    return {QStringLiteral("CODIGOCLIENTE"), QStringLiteral("CODIGOSERVICOESCRIT")};
}

void TTarvoDMPESSOAFINCLIENTECUSTO::DepoisConfigurar(TnFormRegistro* form)
{
    TTarvoDMRateioCentroCusto::DepoisConfigurar(form);
    // The delete action is set for the whole form; nClientDataSetBeforeDelete decides which rows
    // may really go.
    if (form) form->ConfigurarActionForm(nActFExcluir, true);
}

// A row not saved yet is the user's own entry and may still change.
void TTarvoDMPESSOAFINCLIENTECUSTO::nClientDataSetBeforeEdit(TnClientDataSet& ds)
{
    TTarvoDMRateioCentroCusto::nClientDataSetBeforeEdit(ds);
    // An empty dataset has no saved row to protect, so it is let through.
    if (!ds.IsEmpty() && ds.UpdateStatus() != TnUpdateStatus::Inserted) throw EnException(TarvoSRateioClienteSomenteInclusao);
}

void TTarvoDMPESSOAFINCLIENTECUSTO::nClientDataSetBeforeDelete(TnClientDataSet& ds)
{
    TTarvoDMRateioCentroCusto::nClientDataSetBeforeDelete(ds);
    if (ds.UpdateStatus() != TnUpdateStatus::Inserted) throw EnException(TarvoSRateioClienteSomenteInclusao);
}

void TTarvoDMPESSOAFINCLIENTECUSTO::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                                      TnUpdateKind kind)
{
    TTarvoDMRateioCentroCusto::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    // Only insertions are propagated to the contracts.
    if (kind != TnUpdateKind::Insert) return;
    // The select reads the new row back from PessoaFinClienteCusto, so it must run after that row
    // is written. If a client has three contracts and one already holds this service and centre,
    // two rows are inserted; with no contracts, none are.
    ExecutarSQLDireto(
        QStringLiteral("insert into ServicoContratoCusto (CodigoEscrit, CodigoCliente, CodigoServicoEscrit, CodigoCentroCusto, PercentualCC) "
                       "select CO.CodigoEscrit, CO.CodigoCliente, CC.CodigoServicoEscrit, CC.CodigoCentroCusto, CC.PercentualCC "
                       "from ServicoContrato CO join PessoaFinClienteCusto CC on CC.CodigoCliente = CO.CodigoCliente "
                       "where CO.CodigoCliente = ? and CC.CodigoServicoEscrit = ? and CC.CodigoCentroCusto = ? "
                       // a contract that already holds the service and centre keeps its own share
                       "and not exists (select 1 from ServicoContratoCusto X where X.CodigoEscrit = CO.CodigoEscrit "
                       "and X.CodigoCliente = CO.CodigoCliente and X.CodigoServicoEscrit = CC.CodigoServicoEscrit "
                       "and X.CodigoCentroCusto = CC.CodigoCentroCusto)"),
        {delta.AsInteger(QStringLiteral("CODIGOCLIENTE")), delta.AsInteger(QStringLiteral("CODIGOSERVICOESCRIT")),
         TnDMConexao::ParaBind(delta.Value(QStringLiteral("CODIGOCENTROCUSTO")))});
}
