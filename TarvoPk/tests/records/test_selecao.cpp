// Office selection of the financial module and its user rights.
#include "nTestes.h"
#include "records/settings/TarvoDMSelecao_U.h"
#include "records/settings/TarvoDireitoUsuario_U.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "registration/nDireitoUsuario.h"
#include "core/nExceptions.h"

namespace {

// Start bounds of the eleven date ranges. With the eleven end bounds and the office they make up
// the 23 parameters of the selection.
const QStringList kRangesInicio{
    "DataMovFin_MAIORIGUAL", "DataLcto_MAIORIGUAL", "DataVctoCR_MAIORIGUAL", "DataRctoCR_MAIORIGUAL",
    "DataVctoCP_MAIORIGUAL", "DataPgtoCP_MAIORIGUAL", "DataEmissaoNS_MAIORIGUAL", "DataServVar_MAIORIGUAL",
    "CompetInicialValid_MAIORIGUAL", "DataAcerto_MAIORIGUAL", "DataLancamentoPagCab_MAIORIGUAL"};
// Same order as the start bounds. The names are written out because one pair differs in more than
// its suffix: CompetInicialValid and CompetFinalValid.
const QStringList kRangesFim{
    "DataMovFin_MENORIGUAL", "DataLcto_MENORIGUAL", "DataVctoCR_MENORIGUAL", "DataRctoCR_MENORIGUAL",
    "DataVctoCP_MENORIGUAL", "DataPgtoCP_MENORIGUAL", "DataEmissaoNS_MENORIGUAL", "DataServVar_MENORIGUAL",
    "CompetFinalValid_MENORIGUAL", "DataAcerto_MENORIGUAL", "DataLancamentoPagCab_MENORIGUAL"};

// Registers office 3 and creates the selection module of module 7. Confirmar and Cancelar stand in
// for the user closing the dialog, and the tests then compare three places that must agree: the
// module's own list, the connection's selection and the external variables. A counter on the menu
// hook shows how often a confirmation took effect.
class SelecaoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // The office the tests choose is registered, with its person.
        Inserir(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 3}, {"NOMEESCRIT", QStringLiteral("Escritório 3")}});
        // The person carries the same code as the office. Without it Confirmar would refuse office
        // 3, as it refuses office 4 in EscritorioNaoCadastradoERecusado.
        Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 3}, {"NOME", QStringLiteral("ESCRITORIO 3")}});
        // The hook is static and captures this fixture, so TearDown must clear it; otherwise it
        // would point to a destroyed object in the next test.
        TnDMSelecao::OnConfigurarVisualMenu = [this] { ++m_menusAtualizados; };
        // The guard takes the module before the cast, so the module is still released if it turns
        // out to be of another class.
        m_guarda = std::make_unique<TnDMGuard>(CriarDMNovo(nDMSelecaoClass(7)));
        m_dm = dynamic_cast<TTarvoDMSelecao*>(m_guarda->get());
        ASSERT_NE(m_dm, nullptr);
    }
    void TearDown() override
    {
        m_guarda.reset();
        TnDMSelecao::OnConfigurarVisualMenu = nullptr;
        TnTesteBanco::TearDown();
    }
    // name -> value as text, in order.
    static QStringList Valores(const TnSelecao& s)
    {
        // Names, values and order all go into the copy, so comparing two copies shows any change
        // to the list, including an added or dropped parameter.
        QStringList r;
        for (const TnParamSelecao& p : s.GetParams()) r << p.Nome + u'=' + p.AsString();
        return r;
    }
    static QString Var(const QString& nome) { return nDMDBXDataModel().ExternalVar(nome).toString(); }

    std::unique_ptr<TnDMGuard> m_guarda;
    TTarvoDMSelecao* m_dm = nullptr;
    int m_menusAtualizados = 0;
};

