#pragma once
// Unicred (banks 91 and 136), CNAB 240: the remittance file of layout 50
// (segments P, Q and R per title, every record under bank 136, the
// beneficiary code in the headers' account positions) and its return.
#include "remittance/TarvoRemDestCNAB240_U.h"

class TTarvoRemDestUnicred240 : public TTarvoRemDestCNAB240 {
public:
    // The occurrence code (pIdentificacaoOcorrencia, "01" when none); on
    // return the bank fee (pImportarTarifa 1).
    void TomarParametrosRemessa(const TnParametrosLeiaute& p) override
    {
        const QString ocorrencia = p.Texto("pIdentificacaoOcorrencia");
        IdentificacaoOcorrencia = ocorrencia.isEmpty() ? QStringLiteral("01") : ocorrencia;
    }
    void TomarParametrosRetorno(const TnParametrosLeiaute& p) override
    {
        ImportarTarifa = p.Texto("pImportarTarifa") == QStringLiteral("1");
    }
    // The movement code of segments P, Q and R (positions 16-17).
    QString IdentificacaoOcorrencia = QStringLiteral("01");
    // Take each title's bank fee from the return.
    bool ImportarTarifa = false;

    // The movement codes of the return that liquidate a title: 06
    // "Liquidação" (FEBRABAN's code 09 is a write-off, not a payment).
    static const QStringList& MovimentosLiquidacaoUnicred();
    // A registration number in 15 digits: for registration type 1 (a
    // person) its first 9 digits, "0000" and the rest; otherwise its digits.
    static QString InscricaoPessoa(const QString& inscricao, int tipo);

protected:
    void PrepararRemessa(const TnArgsRemessa& a) override;
    QString MontarHeaderArquivo(const TnArgsRemessa& a) override;
    QString MontarHeaderLote(const TnArgsRemessa& a) override;
    // Segments P, Q and R.
    int SegmentosPorTitulo() const override { return 3; }
    const TnRegistrosCnab240* Registros240() const override;
    QStringList MontarSegmentos(const TnArgsRemessa& a) override;

    const larguraFixa::TnRegistroFixo& SegmentoTRetorno() const override { return SegmentoTRetornoCnab240(); }
    const larguraFixa::TnRegistroFixo& SegmentoURetorno() const override { return SegmentoURetornoCnab240(); }
    void LerCabecalho240(const larguraFixa::TnLinhaFixa& cabecalho) override;
    bool LerTitulo(TnTituloRetorno240& t) override;
    QStringList MovimentosLiquidacao() const override { return MovimentosLiquidacaoUnicred(); }
    // The receivables of the cash accounts of banks 91 and 136.
    TnCondicao RestricaoRetorno() override;
    // The cash account of banks 91 or 136 of the header's agency whose
    // account is T 24-37 or T 24-35, or whose beneficiary code is T 24-37.
    bool ContaDoTitulo(const TnTituloRetorno240& t, QVariant& caixa) override;
    Decimal TarifaDoTitulo(const TnTituloRetorno240& t) const override
    {
        return ImportarTarifa ? t.Tarifa : Decimal(0);
    }

private:
    // Values of the run, worked out once.
    QString m_inscricao, m_cedente, m_diasProtesto, m_ocorrencia;
    int m_agenciaRetorno = 0;
    QString m_digitoAgenciaRetorno;
};
