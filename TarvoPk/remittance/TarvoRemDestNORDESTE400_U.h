#pragma once
// Banco do Nordeste (bank 4) and Mercantil (bank 389), CNAB 400: each file
// names one cash account by branch and account.
#include "remittance/TarvoRemDestCNAB400_U.h"

// What the two layouts share: the client's address line, the our-number
// body and digit, the reading of a return line's amounts.
class TnRemDestNordesteMercantil400 : public TTarvoRemDestCNAB400ContaArquivo {
public:
    // The client's address: street type, street, number (or "SN") and
    // complement, separated by blanks.
    QString PegarEnderecoClienteRemessa() const;

protected:
    bool ExigirConvenioRemessa() const override { return true; }
    QString MontarTrailer(const TnArgsRemessa& a) override;
    int AgenciaRetorno(const larguraFixa::TnLinhaFixa& linha) override;
    qint64 ContaRetorno(const larguraFixa::TnLinhaFixa& linha) override;
    void LerLinhaRetorno(TnDetalheRetorno& d) override;

    // The our-number without its last character, and that character.
    QString CorpoNossoNumero() const;
    QString DigitoNossoNumero() const;
};

class TTarvoRemDestNORDESTE400 : public TnRemDestNordesteMercantil400 {
public:
    // The occurrences of Banco do Nordeste's CNAB 400 return that pay the
    // title: 06, 07 and 08, the liquidations laravel-boleto's return class
    // of the bank lists.
    QStringList OcorrenciasLiquidacaoRetorno() const override;

protected:
    QString MontarHeader(const TnArgsRemessa& a, qint64 numeroArquivo) override;
    QStringList MontarDetalhe(const TnArgsRemessa& a) override;
    int PegarCodigoBanco() override { return 4; }
    const larguraFixa::TnRegistroFixo* DetalheRetorno() const override;
};

class TTarvoRemDestMERCANTIL400 : public TnRemDestNordesteMercantil400 {
public:
    // 06, the normal liquidation of the CNAB 400 return; no table of the
    // bank's own was available to check the others.
    QStringList OcorrenciasLiquidacaoRetorno() const override;

protected:
    QString MontarHeader(const TnArgsRemessa& a, qint64 numeroArquivo) override;
    QStringList MontarDetalhe(const TnArgsRemessa& a) override;
    int PegarCodigoBanco() override { return 389; }
    const larguraFixa::TnRegistroFixo* DetalheRetorno() const override;
};
