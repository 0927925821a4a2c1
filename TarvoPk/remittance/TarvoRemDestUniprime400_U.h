#pragma once
// Uniprime (bank 84), CNAB 400 remittance (layout 47), on the positions of
// Uniprime's published CNAB 400 layout, which follows Bradesco's. Uniprime
// has no return layout.
#include "remittance/TarvoRemDestCNAB400_U.h"

class TTarvoRemDestUniprime400 : public TTarvoRemDestCNAB400 {
public:
    // The acceptance: pAceite 1 (kept when blank).
    void TomarParametrosRemessa(const TnParametrosLeiaute& p) override
    {
        if (!p.Texto("pAceite").isEmpty()) FAceite = p.Inteiro("pAceite") == 1;
    }
    bool FAceite = false;
    Decimal FValorTotalTitulos;

protected:
    void PrepararArgumentos(TnArgsRemessa& a) override;
    QString MontarHeader(const TnArgsRemessa& a, qint64 numeroArquivo) override;
    QStringList MontarDetalhe(const TnArgsRemessa& a) override;
    QString MontarTrailer(const TnArgsRemessa& a) override;
};
