#include "nDovraDMCfgMascara.h"
#include "core/nExceptions.h"
#include "transacoes/DovraClassificacao.h"

namespace {
QString mascara(int n) { return QStringLiteral("MASCGRUPO%1").arg(n); }
}

void TnDovraDMCfgMascara::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    ConfigurarTabela(form);
}

void TnDovraDMCfgMascara::nClientDataSetAfterOpen(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterOpen(ds);
    ConfigurarTabela();
}

void TnDovraDMCfgMascara::nClientDataSetAfterScroll(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterScroll(ds);
    ConfigurarTabela();
}

void TnDovraDMCfgMascara::ConfigurarTabela(TnFormRegistro* form)
{
    if (!form) form = Form();
    if (form) {
        form->ConfigurarActionForm(nActFInserir, false);
        form->ConfigurarActionForm(nActFExcluir, false);
    }
    auto* ds = nClientDataSet;
    for (const auto& f : ds->Fields())
        if (!f->Enabled()) EdEnabledField(f->FieldName(), true);
    const bool existente = ds->Active() && ds->State() != TnDataSetState::Insert && !ds->IsEmpty()
                           && !Campo(CampoChave())->IsNull();
    if (existente) {
        for (int n = 1; n <= 9; ++n) {
            const bool livre = !PegarTemRegistro(TabelaRegistro(), TnCondicao(CampoClassificacaoRegistro() + QStringLiteral(" = ?"),
                                                                               {QString::number(n)}));
            EdEnabledField(mascara(n), livre);
        }
    }
    EdEnabledField(CampoChave(), false);
}

void TnDovraDMCfgMascara::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    if (nClientDataSet->State() == TnDataSetState::Insert) Campo(CampoChave())->SetValue(QStringLiteral("1"));
}

void TnDovraDMCfgMascara::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    for (int n = 1; n <= 9; ++n) {
        const QString m = Campo(mascara(n))->AsString().trimmed();
        if (!m.startsWith(QLatin1String("9.")))
            throw EnField(mascara(n), SorviSValidarPrimDigClassificacao, {QString::number(n)});
        if (!ValidarMascaraPlanoContas(m))
            throw EnField(mascara(n), SorviSFormatoMascGrupoInvalido, {QString::number(n)});
    }
}

void TnDovraDMCfgMascara::SairCampo(TnField& campo)
{
    TnDMClientDataSet::SairCampo(campo);
    if (campo.FieldName().compare(mascara(1), Qt::CaseInsensitive) == 0) nClientDataSetMASCGRUPO1DefIntExit();
}

void TnDovraDMCfgMascara::nClientDataSetMASCGRUPO1DefIntExit()
{
    if (nClientDataSet->State() != TnDataSetState::Insert) return;
    PreencherGrupos();
}
