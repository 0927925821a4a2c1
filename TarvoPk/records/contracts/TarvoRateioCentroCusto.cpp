#include "TarvoRateioCentroCusto.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "transacoes/DovraMensagens.h"
#include "campos/DOVRACENTROCUSTO.h"
#include <utility>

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

Decimal TTarvoDMRateioCentroCusto::SomaNaTela() const
{
    const TnClientDataSet* ds = nClientDataSet;
    const int iPerc = ds->FieldIndex(kPercentual);
    const int atual = ds->State() == TnDataSetState::Insert ? -1 : ds->RecNo() - 1;
    QList<std::pair<int, QString>> grupo;
    for (const QString& c : CamposGrupo()) grupo.append({ds->FieldIndex(c), Campo(c)->AsString()});
    Decimal total;
    for (int l = 0; l < ds->RecordCount(); ++l) {
        if (l == atual) continue;
        bool doGrupo = true;
        for (const auto& [campo, valor] : grupo)
            if (campo < 0 || ds->ValorNaLinha(l, campo).toString() != valor) doGrupo = false;
        if (!doGrupo) continue;
        const QVariant p = ds->ValorNaLinha(l, iPerc);
        if (!p.isNull() && p.isValid()) total += Decimal::fromVariant(p, 2);
    }
    return total;
}

void TTarvoDMRateioCentroCusto::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    auto* ds = nClientDataSet;
    if (ds->State() != TnDataSetState::Insert && ds->State() != TnDataSetState::Edit) return;
    if (Campo(kServico)->IsNull() || !Campo(kPercentual)->IsNull()) return;
    Campo(kPercentual)->SetAsDecimal(kCem - SomaNaTela());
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

    // The shares on screen (the save stores them as a whole; the stored sum
    // is weighed again when it is written).
    if (SomaNaTela() + valor > kCem) throw EnField(kPercentual, TDovraPercentual::MaximoPercentual());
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
    const TnCondicao grupo = condicaoGrupo([&delta](const QString& c) { return delta.Value(c); });
    // Inside a save's transaction the sum is taken once every row of the
    // save is written (see nClientDataSetAfterApplyUpdates); alone, now.
    if (m_conferirNoFim) m_gruposGravados << grupo;
    else if (soma(grupo) > kCem) throw EnField(kPercentual, TDovraPercentual::MaximoPercentual());
}

void TTarvoDMRateioCentroCusto::nClientDataSetBeforeApplyUpdates(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeApplyUpdates(ds);
    m_gruposGravados.clear(); // none left by a save that failed
    m_conferirNoFim = nDMConexao().InTransaction();
}

void TTarvoDMRateioCentroCusto::nClientDataSetAfterApplyUpdates(TnClientDataSet& ds)
{
    // What the save stores, all of its rows written, still inside the
    // transaction that wrote them (its end undoes them and leaves them
    // pending): a share raised before another of the service is lowered or
    // deleted is weighed with the other as the save leaves it.
    const QList<TnCondicao> grupos = std::exchange(m_gruposGravados, {});
    const bool conferir = std::exchange(m_conferirNoFim, false) && ds.ChangeCount() == 0;
    if (conferir)
        for (const TnCondicao& g : grupos)
            if (soma(g) > kCem) throw EnField(kPercentual, TDovraPercentual::MaximoPercentual());
    TnDMClientDataSet::nClientDataSetAfterApplyUpdates(ds);
}
