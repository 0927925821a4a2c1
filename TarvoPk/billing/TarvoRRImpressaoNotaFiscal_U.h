#pragma once
// The invoice printout: creates the invoice print-data process by name, hands
// it the report's parameters (office, series and number range or issue date,
// taxes to list ...), runs it and prints one page per invoice: the office,
// the client, the items in the process's order, the invoice's tax values, the
// client's previous balance and the taxes due by the client's company. Forms
// that list "TarvoRRImpressaoNotaFiscal" among their reports print through it.
#include "report/nrwReport.h"
#include "core/Decimal.h"
#include <QList>
#include <QPair>
#include <QStringList>

class QPagedPaintDevice;
class QWidget;
class TnDMClientDataSet;

struct TnPaginaNotaFiscal {
    struct TnItem {
        QString Descricao, Quantidade, Unitario, Total;
    };
    QString Serie, Numero, Emissao, Vencimento, Nfse;
    QStringList Escritorio; // name, address, municipality, registrations
    QStringList Cliente;
    QList<TnItem> Itens;
    QList<QPair<QString, QString>> Impostos; // the invoice's tax values (name, value)
    QString ValorBruto, ValorLiquido;
    Decimal SaldoAnterior;                   // due before the issue date, still open
    QList<QStringList> ImpostosDevidos;      // description, period, due date, value
};

class TTarvoRRImpressaoNotaFiscal : public TnrwReport {
public:
    TTarvoRRImpressaoNotaFiscal();
    static QString Nome() { return QStringLiteral("TarvoRRImpressaoNotaFiscal"); }
    static QString NomeProcesso() { return QStringLiteral("TTarvoDPDadosImpNotaFiscal"); }
    // The parameters of the invoice a registration shows (office, series
    // and number).
    void PrepararDaNota(TnDMClientDataSet* dm);
    // Runs the process and gathers the pages, one per invoice.
    QList<TnPaginaNotaFiscal> MontarPaginas();
    // Runs the process and writes its pages as PDF to `arquivo`; returns the
    // pages (no file without an invoice).
    int GerarPdf(const QString& arquivo);
    // Runs the process and prints on the printer the user chooses.
    bool Imprimir(QWidget* pai);
    static int Desenhar(QPagedPaintDevice& dispositivo, const QList<TnPaginaNotaFiscal>& paginas);
};
