#pragma once
// Account statements of an office's persons for a period: the clients' (the
// receivable instalments issued are debits, their receipts credits) and the
// suppliers' (the payable instalments issued are credits, their payments
// debits).
//
// The items come per person in code order: first an opening item, the
// balance of everything before the start date (debits less credits; nature
// "D" when it is zero or more, else "C", with the absolute value), then the
// movements of the period in date order (within a day the instalments issued
// before the write-offs). A person without an opening balance and without a
// movement in the period is left out.
//
// Item dataset columns, in this order (readers take them by position):
//   0 CODIGOESCRIT, 1 NOMEEMPRESA, 2 INSCRFEDERALEMPRESA (the office's name and
//   its establishment's federal registration), 3 person code, 4 person name,
//   5 DATA, 6 HISTORICO, 7 DOCUMENTO, 8 VALOR (never negative), 9 NATUREZA
//   ("D"/"C"), 10 CODIGOACERTO (settlement of a write-off, else 0),
//   11 header code of the instalment (0 on the opening item).
#include "nSuiteGlobal.h"
#include <QDate>
#include <QString>
#include <memory>

class TnClientDataSet;

class NSUITE_EXPORT TnExtratoPessoa {
public:
    virtual ~TnExtratoPessoa();
    // Reads the items again (the dataset is emptied first).
    void CarregarItens();
    TnClientDataSet& Itens() const { return *m_itens; }

    static QString HistoricoSaldoAnterior() { return QStringLiteral("Saldo Anterior"); }

protected:
    // Where the titles of one kind are kept.
    struct TnOrigemExtrato {
        QString Titulo;          // instalments table
        QString Baixa;           // write-offs table
        QString Sufixo;          // column ending of the instalment's fields ("REC")
        QString Cabecalho;       // header code column
        QString Parcela;         // instalment code column
        QString SeqBaixa;        // write-off sequence column
        QString NaturezaTitulo;  // nature of an instalment issued ("D"/"C")
        QString TextoBaixa;      // history of a write-off without its own ("Recebimento")
        QString ColunaPessoa, ColunaNomePessoa, ColunaCabecalhoItem;   // item column names
    };
    // `escritorio`: the office as text (0 when not a number); `pessoas`: codes
    // and ranges of persons ("1;3-5"), empty for all.
    TnExtratoPessoa(const QDate& inicio, const QDate& fim, const QString& escritorio, const QString& pessoas,
                    TnOrigemExtrato origem);

private:
    QDate m_inicio, m_fim;
    int m_escrit = 0;
    QString m_pessoas;
    TnOrigemExtrato m_origem;
    std::unique_ptr<TnClientDataSet> m_itens;
};

// Clients: receivable instalments (DOVRACONTARECEBER) and their receipts
// (DOVRACONTARECEBERBAIXA); header code CODIGORECEBERCAB.
class NSUITE_EXPORT TnExtratoCliente : public TnExtratoPessoa {
public:
    TnExtratoCliente(const QDate& inicio, const QDate& fim, const QString& escritorio, const QString& clientes);
};

// Suppliers: payable instalments (DOVRACONTAPAGAR) and their payments
// (DOVRACONTAPAGARBAIXA); header code CODIGOPAGARCAB.
class NSUITE_EXPORT TnExtratoFornecedor : public TnExtratoPessoa {
public:
    TnExtratoFornecedor(const QDate& inicio, const QDate& fim, const QString& escritorio, const QString& fornecedores);
};
