// Cost-centre apportionment of a transaction line: the centres the line's
// account allows (its restrictions or its nearest ancestor's, a synthetic
// centre allowing those below it), the proposal of a new row, the checks of
// a row with their texts, the sum up to the line's value, a changed centre
// changing its share, and the total of a billing title's lines.
#include "nTestes.h"
#include "transacoes/nDovraDPTransacaoRateioCentroCusto_U.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/ListaCds.h"
#include "transacoes/Transacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include "ui/nDataSetModel.h"
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAction>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QLabel>
#include <map>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

struct ErroRateioLinha {
    QString campo, mensagem;
    bool operator==(const ErroRateioLinha&) const = default;
};
std::ostream& operator<<(std::ostream& os, const ErroRateioLinha& e)
{
    return os << e.campo.toStdString() << ": " << e.mensagem.toStdString();
}
ErroRateioLinha ErroRateioDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EnField& e) {
        return {e.FieldName().toUpper(), e.Message()};
    } catch (const EnException& e) {
        return {QString(), e.Message()};
    }
    return {};
}

class TesteRateioTransacao : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        struct C { int codigo; const char* classif; int tipo; };
        for (const C& c : {C{1, "3", 1}, C{2, "3.1", 1}, C{4, "3.1.01", 2}, C{5, "3.1.02", 2}, C{6, "4.1.01", 2}})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", c.codigo}, {"CLASSIFCONTA", c.classif}, {"TIPOCONTA", c.tipo},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(c.codigo)}, {"NATURSALDO", 1},
                                   {"MODALIDADECONTA", 0}});
        struct CC { qint64 codigo; const char* classif; int tipo; };
        for (const CC& c : {CC{100, "1", 1}, CC{101, "1.1", 2}, CC{102, "1.2", 2}, CC{103, "2", 1}, CC{104, "2.1", 2},
                            CC{105, "2.2", 2}, CC{106, "3.1", 2}})
            Inserir("DOVRACENTROCUSTO", {{"CODIGOCENTROCUSTO", c.codigo}, {"CLASSIFCENTROCUSTO", c.classif},
                                         {"TIPOCENTROCUSTO", c.tipo}, {"DESCRCENTROCUSTO", QStringLiteral("Centro %1").arg(c.codigo)}});
        // Account 3.1 allows centre 101 and the centres under 2; account 5 only 106.
        for (const auto& [conta, centro] : {std::pair{2, 101}, std::pair{2, 103}, std::pair{5, 106}})
            Inserir("DOVRACONTARATEIORESTR", {{"CODIGOCONTA", conta}, {"CODIGOCENTROCUSTO", centro}});
        NovaTransacao();
    }
    static void NovaTransacao()
    {
        TTransacao& t = TTransacao::GetInstance();
        t.Clear();
        t.CodigoEscrit = 1;
        t.DataTransacao = QDate(2024, 3, 12);
        t.FinalidadeAcerto = 2;
        t.TipoMovCaixaOrg = 1;
        t.TipoMovCaixaDst = -1;
    }
    void TearDown() override
    {
        m_guarda.reset();
        TTransacao::Destruir();
        TListaCds::Destruir();
        TnTesteBanco::TearDown();
    }
    TConta& Linha(int conta, const char* valor)
    {
        TConta& c = TTransacao::GetInstance().AddOrigem();
        c.SetCodigoConta(conta);
        c.SetValorConta(D(valor));
        return c;
    }
    void Abrir(TConta& c)
    {
        TTransacao::GetInstance().ContaCurrent = &c;
        m_dp = CriarDMNovoComo<TnDovraDPTransacaoRateioCentroCusto>(QStringLiteral("TnDovraDPTransacaoRateioCentroCusto"));
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        m_dp->FTipoChamada = 1;
        m_dp->DepoisConfigurar(nullptr);
    }
    TnClientDataSet* Cds() { return m_dp->Rateios(); }
    TnField* F(const char* c) { return Cds()->FieldByName(QString::fromLatin1(c)); }
    void Nova(qint64 centro, const char* valor = nullptr)
    {
        Cds()->Append();
        F("CODIGOCENTROCUSTO")->SetValue(centro);
        if (valor) F("VALORRATEIO")->SetAsString(QString::fromLatin1(valor));
    }
    ErroRateioLinha Gravar() { return ErroRateioDe([&] { Cds()->Post(); }); }
    static std::map<qint64, QString> Partes(const TConta& c)
    {
        std::map<qint64, QString> r;
        for (const TRateioCentroCusto& x : c.Rateios) r[x.CodigoCentroCusto] = x.Valor.toString(2);
        return r;
    }

    TnDovraDPTransacaoRateioCentroCusto* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

