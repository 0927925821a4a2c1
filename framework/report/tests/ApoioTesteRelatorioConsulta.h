/*
 * Supplies a dataset with known contents and the text of a written PDF, so that a printout can be
 * compared with the rows behind it. Preencher declares the fields, creates the dataset and appends
 * the rows. TextoDoPdf runs the pdftotext program, which must be installed for it to return text.
 */
#pragma once
// What test_relatorio_consulta.cpp and test_relatorio_consulta_ui.cpp share.
#include <gtest/gtest.h>
#include "report/nrwRelatorioConsulta.h"
#include "data/nClientDataSet.h"
#include "nTestes.h"
#include <QDir>
#include <QProcess>
#include <QRegularExpression>

namespace {

inline QString TextoDoPdf(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    // An empty text also stands for a program that did not start or did not end within 30 seconds,
    // so a failed comparison may come from the tool and not from the PDF.
    return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// `linhas` rows: a code, a name and a value of 1,50 each; `largas` adds wide
// text columns.
void Preencher(TnClientDataSet& ds, int linhas, bool largas = false)
{
    ds.AddField(QStringLiteral("CODIGO"), TnFieldType::Integer)->DisplayLabel = QStringLiteral("Código");
    ds.AddField(QStringLiteral("NOME"), TnFieldType::String, 60)->DisplayLabel = QStringLiteral("Nome");
    TnField* valor = ds.AddField(QStringLiteral("VALOR"), TnFieldType::Decimal, 2);
    valor->DisplayLabel = QStringLiteral("Valor");
    valor->DisplayFormat = QStringLiteral("#,##0.00");
    // Two decimals like VALOR, but no thousands group in the format, so ColunaMonetaria refuses it
    // and the column gets no sum.
    TnField* taxa = ds.AddField(QStringLiteral("TAXA"), TnFieldType::Decimal, 2);
    taxa->DisplayLabel = QStringLiteral("Taxa (%)");
    taxa->DisplayFormat = QStringLiteral("##0.00");
    if (largas)
        for (int i = 1; i <= 3; ++i)
            ds.AddField(QStringLiteral("OBS%1").arg(i), TnFieldType::String, 60)->DisplayLabel = QStringLiteral("Observação %1").arg(i);
    // Filled in each row but not visible, so Colunas leaves it out and its text must not turn up
    // in a printout.
    ds.AddField(QStringLiteral("OCULTO"), TnFieldType::String, 10)->Visible = false;
    ds.CreateDataSet();
    for (int i = 1; i <= linhas; ++i) {
        ds.Append();
        ds.FieldByName(QStringLiteral("CODIGO"))->SetValue(i);
        ds.FieldByName(QStringLiteral("NOME"))->SetValue(QStringLiteral("PESSOA %1").arg(i));
        // Makes the expected total easy to work out: three rows give 4.50.
        ds.FieldByName(QStringLiteral("VALOR"))->SetAsDecimal(D("1.50"));
        ds.FieldByName(QStringLiteral("TAXA"))->SetAsDecimal(D("2.00"));
        ds.FieldByName(QStringLiteral("OCULTO"))->SetValue(QStringLiteral("SEGREDO"));
        if (largas)
            for (int c = 1; c <= 3; ++c)
                ds.FieldByName(QStringLiteral("OBS%1").arg(c))->SetValue(QStringLiteral("texto longo da observação número %1 da linha").arg(c));
        ds.Post();
    }
}

} // namespace