TEST_F(SelecaoTeste, PeriodoDoDialogoValeParaTodasAsFaixas)
{
    // The list is complete before anything is confirmed. The same count after Confirmar shows that
    // it fills the parameters and adds none.
    ASSERT_EQ(m_dm->nSelecao.GetParams().size(), 23);
    ASSERT_TRUE(m_dm->Confirmar(3, QDate(2024, 3, 1), QDate(2024, 3, 31)));
    // Office, start and end: one pair of dates on screen feeds all eleven ranges.
    EXPECT_EQ(m_dm->UltimoDialogo().Controles.size(), 3) << "o diálogo mostra escritório e um período";

    ASSERT_EQ(m_dm->nSelecao.GetParams().size(), 23);
    TnSelecao& atual = nDMConexao().Selecao();
    EXPECT_EQ(atual.ParamByName(QStringLiteral("CODIGOESCRIT")).AsInteger(), 3);
    for (const QString& n : kRangesInicio) {
        EXPECT_EQ(m_dm->nSelecao.ParamByName(n).AsDate(), QDate(2024, 3, 1)) << n.toStdString();
        EXPECT_EQ(atual.ParamByName(n).AsDate(), QDate(2024, 3, 1)) << n.toStdString();
        // Four variables follow each bound. For DataMovFin_MAIORIGUAL they are
        // gDataMovFin_MAIORIGUAL, pDataMovFin_MAIORIGUAL, pDataMovFin_MAIORIGUAL_Pad and
        // gDataMovFin_MAIORIGUALAtiva, all holding the date as day/month/year text.
        for (const QString& v : QStringList{"g" + n, "p" + n, "p" + n + "_Pad", "g" + n + "Ativa"})
            EXPECT_EQ(Var(v), QStringLiteral("01/03/2024")) << v.toStdString();
    }
    for (const QString& n : kRangesFim) {
        EXPECT_EQ(m_dm->nSelecao.ParamByName(n).AsDate(), QDate(2024, 3, 31)) << n.toStdString();
        EXPECT_EQ(atual.ParamByName(n).AsDate(), QDate(2024, 3, 31)) << n.toStdString();
        for (const QString& v : QStringList{"g" + n, "p" + n, "p" + n + "_Pad", "g" + n + "Ativa"})
            EXPECT_EQ(Var(v), QStringLiteral("31/03/2024")) << v.toStdString();
    }
    // The office has the same four forms, built on CodigoEscrit.
    for (const char* v : {"gCodigoEscrit", "pCodigoEscrit", "pCodigoEscrit_Pad", "gCodigoEscritAtiva"})
        EXPECT_EQ(Var(QString::fromLatin1(v)), QStringLiteral("3")) << v;
    EXPECT_EQ(m_dm->DataPeriodoAtivo(), QDate(2024, 3, 1));
    EXPECT_EQ(m_menusAtualizados, 1);
}

TEST_F(SelecaoTeste, InicioDepoisDoFimERecusado)
{
    // A valid choice first, so the copies below hold real values that a partly applied refusal
    // would disturb.
    ASSERT_TRUE(m_dm->Confirmar(3, QDate(2024, 2, 1), QDate(2024, 2, 29)));
    const QStringList antes = Valores(m_dm->nSelecao);
    const QStringList antesConexao = Valores(nDMConexao().Selecao());
    try {
        m_dm->Confirmar(3, QDate(2024, 3, 31), QDate(2024, 3, 1));
        // Reached only if Confirmar accepts the inverted period.
        FAIL() << "período invertido";
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(), SorviSPeriodoSelecaoInvalido);
    }
    EXPECT_EQ(m_dm->UltimoDialogo().ControleFocado, 1) << "o foco vai para o início";
    // The period is checked before anything is written, so neither list has moved.
    EXPECT_EQ(Valores(m_dm->nSelecao), antes);
    EXPECT_EQ(Valores(nDMConexao().Selecao()), antesConexao);
    // The single update belongs to the first, valid confirmation.
    EXPECT_EQ(m_menusAtualizados, 1);
}

TEST_F(SelecaoTeste, SoUmaPontaDeixaOPeriodoAberto)
{
    // Every bound is filled first, so the nulls below can only come from the second confirmation
    // clearing them.
    ASSERT_TRUE(m_dm->Confirmar(3, QDate(2024, 2, 1), QDate(2024, 2, 29)));
    // An invalid QDate stands for an end left blank. One blank end clears all 22 bounds, those of
    // the given end included, and Confirmar still succeeds.
    for (const auto& [inicio, fim] : {std::pair{QDate(2024, 3, 1), QDate()}, std::pair{QDate(), QDate(2024, 3, 31)}}) {
        ASSERT_TRUE(m_dm->Confirmar(3, inicio, fim));
        for (const QString& n : kRangesInicio + kRangesFim) {
            EXPECT_TRUE(m_dm->nSelecao.ParamByName(n).IsNull()) << n.toStdString();
            EXPECT_TRUE(nDMConexao().Selecao().ParamByName(n).IsNull()) << n.toStdString();
            EXPECT_EQ(Var("g" + n), QString()) << n.toStdString();
        }
        // Only the period is opened; the office stays selected.
        EXPECT_EQ(m_dm->nSelecao.ParamByName(QStringLiteral("CodigoEscrit")).AsInteger(), 3);
    }
}

