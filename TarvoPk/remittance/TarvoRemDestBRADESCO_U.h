#pragma once
// Bradesco (bank 237), CNAB 400: the remittance file in its three variants
// (layouts 15, 16 and 35) and the return file.
#include "remittance/TarvoRemDestCNAB400_U.h"
#include <QStringList>

struct TnOpcoesLeiaute;

class TTarvoRemDestBRADESCO : public TTarvoRemDestCNAB400 {
public:
    // The layout's number and the occurrence code of the details: the
    // parameter's where the row names it, else "01".
    void TomarParametrosRemessa(const TnParametrosLeiaute& p) override
    {
        SetLeiaute(p.Leiaute());
        SetIdentificacaoOcorrencia(p.Nomeado("pIdentificacaoOcorrencia") ? p.Texto("pIdentificacaoOcorrencia")
                                                                         : QStringLiteral("01"));
    }
    // The remittance layout (15, 16 or 35) the process chose.
    int Leiaute() const { return FLeiaute; }
    void SetLeiaute(int v) { FLeiaute = v; }
    // The occurrence code every detail of the remittance carries.
    QString IdentificacaoOcorrencia() const { return FIdentificacaoOcorrencia; }
    void SetIdentificacaoOcorrencia(const QString& v) { FIdentificacaoOcorrencia = v; }

    // The occurrence codes (positions 109-110) of the return that pay the
    // title: 06 "Liquidação normal", 15 "Liquidação em cartório", 17
    // "Liquidação após baixa ou título não registrado".
    static const QStringList& OcorrenciasLiquidacao();
    // The eleven digits of a row's our-number: the boleto's form
    // "wallet/number-digit" gives its number; any other text its first
    // eleven characters.
    static QString NossoNumero11(const QString& nossoNumero);
    // No cash account of the return's bank, agency and account.
    static QString MsgContaNaoLocalizada()
    {
        return QStringLiteral("%1, linha %2: nenhuma conta caixa do banco %3, agência %4, conta %5. "
                              "Nenhum recebimento do arquivo foi gerado.");
    }

protected:
    void PrepararArgumentos(TnArgsRemessa& a) override;
    QString MontarHeader(const TnArgsRemessa& a, qint64 numeroArquivo) override;
    QStringList MontarDetalhe(const TnArgsRemessa& a) override;
    QString MontarTrailer(const TnArgsRemessa& a) override;
    int ContaNumeroArquivo(const TnArgsRemessa& a) override;

    int PegarCodigoBanco() override { return 237; }
    const larguraFixa::TnRegistroFixo* DetalheRetorno() const override;
    bool LerDetalheRetorno(TnDetalheRetorno& d) override;
    void PrepararLinhaRetorno(const TnDetalheRetorno& d, TnRegistroRemessa& r) override;
    bool LinhaBaixavel(const TnDetalheRetorno& d, const QDate& ADataBaixa) const override;
    bool ContaDaLinha(const TnDetalheRetorno& d, TnRegistroRemessa& r, QVariant& caixa) override;
    void AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                               TnRegistroRemessa& r) override;
    QStringList OcorrenciasLiquidacaoRetorno() const override { return OcorrenciasLiquidacao(); }

private:
    static int AgenciaCaixaConta(const TnDetalheRetorno& d);
    // What the layout chosen asks of the records.
    const TnOpcoesLeiaute& Opcoes() const;
    int FLeiaute = 15;
    QString FIdentificacaoOcorrencia = QStringLiteral("01");
    QString m_instrucao, m_diasProtesto;
    QString m_inscricaoEscritorio;
};

// The detail of Bradesco's layout as its variants and the layouts built on
// it share it: the common CNAB 400 detail with the bank's account,
// our-number, fine and instructions; positions 335-394 are the common
// detail's, for each to lay over.
QList<larguraFixa::TnCampoFixo> CamposDetalheBradesco400();
