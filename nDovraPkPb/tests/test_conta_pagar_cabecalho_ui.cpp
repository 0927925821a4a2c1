// The payables header: its checks in order, the duplicate-document question,
// the defaults of an "A Vista" payable, the account of the instalments
// following the header's, and deletion with the instalments.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteContaPagarCabecalho.h"
#include "ui/nFormularios.h"
#include "ui/nFrmCadastro.h"
#include <QApplication>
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

} // namespace
