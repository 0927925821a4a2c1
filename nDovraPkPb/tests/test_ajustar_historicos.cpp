// History adjustment, headless: the menu only with the marker in the
// program's folder, the listing of transactions with accounting entries,
// the two steps per row in its own office through a stand-in of the
// transaction's adjustment, the message tree and the rows that stay.
#include "nTestes.h"
#include "transacoes/nDovraDPAjustarHistoricos_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "registration/nDMSelecao.h"
#include "registration/nAction.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

// Lists the transactions that have accounting entries, adjusts them in two steps and checks which
// rows leave the grid. SetUp fills two offices and puts a recorder in place of the step executor,
// so the tests read the calls made in m_passos and choose failures through m_falhas. A test lists
// first, since adjusting and discarding work on the rows that the listing left in the grid, then
// compares the grid and the message tree. Two tests put the previous executor back to run the
// steps it performs.
extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteAjustarHistoricos : public TnTesteBanco {
protected:
    // The recorder is installed before the module is created, and the module is configured last,
    // when the rows and the executor are in place.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        // Counts on through all the calls below, so no two entries share a DOVRACHAVELCTOCTB, not
        // even across offices.
        int chave = 0;
        // Writes one transaction and as many accounting entries as asked, each joined to it by a
        // DOVRAACERTOCTB row. With zero entries only the DOVRAACERTO row exists.
        const auto acerto = [&chave](int escrit, int codigo, const QDate& data, const char* valor, int lancamentos) {
            Inserir("DOVRAACERTO", {{"CODIGOESCRIT", escrit}, {"CODIGOACERTO", codigo}, {"DATAACERTO", data}, {"TIPOACERTO", 1},
                                    {"FINALIDADEACERTO", 1}, {"VALORACERTO", valor}, {"ORIGEMDADO", 2}, {"CODIGOUSUARIO", 1}});
            for (int i = 0; i < lancamentos; ++i) {
                ++chave;
                Inserir("DOVRALCTOCTB", {{"CODIGOESCRIT", escrit}, {"DOVRACHAVELCTOCTB", chave}, {"DATALCTOCTB", data},
                                         {"VALORLCTOCTB", valor}, {"COMPLHIST", "Recebimento ref. parc 1/1"}});
                Inserir("DOVRAACERTOCTB", {{"CODIGOESCRIT", escrit}, {"CODIGOACERTO", codigo}, {"DOVRACHAVELCTOCTB", chave}});
            }
        };
        // Two entries on one transaction: a listing that merely joined the tables would show 57
        // twice.
        acerto(1, 57, QDate(2024, 3, 10), "10.00", 2);
        acerto(1, 58, QDate(2024, 3, 11), "20.00", 1);
        acerto(1, 59, QDate(2024, 3, 12), "30.00", 1);
        acerto(1, 60, QDate(2024, 3, 13), "40.00", 0);   // no accounting entries
        // Same date as 58 but in office 2, so only the office filter can tell them apart.
        acerto(2, 61, QDate(2024, 3, 11), "50.00", 1);
        // The setter hands back the executor it replaces; it is kept for TearDown and for the
        // tests that need it.
        m_anterior = TnDovraDPAjustarHistoricos::SetExecutarPasso([this](const TnPassoAjusteHistorico& p) {
            // Each call becomes one text: "1/59:R" for the accounting step of transaction 59 in
            // office 1, "1/59:A(text)" for the complement step. It is recorded before a failure is
            // thrown, so failed steps show up too.
            m_passos << QStringLiteral("%1/%2:%3%4%5")
                            .arg(p.CodigoEscrit)
                            .arg(p.CodigoAcerto)
                            .arg(p.RefazerContabilizacao ? "R" : "")
                            .arg(p.AjustarComplementos ? "A" : "")
                            .arg(p.AjustarComplementos ? "(" + p.TextoComplemento + ")" : QString());
            // The key is the transaction's code followed by the step: "582" makes step 2 of 58
            // fail, "591" step 1 of 59.
            if (m_falhas.contains(QStringLiteral("%1%2").arg(p.CodigoAcerto).arg(p.RefazerContabilizacao ? 1 : 2)))
                throw EnException(QStringLiteral("Falha ao tentar ajustar os complementos"));
        });
        m_dp = CriarDMNovoComo<TnDovraDPAjustarHistoricos>(QStringLiteral("TnDovraDPAjustarHistoricos"));
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        m_dp->AntesConfigurar(nullptr);
        m_dp->DepoisConfigurar(nullptr);
    }
    void TearDown() override
    {
        // The module goes first, while the database is still up. The recorder captures this
        // fixture, so it must be out of the static executor before the fixture is destroyed.
        m_guarda.reset();
        TnDovraDPAjustarHistoricos::SetExecutarPasso(std::move(m_anterior));
        TnDovraDPAjustarHistoricos::SetPastaPrograma(QString());
        TnTesteBanco::TearDown();
    }
    // Runs the listing with a clean set of filters and returns the codes in the grid. Filters of
    // an earlier call are cleared first, so calls in one test don't add up. Office 1 is set before
    // the given parameters, which may therefore replace it.
    std::string Listar(const QVariantMap& parametros)
    {
        for (const char* n : {"pCodigoAcerto", "pDataInicial", "pDataFinal"}) m_dp->Param(QString::fromLatin1(n)).SetValue(QVariant());
        m_dp->Param("pCodigoEscrit").SetAsInteger(1);
        for (auto it = parametros.begin(); it != parametros.end(); ++it) m_dp->Param(it.key()).SetValue(it.value());
        EXPECT_TRUE(m_dp->ExecutarProcesso());
        return Linhas();
    }
    // Joins the codes in grid order, "59,58,57", or gives an empty text for an empty grid. It
    // walks the dataset itself, so the current row is left at the end.
    std::string Linhas() const
    {
        QStringList r;
        TnClientDataSet* g = m_dp->Grade();
        for (g->First(); !g->Eof(); g->Next()) r << g->FieldByName("CodigoAcerto")->AsString();
        return r.join(u',').toStdString();
    }
    // The tree: "level text" per line, children indented (a run that wrote
    // nothing ends with the framework's "Nenhum registro alterado.").
    std::string Arvore() const
    {
        QStringList r;
        for (const TnMensagem& m : m_dp->MsgTree().Itens()) {
            r << QStringLiteral("%1 %2").arg(int(m.Tipo)).arg(m.Texto);
            for (const TnMensagem& f : m.Filhos) r << QStringLiteral("  %1 %2").arg(int(f.Tipo)).arg(f.Texto);
        }
        return r.join(u'\n').toStdString();
    }

    // Used only while m_guarda holds the module.
    TnDovraDPAjustarHistoricos* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
    TnDovraDPAjustarHistoricos::TnExecutarPassoAjuste m_anterior;
    QStringList m_passos;
    // Keys of the steps that must fail; empty means that all succeed.
    QStringList m_falhas;
};

