#pragma once
// Unibanco (bank 409), CNAB 400: the remittance file and the return file.
// No manual of this layout is public: its positions and fill directions
// are kept as the layout was handed down, unverified against the bank.
#include "remittance/TarvoRemDestCNAB400Linha_U.h"

class TTarvoRemDestUNIBANCO400 : public TTarvoRemDestCNAB400Linha {
public:
    // The refusal of a return whose collection type is neither registered
    // ("1") nor unregistered ("2").
    static QString MsgTipoCobranca();

protected:
    void PrepararArgumentos(TnArgsRemessa& a) override;
    QString MontarHeader(const TnArgsRemessa& a, qint64 numeroArquivo) override;
    QStringList MontarDetalhe(const TnArgsRemessa& a) override;
    QString MontarTrailer(const TnArgsRemessa& a) override;

    int PegarCodigoBanco() override { return 409; }
    void PrepararRetorno(const QString& ATipoCobranca) override;
    const larguraFixa::TnRegistroFixo* DetalheRetorno() const override;
    bool LerDetalheRetorno(TnDetalheRetorno& d) override;
    Decimal ValorNaoLocalizado(const TnDetalheRetorno& d) const override { return d.ValorTitulo; }

private:
    QString m_instrucao;
    bool m_registrada = true;
};
