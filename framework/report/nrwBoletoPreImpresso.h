#pragma once
// The pre-printed boleto report: runs the pre-printed boleto process and
// prints the fields of each record of its boleto dataset on one page, each
// at the place its settings keep (millimetres from the top-left corner of
// the form), so that the texts fall into the boxes the bank printed. To a
// PDF file or to a printer chosen in Qt's print dialog.
#include "report/nrwReport.h"
#include <QList>
#include <QMap>
#include <QPointF>

class QPagedPaintDevice;
class QSettings;
class QWidget;

class NRW_EXPORT TnrwBoletoPreImpresso : public TnrwReport {
public:
    // One text of a page: where it goes and what it says.
    struct TnItem {
        QString Campo;
        QPointF Posicao; // mm
        QString Texto;
    };

    // Reads the places from the program's settings (defaults for what they
    // do not hold). `processoClasse`: the process that fills the boleto
    // dataset, a class of the caller's library (ProcessoClasse).
    explicit TnrwBoletoPreImpresso(const QString& processoClasse);

    // Field of the boleto dataset -> place of its text (mm). A field absent
    // here is not printed.
    QMap<QString, QPointF> Posicoes;
    static QMap<QString, QPointF> PosicoesPadrao();
    // The places kept in `config` under "BoletoPreImpresso/<field>" as
    // "x;y" (millimetres, decimal point); a field set to an empty text is
    // not printed; other fields keep their defaults.
    void LerPosicoes(QSettings& config);
    void GravarPosicoes(QSettings& config) const;

    // The texts of the current record of the boleto dataset.
    QList<TnItem> ItensDoRegistro() const;

    // Runs the process and writes one page per boleto to `arquivo`; returns
    // the pages (none when the run gave no boleto: then no file is written).
    int GerarPdf(const QString& arquivo);
    // Runs the process and prints on the printer the user chooses; false
    // when the dialog is cancelled or there is no boleto.
    bool Imprimir(QWidget* pai);
    int Desenhar(QPagedPaintDevice& dispositivo);

    static QString NomeDataSet() { return QStringLiteral("cdsInformBoleto"); }
};
