#pragma once
// The RPS lot of SP0529: a fixed-width text file of the base's header (file
// version "1", registration of 8), per invoice a record "2", one record "3"
// per item and a taker record "4", and a trailer "9" counting the records
// "2", "3" and "4".
#include "nfse/rps/TarvoDPGerarArqRPSTxt_U.h"

class TTarvoDPGerarArqRPSSP0529 : public TTarvoDPGerarArqRPSTxt {
public:
    void GerarCabecalho() override;
    void GerarRPS() override;
    void GerarRodape() override;

    void GerarRegistroRPS();
    void GerarRegistroItem();
    void GerarRegistroTomador();
    // "1" when the taker's or the office's municipality is unknown, or both
    // are the same; "2" otherwise.
    QString PegarIndicadorMunicipio();
    Decimal PegarAliquotaSP0529();
    QDate PegarDataPagamento();

    int FCountRegistro = 0;
    // The RPS number and the taker's document of the RPS being written.
    QString FNumeroRps;
    QString FDocumentoTomador;
};
