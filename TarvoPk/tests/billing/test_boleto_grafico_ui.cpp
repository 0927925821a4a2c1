// Graphic boleto run: selection and its bounds on both engines, the account
// checks, skipped receivables, our-numbers (kept, renumbered, never one
// another receivable of the office and account holds), write-back in one
// transaction, the boleto records with payer and office addresses, the
// hand-back to the report, and the PDF of the boleto report.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteBoletoGrafico.h"


namespace {

TEST_F(TBoletoGraficoTeste, PdfDeTresBoletosTemTresPaginas)
{
    Receber("1");
    Receber("2");
    Receber("3");
    const QString arq = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("boletos.pdf"));
    QFile::remove(arq);
    EXPECT_EQ(m_rel->GerarPdf(arq), 3);
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    const auto paginas = QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")).globalMatch(QString::fromLatin1(pdf));
    int n = 0;
    for (auto it = paginas; it.hasNext(); it.next()) ++n;
    EXPECT_EQ(n, 3);
}

} // namespace
