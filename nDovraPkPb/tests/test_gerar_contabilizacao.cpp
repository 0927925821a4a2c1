// Accounting generation of the transactions module: the panel's rules, the
// office and period checks, and the debit/credit check of the stored
// postings with its question and conference report.
#include "ApoioTesteSaldos.h"
#include "contabil/nDovraDPGerarContabilizacao_U.h"
#include "contabil/nDovraRRConferenciaLctoContabil_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "contabil/nContabilizacaoDovra.h"
#include "transacoes/nDMContabilizacaoDovra.h"
#include "data/nConexao.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include <QFile>
#include <QTemporaryDir>
#include <tuple>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteGerarContabilizacaoDovra : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"CODIGOEMPRESA", 3}, {"CODIGOESTAB", 4}});
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 2}, {"NOMEESCRIT", "Escritório 2"}, {"CODIGOEMPRESA", 3}});
        // Payment 5: a debit without its credit. Payment 6 and payable 9
        // balanced; movement 7 of another finality, unbalanced.
        Acerto(5, 2);
        Acerto(6, 2);
        Acerto(7, 3);
        Lancamento(1, 500, QVariant(), "100.00", "DOVRAACERTOCTB", "CODIGOACERTO", 5);
        Lancamento(2, 500, QVariant(), "80.00", "DOVRAACERTOCTB", "CODIGOACERTO", 6);
        Lancamento(3, QVariant(), 600, "80.00", "DOVRAACERTOCTB", "CODIGOACERTO", 6);
        Lancamento(4, 500, QVariant(), "10.00", "DOVRAACERTOCTB", "CODIGOACERTO", 7);
        Lancamento(5, 500, QVariant(), "50.00", "DOVRACONTAPAGARCABCTB", "CODIGOPAGARCAB", 9);
        Lancamento(6, QVariant(), 600, "50.00", "DOVRACONTAPAGARCABCTB", "CODIGOPAGARCAB", 9);
        m_dp = CriarDMNovoComo<TnDovraDPGerarContabilizacao>("TnDovraDPGerarContabilizacao");
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        m_dp->Param("pCodigoEscrit").SetValue(1);
        m_dp->Param("pDataInicial").SetAsDate(QDate(2024, 4, 1));
        m_dp->Param("pDataFinal").SetAsDate(QDate(2024, 4, 30));
        m_dp->Param("pTipoCtb").SetValue("2");
        m_dp->Param("pGerarInscFederal").SetValue("0");
    }
    void TearDown() override
    {
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    static void Acerto(int codigo, int finalidade)
    {
        InserirLinha("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", codigo}, {"DATAACERTO", QDate(2024, 4, 2)},
                                     {"TIPOACERTO", 1}, {"FINALIDADEACERTO", finalidade}, {"VALORACERTO", "100.00"}});
    }
    static void Lancamento(int chave, const QVariant& deb, const QVariant& cred, const char* valor, const char* tabela,
                           const char* coluna, int origem)
    {
        InserirLinha("DOVRALCTOCTB", {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", chave}, {"DATALCTOCTB", QDate(2024, 4, 2)},
                                      {"CONTACTBDEB", deb}, {"CONTACTBCRED", cred}, {"VALORLCTOCTB", valor}});
        InserirLinha(QString::fromLatin1(tabela),
                     {{"CODIGOESCRIT", 1}, {QString::fromLatin1(coluna), origem}, {"DOVRACHAVELCTOCTB", chave}});
    }

    TnDovraDPGerarContabilizacao* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

