#pragma once
// BANCOOB / SICOOB (bank 756), CNAB 240: the remittance file of layouts 26
// and 29 (segments P, Q, R and S per title; the two differ only in the
// protest instruction of segment P) and the return of layout 26, whose
// titles are found by their document number.
#include "remittance/TarvoRemDestCNAB240_U.h"
#include "remittance/TarvoRemDestSICREDI400_U.h"

class TTarvoRemDestBANCOOB240 : public TTarvoRemDestCNAB240 {
public:
    // The layout's number, the fine's days and, where the row names them,
    // the negativation and its days.
    void TomarParametrosRemessa(const TnParametrosLeiaute& p) override
    {
        Leiaute = p.Leiaute();
        DiaCobrancaMulta = p.Inteiro("pDiaCobrancaMulta");
        if (p.Nomeado("pFormaNegativacao")) {
            FormaNegativacao = static_cast<TnFormaNegativacao>(p.Inteiro("pFormaNegativacao"));
            NumeroDiasNegativacaoAutomatica = p.Inteiro("pNegativacaoDias");
        }
    }
    // The remittance layout of the run: 26 or 29.
    int Leiaute = 26;
    // Days after the due date from which interest and fine are charged.
    int DiaCobrancaMulta = 0;
    // Layout 29 only: negativation without protest (NegativacaoAutomatica)
    // writes protest code "8" with NumeroDiasNegativacaoAutomatica days.
    TnFormaNegativacao FormaNegativacao = TnFormaNegativacao::Nenhuma;
    int NumeroDiasNegativacaoAutomatica = 0;

    // The movement codes of Sicoob's CNAB 240 return that liquidate a title:
    // 06 "Liquidação" and 17 "Liquidação após baixa ou liquidação de título
    // não registrado" (the return's occurrence table, as transcribed by
    // laravel-boleto's Cnab240 Bancoob return class).
    static const QStringList& MovimentosLiquidacaoSicoob();
    // A free text fitted to a field: without accents, each word reduced to
    // its letters and digits and followed by one blank, upper case, cut to
    // `largura` and blank-filled to it.
    static QString AjustarTexto(const QString& texto, int largura);
    // The our-number field of segment P (positions 38-57) for emission "2":
    // the our-number without "-" as a number (0 when it is none), zero-filled
    // to 10, then "01", the collection type in two digits and "4".
    static QString CampoNossoNumero(const QString& nossoNumero, const QString& tipoCobranca);
    // The receivables whose document number, compared as a number (leading
    // zeros aside), is one of `documentos`, among `restricao` and the offices
    // of `codigoEscrit`: every holder of each, the most recent first.
    static QHash<qint64, QList<TnMapperContaReceberRetorno>> CarregarContasPorDocumento(const QList<qint64>& documentos,
                                                                                       const TnCondicao& restricao,
                                                                                       const QString& codigoEscrit);

protected:
    bool TituloEnviavel() override { return true; }
    void PrepararRemessa(const TnArgsRemessa& a) override;
    // The company's values that both headers carry.
    larguraFixa::TnValoresFixos ValoresEmpresa() const;
    QString MontarHeaderArquivo(const TnArgsRemessa& a) override;
    QString MontarHeaderLote(const TnArgsRemessa& a) override;
    // Segments P, Q, R and S.
    int SegmentosPorTitulo() const override { return 4; }
    const TnRegistrosCnab240* Registros240() const override;
    QStringList MontarSegmentos(const TnArgsRemessa& a) override;

    const larguraFixa::TnRegistroFixo& SegmentoTRetorno() const override { return SegmentoTRetornoCnab240(); }
    const larguraFixa::TnRegistroFixo& SegmentoURetorno() const override { return SegmentoURetornoCnab240(); }
    void LerCabecalho240(const larguraFixa::TnLinhaFixa& cabecalho) override;
    bool LerTitulo(TnTituloRetorno240& t) override;
    QStringList MovimentosLiquidacao() const override { return MovimentosLiquidacaoSicoob(); }
    QHash<qint64, QList<TnMapperContaReceberRetorno>> CarregarContasTitulos(const QList<qint64>& chaves,
                                                                            const QString& codigoEscrit) override;
    QString NomeChave() const override { return QStringLiteral("o documento"); }
    // Paid above the title: what was paid less the line's interest, with
    // the line's interest and discount; otherwise the common rule.
    void AplicarPagamentoTitulo(TnRegistroRemessa& r, const Decimal& valorTitulo, const TnTituloRetorno240& t) override;

private:
    // Values of the run, worked out once.
    QString m_inscricao, m_carteira, m_diasProtesto, m_codigoProtesto;
    // The return header's agency and account, and the agreement of their
    // cash account (for the our-number shown).
    int m_agenciaRetorno = 0;
    qint64 m_contaRetorno = 0;
    QString m_convenioRetorno;
};

// The payer of segment Q in the cooperative's layouts (this one and SICOOB
// 240): name, address, district and city as given, and the postal code in
// two, its five digits and its suffix.
QList<larguraFixa::TnCampoFixo> PagadorSegmentoQSicoob();