TEST_F(TesteAjustarHistoricos, MenuSoComOArquivoNaPastaDoPrograma)
{
    QTemporaryDir programa, trabalho;
    const QString anterior = QDir::currentPath();
    // Opening for writing creates the empty marker, and the temporary QFile closes it at the end
    // of the statement.
    QFile(QDir(trabalho.path()).filePath(nDovraArquivoAjusteHistoricos)).open(QIODevice::WriteOnly);
    QDir::setCurrent(trabalho.path());
    TnDovraDPAjustarHistoricos::SetPastaPrograma(programa.path());
    TnActionList semArquivo;
    m_dp->GerarPrincAction(semArquivo, {}, {51});
    EXPECT_EQ(semArquivo.Count(), 0) << "a marker in the working directory alone does not count";
    // The working directory belongs to the whole process, so it is put back before the temporary
    // folder is removed.
    QDir::setCurrent(anterior);

    QFile(QDir(programa.path()).filePath(nDovraArquivoAjusteHistoricos)).open(QIODevice::WriteOnly);
    // The marker is now in place, so only the module number, 7 instead of 51, keeps the entry out.
    TnActionList outroModulo;
    m_dp->GerarPrincAction(outroModulo, {}, {7});
    EXPECT_EQ(outroModulo.Count(), 0);
    TnActionList lista;
    m_dp->GerarPrincAction(lista, {}, {51});
    ASSERT_EQ(lista.Count(), 1);
    const TnAction* a = lista.Actions()[0].get();
    EXPECT_EQ(a->Caption, "Ajustar Históricos de Transações");
    EXPECT_EQ(a->Category, "01 Utilitários");
    EXPECT_EQ(a->Index, 1000);
    EXPECT_EQ(a->ImageIndex, 35);
}

