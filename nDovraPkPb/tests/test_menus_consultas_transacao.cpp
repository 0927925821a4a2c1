// The menu entries of the transaction queries and utilities: which host
// modules get one, where and how.
#include "nTestes.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nRegistro.h"
#include "registration/nAction.h"
#include "registration/nDMPowerParam.h"

// Builds data modules by registered name, asks them which main-menu actions they add for a set of
// host modules, and compares the answer with a table. The package function runs before any class
// is created by name, and the product is set for the whole test and put back to -1 at its end.
// Each table row goes through the same path: create the module, collect its actions in a new list,
// check how many there are, then check the fields of the first one.
extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteMenusConsultasTransacao : public TnTesteBanco {};

TEST_F(TesteMenusConsultasTransacao, EntradasPorModulo)
{
    nPacote_nDovraPkPb();
    SetProduto(1);
    const struct {
        const char* classe;
        QSet<int> modulos;
        int quantas;
        const char* categoria;
        const char* caption;
        int indice;
        bool separador, criarMenu, controlaDireito;
        const char* selecao;
    } casos[] = {
        {"TnDovraDPPesquisaTransacaoTitulo", {51}, 1, "02 Movimentos\\Área de Trabalho\\Transação",
         "Pesquisa de Transações por Título", 0, false, false, false, "CodigoEscrit"},
        {"TnDovraDPPesquisaTransacaoTitulo", {5}, 0, "", "", 0, false, false, false, ""},
        {"TnDovraDPConferenciaTransacoes", {7}, 1, "01 Consultas", "Conferência Transações", 200, true, true, true, ""},
        {"TnDovraDPConsultaConta", {51}, 1, "04 Consultas", "Razão de Contas Contábeis", 15, false, true, true, ""},
        {"TnDovraDPListaPlanoConta", {51}, 1, "04 Consultas", "Plano de Contas", 10, false, true, true, "CodigoEscrit"},
        {"TnDovraDPListaPlanoConta", {7}, 1, "04 Consultas", "Plano de Contas", 10, true, true, true, "CodigoEscrit"},
        {"TnDovraDPListaPlanoConta", {52}, 1, "", "Plano de Contas", 0, false, false, false, "CodigoEscrit"},
        {"TnDovraDPConsultaNegociacao", {51}, 1, "01 Consultas", "Consulta Negociações", 205, false, true, true, ""},
        {"TnDovraDPConsultaNegociacao", {7}, 1, "01 Consultas", "Consulta Negociações", 205, false, true, true, ""},
    };
    // The same class can appear with several modules and differ by them: the chart list has a
    // separator under module 7, none under 51, and no category under 52.
    for (const auto& c : casos) {
        TnDMGuard g(CriarDMNovo(QString::fromLatin1(c.classe)));
        auto* dp = dynamic_cast<TnDMPowerParam*>(g.get());
        ASSERT_NE(dp, nullptr) << c.classe;
        // A new list for each row keeps the count below free of the previous rows' actions.
        TnActionList lista;
        dp->GerarPrincAction(lista, {}, c.modulos);
        // Has to stop the test on a mismatch, because the first action is read right after it.
        ASSERT_EQ(lista.Count(), c.quantas) << c.classe << " " << *c.modulos.begin();
        // A row that expects no action, such as the title search under module 5, has nothing more
        // to compare; its remaining fields are fillers.
        if (c.quantas == 0) continue;
        const TnAction* a = lista.Actions()[0].get();
        const std::string nome = std::string(c.classe) + " " + std::to_string(*c.modulos.begin());
        EXPECT_EQ(a->Category, QString::fromUtf8(c.categoria)) << nome;
        EXPECT_EQ(a->Caption, QString::fromUtf8(c.caption)) << nome;
        EXPECT_EQ(a->Index, c.indice) << nome;
        EXPECT_EQ(a->Separador, c.separador) << nome;
        EXPECT_EQ(a->CriarMenu, c.criarMenu) << nome;
        EXPECT_EQ(a->ControlaDireito(), c.controlaDireito) << nome;
        EXPECT_EQ(a->VerificaSelecao, QString::fromLatin1(c.selecao)) << nome;
        EXPECT_EQ(a->Name, QStringLiteral("act") + QString::fromLatin1(c.classe)) << nome;
    }
    SetProduto(-1);
}

} // namespace
