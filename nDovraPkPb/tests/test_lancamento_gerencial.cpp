// Managerial postings of an accounting posting: the office's cost-centre use,
// the default nature and value, the posting's value as the ceiling of each
// nature, the mirror row on the accounting side, and the link registrations.
#include "ApoioTesteSaldos.h"
#include "contabil/nDovraDMDovraLctoGer_U.h"
#include "contabil/nDovraDCDovraLctoGer_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/nDMContabilizacaoDovra.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "nFormTeste.h"

// Exercises the cost-centre split of accounting postings against a real dataset and table. The
// fixture switches cost centres on and stores two postings; Abrir then opens a master DM for one
// transaction and a detail DM bound to it, and the tests append, change, delete and save rows
// through that detail. Rules are checked at three moments: on Append, on Post against the rows
// held in memory, and on Gravar against what the table holds by then. Gravadas and Contar read the
// table, while TotalNatureza and the panel give the totals of the DM.
extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteLancamentoGerencial : public TnTesteBanco {
protected:
    // The configuration row has to exist before the update below can switch cost centres on. The
    // postings are dated 02/04/2024, inside the period of use that starts on 01/03/2024, so a test
    // gets a posting open to splitting unless it passes an earlier date to Abrir.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        ApoioSaldos::CfgFinanceiro(1, QDate(2024, 1, 1));
        nDMConexao().Executar(QStringLiteral("update DOVRACFGFINANCEIRO set UTILCENTROCUSTO = '1', INICIOUTILCENTROCUSTO = ?"),
                              {QDate(2024, 3, 1)});
        for (int cc : {11, 12, 13})
            Inserir("DOVRACENTROCUSTO", {{"CODIGOCENTROCUSTO", cc}, {"TIPOCENTROCUSTO", 2},
                                         {"CLASSIFCENTROCUSTO", QStringLiteral("1.%1").arg(cc)},
                                         {"DESCRCENTROCUSTO", QStringLiteral("Centro %1").arg(cc)}});
        // Posting 10 debits 1.000,00; posting 20 has both accounts.
        Lancamento(10, 500, QVariant(), "1000.00");
        Lancamento(20, 500, 600, "300.00");
    }
    // The edition is reset here and not in the tests that change it, because TearDown still runs
    // when an ASSERT ends a test early.
    void TearDown() override
    {
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    // Stores a posting and the row that ties it to a transaction of the same number: posting 10
    // belongs to transaction 10, which is what Abrir(10) asks for. A null QVariant leaves that
    // account empty, and the nature proposed later depends on which accounts are filled.
    static void Lancamento(int chave, const QVariant& deb, const QVariant& cred, const char* valor)
    {
        Inserir("DOVRALCTOCTB", {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", chave}, {"DATALCTOCTB", QDate(2024, 4, 2)},
                                 {"CONTACTBDEB", deb}, {"CONTACTBCRED", cred}, {"VALORLCTOCTB", valor}});
        Inserir("DOVRAACERTOCTB", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", chave}, {"DOVRACHAVELCTOCTB", chave}});
    }
    // The accounting postings of transaction `acerto`, dated `data`, and
    // their managerial rows.
    TnDovraDMDovraLctoGer* Abrir(int acerto, const QDate& data = QDate(2024, 4, 2))
    {
        // m_mestre is replaced at each call, so a test that needs the master must use it before
        // opening another transaction.
        m_mestre = CriarDMNovoComo<TnDMContabilizacaoDovra>("TnDovraDMDOVRALCTOCTB");
        m_guardas.push_back(std::make_unique<TnDMGuard>(m_mestre));
        m_mestre->FGeraContabilizacao = gcPagamento;
        m_mestre->npqPowerParam.AddParam(QStringLiteral("pCodigoCabecalho"), TnTipoParam::Integer, QStringLiteral("Transação"));
        m_mestre->Param("pCodigoEscrit").SetAsInteger(1);
        m_mestre->Param("pCodigoCabecalho").SetAsInteger(acerto);
        m_mestre->Param("pDataEmissao").SetAsDate(data);
        m_mestre->Abrir();
        auto* dm = CriarDMNovoComo<TnDovraDMDovraLctoGer>("TnDovraDMDovraLctoGer");
        m_guardas.push_back(std::make_unique<TnDMGuard>(dm));
        // The master is assigned before opening: a detail opened without one shows no rows, as
        // SemMestreNaoMostraLinhas checks.
        dm->Mestre = m_mestre;
        dm->Abrir();
        return dm;
    }
    // Appends and posts one row in memory; nothing reaches the table until Gravar. Post applies
    // the ceiling, so a value that does not fit throws from here and leaves the row being edited.
    static void Linha(TnDovraDMDovraLctoGer* dm, int centro, const QVariant& natureza, const char* valor)
    {
        dm->nClientDataSet->Append();
        dm->Campo("CODIGOCENTROCUSTO")->SetValue(centro);
        // An invalid QVariant, or a null valor below, keeps whatever Append proposed.
        if (natureza.isValid()) dm->Campo("NATURLCTOCTB")->SetValue(natureza);
        if (valor) dm->Campo("VALORLCTOGER")->SetAsDecimal(D(valor));
        dm->nClientDataSet->Post();
    }
    // Lists the stored rows as "posting centre nature value", for example "10 11 1 600.00". It
    // queries the table and not the dataset, so rows still pending do not appear. SEQ closes the
    // ordering because one centre may have several rows in the same posting.
    static QStringList Gravadas()
    {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select DOVRACHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB, VALORLCTOGER from DOVRALCTOGER "
            "order by DOVRACHAVELCTOCTB, CODIGOCENTROCUSTO, SEQ"));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt())
                     .arg(Decimal::fromVariant(q.value(3), 2).toString(2));
        return r;
    }

    TnDMContabilizacaoDovra* m_mestre = nullptr;
    // Keeps the guards of earlier Abrir calls until the fixture is destroyed, so that a test can
    // go on using one detail after opening another.
    std::vector<std::unique_ptr<TnDMGuard>> m_guardas;
};

