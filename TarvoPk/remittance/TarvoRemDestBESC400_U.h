#pragma once
// BESC (bank 27), CNAB 400: the remittance file and the return file. No
// manual of this layout is public: its positions and fill directions are
// kept as the layout was handed down, unverified against the bank.
#include "remittance/TarvoRemDestCNAB400Linha_U.h"

class TTarvoRemDestBESC400 : public TTarvoRemDestCNAB400Linha {
protected:
    void PrepararArgumentos(TnArgsRemessa& a) override;
    QString MontarHeader(const TnArgsRemessa& a, qint64 numeroArquivo) override;
    QStringList MontarDetalhe(const TnArgsRemessa& a) override;
    QString MontarTrailer(const TnArgsRemessa& a) override;

    int PegarCodigoBanco() override { return 27; }
    int CodigoBancoLinha() const override { return 27; }
    const larguraFixa::TnRegistroFixo* DetalheRetorno() const override;
    bool LerDetalheRetorno(TnDetalheRetorno& d) override;
};
