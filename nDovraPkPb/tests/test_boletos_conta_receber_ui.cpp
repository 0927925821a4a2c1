// Boletos and promissory notes of the receivable headers: issued with a new
// header, removed, recreated or created when the configuration changes,
// following an instalment's value and due date, one note per parcel, the
// print offer and the printouts, and the header's accounting in the first
// edition (a warning, the header stored).
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteBoletosContaReceber.h"


namespace {

TEST_F(TesteBoletosContaReceber, ImpressaoDosBoletosAbertosEDasPromissorias)
{
    QTemporaryDir dir;
    Dlg().Responder(1);
    NovoCabecalho({{"CODIGOEMPRESACFGBOLETO", 1}});
    ExecutarSQLDireto("update DOVRACONTARECEBER set SITUACAOREC = 3 where PARCELAREC = 3");
    TnImpressaoCabReceber imp = m_cab->PrepararImpressao();
    ASSERT_TRUE(imp.Relatorio);
    EXPECT_EQ(imp.Nome, QStringLiteral("FimraRRBoletoGrafico"));
    const QString pdf = dir.filePath(QStringLiteral("boletos.pdf"));
    EXPECT_EQ(imp.GerarPdf(pdf), 2);
    const QStringList paginas = PaginasPdfReceber(pdf);
    ASSERT_EQ(paginas.size(), 2);
    for (const char* t : {"23791.23405 90000.000001 01005.678907 4 96120000033333", "Cliente Sete", "12345678909", "333,33",
                          "31/01/2024", "Escritorio Modelo"})
        EXPECT_TRUE(paginas[0].contains(QString::fromUtf8(t))) << t << "\n" << paginas[0].toStdString();
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("29/02/2024")));

    // The print button after "Sim" hands out the same printout.
    QString impresso, codigos;
    TnDovraDMDovraContaReceberCab::ImpressaoSemTela = [&](TnImpressaoCabReceber& i) {
        impresso = i.Nome;
        codigos = i.Relatorio->Param(QStringLiteral("pCodigoBolRecibo")).GetAsString();
    };
    m_cab->Boletos();
    EXPECT_EQ(impresso, QStringLiteral("FimraRRBoletoGrafico"));
    EXPECT_EQ(codigos, QStringLiteral("1;2"));

    // Open instalments without boletos: nothing to print.
    ExecutarSQLDireto("update DOVRACONTARECEBER set CODIGOBOLETO = null");
    EXPECT_FALSE(m_cab->PrepararImpressao().Relatorio);

    // A promissory note prints its notes, one a page.
    m_cab->Excluir();
    Dlg().Responder(1);
    NovoCabecalho({{"TIPODOCCAB", 3}, {"CODIGORECEBERCAB", 11}});
    imp = m_cab->PrepararImpressao();
    ASSERT_TRUE(imp.Relatorio);
    EXPECT_EQ(imp.Nome, QStringLiteral("SulmaRRNotaPromissoria"));
    const QString notas = dir.filePath(QStringLiteral("notas.pdf"));
    EXPECT_EQ(imp.GerarPdf(notas), 3);
    const QStringList pagNotas = PaginasPdfReceber(notas);
    ASSERT_EQ(pagNotas.size(), 3);
    for (const char* t : {"NOTA PROMISSÓRIA Nº 1", "333,33", "31/01/2024", "Cliente Sete", "Escritorio Modelo"})
        EXPECT_TRUE(pagNotas[0].contains(QString::fromUtf8(t))) << t << "\n" << pagNotas[0].toStdString();
    EXPECT_TRUE(pagNotas[2].contains(QStringLiteral("333,34")));
}

} // namespace
