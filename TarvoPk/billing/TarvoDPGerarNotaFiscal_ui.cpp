// The visual parts of the invoice run: the limit of its remark's editor and
// the report chosen after a run, shown on its own form.
#include "TarvoDPGerarNotaFiscal_U.h"
#include "ui/nFormularios.h"
#include <QDialog>
#include <QLineEdit>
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
    // The series keeps every character typed: one that is no letter is
    // refused naming the series when the run starts, never dropped ("1A"
    // is not "A").
}

const TnRegistroGancho g_ganchoFormGerarNotaFiscal(GanchoFormGerarNotaFiscal, &ConfigurarFormGerarNotaFiscal);

} // namespace
