#pragma once
// The return of the CNAB 400 layouts whose lines name the title by its
// our-number alone (BESC, Unibanco): a line pays its title only when its
// paid amount (254-266) is above 0; any other matched line is a row left
// unposted and listed with its occurrence (109-110).
#include "remittance/TarvoRemDestCNAB400_U.h"

class TTarvoRemDestCNAB400Linha : public TTarvoRemDestCNAB400 {
protected:
    // The fields every such line reads, from the layout's detail table:
    // occurrence, credit date, paid amount, interest, discount and
    // abatement.
    void LerValoresLinha(TnDetalheRetorno& d) const;
    void PrepararLinhaRetorno(const TnDetalheRetorno& d, TnRegistroRemessa& r) override;
    void AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                               TnRegistroRemessa& r) override;
    bool LiquidaTitulo(const TnDetalheRetorno& d) const override { return d.Pago > Decimal(0); }
    // No occurrence is a liquidation of its own: the paid amount tells.
    QStringList OcorrenciasLiquidacaoRetorno() const override { return {}; }
    void RecusarLinha(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c) override;
    // CodigoBanco of the rows.
    virtual int CodigoBancoLinha() const { return 0; }
};

// Positions 74-400 of such a return line (after the our-number).
QList<larguraFixa::TnCampoFixo> CamposRetornoLinha400(int inicio);
