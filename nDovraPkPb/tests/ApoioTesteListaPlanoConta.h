/*
 * Shows the chart of accounts as a tree and checks which rows are visible, which one is current
 * and what is selected. SetUp inserts eleven accounts and picks office 1; Abrir then creates and
 * configures the list with the parameters a test wants. Arvore writes the visible rows as one
 * string, comparable with kListaArvoreCompleta. TnFormsListaPlanoTeste takes the place of the
 * forms service and changes the data while a registration would be on screen.
 */
#pragma once
// What test_lista_plano_conta.cpp and test_lista_plano_conta_ui.cpp share.
#include "nTestes.h"
#include "contas/nDovraDPListaPlanoConta_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nDMSelecao.h"
#include "registration/nFormInterface.h"
#include <QTemporaryDir>
#include <memory>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteListaPlanoConta : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 2}, {"NOME", "Filial"}});
        const struct {
            int codigo;
            const char* classif;
            int tipo;
            const char* descr;
            int escritorio;
        } contas[] = {
            {1, "1", 1, "Ativo", 0},          {2, "1.1", 1, "Circulante", 0},   {3, "1.1.01", 2, "Caixa Geral", 0},
            {4, "1.1.02", 2, "BANCO Central", 0}, {5, "1.2", 1, "Imobilizado", 0}, {6, "1.2.01", 2, "Veículos", 0},
            {7, "2", 1, "Passivo", 0},        {8, "2.1", 1, "Fornecedores", 0}, {9, "2.1.01", 2, "Fornecedor Nacional", 0},
            {10, "1.1.03", 2, "Caixa Filial", 2}, {11, "3", 1, "Receitas", 0},
        };
        // An office of 0 is stored as null, meaning the account is tied to none. Only account 10
        // has one, office 2.
        for (const auto& c : contas)
            Inserir("DOVRACONTA", {{"CODIGOCONTA", c.codigo}, {"TIPOCONTA", c.tipo}, {"CLASSIFCONTA", c.classif},
                                   {"DESCRCONTA", QString::fromUtf8(c.descr)}, {"NATURSALDO", 1},
                                   {"CODIGOESCRITORIO", c.escritorio ? QVariant(c.escritorio) : QVariant()}});
        // With office 1 selected, account 10 belongs to a different office, which is why the
        // complete tree below does not list it.
        nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
    }
    void TearDown() override
    {
        // The process is let go before the base class takes down the test database.
        m_guarda.reset();
        TnTesteBanco::TearDown();
    }
    TnDovraDPListaPlanoConta& Abrir(const QVariantMap& parametros)
    {
        // A test may call Abrir again; the previous guard goes first, and references returned
        // earlier must not be used after that.
        m_guarda.reset();
        m_dp = CriarDMNovoComo<TnDovraDPListaPlanoConta>(QStringLiteral("TnDovraDPListaPlanoConta"));
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        // The parameters are set before the two configuration steps, so those steps already see
        // them.
        for (auto it = parametros.begin(); it != parametros.end(); ++it) m_dp->Param(it.key()).SetValue(it.value());
        m_dp->AntesConfigurar(nullptr);
        m_dp->DepoisConfigurar(nullptr);
        return *m_dp;
    }
    // "control code" per row, in grid order.
    std::string Arvore() const
    {
        QStringList r;
        TnClientDataSet* g = m_dp->Grade();
        // Remembers the current row, because reading the grid moves the cursor and tests check the
        // current account afterwards.
        const int atual = g->RecNo();
        for (g->First(); !g->Eof(); g->Next())
            r << (g->FieldByName("Controle")->AsString() + u' ' + g->FieldByName("Conta")->AsString()).trimmed();
        // On an empty grid there is no row to go back to.
        if (atual > 0) g->SetRecNo(atual);
        return r.join(u',').toStdString();
    }
    int Atual() const { return m_dp->Grade()->FieldByName("Conta")->AsInteger(); }
    void IrPara(int conta) { ASSERT_TRUE(m_dp->Grade()->Locate("Conta", {conta})); }
    QString Resultado() const { return m_dp->Param("pResult").GetAsString(); }

    TnDovraDPListaPlanoConta* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

// The rows marked "-" are the accounts of type 1. Account 11 is marked too, although no account
// lies below it.
const char* const kListaArvoreCompleta = "- 1,- 2,3,4,- 5,6,- 7,- 8,9,- 11";

// Records the registration shown modally: its instance and current account;
// meanwhile the account's description changes, as a user's edit would.
class TnFormsListaPlanoTeste : public TnServicoForms {
public:
    QStringList Mostrados;
    bool MostrarModal(TnDataModule* dm) override
    {
        // A module of another type is still recorded, with nothing after the bar.
        auto* r = dynamic_cast<TnDMClientDataSet*>(dm);
        Mostrados << dm->Name() + u'|' + (r ? r->nClientDataSet->FieldByName("CODIGOCONTA")->AsString() : QString());
        // Inserts account 12 under 1.1, next to accounts 3 and 4, so the list has something new to
        // pick up once the call returns.
        InserirOutroDesktop("DOVRACONTA", {{"CODIGOCONTA", 12}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.1.04"},
                                           {"DESCRCONTA", "Nova"}, {"NATURSALDO", 1}});
        return true;
    }
    // The remaining services do nothing and answer false.
    bool MostrarProcessoModal(TnDMPowerParam&, int, int) override { return false; }
    bool ExecutarDialogoSelecao(TnDMSelecao&, TnDialogoSelecao&) override { return false; }
    void AtualizarMenuPrincipal() override {}
};

} // namespace
