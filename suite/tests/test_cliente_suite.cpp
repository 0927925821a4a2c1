// What the client registry tells the modules: a client's write-off and the
// state of its address; the registration of the clients.
#include "nTestes.h"
#include "cadastros/nClienteSuite.h"
#include "core/nRegistro.h"
#include "registration/nDMClientDataSet.h"

namespace {

// Tests what other modules learn about a client and how a client record is filled and accepted.
// The first tests insert rows directly and read back the write-off and the state through small
// query helpers. The others drive the registration module as a form would: open, append, set
// fields, leave the code field, then save or cancel. A client shares its code with a person of the
// suite, so the person rows must exist before the module can copy from them or accept the code.
class ClienteSuiteTeste : public TnTesteBanco {};

TEST_F(ClienteSuiteTeste, BaixaDoCliente)
{
    Inserir("CLIENTE", {{"CODIGOCLIENTE", 1}, {"RAZAOSOCIALCLIENTE", "Baixado"},
                        {"DATABAIXACLIENTE", QDate(2024, 2, 29)}, {"OBSERVBAIXACLIENTE", "Mudou de escritório"}});
    Inserir("CLIENTE", {{"CODIGOCLIENTE", 2}, {"RAZAOSOCIALCLIENTE", "Ativo"}});
    const TnBaixaCliente baixado(1);
    EXPECT_TRUE(baixado.Baixado());
    EXPECT_EQ(baixado.DataBaixa(), QDate(2024, 2, 29));
    EXPECT_EQ(baixado.ObservBaixa(), QStringLiteral("Mudou de escritório"));
    // Client 2 exists without a write-off date and 99 has no row at all; both read as not written
    // off, without an exception.
    for (int codigo : {2, 99}) {
        const TnBaixaCliente b(codigo);
        EXPECT_FALSE(b.Baixado()) << codigo;
        EXPECT_TRUE(b.ObservBaixa().isEmpty()) << codigo;
    }
}

TEST_F(ClienteSuiteTeste, EstadoDoEnderecoPadraoAntesDoProprio)
{
    Inserir("CLIENTE", {{"CODIGOCLIENTE", 1}, {"RAZAOSOCIALCLIENTE", "A"}, {"SIGLAESTADO", "sp"}});
    Inserir("CLIENTE", {{"CODIGOCLIENTE", 2}, {"RAZAOSOCIALCLIENTE", "B"}, {"SIGLAESTADO", "SP"}});
    Inserir("CLIENTE", {{"CODIGOCLIENTE", 3}, {"RAZAOSOCIALCLIENTE", "C"}});
    Inserir("ENDERECO", {{"CODIGOENDERECO", 10}, {"SIGLAESTADO", "RS"}});
    Inserir("ENDERECO", {{"CODIGOENDERECO", 11}, {"SIGLAESTADO", "BA"}});
    Inserir("PESSOAENDERECO", {{"CODIGOPESSOAFIN", 2}, {"CODIGOENDERECO", 10}, {"PADRAO", "1"}});
    // An address that is not the default one does not count.
    Inserir("PESSOAENDERECO", {{"CODIGOPESSOAFIN", 1}, {"CODIGOENDERECO", 11}, {"PADRAO", "0"}});
    // Client 1 has just a non-default address, so its own state counts and sp comes back in
    // capitals. Client 2 has its own SP, but the default address wins with RS. Client 3 has
    // neither and gives an empty text.
    EXPECT_EQ(SiglaEstadoCliente(1), QStringLiteral("SP"));
    EXPECT_EQ(SiglaEstadoCliente(2), QStringLiteral("RS"));
    EXPECT_EQ(SiglaEstadoCliente(3), QString());
}

} // namespace

namespace {
class CadastroClienteTeste : public TnTesteBanco {};
}

