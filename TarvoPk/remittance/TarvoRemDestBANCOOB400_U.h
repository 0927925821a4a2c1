#pragma once
// Bancoob/Sicoob (bank 756), CNAB 400: the remittance file and the return
// file in its two line forms.
#include "remittance/TarvoRemDestCNAB400_U.h"
#include <QHash>
#include <QStringList>

class TTarvoRemDestBANCOOB400 : public TTarvoRemDestCNAB400 {
public:
    // The occurrence code of the details (pIdentificacaoOcorrencia).
    void TomarParametrosRemessa(const TnParametrosLeiaute& p) override
    {
        SetIdentificacaoOcorrencia(p.Texto("pIdentificacaoOcorrencia"));
    }
    // The occurrence code every detail of the remittance carries.
    QString IdentificacaoOcorrencia() const { return FIdentificacaoOcorrencia; }
    void SetIdentificacaoOcorrencia(const QString& v) { FIdentificacaoOcorrencia = v; }

    // The occurrence codes (positions 109-110) of the return that pay the
    // title: 05 "Liquidação Sem Registro", 06 "Liquidação Normal", 15
    // "Liquidação em Cartório".
    static const QStringList& OcorrenciasLiquidacao();
    // The beneficiary code and its digit of the header (positions 32-40)
    // from the account's code "code-digit" (no "-": digit "0"), as
    // "code-digit" of digits.
    static QString CodigoCedenteHeader(const QString& codigoCedente);

protected:
    void PrepararArgumentos(TnArgsRemessa& a) override;
    QString MontarHeader(const TnArgsRemessa& a, qint64 numeroArquivo) override;
    QStringList MontarDetalhe(const TnArgsRemessa& a) override;
    QString MontarTrailer(const TnArgsRemessa& a) override;

    int PegarCodigoBanco() override { return 756; }
    const larguraFixa::TnRegistroFixo& CabecalhoRetorno() const override;
    const larguraFixa::TnRegistroFixo* DetalheRetorno() const override;
    void LerCabecalhoRetorno(const larguraFixa::TnLinhaFixa& cabecalho) override;
    bool LerDetalheRetorno(TnDetalheRetorno& d) override;
    bool ContaDaLinha(const TnDetalheRetorno& d, TnRegistroRemessa& r, QVariant& caixa) override;
    void AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                               TnRegistroRemessa& r) override;
    QStringList OcorrenciasLiquidacaoRetorno() const override { return OcorrenciasLiquidacao(); }

private:
    QString FIdentificacaoOcorrencia = QStringLiteral("01");
    int m_diasProtesto = 0;
    bool m_formaA = false;
    QHash<int, QString> m_digitosAgencia;
};
