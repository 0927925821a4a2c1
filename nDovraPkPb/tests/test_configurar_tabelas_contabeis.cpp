// Accounting tables of the whole chart per link type: loading, the table of a
// synthetic account spread below it, the module check, copy and paste, and
// the save that replaces the type's links.
#include "ApoioTesteSaldos.h"
#include "contabil/nDovraDPConfigurarTabelasContabeis_U.h"
#include "contabil/nDovraDMTabelaCtb_U.h"
#include "contabil/nDovraDMDovraContaTabelaCtb_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nConexao.h"

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteConfigurarTabelasCtb : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        // Product and module are set outside the fixture object, so TearDown must put both back to
        // -1 or they would reach later tests.
        SetProduto(0);
        SetModuloAtual(6);
        // Accounts 1 and 2 head the branches 1.1 and 2.1. The grid follows the classification,
        // giving 1, 101, 102, 2, 201 rather than the order of the codes.
        ApoioSaldos::Conta(1, "1", "Ativo", 1);
        ApoioSaldos::Conta(101, "1.1.01", "Caixa");
        ApoioSaldos::Conta(102, "1.1.02", "Banco");
        ApoioSaldos::Conta(2, "2", "Passivo", 1);
        ApoioSaldos::Conta(201, "2.1.01", "Fornecedores");
        Inserir("TABELACTB", {{"CODIGOTABELACTB", 5}, {"DESCRTABELACTB", "Pagamentos"}, {"CODIGOMODULO", 7}});
        // Table 6 is the odd one out: its module is 54, while tables 5 and 7 share module 7. The
        // refusal test depends on that difference.
        Inserir("TABELACTB", {{"CODIGOTABELACTB", 6}, {"DESCRTABELACTB", "Vendas"}, {"CODIGOMODULO", 54}});
        Inserir("TABELACTB", {{"CODIGOTABELACTB", 7}, {"DESCRTABELACTB", "Tarifas"}, {"CODIGOMODULO", 7}});
        Inserir("DOVRACONTATABELACTB", {{"CODIGOCONTA", 101}, {"TIPOCONTACTB", 1}, {"CODIGOTABELACTB", 5}});
        // A link of type 0, outside the type being edited. It shows as "-" in the grid, and every
        // save must leave it stored.
        Inserir("DOVRACONTATABELACTB", {{"CODIGOCONTA", 102}, {"TIPOCONTACTB", 0}, {"CODIGOTABELACTB", 5}});
        m_dp = CriarDMNovoComo<TnDovraDPConfigurarTabelasContabeis>("TnDovraDPConfigurarTabelasContabeis");
        // Held as a member so that m_dp stays usable through the whole test body, not just SetUp.
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        // Set before Executar, which loads the links of this type only.
        m_dp->Param("pTipo").SetValue(1);
        m_dp->Executar();
    }
    void TearDown() override
    {
        SetProduto(-1);
        SetModuloAtual(-1);
        TnTesteBanco::TearDown();
    }
    TnClientDataSet& G() { return *m_dp->nCdsContas; }
    // ASSERT leaves only this helper, not the test that called it; a missing account is reported
    // and the caller goes on.
    void Ir(int conta) { ASSERT_TRUE(G().Locate("CONTA", QVariantList{conta})) << conta; }
    // Changes a row as the grid would, with Edit and Post, so that the data module's own rules
    // run. A null QVariant clears the table.
    void Tabela(int conta, const QVariant& tabela)
    {
        Ir(conta);
        G().Edit();
        G().FieldByName("CODIGOTABELACTB")->SetValue(tabela);
        G().Post();
    }
    // The grid as "account:table" in its order ("-" for none).
    QStringList Grade()
    {
        QStringList r;
        // Leaves the cursor past the last row, so a test must call Ir again before it acts on an
        // account.
        for (G().First(); !G().Eof(); G().Next())
            r << QStringLiteral("%1:%2").arg(G().FieldByName("CONTA")->AsInteger())
                     .arg(G().FieldByName("CODIGOTABELACTB")->IsNull() ? QStringLiteral("-")
                                                                        : G().FieldByName("CODIGOTABELACTB")->AsString());
        return r;
    }
    static QStringList Vinculos()
    {
        QStringList r;
        // Sorted by type first: "102/0:5" comes before "101/1:5" although its account code is
        // higher.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOCONTA, TIPOCONTACTB, CODIGOTABELACTB from DOVRACONTATABELACTB order by TIPOCONTACTB, CODIGOCONTA"));
        while (q.next()) r << QStringLiteral("%1/%2:%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt());
        return r;
    }

    TnDovraDPConfigurarTabelasContabeis* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

TEST_F(TesteConfigurarTabelasCtb, CarregaEEspalhaATabelaDaSintetica)
{
    EXPECT_EQ(Grade(), QStringList({"1:-", "101:5", "102:-", "2:-", "201:-"}));
    Ir(101);
    EXPECT_EQ(G().FieldByName("CLASSIFDESCR")->AsString(), "1.1.01   Caixa");
    EXPECT_FALSE(m_dp->TemAlteracao());
    // Table 7 given to account 1 replaces the 5 of 101 and fills 102. Account 1 itself ends
    // without a table, and the branch of account 2 is untouched.
    Tabela(1, 7);
    EXPECT_EQ(Grade(), QStringList({"1:-", "101:7", "102:7", "2:-", "201:-"}));
    EXPECT_TRUE(m_dp->TemAlteracao());
    // Takes a grid row counted from zero: 1 is account 101, changed by the spread, and 4 is
    // account 201.
    EXPECT_TRUE(m_dp->LinhaAlterada(1));
    EXPECT_FALSE(m_dp->LinhaAlterada(4));
    // Clearing spreads as well: 101 and 102 both lose the 7.
    Tabela(1, QVariant());
    EXPECT_EQ(Grade(), QStringList({"1:-", "101:-", "102:-", "2:-", "201:-"}));
}

TEST_F(TesteConfigurarTabelasCtb, TabelaDeOutroModuloOuInexistenteRecusada)
{
    // Table 6 exists but belongs to another module, and 99 does not exist; both get the same
    // message.
    for (int tabela : {6, 99}) {
        SCOPED_TRACE(tabela);
        EXPECT_EQ(MensagemDe([&] { Tabela(201, tabela); }), TnDovraDPConfigurarTabelasContabeis::MsgTabelaInvalida());
        // Drops the refused value, so the next round and the final Grade start from posted rows.
        G().Cancel();
    }
    EXPECT_EQ(Grade(), QStringList({"1:-", "101:5", "102:-", "2:-", "201:-"}));
}

TEST_F(TesteConfigurarTabelasCtb, CopiarColarEExcluir)
{
    Ir(102);
    m_dp->Colar();   // nothing copied: only edit state
    EXPECT_EQ(G().State(), TnDataSetState::Edit);
    EXPECT_TRUE(G().FieldByName("CODIGOTABELACTB")->IsNull());
    // Ends the edit that Colar opened, so nothing is pending when the cursor moves to 101.
    G().Cancel();
    Ir(101);
    m_dp->Copiar();
    Ir(201);
    // Pastes the 5 copied from 101. There is no Post here, yet the value must remain on 201 after
    // the cursor moves away, and also after 101 itself is cleared.
    m_dp->Colar();
    Ir(101);
    m_dp->Excluir();
    EXPECT_EQ(Grade(), QStringList({"1:-", "101:-", "102:-", "2:-", "201:5"}));
}

TEST_F(TesteConfigurarTabelasCtb, GravarSubstituiOsVinculosDoTipo)
{
    // What each save said last.
    auto ultima = [&] { return m_dp->MsgTree().Ultima() ? m_dp->MsgTree().Ultima()->Texto : QString(); };
    // Spreads to 201, the only account below 2, so a single link is waiting to be saved.
    Tabela(2, 7);
    Dlg().Responder(1);   // "Não"
    m_dp->actGravarExecute();
    // Answering "Não" stores nothing, keeps the change pending and adds no message.
    EXPECT_EQ(Vinculos(), QStringList({"102/0:5", "101/1:5"}));
    EXPECT_TRUE(m_dp->TemAlteracao());
    EXPECT_EQ(ultima(), QString());
    Dlg().Responder(0);   // "Sim"
    m_dp->actGravarExecute();
    EXPECT_EQ(Vinculos(), QStringList({"102/0:5", "101/1:5", "201/1:7"}));
    // the one link it stored (101's was stored already)
    EXPECT_EQ(ultima(), QStringLiteral("1 vínculo(s) de conta com tabela contábil gravado(s)."));
    EXPECT_EQ(m_dp->MsgTree().Ultima()->Tipo, ntMsgConfirmacao);
    EXPECT_FALSE(m_dp->TemAlteracao());
    // Row 4, account 201, loses its changed mark once it is stored.
    EXPECT_FALSE(m_dp->LinhaAlterada(4));
    // nothing changed since: nothing written, and it says so
    Dlg().Responder(0);
    m_dp->actGravarExecute();
    EXPECT_EQ(ultima(), QStringLiteral("Nenhum vínculo de conta com tabela contábil alterado: nada foi gravado."));
    EXPECT_EQ(m_dp->MsgTree().Ultima()->Tipo, ntMsgInformacao);
    EXPECT_EQ(Vinculos(), QStringList({"102/0:5", "101/1:5", "201/1:7"}));
    // Without any table the type keeps no link; the other types stay.
    Ir(101);
    // Clears only the grid row; the stored link goes with the save below. With 201 cleared too,
    // two links are removed.
    m_dp->Excluir();
    Ir(201);
    m_dp->Excluir();
    Dlg().Responder(0);
    m_dp->actGravarExecute();
    EXPECT_EQ(Vinculos(), QStringList({"102/0:5"}));
    EXPECT_EQ(ultima(), QStringLiteral("2 vínculo(s) de conta com tabela contábil removido(s)."));
    // Loads again from the database, proving that the empty grid is the stored state and not just
    // the edited one.
    m_dp->Executar();
    EXPECT_EQ(Grade(), QStringList({"1:-", "101:-", "102:-", "2:-", "201:-"}));
}

// Loading shows one step per account of the chart; saving one per link
// the user changed.
TEST_F(TesteConfigurarTabelasCtb, ProgressoAoCarregarEGravar)
{
    QStringList passos;
    // Must be assigned before Executar, whose steps it collects.
    m_dp->OnProgressoParcial = [&](const QString& caption, int atual, int total) {
        passos << QStringLiteral("%1 %2/%3").arg(caption).arg(atual).arg(total);
    };
    m_dp->Executar();
    // Five accounts give six calls, because the count starts with a 0/5 step before the first
    // account.
    ASSERT_EQ(passos.size(), 6);
    EXPECT_EQ(passos.first(), QStringLiteral("Carregando Plano de Contas... 0/5"));
    EXPECT_EQ(passos.last(), QStringLiteral("Carregando Plano de Contas... 5/5"));
    // Drops the loading steps so that the last check sees those of the save alone: 0/1 and 1/1 for
    // one changed account, though the grid has five rows.
    passos.clear();
    Tabela(201, 7);
    Dlg().Responder(0);   // "Sim"
    m_dp->actGravarExecute();
    EXPECT_EQ(passos, (QStringList{QStringLiteral("Atualizando Plano de Contas... 0/1"),
                                   QStringLiteral("Atualizando Plano de Contas... 1/1")}));
}

// This desktop listed the links of type 1, then clears 1.1.01's and gives
// 2.1.01 table 7; another desktop saved a change of its own meanwhile. A
// row this desktop changed that the other changed too refuses the whole
// save naming the account (also when only the key of the other's new link
// stops it); a row only the other changed is not overwritten.
TEST_F(TesteConfigurarTabelasCtb, OutroDesktopGravouDepoisDaListagem)
{
    struct Caso {
        const char* nome;
        int conta, tabela;     // the other desktop's change
        QStringList vinculos;  // after this desktop's save
        QString recusada;      // the account the refusal names ("" saved)
    };
    // In "outra conta" the other desktop gives 102 table 7. This save then removes the link of 101
    // and adds 201 with 7, and both desktops' work remains. In the refused cases the stored links
    // are just what the other desktop left.
    const Caso casos[] = {
        {"mesma conta alterada", 101, 7, {"102/0:5", "101/1:7"}, QStringLiteral("1.1.01")},
        {"mesma conta incluida", 201, 5, {"102/0:5", "101/1:5", "201/1:5"}, QStringLiteral("2.1.01")},
        {"outra conta", 102, 7, {"102/0:5", "102/1:7", "201/1:7"}, QString()},
        {"mesma conta removida", 101, 0, {"102/0:5"}, QStringLiteral("1.1.01")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Earlier rounds changed the links, so each one starts again from the same two rows.
        nDMConexao().Executar(QStringLiteral("delete from DOVRACONTATABELACTB"));
        Inserir("DOVRACONTATABELACTB", {{"CODIGOCONTA", 101}, {"TIPOCONTACTB", 1}, {"CODIGOTABELACTB", 5}});
        Inserir("DOVRACONTATABELACTB", {{"CODIGOCONTA", 102}, {"TIPOCONTACTB", 0}, {"CODIGOTABELACTB", 5}});
        // m_dp is shared by all rounds; listing again drops the changes a refused round left
        // pending and takes the fresh links as the starting point.
        m_dp->Executar();
        Tabela(201, 7);
        Ir(101);
        m_dp->Excluir();
        {
            // The second module plays the other desktop. It lists after this one's edits, but
            // those are unsaved, so it sees the original links.
            auto* outro = CriarDMNovoComo<TnDovraDPConfigurarTabelasContabeis>("TnDovraDPConfigurarTabelasContabeis");
            TnDMGuard guarda(outro);
            outro->Param("pTipo").SetValue(1);
            outro->Executar();
            TnClientDataSet& g = *outro->nCdsContas;
            // Edits its own dataset directly, because Ir and Tabela work on m_dp.
            ASSERT_TRUE(g.Locate("CONTA", QVariantList{c.conta}));
            g.Edit();
            // A table of 0 in the case means that the other desktop removes the link.
            if (c.tabela > 0) g.FieldByName("CODIGOTABELACTB")->SetValue(c.tabela);
            else g.FieldByName("CODIGOTABELACTB")->Clear();
            g.Post();
            // Each save takes one answer: this one is for the other desktop, and the one after the
            // block is for m_dp.
            Dlg().Responder(0);
            outro->actGravarExecute();
        }
        Dlg().Responder(0);
        QString erro;
        try {
            m_dp->actGravarExecute();
        } catch (const EnRegistroAlterado& e) {
            erro = e.Message();
        }
        EXPECT_EQ(erro, c.recusada.isEmpty() ? QString()
                                             : QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente "
                                                              "novamente. (Conta %1)").arg(c.recusada));
        // The refusal covers the whole save: in "mesma conta incluida" the clash is on 201, yet
        // 101 also keeps its link although this desktop had cleared it.
        EXPECT_EQ(Vinculos(), c.vinculos);
        // A refused save keeps the user's changes to save again.
        EXPECT_EQ(m_dp->TemAlteracao(), !c.recusada.isEmpty());
    }
}

TEST_F(TesteConfigurarTabelasCtb, VinculosDaContaSoNaAnalitica)
{
    TnClientDataSet contas;
    contas.AddField("CODIGOCONTA", TnFieldType::Integer);
    contas.AddField("TIPOCONTA", TnFieldType::Smallint);
    contas.LogChanges = false;
    contas.CreateDataSet();
    // Account type 1 must refuse links and type 2 must accept them. The master is an in-memory
    // dataset, so its current row can be chosen freely.
    for (const auto& [conta, tipo] : {std::pair{1, 1}, std::pair{201, 2}}) {
        contas.Append();
        contas.FieldByName("CODIGOCONTA")->SetValue(conta);
        contas.FieldByName("TIPOCONTA")->SetValue(tipo);
        contas.Post();
    }
    auto* dm = CriarDMNovoComo<TnDovraDMDovraContaTabelaCtb>("TnDovraDMDovraContaTabelaCtb");
    TnDMGuard g(dm);
    dm->Abrir();
    dm->nClientDataSet->SetMasterSource(&contas, "CODIGOCONTA", "CODIGOCONTA");
    ASSERT_TRUE(contas.Locate("CODIGOCONTA", QVariantList{1}));
    // Applies the field rules for the current master row, so it is called again after each Locate.
    dm->ConfigurarCampo(nullptr);
    EXPECT_FALSE(dm->Campo("CODIGOTABELACTB")->Enabled());
    // Disabling the field is not enough: a new link on this account must be refused as well.
    EXPECT_THROW(dm->nClientDataSet->Append(), EAbort);
    ASSERT_TRUE(contas.Locate("CODIGOCONTA", QVariantList{201}));
    dm->ConfigurarCampo(nullptr);
    EXPECT_TRUE(dm->Campo("CODIGOTABELACTB")->Enabled());
    // The account is never set here; the stored "201/2:7" gets its 201 through the master link.
    dm->nClientDataSet->Append();
    dm->Campo("TIPOCONTACTB")->SetValue(2);
    dm->Campo("CODIGOTABELACTB")->SetValue(7);
    dm->Gravar();
    EXPECT_EQ(Vinculos(), QStringList({"102/0:5", "101/1:5", "201/2:7"}));
}

} // namespace
