// Billing posting limits per office and the quantities of services to
// disregard per client.
#include "nTestes.h"
#include "records/settings/TarvoDCRelacaoLimiteUsuario_U.h"
#include "registration/nAction.h"
#include "core/nRegistro.h"

namespace {

// Checks the listing of offices with their posting dates, and the rows that hold a quantity to
// disregard per client and service. The tests put rows in the test database, create a class by its
// registered name, open it and read the result through its dataset. What GerarPrincAction adds to
// an action list is checked too: one action for the office listing, none for the two classes of
// quantities.
class LimitesDesconsiderarTeste : public TnTesteBanco {};

TEST_F(LimitesDesconsiderarTeste, LimitesListamOsEscritoriosComAsDatasVisiveis)
{
    // Office 7 goes in before office 2, so Floripa coming first below shows that the listing does
    // not follow the order of insertion.
    Inserir("ESCRITORIO", {{"CODIGOESCRIT", 7}, {"NOMEESCRIT", "Joinville"}, {"DATAINICIALFATUSU", QDate(2024, 3, 1)},
                           {"DATAFINALFATUSU", QDate(2024, 3, 31)}});
    Inserir("ESCRITORIO", {{"CODIGOESCRIT", 2}, {"NOMEESCRIT", "Floripa"}});
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDCRelacaoLimiteUsuario")));
    auto* dc = dynamic_cast<TTarvoDCRelacaoLimiteUsuario*>(guarda.get());
    ASSERT_NE(dc, nullptr);
    dc->Abrir();
    // Hidden right after Abrir: checked before the call so that the change to visible is known to
    // come from AntesConfigurar.
    EXPECT_FALSE(dc->Campo("DATAINICIALFATUSU")->Visible);
    dc->AntesConfigurar(nullptr);
    EXPECT_TRUE(dc->Campo("DATAINICIALFATUSU")->Visible);
    EXPECT_TRUE(dc->Campo("DATAFINALFATUSU")->Visible);
    EXPECT_EQ(dc->PegarTipoObjeto(), 2);
    ASSERT_EQ(dc->nClientDataSet->RecordCount(), 2);
    dc->nClientDataSet->First();
    EXPECT_EQ(dc->Campo("NOMEESCRIT")->AsString(), QStringLiteral("Floripa"));
    dc->nClientDataSet->Next();
    EXPECT_EQ(dc->Campo("DATAFINALFATUSU")->AsDate(), QDate(2024, 3, 31));

    // Modules without nmTarvo get no action at all; the same call with nmTarvo gives exactly one.
    TnActionList semTarvo;
    dc->GerarPrincAction(semTarvo, {}, {nmRavla, nmKudra});
    EXPECT_EQ(semTarvo.Count(), 0);
    TnActionList lista;
    dc->GerarPrincAction(lista, {}, {nmTarvo});
    ASSERT_EQ(lista.Count(), 1);
    const TnAction* a = lista.Actions()[0].get();
    EXPECT_EQ(a->Name, QStringLiteral("actTTarvoDCRelacaoLimiteUsuario"));
    EXPECT_EQ(a->Category, QStringLiteral("15 Utilitários\\01 Usuários"));
    EXPECT_EQ(a->Caption, QStringLiteral("Relação de Limites para Lançamentos do Faturamento"));
    EXPECT_EQ(a->Index, 11);
    EXPECT_TRUE(a->CriarMenu);
    EXPECT_FALSE(a->ControlaDireito());
}

TEST_F(LimitesDesconsiderarTeste, QuantidadesDesconsiderarGravadasEListadas)
{
    TnDMGuard dm(CriarDMNovo(QStringLiteral("TTarvoDMCliServDescons")));
    auto* cad = dynamic_cast<TnDMClientDataSet*>(dm.get());
    ASSERT_NE(cad, nullptr);
    cad->Abrir();
    EXPECT_EQ(cad->PegarTipoObjeto(), 1);
    EXPECT_EQ(cad->ChavePrimaria(), QStringLiteral("CODIGOCLIENTE;CODIGOSERVICOESCRIT"));
    // Client 20 is saved before client 10, so finding client 10 in the first row of the listing
    // later proves that it is sorted.
    for (const auto& [cliente, servico, qtd] : {std::tuple{20, 3, 2}, std::tuple{10, 4, 1}}) {
        cad->nClientDataSet->Append();
        cad->Campo("CODIGOCLIENTE")->SetAsInteger(cliente);
        cad->Campo("CODIGOSERVICOESCRIT")->SetAsInteger(servico);
        cad->Campo("QUANTIDADEDESCONSIDERAR")->SetAsInteger(qtd);
        cad->Gravar();
    }
    EXPECT_EQ(Valor("select QUANTIDADEDESCONSIDERAR from CLISERVDESCONS where CODIGOCLIENTE = 20 and CODIGOSERVICOESCRIT = 3").toInt(), 2);

    TnDMGuard dcg(CriarDMNovo(QStringLiteral("TTarvoDCCliServDescons")));
    auto* dc = dynamic_cast<TnDMClientDataSet*>(dcg.get());
    ASSERT_NE(dc, nullptr);
    dc->Abrir();
    EXPECT_EQ(dc->PegarTipoObjeto(), 2);
    // The two classes name each other in CadCons, and both names go without the leading T of the
    // class name.
    EXPECT_EQ(dc->Recurso().CadCons, QStringLiteral("TarvoDMCliServDescons"));
    EXPECT_EQ(cad->Recurso().CadCons, QStringLiteral("TarvoDCCliServDescons"));
    ASSERT_EQ(dc->nClientDataSet->RecordCount(), 2);
    dc->nClientDataSet->First();
    EXPECT_EQ(dc->Campo("CODIGOCLIENTE")->AsInteger(), 10);
    TnActionList lista;
    dc->GerarPrincAction(lista, {}, {nmTarvo});
    // Both calls add to the same list, so one count of zero covers the two classes.
    cad->GerarPrincAction(lista, {}, {nmTarvo});
    EXPECT_EQ(lista.Count(), 0);
}

} // namespace
