// Main-menu entries of the balances, zeroing, opening-balance and cash-flow
// processes, per host module, and the office selection they ask for.
#include "nTestes.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nRegistro.h"
#include "registration/nAction.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nDMPowerParam.h"

// Checks the main-menu actions that the balance, zeroing and cash-flow modules create for a host
// module, and which selection they demand before running. The fixture registers the package before
// each test and resets the product afterwards. A helper creates a module by class name, lets it
// fill a list owned by the test and returns plain pointers into that list. The menu test compares
// those actions with a table, while the selection test changes the product and questions the
// module directly.
extern "C" const char* nPacote_nDovraPkPb();

namespace {

struct EntradaMenu {
    const char* classe;
    int modulo;
    const char* categoria;
    const char* caption;
    int indice;
    bool separador;
};

class TesteMenusSaldos : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
    }
    void TearDown() override
    {
        // The product is global state, and the selection test leaves it changed, so it goes back
        // to -1 for the next test.
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    // The actions a class creates for one module.
    static QList<const TnAction*> Acoes(TnActionList& lista, const QString& classe, int modulo)
    {
        TnDataModule* dm = CriarDMNovo(classe);
        // The module is destroyed when the helper returns; the actions stay usable because the
        // caller's list holds them.
        TnDMGuard guarda(dm);
        // GerarPrincAction is reached through two different base classes, so each is tried in
        // turn. A module of neither kind leaves the list empty, which the count check then
        // reports.
        if (auto* p = dynamic_cast<TnDMPowerParam*>(dm)) p->GerarPrincAction(lista, {}, {modulo});
        else if (auto* r = dynamic_cast<TnDMClientDataSet*>(dm)) r->GerarPrincAction(lista, {}, {modulo});
        QList<const TnAction*> r;
        // The returned pointers are borrowed from the list, so the caller must keep the list alive
        // while it reads them.
        for (const auto& a : lista.Actions()) r << a.get();
        return r;
    }
};

TEST_F(TesteMenusSaldos, EntradasPorModulo)
{
    const EntradaMenu entradas[] = {
        {"TnDovraDPGerarSaldoContaIndividual", 51, "", "Gera saldo individual de contas", 3, false},
        // where the zeroing's message sends the user: Configurações \ Zeramento / Configuração
        {"TnDovraDMCfgZeramento", 7, "10 Configurações\\80 Zeramento", "Configuração", 5, false},
        {"TnDovraDPZeramentoSaldo", 51, "05 Utilitários\\03 Zeramento", "Zeramento dos Saldos Contábeis", 10, false},
        {"TnDovraDPCancelarZeramentoSaldo", 7, "05 Utilitários\\03 Zeramento", "Cancelar Zeramento dos Saldos Contábeis", 15,
         false},
        {"TnDovraDPZeramentoSaldoGer", 7, "05 Utilitários\\03 Zeramento", "Zeramento dos Saldos Gerenciais", 20, true},
        {"TnDovraDPCancelarZeramentoSaldoGer", 51, "05 Utilitários\\03 Zeramento", "Cancelar Zeramento dos Saldos Gerenciais",
         20, false},
        {"TnDovraDPImplantarSaldo", 7, "05 Utilitários\\", "Implantar Saldos", 3, true},
        {"TnDovraDPConsultaFluxoCaixa", 51, "04 Consultas", "Fluxo de Caixa Previsto", 20, true},
        {"TnDovraDPConsultaFluxoCaixa", 7, "04 Consultas", "Fluxo de Caixa Previsto", 155, false},
    };
    // Position and separator depend on the host: the cash-flow query sits at 20 with a separator
    // under module 51, and at 155 without one under module 7.
    for (const EntradaMenu& e : entradas) {
        TnActionList lista;
        const QList<const TnAction*> acoes = Acoes(lista, QString::fromLatin1(e.classe), e.modulo);
        ASSERT_EQ(acoes.size(), 1) << e.classe << " " << e.modulo;
        const TnAction* a = acoes[0];
        EXPECT_EQ(a->Name, QStringLiteral("act") + QString::fromLatin1(e.classe));
        EXPECT_EQ(a->Category, QString::fromUtf8(e.categoria)) << e.classe;
        EXPECT_EQ(a->Caption, QString::fromUtf8(e.caption)) << e.classe;
        EXPECT_EQ(a->Index, e.indice) << e.classe;
        EXPECT_EQ(a->Separador, e.separador) << e.classe;
    }
    TnActionList lista;
    EXPECT_TRUE(Acoes(lista, "TnDovraDPImplantarSaldo", 5).isEmpty()) << "module 5 has none";
    // Uses its own list so that position 0 is the action of this call.
    TnActionList atalho;
    EXPECT_EQ(Acoes(atalho, "TnDovraDPImplantarSaldo", 51).value(0)->ShortCut, "Shift+Alt+S");
}

TEST_F(TesteMenusSaldos, EscritorioSelecionadoNaEdicaoImobiliaria)
{
    for (const char* c : {"TnDovraDPZeramentoSaldo", "TnDovraDPCancelarZeramentoSaldo", "TnDovraDPZeramentoSaldoGer",
                          "TnDovraDPCancelarZeramentoSaldoGer", "TnDovraDPImplantarSaldo", "TnDovraDPConsultaFluxoCaixa"}) {
        auto* dp = CriarDMNovoComo<TnDMPowerParam>(QString::fromLatin1(c));
        TnDMGuard guarda(dp);
        // Both products are tried on the same instance, so the answer has to follow the current
        // product instead of being fixed at creation: 2 asks for CodigoEscrit, 0 asks for nothing.
        for (const auto& [produto, esperado] : {std::pair{2, "CodigoEscrit"}, std::pair{0, ""}}) {
            SetProduto(produto);
            EXPECT_EQ(dp->PegarVerificaSelecao(), QString::fromLatin1(esperado)) << c << " " << produto;
        }
    }
}

} // namespace
