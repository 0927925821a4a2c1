// The rows of a return kept on disk as they are posted: read back in order,
// every field as it was written, as many times as asked, and more rows may
// follow a reading.
#include "remessa/nRemessaDados.h"
#include <gtest/gtest.h>

namespace {

// A row with every kind of field filled, told apart by `n`.
TnRegistroRemessa Linha(int n)
{
    TnRegistroRemessa r;
    r.CodigoBanco = 748;
    r.TipoInscr = n % 7;
    r.InscrFederal = QStringLiteral("12.345.678/0001-95");
    r.NumeroAgencia = 1234;
    r.NumeroConta = 9876543210LL + n;
    r.DigitoConta = QStringLiteral("X");
    r.NomeEscrit = QStringLiteral("Escritório Ação €");
    r.CodigoEscrit = n;
    r.ValorCR = Decimal::fromString(QStringLiteral("-99999999999.9999999999"));
    r.NossoNumero = QString::number(100000 + n);
    r.NumeroDctoCR = QStringLiteral("D%1").arg(n);
    r.DataVctoCR = QDate(2024, 3, 10).addDays(n);
    r.DataEmissaoCR = QDate();
    r.TaxaJuroConta = Decimal::fromString(QStringLiteral("0.01"));
    r.TaxaMultaConta = Decimal(n);
    r.RazaoSocialCliente = QString(300, QChar(u'ç'));
    r.NumEnderCliente = -n;
    r.TarifaBancaria = Decimal::fromString(QStringLiteral("1234567890123456.78"));
    r.CodigoCaixaConta = 7;
    r.MunicEscrit = QStringLiteral("Florianópolis");
    return r;
}

bool Iguais(const TnRegistroRemessa& a, const TnRegistroRemessa& b)
{
    return a.CodigoBanco == b.CodigoBanco && a.TipoInscr == b.TipoInscr && a.InscrFederal == b.InscrFederal &&
           a.NumeroAgencia == b.NumeroAgencia && a.NumeroConta == b.NumeroConta && a.DigitoConta == b.DigitoConta &&
           a.NumeroConvenio == b.NumeroConvenio && a.NomeEscrit == b.NomeEscrit && a.CodigoEscrit == b.CodigoEscrit &&
           a.ValorCR == b.ValorCR && a.NossoNumero == b.NossoNumero && a.NumeroDctoCR == b.NumeroDctoCR &&
           a.DataVctoCR == b.DataVctoCR && a.DataEmissaoCR == b.DataEmissaoCR && a.TaxaJuroConta == b.TaxaJuroConta &&
           a.TaxaMultaConta == b.TaxaMultaConta && a.RazaoSocialCliente == b.RazaoSocialCliente &&
           a.NumEnderCliente == b.NumEnderCliente && a.TarifaBancaria == b.TarifaBancaria &&
           a.DescontoConta == b.DescontoConta && a.CodigoCaixaConta == b.CodigoCaixaConta && a.MunicEscrit == b.MunicEscrit;
}

QList<TnRegistroRemessa> Lidas(const TnListagemRemessa& l)
{
    QList<TnRegistroRemessa> lidas;
    l.Percorrer([&](const TnRegistroRemessa& r) { lidas << r; });
    return lidas;
}

} // namespace

TEST(ListagemRemessa, LidaDeVoltaEmOrdemCampoACampo)
{
    TnListagemRemessa l;
    EXPECT_TRUE(Lidas(l).isEmpty());
    // More rows than one block of the file holds.
    constexpr int kLinhas = 300;
    for (int n = 1; n <= kLinhas; ++n) l.Acrescentar(Linha(n));
    EXPECT_EQ(l.Quantidade(), kLinhas);
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        const QList<TnRegistroRemessa> lidas = Lidas(l);
        ASSERT_EQ(lidas.size(), kLinhas);
        for (int n = 1; n <= kLinhas; ++n) EXPECT_TRUE(Iguais(lidas[n - 1], Linha(n))) << n;
    }
    // Rows appended after a reading follow the others; Limpar starts anew.
    l.Acrescentar(Linha(kLinhas + 1));
    const QList<TnRegistroRemessa> lidas = Lidas(l);
    ASSERT_EQ(lidas.size(), kLinhas + 1);
    EXPECT_TRUE(Iguais(lidas.last(), Linha(kLinhas + 1)));
    EXPECT_EQ(lidas.last().RazaoSocialCliente.size(), 300);
    l.Limpar();
    EXPECT_EQ(l.Quantidade(), 0);
    EXPECT_TRUE(Lidas(l).isEmpty());
    l.Acrescentar(Linha(5));
    ASSERT_EQ(Lidas(l).size(), 1);
    EXPECT_TRUE(Iguais(Lidas(l).first(), Linha(5)));
}
