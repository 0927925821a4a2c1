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

namespace {

// An invoice list at its widest: an office column whose values are shorter
// than its caption, issue dates, long names, and money columns of millions
// (`dinheiro` of them) summed in the total line.
void PreencherNotas(TnClientDataSet& ds, int dinheiro, const QString& nome)
{
    ds.AddField(QStringLiteral("ESCRITORIO"), TnFieldType::Integer)->DisplayLabel = QStringLiteral("Escritório");
    ds.AddField(QStringLiteral("EMISSAO"), TnFieldType::Date)->DisplayLabel = QStringLiteral("Emissão");
    ds.AddField(QStringLiteral("NOME"), TnFieldType::String, 120)->DisplayLabel = QStringLiteral("Cliente");
    for (int c = 1; c <= dinheiro; ++c) {
        TnField* f = ds.AddField(QStringLiteral("VALOR%1").arg(c), TnFieldType::Decimal, 2);
        f->DisplayLabel = QStringLiteral("Valor %1").arg(c);
        f->DisplayFormat = QStringLiteral("#,##0.00");
    }
    ds.CreateDataSet();
    for (int i = 1; i <= 10; ++i) {
        ds.Append();
        ds.FieldByName(QStringLiteral("ESCRITORIO"))->SetValue(1);
        ds.FieldByName(QStringLiteral("EMISSAO"))->SetAsDate(QDate(2026, 11, 1));
        ds.FieldByName(QStringLiteral("NOME"))->SetValue(nome);
        for (int c = 1; c <= dinheiro; ++c) ds.FieldByName(QStringLiteral("VALOR%1").arg(c))->SetAsDecimal(D("1234567.89"));
        ds.Post();
    }
}

} // namespace

// Every value, caption and total prints whole: the columns take the width of
// their widest text, and a report wider than the page shrinks its font or
// wraps its long texts rather than cutting them.
TEST(RelatorioConsulta, ValoresECabecalhosSaemInteiros)
{
    const QString curto = QStringLiteral("ESCRITÓRIO CONTÁBIL MODELO LTDA");
    const QString longo = QStringLiteral("ASSOCIAÇÃO DOS PRODUTORES RURAIS E COMERCIANTES DO VALE DO RIO GRANDE DE MINAS GERAIS");
    const struct {
        const char* caso;
        int dinheiro;
        QString nome;
    } casos[] = {
        {"poucas colunas", 1, curto},
        {"nome longo", 2, longo},
        {"muitas colunas de milhões", 14, curto},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        TnClientDataSet ds;
        PreencherNotas(ds, k.dinheiro, k.nome);
        TnrwRelatorioConsulta r(&ds);
        r.Titulo = QStringLiteral("Notas Fiscais");
        const QString arquivo = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("consulta_inteiros.pdf"));
        ASSERT_EQ(r.GerarPdf(arquivo), 1);
        const QString texto = TextoDoPdf(arquivo);
        ASSERT_FALSE(texto.isEmpty()) << "pdftotext";
        // pdftotext -layout keeps each printed line; a cell cut or elided
        // loses the whole token below
        const QStringList palavras = texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        auto vezes = [&](const QString& t) { return palavras.count(t); };
        EXPECT_EQ(vezes(QStringLiteral("Escritório")), 1) << texto.toStdString();
        EXPECT_EQ(vezes(QStringLiteral("Emissão")), 1) << texto.toStdString();
        EXPECT_EQ(vezes(QStringLiteral("01/11/2026")), 10) << texto.toStdString();
        EXPECT_EQ(vezes(QStringLiteral("1.234.567,89")), 10 * k.dinheiro) << texto.toStdString();
        EXPECT_EQ(vezes(QStringLiteral("12.345.678,90")), k.dinheiro) << texto.toStdString();
        // every word of the name, as often as the rows
        for (const QString& w : k.nome.split(u' ')) EXPECT_EQ(vezes(w), 10 * k.nome.split(u' ').count(w)) << w.toStdString();
        EXPECT_FALSE(texto.contains(QChar(0x2026))) << "elided text";
    }
}