TEST_F(TesteRateioTransacao, CentrosPermitidosPelaContaOuAncestral)
{
    const struct { int conta; QList<qint64> centros; } casos[] = {
        {4, {101, 103, 104, 105}},   // none of its own: those of 3.1, 2's analytic centres below it
        {5, {106}},                  // its own restrictions
        {6, {}},                     // none at any level: every centre
        {2, {101, 103, 104, 105}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TnDovraDPTransacaoRateioCentroCusto::CentrosPermitidos(c.conta), c.centros) << c.conta;
}

TEST_F(TesteRateioTransacao, PartesAteOValorDaLinha)
{
    TConta& linha = Linha(4, "100.00");
    Abrir(linha);
    EXPECT_EQ(m_dp->Param("pCodigoConta").GetAsInteger(), 4);
    EXPECT_FALSE(m_dp->Param("pValorConta").Enabled);

    Nova(101);
    EXPECT_EQ(F("VALORRATEIO")->AsDecimal(), D("100.00"));   // all of it still free
    F("VALORRATEIO")->SetAsString("60");
    EXPECT_EQ(Gravar(), ErroRateioLinha{});
    EXPECT_EQ(F("PERCENTUALRATEIO")->AsDecimal(), D("60.00"));
    Nova(104);
    EXPECT_EQ(F("VALORRATEIO")->AsDecimal(), D("40.00"));
    F("VALORRATEIO")->SetAsString("40,01");
    EXPECT_EQ(Gravar(), (ErroRateioLinha{"VALORRATEIO", TDovraMensagens::RateioMaiorLimite()}));
    F("VALORRATEIO")->SetAsString("40");
    EXPECT_EQ(Gravar(), ErroRateioLinha{});   // the sum equals the line's value
    EXPECT_EQ(m_dp->FSomaTotal, D("100.00"));
    Nova(105);
    EXPECT_TRUE(F("VALORRATEIO")->AsDecimal().isZero());    // nothing left
    EXPECT_EQ(Gravar(), (ErroRateioLinha{"VALORRATEIO", TDovraMensagens::ZeroNegativo()}));
    Cds()->Cancel();

    // Posting an edited row again does not count its former value.
    ASSERT_TRUE(Cds()->Locate("CODIGOCENTROCUSTO", {101}));
    Cds()->Edit();
    F("VALORRATEIO")->SetAsString("60,01");
    EXPECT_EQ(Gravar(), (ErroRateioLinha{"VALORRATEIO", TDovraMensagens::RateioMaiorLimite()}));
    F("VALORRATEIO")->SetAsString("55");
    EXPECT_EQ(Gravar(), ErroRateioLinha{});
    EXPECT_EQ(Partes(linha), (std::map<qint64, QString>{{101, "55.00"}, {104, "40.00"}}));

    // A changed centre moves the row's own share.
    ASSERT_TRUE(Cds()->Locate("CODIGOCENTROCUSTO", {101}));
    Cds()->Edit();
    F("CODIGOCENTROCUSTO")->SetValue(105);
    EXPECT_EQ(Gravar(), ErroRateioLinha{});
    EXPECT_EQ(Partes(linha), (std::map<qint64, QString>{{105, "55.00"}, {104, "40.00"}}));
    EXPECT_EQ(F("DESCRCENTROCUSTO")->AsString(), "Centro 105");

    // Deleting asks, then gives the share back.
    Dlg().Responder(0);
    m_dp->RemoverRateio();
    EXPECT_EQ(Dlg().Perguntas, QStringList{nDovraSRemoverRateioCC});
    EXPECT_EQ(Partes(linha), (std::map<qint64, QString>{{104, "40.00"}}));
    EXPECT_EQ(m_dp->FSomaTotal, D("40.00"));
    EXPECT_TRUE(TTransacao::GetInstance().TemAlteracao);
}

TEST_F(TesteRateioTransacao, CentroDaLinhaConferido)
{
    TConta& linha = Linha(4, "100.00");
    linha.AddRateioCC(104, D("10.00"));
    Abrir(linha);
    ASSERT_EQ(Cds()->RecordCount(), 1);   // the line's share is a row
    const struct { const char* nome; QVariant centro; ErroRateioLinha saida, gravar; } casos[] = {
        {"repetido", 104, {"CODIGOCENTROCUSTO", TDovraMensagens::CentroCustoJaCadastrado()},
         {"CODIGOCENTROCUSTO", TDovraMensagens::CentroCustoJaCadastrado()}},
        {"sintético", 103, {"CODIGOCENTROCUSTO", TDovraMensagens::CentroCustoAnalitica()},
         {"CODIGOCENTROCUSTO", TDovraMensagens::CentroCustoAnalitica()}},
        {"não permitido", 106, {"CODIGOCENTROCUSTO", nDovraSCentroNaoPermitido.arg(106).arg(4)},
         {"CODIGOCENTROCUSTO", nDovraSCentroNaoPermitido.arg(106).arg(4)}},
        {"sem centro", QVariant(), {}, {"CODIGOCENTROCUSTO", TDovraMensagens::CodigoCentroCustoInvalido()}},
        {"permitido", 101, {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Cds()->Append();
        F("CODIGOCENTROCUSTO")->SetValue(c.centro);
        F("VALORRATEIO")->SetAsString("5");
        EXPECT_EQ(ErroRateioDe([&] { m_dp->SairCentroCusto(); }), c.saida);
        EXPECT_EQ(Gravar(), c.gravar);
        if (Cds()->State() == TnDataSetState::Insert) Cds()->Cancel();
    }
    Cds()->Append();
    F("CODIGOCENTROCUSTO")->SetValue(999);
    EXPECT_EQ(Gravar(), (ErroRateioLinha{"CODIGOCENTROCUSTO", TDovraMensagens::CodigoCentroCustoNaoLocalizado()}));
    Cds()->Cancel();
    EXPECT_EQ(Partes(linha), (std::map<qint64, QString>{{101, "5.00"}, {104, "10.00"}}));
}

TEST_F(TesteRateioTransacao, EnterNaUltimaColunaSegueAdiante)
{
    TConta& linha = Linha(4, "100.00");
    linha.AddRateioCC(101, D("10.00"));
    linha.AddRateioCC(104, D("20.00"));
    Abrir(linha);
    ASSERT_EQ(Cds()->RecordCount(), 2);
    Cds()->First();
    m_dp->Avancar();   // browsing a row that is not the last: the next one
    EXPECT_EQ(Cds()->RecNo(), 2);
    Cds()->Edit();
    F("VALORRATEIO")->SetAsString("25");
    m_dp->Avancar();   // editing the last row: posted, and a new row proposes the rest
    EXPECT_EQ(Cds()->State(), TnDataSetState::Insert);
    EXPECT_EQ(F("VALORRATEIO")->AsDecimal(), D("65.00"));
    F("CODIGOCENTROCUSTO")->SetValue(105);
    m_dp->Avancar();   // inserting: posted, and another new row
    EXPECT_EQ(Cds()->State(), TnDataSetState::Insert);
    EXPECT_TRUE(F("VALORRATEIO")->AsDecimal().isZero());
    Cds()->Cancel();
    EXPECT_EQ(Partes(linha), (std::map<qint64, QString>{{101, "10.00"}, {104, "25.00"}, {105, "65.00"}}));
}

TEST_F(TesteRateioTransacao, TotalDasLinhasDeUmTituloDoFaturamento)
{
    TTransacao& t = TTransacao::GetInstance();
    t.FinalidadeAcerto = 1;
    t.TipoAcerto = 7;
    auto unificada = std::make_shared<TConta>();
    TConta& a = Linha(4, "70.00");
    TConta& b = Linha(5, "30.00");
    TConta& outra = Linha(6, "50.00");
    a.ContaUnificada = b.ContaUnificada = unificada;
    b.AddRateioCC(106, D("30.00"));
    outra.AddRateioCC(101, D("50.00"));
    Abrir(a);
    EXPECT_EQ(m_dp->FSomaTotal, D("30.00"));   // the title's other line, not the other title's
    Nova(101, "20");
    EXPECT_EQ(Gravar(), ErroRateioLinha{});
    EXPECT_EQ(m_dp->FSomaTotal, D("50.00"));
}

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
