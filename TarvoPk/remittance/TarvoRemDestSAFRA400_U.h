#pragma once
// Safra (bank 422), CNAB 400: records built from fixed-width parts
// (remittance layout 46, return layout 42).
#include "remittance/TarvoRemDestCNAB400_U.h"

class TTarvoRemDestSAFRA400 : public TnDestinoRemComRecord {
public:
    void Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo, const QString& ATipoCobranca,
             const QDate& ADataBaixa) override;

    // The occurrences of Safra's CNAB 400 return that pay the title (the
    // bank's "Cobrança - Layout CNAB 400" manual, table of occurrences of
    // the return): 06 "Liquidação normal", 07 "Liquidação parcial",
    // 15 "Liquidação em cartório".
    static QStringList OcorrenciasLiquidacaoSafra();

    bool FImportarTarifa = false;
    bool FAceite = false;
    int FSeqArquivo = 0;
    int FSeqRegistro = 0;
    Decimal FValorTotalTitulos;

protected:
    void GravarComRecord() override;
    QString MontarHeader();
    QString MontarDetalhe();
    QString MontarTrailer(int detalhes);
    QString ProximaSequencia();
};
