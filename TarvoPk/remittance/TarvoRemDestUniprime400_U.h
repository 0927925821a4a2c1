#pragma once
// Uniprime (bank 84), CNAB 400 remittance (layout 47): records built from
// fixed-width parts on the positions of Uniprime's published CNAB 400
// layout, which follows Bradesco's. Uniprime has no return layout.
#include "remittance/TarvoRemDestCNAB400_U.h"

class TTarvoRemDestUniprime400 : public TnDestinoRemComRecord {
public:
    bool FAceite = false;
    int FSeqArquivo = 0;
    int FSeqRegistro = 0;
    Decimal FValorTotalTitulos;

protected:
    void GravarComRecord() override;
    QString MontarHeader();
    QString MontarDetalhe();
    QString MontarTrailer();
    QString ProximaSequencia();
};
