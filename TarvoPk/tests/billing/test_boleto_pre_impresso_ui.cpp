// Pre-printed boleto run: the switches that renumber receivables and clear
// the barcode of a former graphic boleto, the counter that lives as long as
// the process object, our-numbers another receivable holds, the payer
// address, the order, typed bounds refused by name, the run in one
// transaction, the form resource, and the pre-printed boleto report.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteBoletoPreImpresso.h"


namespace {

TEST_F(TBoletoPreImpressoTeste, RelatorioPosicoesDasConfiguracoesEPdf)
{
    Receber("1");
    Receber("2");
    Receber("3");
    const QString ini = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("preimpresso.ini"));
    QFile::remove(ini);
    {
        QSettings config(ini, QSettings::IniFormat);
        config.setValue("BoletoPreImpresso/Sacado", "12.5;130");
        config.setValue("BoletoPreImpresso/EstadoSacado", "");
    }
    QSettings config(ini, QSettings::IniFormat);
    m_rel->LerPosicoes(config);
    m_rel->ExecutarProcesso();
    Registros()->First();
    QMap<QString, QPointF> lugares;
    QMap<QString, QString> textos;
    for (const auto& i : m_rel->ItensDoRegistro()) {
        lugares.insert(i.Campo, i.Posicao);
        textos.insert(i.Campo, i.Texto);
    }
    EXPECT_EQ(lugares.value("Sacado"), QPointF(12.5, 130));
    EXPECT_EQ(textos.value("Sacado"), "Beta Cliente");
    EXPECT_FALSE(textos.contains("EstadoSacado"));
    EXPECT_EQ(lugares.value("DataVencimento"), TnrwBoletoPreImpresso::PosicoesPadrao().value("DataVencimento"));
    EXPECT_EQ(textos.value("DataVencimento"), "10/03/2025");
    EXPECT_EQ(textos.value("ValorDocumento"), "150,25");

    const QString arq = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("preimpresso.pdf"));
    QFile::remove(arq);
    EXPECT_EQ(m_rel->GerarPdf(arq), 3);
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    int n = 0;
    for (auto it = QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")).globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next()) ++n;
    EXPECT_EQ(n, 3);
}

} // namespace
