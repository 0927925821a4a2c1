// The receipts of received duplicates: documents, dates, order, progress.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteReciboDuplicata.h"
#include "ui/nFrmRegistroBase.h"

namespace {

// Prints the same receipts in three layouts and checks the page count of each PDF twice, by the
// value GerarPdf returns and by the page objects in the file. It also checks that the receipts
// registration offers each layout by name and that the form base knows how to print it.
TEST_F(ReciboDuplicataTeste, TresLeiautesEmPdf)
{
    InserirLinha(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Contábil Um"}});
    struct Caso { TTarvoRRReciboDuplicata::TnLeiaute leiaute; QString nome; int paginas; };
    // four receipts: three a page on the continuous form, one a page otherwise
    const Caso casos[] = {{TTarvoRRReciboDuplicata::Continuo, TTarvoRRReciboDuplicata::NomeContinuo(), 2},
                          {TTarvoRRReciboDuplicata::Grafico, TTarvoRRReciboDuplicata::NomeGrafico(), 4},
                          {TTarvoRRReciboDuplicata::Logotipo, TTarvoRRReciboDuplicata::NomeLogotipo(), 4}};
    // A second receipt of document 001 brings the total to four, so the continuous form needs a
    // second page: three receipts, then one.
    Recebido("001", 2, QDate(2024, 3, 20));
    // the receipts registration offers the three, each printed by its layout
    TnDMGuard recebimentos(CriarDMNovo(QStringLiteral("TTarvoDMContaRecebida")));
    auto* cadastro = dynamic_cast<TnDMClientDataSet*>(recebimentos.get());
    ASSERT_NE(cadastro, nullptr);
    const QStringList oferecidos = cadastro->Recurso().Relatorios;
    for (const Caso& c : casos) {
        EXPECT_TRUE(oferecidos.contains(c.nome, Qt::CaseInsensitive)) << c.nome.toStdString();
        TTarvoRRReciboDuplicata rel(c.leiaute);
        rel.SetParam(QStringLiteral("pCodigoEscrit"), QStringLiteral("1"));
        rel.SetParam(QStringLiteral("pDataInicial"), QStringLiteral("01/03/2024"));
        rel.SetParam(QStringLiteral("pDataFinal"), QStringLiteral("31/03/2024"));
        const QList<TnReciboDuplicata> recibos = rel.MontarRecibos();
        ASSERT_EQ(recibos.size(), 4);
        EXPECT_EQ(recibos[0].Escritorio, QStringLiteral("Contábil Um"));
        EXPECT_EQ(recibos[0].ValorRecebido, QStringLiteral("150,00"));
        const QString arq = QDir(PastaTemporariaTestes()).filePath(c.nome + QStringLiteral(".pdf"));
        // A file left by an earlier run must not pass for the one generated now.
        QFile::remove(arq);
        EXPECT_EQ(rel.GerarPdf(arq), c.paginas) << c.nome.toStdString();
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString pdf = QString::fromLatin1(f.readAll());
        int n = 0;
        // The character after "/Page" must not be "s", which keeps the "/Pages" tree node out of
        // the count. Reading as Latin-1 maps each byte to one character, so binary parts do not
        // disturb the search.
        for (auto it = QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")).globalMatch(pdf); it.hasNext(); it.next()) ++n;
        EXPECT_EQ(n, c.paginas) << c.nome.toStdString();
        EXPECT_TRUE(TnFrmRegistroBase::TemImpressao(c.nome)) << c.nome.toStdString();
    }
}

} // namespace
