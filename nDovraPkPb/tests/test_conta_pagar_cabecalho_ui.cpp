// The payables header: its checks in order, the duplicate-document question,
// the defaults of an "A Vista" payable, the account of the instalments
// following the header's, and deletion with the instalments.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteContaPagarCabecalho.h"
#include "ui/nFormularios.h"
#include "ui/nFrmCadastro.h"
#include "nDovraDPAreaTrabalho_U.h"
#include "pagar/nDovraDMDOVRACONTAPAGARBAIXA_U.h"
#include "transacoes/nDovraDPTransacao_U.h"
#include "transacoes/Transacao.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>

namespace {

TEST_F(TesteCabecalhoContaPagar, FormularioAceitaContaPorTextoOuInscricao)
{
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 600}, {"NOME", "Gama"}, {"INSCFEDERAL", "111.222.333-44"}});
    Inserir("DOVRACONTA", {{"CODIGOCONTA", 30}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "2.1.07"},
                           {"DESCRCONTA", "Fornecedor Gama"}, {"NATURSALDO", 1}, {"CODIGOPESSOACONTA", 600}});
    Novo();
    std::unique_ptr<QDialog> dialogo(CriarForm(m_dm));
    auto* form = qobject_cast<TnFrmCadastro*>(dialogo.get());
    ASSERT_NE(form, nullptr);
    QWidget* caixa = form->ControleDoCampo(QStringLiteral("CODIGOCONTA"));
    ASSERT_NE(caixa, nullptr);
    auto* edit = caixa->findChild<QLineEdit*>(QStringLiteral("edtCODIGOCONTA"));
    ASSERT_NE(edit, nullptr);
    // Letters and punctuation get through; the text is limited to 100.
    EXPECT_EQ(edit->validator(), nullptr);
    EXPECT_EQ(edit->maxLength(), 100);
    for (const char* texto : {"111.222.333-44", "gama", "21"}) {
        m_dm->Campo("CODIGOCONTA")->SetAsInteger(20);
        edit->setText(QString::fromUtf8(texto));
        emit edit->editingFinished();
        EXPECT_EQ(m_dm->Campo("CODIGOCONTA")->AsInteger(), QByteArray(texto) == "21" ? 21 : 30) << texto;
        // the editor shows the code found
        EXPECT_EQ(edit->text(), m_dm->Campo("CODIGOCONTA")->AsString()) << texto;
    }
    form->close();
}

TEST_F(TesteCabecalhoContaPagar, FormularioNotaSerieEspecieNumaLinha)
{
    std::unique_ptr<QDialog> dialogo(CriarForm(m_dm));
    auto* form = qobject_cast<TnFrmCadastro*>(dialogo.get());
    ASSERT_NE(form, nullptr);
    form->resize(1100, 700);
    form->show();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    auto retangulo = [&](const char* campo) {
        QWidget* w = form->ControleDoCampo(QString::fromLatin1(campo));
        return w ? QRect(w->mapTo(form, QPoint(0, 0)), w->size()) : QRect();
    };
    const QRect nf = retangulo("NUMERONF"), serie = retangulo("SERIENF"), especie = retangulo("ESPECIENF");
    const QRect entrada = retangulo("DATAENTRADAPAGCAB"), chave = retangulo("CHAVENFECAB");
    ASSERT_TRUE(nf.isValid() && serie.isValid() && especie.isValid() && entrada.isValid() && chave.isValid());
    EXPECT_EQ(serie.center().y(), nf.center().y());
    EXPECT_EQ(especie.center().y(), nf.center().y());
    EXPECT_LT(nf.right(), serie.left());
    EXPECT_LT(serie.right(), especie.left());
    EXPECT_LT(entrada.bottom(), nf.top());
    EXPECT_LT(nf.bottom(), chave.top());
    // the other fields keep their groups, one under another
    for (const auto& [campo, grupo] : {std::pair{"CODIGOPESSOAFIN", "Cabeçalho"}, std::pair{"ESPECIENF", "Cabeçalho"},
                                       std::pair{"HISTORICOCAIXACAB", "Cabeçalho"}, std::pair{"TIPOVENCTOCAB", "Parcelamento"},
                                       std::pair{"VALORPAGCAB", "Parcelamento"}}) {
        QWidget* w = form->ControleDoCampo(QString::fromLatin1(campo));
        ASSERT_NE(w, nullptr) << campo;
        auto* caixa = qobject_cast<QGroupBox*>(w->parentWidget());
        ASSERT_NE(caixa, nullptr) << campo;
        EXPECT_EQ(caixa->title(), QString::fromUtf8(grupo)) << campo;
    }
    EXPECT_LT(retangulo("CODIGOPAGARCAB").bottom(), retangulo("CODIGOPESSOAFIN").top());
    EXPECT_LT(retangulo("HISTORICOCAIXACAB").bottom(), retangulo("TIPOVENCTOCAB").top());
    form->close();
}

