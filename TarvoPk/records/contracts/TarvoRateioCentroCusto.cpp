#include "TarvoRateioCentroCusto.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "transacoes/DovraMensagens.h"
#include "campos/DOVRACENTROCUSTO.h"

namespace {
const QString kPercentual = QStringLiteral("PERCENTUALCC");
const QString kCentro = QStringLiteral("CODIGOCENTROCUSTO");
const QString kServico = QStringLiteral("CODIGOSERVICOESCRIT");
const Decimal kCem = Decimal::fromString(QStringLiteral("100"));
const Decimal kMinimo = Decimal::fromString(QStringLiteral("0.01"));
}

TnCondicao TTarvoDMRateioCentroCusto::condicaoGrupo(const std::function<QVariant(const QString&)>& valor) const
{
    TnCondicao c;
    for (const QString& campo : CamposGrupo())
        c = c.E(TnCondicao(campo + QStringLiteral(" = ?"), {TnDMConexao::ParaBind(valor(campo))}));
    return c;
}

Decimal TTarvoDMRateioCentroCusto::soma(const TnCondicao& cond) const
{
    const QVariant v = PegarValorCampo(nDataSetProvider->NomeTabela(),
                                       QStringLiteral("ROUND(sum(coalesce(PercentualCC,0)), 2)"), cond);
    return (v.isNull() || !v.isValid()) ? Decimal() : Decimal::fromVariant(v, 2);
}

Decimal TTarvoDMRateioCentroCusto::SomaArmazenada() const
{
    return soma(condicaoGrupo([this](const QString& c) { return Campo(c)->Value(); }));
}

void TTarvoDMRateioCentroCusto::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    auto* ds = nClientDataSet;
    if (ds->State() != TnDataSetState::Insert && ds->State() != TnDataSetState::Edit) return;
    if (Campo(kServico)->IsNull() || !Campo(kPercentual)->IsNull()) return;
    Campo(kPercentual)->SetAsDecimal(kCem - SomaArmazenada());
}

void TTarvoDMRateioCentroCusto::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& f)
{
    TnDMClientDataSet::nClientDataSetFieldChange(ds, f);
    if (f.FieldName().compare(kServico, Qt::CaseInsensitive) == 0) ConfigurarAutoValor(&f);
}

void TTarvoDMRateioCentroCusto::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    TnField* percentual = Campo(kPercentual);
    const Decimal valor = percentual->AsDecimal();
    if (!percentual->IsNull() && (valor < kMinimo || valor > kCem))
        throw EnField(kPercentual, TarvoSPercentualCCLimites.arg(percentual->Caption()));

    const QVariant tipo = PegarValorCampo(campos::DOVRACENTROCUSTO::Tabela, campos::DOVRACENTROCUSTO::TIPOCENTROCUSTO,
                                          TnCondicao(QStringLiteral("CODIGOCENTROCUSTO = ?"),
                                                     {TnDMConexao::ParaBind(Campo(kCentro)->Value())}));
    if (VarToIntDef(tipo, 0) != 2) throw EnException(TDovraMensagens::CentroCustoAnalitica());

    auto* ds = nClientDataSet;
    const bool editando = ds->State() == TnDataSetState::Edit;
    Decimal total = SomaArmazenada();
    // A row already stored counts with its new share in place of the old one.
    if (editando && ds->UpdateStatus() != TnUpdateStatus::Inserted)
        total = total - Decimal::fromVariant(percentual->OldValue(), 2) + valor;
    else
        total = total + valor;
    if (total > kCem) throw EnField(kPercentual, TDovraPercentual::MaximoPercentual());
}

void TTarvoDMRateioCentroCusto::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                                   TnUpdateKind kind, bool& applied)
{
    TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    if (kind == TnUpdateKind::Delete) return;
    // The savers of one service's shares take turns until their
    // transactions end, so the sum below sees every other saved share.
    const TnCondicao grupo = condicaoGrupo([&delta](const QString& c) { return delta.Value(c); });
    nDMSQLDataSet().BloquearNumeracao(p.NomeTabela(), kPercentual, TnDMSQLDataSet::EscopoNumeracao(grupo));
}

void TTarvoDMRateioCentroCusto::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                                  TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    if (kind == TnUpdateKind::Delete) return;
    // What is stored now, this row included, inside the saving transaction.
    if (soma(condicaoGrupo([&delta](const QString& c) { return delta.Value(c); })) > kCem)
        throw EnField(kPercentual, TDovraPercentual::MaximoPercentual());
}
