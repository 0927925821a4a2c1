// Documents of a transaction: held under code 0 while the transaction is new,
// stored in the transaction's own save (both or neither), their files read
// when asked; and the transaction view that leaves out what the user may not
// read.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteDocumentosTransacao.h"


namespace {

TEST_F(TesteDocumentosTransacao, ReciboEmPdfComNumeroValorEPessoa)
{
    TransacoesParaRecibo();
    const struct { int produto, acerto; const char* arquivo; QStringList trechos; } casos[] = {
        {2, 57, "ReciboTransacao57.pdf",
         {"RECIBO DE RECEBIMENTO", "Contábil Um",
          "Recebemos de 7 - Cliente Sete a importância de R$ 150,00 referente à transação Nº 57.", "Título 20/1: 150,00"}},
        {2, 58, "ReciboTransacao58.pdf",
         {"RECIBO DE PAGAMENTO", "Recebi(emos) de Contábil Um a importância de R$ 80,00 referente à transação Nº 58.",
          "9 - Fornecedor Nove", "Título 8/2: 80,00"}},
        {0, 58, "ReciboPagamento58.pdf", {"RECIBO DE PAGAMENTO", "9 - Fornecedor Nove", "80,00", "10/03/2024"}},
    };
    for (const auto& c : casos) {
        SetProduto(c.produto);
        const QString arquivo = QDir(PastaTemporariaTestes()).filePath(QString::fromLatin1(c.arquivo));
        QFile::remove(arquivo);
        int paginas = -1;
        m_dp->OnImprimirRecibo = [&](TnImpressaoRelatorio& r) { paginas = r.GerarPdf(arquivo); };
        ASSERT_TRUE(m_dp->AbrirTransacao(1, c.acerto, 0, QDate(2024, 3, 10), 0, QString()));
        m_dp->Botao("btnImprimirRecibo")->Acao();
        m_dp->Cancelar();
        EXPECT_EQ(paginas, 1) << c.arquivo;
        ASSERT_TRUE(QFile::exists(arquivo)) << c.arquivo;
        const QString texto = TextoDoPdf(arquivo);
        if (texto.isEmpty()) GTEST_SKIP() << "pdftotext not available";
        for (const QString& trecho : c.trechos) EXPECT_TRUE(texto.contains(trecho)) << trecho.toStdString() << "\n" << texto.toStdString();
    }
}

} // namespace
