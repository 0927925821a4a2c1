#pragma once
// Readers of bank statement files, one per file kind, behind one interface.
//
// Kinds (the code the reconciliation screens hand over):
//   1 OFC, 2 OFX (1.x: SGML header and unclosed tags; 2.x: XML),
//   3 748, 4 041, 5 237, 6 027, 9 341, 10 399, 11 104: CNAB 240 statements
//     (segment E), the header's bank code checked against the kind;
//   7 and 8 (CNAB 200 of 237 and 341): no layout is available here; the file
//     is refused with a message saying so.
//
// Every reader gives the lines of the file in file order. The movement of a
// line is the bank's: a credit of the account -1, a debit 1; the value is
// never negative. A malformed file raises EnException naming the file, the
// line and the field, and gives nothing; so does an OFX file cut short (a
// transaction or the file left unclosed) and one without any transaction.
// A value with more integer digits than the reconciliation keeps (16) is
// malformed.
//
// CNAB 240 segment E fields (positions from 1, both ends included):
//   1-3 bank, 8 record type (0 file header, 3 detail), 14 segment,
//   143-150 posting date DDMMYYYY, 151-168 value with 2 decimals,
//   169 'D' debit / 'C' credit, 177-201 bank history, 202-240 document.
// Lines shorter than 240 characters are padded with blanks on the right.
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include <QDate>
#include <QList>
#include <QString>
#include <memory>

struct NSUITE_EXPORT TnLinhaExtratoLida {
    int Linha = 0;          // line of the file (1-based)
    QDate Data;
    Decimal Valor;          // never negative
    int TipoMov = -1;       // -1 credit, 1 debit
    QString Descricao;
    QString Documento;
    // What identifies the line inside its bank account: the bank, account
    // and transaction id of an OFX line; for a line without one, its date,
    // value, sign, document and occurrence (the n-th equal line of the file).
    // Lines of one file that carry the same transaction id (some banks
    // repeat them) are told apart by their date, value, sign, document and
    // occurrence among the lines of that id.
    QString Chave;
    // For a line whose transaction id the file repeats: the key the id alone
    // gives (bank, account and id), which a reconciliation stored before the
    // lines of that id were told apart holds for one of them. Empty else.
    QString ChaveDoBanco;
    // For a line whose transaction id the file holds once: the key it gets
    // in a file that repeats the id (the id, then its date, value, sign,
    // document and occurrence), under which a statement of an overlapping
    // period that repeated the id may have reconciled it. Empty else.
    QString ChaveDasRepetidas;
    // The line's transaction id as the file gives it (empty: none).
    QString IdBanco;
    // The id is no identity: "0", blank or the like, which a bank writes on
    // every line. The line's key is then that of a line without id; its
    // ChaveDoBanco (the id alone) and ChaveDasRepetidas (the id and what
    // the line holds) are the keys an earlier version stored it under, the
    // first of them taken only by the line whose date, sense, value and
    // document the stored line holds.
    bool IdDegenerado = false;
};

// Whether a transaction id identifies nothing: blank, or no letter and no
// digit but zeros ("0", "000", "0-0").
NSUITE_EXPORT bool IdExtratoDegenerado(const QString& id);

class NSUITE_EXPORT TnLeitorExtrato {
public:
    virtual ~TnLeitorExtrato() = default;
    // Reads the file; raises EnException on a malformed file.
    virtual QList<TnLinhaExtratoLida> Ler(const QString& caminho) const = 0;
    // The reader of a kind; raises EnException for an unknown kind.
    static std::unique_ptr<TnLeitorExtrato> Criar(int tipoArquivo);
    // The caption of a kind ("OFC", "341 Itaú - CNAB 240" ...); empty when unknown.
    static QString NomeTipo(int tipoArquivo);
    // The combo's list, "Name=value" in order of value.
    static QStringList NomesValoresTipos();
};

// A stable identity of at most 30 characters: a digest of the bank account
// (the chart account the statement is reconciled against) and the line's key.
NSUITE_EXPORT QString IdentidadeLinhaExtrato(int codigoConta, const QString& chave);
