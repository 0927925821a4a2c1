#pragma once
// Banco Santander (banks 8, 33, 351 and 353), CNAB 240: the remittance file
// (segments P, Q and R per title) and the return file (segments T and U).
// The beneficiary is known by a transmission code built from the agency and
// the beneficiary code (or the account when the code is "0"); the lot
// header carries the file number stored for the next run.
#include "remittance/TarvoRemDestCNAB240_U.h"

class TTarvoRemDestSANTANDER240 : public TTarvoRemDestCNAB240 {
public:
    // The days after the due date from which the fine is charged
    // (pDiaCobrancaMulta).
    void TomarParametrosRemessa(const TnParametrosLeiaute& p) override
    {
        FDiaCobrancaMulta = p.Inteiro("pDiaCobrancaMulta");
    }
    // Days after the due date from which the fine is charged.
    int FDiaCobrancaMulta = 0;

    // The movement codes of the return that liquidate a title: 06
    // "Liquidação" and 17 "Liquidação após baixa ou liquidação de título
    // não registrado" (the bank's CNAB 240 return manual).
    static const QStringList& MovimentosLiquidacaoSantander();
    // The transmission code (15 characters) of the beneficiary.
    static QString CodigoTransmissao(const TnRegistroRemessa& r);
    // Interest of segment P (positions 127-141) by the interest code: "1" the
    // monthly rate as a value per day, "5" the value itself (both in cents),
    // "2" and "6" the rate with five decimals, any other zero.
    static QString JuroSegmentoP(const QString& juro, const Decimal& valor, const Decimal& taxa);

protected:
    bool UltimoSemFimDeLinha() const override { return true; }
    void PrepararRemessa(const TnArgsRemessa& a) override;
    QString MontarHeaderArquivo(const TnArgsRemessa& a) override;
    QString MontarHeaderLote(const TnArgsRemessa& a) override;
    // Segments P, Q and R.
    int SegmentosPorTitulo() const override { return 3; }
    const TnRegistrosCnab240* Registros240() const override;
    QStringList MontarSegmentos(const TnArgsRemessa& a) override;

    const larguraFixa::TnRegistroFixo& SegmentoTRetorno() const override;
    const larguraFixa::TnRegistroFixo& SegmentoURetorno() const override { return SegmentoURetornoCnab240(); }
    QString MensagemContaNaoConfigurada(const TnTituloRetorno240& t) const override;
    bool LerTitulo(TnTituloRetorno240& t) override;
    QStringList MovimentosLiquidacao() const override { return MovimentosLiquidacaoSantander(); }

private:
    QString m_inscricao, m_transmissao, m_diasProtesto;
};
