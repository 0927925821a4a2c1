// The office registration: an office is a person of the suite, registered
// first under the same code.
#include "nTestes.h"
#include "cadastros/KestuDMEscritorio_U.h"
#include "core/nRegistro.h"

namespace {

class EscritorioTeste : public TnTesteBanco {};

// The same save is tried with a code that has no person, with one that has, and again without a
// person in import mode.
TEST_F(EscritorioTeste, EscritorioSemPessoaERecusado)
{
    // Person 1 is the only one registered, so codes 2 and 3 are offices without a person.
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 1}, {"NOME", "ESCRITORIO MODELO"}});
    auto* dm = CriarDMNovoComo<TKestuDMEscritorio>(QStringLiteral("TKestuDMEscritorio"));
    ASSERT_NE(dm, nullptr);
    TnDMGuard guarda(dm);
    dm->Abrir();
    // Returns the message of the save, or "<nada foi lançado>" when nothing was thrown. Cancelar
    // follows in both cases, so a refused record is not still being edited at the next Append.
    const auto gravar = [&](int codigo) {
        dm->nClientDataSet->Append();
        dm->Campo(QStringLiteral("CODIGOESCRIT"))->SetValue(codigo);
        dm->Campo(QStringLiteral("NOMEESCRIT"))->SetValue(QStringLiteral("Escritório"));
        const QString erro = MensagemDe([&] { dm->Gravar(); });
        dm->Cancelar();
        return erro;
    };
    EXPECT_EQ(gravar(2), TKestuDMEscritorio::KestuSEscritorioSemPessoa().arg(2));
    EXPECT_TRUE(TKestuDMEscritorio::KestuSEscritorioSemPessoa().contains(QStringLiteral("cadastre primeiro a pessoa")));
    EXPECT_EQ(Contar(QStringLiteral("ESCRITORIO")), 0);
    EXPECT_EQ(gravar(1), QStringLiteral("<nada foi lançado>"));
    EXPECT_EQ(Contar(QStringLiteral("ESCRITORIO"), QStringLiteral("CODIGOESCRIT = 1")), 1);

    // An import brings offices and people in any order.
    dm->SetImportacao(true);
    // Code 3 has no person either, but in import mode it is accepted, which leaves offices 1 and
    // 3.
    EXPECT_EQ(gravar(3), QStringLiteral("<nada foi lançado>"));
    EXPECT_EQ(Contar(QStringLiteral("ESCRITORIO")), 2);
}

} // namespace
