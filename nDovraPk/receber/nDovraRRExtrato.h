#pragma once
// The printed client and supplier statements: the rows of the statement
// query for the report's parameters ("pDataInicial", "pDataFinal" as
// dd/MM/yyyy, "pCODIGOESCRIT", and the person codes "pCodigoCliente" or
// "pCodigoFornecedor"), in a table on A4 pages headed by the office's name
// and registration and the period, as a PDF of ours. Person header rows are
// printed in bold with their text across the first columns.
#include "report/nrwReport.h"
#include <QList>
#include <QStringList>
#include <memory>

class QPagedPaintDevice;

class TnDovraRRExtrato : public TnrwReport {
public:
    // One printed row: date, history, document, debit, credit, balance.
    struct TLinha {
        bool Cabecalho = false;
        QStringList Colunas;
    };
    // "nDovraRRExtratoCliente" or "nDovraRRExtratoFornecedor"; null for
    // another name.
    static std::unique_ptr<TnDovraRRExtrato> Criar(const QString& nome);

    QString Nome() const { return m_nome; }
    // Runs the statement query for the parameters and takes its rows.
    QList<TLinha> MontarLinhas();
    // The pages written (no file without a row).
    int GerarPdf(const QString& arquivo);
    int Desenhar(QPagedPaintDevice& dispositivo, const QList<TLinha>& linhas) const;

protected:
    TnDovraRRExtrato(QString nome, QString classeProcesso, QString paramPessoa, QString titulo);

private:
    QString m_nome, m_classe, m_paramPessoa, m_titulo;
    QString m_empresa, m_periodo;   // of the last rows made
};

class TnDovraRRExtratoCliente : public TnDovraRRExtrato {
public:
    TnDovraRRExtratoCliente();
};

class TnDovraRRExtratoFornecedor : public TnDovraRRExtrato {
public:
    TnDovraRRExtratoFornecedor();
};
