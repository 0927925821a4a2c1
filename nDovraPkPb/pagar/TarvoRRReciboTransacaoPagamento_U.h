#pragma once
// The receipt of payments of payables on paper and PDF: one receipt a page,
// for one payment (office, header, instalment, payment) or for every payment
// of a settlement (office, settlement).
#include "report/nrwReport.h"
#include <QList>

class QPagedPaintDevice;
class QWidget;

struct TnReciboPagamento {
    QString Escritorio, Favorecido, Documento, Data, Valor, Multa, Juro, Desconto, Total, Historico;
};

class TTarvoRRReciboTransacaoPagamento : public TnrwReport {
public:
    static QString Nome() { return QStringLiteral("TarvoRRReciboTransacaoPagamento"); }
    // One receipt per payment the parameters select, in key order.
    QList<TnReciboPagamento> MontarRecibos();
    // The receipts as PDF; returns the pages written (no file without one).
    int GerarPdf(const QString& arquivo);
    bool Imprimir(QWidget* pai);
    int Desenhar(QPagedPaintDevice& dispositivo, const QList<TnReciboPagamento>& recibos) const;
};
