// Blocked services and receipt numbering: the two registrations and the view
// keep their pairs and sequences under their whole keys.
#include "nTestes.h"
#include "records/contracts/TarvoDMClienteServicoEscrit_U.h"
#include "records/contracts/TarvoDCClienteServicoEscrit_U.h"
#include "records/receivables/TarvoDMNumeroRecibo_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"

namespace {

// Checks three registered data modules against the test's database: the registration and the view
// of service blocks per client, and the registration of receipt numbers. The first test reads only
// what the modules declare, meaning their keys, types and menu actions. The other two append rows
// through a module's dataset, save them with Gravar and count what reached the tables. Each test
// creates its own modules by class name and opens them before touching rows.
class BloqueioNumeracaoTeste : public TnTesteBanco {};

} // namespace

TEST_F(BloqueioNumeracaoTeste, ClassesChavesEMenus)
{
    struct Caso { const char* classe; QString chave; int tipo; QString cadCons; QString categoria; int ordem; bool direito; };
    // The registration and the view name each other in cadCons, without the leading T of the class
    // name. An empty categoria marks a module that must offer no action at all, so its ordem and
    // direito are never compared.
    const Caso casos[] = {
        {"TTarvoDMClienteServicoEscrit", "CODIGOCLIENTE;CODIGOSERVICOESCRIT", 1, "TarvoDCClienteServicoEscrit",
         "01 Cadastros\\20 Clientes", 30, true},
        {"TTarvoDCClienteServicoEscrit", "CODIGOCLIENTE;CODIGOSERVICOESCRIT", 2, "TarvoDMClienteServicoEscrit",
         "01 Cadastros\\20 Clientes\\00 Consultas", 15, false},
        {"TTarvoDMNumeroRecibo", "CODIGOESCRIT;CODIGOCAIXACONTA;DESPESARECEITA;NUMERORECIBO", 1, "", "", 0, false},
    };
    for (const Caso& c : casos) {
        auto* dm = CriarDMNovoComo<TnDMClientDataSet>(c.classe);
        // A class missing from the registry ends the whole test here, so the cases after it are
        // not checked.
        ASSERT_NE(dm, nullptr) << c.classe;
        TnDMGuard guarda(dm);
        EXPECT_EQ(dm->ChavePrimaria(), c.chave) << c.classe;
        EXPECT_EQ(dm->PegarTipoObjeto(), c.tipo) << c.classe;
        EXPECT_EQ(dm->Recurso().CadCons, c.cadCons) << c.classe;
        TnActionList lista;
        dm->GerarPrincAction(lista, [](TnAction*) {}, {nmTarvo});
        // For the receipt numbers the expected count is 0 and the loop below has no pass; the
        // other two must give exactly one action.
        EXPECT_EQ(lista.Count(), c.categoria.isEmpty() ? 0 : 1) << c.classe;
        for (const auto& a : lista.Actions()) {
            EXPECT_FALSE(a->CriarMenu) << c.classe << " creates no menu item";
            EXPECT_EQ(a->Category, c.categoria) << c.classe;
            EXPECT_EQ(a->Caption, "Bloquear Serviços") << c.classe;
            EXPECT_EQ(a->Index, c.ordem) << c.classe;
            EXPECT_EQ(a->ControlaDireito(), c.direito) << c.classe;
        }
        TnActionList outro;
        dm->GerarPrincAction(outro, [](TnAction*) {}, {nmRavla});
        EXPECT_EQ(outro.Count(), 0) << c.classe << ": financial module only";
    }
}

TEST_F(BloqueioNumeracaoTeste, ParesBloqueadosPorClienteEServico)
{
    auto* dm = CriarDMNovoComo<TTarvoDMClienteServicoEscrit>("TTarvoDMClienteServicoEscrit");
    ASSERT_NE(dm, nullptr);
    TnDMGuard guarda(dm);
    dm->Abrir();
    // Client 10 repeats with two services and service 1 with two clients, so a key on either
    // column alone would refuse one of these rows.
    for (const auto& [cliente, servico] : {std::pair{10, 1}, std::pair{10, 2}, std::pair{11, 1}}) {
        dm->nClientDataSet->Append();
        dm->Campo("CODIGOCLIENTE")->SetValue(cliente);
        dm->Campo("CODIGOSERVICOESCRIT")->SetValue(servico);
        dm->nClientDataSet->Post();
    }
    dm->Gravar();
    EXPECT_EQ(Contar("CLIENTESERVICOESCRIT", "CODIGOCLIENTE = ?", {10}), 2);

    // The same pair again is refused and nothing is written.
    dm->nClientDataSet->Append();
    dm->Campo("CODIGOCLIENTE")->SetValue(11);
    dm->Campo("CODIGOSERVICOESCRIT")->SetValue(1);
    // Post accepts the repeated pair 11/1 in memory; the refusal comes only when Gravar sends it
    // to the database.
    dm->nClientDataSet->Post();
    EXPECT_THROW(dm->Gravar(), std::exception);
    // Drops the refused row, which would otherwise still be pending when the key change below is
    // tried.
    dm->Cancelar();
    EXPECT_EQ(Contar("CLIENTESERVICOESCRIT"), 3);

    // No key may be changed.
    ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOCLIENTE;CODIGOSERVICOESCRIT"), {10, 2}));
    dm->nClientDataSet->Edit();
    dm->Campo("CODIGOSERVICOESCRIT")->SetValue(3);
    // Unlike the duplicate, a changed key is stopped at Post, before any save.
    EXPECT_THROW(dm->nClientDataSet->Post(), EnField);
    dm->nClientDataSet->Cancel();

    auto* dc = CriarDMNovoComo<TnDMClientDataSet>("TTarvoDCClienteServicoEscrit");
    ASSERT_NE(dc, nullptr);
    TnDMGuard guardaDc(dc);
    dc->Abrir();
    // The view opens on the saved rows: the three pairs, with neither the duplicate nor the
    // changed key.
    EXPECT_EQ(dc->nClientDataSet->RecordCount(), 3);
}

TEST_F(BloqueioNumeracaoTeste, SequenciaDeRecibosPorEscritorioContaETipo)
{
    auto* dm = CriarDMNovoComo<TTarvoDMNumeroRecibo>("TTarvoDMNumeroRecibo");
    ASSERT_NE(dm, nullptr);
    TnDMGuard guarda(dm);
    dm->Abrir();
    struct Linha { int escrit, conta, tipo, numero; };
    // Against the first row, the next three each change one column (type, account, office) and
    // reuse number 1; the last keeps all three and takes number 2.
    for (const Linha& l : {Linha{1, 1, 1, 1}, Linha{1, 1, 2, 1}, Linha{1, 2, 1, 1}, Linha{2, 1, 1, 1}, Linha{1, 1, 1, 2}}) {
        dm->nClientDataSet->Append();
        dm->Campo("CODIGOESCRIT")->SetValue(l.escrit);
        dm->Campo("CODIGOCAIXACONTA")->SetValue(l.conta);
        dm->Campo("DESPESARECEITA")->SetValue(l.tipo);
        dm->Campo("NUMERORECIBO")->SetValue(l.numero);
        dm->nClientDataSet->Post();
    }
    dm->Gravar();
    EXPECT_EQ(Contar("NUMERORECIBO"), 5);
    // Office 1, account 1, type 1 holds numbers 1 and 2, hence two rows of the five.
    EXPECT_EQ(Contar("NUMERORECIBO", "CODIGOESCRIT = ? and CODIGOCAIXACONTA = ? and DESPESARECEITA = ?", {1, 1, 1}), 2);
}
