// Deleting transactions in a batch, headless: the filters (every value
// bound), the marks and their colours, "Selecionar Todos", and the save that
// deletes each marked transaction through the entity layer.
#include "nTestes.h"
#include "transacoes/nDovraDPExcluirTransacao_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "registration/nDireitoUsuario.h"
#include <memory>

// Transactions 57 to 64 are stored before each test, some tied to a payable, a receivable, an
// invoice or a cheque. Listar sets the filters and runs the search into the module's grid;
// Selecionar then marks the row under the grid's cursor, so IrPara comes before it, while
// SelecionarTodos works on the whole list. actGravarExecute deletes the marked rows and reports
// through MsgTree. Codigos turns the grid into a list of codes with an asterisk after the marked
// ones, which is what the tests compare.
extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteExcluirTransacao : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        // 57 payment of payable 3 (person 7); 58 receipt of billing receivable
        // A1 (client 8, invoice 1/100), its cheque passed on by 64; 59 receipt
        // of invoice 1/100; 60 receipt of invoice 2/200 (client 9), value 0;
        // 61, 62, 63 integrations (kinds 5, 6, 8); 64 a later movement.
        Acerto(57, 1, 2, "10.00");
        Acerto(58, 1, 1, "20.00");
        Acerto(59, 7, 1, "30.00");
        Acerto(60, 7, 1, "0.00");
        Acerto(61, 5, 1, "5.00");
        Acerto(62, 6, 2, "5.00");
        Acerto(63, 8, 3, "5.00");
        Acerto(64, 1, 3, "40.00");
        // Links 57 to the payable, through which the person and payable filters reach it.
        Inserir("DOVRAACERTOCP", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 57}, {"CODIGOPAGARCAB", 3}, {"CODIGOPAGAR", 1},
                                  {"OPERACAOACERTO", 1}});
        Inserir("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 3}, {"CODIGOPAGAR", 1}, {"CODIGOPESSOAFIN", 7},
                                    {"DATALANCAMENTOPAG", QDate(2024, 3, 1)}, {"DATAVENCIMENTOPAG", QDate(2024, 3, 1)},
                                    {"VALORPAG", "10.00"}, {"SALDOPAG", "0.00"}, {"SITUACAOPAG", 3}, {"CODIGOCONTA", 10}});
        // A1 joins client 8 to invoice 1/100, so a filter on the receivable or on the series finds
        // both 58 and 59.
        Inserir("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "A1"}, {"CODIGOCLIENTE", 8}, {"SERIENS", "1"},
                                 {"NUMERONS", 100}, {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", QDate(2024, 3, 1)},
                                 {"VALORCR", "20.00"}, {"STATUSCR", 3}, {"CODIGOUSUARIO", 1},
                                 {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", 1}});
        Inserir("DOVRAACERTOCXFINCR", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 58}, {"NUMERODCTOCR", "A1"}, {"SEQCR", 1}});
        Nota("1", 100, 8);
        Nota("2", 200, 9);
        Inserir("DOVRAACERTOCXFINSERVICONOTA", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 59}, {"SERIENS", "1"}, {"NUMERONS", 100}});
        Inserir("DOVRAACERTOCXFINSERVICONOTA", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 60}, {"SERIENS", "2"}, {"NUMERONS", 200}});
        Inserir("DOVRACHEQUE", {{"CODIGOESCRIT", 1}, {"CODIGOCHEQUE", 1}, {"VALOR", "20.00"}, {"TIPOCHEQUE", 2}, {"STATUSCHEQUE", 5}});
        int seq = 0;
        // The cheque's first movement belongs to 58 (status 1) and its second to 64 (status 5), so
        // 58 is no longer the last to have moved it.
        for (int acerto : {58, 64})
            Inserir("CHEQUEDETALHE", {{"CODIGOESCRIT", 1}, {"CODIGOCHEQUE", 1}, {"SEQCHEQUEDET", ++seq}, {"CODIGOACERTO", acerto},
                                      {"CODIGOPESSOAFIN", 8}, {"DATADETALHE", QDate(2024, 3, 10)}, {"STATUSCHEQUE", seq == 1 ? 1 : 5},
                                      {"HISTORICODETALHE", "h"}});
        m_dp = CriarDMNovoComo<TnDovraDPExcluirTransacao>(QStringLiteral("TnDovraDPExcluirTransacao"));
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        // Both configuration steps are called by hand, in this order and before any parameter is
        // set, as there is no form to do it.
        m_dp->AntesConfigurar(nullptr);
        m_dp->DepoisConfigurar(nullptr);
        m_dp->Param("pCodigoEscrit").SetAsInteger(1);
    }
    void TearDown() override
    {
        // The module is released while the database still exists, and the product set in SetUp is
        // undone for the tests that follow.
        m_guarda.reset();
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    static void Acerto(int codigo, int tipo, int finalidade, const char* valor)
    {
        // The day of March is the code less 50: 57 falls on the 7th and 64 on the 14th. Codes
        // outside 51 to 81 would give an invalid date.
        Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", codigo}, {"DATAACERTO", QDate(2024, 3, codigo - 50)},
                                {"TIPOACERTO", tipo}, {"FINALIDADEACERTO", finalidade}, {"VALORACERTO", valor},
                                {"ORIGEMDADO", 2}, {"CODIGOUSUARIO", 1}});
    }
    static void Nota(const char* serie, int numero, int cliente)
    {
        QVariantMap nota{{"CODIGOESCRIT", 1}, {"SERIENS", serie}, {"NUMERONS", numero}, {"CODIGOCLIENTE", cliente},
                         {"DATAEMISSAONS", QDate(2024, 3, 1)}, {"DATABASENS", QDate(2024, 3, 1)}, {"VISTAPRAZO", 1},
                         {"VALORBRUTO", "30.00"}, {"VALORSERVICO", "30.00"}, {"VALORBONIF", "0"}, {"VALORLIQUIDO", "30.00"},
                         {"CANCELADANS", "0"}, {"IMPRESSANS", "0"}, {"CODIGOUSUARIO", 1},
                         {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", 1}};
        // Seven taxes with three prefixes give 21 columns, such as BASEIRRF, VALORIRRF and
        // ALIQIRRF, all filled with zero.
        for (const char* c : {"IRRF", "CSLL", "PIS", "COFINS", "ISS", "INSS", "ISSRETIDO"})
            for (const char* p : {"BASE", "VALOR", "ALIQ"}) nota.insert(QString::fromLatin1(p) + QString::fromLatin1(c), "0");
        Inserir("SERVICONOTA", nota);
    }
    // Runs a search with just the filters given and returns the codes found. Each parameter named
    // below is cleared first, or a filter of the previous case would narrow this one.
    QStringList Listar(const QVariantMap& filtros)
    {
        for (const char* n : {"pOperacao", "pFinalidade", "pDataInicial", "pDataFinal", "pValor", "pCodigoAcerto", "pCodigoConta",
                              "pCodigoUsuario", "pOrigemDadoCL", "pCodigoPessoaFin", "pCodigoPagarCab", "pContaReceber",
                              "pSerieNS", "pNumeroNS"})
            m_dp->Param(QString::fromLatin1(n)).SetValue(QVariant());
        // Set before the other filters, because an operation that excludes the person and title
        // parameters clears and disables them.
        m_dp->Param("pOperacao").SetValue("1;2;3");
        // The map goes in key order, so pNumeroNS is set before a pOperacao given with it;
        // operation 1 has to leave that number standing.
        for (auto it = filtros.begin(); it != filtros.end(); ++it) m_dp->Param(it.key()).SetValue(it.value());
        m_dp->ExecutarProcesso();
        return Codigos();
    }
    QStringList Codigos() const
    {
        QStringList r;
        TnClientDataSet* g = m_dp->Grade();
        // Rows are read by index, which leaves the cursor where IrPara put it.
        for (int i = 0; i < g->RecordCount(); ++i)
            r << g->ValorNaLinha(i, g->FieldIndex("CodigoAcerto")).toString() +
                     (g->ValorNaLinha(i, g->FieldIndex("ExluirTransacao")).toInt() == 1 ? "*" : "");
        return r;
    }
    void IrPara(int codigo) { ASSERT_TRUE(m_dp->Grade()->Locate("CodigoAcerto", {codigo})); }

    TnDovraDPExcluirTransacao* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

TEST_F(TesteExcluirTransacao, Filtros)
{
    // pOperacao filters FINALIDADEACERTO and pFinalidade filters TIPOACERTO: "5-8" finds the kinds
    // 7, 7, 5, 6 and 8 of 59 to 63. A semicolon separates values and a hyphen gives a range. Zero
    // is a real value filter, while a text that is no number filters nothing. Both dates are
    // included: 9 to 11 March gives 59, 60 and 61.
    const struct {
        QVariantMap filtros;
        QStringList esperado;
    } casos[] = {
        {{}, {"57", "58", "59", "60", "61", "62", "63", "64"}},
        {{{"pOperacao", "2"}}, {"57", "62"}},
        {{{"pFinalidade", "5-8"}}, {"59", "60", "61", "62", "63"}},
        {{{"pValor", "0,00"}}, {"60"}},
        {{{"pValor", "abc"}}, {"57", "58", "59", "60", "61", "62", "63", "64"}},
        {{{"pDataInicial", QDate(2024, 3, 9)}, {"pDataFinal", QDate(2024, 3, 11)}}, {"59", "60", "61"}},
        {{{"pCodigoAcerto", "57;60-61"}}, {"57", "60", "61"}},
        // a person: the payables branch and the receivables branches
        {{{"pCodigoPessoaFin", "7;8"}}, {"57", "58", "59"}},
        // a payable header ignores every receivable filter
        {{{"pCodigoPagarCab", 3}, {"pSerieNS", "2"}}, {"57"}},
        // a series restricts both the receivable and the invoice branch
        {{{"pOperacao", "1"}, {"pSerieNS", "1"}}, {"58", "59"}},
        {{{"pOperacao", "1"}, {"pNumeroNS", 200}}, {"60"}},
        // a receivable number keeps only its own invoice
        {{{"pOperacao", "1"}, {"pContaReceber", "A1"}}, {"58", "59"}},
    };
    for (const auto& c : casos) EXPECT_EQ(Listar(c.filtros), c.esperado) << QStringList(c.filtros.keys()).join(',').toStdString();
    for (const QVariant& v : m_dp->UltimosValores()) EXPECT_NE(v.toString(), QString()) << "values are bound";
    // Rests on the last case being the one that filters by A1: its text must be among the bound
    // values and not in the SQL. A new case added after it would empty this check.
    EXPECT_FALSE(m_dp->UltimoSql().contains("A1"));
}

TEST_F(TesteExcluirTransacao, OperacaoSemPagamentoNemRecebimentoDesligaPessoaETitulos)
{
    // With payments and receipts both chosen, the person, payable and series filters accept
    // values, which the later changes then take away.
    m_dp->Param("pOperacao").SetValue("1;2");
    m_dp->Param("pCodigoPessoaFin").SetValue("7");
    m_dp->Param("pCodigoPagarCab").SetAsInteger(3);
    m_dp->Param("pSerieNS").SetValue("1");
    m_dp->Param("pOperacao").SetValue("1");
    EXPECT_FALSE(m_dp->Param("pCodigoPagarCab").Enabled);
    // The value is cleared as well as disabled; otherwise a filter the user can no longer change
    // would still narrow the search.
    EXPECT_TRUE(m_dp->Param("pCodigoPagarCab").IsNull());
    EXPECT_TRUE(m_dp->Param("pSerieNS").Enabled);
    // A movement has neither person nor title, so these four filters go together.
    m_dp->Param("pOperacao").SetValue("3");
    for (const char* n : {"pCodigoPessoaFin", "pContaReceber", "pSerieNS", "pNumeroNS"}) {
        EXPECT_FALSE(m_dp->Param(n).Enabled) << n;
        EXPECT_TRUE(m_dp->Param(n).IsNull()) << n;
    }
}

TEST_F(TesteExcluirTransacao, DataInicialDepoisDaFinal)
{
    m_dp->Param("pOperacao").SetValue("1");
    m_dp->Param("pDataInicial").SetAsDate(QDate(2024, 3, 10));
    m_dp->Param("pDataFinal").SetAsDate(QDate(2024, 3, 9));
    // The parameters accept the reversed dates; the check is made when the search runs, and the
    // grid stays empty.
    EXPECT_EQ(MensagemDe([&] { m_dp->ExecutarProcesso(); }), "A Data Final não pode inferior a Data Inicial, verifique!");
    EXPECT_TRUE(m_dp->Grade()->IsEmpty());
}

TEST_F(TesteExcluirTransacao, IntegracoesCinzaENuncaMarcadas)
{
    Listar({{"pCodigoAcerto", "57-64"}});
    for (int codigo : {61, 62, 63}) {
        IrPara(codigo);
        m_dp->Selecionar();
        // RecNo counts from 1 and CorLinha from 0. Colour 2 is that of an integration, and colour
        // 1 below that of a marked row.
        EXPECT_EQ(m_dp->CorLinha(m_dp->Grade()->RecNo() - 1), 2);
    }
    EXPECT_EQ(Dlg().Mensagens, QStringList(3, "Transações de integração não podem ser excluídas, essa operação deve ser feita no "
                                              "módulo de origem da mesma!"));
    IrPara(57);
    m_dp->Selecionar();
    // 57 is the first row listed, hence index 0.
    EXPECT_EQ(m_dp->CorLinha(0), 1);
    EXPECT_TRUE(m_dp->TemAlteracao());

    // One of the five rows that can be marked already is, so this call marks the other four. The
    // next finds all five marked and clears them, integrations not being counted.
    m_dp->SelecionarTodos();
    EXPECT_EQ(Codigos(), (QStringList{"57*", "58*", "59*", "60*", "61", "62", "63", "64*"}));
    EXPECT_EQ(Dlg().Mensagens.size(), 3) << "the pass skips integrations silently";
    m_dp->SelecionarTodos();
    EXPECT_EQ(Codigos(), (QStringList{"57", "58", "59", "60", "61", "62", "63", "64"}));
    EXPECT_FALSE(m_dp->TemAlteracao());
}

TEST_F(TesteExcluirTransacao, SemDireitoDeExcluirPagamentos)
{
    nDMConexao().SetUsuario(2, QStringLiteral("JOAO"));
    // The second argument is the purpose: user 2 may delete receipts (1) but not payments (2).
    nDMDireitoUsuario().SetDireito(2, NomeDireitoTransacao(3, 1), true);
    nDMDireitoUsuario().SetDireito(2, NomeDireitoTransacao(3, 2), false);
    Listar({{"pCodigoAcerto", "57;58"}});
    IrPara(57);
    // MensagemDe returns this text when nothing was thrown, so the check asks for a refusal
    // without fixing its wording.
    EXPECT_NE(MensagemDe([&] { m_dp->Selecionar(); }), "<nada foi lançado>");
    EXPECT_EQ(Codigos(), (QStringList{"57", "58"}));
    IrPara(58);
    m_dp->Selecionar();
    EXPECT_EQ(Codigos(), (QStringList{"57", "58*"})) << "a receipt may be deleted";
}

TEST_F(TesteExcluirTransacao, GravarExcluiMarcadasEMantemRecusadas)
{
    Listar({{"pCodigoAcerto", "57;58;60"}});
    m_dp->SelecionarTodos();
    m_dp->actGravarExecute();
    // Each transaction is deleted on its own: the refusal of 58, which comes between them, neither
    // stops 60 nor brings 57 back.
    EXPECT_EQ(m_dp->MsgTree().Textos(ntMsgConfirmacao),
              (QStringList{"A Transação Nº 57 foi removida!", "A Transação Nº 60 foi removida!"}))
        << "no cheque was cancelled with them";
    const QList<TnMensagem>& itens = m_dp->MsgTree().Itens();
    // The error is searched for by type, as its position among the confirmations does not matter
    // here.
    const auto erro = std::find_if(itens.begin(), itens.end(), [](const TnMensagem& m) { return m.Tipo == ntMsgErro; });
    ASSERT_NE(erro, itens.end());
    EXPECT_EQ(erro->Texto, "Erro ao tentar remover a transação Nº 58");
    EXPECT_FALSE(erro->Filhos.isEmpty()) << "the entity's reasons are listed under it";
    // Deleted rows leave the grid. The refused one stays and keeps its mark, so there is still a
    // change pending.
    EXPECT_EQ(Codigos(), QStringList{"58*"});
    EXPECT_TRUE(m_dp->TemAlteracao());
    EXPECT_EQ(Contar("DOVRAACERTO", "CODIGOACERTO in (57, 60)"), 0);
    EXPECT_EQ(Contar("DOVRAACERTO", "CODIGOACERTO = 58"), 1);

    // "Selecionar Todos" counts the rows still listed: one marked of one.
    m_dp->SelecionarTodos();
    EXPECT_EQ(Codigos(), QStringList{"58"});
    // Marked again so that Cancelar has something to undo: it clears the mark but keeps the row
    // listed.
    m_dp->SelecionarTodos();
    m_dp->Cancelar();
    EXPECT_EQ(Codigos(), QStringList{"58"});
    EXPECT_FALSE(m_dp->TemAlteracao());
}

TEST_F(TesteExcluirTransacao, GravarSemMarcadasDizQueNenhumaFoiMarcada)
{
    Listar({{"pCodigoAcerto", "57;60"}});
    m_dp->actGravarExecute();
    // Saving without marks is no error: it gives a single information message and leaves both the
    // grid and the table as they were.
    ASSERT_EQ(m_dp->MsgTree().Itens().size(), 1);
    EXPECT_EQ(m_dp->MsgTree().Itens().first().Tipo, ntMsgInformacao);
    EXPECT_EQ(m_dp->MsgTree().Itens().first().Texto, "Nenhuma transação marcada para exclusão.");
    EXPECT_EQ(Codigos(), (QStringList{"57", "60"}));
    EXPECT_EQ(Contar("DOVRAACERTO", "CODIGOACERTO in (57, 60)"), 2);
}

} // namespace