TEST_F(TesteLancamentoGerencial, NaturezaEValorPropostosELimiteDoLancamento)
{
    TnDovraDMDovraLctoGer* dm = Abrir(10);
    // Only a debit account: debit; choosing the nature on a row without
    // value proposes what is left of the posting.
    dm->nClientDataSet->Append();
    // Posting 10 has a debit account and no credit account, hence nature 1.
    EXPECT_EQ(dm->Campo("NATURLCTOCTB")->AsInteger(), 1);
    EXPECT_EQ(dm->Campo("CODIGOESCRIT")->AsInteger(), 1);
    EXPECT_EQ(dm->Campo("DOVRACHAVELCTOCTB")->AsInteger(), 10);
    dm->nClientDataSet->Cancel();
    Linha(dm, 11, 1, "600.00");
    dm->nClientDataSet->Append();
    dm->Campo("CODIGOCENTROCUSTO")->SetValue(12);
    // Append has already proposed nature 1; clearing it first makes the next line a fresh choice
    // on a row that has no value yet. The proposal is then 1000.00 - 600.00 = 400.00.
    dm->Campo("NATURLCTOCTB")->Clear();
    dm->Campo("NATURLCTOCTB")->SetValue(1);
    EXPECT_EQ(dm->Campo("VALORLCTOGER")->AsDecimal(), D("400.00"));
    dm->nClientDataSet->Post();
    // Fully split: nothing is proposed and the row is refused.
    dm->nClientDataSet->Append();
    dm->Campo("CODIGOCENTROCUSTO")->SetValue(13);
    dm->Campo("NATURLCTOCTB")->Clear();
    dm->Campo("NATURLCTOCTB")->SetValue(1);
    // What is left is 1000.00 - 600.00 - 400.00 = 0, and the test accepts either an empty or a
    // zero value for it.
    EXPECT_TRUE(dm->Campo("VALORLCTOGER")->IsNull() || dm->Campo("VALORLCTOGER")->AsDecimal().isZero());
    EXPECT_EQ(MensagemDe([&] { dm->nClientDataSet->Post(); }), TnDovraDMDovraLctoGer::MsgValorZero());
    // The refused Post left the row in edit, so its value can still be changed. One cent gets past
    // the zero check and meets the ceiling: 1000.01 > 1000.00.
    dm->Campo("VALORLCTOGER")->SetAsDecimal(D("0.01"));
    EXPECT_EQ(MensagemDe([&] { dm->nClientDataSet->Post(); }), TnDovraDMDovraLctoGer::MsgTotalMaior());
    // Drops the refused row; Gravar must find just the two valid ones.
    dm->nClientDataSet->Cancel();
    dm->Gravar();
    EXPECT_EQ(Gravadas(), QStringList({"10 11 1 600.00", "10 12 1 400.00"}));
    EXPECT_EQ(dm->TotalNatureza(1), D("1000.00"));
    // A nature with no rows totals zero.
    EXPECT_EQ(dm->TotalNatureza(-1), D("0.00"));

    // Both accounts: no nature proposed.
    TnDovraDMDovraLctoGer* outro = Abrir(20);
    outro->nClientDataSet->Append();
    EXPECT_TRUE(outro->Campo("NATURLCTOCTB")->IsNull());
    outro->nClientDataSet->Cancel();
}

