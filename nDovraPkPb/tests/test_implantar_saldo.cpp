// Opening balances: the grid of the chart, the posting rule of each row, and
// the cash entries of origin 9 a save inserts, changes or deletes.
#include "ApoioTesteImplantarSaldo.h"
#include "registration/nDMSelecao.h"

namespace {

TEST_F(TesteImplantarSaldo, InsereAlteraEExcluiLancamentosDaVesperaDoInicio)
{
    EXPECT_EQ(m_dp->DataImplantacao(), QDate(2024, 2, 29));
    EXPECT_EQ(m_dp->Param("pDataInicioUtilDovra").GetAsDate(), QDate(2024, 2, 29));
    // Each analytic row proposes the nature of its group.
    Ir(201);
    EXPECT_EQ(G().FieldByName("TipoMovimento")->AsInteger(), -1);
    EXPECT_EQ(G().FieldByName("Descricao")->AsString(), "2.1.01     Fornecedores");

    Digitar(101, "1500.00", 1);   // "Débito"
    Digitar(102, "200.00");
    Digitar(201, "300.00");
    EXPECT_TRUE(m_dp->TemAlteracao());
    m_dp->actGravarExecute();
    EXPECT_EQ(Implantados(), QStringList({"41 101 1 1500.00 29/02/2024 Implantação de Saldo 1",
                                          "42 102 1 200.00 29/02/2024 Implantação de Saldo 1",
                                          "43 201 -1 300.00 29/02/2024 Implantação de Saldo 1"}));
    EXPECT_FALSE(m_dp->TemAlteracao());
    EXPECT_EQ(m_dp->MsgTree().Textos(ntMsgConfirmacao), QStringList{"3 saldo(s) de implantação gravado(s)."});
    EXPECT_EQ(Decimal::fromVariant(Valor("select VALORDEB from DOVRACONTASALDO where CODIGOCONTA = 101 and DATACAIXA = ?",
                                         {QDate(2024, 2, 29)}), 2),
              D("1500.00"));

    m_dp->Executar();
    Ir(101);
    EXPECT_EQ(G().FieldByName("DadoBanco")->AsInteger(), 1);
    EXPECT_EQ(G().FieldByName("SaldoIncial")->AsDecimal(), D("1500.00"));
    EXPECT_EQ(G().FieldByName("CodigoCaixa")->AsInteger(), 41);

    // 0 on a stored row deletes its entry; a new value keeps the code.
    Digitar(101, "0");
    Digitar(102, "250.00");
    m_dp->actGravarExecute();
    EXPECT_EQ(Implantados(), QStringList({"42 102 1 250.00 29/02/2024 Implantação de Saldo 1",
                                          "43 201 -1 300.00 29/02/2024 Implantação de Saldo 1"}));
    EXPECT_EQ(m_dp->MsgTree().Textos(ntMsgConfirmacao), QStringList{"2 saldo(s) de implantação gravado(s)."});
    Ir(101);
    EXPECT_EQ(G().FieldByName("DadoBanco")->AsInteger(), 0);
    EXPECT_TRUE(VerificarSaldoConta().isEmpty());
    // Nothing changed since: the save says so and writes nothing.
    m_dp->actGravarExecute();
    EXPECT_TRUE(m_dp->MsgTree().Textos(ntMsgConfirmacao).isEmpty());
    EXPECT_EQ(m_dp->MsgTree().Textos(ntMsgInformacao), QStringList{"Nenhum saldo alterado a gravar."});
    EXPECT_EQ(Implantados().size(), 2);
}

TEST_F(TesteImplantarSaldo, RegrasDaLinha)
{
    // A balance without nature is neither saved nor marked.
    Digitar(103, "10.00", QVariant());
    Ir(103);
    EXPECT_EQ(G().FieldByName("TipoAlter")->AsInteger(), 0);
    EXPECT_FALSE(m_dp->TemAlteracao());
    // Nature 0 with a balance is refused naming the account.
    EXPECT_EQ(MensagemDe([&] { Digitar(103, "10.00", 0); }), TnDovraDPImplantarSaldo::MsgNaturezaZero().arg(103));
    G().Cancel();
    EXPECT_EQ(MensagemDe([&] { G().Append(); }), "Não é permitido inserir registros.");
    Ir(1);
    EXPECT_EQ(MensagemDe([&] { G().Edit(); }), "Não é permitido inserir saldo inicial em contas sintéticas!");
    const int linhas = G().RecordCount();
    Ir(101);
    EXPECT_THROW(G().Delete(), EAbort);   // silently: the framework shows nothing for it
    EXPECT_EQ(G().RecordCount(), linhas);
}

TEST_F(TesteImplantarSaldo, MoedaSemCotacaoFicaPendenteEAvisada)
{
    Digitar(121, "50.00", 1);
    Digitar(102, "20.00", 1);
    m_dp->actGravarExecute();
    EXPECT_EQ(Implantados(), QStringList({"41 102 1 20.00 29/02/2024 Implantação de Saldo 1"}));
    EXPECT_EQ(m_dp->MsgTree().Textos(ntMsgConfirmacao), QStringList{"1 saldo(s) de implantação gravado(s)."});
    EXPECT_EQ(m_dp->MsgTree().Textos(ntMsgAviso),
              QStringList{"Erro nos lançamentos das contas: 121\r\nNão há cotações na data 29/02/2024 para as moedas: "
                          "2 - Dólar\r\nFavor cadastrar, acesse o menu: Cadastros \\ Tabelas / Corações da Moedas"});
    Ir(121);
    EXPECT_EQ(G().FieldByName("TipoAlter")->AsInteger(), 1);
    EXPECT_TRUE(m_dp->TemAlteracao());
    Inserir("DOVRACOTACAO", {{"CODIGOMOEDA", 2}, {"DATACOTACAO", QDate(2024, 2, 29)}, {"VALORCOTACAO", "5.00"}});
    m_dp->actGravarExecute();
    EXPECT_EQ(Implantados().size(), 2);
}

TEST_F(TesteImplantarSaldo, SemConfiguracaoFinanceiraRecusa)
{
    m_dp->Param("pCodigoEscrit").SetAsInteger(7);
    EXPECT_EQ(MensagemDe([&] { m_dp->Executar(); }), TnDovraDPImplantarSaldo::MsgSemConfiguracao());
    // The message names the configuration's menu entry as the edition
    // captions it.
    const struct {
        int edicao;
        const char* mensagem;
    } casos[] = {
        {0, "É necessário fazer a configuração da empresa.\r\nAcesse: Configurações / Configuração Escritório - Novo"},
        {2, "É necessário fazer a configuração da empresa.\r\nAcesse: Configurações / Gerais da Empresa"},
    };
    const int antes = PegarProduto();
    for (const auto& c : casos) {
        SetProduto(c.edicao);
        EXPECT_EQ(MensagemDe([&] { m_dp->Executar(); }), QString::fromUtf8(c.mensagem)) << c.edicao;
    }
    SetProduto(antes);
}

} // namespace

