#pragma once
// Banrisul (bank 41), CNAB 400 with the payer detail: after each title, the
// items of its service invoice and the taxes retained on it, three lines a
// record, to be printed on the back of the payer's boleto. Return files of
// Banrisul are read by the Banrisul 400 layout.
#include "remittance/TarvoRemDestCNAB400_U.h"

class TTarvoRemDestBANRISULSacado : public TTarvoRemDestCNAB400 {
public:
    // The message records of the current title (Registro), numbered from
    // `sequencia`: none when its document has no series.
    QStringList MontarDetalhamento(int sequencia);
    // The items ("description observation R$ value", each at most 90
    // characters) and the retained taxes of an office's invoice.
    void CarregarDetalhamento(int codigoEscrit, const QString& serie, const QString& numero);

    QStringList FItens;
    Decimal FImpostosRetidos;
    QString FInscrFederal;   // the office establishment's CNPJ
    Decimal FTotal;          // sum of the titles written

    // An amount as the lines print it: "1234,50".
    static QString ValorTexto(const Decimal& valor);

protected:
    void PrepararArgumentos(TnArgsRemessa& a) override;
    QString MontarHeader(const TnArgsRemessa& a, qint64 numeroArquivo) override;
    QStringList MontarDetalhe(const TnArgsRemessa& a) override;
    QString MontarTrailer(const TnArgsRemessa& a) override;

private:
    QString m_taxaMulta;       // 322-324, blank when none
    QString m_diasProtesto;    // 370-371, blank when none
};
