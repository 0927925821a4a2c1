// Financial agenda, headless: the month's cells, the sums of open balances
// per day, the titles of a day's sum, marking, the write-off dialogs and the
// hand-over to the transaction process of the work area (stand-ins
// registered under the real names), navigation and keys, the menu entry.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteAgendaFinanceira.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include "data/nConexao.h"
#include "transacoes/DovraMensagens.h"
#include <QApplication>
#include <QTimer>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QTableView>
#include <QTreeWidget>
#include <QWindow>

namespace agenda_financeira_teste {

TEST_F(TesteAgendaFinanceira, Formulario)
{
    std::unique_ptr<QDialog> frm(CriarForm(m_dp));
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Agenda Financeira"));
    EXPECT_EQ(frm->minimumSize(), QSize(700, 500));
    // The hints name the keys that act: Ctrl+PageUp shows the previous
    // month, Ctrl+PageDown the next (pressed below).
    const std::pair<const char*, const char*> dicas[] = {{"btnAnterior", "Anterior (Ctrl+PageUp)"},
                                                         {"btnProximo", "Próximo (Ctrl+PageDown)"},
                                                         {"btnAtualizar", "Atualzar (F5)"},
                                                         {"btnBaixarTitulos", "Baixar Títulos (F4)"}};
    for (const auto& [nome, dica] : dicas) {
        auto* b = frm->findChild<QPushButton*>(QString::fromLatin1(nome));
        ASSERT_NE(b, nullptr) << nome;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(dica)) << nome;
    }
    for (int i = 1; i <= 7; ++i) EXPECT_NE(frm->findChild<QLabel*>(QStringLiteral("nPnlSem%1").arg(i)), nullptr) << i;
    frm->show();
    QApplication::processEvents();
    const auto celula = [&frm](int i) { return frm->findChild<QTreeWidget*>(QStringLiteral("nListView%1").arg(i + 1)); };
    int visiveis = 0;
    for (int i = 0; i < TnDovraDPAgendaFinanceira::kMaxCelulas; ++i) {
        ASSERT_NE(celula(i), nullptr) << i;
        visiveis += celula(i)->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(visiveis, 42);
    EXPECT_EQ(frm->findChild<QLabel*>(QStringLiteral("lblInfoMes"))->text(),
              QStringLiteral("28 de julho de 2024 - 08 de setembro de 2024"));
    QTreeWidget* dia5 = celula(8);
    EXPECT_EQ(dia5->headerItem()->text(0), QStringLiteral("05"));
    ASSERT_EQ(dia5->topLevelItemCount(), 2);
    EXPECT_EQ(dia5->topLevelItem(0)->text(0), QStringLiteral("A Receber 1.234,50"));
    EXPECT_EQ(celula(17)->headerItem()->text(0), QStringLiteral("Hoje 10:05"));

    // Selecting the payable item lists its title in the grid.
    dia5->setFocus();
    dia5->setCurrentItem(dia5->topLevelItem(1));
    QApplication::processEvents();
    auto* grade = frm->findChild<QTableView*>(QStringLiteral("nDBGridEhBaixar"));
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(grade->model()->rowCount(), 1);
    EXPECT_EQ(m_dp->TipoOperacao(), 2);

    // Ctrl+PageDown shows the next month.
    PressionarTecla(frm.get(), QKeySequence(Qt::ControlModifier | Qt::Key_PageDown));
    EXPECT_EQ(frm->findChild<QLabel*>(QStringLiteral("lblInfoMes"))->text(),
              QStringLiteral("01 de setembro de 2024 - 06 de outubro de 2024"));
    visiveis = 0;
    for (int i = 0; i < TnDovraDPAgendaFinanceira::kMaxCelulas; ++i) visiveis += celula(i)->isVisible() ? 1 : 0;
    EXPECT_EQ(visiveis, 35);
    // Ctrl+PageUp, as the previous-month hint says, goes back.
    PressionarTecla(frm.get(), QKeySequence(Qt::ControlModifier | Qt::Key_PageUp));
    EXPECT_EQ(frm->findChild<QLabel*>(QStringLiteral("lblInfoMes"))->text(),
              QStringLiteral("28 de julho de 2024 - 08 de setembro de 2024"));
    frm->close();
}

// "Baixar Títulos" pressed on the form: the payment of the titles marked
// opens on screen, in the edition whose work area has no transaction button
// too; without the office's financial configuration nothing opens.
TEST_F(TesteAgendaFinanceira, BaixarTitulosAbreOPagamentoDosTitulosMarcados)
{
    SetProduto(0);
    Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 30}, {"CODIGOPESSOAFIN", 8},
                                   {"DATALANCAMENTOPAGCAB", QDate(2024, 7, 1)}, {"CODIGOCONTA", 40}, {"TIPOVENCTOCAB", 0},
                                   {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", QDate(2024, 8, 5)}, {"VALORPAGCAB", "900.00"}});
    QPointer<QDialog> frm(CriarForm(m_dp));
    ASSERT_NE(frm, nullptr);
    frm->show();
    QApplication::processEvents();
    // 05/08's payable item selected: its title fills the grid, marked.
    QTreeWidget* dia5 = frm->findChild<QTreeWidget*>(QStringLiteral("nListView9"));
    ASSERT_NE(dia5, nullptr);
    dia5->setFocus();
    dia5->setCurrentItem(dia5->topLevelItem(1));
    QApplication::processEvents();
    ASSERT_EQ(m_dp->TipoOperacao(), 2);
    ASSERT_EQ(m_dp->Baixar()->RecordCount(), 1);

    // A window left modal would hang the test: closed, and the test fails.
    QTimer guarda;
    guarda.setSingleShot(true);
    QObject::connect(&guarda, &QTimer::timeout, [] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "janela modal inesperada: " << m->windowTitle().toStdString();
            m->close();
        }
    });
    guarda.start(10000);
    auto* baixar = frm->findChild<QPushButton*>(QStringLiteral("btnBaixarTitulos"));
    ASSERT_NE(baixar, nullptr);

    // Without the office's financial configuration: said once, and where to
    // give it; nothing opens.
    Dlg().ResponderTexto(QStringLiteral("20/08/2024"));
    baixar->click();
    QApplication::processEvents();
    EXPECT_EQ(Dlg().Erros, QStringList{TDovraMensagens::ConfiguracaoNaoLocalizada()});
    EXPECT_EQ(PegarDM(QStringLiteral("TnDovraDPTransacao"), QStringLiteral("DPAreaTrabalho")), nullptr);
    EXPECT_EQ(PegarDM(QStringLiteral("TnDovraDPAreaTrabalho")), nullptr);
    Dlg().Erros.clear();

    Configuracao();
    Dlg().ResponderTexto(QStringLiteral("20/08/2024"));
    baixar->click();
    QApplication::processEvents();
    EXPECT_EQ(Dlg().Pendentes(), 0);
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();

    auto* dp = dynamic_cast<TnDovraDPTransacao*>(PegarDM(QStringLiteral("TnDovraDPTransacao"), QStringLiteral("DPAreaTrabalho")));
    ASSERT_NE(dp, nullptr);
    ASSERT_NE(dp->Form(), nullptr);
    EXPECT_TRUE(dp->Form()->Widget()->isVisible());
    const TTransacao& t = dp->Transacao();
    QStringList titulos;
    for (const auto& c : t.Origem()) titulos << c->Titulo.CodigoCabecalho + u'/' + c->Titulo.CodigoTitulo + u'|' + c->ValorConta.toString(2);
    // The instalment's value less what was paid of it (nothing yet).
    EXPECT_EQ(titulos, QStringList{"30/300|900.00"});
    EXPECT_EQ(t.FinalidadeAcerto, 2);
    EXPECT_EQ(t.DataTransacao, QDate(2024, 8, 20));

    // The windows opened go before the test's modules are freed.
    for (const QString& classe : {QStringLiteral("TnDovraDPTransacao"), QStringLiteral("TnDovraDPAreaTrabalho")}) {
        TnDataModule* m = PegarDM(classe, classe == QStringLiteral("TnDovraDPTransacao") ? QStringLiteral("DPAreaTrabalho") : QString());
        if (auto* p = dynamic_cast<TnDMPowerParam*>(m); p && p->Form()) delete p->Form()->Widget();
    }
    delete frm.data();
    SetProduto(-1);
}