TEST_F(TesteGerarContabilizacaoDovra, IntegracaoDesligaArquivoEInscricao)
{
    TnParamItem& tipo = m_dp->Param("pTipoCtb");
    TnParamItem& arquivo = m_dp->Param("pArquivoDestino");
    TnParamItem& inscricao = m_dp->Param("pGerarInscFederal");
    inscricao.SetValue("1");
    tipo.SetValue("2");
    m_dp->npqPowerParamParamChange(tipo);
    EXPECT_FALSE(arquivo.Enabled);
    EXPECT_FALSE(arquivo.Required);
    EXPECT_FALSE(inscricao.Enabled);
    EXPECT_EQ(inscricao.GetAsString(), "0");
    tipo.SetValue("1");
    m_dp->npqPowerParamParamChange(tipo);
    EXPECT_TRUE(arquivo.Enabled);
    EXPECT_TRUE(arquivo.Required);
    EXPECT_TRUE(inscricao.Enabled);
    EXPECT_TRUE(inscricao.Required);
    EXPECT_EQ(inscricao.GetAsString(), "0");

    SetProduto(2);
    auto* imob = CriarDMNovoComo<TnDovraDPGerarContabilizacao>("TnDovraDPGerarContabilizacao");
    TnDMGuard g(imob);
    imob->AntesConfigurar(nullptr);
    imob->DepoisConfigurar(nullptr);
    EXPECT_EQ(imob->Param("pTipoCtb").GetAsString(), "1");
    EXPECT_FALSE(imob->Param("pTipoCtb").Enabled);
}

TEST_F(TesteGerarContabilizacaoDovra, EscritorioEPeriodoConferidos)
{
    m_dp->Param("pGerar").SetValue("1");
    m_dp->Param("pCodigoEscrit").SetValue(2);
    EXPECT_EQ(MensagemDe([&] { m_dp->ValidarDado(); }), "O escritório selecionado não possuí um estab vinculado");
    m_dp->Param("pCodigoEscrit").SetValue(3);
    EXPECT_EQ(MensagemDe([&] { m_dp->ValidarDado(); }), "O escritório selecionado não possuí uma empresa vinculada");
    m_dp->Param("pCodigoEscrit").SetValue(1);
    m_dp->Param("pDataFinal").SetAsDate(QDate(2024, 3, 31));
    EXPECT_EQ(MensagemDe([&] { m_dp->ValidarDado(); }), "A data final não pode anteceder a data inicial, verifique!");
}

TEST_F(TesteGerarContabilizacaoDovra, OrigemSoComDebitoEDivergente)
{
    const QDate ini(2024, 4, 1), fim(2024, 4, 30);
    const auto chaves = [&](int tipo) {
        QStringList r;
        for (const auto& o : TnDovraDPGerarContabilizacao::OrigensDivergentes(tipo, 1, ini, fim))
            r << QStringLiteral("%1 %2 %3").arg(o.Chave, o.Debito.toString(2), o.Credito.toString(2));
        return r;
    };
    EXPECT_EQ(chaves(3), QStringList{"5 100.00 0.00"});   // payment 6 balanced
    EXPECT_EQ(chaves(4), QStringList{"7 10.00 0.00"});    // the movement's finality
    EXPECT_EQ(chaves(2), QStringList());
    EXPECT_EQ(chaves(1), QStringList());
    // Outside the period nothing is checked.
    EXPECT_EQ(TnDovraDPGerarContabilizacao::OrigensDivergentes(3, 1, QDate(2024, 5, 1), QDate(2024, 5, 31)).size(), 0);
}

TEST_F(TesteGerarContabilizacaoDovra, SimMostraAConferenciaEPara)
{
    m_dp->Param("pGerar").SetValue("1;3;4");
    // "Não" to each unbalanced kind: the run may go on.
    Dlg().Responder(1);
    Dlg().Responder(1);
    EXPECT_NO_THROW(m_dp->ValidarDado());
    EXPECT_EQ(Dlg().Perguntas,
              QStringList({"Pagamento - Existe divergência entre valores de débito e crédito, deseja verificar?",
                           "Movimentação - Existe divergência entre valores de débito e crédito, deseja verificar?"}));
    // "Sim": the conference of every chosen kind, then a silent stop.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("conferencia.pdf");
    Dlg().Responder(0);
    Dlg().ResponderTexto(pdf);
    EXPECT_THROW(m_dp->ValidarDado(), EAbort);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));

    TnDovraRRConferenciaLctoContabil r;
    r.SetParam("pCodigoEscrit", "1");
    r.SetParam("pDataInicial", "01/04/2024");
    r.SetParam("pDataFinal", "30/04/2024");
    r.SetParam("pTipo", "1;3;4");
    EXPECT_EQ(r.MontarLinhas(), (QList<QStringList>{{"Pagamento", "5", "100,00", "0,00"}, {"Movimentação", "7", "10,00", "0,00"}}));
}

