#pragma once
// The RPS lot of SC0037 ("Nota Blu"): the invoices of the range staged one
// row per RPS in cdsRPS (whose field sizes are the record's widths), then
// written as a fixed-width text of header "1", the staged rows and trailer
// "9" to "LOTE_RPS_NOTABLU_BLUMENAU-SC<lot in 5>.txt". Problems of the whole
// range are collected first; any of them keeps the file from being written.
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "nfse/rps/TarvoTextoRps_U.h"

class TTarvoDPGerarArqRPSSC0037 : public TTarvoGerarArqRPS {
public:
    void Executar() override;
    // 0 "T", 1 "I", 2 "F", 3 "C", 4 "E", 5 "J", others "@".
    static QString PegarSituacaoRPSLetra(int ASituacao);

    // Of the run (read by the record tables).
    QString FInscricaoCabecalho;
    QDate FDataInicial, FDataFinal;
    int FQtdeRps = 0;
    Decimal FTotalServicos, FTotalCofins, FTotalCsll, FTotalInss, FTotalIrpj, FTotalPis;

private:
    void prepararRps(bool ADeduzir, bool ASomar, const Decimal& AAliquotaPadrao);
    // Writes the file; false when a problem kept it from being written.
    bool gerarArquivo();
    // `valor` formatted by the layout's number rule to `tamanho` (problems reported).
    QString numero(const TnValorCampoRps& valor, int tamanho, const QString& campo);
};
