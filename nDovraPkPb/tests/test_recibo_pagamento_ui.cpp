// The receipt of payments of payables: which payments the parameters select,
// the amounts shown, and the PDF with one receipt a page.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteReciboPagamento.h"


namespace {

TEST_F(TesteReciboPagamento, PdfUmReciboPorPagina)
{
    TTarvoRRReciboTransacaoPagamento r;
    Parametros(r, QStringLiteral("30"), {}, {}, {});
    const QString arq = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("ReciboPagamento.pdf"));
    QFile::remove(arq);
    EXPECT_EQ(r.GerarPdf(arq), 2);
    ASSERT_TRUE(QFile::exists(arq));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not available";
    QProcess proc;
    proc.start(pdftotext, {QStringLiteral("-layout"), arq, QStringLiteral("-")});
    ASSERT_TRUE(proc.waitForFinished(30000));
    const QString texto = QString::fromUtf8(proc.readAllStandardOutput());
    EXPECT_EQ(texto.count(QStringLiteral("RECIBO DE PAGAMENTO")), 2);
    EXPECT_TRUE(texto.contains(QStringLiteral("21,00")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Fornecedor Sete")));
    EXPECT_TRUE(texto.contains(QStringLiteral("02/03/2025")));
    // an empty selection writes no file
    TTarvoRRReciboTransacaoPagamento vazio;
    Parametros(vazio, QStringLiteral("32"), {}, {}, {});
    const QString nada = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("ReciboPagamentoVazio.pdf"));
    QFile::remove(nada);
    EXPECT_EQ(vazio.GerarPdf(nada), 0);
    EXPECT_FALSE(QFile::exists(nada));
}

} // namespace
