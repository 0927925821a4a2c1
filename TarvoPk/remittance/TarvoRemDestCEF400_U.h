#pragma once
// Caixa Econômica Federal (bank 104), CNAB 400: the remittance file (its
// trailer without line end) and the return file.
#include "remittance/TarvoRemDestRetorno400_U.h"
#include <QStringList>

class TTarvoRemDestCEF400 : public TTarvoRemDestRetorno400 {
public:
    void Gravar(const QString& ACodigoEscrit, const QString& AData, const QString& AMensagem,
                const QString& ACaminhoArquivo, const QString& AEmissaoBoleto, const QString& ANossoNumero,
                const QString& AJuro, const QString& AMulta, const QString& AProtesto, const QString& AProtestoDias,
                const QString& ACarteira, const QString& APostagemTitulo, const QString& ATipoCobranca,
                const QString& AEspecieTitulo, const QString& ABxaDevolucao, const QString& ABxaDevolucaoDias,
                const QString& AProducaoTeste, int ACaixaConta, const QString& APrefixoNossoNumero) override;
    void Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo, const QString& ATipoCobranca,
             const QDate& ADataBaixa) override;

    // The our-number of a return detail: the digits of positions 65-72
    // (0 when there are none).
    virtual qint64 PegarNossoNumeroLinha(const QString& linha);

    // The occurrence codes (positions 109-110) of the return that pay the
    // title: 21 "Liquidação" and 22 "Liquidação em cartório".
    static const QStringList& OcorrenciasLiquidacao();
    // The our-number of a detail (positions 63-73): "9", the receivable's
    // stored number in nine digits and their modulo-11 digit. `nossoNumero`
    // is the row's ("number-digit"); a number of more than nine digits is
    // refused.
    static QString NossoNumeroDetalhe(const QString& nossoNumero, const QString& documento);

protected:
    QString MontarHeader(const TnArgsRemessa& a, qint64 numeroArquivo) override;
    QStringList MontarDetalhe(const TnArgsRemessa& a) override;
    QString MontarTrailer(const TnArgsRemessa& a) override;
    int ContaNumeroArquivo(const TnArgsRemessa& a) override;
    bool TrailerComFimDeLinha() const override { return false; }

private:
    QDate m_dataArquivo;
    int m_contaAtual = 0;
};
