// The transactions entity layer: lines in a foreign currency and the change
// given back.
#include "ApoioTesteTransacaoEntidade.h"

using namespace apoio_transacao_entidade;

namespace {

// A movement of `origem` out of account 10 into `conta` (dollar account 40
// or plain account 20) at `valor` quoted `cotacao`.
void MovimentoEntreContas(TTransacao& t, int conta, const char* valor, const char* cotacao, const char* origem = "100.00")
{
    t.CodigoEscrit = 1;
    t.DataTransacao = QDate(2024, 3, 10);
    t.FinalidadeAcerto = 3;
    t.TipoAcerto = 1;
    t.TipoMovCaixaOrg = -1;
    t.TipoMovCaixaDst = 1;
    TConta& o = t.AddOrigem();
    o.SetCodigoConta(10);
    o.SetValorConta(D(origem));
    TConta& d = t.AddDestino();
    d.SetCodigoConta(conta);
    d.SetValorConta(D(valor));
    d.Cotacao = D(cotacao);
}

TEST_F(TesteTransacaoEntidade, LinhaEmMoedaSomaValorVezesCotacao)
{
    const struct {
        int conta;
        const char *valor, *cotacao, *destino, *diferenca;
    } casos[] = {
        {40, "25.00", "4", "100.00", "0.00"},
        {40, "24.99", "4", "99.96", "-0.04"},
        {40, "10.00", "4.123456", "41.23", "-58.77"},
        {40, "10.00", "5.1", "51.00", "-49.00"},
        // A quotation left on a line of an account in the office's money is not applied.
        {20, "25.00", "4", "25.00", "-75.00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " x " + c.cotacao);
        TTransacao t;
        MovimentoEntreContas(t, c.conta, c.valor, c.cotacao);
        t.RecalcularTotais();
        EXPECT_EQ(t.TotalOrigem().toString(2), "100.00");
        EXPECT_EQ(t.TotalDestino().toString(2), c.destino);
        EXPECT_EQ(t.TotalDiferenca().toString(2), c.diferenca);
    }
}

TEST_F(TesteTransacaoEntidade, LinhaEmMoedaGravaELeDeVoltaBalanceada)
{
    Inserir("DOVRACOTACAO", {{"CODIGOMOEDA", 2}, {"DATACOTACAO", QDate(2024, 3, 10)}, {"VALORCOTACAO", "4.000000"}});
    TTransacao t;
    MovimentoEntreContas(t, 40, "25.00", "4");
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    const int acerto = t.CodigoTransacao;
    // The lines keep their own values; the transaction's value is in the office's money.
    const std::set<LinhaCaixa> esperado = {{10, -1, "100.00"}, {40, 1, "25.00"}};
    EXPECT_EQ(Caixa(acerto), esperado);
    EXPECT_EQ(Dec(Valor("select VALORACERTO from DOVRAACERTO where CODIGOACERTO = ?", {acerto})), "100.00");

    TTransacao l;
    l.CodigoEscrit = 1;
    l.CodigoTransacao = acerto;
    l.CarregarTransacao();
    ASSERT_TRUE(l.ListaMensagens.isEmpty());
    ASSERT_EQ(l.Destino().size(), 1u);
    EXPECT_EQ(l.Destino()[0]->Cotacao, D("4"));
    EXPECT_EQ(l.TotalDestino().toString(2), "100.00");
    EXPECT_TRUE(l.TotalDiferenca().isZero());
    l.Salvar();
    EXPECT_TRUE(l.OperacaoSucesso) << "saved again unchanged: " << Textos(l).join('\n').toStdString();

    // Unbalanced at the quotation: refused, nothing stored.
    TTransacao u;
    MovimentoEntreContas(u, 40, "100.00", "4");
    u.Salvar();
    EXPECT_FALSE(u.OperacaoSucesso);
    EXPECT_EQ(Contar("DOVRAACERTO"), 1);
}

TEST_F(TesteTransacaoEntidade, DataDeDevolucaoDoTrocoVoltaComALinha)
{
    TTransacao t;
    MovimentoEntreContas(t, 20, "100.00", "1");
    t.Origem()[0]->DataDevTroco = QDate(2024, 3, 15);
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    const int acerto = t.CodigoTransacao;
    EXPECT_EQ(Valor("select DATADEVTROCO from DOVRAACERTOCX where CODIGOACERTO = ? and ORIGEMCAIXA = 1", {acerto}).toDate(),
              QDate(2024, 3, 15));
    EXPECT_TRUE(Valor("select DATADEVTROCO from DOVRAACERTOCX where CODIGOACERTO = ? and ORIGEMCAIXA = 2", {acerto}).isNull());

    TTransacao l;
    l.CodigoEscrit = 1;
    l.CodigoTransacao = acerto;
    l.CarregarTransacao();
    ASSERT_EQ(l.Origem().size(), 1u);
    ASSERT_EQ(l.Destino().size(), 1u);
    EXPECT_EQ(l.Origem()[0]->DataDevTroco, QDate(2024, 3, 15));
    EXPECT_FALSE(l.Destino()[0]->DataDevTroco.isValid());
    // Changed and saved again, the new day replaces the old one.
    l.Origem()[0]->DataDevTroco = QDate(2024, 3, 20);
    l.TemAlteracao = true;
    l.Salvar();
    ASSERT_TRUE(l.OperacaoSucesso) << Textos(l).join('\n').toStdString();
    TTransacao r;
    r.CodigoEscrit = 1;
    r.CodigoTransacao = acerto;
    r.CarregarTransacao();
    ASSERT_EQ(r.Origem().size(), 1u);
    EXPECT_EQ(r.Origem()[0]->DataDevTroco, QDate(2024, 3, 20));
}

} // namespace
