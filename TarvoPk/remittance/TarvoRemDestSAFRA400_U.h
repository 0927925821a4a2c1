#pragma once
// Safra (bank 422), CNAB 400: the remittance file (layout 46), whose
// trailer carries the count and total of the titles, and the return file
// (layout 42).
#include "remittance/TarvoRemDestCNAB400_U.h"

class TTarvoRemDestSAFRA400 : public TTarvoRemDestCNAB400 {
public:
    // The acceptance: pAceite 1 (kept when blank).
    void TomarParametrosRemessa(const TnParametrosLeiaute& p) override
    {
        if (!p.Texto("pAceite").isEmpty()) FAceite = p.Inteiro("pAceite") == 1;
    }
    // The occurrence of Safra's CNAB 400 return that pays the title: 06,
    // the normal liquidation; no table of the bank's own was available to
    // check the others.
    static QStringList OcorrenciasLiquidacaoSafra();

    bool FImportarTarifa = false;
    bool FAceite = false;
    Decimal FValorTotalTitulos;

protected:
    void PrepararArgumentos(TnArgsRemessa& a) override;
    QString MontarHeader(const TnArgsRemessa& a, qint64 numeroArquivo) override;
    QStringList MontarDetalhe(const TnArgsRemessa& a) override;
    QString MontarTrailer(const TnArgsRemessa& a) override;

    int PegarCodigoBanco() override { return 422; }
    const larguraFixa::TnRegistroFixo* DetalheRetorno() const override;
    bool LerDetalheRetorno(TnDetalheRetorno& d) override;
    bool LinhaBaixavel(const TnDetalheRetorno& d, const QDate& ADataBaixa) const override;
    bool ContaDaLinha(const TnDetalheRetorno& d, TnRegistroRemessa& r, QVariant& caixa) override;
    void AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                               TnRegistroRemessa& r) override;
    QStringList OcorrenciasLiquidacaoRetorno() const override { return OcorrenciasLiquidacaoSafra(); }
};
