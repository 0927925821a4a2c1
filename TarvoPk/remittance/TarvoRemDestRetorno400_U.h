#pragma once
// What the CNAB 400 layouts of Bancoob, Bradesco, Itaú, Banrisul and CEF
// share on the return side beyond the frame's loader and posting: the
// readings of their detail fields.
#include "remittance/TarvoRemDestCNAB400_U.h"
#include <QHash>
#include <QList>
#include <QStringList>

class TTarvoRemDestRetorno400 : public TTarvoRemDestCNAB400 {
protected:
    // Positions a-b trimmed, read as a whole number: blanks give 0; any
    // other character but digits stops the reading naming the field.
    static qint64 InteiroAparado(const TnLinhaRetorno& ln, int a, int b, const QString& nome);
    // "ddmmyy" read in the century 2000; blanks or zeros: no date.
    static QDate DataDDMMAASeculo20(const TnLinhaRetorno& ln, int a, int b, const QString& nome);
};
