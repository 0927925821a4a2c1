#pragma once
// Sicredi (bank 748), CNAB 400: the remittance file and the return file.
#include "remittance/TarvoRemDestCNAB400_U.h"
#include <QStringList>

// Negativation of the payer (the framework's enumeration).
enum class TnFormaNegativacao { Nenhuma = 0, SemNegativacaoAutomatica = 1, NegativacaoAutomatica = 2 };

class TTarvoRemDestSICREDI400 : public TTarvoRemDestCNAB400 {
public:
    // The negativation and its days (pFormaNegativacao, pNegativacaoDias).
    void TomarParametrosRemessa(const TnParametrosLeiaute& p) override
    {
        SetFormaNegativacao(static_cast<TnFormaNegativacao>(p.Inteiro("pFormaNegativacao")));
        SetNumeroDiasNegativacaoAutomatica(p.Inteiro("pNegativacaoDias"));
    }
    TnFormaNegativacao FormaNegativacao() const { return FFormaNegativacao; }
    void SetFormaNegativacao(TnFormaNegativacao f) { FFormaNegativacao = f; }
    int NumeroDiasNegativacaoAutomatica() const { return FNumeroDiasNegativacaoAutomatica; }
    void SetNumeroDiasNegativacaoAutomatica(int d) { FNumeroDiasNegativacaoAutomatica = d; }
    bool ImportarTarifa() const { return FImportarTarifa; }
    void SetImportarTarifa(bool v) { FImportarTarifa = v; }

    // The occurrence codes (positions 109-110) of Sicredi's CNAB 400 return
    // that pay the title: 06 "Liquidação normal", 15 "Liquidação em
    // cartório", 17 "Liquidação após baixa". Any other occurrence is not a
    // payment.
    static const QStringList& OcorrenciasLiquidacao();
    // Reasons (positions 319-320) of the lines that carry a bank fee.
    static const QStringList& MotivosTarifa();

protected:
    void PrepararArgumentos(TnArgsRemessa& a) override;
    QString MontarHeader(const TnArgsRemessa& a, qint64 numeroArquivo) override;
    QStringList MontarDetalhe(const TnArgsRemessa& a) override;
    QString MontarTrailer(const TnArgsRemessa& a) override;

    int PegarCodigoBanco() override { return 748; }
    const larguraFixa::TnRegistroFixo& CabecalhoRetorno() const override;
    const larguraFixa::TnRegistroFixo* DetalheRetorno() const override;
    void PrepararRetorno(const QString& ATipoCobranca) override;
    void LerCabecalhoRetorno(const larguraFixa::TnLinhaFixa& cabecalho) override;
    QDate DataGeracaoRetorno(const larguraFixa::TnLinhaFixa& cabecalho) const override;
    bool LerDetalheRetorno(TnDetalheRetorno& d) override;
    TnCondicao RestricaoRetorno() override;
    void PrepararLinhaRetorno(const TnDetalheRetorno& d, TnRegistroRemessa& r) override;
    void AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                               TnRegistroRemessa& r) override;
    bool LiquidaTitulo(const TnDetalheRetorno& d) const override;
    QStringList OcorrenciasLiquidacaoRetorno() const override { return OcorrenciasLiquidacao(); }

private:
    TnFormaNegativacao FFormaNegativacao = TnFormaNegativacao::Nenhuma;
    int FNumeroDiasNegativacaoAutomatica = 0;
    bool FImportarTarifa = false;
    bool m_comRegistro = false;
    int m_caixaConta = 0, m_banco = 0, m_agencia = 0;
    qint64 m_numeroConta = 0;
    QString m_digitoConta;
};
