#pragma once
// The return of the CNAB 400 layouts whose lines name the title by its
// our-number alone: every detail line is read and checked first, the
// receivables of the bank's cash accounts holding those our-numbers are
// loaded at once, and each line becomes a row. A line pays its title only
// when its paid amount (254-266) is above 0; any other line is a row left
// unposted and listed with its occurrence (109-110).
#include "remittance/TarvoRemDestCNAB400_U.h"

// One detail line of such a return, its fields converted.
struct TnDetalheRetorno400 {
    int Linha = 0;
    QString NossoNumero;   // as the line writes it
    qint64 Chave = 0;      // the sequence stored as NOSSONUMERO
    QString Ocorrencia;    // 109-110
    QDate Data;            // 111-116
    Decimal ValorTitulo;   // 153-165
    Decimal Abatimento;    // 228-240
    Decimal Desconto;      // 241-253
    Decimal Pago;          // 254-266
    Decimal Juro;          // 267-279
};

class TTarvoRemDestCNAB400Linha : public TTarvoRemDestCNAB400 {
public:
    void Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo, const QString& ATipoCobranca,
             const QDate& ADataBaixa) override;

protected:
    // The bank code the header carries at 77-79 (and whose cash accounts
    // hold the titles).
    virtual int BancoRetorno() const = 0;
    // Refusals of the arguments, before the file is opened.
    virtual void VerificarArgumentosRetorno(const QString& ATipoCobranca) { Q_UNUSED(ATipoCobranca); }
    // The our-number of a detail line: its text and the sequence it holds.
    virtual void LerNossoNumero(const TnLinhaRetorno& linha, const QString& ATipoCobranca, QString& texto,
                                qint64& chave) = 0;
    // ValorCR of a line whose title is not found.
    virtual Decimal ValorNaoLocalizado(const TnDetalheRetorno400& d) const { return d.Pago; }
    // CodigoBanco of the rows.
    virtual int CodigoBancoLinha() const { return 0; }
};
