/*
 * Sets up receivables and their receipts around the limits of March 2024, runs the receipt process
 * over that month and turns the resulting rows into short texts that a test can compare as a list.
 * The rows are inserted before the module is created. Executar sets the parameters, runs the
 * process through p and walks its result dataset; the caller varies only the document list and the
 * office.
 */
#pragma once
// What test_recibo_duplicata.cpp and test_recibo_duplicata_ui.cpp share.
#include "nTestes.h"
#include "billing/TarvoDPGerarReciboDuplicata_U.h"
#include "report/nrwReport.h"
#include "billing/TarvoRRReciboDuplicata_U.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include "data/nField.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "registration/nDMClientDataSet.h"

namespace {

class ReciboDuplicataTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Alfa"}});
        InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", 20}, {"RAZAOSOCIALCLIENTE", "Beta"}});
        // The lowest document belongs to the higher client code, so sorting by client and sorting
        // by document give different lists.
        Receber("001", 20);
        Receber("002", 10);
        Receber("003", 10);
        Recebido("001", 1, QDate(2024, 3, 1));   // on the first limit
        Recebido("002", 1, QDate(2024, 3, 31));  // on the last limit
        // A second receipt of the same document: 002 has one receipt inside the month and one
        // outside, which shows whether the dates filter receipts or whole documents.
        Recebido("002", 2, QDate(2024, 4, 1));   // after the range
        Recebido("003", 1, QDate(2024, 3, 15));
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPGerarReciboDuplicata")));
        p = dynamic_cast<TTarvoDPGerarReciboDuplicata*>(m_dm->get());
        ASSERT_NE(p, nullptr);
    }
    void TearDown() override
    {
        // p refers to the module behind this guard and is not valid after this point. It goes
        // before the database it was opened on.
        m_dm.reset();
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    static void Receber(const char* dcto, int cliente)
    {
        // The amount matches the 150.00 written by Recebido, so each receipt covers its receivable
        // in full.
        InserirLinha(QStringLiteral("CONTARECEBER"),
                     {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", QString::fromLatin1(dcto)}, {"CODIGOCLIENTE", cliente},
                      {"DATAEMISSAOCR", QDate(2024, 2, 1)}, {"DATAVCTOCR", QDate(2024, 3, 1)}, {"VALORCR", "150.00"},
                      {"STATUSCR", 3}, {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 2, 1), QTime(8, 0))},
                      {"ORIGEMDADO", 2}});
    }
    static void Recebido(const char* dcto, int seq, const QDate& data)
    {
        // Office and document number tie the receipt to its receivable, so Receber has to be
        // called with the same dcto. seq tells apart several receipts of one document.
        InserirLinha(QStringLiteral("CONTARECEBIDA"),
                     {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", QString::fromLatin1(dcto)}, {"SEQCR", seq},
                      {"DATARCTOCR", data}, {"VALORRCTOCR", "150.00"}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(data, QTime(8, 0))}, {"ORIGEMDADO", 2}});
    }
    // "cliente nome documento dd/MM" per row, in the query's order.
    QStringList Executar(const QString& documentos, const QString& escrit = QStringLiteral("1"))
    {
        p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(escrit);
        // Fixed limits, first and last day included in the test data: the receipts of 01/03 and
        // 31/03 lie exactly on them.
        p->Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("01/03/2024"));
        p->Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("31/03/2024"));
        p->Param(QStringLiteral("pNumeroDcto")).SetAsString(documentos);
        EXPECT_TRUE(p->ExecutarProcesso());
        QStringList l;
        TnClientDataSet* q = p->FindDataSet(QStringLiteral("nSQLReciboDuplicata"));
        // No dataset gives an empty list, the same result as a run that found no rows.
        if (!q) return l;
        // The receipt of document 001 would read "20 Beta 001 01/03". The three texts are filled
        // in by a single arg call, so a % inside a name is not taken for a placeholder.
        for (q->First(); !q->Eof(); q->Next())
            l << QStringLiteral("%1 %2 %3 %4")
                     .arg(q->FieldByName(QStringLiteral("CODIGOCLIENTE"))->AsInteger())
                     .arg(q->FieldByName(QStringLiteral("RAZAOSOCIALCLIENTE"))->AsString(),
                          q->FieldByName(QStringLiteral("NUMERODCTOCR"))->AsString(),
                          q->FieldByName(QStringLiteral("DATARCTOCR"))->AsDate().toString(QStringLiteral("dd/MM")));
        return l;
    }
    TTarvoDPGerarReciboDuplicata* p = nullptr;
    std::unique_ptr<TnDMGuard> m_dm;
};

} // namespace
