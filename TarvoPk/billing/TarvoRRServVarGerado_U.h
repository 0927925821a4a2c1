#pragma once
// The check report of the billing-data fetch: the variable services generated
// (by client code or by client name) with their totals, and the quantities
// that found no client, as a PDF.
#include <QDate>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class TnClientDataSet;

class TTarvoRRServVarGerado {
public:
    TTarvoRRServVarGerado(TnClientDataSet* gerados, TnClientDataSet* naoGerados) : m_gerados(gerados), m_naoGerados(naoGerados) {}
    static QString Nome() { return QStringLiteral("TarvoRRServVarGerado"); }

    // The order of the generated rows (fields separated by ';').
    QString Ordem = QStringLiteral("CODIGOCLIENTE;CODIGOSERVICOESCRIT");
    QDate DataGeracao, DataInicial, DataFinal;
    int CodigoEscrit = 0;

    // The report's lines, as printed: the heading, one line per generated
    // service in the order asked for, the total, then the quantities not
    // generated.
    QStringList Linhas() const;
    // Writes the report to `arquivo`; returns the pages.
    int GerarPdf(const QString& arquivo) const;
    int Desenhar(QPagedPaintDevice& dispositivo) const;

private:
    TnClientDataSet* m_gerados;
    TnClientDataSet* m_naoGerados;
};
