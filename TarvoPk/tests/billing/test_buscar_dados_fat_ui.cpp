// Billing data fetched from the time sheets.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteBuscarDadosFat.h"


namespace {

TEST_F(BuscarDadosFatTeste, RelatorioDeConferenciaEmPdf)
{
    Apontar(5, 1, 1, 1, 0, 0);   // ZETA, client 10
    Apontar(6, 2, 2, 1, 0, 0);   // ALFA, client 11
    Apontar(7, 1, 2, 1, 0, 0);   // no client
    const QString arquivo = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("conferencia.pdf"));
    QFile::remove(arquivo);
    ASSERT_EQ(Buscar(1, arquivo), QString());
    EXPECT_EQ(Dlg().Perguntas.first(), QStringLiteral("Deseja visualizar o relatório de conferência?"));
    EXPECT_TRUE(QFile::exists(arquivo));
    // by name ALFA comes first, by code ZETA
    for (const auto& [ordem, primeiro] : {std::pair{"RAZAOSOCIALCLIENTE;CODIGOCLIENTE;CODIGOSERVICOESCRIT", "11 - ALFA"},
                                          std::pair{"CODIGOCLIENTE;CODIGOSERVICOESCRIT", "10 - ZETA"}}) {
        TTarvoRRServVarGerado r(m_p->cdsServicoVariavel(), m_p->cdsServVarNaoGerado());
        r.Ordem = QString::fromLatin1(ordem);
        const QStringList linhas = r.Linhas();
        ASSERT_GE(linhas.size(), 4);
        EXPECT_TRUE(linhas[2].startsWith(QString::fromLatin1(primeiro))) << linhas[2].toStdString();
        EXPECT_TRUE(linhas.contains(QStringLiteral("Total Gerado: 120,00")));
        EXPECT_TRUE(linhas.last().startsWith(QStringLiteral("Empresa: 7  Estab.: 1")));
    }
}

} // namespace
