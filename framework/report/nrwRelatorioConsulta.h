#pragma once
// The printout of a consult view, for a registration whose named report has
// no layout of its own: the view's title, the selection it was opened with,
// its columns and rows, and the totals of its money columns, on A4 pages
// (the column titles repeated on each page), to a PDF file or to a printer
// chosen in Qt's print dialog.
#include "report/nrwGlobal.h"
#include <QList>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QWidget;
class TnClientDataSet;
class TnDMClientDataSet;
class TnField;

class NRW_EXPORT TnrwRelatorioConsulta {
public:
    // Prints the rows of `ds` (an open dataset; its cursor moves).
    explicit TnrwRelatorioConsulta(TnClientDataSet* ds);

    QString Titulo;
    // Lines that say what the view holds ("Escritório: 1 - Nome", a period).
    QStringList Selecao;

    // The columns printed: the dataset's visible fields, but blobs.
    QList<TnField*> Colunas() const;
    // A money column: a decimal of two places shown with thousands groups
    // ("#,##0.00"); its rows are summed under it.
    static bool ColunaMonetaria(const TnField& f);
    // The title of a column: its label, else its dictionary entry's caption.
    static QString TituloColuna(const TnField& f);

    // Draws the report on `dispositivo`; returns the pages.
    int Desenhar(QPagedPaintDevice& dispositivo);
    // Writes the report to `arquivo` as PDF; returns the pages. Raises
    // EnException naming the file when it cannot be written.
    int GerarPdf(const QString& arquivo);
    // Prints on the printer the user chooses; false when the dialog is
    // cancelled (and headless, where there is no print dialog).
    bool Imprimir(QWidget* pai);

private:
    TnClientDataSet* m_ds;
};

// The print of a registration, the forms' print handler in the program: a
// report that has a layout of its own (a class registered under its name)
// opens as a form of its own; any other prints the consult view of the
// registration (its CadCons, or itself when it is a grid), opened anew with
// the current selection, titled with the report's caption, to a PDF file or
// to a printer, as the user chooses.
NRW_EXPORT void nrwImprimirRegistro(const QString& relatorio, TnDMClientDataSet* dm);

// The lines that describe the current selection for a view: the office and
// each range of the view's VerificaSelecao that has a value, captioned by
// the view's column of that name.
NRW_EXPORT QStringList nrwTextoSelecao(TnDMClientDataSet* vista);
