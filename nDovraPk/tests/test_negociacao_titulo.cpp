// The title dialog of a negotiation: set-up from the current title, the
// checks of fine, rate and discount, the run (interest on nominal + fine,
// total and difference) and the write-back on every close.
#include "nTestes.h"
#include "negociacao/nDovraDPNegociacaoTitulo_U.h"
#include "transacoes/Negociacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include <memory>

// Declared by hand with C linkage; the fixture calls it before creating the dialog and ignores the
// text it returns.
extern "C" const char* nPacote_nDovraPk();

namespace testeNegociacaoTitulo {

// Each test starts from one negotiated title in the TnNegociacao singleton and a dialog already
// configured from it. The singleton outlives a test, so it is cleared at both ends.
class TesteNegociacaoTitulo : public TnTesteBanco {
protected:
    // The order matters: the singleton gets its date and current title before the dialog is
    // configured, because the panel takes its values from there.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPk();
        TnNegociacao& n = TnNegociacao::GetInstance();
        n.Clear();
        n.DataNegociacao = QDate(2024, 3, 15);
        TnNegociacaoTitulos t;
        t.HashCode = 3;
        t.CodigoEscrit = 1;
        t.CodigoPessoaFin = 7;
        t.CodigoConta = 20;
        t.DataVencimento = QDate(2024, 2, 10);
        t.ValorNominal = D("100.00");
        t.Multa = D("2.00");
        // Nominal 100.00 plus fine 2.00, so the panel starts with a difference of 2.00.
        t.ValorTotal = D("102.00");
        n.TituloAtual = t;
        m_dlg = CriarDMNovoComo<TnDovraDPNegociacaoTitulo>(QStringLiteral("TnDovraDPNegociacaoTitulo"));
        // A fatal failure here leaves SetUp at once; the test body is then skipped, but TearDown
        // still runs, with an empty guard.
        ASSERT_NE(m_dlg, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dlg);
        m_dlg->AntesConfigurar(nullptr);
        m_dlg->DepoisConfigurar(nullptr);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the guard, the singleton, then the base fixture.
        m_guarda.reset();
        TnNegociacao::GetInstance().Clear();
        TnTesteBanco::TearDown();
    }
    TnParamItem& P(const char* nome) { return m_dlg->Param(QString::fromLatin1(nome)); }
    // Returns a reference to the live title, so a read after AoFecharForm sees what the dialog
    // wrote back.
    static const TnNegociacaoTitulos& Atual() { return TnNegociacao::GetInstance().TituloAtual; }