TEST_F(TesteCabecalhoContaPagar, FormAtivadoReleAsGradesDeDetalhe)
{
    ASSERT_TRUE(Ir(1));
    std::unique_ptr<QDialog> dialogo(CriarForm(m_dm));
    auto* form = qobject_cast<TnFrmCadastro*>(dialogo.get());
    ASSERT_NE(form, nullptr);
    const QList<TnDMClientDataSet*> detalhes = form->Detalhes();
    ASSERT_EQ(detalhes.size(), 2);
    auto linhas = [&] { return QList<int>{detalhes[0]->nClientDataSet->RecordCount(), detalhes[1]->nClientDataSet->RecordCount()}; };
    auto ativar = [&] {
        QEvent ativacao(QEvent::WindowActivate);
        QApplication::sendEvent(form, &ativacao);
    };
    ASSERT_EQ(linhas(), (QList<int>{2, 0}));
    // Another desktop adds an instalment and settles the first one.
    InserirOutroDesktop("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPAGAR", 3}, {"PARCELAPAG", 3},
                                {"DATALANCAMENTOPAG", QDate(2025, 1, 10)}, {"DATAVENCIMENTOPAG", QDate(2025, 4, 10)},
                                {"VALORPAG", "10.00"}, {"SALDOPAG", "10.00"}, {"SITUACAOPAG", 1}, {"CODIGOCONTA", 20},
                                {"CODIGOPESSOAFIN", 7}});
    InserirOutroDesktop("DOVRACONTAPAGARBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPAGAR", 1},
                                                 {"CODIGOPAGBAIXA", 1}, {"DATALANCAMENTOBAIXA", QDate(2025, 2, 10)},
                                                 {"VALORBAIXA", "50.00"}});
    // While the header is being edited nothing is read again.
    m_dm->nClientDataSet->Edit();
    ativar();
    EXPECT_EQ(linhas(), (QList<int>{2, 0}));
    m_dm->nClientDataSet->Cancel();
    ativar();
    EXPECT_EQ(linhas(), (QList<int>{3, 1}));
    form->close();
}

