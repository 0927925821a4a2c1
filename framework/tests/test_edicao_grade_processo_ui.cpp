// A process grid's own ways on: Enter or Tab on the last column and the
// search button inside a cell take what was typed as Enter would, and a
// value the cell refuses stops them.
#include "ApoioTesteUiCadastro.h"
#include "data/nClientDataSet.h"
#include "ui/nEdicaoAberta.h"
#include "ui/nGanchosGrade.h"
#include <QAbstractButton>
#include <QPointer>

using namespace apoio_ui_cadastro;

namespace {

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class EdicaoGradeProcesso : public FormCadastro {};

class TTesteUiGradeAvanco : public TnDMPowerParam {
public:
    // Static because the form is opened by the module's name and the tests hold no pointer to the
    // module. The counts therefore outlive each window, and a test has to zero the one it reads.
    static inline int avancos = 0;
    static inline int pesquisas = 0;
    // Two rows, "ANA" and "BETO", both with VALOR 10. VALOR is added last, so it is the last
    // column, the one where Enter and Tab move on.
    void DataModuleCreate() override
    {
        TnDMPowerParam::DataModuleCreate();
        m_cds = std::make_unique<TnClientDataSet>();
        m_cds->AddField(QStringLiteral("NOME"), TnFieldType::String, 20, 0);
        m_cds->AddField(QStringLiteral("VALOR"), TnFieldType::Float, 0, 0);
        m_cds->LogChanges = false;
        m_cds->CreateDataSet();
        for (const char* nome : {"ANA", "BETO"}) {
            m_cds->Append();
            m_cds->FieldByName(QStringLiteral("NOME"))->SetValue(QString::fromLatin1(nome));
            m_cds->FieldByName(QStringLiteral("VALOR"))->SetValue(10.0);
            m_cds->Post();
        }
    }
    void DepoisConfigurar(TnFormProcesso* form) override
    {
        TnDMPowerParam::DepoisConfigurar(form);
        if (!form) return;
        TnOpcoesGrade op;
        op.SomenteAlterar = true;
        // The search itself is only a count: the test needs to know that it was started, not what
        // it would find.
        op.Pesquisas.insert(QStringLiteral("NOME"), [] { ++pesquisas; });
        form->CriarGrade(m_cds.get(), QStringLiteral("Linhas"), {}, op);
        auto* f = dynamic_cast<TnFrmPowerParam*>(form);
        TnClientDataSet* d = m_cds.get();
        if (f && f->Grade())
            DefinirAvancoUltimaColuna(f->Grade(), [d] {
                // Saves the row being edited before adding another one, and skips Post when
                // nothing is being edited. The count goes up first, so any run of this step shows,
                // whatever Post or Append then does.
                ++avancos;
                if (d->State() == TnDataSetState::Edit || d->State() == TnDataSetState::Insert) d->Post();
                d->Append();
            });
    }
    TnClientDataSet* Dados() const { return m_cds.get(); }

private:
    // Owns the dataset that the grid and the step above use through raw pointers, so it has to
    // live as long as the form.
    std::unique_ptr<TnClientDataSet> m_cds;
};
N_REGISTRAR_CLASSE(TTesteUiGradeAvanco);

QModelIndex celulaGradeAvanco(QTableView* g, const QString& titulo)
{
    // Takes the first column whose title contains titulo, in any case, and returns its cell in row
    // 0. With no match the index is invalid, and no editor will open on it.
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (g->model()->headerData(c, Qt::Horizontal).toString().contains(titulo, Qt::CaseInsensitive))
            return g->model()->index(0, c);
    return {};
}

QLineEdit* digitarGradeAvanco(QTableView* g, const QModelIndex& i, const QString& texto)
{
    g->setFocus();
    g->setCurrentIndex(i);
    g->edit(i);
    // Asks for the grid's open editor instead of the widget at the index. A null result means that
    // no line edit opened, and callers assert on it.
    auto* ed = qobject_cast<QLineEdit*>(nEditorAberto(g));
    if (!ed) return nullptr;
    ed->selectAll();
    QTest::keyClicks(ed, texto);
    return ed;
}

// Enter and Tab on the last column: a refused value shows its message and
// nothing moves on (no row posted, none added); an accepted one moves on.
TEST_F(EdicaoGradeProcesso, AvancoDaUltimaColunaParaNoValorRecusado)
{
    for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(tecla == Qt::Key_Return ? "Enter" : "Tab");
        // Zeroed on each pass, since the Enter pass ends with the count at 1 and the Tab pass
        // expects 0 at first.
        TTesteUiGradeAvanco::avancos = 0;
        // QPointer turns null if the dialog is destroyed on its own, and the delete at the end
        // then does nothing.
        QPointer<QDialog> janela = AbrirForm(QStringLiteral("TTesteUiGradeAvanco"));
        auto* f = qobject_cast<TnFrmPowerParam*>(janela.data());
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        QTableView* g = f->Grade();
        ASSERT_NE(g, nullptr);
        const int linhas = g->model()->rowCount();
        QLineEdit* ed = digitarGradeAvanco(g, celulaGradeAvanco(g, QStringLiteral("VALOR")), QStringLiteral("abc"));
        ASSERT_NE(ed, nullptr);
        QTest::keyClick(ed, tecla);
        QCoreApplication::processEvents();
        EXPECT_EQ(TTesteUiGradeAvanco::avancos, 0) << "moved on over a refused value";
        // Both rows and no third one: moving on would have appended a row.
        EXPECT_EQ(g->model()->rowCount(), linhas);
        EXPECT_EQ(Dlg().Mensagens.size(), 1) << Dlg().Mensagens.join(u'|').toStdString();
        QLineEdit* reaberto = qobject_cast<QLineEdit*>(nEditorAberto(g));
        ASSERT_NE(reaberto, nullptr);
        EXPECT_EQ(reaberto->text(), QStringLiteral("abc"));
        // The second try uses the editor that was opened again: "25" replaces "abc", the same key
        // is now accepted, and the count goes from 0 to exactly 1.
        reaberto->selectAll();
        QTest::keyClicks(reaberto, QStringLiteral("25"));
        QTest::keyClick(reaberto, tecla);
        QCoreApplication::processEvents();
        EXPECT_EQ(TTesteUiGradeAvanco::avancos, 1);
        // The refusal's message is removed so that the next pass can again expect exactly one.
        Dlg().Mensagens.clear();
        Dlg().Responder(1);
        Dlg().Responder(1);
        delete janela.data();
    }
}

