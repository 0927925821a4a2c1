/*
 * Keeps a service from having two rate rows of the same state and dates. Both checks go through
 * PeriodoCadastrado: ValidarDado compares the edited row with the stored ones, and the provider
 * event repeats the query under a lock just before the row is written.
 */
#include "TarvoDMLEITRANSPSERVICOALIQUOTA_U.h"
#include "core/nExceptions.h"
#include "data/nDataSetProvider.h"

N_REGISTRAR_CLASSE(TTarvoDMLEITRANSPSERVICOALIQUOTA);

namespace {
const QString kTabela = QStringLiteral("LEITRANSPSERVICOALIQUOTA");
const QString kServico = QStringLiteral("CODIGOSERVICOIBPT");
const QString kEstado = QStringLiteral("SIGLAESTADO");
const QString kInicio = QStringLiteral("DATAINICIALALIQUOTA");
const QString kFim = QStringLiteral("DATAFINALALIQUOTA");

// The old value is converted to the field's own type first, so that a mere difference of
// representation does not count as a change.
bool mudou(const TnField* f)
{
    return f->Value() != f->Converter(f->OldValue());
}
} // namespace

// Looks for an exact match of all four columns: a period that only overlaps a stored one is not
// found. The values must follow the order of the conditions.
bool TTarvoDMLEITRANSPSERVICOALIQUOTA::PeriodoCadastrado(const QVariant& servico, const QVariant& estado,
                                                         const QVariant& inicio, const QVariant& fim)
{
    const QStringList igualdades{kServico + QStringLiteral(" = ?"), kEstado + QStringLiteral(" = ?"),
                                 kInicio + QStringLiteral(" = ?"), kFim + QStringLiteral(" = ?")};
    return PegarTemRegistro(kTabela, TnCondicao(igualdades.join(QStringLiteral(" and ")),
                                                {TnDMConexao::ParaBind(servico), TnDMConexao::ParaBind(estado),
                                                 TnDMConexao::ParaBind(inicio), TnDMConexao::ParaBind(fim)}));
}

void TTarvoDMLEITRANSPSERVICOALIQUOTA::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    const TnDataSetState estado = nClientDataSet->State();
    const TnField* inicio = Campo(kInicio);
    const TnField* fim = Campo(kFim);
    // An edited row whose dates are unchanged is skipped, because the query would find the row
    // itself.
    const bool verificar = estado == TnDataSetState::Insert ||
                           (estado == TnDataSetState::Edit && (mudou(inicio) || mudou(fim)));
    if (verificar && PeriodoCadastrado(Campo(kServico)->Value(), Campo(kEstado)->Value(), inicio->Value(), fim->Value()))
        throw EnException(TarvoSLeiTranspAliquotaDuplicada);
}

void TTarvoDMLEITRANSPSERVICOALIQUOTA::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                                          TnUpdateKind kind, bool& applied)
{
    TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    // The base class has already written the record, so nothing is left to check.
    if (applied) return;
    if (kind != TnUpdateKind::Insert && !(kind == TnUpdateKind::Modify && (delta.Alterado(kInicio) || delta.Alterado(kFim))))
        return;
    // The lock comes before the query; taken after it, two saves could both find no row and both
    // go on.
    nDMSQLDataSet().BloquearNumeracao(kTabela, kInicio);
    if (PeriodoCadastrado(delta.Value(kServico), delta.Value(kEstado), delta.Value(kInicio), delta.Value(kFim)))
        throw EnException(TarvoSLeiTranspAliquotaDuplicada);
}
