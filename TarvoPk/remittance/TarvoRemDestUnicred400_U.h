#pragma once
// Unicred, CNAB 400: through the Bradesco layout (header bank "091") and in
// Unicred's own layout (header bank "136"); each return file names one cash
// account by branch and account. The Bradesco-based class writes the
// records and the other replaces the fields in which they differ.
#include "remittance/TarvoRemDestCNAB400_U.h"

class TTarvoRemDestUnicredBra400 : public TTarvoRemDestCNAB400ContaArquivo {
public:
    // The client's address: street type, street, number (or "SN") and
    // complement, cut to 40, as stored.
    virtual QString PegarEnderecoSacado() const;
    // The occurrences of Unicred's CNAB 400 return that pay the title: 01,
    // 06, 07 and 09, the liquidations laravel-boleto's return class of the
    // bank lists.
    QStringList OcorrenciasLiquidacaoRetorno() const override;

protected:
    bool ExigirConvenioRemessa() const override { return true; }
    QString MontarHeader(const TnArgsRemessa& a, qint64 numeroArquivo) override;
    QStringList MontarDetalhe(const TnArgsRemessa& a) override;
    QString MontarTrailer(const TnArgsRemessa& a) override;

    int PegarCodigoBanco() override { return 91; }
    const larguraFixa::TnRegistroFixo* DetalheRetorno() const override;
    int AgenciaRetorno(const larguraFixa::TnLinhaFixa& linha) override;
    qint64 ContaRetorno(const larguraFixa::TnLinhaFixa& linha) override;
    void LerLinhaRetorno(TnDetalheRetorno& d) override;

    // The detail's table and the values of the fields in which the two
    // layouts differ.
    virtual const larguraFixa::TnRegistroFixo& DetalheRemessa() const;
    virtual void PreencherVariante(larguraFixa::TnValoresFixos& v) const;
    virtual QString PegarControleParticipante() const { return QString(); }
    virtual QChar PegarCaracterBancoCobranca() const { return u' '; }
    virtual QString PegarSacadorAvalista() const;
    virtual QString PegarIdentificacaoSistema() const { return QStringLiteral("001"); }
    virtual QString PegarSeparadorEndereco() const { return QStringLiteral(" "); }
};

class TTarvoRemDestUnicred400 : public TTarvoRemDestUnicredBra400 {
public:
    // The occurrence code of the details (process parameter
    // pIdentificacaoOcorrencia when given, TomarParametrosRemessa).
    QString FIdentificacaoOcorrencia = QStringLiteral("01");
    // Take the bank fee of the return lines (pImportarTarifa 1).
    bool FImportarTarifa = false;

    // Fine code: AMulta "1" or "2", else "3"; interest code: AJuro "1" or
    // "2", else "5".
    QString CodigoMulta() const;
    QString CodigoJuro() const;

    void TomarParametrosRemessa(const TnParametrosLeiaute& p) override;

protected:
    int PegarCodigoBanco() override { return 136; }
    void PrepararRetorno(const QString& ATipoCobranca) override;
    const larguraFixa::TnRegistroFixo* DetalheRetorno() const override;
    void LerLinhaRetorno(TnDetalheRetorno& d) override;
    void PrepararLinhaRetorno(const TnDetalheRetorno& d, TnRegistroRemessa& r) override;
    void AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                               TnRegistroRemessa& r) override;

    const larguraFixa::TnRegistroFixo& DetalheRemessa() const override;
    void PreencherVariante(larguraFixa::TnValoresFixos& v) const override;
    QString PegarControleParticipante() const override { return Registro.DigitoConta.trimmed(); }
    QChar PegarCaracterBancoCobranca() const override { return u'0'; }
    QString PegarSacadorAvalista() const override { return QStringLiteral(" "); }
    QString PegarIdentificacaoSistema() const override { return QStringLiteral("000"); }
    QString PegarSeparadorEndereco() const override { return QStringLiteral(", "); }
};