// The search button inside a cell takes what was typed before the search
// opens, as F4 does.
TEST_F(EdicaoGradeProcesso, BotaoDePesquisaDaCelulaGuardaODigitado)
{
    TTesteUiGradeAvanco::pesquisas = 0;
    QPointer<QDialog> janela = AbrirForm(QStringLiteral("TTesteUiGradeAvanco"));
    auto* f = qobject_cast<TnFrmPowerParam*>(janela.data());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    QTableView* g = f->Grade();
    const QModelIndex nome = celulaGradeAvanco(g, QStringLiteral("NOME"));
    QLineEdit* ed = digitarGradeAvanco(g, nome, QStringLiteral("ZECA"));
    ASSERT_NE(ed, nullptr);
    QAbstractButton* botao = nullptr;
    // The search button is a child of the line edit, which may also hold buttons that are hidden,
    // so only a visible one is taken.
    for (auto* b : ed->findChildren<QAbstractButton*>())
        if (b->isVisible()) botao = b;
    ASSERT_NE(botao, nullptr);
    QTest::mouseClick(botao, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(TTesteUiGradeAvanco::pesquisas, 1);
    // Read from the grid's model and not from the editor, so "ZECA" must have reached the row;
    // "ANA" here would mean that the click lost the text.
    EXPECT_EQ(g->model()->index(0, nome.column()).data().toString(), QStringLiteral("ZECA"));
    Dlg().Responder(1);
    Dlg().Responder(1);
    delete janela.data();
}

} // namespace
