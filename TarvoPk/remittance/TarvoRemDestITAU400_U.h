#pragma once
// Itaú (bank 341), CNAB 400: the remittance file, with a fine record after
// each title when a fine is charged, and the return file.
#include "remittance/TarvoRemDestCNAB400_U.h"
#include <QStringList>

class TTarvoRemDestITAU400 : public TTarvoRemDestCNAB400 {
public:
    // The fine's days (pDiaCobrancaMulta); on return the bank fee is taken
    // when pImportarTarifa is 1.
    void TomarParametrosRemessa(const TnParametrosLeiaute& p) override
    {
        SetDiaCobrancaMulta(p.Inteiro("pDiaCobrancaMulta"));
    }
    void TomarParametrosRetorno(const TnParametrosLeiaute& p) override
    {
        SetImportarTarifa(p.Texto("pImportarTarifa") == QStringLiteral("1"));
    }
    // Return: the bank fee of each line is taken.
    bool ImportarTarifa() const { return FImportarTarifa; }
    void SetImportarTarifa(bool v) { FImportarTarifa = v; }
    // Remittance: days after the due date from which the fine is charged.
    int DiaCobrancaMulta() const { return FDiaCobrancaMulta; }
    void SetDiaCobrancaMulta(int v) { FDiaCobrancaMulta = v; }

    // A return line passed over: entry confirmed (02), entry refused (03),
    // write-off (09).
    static bool PularLinha(const QString& linha);
    // The occurrence codes (positions 109-110) of the return that pay the
    // title: 06 "Liquidação normal", 07 "Liquidação parcial - cobrança
    // inteligente", 08 "Liquidação em cartório", 10 "Baixa com transferência
    // para desconto" and 59 "Baixa por crédito em c/c através do SISPAG".
    static const QStringList& OcorrenciasLiquidacao();

protected:
    QString MontarHeader(const TnArgsRemessa& a, qint64 numeroArquivo) override;
    QStringList MontarDetalhe(const TnArgsRemessa& a) override;
    QString MontarTrailer(const TnArgsRemessa& a) override;

    int PegarCodigoBanco() override { return 341; }
    const larguraFixa::TnRegistroFixo* DetalheRetorno() const override;
    void PrepararRetorno(const QString& ATipoCobranca) override;
    bool LerDetalheRetorno(TnDetalheRetorno& d) override;
    TnCondicao RestricaoRetorno() override;
    void AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                               TnRegistroRemessa& r) override;
    QStringList OcorrenciasLiquidacaoRetorno() const override { return OcorrenciasLiquidacao(); }

private:
    bool FImportarTarifa = false;
    int FDiaCobrancaMulta = 0;
};