TEST_F(TesteLancamentoGerencial, AlteracaoContaSoAPropriaLinhaNoLimite)
{
    TnDovraDMDovraLctoGer* dm = Abrir(10);
    Linha(dm, 11, 1, "300.00");
    Linha(dm, 11, 1, "300.00");   // same cost centre, another sequence
    Linha(dm, 12, 1, "400.00");
    dm->Gravar();
    // Raising one row of centre 11 past what is left counts the other row
    // of centre 11: 300 + 400 + 301 > 1000.
    ASSERT_TRUE(dm->nClientDataSet->Locate("CODIGOCENTROCUSTO", QVariantList{11}));
    dm->nClientDataSet->Edit();
    dm->Campo("VALORLCTOGER")->SetAsDecimal(D("301.00"));
    EXPECT_EQ(MensagemDe([&] { dm->nClientDataSet->Post(); }), TnDovraDMDovraLctoGer::MsgTotalMaior());
    // Back at 300 the sum is 300 + 300 + 400 = 1000, exactly the ceiling. The row's earlier 300
    // must be left out of the sum: counted as well, it would give 1300 and this Post would be
    // refused.
    dm->Campo("VALORLCTOGER")->SetAsDecimal(D("300.00"));
    dm->nClientDataSet->Post();
}

TEST_F(TesteLancamentoGerencial, LimiteConferidoAoGravarComLinhasDeOutroDesktop)
{
    // Opened before the other desktop inserts its row, so this dataset does not hold those 500.00.
    TnDovraDMDovraLctoGer* dm = Abrir(10);
    // Another desktop splits 500,00 of the posting meanwhile.
    InserirOutroDesktop("DOVRALCTOGER", {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", 10}, {"CODIGOCENTROCUSTO", 13},
                                         {"SEQ", 1}, {"NATURLCTOCTB", 1}, {"VALORLCTOGER", "500.00"}});
    // This Post passes, since in memory 600 is the whole split of a posting of 1000.
    Linha(dm, 11, 1, "600.00");
    // Saving counts the stored rows too: 500 + 600 = 1100 > 1000. The refused save leaves the
    // table with the other desktop's row alone.
    EXPECT_EQ(MensagemDe([&] { dm->Gravar(); }), TnDovraDMDovraLctoGer::MsgTotalMaior());
    EXPECT_EQ(Gravadas(), QStringList{"10 13 1 500.00"});
    // The refusal keeps the row pending and current, so it can be corrected in place without
    // reading again. With 500 the total is 500 + 500 = 1000, which fits.
    ASSERT_TRUE(dm->HouveAlteracoes());
    dm->nClientDataSet->Edit();
    dm->Campo("VALORLCTOGER")->SetAsDecimal(D("500.00"));
    dm->nClientDataSet->Post();
    dm->Gravar();
    EXPECT_EQ(Gravadas(), QStringList({"10 11 1 500.00", "10 13 1 500.00"}));
}