// "Inserir" on the payments tab pays an instalment of the payable: the one
// the instalments tab stands on, in the work area's payment; nothing is
// inserted in the grid. Without the office's financial configuration that
// is said once and nothing opens.
TEST_F(TesteCabecalhoContaPagar, InserirNosPagamentosAbreOPagamentoDaParcela)
{
    SetProduto(0);
    SetRelogio([] { return QDateTime(QDate(2025, 3, 1), QTime(9, 0)); });
    nDMConexao().Selecao().SetParam("CodigoEscrit", 1);
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 7}, {"NOME", "Fornecedor Sete"}});
    ASSERT_TRUE(Ir(1));
    QPointer<QDialog> dialogo(CriarForm(m_dm));
    auto* form = qobject_cast<TnFrmCadastro*>(dialogo.data());
    ASSERT_NE(form, nullptr);
    form->show();
    const QList<TnDMClientDataSet*> detalhes = form->Detalhes();
    ASSERT_EQ(detalhes.size(), 2);
    TnClientDataSet* parcelas = detalhes[0]->nClientDataSet;
    TnClientDataSet* pagamentos = detalhes[1]->nClientDataSet;
    ASSERT_EQ(parcelas->RecordCount(), 2);
    parcelas->Last();   // the second instalment
    ASSERT_NE(detalhes[1]->Form(), nullptr);
    QAction* inserir = detalhes[1]->Form()->Widget()->findChild<QAction*>(QStringLiteral("nActFInserir"));
    ASSERT_NE(inserir, nullptr);
    EXPECT_TRUE(inserir->isEnabled());
    const auto transacao = [] {
        return dynamic_cast<TnDovraDPTransacao*>(PegarDM(QStringLiteral("TnDovraDPTransacao"), nDovraSufixoAreaTrabalho));
    };

    inserir->trigger();
    EXPECT_EQ(Dlg().Erros, QStringList{TDovraMensagens::ConfiguracaoNaoLocalizada()});
    EXPECT_EQ(PegarDM(QStringLiteral("TnDovraDPAreaTrabalho")), nullptr);
    EXPECT_EQ(pagamentos->State(), TnDataSetState::Browse);
    Dlg().Erros.clear();

    Inserir("DOVRACFGFINANCEIRO",
            {{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"CONTABILIZA", "0"}, {"CONTAMULTADEB", 20},
             {"CODIGOHISTMULTADEB", 1}, {"CONTAJUROSDEB", 20}, {"CODIGOHISTJURODEB", 1}, {"CONTADESCONTODEB", 20},
             {"CODIGOHISTDESCONTODEB", 1}, {"CONTATARIFADEB", 20}, {"CODIGOHISTTARIFADEB", 1}, {"CODIGOHISTDEB", 1},
             {"CODIGOHISTCONTDEB", 1}, {"UTILCENTROCUSTO", "0"}});
    inserir->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'|').toStdString();
    EXPECT_EQ(pagamentos->State(), TnDataSetState::Browse);
    EXPECT_EQ(pagamentos->RecordCount(), 0);
    TnDovraDPTransacao* dp = transacao();
    ASSERT_NE(dp, nullptr);
    ASSERT_NE(dp->Form(), nullptr);
    EXPECT_TRUE(dp->Form()->Widget()->isVisible());
    QStringList titulos;
    for (const auto& c : dp->Transacao().Origem())
        titulos << c->Titulo.CodigoCabecalho + u'/' + c->Titulo.CodigoTitulo + u'|' + c->ValorConta.toString(2);
    EXPECT_EQ(titulos, QStringList{"1/2|50.00"});
    EXPECT_EQ(dp->Transacao().FinalidadeAcerto, 2);
    EXPECT_EQ(dp->Transacao().DataTransacao, QDate(2025, 3, 1));

    // Paid from account 21 as the destination grid takes it: the account,
    // then Enter on the suggested value saves at balance 0.
    dp->CtrlBaixoOrigem();
    TnClientDataSet* destino = dp->DataSetDaGrade(gtDestino);
    if (destino->State() == TnDataSetState::Browse) destino->Edit();
    destino->FieldByName("CODIGOCONTA")->SetValue(21);
    dp->CdsDestinoCODIGOCONTADefIntExit();
    EXPECT_EQ(destino->FieldByName("VALOR")->AsDecimal().toString(2), "50.00");
    // The dialogs that come up are closed as the user closes them: the
    // line's detail (closing applies it); once saved, the titles of the next
    // payment do not come up by themselves.
    QStringList dialogos;
    QTimer fechar;
    QObject::connect(&fechar, &QTimer::timeout, [&dialogos] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            dialogos << m->windowTitle();
            m->close();
        }
    });
    fechar.start(100);
    dp->CdsDestinoVALORDefIntExit(true);
    fechar.stop();
    EXPECT_EQ(dialogos, (QStringList{"Transação - Detalhamento"}));
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'|').toStdString();
    EXPECT_EQ(Contar("DOVRAACERTO", "FINALIDADEACERTO = 2"), 1);
    EXPECT_EQ(Contar("DOVRACONTAPAGARBAIXA", "CODIGOPAGARCAB = 1 and CODIGOPAGAR = 2 and VALORBAIXA = 50"), 1);
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "CODIGOPAGAR = 2 and SALDOPAG = 0 and SITUACAOPAG = 3"), 1);
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "CODIGOPAGAR = 1 and SALDOPAG = 50 and SITUACAOPAG = 1"), 1);

    // The windows opened go before the test's modules are freed: the work
    // area's takes its process and the payment of its tab with it.
    if (auto* area = dynamic_cast<TnDMPowerParam*>(PegarDM(QStringLiteral("TnDovraDPAreaTrabalho"))); area && area->Form())
        delete area->Form()->Widget();
    EXPECT_EQ(PegarDM(QStringLiteral("TnDovraDPAreaTrabalho")), nullptr);
    EXPECT_EQ(transacao(), nullptr);
    delete dialogo.data();
    SetRelogio(nullptr);
    SetProduto(-1);
}

} // namespace
