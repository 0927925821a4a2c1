// The visual parts of the invoice run: the limits of its panel's editors and
// the report chosen after a run, shown on its own form.
#include "TarvoDPGerarNotaFiscal_U.h"
#include "ui/nFormularios.h"
#include <QDialog>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <memory>

namespace {

bool MostrarFormRelatorioNotaFiscal(TnDMPowerParam& relatorio, const std::function<void()>& preencher)
{
    std::unique_ptr<QDialog> form(CriarForm(&relatorio));
    preencher();
    try {
        relatorio.ExecutarProcesso();
    } catch (...) {
        // Shown in the report's message tree; the form still opens.
    }
    form->exec();
    return true;
}

const TnRegistroGancho g_ganchoMostrarRelatorioNotaFiscal(GanchoMostrarRelatorioNotaFiscal, &MostrarFormRelatorioNotaFiscal);

void ConfigurarFormGerarNotaFiscal(TnFormProcesso* form)
{
    QWidget* w = form ? form->Widget() : nullptr;
    if (!w) return;
    if (auto* obs = w->findChild<QLineEdit*>(QStringLiteral("pObservacao"))) obs->setMaxLength(300);
    if (auto* serie = w->findChild<QLineEdit*>(QStringLiteral("pSerie")))
        serie->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]*")), serie));
}

const TnRegistroGancho g_ganchoFormGerarNotaFiscal(GanchoFormGerarNotaFiscal, &ConfigurarFormGerarNotaFiscal);

} // namespace
