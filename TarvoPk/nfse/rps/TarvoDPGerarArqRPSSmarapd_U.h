#pragma once
// The RPS lot of Smarapd: a fixed-width text file of a header "0" (150
// characters), per invoice a record "1" (1800), one record "2" per item
// (1100) and an instalment record "3", and a trailer "9" with the count and
// the totals. The instalments of the range are open for the whole run.
#include "nfse/rps/TarvoDPGerarArqRPSTxt_U.h"

class TTarvoDPGerarArqRPSSmarapd : public TTarvoDPGerarArqRPSTxt {
public:
    void InicializarVariaveis() override;
    void GerarCabecalho() override;
    void GerarRPS() override;
    void GerarRodape() override;
    void FinalizarGeracao() override;

    void GerarRegistroRPS();
    void GerarRegistroItem();
    void GerarRegistroParcela();
    bool TemIssRetidoSmarapd();
    Decimal PegarValorIssSmarapd();
    // The street type of LOGRADCLIENTE, a blank and ENDERECOCLIENTE.
    QString PegarRuaTomador();
    // The earliest due date of the invoice's instalments; its issue date when it has none.
    QDate PegarVencimento();

    Decimal FValorTotalISS;
    // Of the RPS being written.
    Decimal FValorServicosRps;
    QString FDocumentoTomador;
};
