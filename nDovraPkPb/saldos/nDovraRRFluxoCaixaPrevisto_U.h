#pragma once
// The printed forecast cash flow: the rows of the cash-flow query for the
// report's parameters ("pDataInicial", "pDataFinal" as dd/MM/yyyy,
// "pCODIGOESCRIT", "pOrigemLctoCaixaCh", "pCodigodaConta"), in a table on A4
// pages, as a PDF of ours.
#include "report/nrwReport.h"
#include <QList>
#include <QStringList>

class QPagedPaintDevice;

class TnDovraRRFluxoCaixaPrevisto : public TnrwReport {
public:
    static QString Nome() { return QStringLiteral("nDovraRRFluxoCaixaPrevisto"); }
    // The table's rows: description (or date), to receive, received, to
    // pay, paid, balance without and with the limits, as printed.
    QList<QStringList> MontarLinhas();
    // The pages written (no file without a row).
    int GerarPdf(const QString& arquivo);
    int Desenhar(QPagedPaintDevice& dispositivo, const QList<QStringList>& linhas) const;

private:
    QString m_periodo;   // "Período: dd/MM/yyyy a dd/MM/yyyy" of the last rows made
};
