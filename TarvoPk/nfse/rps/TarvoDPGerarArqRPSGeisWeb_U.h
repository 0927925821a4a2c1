#pragma once
// The lot of GeisWeb: on the ABRASF generation base, but written as a text
// file of one fixed-width line of 748 characters per RPS
// ("Lote_RPS_<lot>.txt", Windows-1252, CR LF); no document is made.
#include "nfse/rps/TarvoDPGerarArqRPSAbrasf_U.h"
#include "nfse/rps/TarvoTextoRps_U.h"

class TTarvoDPGerarArqRPSGeisWeb : public TTarvoDPGerarArqRPSAbrasf {
public:
    void InicializarVariaveis() override;
    void GerarRPS() override;
    void GravarLoteEmArquivo() override;
    QString PegarExtensaoArquivoLote() override;
    void GerarLote() override;

    // The operation nature's letter (1 "N", 2 "T", 3 "P", 4 "R"); another
    // nature is reported and gives a blank.
    QString PegarNaturezaOperacao();
    // PIS, COFINS, CSLL, IRRF and INSS joined by "|": in cents, or "0".
    QString PegarRetencoes();
    // The clock of the line (tests fix it).
    std::function<QDateTime()> Agora = [] { return QDateTime::currentDateTime(); };

    QString FLote;

private:
    TnTextoRps FTexto{*this, FLote};
};