TEST_F(TesteLancamentoGerencial, CentroDeCustoForaDeUsoRecusaNovaLinha)
{
    // One day before the start of use, with the switch still on: the date alone causes this
    // refusal.
    TnDovraDMDovraLctoGer* dm = Abrir(10, QDate(2024, 2, 29));   // cost centres from 01/03/2024
    EXPECT_EQ(MensagemDe([&] { dm->nClientDataSet->Append(); }), TnDovraDMDovraLctoGer::MsgCentroCusto());
    nDMConexao().Executar(QStringLiteral("update DOVRACFGFINANCEIRO set UTILCENTROCUSTO = '0'"));
    // Opened after the update and on the default date, which lies inside the period, so here it is
    // the switch that refuses.
    TnDovraDMDovraLctoGer* outro = Abrir(10);
    EXPECT_EQ(MensagemDe([&] { outro->nClientDataSet->Append(); }), TnDovraDMDovraLctoGer::MsgCentroCusto());
}

TEST_F(TesteLancamentoGerencial, ExcluirLevaALinhaDoLadoContabilForaDaEdicaoDois)
{
    Inserir("DOVRALCTOGER", {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", 10}, {"CODIGOCENTROCUSTO", 11}, {"SEQ", 1},
                             {"NATURLCTOCTB", 1}, {"VALORLCTOGER", "100.00"}});
    Inserir("DOVRALCTOGER", {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", 10}, {"CODIGOCENTROCUSTO", 12}, {"SEQ", 1},
                             {"NATURLCTOCTB", 1}, {"VALORLCTOGER", "100.00"}});
    // The mirror table names its cost-centre column differently, so a row there is matched through
    // DOVRACODIGOCENTROCUSTO.
    for (int cc : {11, 12})
        Inserir("LCTOGERDOVRA", {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", 10}, {"DOVRACODIGOCENTROCUSTO", cc}, {"SEQ", 1},
                                 {"NATURLCTOCTB", 1}, {"VALORLCTOGER", "100.00"}});
    // The order matters because both cases share the rows. Edition 2 deletes centre 12 and both
    // mirrors stay; edition 0 then deletes centre 11 and takes its mirror along, leaving the one
    // of centre 12.
    const struct { int edicao, centro; int espelhos; } casos[] = {{2, 12, 2}, {0, 11, 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.edicao);
        SetProduto(c.edicao);
        TnDovraDMDovraLctoGer* dm = Abrir(10);
        ASSERT_TRUE(dm->nClientDataSet->Locate("CODIGOCENTROCUSTO", QVariantList{c.centro}));
        dm->Excluir();
        EXPECT_EQ(Contar("DOVRALCTOGER", "CODIGOCENTROCUSTO = ?", {c.centro}), 0);
        EXPECT_EQ(Contar("LCTOGERDOVRA"), c.espelhos);
    }
    EXPECT_EQ(Contar("LCTOGERDOVRA", "DOVRACODIGOCENTROCUSTO = 11"), 0);
}

TEST_F(TesteLancamentoGerencial, SemMestreNaoMostraLinhas)
{
    // With a stored row, the zero counts below come from the absent master and not from an empty
    // table. The last line opens the same data with a master and finds the row.
    Inserir("DOVRALCTOGER", {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", 10}, {"CODIGOCENTROCUSTO", 11}, {"SEQ", 1},
                             {"NATURLCTOCTB", 1}, {"VALORLCTOGER", "100.00"}});
    for (const char* classe : {"TnDovraDMDovraLctoGer", "TnDovraDCDovraLctoGer"}) {
        SCOPED_TRACE(classe);
        auto* dm = CriarDMNovoComo<TnDMClientDataSet>(QString::fromLatin1(classe));
        TnDMGuard g(dm);
        dm->Abrir();
        EXPECT_EQ(dm->nClientDataSet->RecordCount(), 0);
    }
    EXPECT_EQ(Abrir(10)->nClientDataSet->RecordCount(), 1);
}

TEST_F(TesteLancamentoGerencial, ServicoSoNosLancamentosDoFaturamento)
{
    for (const auto& [tipo, visivel] : {std::pair{gcFaturamento, true}, std::pair{gcPagamento, false}}) {
        TnDovraDMDovraLctoGer* dm = Abrir(10);
        // Abrir leaves the master at gcPagamento, so the type is set afterwards and
        // AntesConfigurar called by hand to apply the visibility again.
        m_mestre->FGeraContabilizacao = tipo;
        dm->AntesConfigurar(nullptr);
        EXPECT_EQ(dm->Campo("CODIGOSERVICOESCRIT")->Visible, visivel) << int(tipo);
    }
}

