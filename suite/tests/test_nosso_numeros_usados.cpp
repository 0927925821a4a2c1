// The our-numbers a run must not give: held by another receivable, also when
// two receivables hold one number, and freed when its holder is renumbered.
#include "nTestes.h"
#include "boleto/nNossoNumerosUsados.h"

namespace {

TEST(NossoNumerosUsados, PrimeiroLivreParaCadaDocumento)
{
    TnNossoNumerosUsados u;
    u.Ocupar(5, "A");
    u.Ocupar(6, "B");
    u.Ocupar(7, "C");
    u.Ocupar(7, "D"); // one number held twice (data written elsewhere)
    EXPECT_EQ(u.PrimeiroLivre(5, "X"), 8);
    // A document's own number is free for it, unless another holds it too.
    EXPECT_EQ(u.PrimeiroLivre(5, "A"), 5);
    EXPECT_EQ(u.PrimeiroLivre(7, "C"), 8);
    EXPECT_EQ(u.PrimeiroLivre(7, "D"), 8);
    u.Liberar(7, "C");
    EXPECT_EQ(u.PrimeiroLivre(7, "D"), 7);
    EXPECT_EQ(u.PrimeiroLivre(7, "C"), 8);
    u.Liberar(7, "D");
    u.Liberar(6, "X"); // not its holder: nothing changes
    EXPECT_EQ(u.PrimeiroLivre(6, "X"), 7);
    u.Ocupar(5, "A"); // twice by the same document: still one holder
    u.Liberar(5, "A");
    EXPECT_FALSE(u.EmUsoPorOutro(5, "X"));
}

} // namespace
