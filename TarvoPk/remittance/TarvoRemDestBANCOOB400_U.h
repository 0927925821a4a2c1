#pragma once
// Bancoob/Sicoob (bank 756), CNAB 400: the remittance file and the return
// file in its two line forms.
#include "remittance/TarvoRemDestRetorno400_U.h"
#include <QStringList>

class TTarvoRemDestBANCOOB400 : public TTarvoRemDestRetorno400 {
public:
    void Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo, const QString& ATipoCobranca,
             const QDate& ADataBaixa) override;

    // The occurrence code every detail of the remittance carries.
    QString IdentificacaoOcorrencia() const { return FIdentificacaoOcorrencia; }
    void SetIdentificacaoOcorrencia(const QString& v) { FIdentificacaoOcorrencia = v; }

    // The occurrence codes (positions 109-110) of the return that pay the
    // title: 05 "Liquidação Sem Registro", 06 "Liquidação Normal", 15
    // "Liquidação em Cartório".
    static const QStringList& OcorrenciasLiquidacao();

    // The beneficiary code and its digit of the header (positions 32-40)
    // from the account's code "code-digit" (no "-": digit "0").
    static QString CodigoCedenteHeader(const QString& codigoCedente);
    // The our-number of a detail (positions 63-74) from "digits-digit".
    static QString NossoNumeroDetalhe(const QString& nossoNumero);
    // A rate as "00.0000" without its point (six digits); refused naming the
    // field when it does not fit.
    static QString Taxa6(const Decimal& taxa, const QString& campo);

protected:
    void PrepararArgumentos(TnArgsRemessa& a) override;
    QString MontarHeader(const TnArgsRemessa& a, qint64 numeroArquivo) override;
    QStringList MontarDetalhe(const TnArgsRemessa& a) override;
    QString MontarTrailer(const TnArgsRemessa& a) override;

private:
    QString FIdentificacaoOcorrencia = QStringLiteral("01");
    int m_diasProtesto = 0;
};
