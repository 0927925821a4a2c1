// Conference of stored transactions, headless: the blocks of lines (header,
// origins, computed, destinations, total), the filters of the selection
// (every value bound), the checks, the opening of a header line's
// transaction and the report.
#include "ApoioTesteConferenciaTransacoes.h"

namespace {

// Lists stored transactions and compares the result as text. Listar applies the parameters, runs
// the process and returns the transactions as "office/code", while Grade renders the rows of the
// grid, one line each. The tests build on this to check the blocks, the filters, the refusals that
// come before a new result, and the rows that open a transaction. The same four transactions, 57
// to 60, serve throughout, so a change to their stored data moves expectations in several tests.
TEST_F(TesteConferenciaTransacoes, BlocoDeUmaTransacao)
{
    Listar({{"pCodigoAcerto", "57"}});
    // Each row is account, history, two amounts and a flag that is 1 on the total. Both amount
    // columns must agree: 1.200,00 + 34,50 = 1.234,50 on one side and the 10 Caixa line on the
    // other.
    const QStringList esperado{
        "|Transação: 57    Data: 10/03/2024   Valor: 1.234,50    Operação: Recebimento|||0",
        "20 Receita|Recebimento ref. parc 1/1||1.200,00|0",
        "30 Juros Recebidos|Juro - Recebimento ref. parc 1/1||34,50|0",
        "10 Caixa|Recebimento A1|1.234,50||0",
        "|Total|1.234,50|1.234,50|1",
    };
    // Compared as std::string, so GoogleTest can print a readable line by line difference.
    EXPECT_EQ(Grade().toStdString(), esperado.join(u'\n').toStdString());

    // Two blocks, each with its own sums; a transaction without computed
    // lines has header, origin, destination and total.
    Listar({{"pCodigoAcerto", "58-59"}});
    // "58-59" is a range and gives one block per transaction, with sums that start again: 100,00
    // for the first and 50,00 for the second.
    const QStringList dois{
        "|Transação: 58    Data: 12/03/2024   Valor: 100,00    Operação: Pagamento|||0",
        "40 Aluguéis|Aluguel Março|100,00||0",
        "10 Caixa|Pagamento aluguel||100,00|0",
        "|Total|100,00|100,00|1",
        "|Transação: 59    Data: 15/03/2024   Valor: 50,00    Operação: Movimentação|||0",
        "10 Caixa|Depósito||50,00|0",
        "11 Banco|Depósito|50,00||0",
        "|Total|50,00|50,00|1",
    };
    EXPECT_EQ(Grade().toStdString(), dois.join(u'\n').toStdString());
    // Only the totals are drawn in bold.
    QList<int> negrito;
    // Rows count from zero over both blocks of four, so the totals are rows 3 and 7.
    for (int l = 0; l < dois.size(); ++l)
        if (m_dp->LinhaEmNegrito(l)) negrito << l;
    EXPECT_EQ(negrito, (QList<int>{3, 7}));
    // Code 4 has no operation text and gives an empty string instead of an error.
    const std::pair<int, const char*> textos[] = {{1, "Recebimento"}, {2, "Pagamento"}, {3, "Movimentação"}, {4, ""}};
    for (const auto& [f, t] : textos) EXPECT_EQ(TnDovraDPConferenciaTransacoes::TextoOperacao(f), QString::fromUtf8(t)) << f;
}

TEST_F(TesteConferenciaTransacoes, FiltrosDaSelecao)
{
    // The expected text also fixes the order. By date, 57 and 60 share 10/03 and so fall back to
    // their codes, ahead of 58 (12/03) and 59 (15/03). Limits are inclusive: a maximum of 100,00
    // keeps 58, which is exactly 100,00, and drops 57 with 1.234,50.
    const struct {
        const char* nome;
        QVariantMap parametros;
        const char* esperado;
    } casos[] = {
        {"nothing but the period", {}, "1/57 1/58 1/59 2/60"},
        {"office", {{"pCodigoEscrit", "2"}}, "2/60"},
        {"operation types", {{"pTipoOperacao", "2;3"}}, "1/58 1/59"},
        {"period", {{"pDataInicial", QDate(2024, 3, 11)}, {"pDataFinal", QDate(2024, 3, 12)}}, "1/58"},
        {"order by date, then code", {{"pOrdenar", "2"}}, "1/57 2/60 1/58 1/59"},
        {"a minimum of 0 with a maximum applies the maximum", {{"pValorMinimo", "0"}, {"pValorMaximo", "100,00"}},
         "1/58 1/59 2/60"},
        {"minimum on the origin total", {{"pValorMinimo", "1.234,50"}}, "1/57"},
        {"minimum equal to maximum", {{"pValorMinimo", "70,00"}, {"pValorMaximo", "70,00"}}, "2/60"},
        {"document: a billing receivable", {{"pDocumento", "A1"}}, "1/57"},
        {"document: a payable header", {{"pDocumento", "3"}}, "1/58"},
        {"supplier of a payable", {{"pCodigoPessoaFin", "7"}}, "1/58"},
        {"client of a receivable", {{"pCodigoPessoaFin", "8-9"}}, "1/57"},
        {"account on any line", {{"pCodigoConta", "11;40"}}, "1/58 1/59"},
        {"standard history on any line", {{"pCodigoHistCtbDovra", "6"}}, "1/58"},
        {"complement inside a line's history, any case", {{"pComplHistorico", "aluguel MARÇO"}}, "1/58"},
        {"complement on a destination line", {{"pComplHistorico", "recebimento a1"}}, "1/57"},
        {"complement of no line", {{"pComplHistorico", "xyz"}}, ""},
    };
    for (const auto& c : casos) EXPECT_EQ(Listar(c.parametros).toStdString(), std::string(c.esperado)) << c.nome;
}

TEST_F(TesteConferenciaTransacoes, VerificacoesParamAntesDaConsulta)
{
    // A filled grid is needed first; with an empty one, a refused run that cleared the rows would
    // look the same as one that kept them.
    Listar({{"pCodigoAcerto", "59"}});
    const QString anterior = Grade();
    const struct {
        QVariantMap parametros;
        QString mensagem;
    } casos[] = {
        {{{"pDataInicial", QDate(2024, 4, 1)}}, "A data inicial informada deve ser menor ou igual a data final."},
        {{{"pValorMinimo", "100,01"}, {"pValorMaximo", "100,00"}},
         "O valor mínimo informado deve ser menor ou igual ao valor máximo."},
    };
    for (const auto& c : casos) {
        Parametros(c.parametros);
        try {
            m_dp->ExecutarProcesso();
            // Records the failure without leaving the test, so the grid is still checked and the
            // next case still runs.
            ADD_FAILURE() << c.mensagem.toStdString();
        } catch (const EnException& e) {
            EXPECT_EQ(e.Message(), c.mensagem);
        }
        EXPECT_EQ(Grade(), anterior) << "the grid keeps the previous result";
    }
}

TEST_F(TesteConferenciaTransacoes, SoALinhaDeCabecalhoAbreATransacao)
{
    Listar({{"pCodigoAcerto", "58;60"}});
    TnClientDataSet* g = m_dp->Grade();
    // Calls the opening on every row, totals and account lines included; just the two headers may
    // add to m_abertas.
    for (g->First(); !g->Eof(); g->Next()) m_dp->AbrirTransacaoLinha();
    // Office, code, operation type and date: 58 is type 2, the "Pagamento" of TextoOperacao.
    EXPECT_EQ(m_abertas, (QStringList{"1/58/2/2024-03-12", "2/60/1/2024-03-10"}));
}

} // namespace
