#pragma once
// Banrisul (bank 41), CNAB 400: the remittance file, whose trailer carries
// the total of the titles, and the return file.
#include "remittance/TarvoRemDestCNAB400_U.h"
#include <QStringList>

// The header and trailer the Banrisul layouts share.
const larguraFixa::TnRegistroFixo& HeaderBanrisul400();
const larguraFixa::TnRegistroFixo& TrailerBanrisul400();

class TTarvoRemDestBANRISUL400 : public TTarvoRemDestCNAB400 {
public:
    // The acceptance (pAceite).
    void TomarParametrosRemessa(const TnParametrosLeiaute& p) override
    {
        SetAceite(static_cast<quint8>(p.Inteiro("pAceite")));
    }
    // Acceptance: 1 writes "A", anything else "N".
    quint8 Aceite() const { return FAceite; }
    void SetAceite(quint8 v) { FAceite = v; }

    // The occurrence codes (positions 109-110) of the return that pay the
    // title: 06 "Liquidação normal", 08 "Baixa por pagamento, liquidação
    // pelo saldo", 25 "Devolução, liquidado anteriormente".
    static const QStringList& OcorrenciasLiquidacao();

protected:
    void PrepararArgumentos(TnArgsRemessa& a) override;
    QString MontarHeader(const TnArgsRemessa& a, qint64 numeroArquivo) override;
    QStringList MontarDetalhe(const TnArgsRemessa& a) override;
    QString MontarTrailer(const TnArgsRemessa& a) override;

    int PegarCodigoBanco() override { return 41; }
    const larguraFixa::TnRegistroFixo* DetalheRetorno() const override;
    bool LerDetalheRetorno(TnDetalheRetorno& d) override;
    void AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                               TnRegistroRemessa& r) override;
    QStringList OcorrenciasLiquidacaoRetorno() const override { return OcorrenciasLiquidacao(); }

private:
    quint8 FAceite = 0;
    Decimal m_total;
    QString m_multa, m_diasMulta, m_instrucao1, m_instrucao2, m_diasProtesto, m_codigoJuro;
};
