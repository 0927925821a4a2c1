#pragma once
// The listings of a remittance and of a return: the rows of the remittance
// data set the process handed over (pClientDataSet, a reference to it),
// written as a PDF beside the bank file (its name followed by ".pdf").
#include "registration/nDMPowerParam.h"
#include <QString>

class TnDMClientDataSet;
class TnClientDataSet;

class TTarvoRRRemessa : public TnDMPowerParam {
public:
    void Executar() override;
    // The file the listing is written to.
    QString ArquivoPdf();
    // The data set handed over in pClientDataSet; null when none.
    TnDMClientDataSet* DadosRemessa();
    // Fills `lista` (a new data set) with the columns and rows listed;
    // raises MsgSemDados without rows handed over.
    virtual void MontarListagem(TnClientDataSet& lista);
    static QString MsgSemDados() { return QStringLiteral("Os dados do arquivo não foram informados ao relatório."); }
};

class TTarvoRRRetorno : public TTarvoRRRemessa {
public:
    void Executar() override;
    void MontarListagem(TnClientDataSet& lista) override;
    // The reason a return row was not posted ("" for a posted row).
    static QString Motivo(int status);
};
