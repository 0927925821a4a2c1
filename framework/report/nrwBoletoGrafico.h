#pragma once
// The boleto report: runs the graphic boleto process and prints one page
// per record of its boleto dataset (payer, beneficiary, document, dates,
// value, our-number, wallet, the digitable line and the barcode), to a PDF
// file or to a printer chosen in Qt's print dialog.
#include "report/nrwReport.h"

class QWidget;
class QPagedPaintDevice;

class NRW_EXPORT TnrwBoletoGrafico : public TnrwReport {
public:
    // `processoClasse`: the process that fills the boleto dataset, a class
    // of the caller's library (ProcessoClasse).
    explicit TnrwBoletoGrafico(const QString& processoClasse);
    // Runs the process (ExecutarProcesso) and writes its boletos to `arquivo`
    // as PDF; returns the pages written (none when the run gave no boleto:
    // then no file is written).
    int GerarPdf(const QString& arquivo);
    // Runs the process and prints its boletos on the printer the user
    // chooses; false when the dialog is cancelled or there is no boleto.
    bool Imprimir(QWidget* pai);
    // Draws the boletos of the last run on `dispositivo`, one per page;
    // returns the pages.
    int Desenhar(QPagedPaintDevice& dispositivo);
    static QString NomeDataSet() { return QStringLiteral("cdsInformBoleto"); }
};
