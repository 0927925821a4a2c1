// Cost-centre apportionment of a transaction line: the centres the line's
// account allows (its restrictions or its nearest ancestor's, a synthetic
// centre allowing those below it), the proposal of a new row, the checks of
// a row with their texts, the sum up to the line's value, a changed centre
// changing its share, and the total of a billing title's lines.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteRateioTransacao.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include "ui/nDataSetModel.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QAction>
#include <QLineEdit>
#include <QTableView>
#include <QLabel>

namespace {

TEST_F(TesteRateioTransacao, FormularioComTotalEBotoes)
{
    TConta& linha = Linha(4, "100.00");
    linha.AddRateioCC(101, D("10.00"));
    TTransacao::GetInstance().ContaCurrent = &linha;
    m_dp = CriarDMNovoComo<TnDovraDPTransacaoRateioCentroCusto>(QStringLiteral("TnDovraDPTransacaoRateioCentroCusto"));
    ASSERT_NE(m_dp, nullptr);
    m_guarda = std::make_unique<TnDMGuard>(m_dp);
    std::unique_ptr<QDialog> d(CriarForm(m_dp));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(d->windowTitle(), "Transação - Rateio de Centros de Custo");
    EXPECT_EQ(f->RodapeGrade()->text(), "Total   10,00");
    auto* novo = f->findChild<QAction*>(QStringLiteral("actNovoRateio"));
    ASSERT_NE(novo, nullptr);
    ASSERT_NE(f->findChild<QAction*>(QStringLiteral("actRemoverRateio")), nullptr);
    novo->trigger();   // on the only row, browsing: a new row proposes the rest
    EXPECT_EQ(Cds()->State(), TnDataSetState::Insert);
    EXPECT_EQ(F("VALORRATEIO")->AsDecimal(), D("90.00"));
    F("CODIGOCENTROCUSTO")->SetValue(104);
    EXPECT_EQ(F("DESCRCENTROCUSTO")->AsString(), "Centro 104");   // checked as the cell is left
    Cds()->Post();
    EXPECT_EQ(f->RodapeGrade()->text(), "Total   100,00");
    d.reset();
}

TEST_F(TesteRateioTransacao, EnterOuTabNaUltimaColunaAvancaComoNovoRateio)
{
    const struct {
        const char* nome;
        bool ultimaColuna;
        Qt::Key tecla;
        Qt::KeyboardModifiers mod;
        bool novaLinha;
    } casos[] = {
        {"Enter na última coluna", true, Qt::Key_Return, Qt::NoModifier, true},
        {"Enter do teclado numérico", true, Qt::Key_Enter, Qt::KeypadModifier, true},
        {"Tab na última coluna", true, Qt::Key_Tab, Qt::NoModifier, true},
        {"Enter no centro", false, Qt::Key_Return, Qt::NoModifier, false},
        {"Shift+Tab na última coluna", true, Qt::Key_Tab, Qt::ShiftModifier, false},
        {"Ctrl+Enter na última coluna", true, Qt::Key_Return, Qt::ControlModifier, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        m_guarda.reset();
        NovaTransacao();
        TConta& linha = Linha(4, "100.00");
        linha.AddRateioCC(101, D("10.00"));
        TTransacao::GetInstance().ContaCurrent = &linha;
        m_dp = CriarDMNovoComo<TnDovraDPTransacaoRateioCentroCusto>(QStringLiteral("TnDovraDPTransacaoRateioCentroCusto"));
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        std::unique_ptr<QDialog> d(CriarForm(m_dp));
        d->show();
        auto* grade = d->findChild<QAbstractItemView*>(QStringLiteral("nDBGrid"));
        ASSERT_NE(grade, nullptr);
        auto* proxy = qobject_cast<QAbstractProxyModel*>(grade->model());
        auto* fonte = proxy ? dynamic_cast<TnDataSetModel*>(proxy->sourceModel()) : nullptr;
        ASSERT_NE(fonte, nullptr);
        const int centro = fonte->ColunaDoCampo(QStringLiteral("CODIGOCENTROCUSTO"));
        const int valor = fonte->ColunaDoCampo(QStringLiteral("VALORRATEIO"));
        ASSERT_GE(centro, 0);
        ASSERT_GE(valor, 0);
        // The value closes the row: no column after it is shown.
        for (int col = valor + 1; col < grade->model()->columnCount(); ++col)
            ASSERT_TRUE(static_cast<QTableView*>(grade)->isColumnHidden(col)) << col;
        grade->setFocus();
        grade->setCurrentIndex(grade->model()->index(0, c.ultimaColuna ? valor : centro));
        QTest::keyClick(grade, c.tecla, c.mod);
        if (c.novaLinha) {
            // As "Novo Rateio": a new row proposing the rest, the cursor on its centre.
            EXPECT_EQ(Cds()->State(), TnDataSetState::Insert);
            EXPECT_EQ(F("VALORRATEIO")->AsDecimal(), D("90.00"));
            EXPECT_EQ(grade->currentIndex().row(), 1);
            EXPECT_EQ(grade->currentIndex().column(), centro);
        } else {
            EXPECT_NE(Cds()->State(), TnDataSetState::Insert);
            EXPECT_EQ(Cds()->RecordCount(), 1);
        }
        d.reset();
    }
}

// The percentage cell takes typing: the row's value follows it.
TEST_F(TesteRateioTransacao, PercentualDigitadoNaGrade)
{
    TConta& linha = Linha(4, "100.00");
    linha.AddRateioCC(101, D("10.00"));
    TTransacao::GetInstance().ContaCurrent = &linha;
    m_dp = CriarDMNovoComo<TnDovraDPTransacaoRateioCentroCusto>(QStringLiteral("TnDovraDPTransacaoRateioCentroCusto"));
    ASSERT_NE(m_dp, nullptr);
    m_guarda = std::make_unique<TnDMGuard>(m_dp);
    std::unique_ptr<QDialog> d(CriarForm(m_dp));
    d->show();
    QApplication::setActiveWindow(d.get());
    auto* grade = d->findChild<QAbstractItemView*>(QStringLiteral("nDBGrid"));
    ASSERT_NE(grade, nullptr);
    auto* proxy = qobject_cast<QAbstractProxyModel*>(grade->model());
    auto* fonte = proxy ? dynamic_cast<TnDataSetModel*>(proxy->sourceModel()) : nullptr;
    ASSERT_NE(fonte, nullptr);
    const int percentual = fonte->ColunaDoCampo(QStringLiteral("PERCENTUALRATEIO"));
    const int valor = fonte->ColunaDoCampo(QStringLiteral("VALORRATEIO"));
    ASSERT_GE(percentual, 0);
    const QModelIndex celula = grade->model()->index(0, percentual);
    EXPECT_TRUE(celula.flags() & Qt::ItemIsEditable);
    // what the cell's editor writes: the percentage, and the value follows
    ASSERT_TRUE(grade->model()->setData(celula, QStringLiteral("40")));
    EXPECT_EQ(grade->model()->index(0, valor).data().toString(), QStringLiteral("40,00"));
    Cds()->Post();
    EXPECT_EQ(Partes(linha), (std::map<qint64, QString>{{101, "40.00"}}));
    EXPECT_EQ(F("PERCENTUALRATEIO")->AsDecimal(), D("40.00"));
    d.reset();
}

// A share typed as a person does, each key to the widget holding the focus:
// a new row (Enter or Tab on the last column, or "Novo Rateio"), its centre
// typed, Tab past the description the centre fills in to the percentage,
// the percentage typed and its editor left by Enter or Tab. The row's value
// follows the percentage and the share is kept.
TEST_F(TesteRateioTransacao, PercentualDigitadoNoEditorDaCelula)
{
    const struct {
        const char* nome;
        bool pelaAcao;            // the new row by "Novo Rateio", else by the key below
        Qt::Key teclaNovaLinha;
        Qt::Key teclaSaida;
        Qt::KeyboardModifiers modSaida;
    } casos[] = {
        {"Enter abre a linha, Enter grava", false, Qt::Key_Return, Qt::Key_Return, Qt::NoModifier},
        {"Tab abre a linha, Enter do teclado numérico grava", false, Qt::Key_Tab, Qt::Key_Enter, Qt::KeypadModifier},
        {"Novo Rateio abre a linha, Tab grava", true, Qt::Key_unknown, Qt::Key_Tab, Qt::NoModifier},
    };
    const auto digitar = [](const QString& texto) {
        for (const QChar ch : texto) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        m_guarda.reset();
        NovaTransacao();
        TConta& linha = Linha(4, "100.00");
        linha.AddRateioCC(101, D("10.00"));
        TTransacao::GetInstance().ContaCurrent = &linha;
        m_dp = CriarDMNovoComo<TnDovraDPTransacaoRateioCentroCusto>(QStringLiteral("TnDovraDPTransacaoRateioCentroCusto"));
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        std::unique_ptr<QDialog> d(CriarForm(m_dp));
        d->show();
        QApplication::setActiveWindow(d.get());
        auto* grade = d->findChild<QAbstractItemView*>(QStringLiteral("nDBGrid"));
        ASSERT_NE(grade, nullptr);
        auto* proxy = qobject_cast<QAbstractProxyModel*>(grade->model());
        auto* fonte = proxy ? dynamic_cast<TnDataSetModel*>(proxy->sourceModel()) : nullptr;
        ASSERT_NE(fonte, nullptr);
        const int percentual = fonte->ColunaDoCampo(QStringLiteral("PERCENTUALRATEIO"));
        const int valor = fonte->ColunaDoCampo(QStringLiteral("VALORRATEIO"));
        grade->setFocus();
        grade->setCurrentIndex(grade->model()->index(0, valor));
        if (c.pelaAcao)
            d->findChild<QAction*>(QStringLiteral("actNovoRateio"))->trigger();
        else
            QTest::keyClick(grade, c.teclaNovaLinha);
        ASSERT_EQ(grade->currentIndex().row(), 1);
        digitar(QStringLiteral("104"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(grade->currentIndex().column(), percentual);
        ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);   // its editor is open
        digitar(QStringLiteral("30"));
        QTest::keyClick(QApplication::focusWidget(), c.teclaSaida, c.modSaida);
        QApplication::processEvents();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(grade->model()->index(1, percentual).data().toString(), QStringLiteral("30,00"));
        EXPECT_EQ(grade->model()->index(1, valor).data().toString(), QStringLiteral("30,00"));
        if (QWidget* editor = grade->indexWidget(grade->currentIndex())) QTest::keyClick(editor, Qt::Key_Escape);
        Cds()->CheckBrowseMode();
        EXPECT_EQ(Partes(linha), (std::map<qint64, QString>{{101, "10.00"}, {104, "30.00"}}));
        d.reset();
    }
}

TEST_F(TesteRateioTransacao, EnterNoEditorDoValorGravaAntesDeAvancar)
{
    TConta& linha = Linha(4, "100.00");
    linha.AddRateioCC(101, D("10.00"));
    TTransacao::GetInstance().ContaCurrent = &linha;
    m_dp = CriarDMNovoComo<TnDovraDPTransacaoRateioCentroCusto>(QStringLiteral("TnDovraDPTransacaoRateioCentroCusto"));
    ASSERT_NE(m_dp, nullptr);
    m_guarda = std::make_unique<TnDMGuard>(m_dp);
    std::unique_ptr<QDialog> d(CriarForm(m_dp));
    d->show();
    auto* grade = d->findChild<QAbstractItemView*>(QStringLiteral("nDBGrid"));
    ASSERT_NE(grade, nullptr);
    auto* proxy = qobject_cast<QAbstractProxyModel*>(grade->model());
    auto* fonte = proxy ? dynamic_cast<TnDataSetModel*>(proxy->sourceModel()) : nullptr;
    ASSERT_NE(fonte, nullptr);
    const QModelIndex celula = grade->model()->index(0, fonte->ColunaDoCampo(QStringLiteral("VALORRATEIO")));
    grade->setFocus();
    grade->setCurrentIndex(celula);
    grade->edit(celula);
    auto* editor = qobject_cast<QLineEdit*>(grade->indexWidget(celula));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("25,00"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The edited share is kept and the new row proposes what is left of it.
    EXPECT_EQ(Partes(linha), (std::map<qint64, QString>{{101, "25.00"}}));
    EXPECT_EQ(Cds()->State(), TnDataSetState::Insert);
    EXPECT_EQ(F("VALORRATEIO")->AsDecimal(), D("75.00"));
    d.reset();
}

} // namespace
