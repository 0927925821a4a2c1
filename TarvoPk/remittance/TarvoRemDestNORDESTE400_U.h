#pragma once
// Banco do Nordeste (bank 4) and Mercantil (bank 389), CNAB 400: layouts
// written as hooks of the CNAB 400 frame.
#include "remittance/TarvoRemDestCNAB400_U.h"

// What the two layouts share: the client's address line, the our-number
// body and digit, the reading of a return line's amounts.
class TnRemDestNordesteMercantil400 : public TTarvoRemDestCNAB400 {
public:
    // The client's address: street type, street, number (or "SN") and
    // complement, separated by blanks.
    QString PegarEnderecoClienteRemessa() const;

protected:
    bool ExigirConvenioRemessa() const override { return true; }
    QString MontarTrailer(const TnArgsRemessa& a) override;
    Decimal PegarValorRetorno() override;
    void ProcessarDetalheRetorno(const QDate& ADataBaixa) override;
    int PegarAgenciaRetorno() override;

    // The our-number without its last character, and that character.
    QString CorpoNossoNumero() const;
    QString DigitoNossoNumero() const;
    // Start of the line's interest (13 positions).
    virtual int InicioJuroRetorno() const = 0;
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
    QString PegarNossoNumeroRetorno() override;
    qint64 PegarContaRetorno() override;
    int PegarCodigoBanco() override { return 4; }
    int InicioJuroRetorno() const override { return 267; }
};

class TTarvoRemDestMERCANTIL400 : public TnRemDestNordesteMercantil400 {
public:
    // 06, the normal liquidation of the CNAB 400 return; no table of the
    // bank's own was available to check the others.
    QStringList OcorrenciasLiquidacaoRetorno() const override;

protected:
    QString MontarHeader(const TnArgsRemessa& a, qint64 numeroArquivo) override;
    QStringList MontarDetalhe(const TnArgsRemessa& a) override;
    QString PegarNossoNumeroRetorno() override;
    qint64 PegarContaRetorno() override;
    int PegarCodigoBanco() override { return 389; }
    int InicioJuroRetorno() const override { return 202; }
};
