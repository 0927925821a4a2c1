#pragma once
// Banco Real (banks 275 and 356), CNAB 240: the remittance file (segments
// P, Q and R per title), every record under bank code 356, and the return
// file (segments T and U).
#include "remittance/TarvoRemDestCNAB240_U.h"

class TTarvoRemDestREAL240 : public TTarvoRemDestCNAB240 {
public:
    // The movement codes of the return that liquidate a title: 06
    // "Liquidação" and 17 "Liquidação após baixa ou título não registrado"
    // (FEBRABAN's CNAB 240 table, which the bank's layout follows).
    static const QStringList& MovimentosLiquidacaoReal();
    // A registration number in 15 positions: its digits; for an individual
    // (type 1) the first nine, "0000" and the check digits, else zero-filled.
    // A number that does not fit is refused naming `campo`.
    static QString Inscricao15(int tipo, const QString& inscricao, const QString& campo);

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
    QStringList MovimentosLiquidacao() const override { return MovimentosLiquidacaoReal(); }
    // The bank's files say 356 whichever of its two codes the cash account
    // has: receivables and accounts are those of either.
    TnCondicao RestricaoRetorno() override;
    bool ContaDoTitulo(const TnTituloRetorno240& t, QVariant& caixa) override;
    // No bank fee is taken from the return.
    Decimal TarifaDoTitulo(const TnTituloRetorno240& t) const override
    {
        Q_UNUSED(t);
        return Decimal(0);
    }

private:
    QString m_inscricao, m_diasProtesto;
};