namespace {

// Opened with no office named (as from the menu), the screen lists the
// selected office's accounts at the day before its first day.
// The screen was read before another desktop stored, changed or removed an
// account's opening balance: saving that account is refused, naming it, and
// nothing of the save is stored; the screen read again saves, an account
// the other desktop did not touch under the code after the other's.
TEST_F(TesteImplantarSaldo, SaldoGravadoPorOutroDesktopDepoisDaLeituraRecusaOSave)
{
    const auto recusa = [](int conta) {
        return QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente. "
                              "(Saldo de implantação da conta %1)")
            .arg(conta);
    };
    // The other desktop's, as its save writes it.
    ApoioSaldos::Caixa(1, 41, 101, QDate(2024, 2, 29), 1, "1500.00", 9);
    ExecutarSQLDireto("update DOVRACAIXA set HISTORICOCAIXA = 'Implantação de Saldo', LCTOCONCICAIXA = 1 where CODIGOCAIXA = 41");
    Digitar(101, "1500.00", 1);
    Digitar(102, "200.00");
    EXPECT_EQ(MensagemDe([&] { m_dp->actGravarExecute(); }), recusa(101));
    EXPECT_EQ(Implantados(), QStringList{"41 101 1 1500.00 29/02/2024 Implantação de Saldo 1"});
    EXPECT_TRUE(m_dp->MsgTree().Textos(ntMsgConfirmacao).isEmpty());

