#pragma once
// Caixa Econômica Federal (bank 104), CNAB 400: the remittance file (its
// trailer without line end) and the return file.
#include "remittance/TarvoRemDestCNAB400_U.h"
#include <QStringList>

class TTarvoRemDestCEF400 : public TTarvoRemDestCNAB400 {
public:
    void Gravar(const TnArgsRemessa& a) override;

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
    const larguraFixa::TnArquivoFixo& ArquivoRemessa() const override;

    int PegarCodigoBanco() override { return 104; }
    const larguraFixa::TnRegistroFixo& CabecalhoRetorno() const override;
    const larguraFixa::TnRegistroFixo* DetalheRetorno() const override;
    void LerCabecalhoRetorno(const larguraFixa::TnLinhaFixa& cabecalho) override;
    bool LerDetalheRetorno(TnDetalheRetorno& d) override;
    void PrepararLinhaRetorno(const TnDetalheRetorno& d, TnRegistroRemessa& r) override;
    bool ContaDaLinha(const TnDetalheRetorno& d, TnRegistroRemessa& r, QVariant& caixa) override;
    void AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                               TnRegistroRemessa& r) override;
    QStringList OcorrenciasLiquidacaoRetorno() const override { return OcorrenciasLiquidacao(); }

private:
    QDate m_dataArquivo;
    int m_contaAtual = 0;
    int m_agencia = 0;
    qint64 m_conta = 0;
    QString m_digitoConta, m_cedente;
};
