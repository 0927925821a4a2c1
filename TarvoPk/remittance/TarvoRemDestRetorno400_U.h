#pragma once
// What the CNAB 400 layouts of Bancoob, Bradesco, Itaú, Banrisul and CEF
// share on the return side: the receivables a return file names loaded at
// once (in chunks of bound values, among the cash accounts of the file's
// bank), the occurrences that settle a title, and the posting of the rows.
#include "remittance/TarvoRemDestCNAB400_U.h"
#include <QHash>
#include <QList>
#include <QStringList>

// A receivable found by its our-number.
struct TnContaRetorno400 {
    int CodigoEscrit = 0, CodigoCliente = 0, CodigoCaixaConta = 0;
    Decimal ValorCR;
    QString NumeroDctoCR, RazaoSocialCliente, Nome;
};

class TTarvoRemDestRetorno400 : public TTarvoRemDestCNAB400 {
public:
    // How many our-numbers one query of the return binds.
    static constexpr int TamanhoLoteChaves = 100;

protected:
    // The receivables whose NOSSONUMERO is one of `nossosNumeros`, of the
    // cash accounts of bank `banco` and of the offices `codigoEscrit` names
    // (blank: every office). An our-number held by several receivables is
    // answered by the first by office and document.
    static QHash<qint64, TnContaRetorno400> CarregarContas(const QList<qint64>& nossosNumeros, int banco,
                                                          const QString& codigoEscrit);

    // A row of a receivable found whose occurrence does not settle it: not
    // posted (status 3), told with its line and code.
    void RecusarOcorrencia(const QString& arquivo, int linha, const QString& ocorrencia, const QString& documento);

    // Posts the rows added, then takes the data module's messages and
    // receipt errors.
    void PostarRetorno();

    // Positions a-b trimmed, read as a whole number: blanks give 0; any
    // other character but digits stops the reading naming the field.
    static qint64 InteiroAparado(const TnLinhaRetorno& ln, int a, int b, const QString& nome);
    // "ddmmyy" read in the century 2000; blanks or zeros: no date.
    static QDate DataDDMMAASeculo20(const TnLinhaRetorno& ln, int a, int b, const QString& nome);
};
