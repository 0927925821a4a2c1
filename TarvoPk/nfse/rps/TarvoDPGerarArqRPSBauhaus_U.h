#pragma once
// The RPS lot of Bauhaus: a text file of one fixed-width record of 58
// fields (3443 characters) per RPS, without header or trailer; the
// discrimination lists the items in the provider's "~" notation.
#include "nfse/rps/TarvoDPGerarArqRPSTxt_U.h"

class TTarvoDPGerarArqRPSBauhaus : public TTarvoDPGerarArqRPSTxt {
public:
    void GerarCabecalho() override {}
    void GerarRodape() override {}
    void GerarRPS() override;

    // The discrimination of the current RPS; sets FQtde.
    QString MontarDiscriminacao();
    QDate PegarDataPrestacaoServico();
    qint64 PegarNumeroCadastroCMC();
    // The secondary code of the municipality of RAIS code `ACodigoRais`;
    // 0 when it has none (reported, naming `APapel`) or there is no such
    // municipality (silently).
    qint64 PegarCodigoSecundarioMunicipio(int ACodigoRais, const QString& APapel);

    int FQtde = 0;
    Decimal FValorTotal;
};