TEST_F(TesteLancamentoGerencial, PainelDeTotaisPorNatureza)
{
    const auto totais = [](TnDovraDMDovraLctoGer* dm) {
        // The panel is asked for again at each reading, after the rows have changed.
        const TnPainelDocado& p = dm->Painel(TnDovraDMDovraLctoGer::PainelTotalizador());
        return QStringList{p.Texto("EditTotal"), p.Texto("EditTotal2")};   // credit, debit
    };
    TnDovraDMDovraLctoGer* dm = Abrir(10);
    EXPECT_EQ(totais(dm), QStringList({"0,00", "0,00"}));
    Linha(dm, 11, 1, "600.00");
    Linha(dm, 12, 1, "400.00");
    // The totals already include rows posted in memory; Gravar has not run yet.
    EXPECT_EQ(totais(dm), QStringList({"0,00", "1.000,00"}));

    // Posting 20 has both accounts: each nature on its side.
    TnDovraDMDovraLctoGer* ambos = Abrir(20);
    Linha(ambos, 11, 1, "250.00");
    Linha(ambos, 12, -1, "300.00");
    EXPECT_EQ(totais(ambos), QStringList({"300,00", "250,00"}));
    ambos->Gravar();
    // A new detail reads the rows back from the table and must reach the same totals.
    EXPECT_EQ(totais(Abrir(20)), QStringList({"300,00", "250,00"}));
    ASSERT_TRUE(ambos->nClientDataSet->Locate("CODIGOCENTROCUSTO", QVariantList{12}));
    ambos->Excluir();
    // Deleting the credit row of centre 12 empties the credit total and leaves the debit one
    // alone.
    EXPECT_EQ(totais(ambos), QStringList({"0,00", "250,00"}));
}

TEST_F(TesteLancamentoGerencial, DocadoNosLancamentosSegueOAtual)
{
    // Transaction 10 has postings 10 and 20, each with a managerial row.
    Inserir("DOVRAACERTOCTB", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 10}, {"DOVRACHAVELCTOCTB", 20}});
    Inserir("DOVRALCTOGER", {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", 10}, {"CODIGOCENTROCUSTO", 11}, {"SEQ", 1},
                             {"NATURLCTOCTB", 1}, {"VALORLCTOGER", "100.00"}});
    Inserir("DOVRALCTOGER", {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", 20}, {"CODIGOCENTROCUSTO", 12}, {"SEQ", 1},
                             {"NATURLCTOCTB", -1}, {"VALORLCTOGER", "50.00"}});
    TnDovraDMDovraLctoGer* solto = Abrir(10);
    TnFormRegistroTeste form;
    m_mestre->DepoisConfigurar(&form);
    // The expected text pairs the detail's class with the two fields that link it to the master.
    EXPECT_EQ(form.Detalhes, QStringList{"TnDovraDMDovraLctoGer|CODIGOESCRIT;DOVRACHAVELCTOCTB"});

    // As the form links it: the rows of the current posting, with its totals.
    solto->nClientDataSet->SetMasterSource(m_mestre->nClientDataSet, "CODIGOESCRIT;DOVRACHAVELCTOCTB",
                                           "CODIGOESCRIT;DOVRACHAVELCTOCTB");
    const struct { int chave, centro; const char* credito; const char* debito; } casos[] = {
        {10, 11, "0,00", "100,00"}, {20, 12, "50,00", "0,00"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        // Moving the master is enough: nothing is called on the detail between cases, yet it must
        // show one of the transaction's two rows and total that row alone.
        ASSERT_TRUE(m_mestre->nClientDataSet->Locate("DOVRACHAVELCTOCTB", QVariantList{c.chave}));
        ASSERT_EQ(solto->nClientDataSet->RecordCount(), 1);
        EXPECT_EQ(solto->Campo("CODIGOCENTROCUSTO")->AsInteger(), c.centro);
        const TnPainelDocado& p = solto->Painel(TnDovraDMDovraLctoGer::PainelTotalizador());
        EXPECT_EQ(p.Texto("EditTotal"), c.credito);
        EXPECT_EQ(p.Texto("EditTotal2"), c.debito);
    }
}

} // namespace
