#pragma once
// The RPS lots of SP0563: two passes over the range, layout 1 for the
// invoices issued before 23/02/2015 ("Lote_RPS_<lot>.txt", RPS records "2")
// and layout 2 for the others ("Lote_RPS_<lot + 1>_layout_2.txt", records
// "6" with the federal taxes), each written only when its pass went without
// error. The office's last lot is the highest number of a file written.
#include "nfse/rps/TarvoDPGerarArqRPSTxt_U.h"

class TTarvoDPGerarArqRPSSP0563 : public TTarvoDPGerarArqRPSTxt {
public:
    // Each pass's text stays whole in FLote: FinalizarGeracao writes the files.
    TTarvoDPGerarArqRPSSP0563() { FGravarAoGerar = false; }
    void Executar() override;
    void GerarCabecalho() override;
    void GerarRodape() override;
    void GerarRPS() override;
    bool DeveGerarRPS() override;
    // Letters and digits of the taker's document; validated for a taker in Brazil only.
    QString PegarDocumentoTomador() override;
    void FinalizarGeracao() override;

    // The first issue date of layout 2.
    static QDate InicioLayout2() { return QDate(2015, 2, 23); }
    QString PegarSituacao();

    bool FVersao2 = false;
    bool FExistemRPSLote1 = false;
    bool FGerouLoteVersao1 = false;
    bool FGerouLoteVersao2 = false;
    bool FOcorreramErrosVersao1 = false;
    int FQtdeRPSGeradosVersao1 = 0;
    QString FNumeroLoteVersao1;
    QString FLoteVersao1;
};
