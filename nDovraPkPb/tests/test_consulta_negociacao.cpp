// Negotiation query, headless: the checks of the parameters, the value,
// client and account conditions (every value bound), the three orders, the
// due dates of the new receivable's instalments, and the opening of a
// negotiation (a stand-in registered under the name the query opens).
#include "ApoioTesteConsultaNegociacao.h"

namespace {

// Passing true makes Listar return the whole row, its values joined by '|', where the other tests
// get only the codes. Client 8 leaves negotiation 70 alone.
TEST_F(TesteConsultaNegociacao, LinhaDeUmaNegociacao)
{
    EXPECT_EQ(Listar({{"pCodigoPessoaFin", "8"}}, true),
              "70|8|Ana|2024-03-05|300.00|3|2024-04-10|2024-06-10|11|20|1.2.01 . Clientes");
}

TEST_F(TesteConsultaNegociacao, CondicoesEOrdens)
{
    // Both rows are told apart by every case: 70 is 300.00 on 5 March for client 8, 71 is 100.00
    // on 2 March for client 5. The limits are inclusive, so a maximum of 100,00 keeps 71 and a
    // minimum of 100,01 drops it.
    const struct {
        const char* nome;
        QVariantMap parametros;
        const char* esperado;
    } casos[] = {
        {"order 1 by negotiation", {}, "70\n71"},
        {"order 2 by date", {{"pOrdenar", "2"}}, "71\n70"},
        {"order 3 by client code, not name", {{"pOrdenar", "3"}}, "71\n70"},
        {"both values 0: no value condition", {{"pValorMinimo", "0"}, {"pValorMaximo", "0,00"}}, "70\n71"},
        {"only a maximum", {{"pValorMaximo", "100,00"}}, "71"},
        {"only a minimum", {{"pValorMinimo", "100,01"}}, "70"},
        {"maximum equal to minimum", {{"pValorMinimo", "100,00"}, {"pValorMaximo", "100,00"}}, "71"},
        {"a value that is no number counts as 0", {{"pValorMinimo", "abc"}}, "70\n71"},
        {"client", {{"pCodigoPessoaFin", "5"}}, "71"},
        {"account", {{"pCodigoConta", "21-30"}}, "71"},
        {"period", {{"pDataInicial", QDate(2024, 3, 3)}}, "70"},
    };
    for (const auto& c : casos) EXPECT_EQ(Listar(c.parametros), c.esperado) << c.nome;
}

TEST_F(TesteConsultaNegociacao, VerificacoesDosParametros)
{
    // The first case gives only the initial date, so the final date left by default must be
    // earlier than 1 April. The amounts sit one cent past the limit where that matters: -0,01 is
    // refused, and so is 99,99 against a minimum of 100,00.
    const struct {
        QVariantMap parametros;
        const char* param;
        QString mensagem;
    } casos[] = {
        {{{"pDataInicial", QDate(2024, 4, 1)}}, "pDataFinal", nDovraSDataFinalMenorInicial},
        {{{"pValorMinimo", "-1,00"}}, "pValorMinimo", QStringLiteral("Valor mínimo é inválido, verifique!")},
        {{{"pValorMaximo", "-0,01"}}, "pValorMaximo", QStringLiteral("Valor máximo é inválido, verifique!")},
        {{{"pValorMinimo", "100,00"}, {"pValorMaximo", "99,99"}}, "pValorMaximo",
         QStringLiteral("Valor máximo não pode ser menor que o mínimo, verifique!")},
    };
    for (const auto& c : casos) {
        // Fills the grid before the refused run; otherwise the emptiness check below would pass
        // without proving that the run cleared it.
        Listar({});
        Parametros(c.parametros);
        try {
            m_dp->ExecutarProcesso();
            ADD_FAILURE() << c.mensagem.toStdString();
        } catch (const EnParam& e) {
            EXPECT_EQ(e.Message(), c.mensagem);
            EXPECT_EQ(e.ParamName(), QString::fromLatin1(c.param));
        }
        EXPECT_TRUE(m_dp->Grade()->IsEmpty()) << "the grid was emptied first";
    }
}

TEST_F(TesteConsultaNegociacao, AbrirNegociacao)
{
    Listar({{"pDataInicial", QDate(2020, 1, 1)}, {"pDataFinal", QDate(2020, 1, 2)}});
    m_dp->AbrirNegociacao();
    EXPECT_TRUE(Dlg().Mensagens.isEmpty()) << "an empty grid opens nothing";

    Listar({});
    EXPECT_THROW(m_dp->AbrirNegociacao(), EAbort);
    EXPECT_EQ(Dlg().Mensagens, QStringList{MsgRotinaIndisponivel()});

    nRegisterClass(QStringLiteral("TnDovraDPNegociacao"), [] { return static_cast<TnDataModule*>(new TnNegociacaoTeste()); });
    // The default order puts 70 first, so moving to 71 proves that the parameters come from the
    // current row.
    ASSERT_TRUE(m_dp->Grade()->Locate("CodigoNegociacao", {71}));
    m_dp->AbrirNegociacao();
    EXPECT_EQ(g_negociacoesAbertas, 1);
    EXPECT_EQ(g_paramsNegociacaoAberta.value("PCODIGOESCRIT").toInt(), 1);
    EXPECT_EQ(g_paramsNegociacaoAberta.value("PCODIGOACERTO").toInt(), 71);
    EXPECT_EQ(g_paramsNegociacaoAberta.value("PDATAOPER").toDate(), QDate(2024, 3, 2));
    EXPECT_EQ(g_paramsNegociacaoAberta.value("PCODIGOPESSOAFIN").toInt(), 5);
}

} // namespace
