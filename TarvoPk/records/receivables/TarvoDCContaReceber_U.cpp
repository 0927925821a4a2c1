/*
 * Lists the receivables and shows which due-date period filters them. The period is not stored
 * here: TextoPeriodo reads both bounds from the connection's selection each time, and
 * AmpliarPeriodo clears them there, which also affects the other registrations filtered by them. A
 * second button hands the current dataset to the boleto report.
 */
#include "TarvoDCContaReceber_U.h"
#include "campos/CLIENTE.h"
#include "data/nConexao.h"
#include "registration/nFormInterface.h"
#include "registration/nProjeto.h"
#include "billing/TarvoRRBoletoGrafico_U.h"

N_REGISTRAR_CLASSE(TTarvoDCContaReceber);

namespace {

const QString kSelVctoInicio = QStringLiteral("DataVctoCR_MAIORIGUAL");
const QString kSelVctoFim = QStringLiteral("DataVctoCR_MENORIGUAL");

// A parameter that is absent or null gives an invalid date, which TextoPeriodo takes as an open
// end.
QDate dataDaSelecaoVcto(const QString& nome)
{
    const TnParamSelecao* p = nDMConexao().Selecao().FindParam(nome);
    return p && !p->IsNull() ? p->AsDate() : QDate();
}

} // namespace

void TTarvoDCContaReceber::AntesConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::AntesConfigurar(form);
    Campo(campos::CLIENTE::RAZAOSOCIALCLIENTE)->DisplayLabel = QStringLiteral("Razão Social");
}

void TTarvoDCContaReceber::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (!form) return;
    form->CriarControleExibicao(QStringLiteral("Período de vencimento"), kCtlPeriodo);
    form->SetTextoControle(kCtlPeriodo, TextoPeriodo());
    form->CriarToolButton(kBotaoAmpliar, QStringLiteral("Mostra as contas de todos os vencimentos (limpa o período da seleção)"),
                          0, QString(), [this] { AmpliarPeriodo(); });
    form->CriarToolButton(kBotaoBoleto, QStringLiteral("Boleto bancário da conta a receber selecionada, em PDF"), 192, QString(),
                          [this] { TTarvoRRBoletoGrafico::AbrirDoReceber(*nClientDataSet); });
}

void TTarvoDCContaReceber::Refresh()
{
    TnDMClientDataSet::Refresh();
    // The selection may have changed since the text was written, so it is rebuilt along with the
    // data.
    if (Form()) Form()->SetTextoControle(kCtlPeriodo, TextoPeriodo());
}

QString TTarvoDCContaReceber::TextoPeriodo()
{
    const QDate inicio = dataDaSelecaoVcto(kSelVctoInicio), fim = dataDaSelecaoVcto(kSelVctoFim);
    const auto d = [](const QDate& x) { return x.toString(QStringLiteral("dd/MM/yyyy")); };
    // With both bounds the text reads "Vencimento de 01/03/2024 a 31/03/2024"; with only the
    // second, "Vencimento até 31/03/2024".
    if (inicio.isValid() && fim.isValid()) return QStringLiteral("Vencimento de %1 a %2").arg(d(inicio), d(fim));
    if (inicio.isValid()) return QStringLiteral("Vencimento a partir de %1").arg(d(inicio));
    if (fim.isValid()) return QStringLiteral("Vencimento até %1").arg(d(fim));
    return QStringLiteral("Todos os vencimentos");
}

void TTarvoDCContaReceber::AmpliarPeriodo()
{
    TnSelecao& selecao = nDMConexao().Selecao();
    // Both bounds are cleared before anything is read again, so no query runs with half a period.
    // If no registration was reconfigured, this one refreshes itself.
    for (const QString& nome : {kSelVctoInicio, kSelVctoFim})
        if (TnParamSelecao* p = selecao.FindParam(nome)) p->Clear();
    // The registrations filtered by the period, this one among them, are
    // read again.
    if (ReconfigurarDMsSelecao(kSelVctoInicio + u';' + kSelVctoFim) == 0) Refresh();
}
