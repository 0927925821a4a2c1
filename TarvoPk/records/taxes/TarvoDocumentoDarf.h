#pragma once
// The DARF slip of one debt: its numbered boxes as the form prints them and
// the PDF of a list of slips (one A4 page each, drawn by our report code).
// No barcode is drawn: there is no published layout of the DARF barcode in
// the tree to build it from, and a wrong barcode on a federal tax slip is
// worse than none.
#include "core/Decimal.h"
#include <QDate>
#include <QList>
#include <QString>
#include <utility>

struct TnDocumentoDarf {
    QString Nome;
    QString Telefone;
    QDate PeriodoApuracao;
    QString InscricaoFederal;
    int CodigoReceita = 0;
    QString Referencia;
    QDate Vencimento;
    Decimal Principal;
    Decimal Multa;
    Decimal Juros;
    QString Observacao;

    Decimal Total() const { return Principal + Multa + Juros; }
    // The boxes 01 to 10 of the form: caption and the text printed in it.
    QList<std::pair<QString, QString>> Caixas() const;
};

// Writes the slips to a PDF file, one page each; raises EnException naming
// the file when it cannot be written. Nothing is sent to a printer.
void GerarPdfDarf(const QList<TnDocumentoDarf>& documentos, const QString& arquivo);
