#pragma once
// The receipts of received duplicates on paper and PDF, in three layouts:
// continuous form (three receipts a page), graphic (one a page, framed) and
// with the office's heading as a logo block (one a page). Each runs the
// receipts process by name and prints what its query selected.
#include "report/nrwReport.h"
#include <QList>
#include <QStringList>

class QPagedPaintDevice;
class QWidget;
class TnDMClientDataSet;

struct TnReciboDuplicata {
    QString Escritorio, Cliente, Documento, Data, ValorRecebido, Multa, Juro, Desconto, Tarifa, ValorDocumento, Total,
        Observacao;
};

class TTarvoRRReciboDuplicata : public TnrwReport {
public:
    enum TnLeiaute { Continuo, Grafico, Logotipo };
    explicit TTarvoRRReciboDuplicata(TnLeiaute leiaute);
    static QString NomeContinuo() { return QStringLiteral("TarvoRRReciboDuplicataContinuo"); }
    static QString NomeGrafico() { return QStringLiteral("TarvoRRReciboDuplicataGrafico"); }
    static QString NomeLogotipo() { return QStringLiteral("TarvoRRReciboDuplicataLogotipo"); }
    static QString NomeProcesso() { return QStringLiteral("TTarvoDPGerarReciboDuplicata"); }
    TnLeiaute Leiaute() const { return m_leiaute; }
    // The receipt a registration shows: its office, document and date.
    void PrepararDoRecebimento(TnDMClientDataSet* dm);
    // Runs the process and gathers one receipt per selected row.
    QList<TnReciboDuplicata> MontarRecibos();
    // The receipts as PDF; returns the pages written (no file without one).
    int GerarPdf(const QString& arquivo);
    bool Imprimir(QWidget* pai);
    // Receipts a page in the layout.
    int RecibosPorPagina() const { return m_leiaute == Continuo ? 3 : 1; }
    int Desenhar(QPagedPaintDevice& dispositivo, const QList<TnReciboDuplicata>& recibos) const;

private:
    TnLeiaute m_leiaute;
};
