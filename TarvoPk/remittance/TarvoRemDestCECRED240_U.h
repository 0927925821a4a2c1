#pragma once
// AILOS (bank 85), CNAB 240: the remittance file (segments P and Q per
// title, and R when a fine is charged) and the return file (segments T and
// U).
#include "remittance/TarvoRemDestCNAB240_U.h"

class TTarvoRemDestCECRED240 : public TTarvoRemDestCNAB240 {
public:
    // On return, the 8 characters of the agreement before the our-number.
    void TomarParametrosRetorno(const TnParametrosLeiaute&) override { ContCharConvenio = 8; }
    // Characters of the agreement that lead the title's identification in a
    // return's segment T (positions 38-57) and are skipped before the
    // our-number.
    int ContCharConvenio = 0;

    // The movement codes of the return that liquidate a title, from the
    // cooperative's CNAB 240 manual: 06 "Liquidação", 17 "Liquidação após
    // baixa ou liquidação de título não registrado", 76 and 77 the same two
    // for boletos the cooperative issues and sends (its 28 is a debit of
    // fees, not a liquidation).
    static const QStringList& MovimentosLiquidacaoAilos();
    // The our-number key of a segment T: positions 38 + `digitosConvenio`
    // to 57 as a number; a key that is no number is refused naming the
    // field.
    static qint64 ChaveNossoNumero(const larguraFixa::TnLinhaFixa& t, int digitosConvenio);

protected:
    void PrepararRemessa(const TnArgsRemessa& a) override;
    // The company's values that both headers carry.
    larguraFixa::TnValoresFixos ValoresEmpresa() const;
    QString MontarHeaderArquivo(const TnArgsRemessa& a) override;
    QString MontarHeaderLote(const TnArgsRemessa& a) override;
    // Segments P, Q and, with a fine, R.
    int SegmentosPorTitulo() const override { return 3; }
    const TnRegistrosCnab240* Registros240() const override;
    QStringList MontarSegmentos(const TnArgsRemessa& a) override;

    const larguraFixa::TnRegistroFixo& SegmentoTRetorno() const override { return SegmentoTRetornoCnab240(); }
    const larguraFixa::TnRegistroFixo& SegmentoURetorno() const override { return SegmentoURetornoCnab240(); }
    bool LerTitulo(TnTituloRetorno240& t) override;
    QStringList MovimentosLiquidacao() const override { return MovimentosLiquidacaoAilos(); }

private:
    QString m_inscricao, m_distribuicao, m_diasProtesto;
};