TEST_F(SelecaoTeste, CancelarMantemAListaCompleta)
{
    ASSERT_TRUE(m_dm->Confirmar(3, QDate(2024, 2, 1), QDate(2024, 2, 29)));
    const QStringList antes = Valores(m_dm->nSelecao);
    // Cancelling returns false and keeps the February values, with no further menu update.
    EXPECT_FALSE(m_dm->Cancelar());
    EXPECT_EQ(Valores(m_dm->nSelecao), antes);
    EXPECT_EQ(m_menusAtualizados, 1);
}

TEST_F(SelecaoTeste, FaixasAVerificarViramOPeriodoMostrado)
{
    // The dialog shows a single period, so a range that must be checked is replaced by the bound
    // shown for the same end: DataEmissaoNS_MAIORIGUAL becomes DataMovFin_MAIORIGUAL. The
    // lower-case name shows that letter case does not matter. The office and an unknown name pass
    // through unchanged, and the order is kept.
    ASSERT_TRUE(m_dm->Confirmar(3, QDate(2024, 3, 1), QDate(2024, 3, 31),
                                {QStringLiteral("DataEmissaoNS_MAIORIGUAL"), QStringLiteral("dataemissaons_menorigual"),
                                 QStringLiteral("CodigoEscrit"), QStringLiteral("NaoExiste")}));
    EXPECT_EQ(m_dm->UltimoDialogo().NomesVerificar,
              (QStringList{QStringLiteral("DataMovFin_MAIORIGUAL"), QStringLiteral("DataMovFin_MENORIGUAL"),
                           QStringLiteral("CodigoEscrit"), QStringLiteral("NaoExiste")}));
}

TEST_F(SelecaoTeste, EscritorioNaoCadastradoERecusado)
{
    ASSERT_TRUE(m_dm->Confirmar(3, QDate(2024, 2, 1), QDate(2024, 2, 29)));
    const QStringList antesConexao = Valores(nDMConexao().Selecao());
    // An unknown number and a text that is no number get the same refusal, quoting what was
    // entered, as in "Escritório abc não cadastrado."
    for (const QVariant& codigo : {QVariant(99), QVariant(QStringLiteral("abc"))}) {
        SCOPED_TRACE(codigo.toString().toStdString());
        EXPECT_EQ(MensagemDe([&] { m_dm->Confirmar(codigo, QDate(2024, 3, 1), QDate(2024, 3, 31)); }),
                  QStringLiteral("Escritório %1 não cadastrado.").arg(codigo.toString()));
        // Controls are counted from 0: the office, then the start at 1.
        EXPECT_EQ(m_dm->UltimoDialogo().ControleFocado, 0) << "o foco vai para o escritório";
        EXPECT_EQ(Valores(nDMConexao().Selecao()), antesConexao);
    }
    // An office registered without its person would show nowhere: refused,
    // saying what to register.
    Inserir(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 4}, {"NOMEESCRIT", QStringLiteral("Sem pessoa")}});
    // Office 4 exists, so this message must differ from the one for an office that is not
    // registered.
    EXPECT_EQ(MensagemDe([&] { m_dm->Confirmar(4, QDate(2024, 3, 1), QDate(2024, 3, 31)); }),
              FormatarTexto(TarvoSEscritorioSemPessoa(), {QStringLiteral("4")}));
    EXPECT_TRUE(TarvoSEscritorioSemPessoa().contains(QStringLiteral("Cadastros > Clientes > Pessoas")));
    EXPECT_EQ(m_dm->UltimoDialogo().ControleFocado, 0);
    EXPECT_EQ(Valores(nDMConexao().Selecao()), antesConexao);
    // no office at all is no office to check
    EXPECT_TRUE(m_dm->Confirmar(QVariant(), QDate(2024, 3, 1), QDate(2024, 3, 31)));
}