// A client is a person of the suite: choosing the person names the client;
// a code that is no person is refused.
TEST_F(CadastroClienteTeste, ClienteEUmaPessoaDaSuite)
{
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 5}, {"NOME", "FULANO DE TAL LTDA"}, {"APELIDO", "FULANO"},
                                 {"TIPOINSCFEDERAL", 1}, {"INSCFEDERAL", "11.222.333/0001-81"}});
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 6}, {"NOME", "BELTRANO"}, {"TIPOINSCFEDERAL", 2}});
    // The guard owns the module for the whole test; dm is a borrowed view of it, and the cast
    // fails if the registered class is not a client data set module.
    TnDMGuard g(CriarDMNovo(QStringLiteral("TKestuDMCliente")));
    auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
    ASSERT_NE(dm, nullptr);
    dm->Abrir();
    dm->nClientDataSet->Append();
    dm->Campo(QStringLiteral("CODIGOCLIENTE"))->SetValue(5);
    // SetValue is followed by SairCampo to act as the user leaving the field, after which the
    // person's data must be in the record.
    dm->SairCampo(*dm->Campo(QStringLiteral("CODIGOCLIENTE")));
    EXPECT_EQ(dm->Campo(QStringLiteral("RAZAOSOCIALCLIENTE"))->AsString(), QStringLiteral("FULANO DE TAL LTDA"));
    EXPECT_EQ(dm->Campo(QStringLiteral("NOMEFANTASIACLIENTE"))->AsString(), QStringLiteral("FULANO"));
    EXPECT_EQ(dm->Campo(QStringLiteral("INSCRFEDERAL"))->AsString(), QStringLiteral("11.222.333/0001-81"));
    // The two tables number the inscription types the other way round: the person's 1 becomes 2
    // here, and the 2 of person 6 becomes 1 below. A straight copy would fail both checks.
    EXPECT_EQ(dm->Campo(QStringLiteral("TIPOINSCR"))->AsInteger(), 2); // CNPJ of the client registry
    dm->Gravar();
    EXPECT_EQ(Valor("select RAZAOSOCIALCLIENTE from CLIENTE where CODIGOCLIENTE = 5").toString(), QStringLiteral("FULANO DE TAL LTDA"));

    // a name typed first is kept; the person's CPF is the registry's 1
    dm->nClientDataSet->Append();
    // The name has to be set before the code, as the case is about a field already filled when the
    // person is looked up.
    dm->Campo(QStringLiteral("RAZAOSOCIALCLIENTE"))->SetAsString(QStringLiteral("OUTRO NOME"));
    dm->Campo(QStringLiteral("CODIGOCLIENTE"))->SetValue(6);
    dm->SairCampo(*dm->Campo(QStringLiteral("CODIGOCLIENTE")));
    EXPECT_EQ(dm->Campo(QStringLiteral("RAZAOSOCIALCLIENTE"))->AsString(), QStringLiteral("OUTRO NOME"));
    EXPECT_EQ(dm->Campo(QStringLiteral("TIPOINSCR"))->AsInteger(), 1);
    dm->Gravar();

    dm->nClientDataSet->Append();
    dm->Campo(QStringLiteral("CODIGOCLIENTE"))->SetValue(9);
    dm->Campo(QStringLiteral("RAZAOSOCIALCLIENTE"))->SetAsString(QStringLiteral("NINGUEM"));
    // The code field was not left this time, so saving must itself refuse a code that has no
    // person.
    EXPECT_EQ(MensagemDe([&] { dm->Gravar(); }), QStringLiteral("Pessoa 9 não cadastrada."));
    // Cancelling drops the refused record, leaving the clients 5 and 6 saved above.
    dm->Cancelar();
    EXPECT_EQ(Contar("CLIENTE"), 2);
}

// A client code outside 1..999999999 is refused before the person is looked
// for.
TEST_F(CadastroClienteTeste, CodigoForaDaFaixaERecusado)
{
    // Person 0 exists on purpose: a lookup would find it, so the refusal of code 0 can come only
    // from the range check. For -1, which has no person, the message shows that the range is
    // tested first.
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 0}, {"NOME", "PESSOA ZERO"}});
    TnDMGuard g(CriarDMNovo(QStringLiteral("TKestuDMCliente")));
    auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
    ASSERT_NE(dm, nullptr);
    dm->Abrir();
    for (int codigo : {0, -1}) {
        dm->nClientDataSet->Append();
        dm->Campo(QStringLiteral("CODIGOCLIENTE"))->SetValue(codigo);
        dm->Campo(QStringLiteral("RAZAOSOCIALCLIENTE"))->SetAsString(QStringLiteral("FORA DA FAIXA"));
        EXPECT_EQ(MensagemDe([&] { dm->Gravar(); }), QStringLiteral("Código do cliente inválido!")) << codigo;
        // Each refused record is discarded so that the next Append starts with no pending edit.
        dm->Cancelar();
    }
    EXPECT_EQ(Contar("CLIENTE"), 0);
}
