// Invoice print data: the selection of invoices (range, issue date,
// cancelled ones) and their items in order, the taxes due of the clients'
// companies, the previous balance in total and per invoice, the partial
// receipt, the queries refreshed across runs of one instance, progress
// through the calling report, and the invoice printout.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteDadosImpNotaFiscal.h"
#include "ui/nFrmRegistroBase.h"

namespace {

TEST_F(TDadosImpNotaTeste, ImpressaoDeTresNotas)
{
    for (int s = 2; s <= 3; ++s) Item("A", 10, s, s, "10.00");
    InserirContaReceber(1, "9-1", {{"DATAVCTOCR", QDate(2024, 2, 10)}, {"VALORCR", "80.00"}});
    Imposto(1, 1, 1, QDate(2024, 3, 20), "50.00");
    InserirLinha("IMPOSTO", {{"CODIGOIMPOSTO", 1708}, {"VARIACAOIMPOSTO", 6}, {"DESCRIMPOSTO", "IRRF"}});
    TTarvoRRImpressaoNotaFiscal rel;
    rel.SetParam("pCodigoEscrit", "1");
    rel.SetParam("pSerie", "A");
    rel.SetParam("pNotaInicial", "10");
    rel.SetParam("pNotaFinal", "12");
    rel.SetParam("pListarImpostos", "2");
    const QList<TnPaginaNotaFiscal> paginas = rel.MontarPaginas();
    ASSERT_EQ(paginas.size(), 3);
    const TnPaginaNotaFiscal& a10 = paginas[0];
    EXPECT_EQ(a10.Numero, "10");
    EXPECT_EQ(a10.Escritorio.value(0), "Contábil Um");
    EXPECT_EQ(a10.Cliente.value(0), "Cliente Dez");
    QStringList itens;
    for (const auto& i : a10.Itens) itens << i.Descricao + u'=' + i.Total;
    EXPECT_EQ(itens, (QStringList{"Serviço 3=10,00", "Serviço 2=10,00", "Serviço 1=100,00"}));
    EXPECT_EQ(a10.Impostos, (QList<QPair<QString, QString>>{{"IRRF", "15,00"}}));
    EXPECT_EQ(a10.SaldoAnterior, Decimal::fromString("80.00"));
    ASSERT_EQ(a10.ImpostosDevidos.size(), 1);
    EXPECT_EQ(a10.ImpostosDevidos[0].value(3), "50,00");

    const QString arq = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("notas.pdf"));
    QFile::remove(arq);
    EXPECT_EQ(rel.GerarPdf(arq), 3);
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    int n = 0;
    for (auto it = QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")).globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next()) ++n;
    EXPECT_EQ(n, 3);
    // The forms print the invoice through it.
    EXPECT_TRUE(TnFrmRegistroBase::TemImpressao(TTarvoRRImpressaoNotaFiscal::Nome()));
}

} // namespace
