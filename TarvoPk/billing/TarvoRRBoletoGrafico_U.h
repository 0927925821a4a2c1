#pragma once
// The graphic boletos as a PDF file: the boleto report's parameters (office,
// cash account, receivables range, first our-number), the file asked for
// through the program's dialogs, and the boleto report run with them (its
// process takes the our-numbers and writes them and the barcodes back to
// the receivables). The report's messages become this run's messages.
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"

class TTarvoRRBoletoGrafico : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    void Executar() override;
    // The boleto process commits its own work.
    bool UsaTransacao() const override { return false; }

    // The process the boleto report runs; its visible parameters are this
    // report's.
    static QString ProcessoBoleto() { return QStringLiteral("TTarvoDPGerarBoletoGrafico"); }

    // Fills the parameters that pick one receivable: its office, and its
    // document number (without a series) or its series, invoice and
    // instalment (with one).
    void SelecionarReceber(int codigoEscrit, const QString& numeroDcto, const QString& serie, const QVariant& numeroNS);
    // Opens the report's form for one receivable (see SelecionarReceber).
    static void AbrirParaReceber(int codigoEscrit, const QString& numeroDcto, const QString& serie, const QVariant& numeroNS);
    // The same for the current row of a receivables dataset (office,
    // document, series and invoice fields); a row being edited is saved
    // first by the user (the boleto is made of what is saved).
    static void AbrirDoReceber(TnClientDataSet& receber);
    static QString MsgGravarAntes() { return QStringLiteral("Grave a conta a receber antes de gerar o seu boleto."); }

    static QString MsgArquivo() { return QStringLiteral("%1 boleto(s) gravado(s) em %2"); }
    static QString MsgNenhumBoleto() { return QStringLiteral("Nenhum boleto gerado: nenhuma conta a receber atende aos parâmetros."); }
};
