#pragma once
// The receipt of a stored receipt or payment transaction, on paper and PDF:
// one receipt a page for each transaction of the office, of that operation
// type, dated within pDataInicial..pDataFinal (date texts; an empty end does
// not limit) and, when pCodigoAcerto is given, of that code. It says the
// transaction's number, date and value, the person of the titles it settled
// and what it settled.
#include "report/nrwReport.h"
#include <QList>
#include <QStringList>
#include <functional>

class QPagedPaintDevice;
class QWidget;

struct TnReciboTransacao {
    QString Escritorio, Numero, Data, Valor;
    // "code - name" of each person of the titles settled.
    QString Pessoa;
    // What was settled: "Título 20/3: 100,00" per title, or the histories of
    // the transaction's cash entries when it settled none.
    QStringList Referente;
};

class TnDovraRRReciboTransacao : public TnrwReport {
public:
    // 1 receipt, 2 payment.
    explicit TnDovraRRReciboTransacao(int finalidade);
    static QString NomeRecebimento() { return QStringLiteral("nDovraRRReciboTransacaoRecebimento"); }
    static QString NomePagamento() { return QStringLiteral("nDovraRRReciboTransacaoPagamento"); }
    QString Nome() const { return m_finalidade == 1 ? NomeRecebimento() : NomePagamento(); }
    int Finalidade() const { return m_finalidade; }

    QList<TnReciboTransacao> MontarRecibos();
    // The receipts as PDF; returns the pages written (no file without one).
    int GerarPdf(const QString& arquivo);
    // Through Qt's print dialog; false when cancelled or nothing to print.
    bool Imprimir(QWidget* pai);
    int Desenhar(QPagedPaintDevice& dispositivo, const QList<TnReciboTransacao>& recibos) const;

private:
    int m_finalidade;
};

// A receipt report ready to go out, handed to the transaction screen's print
// hook: its name, its parameters (Relatorio), and its pages to a PDF file or
// through the print dialog.
struct TnImpressaoRelatorio {
    QString Nome;
    TnrwReport* Relatorio = nullptr;
    std::function<int(const QString& arquivo)> GerarPdf;
    std::function<bool(QWidget* pai)> Imprimir;
};