    m_dp->Executar();
    Digitar(102, "200.00");
    m_dp->actGravarExecute();
    EXPECT_EQ(Implantados(), QStringList({"41 101 1 1500.00 29/02/2024 Implantação de Saldo 1", "42 102 1 200.00 29/02/2024 Implantação de Saldo 1"}));

    // Changed, then removed by the other desktop after this screen read it:
    // neither a new value nor a removal of it is saved.
    ExecutarOutroDesktop(QStringLiteral("update DOVRACAIXA set VALORCAIXA = 210 where CODIGOCAIXA = 42"));
    Digitar(102, "250.00");
    EXPECT_EQ(MensagemDe([&] { m_dp->actGravarExecute(); }), recusa(102));
    m_dp->Executar();
    ExecutarOutroDesktop(QStringLiteral("delete from DOVRACAIXA where CODIGOCAIXA = 41"));
    Digitar(101, "0");
    EXPECT_EQ(MensagemDe([&] { m_dp->actGravarExecute(); }), recusa(101));
    EXPECT_EQ(Implantados(), QStringList{"42 102 1 210.00 29/02/2024 Implantação de Saldo 1"});
}

// The grid read for office 1 is saved into office 1 on the day it was read
// for: with the panel's office changed to 2 since, or office 1's first day
// changed by another desktop since, the save is refused and stores nothing;
// the grid read again saves.
TEST_F(TesteImplantarSaldo, GravaNoEscritorioENoDiaDaLeitura)
{
    ApoioSaldos::CfgFinanceiro(2, QDate(2024, 4, 1));
    const QString recusa =
        QStringLiteral("Os saldos da grade são do escritório 1 em 29/02/2024: consulte novamente antes de gravar.");
    Digitar(101, "1500.00", 1);
    m_dp->Param("pCodigoEscrit").SetAsInteger(2);
    EXPECT_EQ(MensagemDe([&] { m_dp->actGravarExecute(); }), recusa);
    m_dp->Param("pCodigoEscrit").SetAsInteger(1);
    ExecutarOutroDesktop(QStringLiteral("update DOVRACFGFINANCEIRO set DATAINICIOUTILDOVRA = ? where CODIGOESCRIT = 1"),
                         {QDate(2024, 3, 2)});
    EXPECT_EQ(MensagemDe([&] { m_dp->actGravarExecute(); }), recusa);
    EXPECT_TRUE(Implantados().isEmpty());

    m_dp->Executar();
    Digitar(101, "1500.00", 1);
    m_dp->actGravarExecute();
    EXPECT_EQ(Implantados(), QStringList{"41 101 1 1500.00 01/03/2024 Implantação de Saldo 1"});
}

TEST_F(TesteImplantarSaldo, SemEscritorioUsaODaSelecao)
{
    nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
    auto* dp = CriarDMNovoComo<TnDovraDPImplantarSaldo>("TnDovraDPImplantarSaldo");
    TnDMGuard guarda(dp);
    ASSERT_TRUE(dp->Param("pCodigoEscrit").IsNull());
    EXPECT_NO_THROW(dp->DepoisConfigurar(nullptr));
    EXPECT_EQ(dp->Param("pCodigoEscrit").GetAsInteger(), 1);
    EXPECT_EQ(dp->Param("pDataInicioUtilDovra").GetAsDate(), QDate(2024, 2, 29));
    EXPECT_TRUE(dp->nCdsConta->Locate("Codigo", QVariantList{101}));
}

} // namespace