// A payment of 1.000,00 to supplier 60 from account 7, shared 60/40 over
// two cost centres; account 7's payment table debits the supplier's account
// and credits account 1101 by "VALOR".
class TesteMotorTransacoesDovra : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"CODIGOEMPRESA", 3}, {"CODIGOESTAB", 4}});
        InserirLinha("CFGPLANOESPEC", {{"CODIGOEMPRESA", 3}, {"CODIGOGRUPESSOA", 210}});
        InserirLinha("PLANOESPEC", {{"CODIGOEMPRESA", 3}, {"CONTACTB", 210}, {"TIPOCONTA", 1}, {"CLASSIFCONTA", "2.1"},
                                    {"DESCRCONTA", "Fornecedores"}});
        InserirLinha("PLANOESPEC", {{"CODIGOEMPRESA", 3}, {"CONTACTB", 2101}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "2.1.1"},
                                    {"DESCRCONTA", "Fornecedor Sessenta"}, {"CODIGOPESSOA", 60}, {"TIPOPESSOA", "F"}});
        InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 60}, {"NOME", "Fornecedor Sessenta"}});
        InserirLinha("TABELACTB", {{"CODIGOTABELACTB", 5}, {"DESCRTABELACTB", "Pagamentos"}, {"CODIGOMODULO", 7}});
        Regra(1, 2, 1, QVariant(), "VALOR");
        Regra(2, 0, -1, 1101, "VALOR");
        InserirLinha("DOVRACONTATABELACTB", {{"CODIGOCONTA", 7}, {"TIPOCONTACTB", 1}, {"CODIGOTABELACTB", 5}});
        InserirLinha("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 30}, {"DATAACERTO", QDate(2024, 4, 2)},
                                     {"TIPOACERTO", 1}, {"FINALIDADEACERTO", 2}, {"VALORACERTO", "1000.00"}});
        InserirLinha("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 9}, {"CODIGOPESSOAFIN", 60},
                                            {"DATALANCAMENTOPAGCAB", QDate(2024, 3, 1)}, {"CODIGOCONTA", 7},
                                            {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", QDate(2024, 4, 2)},
                                            {"VALORPAGCAB", "1000.00"}});
        InserirLinha("DOVRAACERTOCX", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 30}, {"CODIGOCAIXA", 100}, {"CODIGOCONTA", 7},
                                       {"TIPOMOVCAIXA", -1}, {"VALORCAIXA", "1000.00"}, {"ORIGEMCAIXA", 0},
                                       {"CODIGOPAGARCAB", 9}});
        for (const auto& [cc, valor] : {std::pair{11, "600.00"}, std::pair{12, "400.00"}})
            InserirLinha("DOVRACAIXACUSTO", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", 100}, {"CODIGOCENTROCUSTO", cc},
                                             {"VALORCUSTO", valor}, {"NATURLCTOCUSTO", -1}});
    }
    void TearDown() override
    {
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    static void Regra(int codigo, int origem, int natureza, const QVariant& conta, const char* formula)
    {
        InserirLinha("TABELACTBREGRA", {{"CODIGOTABELACTB", 5}, {"CODIGOREGRA", codigo}, {"ORIGEMCONTACTB", origem},
                                        {"NATUREZAREGRA", natureza}, {"CODIGOEMPRESA", 3}, {"CONTACTB", conta},
                                        {"CODIGOHISTORICO", 10}, {"COMPLEMENTOHIST", "Pgto [NomePessoa]"},
                                        {"REGRAVALOR", formula}});
    }
    static std::unique_ptr<TnContabilizacaoDovra> Previa()
    {
        auto c = TnFactoryContabilizacaoDovra::NovaContabilizacao(QDate(2024, 4, 1), QDate(2024, 4, 30), 1, 3, {3}, QString(), 0);
        c->Gerar();
        return c;
    }
    static QStringList Linhas(const char* sql)
    {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QString::fromLatin1(sql));
        while (q.next()) {
            QStringList l;
            for (int i = 0; i < q.record().count(); ++i)
                l << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString().trimmed());
            r << l.join(u' ');
        }
        return r;
    }
};

