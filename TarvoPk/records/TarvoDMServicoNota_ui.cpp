// Visual part of the unit: what needs the form's widgets.
#include "TarvoDMServicoNota_U.h"
#include "ui/nFormularios.h"
#include "core/nExceptions.h"
#include <QDialog>
#include <memory>

// Shows the instalments of the current invoice through a process module created by class name. It
// does nothing without an open, filled dataset and an office code.
void TTarvoDMServicoNota::VisualizarRetidosParcelas()
{
    if (!nClientDataSet->Active() || nClientDataSet->IsEmpty() || Campo(QStringLiteral("CODIGOESCRIT"))->IsNull()) return;
    ValidarParcelamento();

    TnDataModule* dm = CriarDMNovo(QStringLiteral("TTarvoDPExibirParcelaNotaFiscal"));
    if (!dm) throw EnClasseNaoRegistrada(QStringLiteral("TTarvoDPExibirParcelaNotaFiscal"));
    // The guard holds the module before the cast, so the throw below and each return pass through
    // it.
    TnDMGuard guarda(dm);
    auto* processo = dynamic_cast<TnDMPowerParam*>(dm);
    if (!processo) throw EnClasseNaoRegistrada(QStringLiteral("TTarvoDPExibirParcelaNotaFiscal"));
    processo->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(Campo(QStringLiteral("CODIGOESCRIT"))->AsInteger());
    processo->Param(QStringLiteral("pSerieNS")).SetAsString(Campo(QStringLiteral("SERIENS"))->AsString());
    processo->Param(QStringLiteral("pNumeroNS")).SetAsInteger(Campo(QStringLiteral("NUMERONS"))->AsInteger());
    // A hook, when set, replaces the dialog and receives the process already executed.
    if (OnMostrarProcessoModal) {
        processo->ExecutarProcesso();
        OnMostrarProcessoModal(*processo);
        return;
    }
    // Without a form the process still runs, but no window is created.
    if (!Form()) {
        processo->ExecutarProcesso();
        return;
    }
    // Declared after the guard, so the dialog is destroyed before the module it displays.
    std::unique_ptr<QDialog> form(CriarForm(processo));
    form->setWindowState(Qt::WindowNoState);
    form->resize(1000, 500);
    ConfigurarPosicaoMainForm(form.get());
    processo->ExecutarProcesso();
    form->exec();
}