TEST_F(TesteAjustarHistoricos, Listagem)
{
    // The office alone is not enough: with no code and no date the listing stops with this
    // message.
    EXPECT_EQ(MensagemDe([this] { Listar({}); }), nDovraSInformeParametroAjuste);
    EXPECT_EQ(Listar({{"pDataInicial", QDate(2024, 3, 1)}}), "59,58,57") << "newest first, once each, only with entries";
    EXPECT_EQ(Arvore(), "4 Total de transações para ajustar: 3\n"
                        "4 Para iniciar a manutenção, pressione o botão \"Iniciar Manutenção\"");
    // The final date is included: 58 is dated 11/03 itself.
    EXPECT_EQ(Listar({{"pDataFinal", QDate(2024, 3, 11)}}), "58,57");
    // Codes take single values and ranges together. 60 falls within 59-60 but stays out for having
    // no entries.
    EXPECT_EQ(Listar({{"pCodigoAcerto", "57;59-60"}}), "59,57");
    // Only 60 is dated from 13/03 on, and it has no entries, so the grid ends empty.
    EXPECT_EQ(Listar({{"pDataInicial", QDate(2024, 3, 13)}}), "");
    EXPECT_EQ(Arvore(), "1 Sem transações para ajustar");
    // The range also covers 57 to 60, but those belong to office 1.
    EXPECT_EQ(Listar({{"pCodigoEscrit", 2}, {"pCodigoAcerto", "50-70"}}), "61");
}

TEST_F(TesteAjustarHistoricos, SegundaFalhaNoPasso2FicaSozinha)
{
    Listar({{"pDataInicial", QDate(2024, 3, 1)}});
    m_falhas << "582";
    m_dp->AjustarTodas();
    // Both steps of a row run before the next row starts, and a failure in 58 does not stop 57.
    // The complement handed over is the entry's text without its instalment: "Recebimento ref.
    // parc 1/1" gives "Recebimento ref. parc".
    EXPECT_EQ(m_passos, (QStringList{"1/59:R", "1/59:A(Recebimento ref. parc)", "1/58:R", "1/58:A(Recebimento ref. parc)", "1/57:R",
                                     "1/57:A(Recebimento ref. parc)"}));
    EXPECT_EQ(Linhas(), "58");
    // Errors come first, then the successes of each step. 58 counts among the three of step 1
    // although its step 2 failed, so the totals of the two steps may differ.
    EXPECT_EQ(Arvore(), "0 1 transações apresentaram problemas ao redefinir os dados do histórico\n"
                        "  0 Transação 58: Falha ao tentar ajustar os complementos\n"
                        "5 3 transações tiveram a contabilização redefinida com sucesso\n"
                        "  4 59\n  4 58\n  4 57\n"
                        "5 2 transações tiveram os dados do histórico ajustados com sucesso\n"
                        "  4 59\n  4 57");

    // Adjusted again, the row that is left succeeds and goes.
    m_falhas.clear();
    m_passos.clear();
    m_dp->AjustarTodas();
    EXPECT_EQ(Linhas(), "");
    // Step 1 is run again as well, even though it had succeeded for 58 in the first run.
    EXPECT_EQ(m_passos.size(), 2);
}

TEST_F(TesteAjustarHistoricos, FalhaNoPasso1PulaOPasso2EOutroEscritorio)
{
    Listar({{"pDataInicial", QDate(2024, 3, 1)}});
    m_falhas << "591";
    // Positions start at 1: with the grid at 59, 58, 57, this picks 59 and 57.
    m_dp->AjustarSelecionadas({1, 3});
    EXPECT_EQ(m_passos, (QStringList{"1/59:R", "1/57:R", "1/57:A(Recebimento ref. parc)"}));
    // 59 stays because it failed, 58 because it was not selected.
    EXPECT_EQ(Linhas(), "59,58");
    EXPECT_EQ(Arvore(), "0 1 transações apresentaram problemas ao refazer a contabilização\n"
                        "  0 Transação 59: Falha ao tentar ajustar os complementos\n"
                        "5 1 transações tiveram a contabilização redefinida com sucesso\n"
                        "  4 57\n"
                        "5 1 transações tiveram os dados do histórico ajustados com sucesso\n"
                        "  4 57");
    m_passos.clear();
    // An empty selection must not be taken as "all the rows".
    m_dp->AjustarSelecionadas({});
    EXPECT_TRUE(m_passos.isEmpty());
    EXPECT_EQ(Arvore(), "") << "nothing selected: an empty tree";

    // Each row in its own office.
    Listar({{"pCodigoEscrit", 2}, {"pDataInicial", QDate(2024, 3, 1)}});
    m_dp->AjustarTodas();
    EXPECT_EQ(m_passos, (QStringList{"2/61:R", "2/61:A(Recebimento ref. parc)"}));
}