TEST_F(TesteMotorTransacoesDovra, PagamentoGeraLancamentoVinculoERateio)
{
    Previa();
    const QStringList lancamentos = Linhas("select CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST from DOVRALCTOCTB");
    ASSERT_EQ(lancamentos.size(), 1);
    EXPECT_TRUE(lancamentos[0].startsWith("2101 1101 1000")) << lancamentos[0].toStdString();
    EXPECT_TRUE(lancamentos[0].endsWith("10 Pgto Fornecedor Sessenta")) << lancamentos[0].toStdString();
    EXPECT_EQ(Linhas("select A.CODIGOACERTO from DOVRAACERTOCTB A join DOVRALCTOCTB L on L.CODIGOESCRIT = A.CODIGOESCRIT "
                     "and L.DOVRACHAVELCTOCTB = A.DOVRACHAVELCTOCTB"),
              QStringList{"30"});
    QStringList rateio;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOCENTROCUSTO, VALORLCTOGER from DOVRALCTOGER order by CODIGOCENTROCUSTO"));
    while (q.next()) rateio << QStringLiteral("%1 %2").arg(q.value(0).toInt()).arg(Decimal::fromVariant(q.value(1), 2).toString(2));
    EXPECT_EQ(rateio, QStringList({"11 600.00", "12 400.00"}));
    // A second run leaves the linked payment alone.
    Previa();
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 1);
    EXPECT_EQ(Contar("DOVRALCTOGER"), 2);
    // And the generation's check finds it balanced.
    EXPECT_TRUE(TnDovraDPGerarContabilizacao::OrigensDivergentes(3, 1, QDate(2024, 4, 1), QDate(2024, 4, 30)).isEmpty());
}

TEST_F(TesteMotorTransacoesDovra, DivisaoPorZeroNaoGeraAOrigem)
{
    nDMConexao().Executar(QStringLiteral("update TABELACTBREGRA set REGRAVALOR = 'VALOR/VALORDESCONTO' where CODIGOREGRA = 2"));
    const auto c = Previa();
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 0);
    QStringList erros;
    for (const auto& m : c->Mensagens())
        if (m.Tipo == ntMsgErro) erros << m.Texto;
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains("tabela 5, regra 2")) << erros[0].toStdString();
}

TEST_F(TesteMotorTransacoesDovra, ProcessoExportaOsPagamentosDoPeriodo)
{
    auto* dp = CriarDMNovoComo<TnDovraDPGerarContabilizacao>("TnDovraDPGerarContabilizacao");
    TnDMGuard g(dp);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("lancamentos.txt");
    dp->Param("pCodigoEscrit").SetValue(1);
    dp->Param("pDataInicial").SetAsDate(QDate(2024, 4, 1));
    dp->Param("pDataFinal").SetAsDate(QDate(2024, 4, 30));
    dp->Param("pTipoCtb").SetValue("1");
    dp->Param("pGerar").SetValue("3");
    dp->Param("pArquivoDestino").SetValue(arquivo);
    dp->Param("pGerarInscFederal").SetValue("0");
    dp->ExecutarProcesso();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(texto.contains("02/04/2024;2101;1101;1000,00;10;Pgto Fornecedor Sessenta")) << texto.toStdString();
    EXPECT_TRUE(dp->FGerarCtb.isEmpty());
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 0);   // an export writes no preview
}

