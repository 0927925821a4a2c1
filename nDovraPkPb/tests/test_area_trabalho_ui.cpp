// The work area, headless: buttons per edition, the office's financial
// configuration before a transaction screen, one tab per class, and the
// transaction's tab reused only after its changes are saved or kept.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteAreaTrabalho.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QDialog>
#include <QTabWidget>
#include <QToolBar>

namespace {

TEST_F(TesteAreaTrabalho, FormComBarraEAbas)
{
    Configuracao(1);
    const TnMostrarDialogoTransacao anterior = nRegistrarGancho(GanchoMostrarDialogoTransacao,
        [](TnDMPowerParam& d, int, int, const std::function<void()>& depois) {
            d.AntesConfigurar(nullptr);
            d.DepoisConfigurar(nullptr);
            if (depois) depois();
        });
    m_area = CriarDMNovoComo<TnDovraDPAreaTrabalho>(QStringLiteral("TnDovraDPAreaTrabalho"));
    {
        std::unique_ptr<QDialog> d(CriarForm(m_area));
        ASSERT_NE(d, nullptr);
        auto* paginas = d->findChild<QTabWidget*>(QStringLiteral("pgAreaTrabalho"));
        ASSERT_NE(paginas, nullptr);
        auto* barra = d->findChild<QToolBar*>(QStringLiteral("jvxprsMenuBarAtalhos"));
        ASSERT_NE(barra, nullptr);
        QAction* transacao = d->findChild<QAction*>(QStringLiteral("btnExTransacao"));
        ASSERT_NE(transacao, nullptr);
        EXPECT_FALSE(transacao->isVisible()) << "edition 0";
        QAction* recebimentos = d->findChild<QAction*>(QStringLiteral("btnExRecebimento"));
        ASSERT_NE(recebimentos, nullptr);
        EXPECT_EQ(recebimentos->text(), "&Recebimentos");
        recebimentos->trigger();
        ASSERT_EQ(paginas->count(), 1);
        EXPECT_EQ(paginas->tabText(0), "Recebimento");
        EXPECT_NE(qobject_cast<TnFrmPowerParam*>(paginas->widget(0)), nullptr) << "the process's form lives in the tab";
        d->findChild<QAction*>(QStringLiteral("btnExPagamento"))->trigger();
        EXPECT_EQ(paginas->count(), 1);
        EXPECT_EQ(paginas->tabText(0), "Pagamento");
        m_area->Executar();
        EXPECT_EQ(paginas->count(), 0) << "a run from the menu closes the tabs";
    }
    nRegistrarGancho(GanchoMostrarDialogoTransacao, anterior);
}

TEST_F(TesteAreaTrabalho, ConciliacaoBancariaAbreNumaAba)
{
    // No financial configuration of the office is asked for.
    Area().Clicar("btnExConcBanc");
    EXPECT_TRUE(Dlg().Mensagens.isEmpty()) << Dlg().Mensagens.join(u'|').toStdString();
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'|').toStdString();
    ASSERT_EQ(Abas(), QStringList{"tabnDovraDPConciliacaoBancaria|Conciliação Bancária"});
    EXPECT_NE(dynamic_cast<TnDovraDPConciliacaoBancaria*>(Area().Abas()[0].Processo), nullptr);
    EXPECT_EQ(Area().Abas()[0].Processo, PegarDM(QStringLiteral("TnDovraDPConciliacaoBancaria"), nDovraSufixoAreaTrabalho));

    // On the form: the button puts the reconciliation's form into a tab.
    DestruirDMDefinitivo(m_area);
    m_area = CriarDMNovoComo<TnDovraDPAreaTrabalho>(QStringLiteral("TnDovraDPAreaTrabalho"));
    std::unique_ptr<QDialog> d(CriarForm(m_area));
    ASSERT_NE(d, nullptr);
    auto* paginas = d->findChild<QTabWidget*>(QStringLiteral("pgAreaTrabalho"));
    ASSERT_NE(paginas, nullptr);
    QAction* conciliacao = d->findChild<QAction*>(QStringLiteral("btnExConcBanc"));
    ASSERT_NE(conciliacao, nullptr);
    conciliacao->trigger();
    ASSERT_EQ(paginas->count(), 1);
    EXPECT_EQ(paginas->tabText(0), "Conciliação Bancária");
    EXPECT_NE(qobject_cast<TnFrmPowerParam*>(paginas->widget(0)), nullptr);
    EXPECT_TRUE(Dlg().Mensagens.isEmpty()) << Dlg().Mensagens.join(u'|').toStdString();
    m_area->Executar();
    EXPECT_EQ(paginas->count(), 0);
}

} // namespace
