#pragma once
// Printouts of the receivable headers: the graphic boletos of chosen boleto
// codes (the boleto report drawn from our BOLETO rows) and the promissory
// notes of a header, on paper and PDF.
#include "report/nrwBoletoGrafico.h"
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"
#include <QList>
#include <QStringList>
#include <memory>

class QPagedPaintDevice;
class QWidget;

// Fills the boleto dataset ("cdsInformBoleto") from the BOLETO rows of the
// office named by pCodigoBolRecibo (codes and ranges, ";"); without codes,
// the boletos of pConfiguracaoBoleto due within pCompetInicial..pCompetFinal.
// pOrdem 1 orders by due date, otherwise by code.
class TnDovraDPBoletoGraficoReceber : public TnDMPowerParam {
public:
    TnDovraDPBoletoGraficoReceber();
    ~TnDovraDPBoletoGraficoReceber() override;
    void DataModuleCreate() override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* FindDataSet(const QString& nome) override;

private:
    std::unique_ptr<TnClientDataSet> m_informBoleto;
};

class TFimraRRBoletoGrafico : public TnrwBoletoGrafico {
public:
    TFimraRRBoletoGrafico();
    static QString Nome() { return QStringLiteral("FimraRRBoletoGrafico"); }
};

// One promissory note as printed.
struct TnNotaPromissoriaImpressa {
    QString Numero, Emissao, Vencimento, Valor;
    QString Emitente, InscricaoEmitente;     // the client who promises to pay
    QString Beneficiario, InscricaoBeneficiario; // the office
    QStringList Fiadores;                    // "name - tax id"
};

// The promissory notes of pCODIGOESCRIT: those of the instalments of
// pCodigoReceberCab when given, otherwise those due within
// pDataVencIni..pDataVencFim (date texts); one a page, by number.
class TSulmaRRNotaPromissoria : public TnrwReport {
public:
    TSulmaRRNotaPromissoria() { NomeRelatorio = Nome(); }
    static QString Nome() { return QStringLiteral("SulmaRRNotaPromissoria"); }
    QList<TnNotaPromissoriaImpressa> MontarNotas();
    // Pages written (no file when there is no note).
    int GerarPdf(const QString& arquivo);
    bool Imprimir(QWidget* pai);
    int Desenhar(QPagedPaintDevice& dispositivo, const QList<TnNotaPromissoriaImpressa>& notas) const;
};