TEST_F(TesteMotorTransacoesDovra, TransacaoGravadaGeraSeusLancamentos)
{
    // As a saved transaction asks for its postings.
    auto* dm = CriarDMNovoComo<TnDMContabilizacaoDovra>("TnDovraDMDOVRALCTOCTB");
    TnDMGuard g(dm);
    dm->FGeraContabilizacao = gcPagamento;
    dm->npqPowerParam.AddParam(QStringLiteral("pCodigoCabecalho"), TnTipoParam::Integer, QStringLiteral("Transação"));
    dm->Param("pCodigoEscrit").SetAsInteger(1);
    dm->Param("pCodigoCabecalho").SetAsInteger(30);
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        dm->GerarContabilizacao();
        EXPECT_EQ(Linhas("select L.CODIGOACERTO, C.CONTACTBDEB, C.CONTACTBCRED from DOVRAACERTOCTB L join DOVRALCTOCTB C "
                         "on C.CODIGOESCRIT = L.CODIGOESCRIT and C.DOVRACHAVELCTOCTB = L.DOVRACHAVELCTOCTB"),
                  QStringList{"30 2101 1101"});
        EXPECT_EQ(Contar("DOVRALCTOGER"), 2);
    }
    // A formula that cannot be computed leaves the stored postings alone.
    nDMConexao().Executar(QStringLiteral("update TABELACTBREGRA set REGRAVALOR = 'VALOR/VALORDESCONTO' where CODIGOREGRA = 2"));
    dm->FExibirExcessao = false;
    dm->GerarContabilizacao();
    EXPECT_TRUE(dm->UltimoErro().contains("tabela 5, regra 2")) << dm->UltimoErro().toStdString();
    EXPECT_EQ(Contar("DOVRAACERTOCTB"), 1);
}

TEST_F(TesteMotorTransacoesDovra, ContaPagarVinculaSeusLancamentos)
{
    InserirLinha("DOVRACONTATABELACTB", {{"CODIGOCONTA", 7}, {"TIPOCONTACTB", 0}, {"CODIGOTABELACTB", 5}});
    // As an inserted payable asks for its postings.
    auto* dm = CriarDMNovoComo<TnDMContabilizacaoDovra>("TnDovraDMDOVRALCTOCTB");
    TnDMGuard g(dm);
    dm->FGeraContabilizacao = gcContaPagar;
    dm->npqPowerParam.AddParam(QStringLiteral("pCodigoCabecalho"), TnTipoParam::Integer, QStringLiteral("Conta a pagar"));
    dm->Param("pCodigoEscrit").SetAsInteger(1);
    dm->Param("pCodigoCabecalho").SetAsInteger(9);
    dm->GerarContabilizacao();
    EXPECT_EQ(Linhas("select L.CODIGOPAGARCAB, C.CONTACTBDEB, C.CONTACTBCRED, C.VALORLCTOCTB from DOVRACONTAPAGARCABCTB L "
                     "join DOVRALCTOCTB C on C.CODIGOESCRIT = L.CODIGOESCRIT and C.DOVRACHAVELCTOCTB = L.DOVRACHAVELCTOCTB")
                  .value(0)
                  .left(13),
              "9 2101 1101 1");
    // The period's preview leaves the linked payable alone.
    auto c = TnFactoryContabilizacaoDovra::NovaContabilizacao(QDate(2024, 3, 1), QDate(2024, 3, 31), 1, 3, {1}, QString(), 0);
    c->Gerar();
    EXPECT_EQ(Contar("DOVRACONTAPAGARCABCTB"), 1);
    EXPECT_TRUE(c->Mensagens().isEmpty());
}

