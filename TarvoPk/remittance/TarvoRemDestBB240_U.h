#pragma once
// Banco do Brasil (bank 1), CNAB 240: the remittance file (segments P, Q and
// R per title) and the return file (segments T and U).
#include "remittance/TarvoRemDestCNAB240_U.h"

class TTarvoRemDestBB240 : public TTarvoRemDestCNAB240 {
public:
    // The wallet and its variation (pCarteira, pVariacao); on return the
    // agreement's digits in the our-number (6 when pConvenioSeisDigitos is
    // not 0, else 7) and the bank fee (pImportarTarifa 1).
    void TomarParametrosRemessa(const TnParametrosLeiaute& p) override
    {
        Carteira = p.Inteiro("pCarteira");
        VariacaoCarteira = p.Inteiro("pVariacao");
    }
    void TomarParametrosRetorno(const TnParametrosLeiaute& p) override
    {
        ContCharConvenio = p.Inteiro("pConvenioSeisDigitos") != 0 ? 6 : 7;
        ImportarTarifa = p.Texto("pImportarTarifa") == QStringLiteral("1");
    }
    // Digits of the agreement that lead the our-number in the return (6 or 7).
    int ContCharConvenio = 7;
    // Take each title's bank fee from the return.
    bool ImportarTarifa = false;
    // The agreement's wallet (such as 17) and its variation, in the headers.
    int Carteira = 0;
    int VariacaoCarteira = 0;

    // The movement codes of the return that liquidate a title: 06
    // "Liquidação" and 17 "Liquidação após baixa ou título não registrado".
    static const QStringList& MovimentosLiquidacaoBB();
    // The our-number key of a segment T (positions 38-57): the digits after
    // the agreement's `digitosConvenio`; with 6 or fewer the last character
    // (the check digit) is dropped. A key that is no number is refused
    // naming the field.
    static qint64 ChaveNossoNumero(const larguraFixa::TnLinhaFixa& t, int digitosConvenio);

protected:
    void PrepararRemessa(const TnArgsRemessa& a) override;
    // The company's values that both headers carry.
    larguraFixa::TnValoresFixos ValoresEmpresa() const;
    QString MontarHeaderArquivo(const TnArgsRemessa& a) override;
    QString MontarHeaderLote(const TnArgsRemessa& a) override;
    // Segments P, Q and R.
    int SegmentosPorTitulo() const override { return 3; }
    const TnRegistrosCnab240* Registros240() const override;
    QStringList MontarSegmentos(const TnArgsRemessa& a) override;

    const larguraFixa::TnRegistroFixo& SegmentoTRetorno() const override { return SegmentoTRetornoCnab240(); }
    const larguraFixa::TnRegistroFixo& SegmentoURetorno() const override { return SegmentoURetornoCnab240(); }
    bool LerTitulo(TnTituloRetorno240& t) override;
    QStringList MovimentosLiquidacao() const override { return MovimentosLiquidacaoBB(); }
    Decimal TarifaDoTitulo(const TnTituloRetorno240& t) const override
    {
        return ImportarTarifa ? t.Tarifa : Decimal(0);
    }

    // Values of the run, worked out once.
    QString m_inscricao, m_carteira, m_variacao, m_distribuicao, m_diasProtesto;
};
