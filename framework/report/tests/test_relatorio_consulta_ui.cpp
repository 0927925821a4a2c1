// The printout of a consult view: every row once, the column titles on each
// page, the money columns summed, and a report too wide for a portrait page
// turned to landscape.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteRelatorioConsulta.h"


TEST(RelatorioConsulta, LinhasEmVariasPaginasComTitulosETotal)
{
    TnClientDataSet ds;
    Preencher(ds, 120);
    TnrwRelatorioConsulta r(&ds);
    r.Titulo = QStringLiteral("Pessoas");
    r.Selecao = {QStringLiteral("Escritório: 0001 - MODELO")};
    const QString arquivo = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("consulta_paginas.pdf"));
    const int paginas = r.GerarPdf(arquivo);
    EXPECT_GE(paginas, 2);
    const QString texto = TextoDoPdf(arquivo);
    ASSERT_FALSE(texto.isEmpty()) << "pdftotext";
    // form feeds part the pages: each starts with the title and the columns
    const QStringList porPagina = texto.split(u'\f', Qt::SkipEmptyParts);
    int comConteudo = 0;
    for (const QString& pg : porPagina) {
        if (pg.trimmed().isEmpty()) continue;
        ++comConteudo;
        EXPECT_TRUE(pg.contains(QStringLiteral("Pessoas")));
        EXPECT_TRUE(pg.contains(QStringLiteral("Código")) && pg.contains(QStringLiteral("Valor")));
    }
    EXPECT_EQ(comConteudo, paginas);
    EXPECT_EQ(texto.count(QStringLiteral("Escritório: 0001 - MODELO")), 1);
    for (int i : {1, 60, 120})
        EXPECT_EQ(texto.count(QRegularExpression(QStringLiteral("PESSOA %1\\b").arg(i))), 1) << i;
    // the money column is summed; the rate is not; a hidden column is not printed
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Total\\s+180,00")).match(texto).hasMatch()) << texto.right(600).toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("240,00")));
    EXPECT_FALSE(texto.contains(QStringLiteral("SEGREDO")));
    EXPECT_TRUE(texto.contains(QStringLiteral("120 registros")));
}

TEST(RelatorioConsulta, ColunasLargasViramAPaginaDeLado)
{
    for (bool largas : {false, true}) {
        SCOPED_TRACE(largas ? "largas" : "estreitas");
        TnClientDataSet ds;
        Preencher(ds, 3, largas);
        TnrwRelatorioConsulta r(&ds);
        r.Titulo = QStringLiteral("Pessoas");
        const QString arquivo = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("consulta_lado.pdf"));
        ASSERT_EQ(r.GerarPdf(arquivo), 1);
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {arquivo});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"))
                                              .match(QString::fromUtf8(p.readAllStandardOutput()));
        ASSERT_TRUE(m.hasMatch());
        EXPECT_EQ(m.captured(1).toDouble() > m.captured(2).toDouble(), largas);
    }
}
