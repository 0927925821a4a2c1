// The work area, headless: buttons per edition, the office's financial
// configuration before a transaction screen, one tab per class, and the
// transaction's tab reused only after its changes are saved or kept.
#include "ApoioTesteAreaTrabalho.h"
#include "registration/nAction.h"
#include "registration/nDMClientDataSet.h"
#include <QRegularExpression>

namespace {

// Clicks the buttons of the work area and checks which tabs open, with which caption and process,
// and which messages or questions come up instead. The tests first give or withhold the office's
// financial configuration, because the transaction and deletion buttons depend on it. The answer
// to a question is queued before the click that raises it. Tabs are compared as "name|caption",
// and process pointers are kept across clicks to prove that an instance was reused and not created
// again.
TEST_F(TesteAreaTrabalho, BotoesConformeEdicao)
{
    // Names the buttons a user could really press: shown, enabled and with an action behind them.
    // Area() is called anew each time, so the same check serves the second work area below.
    const auto visiveis = [this] {
        QStringList r;
        for (const auto& b : Area().Botoes())
            if (b.Visible && b.Enabled && b.Acao) r << b.Nome;
        return r;
    };
    EXPECT_EQ(visiveis(), (QStringList{"btnExRecebimento", "btnExPagamento", "btnExMovimentacao", "btnExManutencao",
                                       "BtnExExcluir", "BtnExCheque", "btnExConcBanc", "btnExNegociacao"}));
    DestruirDMDefinitivo(m_area);
    // Cleared so that Area() does not hand out the destroyed module; the product is changed before
    // the next call asks for a work area.
    m_area = nullptr;
    SetProduto(2);
    EXPECT_EQ(visiveis(),
              (QStringList{"btnExTransacao", "BtnExExcluir", "BtnExCheque", "btnExConcBanc", "btnExNegociacao"}));
}

TEST_F(TesteAreaTrabalho, SemConfiguracaoDoEscritorioSoAbremChequesEConciliacao)
{
    Configuracao(2);   // another office's configuration does not count
    Area().Clicar("btnExRecebimento");
    EXPECT_EQ(Dlg().Erros, QStringList{TDovraMensagens::ConfiguracaoNaoLocalizada()});
    EXPECT_TRUE(Area().Abas().empty());
    Area().Clicar("BtnExExcluir");
    // The errors add up over the test: one from the receipt, one from the deletion.
    EXPECT_EQ(Dlg().Erros.size(), 2);
    EXPECT_TRUE(Area().Abas().empty());

    Area().Clicar("BtnExCheque");
    EXPECT_EQ(Abas(), QStringList{"tabnDovraDPCompensacaoCheque|Compensação de Cheques"});
    EXPECT_EQ(Dlg().Erros.size(), 2) << "no configuration asked for";
}

// The message names the menu entry of the financial configuration as the
// menu shows it (the category's ordering number left out).
TEST_F(TesteAreaTrabalho, ConfiguracaoAusenteNomeiaAEntradaDoMenu)
{
    const QString classe = QStringLiteral("TnDovraDMDovraCfgFinanceiro");
    TnActionList acoes;
    {
        // The module is needed only to fill the list; the guard ends with this block, while the
        // actions are read after it.
        TnDMGuard guarda(CriarDMNovo(classe));
        auto* cfg = dynamic_cast<TnDMClientDataSet*>(guarda.get());
        ASSERT_NE(cfg, nullptr);
        cfg->GerarPrincAction(acoes, {}, {51});
    }
    TnAction* acao = acoes.FindAction("act" + classe);
    ASSERT_NE(acao, nullptr);
    QStringList caminho;
    // Each level loses its leading number and the spaces after it: "01 Utilitários" would become
    // "Utilitários". The message is compared with the path as built here, so renaming the menu
    // entry without changing the message fails the test.
    for (const QString& nivel : acao->Category.split(u'\\', Qt::SkipEmptyParts))
        caminho << nivel.trimmed().remove(QRegularExpression(QStringLiteral("^\\d+\\s+")));
    caminho << acao->Caption;
    EXPECT_EQ(caminho.join(" > "), "Configurações > Configuração Escritório - Novo");
    EXPECT_TRUE(TDovraMensagens::ConfiguracaoNaoLocalizada().contains(caminho.join(" > ")))
        << TDovraMensagens::ConfiguracaoNaoLocalizada().toStdString();
}

TEST_F(TesteAreaTrabalho, ClasseNaoRegistradaAvisaENadaAbre)
{
    // The reconciliation is taken out of the registry for the test, then
    // put back.
    const QString classe = QStringLiteral("TnDovraDPConciliacaoBancaria");
    // Remembered so that the class is registered again only if it was before.
    const bool registrada = nClasseRegistrada(classe);
    nUnRegisterClass(classe);
    // The destructor restores the registry however the test ends, since the registry is shared
    // with the tests that follow.
    struct TDevolver {
        QString classe;
        bool registrada;
        ~TDevolver()
        {
            if (registrada)
                nRegisterClass(classe, [] { return static_cast<TnDataModule*>(new TnDovraDPConciliacaoBancaria()); });
        }
    } devolver{classe, registrada};
    // With the configuration present, the unregistered class is the only reason left for nothing
    // to open.
    Configuracao(1);
    Area().Clicar("btnExConcBanc");
    EXPECT_EQ(Dlg().Mensagens, QStringList{MsgRotinaIndisponivel()});
    EXPECT_TRUE(Area().Abas().empty());
}

TEST_F(TesteAreaTrabalho, OperacoesReusamAAbaDaTransacao)
{
    Configuracao(1);
    Area().Clicar("btnExRecebimento");
    ASSERT_EQ(Abas(), QStringList{"tabnDovraDPTransacao|Recebimento"});
    auto* dp = dynamic_cast<TnDovraDPTransacao*>(Area().Abas()[0].Processo);
    ASSERT_NE(dp, nullptr);
    EXPECT_EQ(dp, PegarDM(QStringLiteral("TnDovraDPTransacao"), nDovraSufixoAreaTrabalho))
        << "other modules reach the tab's instance by the suffix";
    EXPECT_EQ(dp->FinalidadeAcerto(), 1);
    EXPECT_EQ(dp->CodigoEscrit(), 1);

    // The same process takes the new operation: dp still points to it, the caption changes and the
    // purpose goes from 1 to 2, without a second tab.
    Area().Clicar("btnExPagamento");
    EXPECT_EQ(Abas(), QStringList{"tabnDovraDPTransacao|Pagamento"});
    EXPECT_EQ(dp->FinalidadeAcerto(), 2);

    // A transaction with changes: "Não" keeps it on screen and opens nothing.
    dp->Transacao().TemAlteracao = true;
    // Answer 1 is "Não". The movement must then leave caption, purpose and pending changes as they
    // were.
    Dlg().Responder(1);
    Area().Clicar("btnExMovimentacao");
    EXPECT_EQ(Dlg().Perguntas, QStringList{nDovraSAlteracoesPendentes});
    EXPECT_EQ(Abas(), QStringList{"tabnDovraDPTransacao|Pagamento"});
    EXPECT_EQ(dp->FinalidadeAcerto(), 2);
    EXPECT_TRUE(dp->Transacao().TemAlteracao);
}

TEST_F(TesteAreaTrabalho, SegundoCliqueSoAtivaAAba)
{
    Configuracao(1);
    Area().Clicar("btnExRecebimento");
    Area().Clicar("BtnExExcluir");
    // Stops here if a tab is missing, since position 1 is read next.
    ASSERT_EQ(Area().Abas().size(), 2u);
    TnDMPowerParam* exclusao = Area().Abas()[1].Processo;
    // A value typed in the tab: it would be lost if the second click created the process again.
    exclusao->Param("pValor").SetValue("10,00");
    Area().Clicar("btnExRecebimento");
    EXPECT_EQ(Area().AbaAtiva(), 0);
    Area().Clicar("BtnExExcluir");
    EXPECT_EQ(Area().Abas().size(), 2u);
    EXPECT_EQ(Area().AbaAtiva(), 1);
    EXPECT_EQ(Area().Abas()[1].Processo, exclusao);
    EXPECT_EQ(exclusao->Param("pValor").GetAsString(), "10,00") << "the tab keeps its content";

    // A run from the menu closes every tab.
    Area().Executar();
    EXPECT_TRUE(Area().Abas().empty());
    // The process must go with its tab, otherwise it could still be found under the work area's
    // suffix.
    EXPECT_EQ(PegarDM(QStringLiteral("TnDovraDPExcluirTransacao"), nDovraSufixoAreaTrabalho), nullptr);
}

TEST_F(TesteAreaTrabalho, ManutencaoAbreATransacaoDaPesquisa)
{
    Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 9}, {"DATAACERTO", QDate(2024, 3, 10)}, {"TIPOACERTO", 1},
                            {"FINALIDADEACERTO", 2}, {"ORIGEMDADO", 2},
                            {"DATAHORAALTERACAO", QDateTime(QDate(2024, 3, 10), QTime(9, 0))}});
    // No financial configuration asked: the search already found it.
    Configuracao(2);
    TnDovraDPAreaTrabalho& area = Area();
    // Stands in for the search: a bare process with the four parameters that identify the
    // transaction and its operation.
    TnDMPowerParam pesquisa;
    pesquisa.npqPowerParam.AddParam("pCodigoEscrit", TnTipoParam::Integer).SetAsInteger(1);
    pesquisa.npqPowerParam.AddParam("pCodigoAcerto", TnTipoParam::Integer).SetAsInteger(9);
    pesquisa.npqPowerParam.AddParam("pFinalidadeAcerto", TnTipoParam::Integer).SetAsInteger(2);
    pesquisa.npqPowerParam.AddParam("pDataOper", TnTipoParam::Date).SetAsDate(QDate(2024, 3, 10));
    // Opens the tab straight from those parameters, without a button. Purpose 2 gives the caption
    // "Pagamento", and transaction 9 must be loaded, not a new one.
    area.CriarDetalheTransacaoAutoEditar(pesquisa);
    ASSERT_EQ(Abas(), QStringList{"tabnDovraDPTransacao|Pagamento"});
    auto* dp = dynamic_cast<TnDovraDPTransacao*>(area.Abas()[0].Processo);
    ASSERT_NE(dp, nullptr);
    EXPECT_EQ(dp->Transacao().CodigoTransacao, 9);
    EXPECT_EQ(dp->FinalidadeAcerto(), 2);
}

} // namespace
