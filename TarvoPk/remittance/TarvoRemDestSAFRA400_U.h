#pragma once
// Safra (bank 422), CNAB 400: records built from fixed-width parts
// (remittance layout 46, return layout 42).
#include "remittance/TarvoRemDestCNAB400_U.h"

class TTarvoRemDestSAFRA400 : public TnDestinoRemComRecord {
public:
    void Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo, const QString& ATipoCobranca,
             const QDate& ADataBaixa) override;

    // The occurrence of Safra's CNAB 400 return that pays the title: 06,
    // the normal liquidation; no table of the bank's own was available to
    // check the others.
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
