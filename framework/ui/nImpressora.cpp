// The program's printer: Qt's print dialog, then the pages drawn on the
// printer chosen.
#include "registration/nImpressora.h"
#include <QPrintDialog>
#include <QPrinter>

namespace {

bool imprimir(QWidget* pai, const QString& documento, const TnDesenharPaginas& desenhar)
{
    QPrinter impressora(QPrinter::HighResolution);
    if (!documento.isEmpty()) impressora.setDocName(documento);
    QPrintDialog dlg(&impressora, pai);
    if (dlg.exec() != QDialog::Accepted) return false;
    return desenhar(impressora) > 0;
}

const TnRegistroGancho g_ganchoImprimir(GanchoImprimirPaginas, &imprimir);

} // namespace
