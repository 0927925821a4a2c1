// Search of transactions by title, headless: the four queries by kind (every
// value bound), one title row per receivable, invoice or instalment with the
// transactions under it, the situation texts, and the opening of a
// transaction through the work area's hand-over.
#include "ApoioTestePesquisaTransacaoTitulo.h"

namespace {

// The cases run one after another on the same m_dp. The transaction value case names no kind and
// still expects kinds 1 and 2, although earlier cases asked for kind 1 alone, so a parameter that
// a case leaves out must not carry over from the run before.
TEST_F(TestePesquisaTransacaoTitulo, TitulosETransacoesPorTipoEFiltro)
{
    // Each expected row reads kind, number, instalment, value, date, situation and a code, then an
    // arrow and the code of the transaction under it. In "2|3|2/2|30.00|2024-03-21|Parcial|7 <-
    // 60", instalment 2/2 leads to transaction 60. A movement row leaves number, instalment and
    // situation empty.
    const struct {
        const char* nome;
        QVariantMap parametros;
        QStringList esperado;
    } casos[] = {
        {"no kind ticked: all four queries", {}, {kPesqTituloA1, kPesqNota, kPesqParcela1, kPesqParcela2, kPesqMov61, kPesqMov62}},
        {"every kind ticked", {{"pTipoTitulo", "1;2;3"}}, {kPesqTituloA1, kPesqNota, kPesqParcela1, kPesqParcela2, kPesqMov61, kPesqMov62}},
        {"payments only", {{"pTipoTitulo", "2"}}, {kPesqParcela1, kPesqParcela2}},
        // The invoices' query has no receivable number: it still lists them.
        {"receivable number", {{"pTipoTitulo", "1"}, {"pNumeroDctoCr", "A1"}}, {kPesqTituloA1, kPesqNota}},
        {"another receivable number", {{"pTipoTitulo", "1"}, {"pNumeroDctoCr", "B9"}}, {kPesqNota}},
        {"invoice series and number", {{"pTipoTitulo", "1"}, {"pSerieNS", "1"}, {"pNumeroNS", 100}}, {kPesqTituloA1, kPesqNota}},
        {"another invoice number", {{"pTipoTitulo", "1"}, {"pNumeroNS", 101}}, {}},
        {"receipt due date filters the invoice's issue", {{"pTipoTitulo", "1"}, {"pDataVctoCR", QDate(2024, 3, 2)}}, {kPesqNota}},
        {"transaction date", {{"pDataAcerto", QDate(2024, 3, 7)}}, {"1|A1|1/1|50.00|2024-03-05|Parcial|8 <- 57"}},
        {"transaction value", {{"pValorAcerto", "20,00"}},
         {"1|A1|1/1|50.00|2024-03-05|Parcial|8 <- 57", "2|3|2/2|30.00|2024-03-21|Parcial|7 <- 60"}},
        {"instalment", {{"pTipoTitulo", "2"}, {"pCodigoPagar", 2}}, {"2|3|2/2|30.00|2024-03-21|Parcial|7 <- 60"}},
        {"payable header of no payment", {{"pTipoTitulo", "2"}, {"pCodigoPagarCab", 4}}, {}},
        {"payable due date", {{"pTipoTitulo", "2"}, {"pDataVctoCP", QDate(2024, 3, 20)}},
         {"2|3|1/2|30.00|2024-03-20|Quitado|7 <- 59"}},
        {"movement account", {{"pTipoTitulo", "3"}, {"pCodigoConta", "20"}}, {"3|||50.00|2024-03-11|| <- 62"}},
        {"movement account range", {{"pTipoTitulo", "3"}, {"pCodigoConta", "10-20"}}, {kPesqMov61, kPesqMov62}},
        // Group parameters restrict only their own query.
        {"a payable header leaves the movements alone", {{"pTipoTitulo", "2;3"}, {"pCodigoPagarCab", 3}},
         {kPesqParcela1, kPesqParcela2, kPesqMov61, kPesqMov62}},
    };
    for (const auto& c : casos) {
        // Both lists are compared as one text, so the order of the rows counts too. A case with an
        // empty list, such as invoice number 101, expects an empty text.
        EXPECT_EQ(Pesquisar(c.parametros).toStdString(), c.esperado.join(u'\n').toStdString()) << c.nome;
        // The result page comes up even when the search finds nothing.
        EXPECT_EQ(m_dp->PaginaAtiva(), 1) << c.nome;
    }
    EXPECT_EQ(m_aberta.vezes, 0) << "a run without a transaction code opens nothing";
}

TEST_F(TestePesquisaTransacaoTitulo, CodigoDaTransacaoAbreNaHoraSemTocarAsGrades)
{
    // This run fills the grids with the payments. The next one asks for kind 1, so if it touched
    // the grids the list checked below would change.
    Pesquisar({{"pTipoTitulo", "2"}});
    Pesquisar({{"pTipoTitulo", "1"}, {"pCodigoTransacao", 59}});
    EXPECT_EQ(m_aberta.vezes, 1);
    EXPECT_EQ(m_aberta.escrit, 1);
    EXPECT_EQ(m_aberta.codigo, 59);
    // The type comes from the transaction, not from the search: kind 1 was ticked, yet 59 opens as
    // 2.
    EXPECT_EQ(m_aberta.finalidade, 2) << "the stored operation type";
    EXPECT_EQ(m_aberta.data.toDate(), QDate(2024, 3, 9));
    EXPECT_EQ(Linhas(), (QStringList{kPesqParcela1, kPesqParcela2}.join(u'\n'))) << "the grids keep the last list";
    // The first run had moved to page 1; opening by code returns to page 0.
    EXPECT_EQ(m_dp->PaginaAtiva(), 0);

    // Another office's transaction of that code is not this office's.
    Pesquisar({{"pCodigoTransacao", 64}});
    // The hand-over still happens for code 64, but with type 0 and an invalid date, because no
    // data was found for it in this office.
    EXPECT_EQ(m_aberta.vezes, 2);
    EXPECT_EQ(m_aberta.codigo, 64);
    EXPECT_EQ(m_aberta.finalidade, 0);
    EXPECT_FALSE(m_aberta.data.toDate().isValid());
}

TEST_F(TestePesquisaTransacaoTitulo, SelecionarAbreATransacaoDaGradeInferiorComOTipoDoTitulo)
{
    Pesquisar({});
    m_dp->Titulos()->First();
    m_dp->Selecionar();
    EXPECT_EQ(m_aberta.codigo, 57) << "first title, first transaction";
    EXPECT_EQ(m_aberta.finalidade, 1);
    // Moving the upper grid changes which transactions the lower one holds, so the title must be
    // located before Last picks the transaction that Selecionar opens.
    ASSERT_TRUE(m_dp->Titulos()->Locate("Parcela", {"2/2"}));
    m_dp->Transacoes()->Last();
    m_dp->Selecionar();
    EXPECT_EQ(m_aberta.codigo, 60);
    EXPECT_EQ(m_aberta.finalidade, 2);
    EXPECT_EQ(m_aberta.data.toDate(), QDate(2024, 3, 9));
    EXPECT_EQ(m_aberta.escrit, 1);

    // Nothing listed: nothing opens.
    Pesquisar({{"pDataAcerto", QDate(2020, 1, 1)}});
    // The counter adds up over the whole test, so it is read after the empty search and compared
    // with itself.
    const int antes = m_aberta.vezes;
    m_dp->Selecionar();
    EXPECT_EQ(m_aberta.vezes, antes);
}

TEST_F(TestePesquisaTransacaoTitulo, TextosDeSituacao)
{
    // The last pair is the fallback: a payable with situation 0 reads as open, while a receivable
    // with 0 reads as fully received, the same as 3.
    const std::pair<int, const char*> pagar[] = {{1, "Aberto"}, {2, "Parcial"}, {3, "Quitado"}, {4, "Negociado"},
                                                 {5, "Cancelado"}, {0, "Aberto"}};
    for (const auto& [s, t] : pagar) EXPECT_EQ(TnDovraDPPesquisaTransacaoTitulo::SituacaoPagar(s), t) << s;
    const std::pair<int, const char*> receber[] = {{1, "Aberto"}, {2, "Parcial"}, {3, "Total"}, {0, "Total"}};
    for (const auto& [s, t] : receber) EXPECT_EQ(TnDovraDPPesquisaTransacaoTitulo::SituacaoReceber(s), t) << s;
}

TEST_F(TestePesquisaTransacaoTitulo, PelaAreaDeTrabalhoAbreATransacaoNaAbaDaTransacao)
{
    SetProduto(0);
    // The settings belong to office 1, the same office that is set in the selection and passed to
    // the search below.
    Inserir("DOVRACFGFINANCEIRO",
            {{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"CONTABILIZA", "0"}, {"CONTAMULTADEB", 20},
             {"CODIGOHISTMULTADEB", 1}, {"CONTAJUROSDEB", 20}, {"CODIGOHISTJURODEB", 1}, {"CONTADESCONTODEB", 20},
             {"CODIGOHISTDESCONTODEB", 1}, {"CONTATARIFADEB", 20}, {"CODIGOHISTTARIFADEB", 1}, {"CODIGOHISTDEB", 1},
             {"CODIGOHISTCONTDEB", 1}});
    nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
    // Declared before the work area is created, so its destructor also runs when an ASSERT leaves
    // the test early. It destroys the area first, while the replaced hook is still in place, and
    // only then puts back the former dialog and the product.
    struct TRestaurarArea {
        // Takes the dialog's place without a window: it configures the data module with no form
        // and runs the continuation at once. The hook that was registered before is kept for the
        // destructor.
        TnMostrarDialogoTransacao dialogo = nRegistrarGancho(GanchoMostrarDialogoTransacao,
            [](TnDMPowerParam& d, int, int, const std::function<void()>& depois) {
                d.AntesConfigurar(nullptr);
                d.DepoisConfigurar(nullptr);
                if (depois) depois();
            });
        ~TRestaurarArea()
        {
            DestruirDM(QStringLiteral("TnDovraDPAreaTrabalho"));
            nRegistrarGancho(GanchoMostrarDialogoTransacao, std::move(dialogo));
            SetProduto(-1);
        }
    } restaurar;
    // The work area's own hand-over, not the recorder.
    TnDovraDPPesquisaTransacaoTitulo::SetAbrirNaAreaTrabalho(m_anterior);
    auto* area = dynamic_cast<TnDovraDPAreaTrabalho*>(CriarDM(QStringLiteral("TnDovraDPAreaTrabalho")));
    ASSERT_NE(area, nullptr);
    area->AntesConfigurar(nullptr);
    area->DepoisConfigurar(nullptr);
    area->Clicar("btnExManutencao");
    // Stops here if the tab is missing, since the next lines index into the list.
    ASSERT_EQ(area->Abas().size(), 1u);
    EXPECT_EQ(area->Abas()[0].Caption, "Manutenção de Transações");
    auto* pesquisa = dynamic_cast<TnDovraDPPesquisaTransacaoTitulo*>(area->Abas()[0].Processo);
    ASSERT_NE(pesquisa, nullptr);
    pesquisa->Param("pCodigoEscrit").SetAsInteger(1);
    pesquisa->Param("pCodigoTransacao").SetAsInteger(59);
    // With a transaction code set, the run opens 59 in a second tab instead of listing titles, and
    // that tab becomes the active one.
    EXPECT_TRUE(pesquisa->ExecutarProcesso());
    ASSERT_EQ(area->Abas().size(), 2u);
    auto* transacao = dynamic_cast<TnDovraDPTransacao*>(area->Abas()[1].Processo);
    ASSERT_NE(transacao, nullptr);
    EXPECT_EQ(transacao->Transacao().CodigoTransacao, 59);
    EXPECT_EQ(transacao->Transacao().FinalidadeAcerto, 2);
    EXPECT_EQ(area->AbaAtiva(), 1);
}

} // namespace
