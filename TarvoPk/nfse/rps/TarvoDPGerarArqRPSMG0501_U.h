#pragma once
// The RPS lot of MG0501: a fixed-width text file whose every line is 399
// characters long and ends with its running number: header "1", per RPS a
// record "2", a taker record "3", one record "4" per observation line and
// one record "5" per service item, and the trailer "6". Written to
// "envio_<provider's CNPJ/CPF><lot>.txt".
#include "nfse/rps/TarvoDPGerarArqRPSTxt_U.h"

class TTarvoDPGerarArqRPSMG0501 : public TTarvoDPGerarArqRPSTxt {
public:
    void GerarCabecalho() override;
    void GerarRodape() override;
    void GerarRPS() override;
    QString PegarNomeArquivoLote() override;

    void GerarRegistroRPS();
    void GerarRegistroTomador();
    void GerarRegistrosObservacao();
    void GerarRegistrosServico();

    QString PegarIssRetidoLetra();
    QString PegarSituacaoRPS();
    QString PegarDataCancelamento();
    bool EhCanceladaOuIsenta();
    Decimal PegarValorServicosRPS();
    Decimal PegarValorDeducoes();
    Decimal PegarValorItem();
    QString PegarDescricaoItem();
    QString PegarCodigoTributacao();
    // `texto` broken into lines of at most `tamanho` characters, at blanks
    // where a line has one (a word longer than a line is cut).
    static QStringList QuebrarLinhas(const QString& texto, int tamanho);

    int FCountRegArq = 0;
    QString FInscrFederalEscrit;
    // Of the record being written.
    QString FLinhaObservacao;
    QString FCodigoMunicipalNota;
    QString FDocumentoTomador;

private:
    template <class R>
    void escrever(const R& registro);
};
