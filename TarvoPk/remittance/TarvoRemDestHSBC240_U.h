#pragma once
// HSBC (bank 399), CNAB 240: the remittance file (segments P, Q and R per
// title) and the return file (segments T and U). The headers name the cash
// account's remittance agreement after "COB" and "CNAB".
#include "remittance/TarvoRemDestCNAB240_U.h"

class TTarvoRemDestHSBC240 : public TTarvoRemDestCNAB240 {
public:
    // The movement codes of the return that liquidate a title: 06
    // "Liquidação" and 17 "Liquidação após baixa ou título não registrado"
    // (FEBRABAN's CNAB 240 table, which the bank's layout follows).
    static const QStringList& MovimentosLiquidacaoHSBC();
    // The our-number of segment P (11 characters): for collection type "1"
    // the one the boleto builds from the agreement and the stored number
    // without its last three characters; else the stored number's first 11.
    static QString NossoNumeroSegmentoP(const QString& tipoCobranca, const QString& convenio, const QString& nossoNumero);
    // The fine of segment R: none for "0", the rate ÷ 100 for "1", the
    // rate itself for any other code.
    static Decimal Multa(const QString& multa, const Decimal& taxa);

protected:
    bool UltimoSemFimDeLinha() const override { return true; }
    void PrepararRemessa(const TnArgsRemessa& a) override;
    QString MontarHeaderArquivo(const TnArgsRemessa& a) override;
    QString MontarHeaderLote(const TnArgsRemessa& a) override;
    // Segments P, Q and R.
    int SegmentosPorTitulo() const override { return 3; }
    const TnRegistrosCnab240* Registros240() const override;
    QStringList MontarSegmentos(const TnArgsRemessa& a) override;

    const larguraFixa::TnRegistroFixo& SegmentoTRetorno() const override { return SegmentoTRetornoCnab240(); }
    const larguraFixa::TnRegistroFixo& SegmentoURetorno() const override { return SegmentoURetornoCnab240(); }
    bool LerTitulo(TnTituloRetorno240& t) override;
    QStringList MovimentosLiquidacao() const override { return MovimentosLiquidacaoHSBC(); }

private:
    QString m_inscricao, m_convenio, m_diasProtesto;
};
