#pragma once
// Conference of the stored accounting postings: for the kinds of origin of
// "pTipo" (';'-separated), the origins of office "pCodigoEscrit" in the
// period "pDataInicial" to "pDataFinal" (dd/MM/yyyy) whose debits and
// credits differ or lack a side, as a PDF of ours.
#include "report/nrwReport.h"
#include <QList>
#include <QStringList>

class QPagedPaintDevice;

class TnDovraRRConferenciaLctoContabil : public TnrwReport {
public:
    static QString Nome() { return QStringLiteral("nDovraRRConferenciaLctoContabil"); }
    // Kind, origin, debit, credit, as printed.
    QList<QStringList> MontarLinhas();
    // The pages written (no file without a row).
    int GerarPdf(const QString& arquivo);
    int Desenhar(QPagedPaintDevice& dispositivo, const QList<QStringList>& linhas) const;
};
