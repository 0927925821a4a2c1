#pragma once
// The RPS lot of the municipalities of PE0132: a fixed-width text file of a
// header record "10", one detail record "20" per RPS (4954 characters) and
// a footer record "90", on the text lot base.
#include "nfse/rps/TarvoDPGerarArqRPSTxt_U.h"

class TTarvoDPGerarArqRPSPE0132 : public TTarvoDPGerarArqRPSTxt {
public:
    void GerarCabecalho() override;
    void GerarRPS() override;
    void GerarRodape() override;

    // The complement marks the RPS as replacing another.
    bool EhSubstituto();
    // EhSubstituto of the RPS being written.
    bool FSubstituto = false;
    // The municipal service code of the invoice (its first item's that has
    // one, else the client's ISS exception's), without its points.
    QString PegarCodigoServico();
};