// The agenda opened as the menu opens it, "Baixar Títulos" pressed on it,
// then the work area it showed and the agenda itself closed, by their
// "Fechar" and by the window's own close button: each window goes with
// its process, and nothing of a freed process is touched on the way.
TEST_F(TesteAgendaFinanceira, JanelasDaBaixaFechamComSeusProcessos)
{
    SetProduto(0);
    Configuracao();
    Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 30}, {"CODIGOPESSOAFIN", 8},
                                   {"DATALANCAMENTOPAGCAB", QDate(2024, 7, 1)}, {"CODIGOCONTA", 40}, {"TIPOVENCTOCAB", 0},
                                   {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", QDate(2024, 8, 5)}, {"VALORPAGCAB", "900.00"}});
    // The office comes from the selection, as in the program.
    nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
    const auto fechar = [](QDialog* janela, bool peloBotao) {
        if (peloBotao) {
            auto* p = qobject_cast<TnFrmPowerParam*>(janela);
            ASSERT_NE(p, nullptr);
            p->AcaoFechar()->trigger();
        } else {
            ASSERT_NE(janela->windowHandle(), nullptr);
            janela->windowHandle()->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    };
    for (const bool peloBotao : {true, false}) {
        SCOPED_TRACE(peloBotao ? "Fechar" : "janela");
        QPointer<QDialog> agenda(AbrirForm(QStringLiteral("TnDovraDPAgendaFinanceira")));
        ASSERT_NE(agenda, nullptr);
        QApplication::processEvents();
        QTreeWidget* dia5 = agenda->findChild<QTreeWidget*>(QStringLiteral("nListView9"));
        ASSERT_NE(dia5, nullptr);
        dia5->setFocus();
        dia5->setCurrentItem(dia5->topLevelItem(1));
        QApplication::processEvents();
        auto* baixar = agenda->findChild<QPushButton*>(QStringLiteral("btnBaixarTitulos"));
        ASSERT_NE(baixar, nullptr);
        Dlg().ResponderTexto(QStringLiteral("20/08/2024"));
        baixar->click();
        QApplication::processEvents();
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();

        auto* area = dynamic_cast<TnDMPowerParam*>(PegarDM(QStringLiteral("TnDovraDPAreaTrabalho")));
        ASSERT_NE(area, nullptr);
        ASSERT_NE(area->Form(), nullptr);
        QPointer<QDialog> janelaArea(qobject_cast<QDialog*>(area->Form()->Widget()));
        ASSERT_NE(janelaArea, nullptr);
        EXPECT_TRUE(janelaArea->isVisible());
        fechar(janelaArea, peloBotao);
        EXPECT_TRUE(janelaArea.isNull());
        EXPECT_EQ(PegarDM(QStringLiteral("TnDovraDPAreaTrabalho")), nullptr);

        // The payment kept its window. The work area opened again takes it
        // into its tab on "Pagamentos" (the titles' chooser closed as
        // shown): that window goes, and the payment goes with the work area.
        auto* pagamento = dynamic_cast<TnDMPowerParam*>(PegarDM(QStringLiteral("TnDovraDPTransacao"), QStringLiteral("DPAreaTrabalho")));
        ASSERT_NE(pagamento, nullptr);
        ASSERT_NE(pagamento->Form(), nullptr);
        QPointer<QWidget> janelaPagamento(pagamento->Form()->Widget());
        ASSERT_NE(janelaPagamento, nullptr);
        EXPECT_TRUE(janelaPagamento->isWindow() && janelaPagamento->isVisible());
        TnDovraDPAreaTrabalho& area2 = TnDovraDPAreaTrabalho::Mostrar();
        ASSERT_NE(area2.Form(), nullptr);
        janelaArea = qobject_cast<QDialog*>(area2.Form()->Widget());
        ASSERT_NE(janelaArea, nullptr);
        QTimer escolha;
        QObject::connect(&escolha, &QTimer::timeout, [] {
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        });
        escolha.start(100);
        Dlg().Responder(1);   // the payment left unsaved: not saved
        area2.Clicar(QStringLiteral("btnExPagamento"));
        escolha.stop();
        QApplication::processEvents();
        EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        EXPECT_EQ(Dlg().Pendentes(), 0);
        ASSERT_EQ(area2.Abas().size(), size_t(1));
        EXPECT_EQ(area2.Abas()[0].Processo, pagamento);
        EXPECT_TRUE(janelaPagamento.isNull());
        // The payment in its tab is still unsaved: closing the work area,
        // by its button or its title bar, asks about it; not saved.
        Dlg().Responder(1);
        fechar(janelaArea, peloBotao);
        EXPECT_EQ(Dlg().Pendentes(), 0);
        EXPECT_EQ(Dlg().Perguntas.value(Dlg().Perguntas.size() - 1),
                  QStringLiteral("Existem alterações pendentes. Deseja gravar as mesmas?"));
        EXPECT_TRUE(janelaArea.isNull());
        EXPECT_EQ(PegarDM(QStringLiteral("TnDovraDPTransacao"), QStringLiteral("DPAreaTrabalho")), nullptr);

        fechar(agenda, peloBotao);
        EXPECT_TRUE(agenda.isNull());
        EXPECT_EQ(PegarDM(QStringLiteral("TnDovraDPAgendaFinanceira")), nullptr);

        // Whatever is left of the payment goes before the next round.
        if (auto* t = dynamic_cast<TnDMPowerParam*>(PegarDM(QStringLiteral("TnDovraDPTransacao"), QStringLiteral("DPAreaTrabalho")))) {
            if (t->Form()) delete t->Form()->Widget();
            DestruirDM(QStringLiteral("TnDovraDPTransacao"), QStringLiteral("DPAreaTrabalho"));
        }
    }
    nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), QVariant());
    SetProduto(-1);
}

} // namespace agenda_financeira_teste
