#pragma once
// SICOOB titles registered through the Bradesco correspondent, CNAB 400
// (header bank 756, cash account of bank 237): a layout written as hooks of
// the CNAB 400 frame whose return names branch and account in its header.
#include "remittance/TarvoRemDestCNAB400_U.h"

class TTarvoRemDestSICOOBBradesco400 : public TTarvoRemDestCNAB400ContaArquivo {
public:
    // The occurrences that pay the title in the return of Bradesco's CNAB
    // 400 layout, which the correspondent follows ("Manual de
    // Procedimentos Operacionais para Troca de Arquivos - Cobrança
    // Bradesco", occurrence table of the return): 06 "Liquidação normal",
    // 15 "Liquidação em cartório", 17 "Liquidação após baixa ou título não
    // registrado".
    QStringList OcorrenciasLiquidacaoRetorno() const override;
    // The 11 characters of the title at 71-81 (year of issue, prefix, six
    // digits of the our-number) and its check digit at 82.
    QString IdentificadorTitulo() const;
    QString DigitoIdentificadorTitulo() const;

protected:
    bool ExigirConvenioRemessa() const override { return true; }
    QString MontarHeader(const TnArgsRemessa& a, qint64 numeroArquivo) override;
    QStringList MontarDetalhe(const TnArgsRemessa& a) override;
    QString MontarTrailer(const TnArgsRemessa& a) override;

    const larguraFixa::TnRegistroFixo& CabecalhoRetorno() const override;
    const larguraFixa::TnRegistroFixo* DetalheRetorno() const override;
    bool ContaNoCabecalho() const override { return true; }
    int AgenciaRetorno(const larguraFixa::TnLinhaFixa& linha) override;
    qint64 ContaRetorno(const larguraFixa::TnLinhaFixa& linha) override;
    void LerLinhaRetorno(TnDetalheRetorno& d) override;
    int PegarCodigoBanco() override { return 756; }
    int PegarCodigoBancoCaixaConta() override { return 237; }
};
