// The transactions entity layer: one transaction per title.
#include "ApoioTesteTransacaoEntidade.h"

using namespace apoio_transacao_entidade;

namespace {

// One transaction per title: a payment of two instalments into one account.
class TesteTransacaoPorTitulo : public BaseTransacaoEntidade {
protected:
    // Adds an origin line that settles instalment 1 of header cab. The line carries its own fine
    // and discount, so each title's net amount can be worked out separately.
    static void Parcela(TTransacao& t, int cab, const char* valor, const char* multa, const char* desconto)
    {
        TConta& o = t.AddOrigem();
        o.SetCodigoConta(20);
        o.SetValorConta(D(valor));
        o.Multa = D(multa);
        o.Desconto = D(desconto);
        o.TemTitulo = true;
        o.Titulo.TitOrigem = otContaPagar;
        o.Titulo.TipoTitulo = -1;
        o.Titulo.CodigoCabecalho = QString::number(cab);
        o.Titulo.CodigoTitulo = QStringLiteral("1");
    }
    // Sets what the titles share. The origin moves with sign 1 and the destination with -1, as the
    // stored cash entries show, and the last flag asks Salvar to split the payment.
    static void Cabecalho(TTransacao& t)
    {
        t.CodigoEscrit = 1;
        t.DataTransacao = QDate(2024, 3, 10);
        t.FinalidadeAcerto = 2;
        t.TipoMovCaixaOrg = 1;
        t.TipoMovCaixaDst = -1;
        t.GerarUmaTransacaoPorTitulo = true;
    }
};

TEST_F(TesteTransacaoPorTitulo, CadaTituloSuaTransacaoComSuaParteDoDestino)
{
    Pagar(5, "100.00");
    Pagar(6, "50.00");
    TTransacao t;
    Cabecalho(t);
    Parcela(t, 5, "100.00", "2.00", "0");
    Parcela(t, 6, "50.00", "0", "0");
    TConta& d = t.AddDestino();
    d.SetCodigoConta(10);
    // One destination covers both titles: 100.00 + 2.00 + 50.00 = 152.00.
    d.SetValorConta(D("152.00"));
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    // The codes follow the order in which the titles were added, which the checks by code below
    // rely on.
    ASSERT_EQ(t.TransacoesGeradas, (QList<int>{1, 2}));
    // Each transaction takes only its own part of the 152.00, here 100.00 + 2.00 = 102.00, leaving
    // 50.00 for the second.
    EXPECT_EQ(Caixa(1), (std::set<LinhaCaixa>{{20, 1, "100.00"}, {21, 1, "2.00"}, {10, -1, "102.00"}}));
    EXPECT_EQ(Caixa(2), (std::set<LinhaCaixa>{{20, 1, "50.00"}, {10, -1, "50.00"}}));
    EXPECT_EQ(Valor("select CODIGOPAGARCAB from DOVRAACERTOCP where CODIGOACERTO = 1").toInt(), 5);
    EXPECT_EQ(Valor("select CODIGOPAGARCAB from DOVRAACERTOCP where CODIGOACERTO = 2").toInt(), 6);
    for (int cab : {5, 6}) {
        EXPECT_EQ(Dec(Valor("select SALDOPAG from DOVRACONTAPAGAR where CODIGOPAGARCAB = ?", {cab})), "0.00");
        EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGARCAB where CODIGOPAGARCAB = ?", {cab}).toInt(), 3);
    }
    // What was stored is no longer in the entity: saving again stores nothing.
    EXPECT_TRUE(t.Origem().empty());
    t.Salvar();
    EXPECT_FALSE(t.OperacaoSucesso);
    EXPECT_EQ(Contar("DOVRAACERTO"), 2);
}

TEST_F(TesteTransacaoPorTitulo, DestinoEmMoedaRecebeCadaParteNaSuaMoeda)
{
    Pagar(5, "100.00");
    Pagar(6, "50.00");
    Inserir("DOVRACOTACAO", {{"CODIGOMOEDA", 2}, {"DATACOTACAO", QDate(2024, 3, 10)}, {"VALORCOTACAO", "4.000000"}});
    TTransacao t;
    Cabecalho(t);
    Parcela(t, 5, "100.00", "2.00", "0");
    Parcela(t, 6, "50.00", "0", "0");
    TConta& d = t.AddDestino();
    d.SetCodigoConta(40);
    d.Cotacao = D("4");
    d.SetValorConta(D("38.00"));   // 152,00 at 4,00
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    ASSERT_EQ(t.TransacoesGeradas, (QList<int>{1, 2}));
    // The parts are converted at the quotation of 4: 102.00 / 4 = 25.50 and 50.00 / 4 = 12.50,
    // which add up to the 38.00 of the line. The title's entries stay in the office's money.
    EXPECT_EQ(Caixa(1), (std::set<LinhaCaixa>{{20, 1, "100.00"}, {21, 1, "2.00"}, {40, -1, "25.50"}}));
    EXPECT_EQ(Caixa(2), (std::set<LinhaCaixa>{{20, 1, "50.00"}, {40, -1, "12.50"}}));
}

TEST_F(TesteTransacaoPorTitulo, FalhaDeUmTituloNaoGravaNenhum)
{
    Pagar(5, "100.00");
    Pagar(6, "50.00");
    {
        // Two destinations cannot be shared out among the titles.
        TTransacao t;
        Cabecalho(t);
        Parcela(t, 5, "100.00", "0", "0");
        Parcela(t, 6, "50.00", "0", "0");
        t.AddDestino().SetCodigoConta(10);
        // The two destinations match the titles' 150.00, so their number, not their value, causes
        // the refusal.
        t.Destino()[0]->SetValorConta(D("100.00"));
        t.AddDestino().SetCodigoConta(11);
        t.Destino()[1]->SetValorConta(D("50.00"));
        t.Salvar();
        EXPECT_FALSE(t.OperacaoSucesso);
        EXPECT_EQ(Textos(t), QStringList{TTransacao::MsgUmDestinoPorTitulo()});
    }
    {
        // The second title only carries a discount: its share of the
        // destination is negative and refused after the first was written.
        TTransacao t;
        Cabecalho(t);
        Parcela(t, 5, "100.00", "0", "0");
        Parcela(t, 6, "0.00", "0", "5.00");
        t.AddDestino().SetCodigoConta(10);
        // The whole is balanced, 100.00 - 5.00 = 95.00, so the fault appears only in the second
        // title's share of -5.00.
        t.Destino()[0]->SetValorConta(D("95.00"));
        t.Salvar();
        EXPECT_FALSE(t.OperacaoSucesso);
        EXPECT_TRUE(Textos(t).join('\n').contains(TDovraMensagens::ZeroNegativo())) << Textos(t).join('\n').toStdString();
    }
    // Empty tables show that the first title's rows, already written, were undone together with
    // the second's.
    for (const char* tabela : {"DOVRAACERTO", "DOVRACAIXA", "DOVRAACERTOCX", "DOVRAACERTOCP", "DOVRACONTAPAGARBAIXA"})
        EXPECT_EQ(Contar(QString::fromLatin1(tabela)), 0) << tabela;
    // The balance is back as well, so the undoing covers updated rows and not just inserted ones.
    EXPECT_EQ(Dec(Valor("select SALDOPAG from DOVRACONTAPAGAR where CODIGOPAGARCAB = 5")), "100.00");
}

} // namespace