TEST_F(TesteAjustarHistoricos, DescartarPerguntaAntes)
{
    Listar({{"pDataInicial", QDate(2024, 3, 1)}});
    Dlg().Responder(1);   // "Não"
    // The answer is queued before the call, because the question is asked inside it.
    m_dp->Descartar({1, 3});
    EXPECT_EQ(Linhas(), "59,58,57");
    Dlg().Responder(0);   // "Sim"
    m_dp->Descartar({1, 3});
    EXPECT_EQ(Linhas(), "58");
    EXPECT_EQ(Dlg().Perguntas, (QStringList{nDovraSDescartarAjuste, nDovraSDescartarAjuste}));
    EXPECT_TRUE(m_passos.isEmpty()) << "dropping writes nothing";
}

TEST_F(TesteAjustarHistoricos, TransacaoRemovidaDepoisDaListagemFalhaNoPasso1)
{
    // Passed as a copy, since TearDown still needs m_anterior to restore the executor.
    TnDovraDPAjustarHistoricos::SetExecutarPasso(m_anterior);
    Listar({{"pCodigoAcerto", "58"}});
    // Deleted after the listing, so the grid still holds a row whose transaction no longer exists.
    ExecutarOutroDesktop("delete from DOVRAACERTO where CODIGOESCRIT = 1 and CODIGOACERTO = 58");
    m_dp->AjustarTodas();
    EXPECT_EQ(Linhas(), "58");
    EXPECT_EQ(Arvore(), "0 1 transações apresentaram problemas ao refazer a contabilização\n"
                        "  0 Transação 58: Transação não localizada.");
}

TEST_F(TesteAjustarHistoricos, PassosPeloProcessoDaTransacaoNoEscritorioDaLinha)
{
    SetProduto(0);
    // Puts the product back when the test ends, also if an exception leaves it early.
    struct TVoltaProduto {
        ~TVoltaProduto() { SetProduto(-1); }
    } volta;
    TnDovraDPAjustarHistoricos::SetExecutarPasso(m_anterior);
    for (int c : {10, 20})
        Inserir("DOVRACONTA", {{"CODIGOCONTA", c}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", QString::number(c)},
                               {"DESCRCONTA", QStringLiteral("Conta %1").arg(c)}, {"NATURSALDO", 1}});
    // Both offices are configured, so a step run in the wrong one would not be stopped for lack of
    // a configuration.
    for (int escrit : {1, 2})
        Inserir("DOVRACFGFINANCEIRO",
                {{"CODIGOESCRIT", escrit}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"CONTABILIZA", "0"}, {"CONTAMULTADEB", 20},
                 {"CODIGOHISTMULTADEB", 1}, {"CONTAJUROSDEB", 20}, {"CODIGOHISTJURODEB", 1}, {"CONTADESCONTODEB", 20},
                 {"CODIGOHISTDESCONTODEB", 1}, {"CONTATARIFADEB", 20}, {"CODIGOHISTTARIFADEB", 1}, {"CODIGOHISTDEB", 1},
                 {"CODIGOHISTCONTDEB", 1}});
    // The office selected is 1 while the row belongs to 2: the steps must follow the row.
    nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
    Listar({{"pCodigoEscrit", 2}, {"pCodigoAcerto", "61"}});
    m_dp->AjustarTodas();
    EXPECT_EQ(Arvore(), "5 1 transações tiveram a contabilização redefinida com sucesso\n  4 61\n"
                        "5 1 transações tiveram os dados do histórico ajustados com sucesso\n  4 61");
    EXPECT_EQ(Linhas(), "");
    EXPECT_EQ(PegarDM(QStringLiteral("TnDovraDPTransacao"), QStringLiteral("ajustehist")), nullptr) << "freed after each step";
}

} // namespace