TEST_F(TesteMotorTransacoesDovra, ModulosAusentesSoAvisam)
{
    auto c = TnFactoryContabilizacaoDovra::NovaContabilizacao(QDate(2024, 4, 1), QDate(2024, 4, 30), 1, 3, {6, 7, 8}, QString(), 0);
    c->Gerar();
    QStringList avisos;
    for (const auto& m : c->Mensagens()) avisos << QStringLiteral("%1 %2").arg(int(m.Tipo)).arg(m.Texto);
    EXPECT_EQ(avisos, QStringList({"1 Vendas: módulo não disponível neste produto, nada foi gerado.",
                                   "1 Empreendimento: módulo não disponível neste produto, nada foi gerado.",
                                   "1 Nota Entrada: módulo não disponível neste produto, nada foi gerado."}));
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 0);
}

} // namespace

namespace {

// Receipts and receivable headers of the transactions module (editions other
// than 0): receivable header 4 of client 61 on account 8, settled by receipt
// 40; account 8's table (receipts and provisions) debits account 1102 and
// credits the client's account by "VALOR". Receipt 41 is a settlement type
// the receipts do not hold.
class TesteMotorRecebimentosDovra : public TesteMotorTransacoesDovra {
protected:
    void SetUp() override
    {
        TesteMotorTransacoesDovra::SetUp();
        SetProduto(2);
        InserirLinha("PLANOESPEC", {{"CODIGOEMPRESA", 3}, {"CONTACTB", 1201}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.2.1"},
                                    {"DESCRCONTA", "Cliente 61"}, {"CODIGOPESSOA", 61}, {"TIPOPESSOA", "C"}});
        InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 61}, {"NOME", "Cliente Sessenta e Um"}});
        InserirLinha("TABELACTB", {{"CODIGOTABELACTB", 6}, {"DESCRTABELACTB", "Recebimentos"}, {"CODIGOMODULO", 7}});
        for (const auto& [regra, origem, natureza, conta] :
             {std::tuple{1, 0, 1, QVariant(1102)}, std::tuple{2, 1, -1, QVariant()}})
            InserirLinha("TABELACTBREGRA", {{"CODIGOTABELACTB", 6}, {"CODIGOREGRA", regra}, {"ORIGEMCONTACTB", origem},
                                            {"NATUREZAREGRA", natureza}, {"CODIGOEMPRESA", 3}, {"CONTACTB", conta},
                                            {"CODIGOHISTORICO", 20}, {"COMPLEMENTOHIST", "Rcto [NomePessoa]"},
                                            {"REGRAVALOR", "VALOR"}});
        for (int tipo : {0, 1})
            InserirLinha("DOVRACONTATABELACTB", {{"CODIGOCONTA", 8}, {"TIPOCONTACTB", tipo}, {"CODIGOTABELACTB", 6}});
        InserirLinha("DOVRACONTARECEBERCAB", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 4}, {"CODIGOPESSOAFIN", 61},
                                              {"DATALANCAMENTORECCAB", QDate(2024, 4, 3)}, {"CODIGOCONTA", 8},
                                              {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 1},
                                              {"DATAVENCTORECCAB", QDate(2024, 4, 20)}, {"VALORRECCAB", "500.00"}});
        for (const auto& [acerto, tipo] : {std::pair{40, 1}, std::pair{41, 2}}) {
            InserirLinha("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", acerto}, {"DATAACERTO", QDate(2024, 4, 20)},
                                         {"TIPOACERTO", tipo}, {"FINALIDADEACERTO", 1}, {"VALORACERTO", "500.00"}});
            InserirLinha("DOVRAACERTOCX", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", acerto}, {"CODIGOCAIXA", acerto * 10},
                                           {"CODIGOCONTA", 8}, {"TIPOMOVCAIXA", 1}, {"VALORCAIXA", "500.00"}, {"ORIGEMCAIXA", 0},
                                           {"CODIGORECEBERCAB", 4}});
        }
    }
    // "document date debit credit value complement" of each linked posting.
    static QStringList Vinculados(const char* tabela, const char* coluna)
    {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select L.%2, C.DATALCTOCTB, C.CONTACTBDEB, C.CONTACTBCRED, C.VALORLCTOCTB, C.COMPLHIST "
                           "from %1 L join DOVRALCTOCTB C on C.CODIGOESCRIT = L.CODIGOESCRIT "
                           "and C.DOVRACHAVELCTOCTB = L.DOVRACHAVELCTOCTB order by C.DOVRACHAVELCTOCTB")
                .arg(QLatin1String(tabela), QLatin1String(coluna)));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(q.value(0).toString(), q.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                          q.value(2).isNull() ? QStringLiteral("-") : q.value(2).toString(),
                          q.value(3).isNull() ? QStringLiteral("-") : q.value(3).toString(),
                          Decimal::fromVariant(q.value(4), 2).toString(2), q.value(5).toString().trimmed());
        return r;
    }
    static TnDMContabilizacaoDovra* Documento(TnGerarContabilizacao tipo, int codigo)
    {
        auto* dm = CriarDMNovoComo<TnDMContabilizacaoDovra>("TnDovraDMDOVRALCTOCTB");
        dm->FGeraContabilizacao = tipo;
        dm->npqPowerParam.AddParam(QStringLiteral("pCodigoCabecalho"), TnTipoParam::Integer, QStringLiteral("Documento"));
        dm->Param("pCodigoEscrit").SetAsInteger(1);
        dm->Param("pCodigoCabecalho").SetAsInteger(codigo);
        return dm;
    }
};