    TnDovraDPNegociacaoTitulo* m_dlg = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

TEST_F(TesteNegociacaoTitulo, PainelTomaOTituloAtual)
{
    EXPECT_EQ(P("pCodigoPessoaFin").GetAsInteger(), 7);
    EXPECT_EQ(P("pCodigoConta").GetAsInteger(), 20);
    EXPECT_EQ(P("pValorNegociar").GetAsDecimal(), D("100.00"));
    EXPECT_EQ(P("pDataVencto").GetAsDate(), QDate(2024, 2, 10));
    EXPECT_EQ(P("pDataNegociacao").GetAsDate(), QDate(2024, 3, 15));
    EXPECT_EQ(P("pMulta").GetAsDecimal(), D("2.00"));
    EXPECT_EQ(P("pValorTotal").GetAsDecimal(), D("102.00"));
    // Total minus nominal: 102.00 - 100.00.
    EXPECT_EQ(P("pDiferenca").GetAsDecimal(), D("2.00"));
    for (const char* n : {"pCodigoPessoaFin", "pCodigoConta", "pValorNegociar", "pDataVencto", "pDataNegociacao", "pValorTotal",
                          "pDiferenca", "pValorJuro"})
        EXPECT_FALSE(P(n).Enabled) << n;
    // Only these three are typed by the user; the fields above are shown but locked.
    for (const char* n : {"pMulta", "pTaxaJuro", "pDesconto"}) EXPECT_TRUE(P(n).Enabled) << n;
}

TEST_F(TesteNegociacaoTitulo, ValoresNegativosSaoRecusados)
{
    const struct {
        const char* param;
        const char* valor;
        QString esperado;
    } casos[] = {
        {"pMulta", "-0,01", nDovraSMultaNegativa},
        {"pTaxaJuro", "-0,50", nDovraSTaxaJurosNegativa},
        {"pDesconto", "-1,00", nDovraSDescontoNegativo},
        // Rounded to 2 decimals first: -0,001 is 0.
        {"pMulta", "-0,001", QStringLiteral("<nada foi lançado>")},
    };
    for (const auto& c : casos) {
        // All three fields go back to zero first, so a negative value left by the previous row
        // cannot cause this row's refusal.
        for (const char* n : {"pMulta", "pTaxaJuro", "pDesconto"}) P(n).SetValue(QStringLiteral("0,00"));
        P(c.param).SetValue(QString::fromLatin1(c.valor));
        EXPECT_EQ(MensagemDe([&] { m_dlg->ValidarDado(); }), c.esperado) << c.param << " " << c.valor;
    }
    // The fine still holds -0,001 from the last row, which rounds to 0, so the discount is the
    // only value left to refuse.
    P("pDesconto").SetValue(QStringLiteral("-1,00"));
    try {
        m_dlg->ValidarDado();
        ADD_FAILURE() << "no refusal";
    } catch (const EnParam& e) {
        EXPECT_EQ(e.ParamName(), QStringLiteral("pDesconto")) << "the refusal names its field";
    }
}

TEST_F(TesteNegociacaoTitulo, JuroSobreNominalMaisMultaEDevolucaoAoFechar)
{
    Decimal base, taxa;
    QDate negociacao, vencimento;
    // Replaces the interest calculation with a fixed 1.50 and records its arguments, so the totals
    // below don't depend on a rate formula. It holds references to the locals above and must not
    // run once the test body has returned.
    m_dlg->CalcularJuro = [&](const QDate& dn, const QDate& dv, const Decimal& b, const Decimal& t) {
        negociacao = dn;
        vencimento = dv;
        base = b;
        taxa = t;
        return D("1.50");
    };
    P("pMulta").SetValue(QStringLiteral("2,00"));
    P("pDesconto").SetValue(QStringLiteral("5,00"));
    P("pTaxaJuro").SetValue(QStringLiteral("1,257"));
    ASSERT_TRUE(m_dlg->ExecutarProcesso());
    // Nominal 100.00 + fine 2.00; the discount of 5.00 does not reduce the base.
    EXPECT_EQ(base, D("102.00"));
    EXPECT_EQ(taxa, D("1.257")) << "the rate goes in as typed";
    EXPECT_EQ(negociacao, QDate(2024, 3, 15));
    EXPECT_EQ(vencimento, QDate(2024, 2, 10));
    EXPECT_EQ(P("pValorJuro").GetAsString(), QStringLiteral("1,50"));
    // 100.00 + 2.00 + 1.50 - 5.00 = 98.50, and the difference is 98.50 - 100.00 = -1.50.
    EXPECT_EQ(P("pValorTotal").GetAsString(), QStringLiteral("98,50"));
    EXPECT_EQ(P("pDiferenca").GetAsString(), QStringLiteral("-1,50"));

    m_dlg->AoFecharForm();
    EXPECT_EQ(Atual().Juro, D("1.50"));
    EXPECT_EQ(Atual().ValorTotal, D("98.50"));
    EXPECT_EQ(Atual().Multa, D("2.00"));
    EXPECT_EQ(Atual().Desconto, D("5.00"));
    EXPECT_EQ(Atual().TaxaJuro, D("1.26")) << "stored rounded to 2 decimals";
    EXPECT_EQ(Atual().ValorNominal, D("100.00"));
    EXPECT_EQ(Atual().CodigoConta, 20);
}

TEST_F(TesteNegociacaoTitulo, FecharSemExecutarGuardaOQueOPainelMostra)
{
    P("pMulta").SetValue(QStringLiteral("3,00"));
    // Closed without ExecutarProcesso: the new fine is stored, but the total stays at 102.00
    // instead of becoming 103.00.
    m_dlg->AoFecharForm();
    EXPECT_EQ(Atual().Multa, D("3.00"));
    EXPECT_EQ(Atual().ValorTotal, D("102.00")) << "total and interest keep their previous values";
    EXPECT_EQ(Atual().Juro, D("0.00"));
}

} // namespace testeNegociacaoTitulo
