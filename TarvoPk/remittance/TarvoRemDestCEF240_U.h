#pragma once
// Caixa Econômica Federal (bank 104), CNAB 240, in two forms: the older one
// (remittance layout 3), whose beneficiary is the agency and a code
// "000.00000000.0", and SIGCB (layout 27, SIGCB set), whose beneficiary is
// a code of six or seven digits. The return reads both, told apart by the
// file header.
#include "remittance/TarvoRemDestCNAB240_U.h"

class TTarvoRemDestCEF240 : public TTarvoRemDestCNAB240 {
public:
    // On return, the bank fee (pImportarTarifa 1).
    void TomarParametrosRetorno(const TnParametrosLeiaute& p) override
    {
        ImportarTarifa = p.Texto("pImportarTarifa") == QStringLiteral("1");
    }
    // Take each title's bank fee from the return.
    bool ImportarTarifa = false;

    // The our-number of a layout 3 segment P (positions 47-57): the digits
    // of `nossoNumero`, zero-filled to 11; more than 11 digits are refused
    // naming the document.
    static QString NossoNumeroLeiaute3(const QString& nossoNumero, const QString& documento);
    // Whether a cash account's beneficiary code is the one a return names
    // (`chave`, digits read from segment T): equal as numbers, or, for a code
    // "000.00000000.0", its eight account digits equal to the key, or, for a
    // code typed with its check digit after a dash ("123456-7"), the digits
    // before the dash equal to the key (the file gives the code alone).
    static bool MesmoBeneficiario(const QString& codigoCedente, const QString& chave);

    bool VerificarCfgBancaria(QVariant& codigo, int banco, int agencia, qint64 conta,
                              const QString& codigoCedente) override;

protected:
    bool UltimoSemFimDeLinha() const override { return true; }
    void PrepararRemessa(const TnArgsRemessa& a) override;
    QString MontarHeaderArquivo(const TnArgsRemessa& a) override;
    QString MontarHeaderLote(const TnArgsRemessa& a) override;
    // Segments P, Q and R.
    int SegmentosPorTitulo() const override { return 3; }
    const TnRegistrosCnab240* Registros240() const override;
    QStringList MontarSegmentos(const TnArgsRemessa& a) override;
    QString MontarTrailerLote(const TnArgsRemessa& a) override;
    QString MontarTrailerArquivo(const TnArgsRemessa& a) override;

    const larguraFixa::TnRegistroFixo& SegmentoTRetorno() const override { return SegmentoTRetornoCnab240(); }
    const larguraFixa::TnRegistroFixo& SegmentoURetorno() const override { return SegmentoURetornoCnab240(); }
    void LerCabecalho240(const larguraFixa::TnLinhaFixa& cabecalho) override;
    bool LerTitulo(TnTituloRetorno240& t) override;
    // The bank's return manual is not read for its movement codes: every
    // title posts (one that paid nothing is listed, not posted).
    QStringList MovimentosLiquidacao() const override { return {}; }
    bool LiquidaTitulo(const TnTituloRetorno240& t) const override
    {
        Q_UNUSED(t);
        return true;
    }
    bool ContaDoTitulo(const TnTituloRetorno240& t, QVariant& caixa) override;
    QVariant CaixaDosTitulos(const TnDetalheRetorno& d, const QVariant& caixa) override;
    bool MesmaContaDoBanco(const TnContaDoBanco& a, const TnContaDoBanco& b) const override;
    // The account is found by the beneficiary code: the message names it
    // as the file carries it.
    QString MensagemContaNaoConfigurada(const TnTituloRetorno240& t) const override;
    Decimal TarifaDoTitulo(const TnTituloRetorno240& t) const override
    {
        return ImportarTarifa ? t.Tarifa : Decimal(0);
    }

private:
    // Values of the run, worked out once.
    QString m_inscricao, m_chaveConta, m_conta12, m_dvConta, m_dvHeader, m_dvSegmento, m_codigo;
    bool m_sete = false, m_registrada = false;
    QString m_carteira, m_diasProtesto;
    int m_diasDevolucao = 0;
    // The cash account of the last title's beneficiary code.
    QVariant m_caixaDaLinha;
};