TEST_F(TesteMotorRecebimentosDovra, PeriodoGeraRecebimentosECabecalhosUmaVez)
{
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        auto c = TnFactoryContabilizacaoDovra::NovaContabilizacao(QDate(2024, 4, 1), QDate(2024, 4, 30), 1, 3, {2, 0}, QString(), 0);
        c->Gerar();
        EXPECT_TRUE(c->Mensagens().isEmpty());
        EXPECT_EQ(Vinculados("DOVRAACERTOCTB", "CODIGOACERTO"),
                  QStringList{"40 20/04/2024 1102 1201 500.00 Rcto Cliente Sessenta e Um"});
        EXPECT_EQ(Vinculados("DOVRACONTARECEBERCABCTB", "CODIGORECEBERCAB"),
                  QStringList{"4 03/04/2024 1102 1201 500.00 Rcto Cliente Sessenta e Um"});
    }
    EXPECT_TRUE(TnDovraDPGerarContabilizacao::OrigensDivergentes(2, 1, QDate(2024, 4, 1), QDate(2024, 4, 30)).isEmpty());
}

TEST_F(TesteMotorRecebimentosDovra, CadaDocumentoVinculaSeusLancamentos)
{
    struct Caso {
        TnGerarContabilizacao tipo;
        int codigo;
        const char* tabela;
        const char* coluna;
        const char* esperado;
    };
    for (const Caso& k : {Caso{gcRecebimento, 40, "DOVRAACERTOCTB", "CODIGOACERTO", "40 20/04/2024 1102 1201 500.00 Rcto Cliente Sessenta e Um"},
                          Caso{gcContaReceber, 4, "DOVRACONTARECEBERCABCTB", "CODIGORECEBERCAB",
                               "4 03/04/2024 1102 1201 500.00 Rcto Cliente Sessenta e Um"}}) {
        SCOPED_TRACE(k.tabela);
        TnDMContabilizacaoDovra* dm = Documento(k.tipo, k.codigo);
        TnDMGuard g(dm);
        dm->GerarContabilizacao();
        dm->GerarContabilizacao();
        EXPECT_EQ(Vinculados(k.tabela, k.coluna), QStringList{QString::fromUtf8(k.esperado)});
        EXPECT_TRUE(dm->Avisos().isEmpty());
    }
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 2);
}