// What the user confirms is kept for the next start, per user.
TEST_F(SelecaoTeste, EscolhaLembradaPorUsuario)
{
    ASSERT_TRUE(m_dm->Confirmar(3, QDate(2024, 2, 1), QDate(2024, 2, 29)));
    // Read through a static call, so the remembered choice is available without a selection
    // module.
    TnSelecaoLembrada l = TnDMSelecao::SelecaoLembrada();
    EXPECT_EQ(l.CodigoEscrit, 3);
    EXPECT_EQ(l.Inicio, QDate(2024, 2, 1));
    EXPECT_EQ(l.Fim, QDate(2024, 2, 29));
    // a cancelled dialog changes nothing
    EXPECT_FALSE(m_dm->Cancelar());
    EXPECT_EQ(TnDMSelecao::SelecaoLembrada().CodigoEscrit, 3);
    // another user has a choice of his own
    nDMConexao().SetUsuario(2, QStringLiteral("OUTRO"));
    // The choice is stored under the user who confirmed it, so user 2 starts with none.
    EXPECT_TRUE(TnDMSelecao::SelecaoLembrada().Vazia());
    // Going back to user 1 finds office 3 again: the change of user hid the choice and did not
    // erase it.
    nDMConexao().SetUsuario(1, QStringLiteral("ADMIN"));
    EXPECT_EQ(TnDMSelecao::SelecaoLembrada().CodigoEscrit, 3);
}

TEST_F(SelecaoTeste, DireitosDoModulo)
{
    // The actions of module 7 have to be generated before the list of rights can be asked for.
    ASSERT_TRUE(OnGerarPrincActionMod(7));
    TnActionList lista = nDMDireitoUsuario().ListaDireitos({7});
    const QString rec = QStringLiteral("02 Movimentos\\Área de Trabalho\\Transação\\Recebimento");
    const QString pag = QStringLiteral("02 Movimentos\\Área de Trabalho\\Transação\\Pagamento");
    const QString mov = QStringLiteral("02 Movimentos\\Área de Trabalho\\Transação\\Movimentação");
    // The rows stand in the order the list must return. The number is compared with the action's
    // Index, which is not its position: the second row has 999 and the third has 5.
    const struct { QString categoria, caption, nome; int numero; } esperados[] = {
        {"800 Outros", "Mostrar Valor Unitário e Valor Total no Serviço Variável", "dirValorServVariavel", 1},
        {"03 Lançamento Faturamento", "Usuário pode Lançar Faturamento fora do Período Definido", "dirLctoFatur", 999},
        {rec, "Leitura", "dirRecebimentoLeitura", 5}, {rec, "Inclusão", "dirRecebimentoInclusao", 6},
        {rec, "Atualização", "dirRecebimentoAtualizacao", 7}, {rec, "Exclusão", "dirRecebimentoExclusao", 8},
        {pag, "Leitura", "dirPagamentoLeitura", 20}, {pag, "Inclusão", "dirPagamentoInclusao", 21},
        {pag, "Atualização", "dirPagamentoAtualizacao", 22}, {pag, "Exclusão", "dirPagamentoExclusao", 23},
        {mov, "Leitura", "dirMovimentacaoLeitura", 30}, {mov, "Inclusão", "dirMovimentacaoInclusao", 31},
        {mov, "Atualização", "dirMovimentacaoAtualizacao", 32}, {mov, "Exclusão", "dirMovimentacaoExclusao", 33},
    };
    // Two single rights and three groups of four make 14. This must stop the test on a mismatch,
    // since the loop indexes the list directly.
    ASSERT_EQ(lista.Count(), 14);
    for (int i = 0; i < 14; ++i) {
        const TnAction* a = lista.Actions()[size_t(i)].get();
        EXPECT_EQ(a->Category, esperados[i].categoria) << i;
        EXPECT_EQ(a->Caption, esperados[i].caption) << i;
        EXPECT_EQ(a->Name, esperados[i].nome) << i;
        EXPECT_EQ(a->Index, esperados[i].numero) << i;
        EXPECT_EQ(a->Tag, 3) << i;
    }
}

} // namespace
