// The state of a docked panel: what it declares, what its actions run and
// when, and names it does not declare.
#include "nTestes.h"
#include "registration/nPainelDocado.h"
#include "core/nExceptions.h"

namespace {

// Checks a panel built from a definition that starts hidden, with one total item and one action.
// The test attaches a counter to the action and follows it as the panel is shown and the action
// disabled, then writes and reads the item's text by name. Names missing from the definition raise
// an error that quotes the panel and the name.
TnPainelDef DefPainelTotais()
{
    TnPainelDef d;
    d.Nome = QStringLiteral("pnlTotais");
    d.Visivel = false;
    TnItemPainelDef total;
    total.Nome = QStringLiteral("Total");
    total.Tipo = TnTipoItemPainel::Total;
    d.Itens << total;
    d.Acoes << TnAcaoPainelDef{QStringLiteral("actSomar"), QStringLiteral("Somar"), QString(), QStringLiteral("F9")};
    return d;
}

TEST(PainelDocado, AcaoSoRodaComOPainelVisivelEHabilitada)
{
    TnPainelDocado p(DefPainelTotais());
    int vezes = 0;
    // Attached as ACTSOMAR and run as actSomar: names match in any case, as "total" and "Total" do
    // below.
    p.SetAcao(QStringLiteral("ACTSOMAR"), [&] { ++vezes; });
    p.ExecutarAcao(QStringLiteral("actSomar"));
    EXPECT_EQ(vezes, 0); // declared hidden
    p.SetVisivel(true);
    p.ExecutarAcao(QStringLiteral("actSomar"));
    EXPECT_EQ(vezes, 1);
    // The panel is still visible, so only this flag keeps the counter at 1.
    p.AcaoPorNome(QStringLiteral("actSomar")).Habilitada = false;
    p.ExecutarAcao(QStringLiteral("actSomar"));
    EXPECT_EQ(vezes, 1);

    p.SetTexto(QStringLiteral("total"), QStringLiteral("1.234,56"), true);
    EXPECT_EQ(p.Texto(QStringLiteral("Total")), QStringLiteral("1.234,56"));
    EXPECT_TRUE(p.ItemPorNome(QStringLiteral("Total")).Destaque);
    EXPECT_EQ(MensagemDe([&] { p.SetTexto(QStringLiteral("Saldo"), QString()); }),
              QStringLiteral("O painel \"pnlTotais\" não declara \"Saldo\"."));
    EXPECT_EQ(MensagemDe([&] { p.ExecutarAcao(QStringLiteral("actSubtrair")); }),
              QStringLiteral("O painel \"pnlTotais\" não declara \"actSubtrair\"."));
}

} // namespace