TEST_F(TesteMotorRecebimentosDovra, CabecalhoNaEdicaoDoFaturamentoSoAvisa)
{
    SetProduto(0);
    TnDMContabilizacaoDovra* dm = Documento(gcContaReceber, 4);
    TnDMGuard g(dm);
    EXPECT_NO_THROW(dm->GerarContabilizacao());
    EXPECT_TRUE(dm->UltimoErro().isEmpty());
    ASSERT_EQ(dm->Avisos().size(), 1);
    EXPECT_TRUE(dm->Avisos()[0].contains("conta a receber 4")) << dm->Avisos()[0].toStdString();
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 0);
    EXPECT_EQ(Contar("DOVRACONTARECEBERCABCTB"), 0);
}

TEST_F(TesteMotorTransacoesDovra, ArquivoLevaOsLancamentosGuardadosEGeraOsSemVinculo)
{
    // Payment 30 previewed and its history adjusted afterwards; payment 33
    // of the period has no posting yet.
    Previa();
    nDMConexao().Executar(QStringLiteral("update DOVRALCTOCTB set COMPLHIST = 'Ajustado' where CODIGOESCRIT = 1"));
    InserirLinha("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 33}, {"DATAACERTO", QDate(2024, 4, 9)},
                                 {"TIPOACERTO", 7}, {"FINALIDADEACERTO", 2}, {"VALORACERTO", "250.00"}});
    InserirLinha("DOVRAACERTOCX", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 33}, {"CODIGOCAIXA", 101}, {"CODIGOCONTA", 7},
                                   {"TIPOMOVCAIXA", -1}, {"VALORCAIXA", "250.00"}, {"ORIGEMCAIXA", 0}, {"CODIGOPAGARCAB", 9}});
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("lancamentos.txt");
    auto c = TnFactoryContabilizacaoDovra::NovaContabilizacao(QDate(2024, 4, 1), QDate(2024, 4, 30), 1, 1, {3}, arquivo, 0);
    c->Gerar();
    EXPECT_TRUE(c->Mensagens().isEmpty());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    linhas.sort();
    EXPECT_EQ(linhas, QStringList({"FN;02/04/2024;2101;1101;1000,00;10;Ajustado;", "FN;09/04/2024;2101;1101;250,00;10;Pgto Fornecedor Sessenta;"}));
    // Nothing of it is stored; the preview then adds payment 33 only.
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 1);
    Previa();
    EXPECT_EQ(Linhas("select CODIGOACERTO from DOVRAACERTOCTB order by CODIGOACERTO"), QStringList({"30", "33"}));

    // A failure of the destination reaches the messages at its level.
    auto semArquivo = TnFactoryContabilizacaoDovra::NovaContabilizacao(QDate(2024, 4, 1), QDate(2024, 4, 30), 1, 1, {3}, QString(), 0);
    semArquivo->Gerar();
    ASSERT_EQ(semArquivo->Mensagens().size(), 1);
    EXPECT_EQ(semArquivo->Mensagens()[0].Tipo, ntMsgErro);
    EXPECT_EQ(semArquivo->Mensagens()[0].Texto, "Informe o arquivo de destino da exportação.");
}

TEST_F(TesteMotorTransacoesDovra, FaturamentoSemSeuModuloEhErro)
{
    // This library alone: the billing module's process is not registered.
    if (nClasseRegistrada(QStringLiteral("TTarvoDPGerarContabilizacao"))) GTEST_SKIP();
    auto c = TnFactoryContabilizacaoDovra::NovaContabilizacao(QDate(2024, 4, 1), QDate(2024, 4, 30), 1, 3, {5, 3}, QString(), 0);
    c->Gerar();
    ASSERT_FALSE(c->Mensagens().isEmpty());
    EXPECT_EQ(c->Mensagens()[0].Tipo, ntMsgErro);
    EXPECT_EQ(Contar("DOVRAACERTOCTB"), 1);
}

} // namespace
