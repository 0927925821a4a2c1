#pragma once
// SICOOB, CNAB 240, for cash accounts of bank 1: the remittance file of
// layout 28 (one lot without file header or trailer: the lot header, the
// segments P and Q of each title, the lot trailer) and the returns of layout
// 33 (SICOOB) and 40 (SICOOB with Banco do Brasil as correspondent), which
// differ only in the value received of a title paid above its value.
#include "remittance/TarvoRemDestCNAB240_U.h"

class TTarvoRemDestSICOOB240 : public TTarvoRemDestCNAB240 {
public:
    // The cash accounts of a bank, agency, account and account digit.
    static QList<int> PegarCodigosCaixaContaPorConta(int banco, int agencia, qint64 conta, int digito);
    // The our-number field of segment P (positions 41-57) for emission "2":
    // the remittance agreement zero-filled to 10 and the last seven digits of
    // the our-number zero-filled to 7.
    static QString CampoNossoNumero(const QString& convenio, const QString& nossoNumero);

protected:
    // The value received of a title paid above `valorTitulo`, over the row's
    // interest (the line's): the title's value, the difference taken as
    // interest when the line tells none.
    virtual Decimal CalcularValorRecebido(TnRegistroRemessa& r, const Decimal& valorTitulo,
                                          const TnTituloRetorno240& t) const;
    // The discount a line grants (U 33-47).
    virtual Decimal PegarValorDesconto(const TnTituloRetorno240& t) const { return t.Desconto; }

    bool TituloEnviavel() override { return true; }
    void PrepararRemessa(const TnArgsRemessa& a) override;
    // The lot header and trailer stand for the file's: no lot records besides.
    QString MontarHeaderArquivo(const TnArgsRemessa& a) override;
    QString MontarHeaderLote(const TnArgsRemessa&) override { return QString(); }
    // Segments P and Q.
    int SegmentosPorTitulo() const override { return 2; }
    const TnRegistrosCnab240* Registros240() const override;
    QStringList MontarSegmentos(const TnArgsRemessa& a) override;
    QString MontarTrailerLote(const TnArgsRemessa&) override { return QString(); }
    QString MontarTrailerArquivo(const TnArgsRemessa& a) override;

    const larguraFixa::TnRegistroFixo& SegmentoTRetorno() const override { return SegmentoTRetornoCnab240(); }
    const larguraFixa::TnRegistroFixo& SegmentoURetorno() const override { return SegmentoURetornoCnab240(); }
    void LerCabecalho240(const larguraFixa::TnLinhaFixa& cabecalho) override;
    bool LerTitulo(TnTituloRetorno240& t) override;
    QStringList MovimentosLiquidacao() const override;
    // The receivables of the cash accounts of the header's agency, account
    // and account digit, under the header's bank or bank 1 (none when no
    // cash account has them).
    TnCondicao RestricaoRetorno() override;
    // The receipt goes to the receivable's own cash account.
    bool ContaDoTitulo(const TnTituloRetorno240& t, QVariant& caixa) override;
    void AplicarPagamentoTitulo(TnRegistroRemessa& r, const Decimal& valorTitulo, const TnTituloRetorno240& t) override;

private:
    // Values of the run, worked out once.
    QString m_convenio, m_diasProtesto;
    // The return header's account.
    int m_agenciaRetorno = 0, m_digitoContaRetorno = 0;
    qint64 m_contaRetorno = 0;
    QString m_digitoAgenciaTexto, m_digitoContaTexto;
};

// The return with Banco do Brasil as correspondent: a title paid above its
// value is received as paid, less the line's interest.
class TTarvoRemDestSICOOBBB240 : public TTarvoRemDestSICOOB240 {
protected:
    Decimal CalcularValorRecebido(TnRegistroRemessa& r, const Decimal& valorTitulo,
                                  const TnTituloRetorno240& t) const override;
};
