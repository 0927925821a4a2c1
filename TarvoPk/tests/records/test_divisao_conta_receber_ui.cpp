// The receivables form: the instalment split (F6 docks the split's panel
// below the receivable, its grids and totals follow the rows, F9 writes the
// instalments and F10 closes the panel), and a save another desktop's save
// of the receivable refuses.
#include "ApoioTesteFaturamento.h"
#include "records/receivables/TarvoDMContaReceber_U.h"
#include "nFormTeste.h"
#include "ui/nDataSetModel.h"
#include "ui/nFormularios.h"
#include "ui/nFrmCadastro.h"
#include "ui/nFrmRegistroBase.h"
#include "ui/nStatusBar.h"
#include "ui/nPainelDocadoForm.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QTableView>

using namespace apoio_faturamento;

namespace {

// The due date that ContaUi gives the original receivable. The instalments typed in the tests fall
// on 10 June and 10 July 2024, so they come after it.
const QDate kVctoUi(2024, 5, 10);

// Fixture that holds one data module and the form built on it. A test first inserts its receivable
// with ContaUi and then calls AbrirTela, so the row is already stored when the module opens. The
// headless test uses the same database setup but builds its own module and never fills m_dm,
// m_janela or m_conta.
class TelaDivisaoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Kept in a member, not a local, so that it lives through the whole test body; TearDown
        // frees it before the base class tears down.
        m_ctb = std::make_unique<TRegistroContabilizacaoTeste>();
        // Account 100 carries the same number that ContaUi writes to CODIGOCAIXAPLANO.
        InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", 100}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.1"},
                                                     {"DESCRCONTA", "CLIENTES"}, {"NATURSALDO", 1}});
    }
    void TearDown() override
    {
        // The order matters: the form was built on the module, so it goes first, then the guard of
        // the module, and the base teardown comes last. Leaving this to the member destructors
        // would be too late, because GoogleTest runs TearDown, base part included, before it
        // destroys the fixture.
        m_janela.reset();
        m_dm.reset();
        m_ctb.reset();
        TnTesteBanco::TearDown();
    }
    // Receivable "123" of invoice A/5, due 10/05.
    static void ContaUi(const char* valor, bool daNota = true)
    {
        QVariantMap v{{"VALORCR", valor}, {"DATAVCTOCR", kVctoUi}, {"CODIGOCAIXAPLANO", 100}};
        // With daNota false the invoice series and number are left out, which gives a receivable
        // that names no invoice.
        if (daNota) {
            v.insert(QStringLiteral("SERIENS"), QStringLiteral("A"));
            v.insert(QStringLiteral("NUMERONS"), 5);
        }
        InserirContaReceber(1, QStringLiteral("123"), v);
    }
    // The receivables form, shown.
    TnFrmRegistroBase* AbrirTela()
    {
        // The guard stays in m_dm for the whole test, and m_conta is only a typed pointer to the
        // module it holds. The checks here are EXPECT and not ASSERT because the fatal macros need
        // a function that returns void, and this one returns the form.
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDMContaReceber")));
        m_conta = dynamic_cast<TTarvoDMContaReceber*>(m_dm->get());
        EXPECT_NE(m_conta, nullptr);
        m_conta->Abrir();
        m_janela.reset(CriarForm(m_conta));
        auto* form = dynamic_cast<TnFrmRegistroBase*>(m_janela.get());
        EXPECT_NE(form, nullptr);
        // The form has to be really shown: Qt reports a child widget as visible only when its
        // ancestors are shown too, and the tests ask the panel and its grids for isVisible().
        form->resize(900, 700);
        form->show();
        return form;
    }
    // Reads the text of one cell by field name, so the tests do not depend on the order of the
    // columns. A grid without a TnDataSetModel, such as one whose model was taken away, gives a
    // marker text; the comparison then fails with a readable reason and no null pointer is used.
    static QString Celula(QTableView* grade, int linha, const char* campo)
    {
        auto* m = dynamic_cast<TnDataSetModel*>(grade->model());
        if (!m) return QStringLiteral("<sem modelo>");
        return m->Texto(linha, m->ColunaDoCampo(QString::fromLatin1(campo)));
    }
    // Looks the total up by object name; a missing edit gives a marker text, which no expected
    // amount can match.
    static QString Total(TnPainelDocadoForm* p, const char* nome)
    {
        auto* e = p->findChild<QLineEdit*>(QString::fromLatin1(nome));
        return e ? e->text() : QStringLiteral("<sem total>");
    }
    std::unique_ptr<TnDMGuard> m_dm;
    std::unique_ptr<QDialog> m_janela;
    // Not owned: it points to the module in m_dm, is null until AbrirTela runs and must not be
    // used after TearDown.
    TTarvoDMContaReceber* m_conta = nullptr;
    std::unique_ptr<TRegistroContabilizacaoTeste> m_ctb;
};

TEST_F(TelaDivisaoTeste, F6AbreOPainelAsParcelasMovemAPrimeiraEF9Grava)
{
    ContaUi("1000.00");
    TnFrmRegistroBase* form = AbrirTela();
    // The panel can already be found before F6, only hidden, so the same pointer serves for the
    // whole test.
    TnPainelDocadoForm* painel = form->PainelDocado(QStringLiteral("pnlParcelas"));
    ASSERT_NE(painel, nullptr);
    EXPECT_FALSE(painel->isVisible());

    PressionarTecla(form, QKeySequence(Qt::Key_F6));
    ASSERT_TRUE(m_conta->ParcelamentoAberto());
    EXPECT_TRUE(painel->isVisible());
    QTableView* primeira = painel->Grade(QStringLiteral("PrimeiraParcela"));
    QTableView* parcelas = painel->Grade(QStringLiteral("Parcelas"));
    ASSERT_NE(primeira, nullptr);
    ASSERT_NE(parcelas, nullptr);
    // For this receivable the first instalment has a grid of its own and the balance edit stays
    // hidden. TotaisDoPainelSeguemAsParcelas checks the other arrangement, where that grid is
    // hidden.
    EXPECT_TRUE(primeira->isVisible());
    EXPECT_FALSE(painel->findChild<QLineEdit*>(QStringLiteral("SaldoParcelar"))->isVisible());
    // Before a row is typed, the first instalment holds the whole value.
    EXPECT_EQ(Celula(primeira, 0, "VALORCR"), QStringLiteral("1.000,00"));

    // Rows typed in the grid: insert, the date and the value as typed text.
    auto digitar = [&](const QString& data, const QString& valor) {
        // The insert action adds the row at the end, so the row to fill is rowCount() - 1, read
        // after the trigger. Values go through setData as local text, the way a cell editor hands
        // them over. A failed ASSERT in here leaves only the lambda, not the test.
        painel->findChild<QAction*>(QStringLiteral("ParcelasInserir"))->trigger();
        auto* m = parcelas->model();
        const int linha = m->rowCount() - 1;
        auto* modelo = dynamic_cast<TnDataSetModel*>(m);
        ASSERT_TRUE(m->setData(m->index(linha, modelo->ColunaDoCampo(QStringLiteral("DATAVCTOCR"))), data));
        ASSERT_TRUE(m->setData(m->index(linha, modelo->ColunaDoCampo(QStringLiteral("VALORCR"))), valor));
        painel->findChild<QAction*>(QStringLiteral("ParcelasGravar"))->trigger();
    };
    // The first instalment pays for each new row: 1.000,00 - 350,00 = 650,00.
    digitar(QStringLiteral("10/06/2024"), QStringLiteral("350,00"));
    EXPECT_EQ(Celula(primeira, 0, "VALORCR"), QStringLiteral("650,00"));
    // Editing 350 to 300 gives 50 back to the first.
    {
        auto* m = dynamic_cast<TnDataSetModel*>(parcelas->model());
        ASSERT_TRUE(m->setData(m->index(0, m->ColunaDoCampo(QStringLiteral("VALORCR"))), QStringLiteral("300,00")));
        painel->findChild<QAction*>(QStringLiteral("ParcelasGravar"))->trigger();
    }
    // The new amount replaces the old one and is not taken off a second time: 650,00 + 350,00 -
    // 300,00 = 700,00.
    EXPECT_EQ(Celula(primeira, 0, "VALORCR"), QStringLiteral("700,00"));
    digitar(QStringLiteral("10/07/2024"), QStringLiteral("200,00"));
    EXPECT_EQ(Celula(primeira, 0, "VALORCR"), QStringLiteral("500,00"));
    // This grid holds the instalments after the first, so two rows here mean three receivables
    // once F9 has written them.
    EXPECT_EQ(parcelas->model()->rowCount(), 2);

    PressionarTecla(form, QKeySequence(Qt::Key_F9));
    // A refusal would show up as a message, so the texts are printed if there are some.
    EXPECT_TRUE(Dlg().Mensagens.isEmpty()) << Dlg().Mensagens.join(u'\n').toStdString();
    EXPECT_FALSE(m_conta->ParcelamentoAberto());
    EXPECT_FALSE(painel->isVisible());
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER")), 3);
    // Together with the count of 3 above, one match for each number proves that no row is left
    // under the plain number 123. The amounts still add up to the original: 500 + 300 + 200 =
    // 1000.
    for (auto [doc, valor] : {std::pair{"123-1", "500"}, std::pair{"123-2", "300"}, std::pair{"123-3", "200"}})
        EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR = ? and VALORCR = ?"),
                         {QString::fromLatin1(doc), QString::fromLatin1(valor)}), 1) << doc;
}

TEST_F(TelaDivisaoTeste, F10FechaSemGravarEF6RecusadoNaoAbre)
{
    ContaUi("1000.00");
    TnFrmRegistroBase* form = AbrirTela();
    TnPainelDocadoForm* painel = form->PainelDocado(QStringLiteral("pnlParcelas"));
    PressionarTecla(form, QKeySequence(Qt::Key_F6));
    ASSERT_TRUE(painel->isVisible());
    // The row goes straight into the dataset this time, as the grid is not what is tested. It is
    // posted, yet F10 must still drop it, since posting alone does not write to the table.
    m_conta->Parcelas()->Append();
    m_conta->Parcelas()->FieldByName(QStringLiteral("DATAVCTOCR"))->SetAsDate(QDate(2024, 6, 10));
    m_conta->Parcelas()->FieldByName(QStringLiteral("VALORCR"))->SetAsDecimal(D("100.00"));
    m_conta->Parcelas()->Post();
    PressionarTecla(form, QKeySequence(Qt::Key_F10));
    EXPECT_FALSE(m_conta->ParcelamentoAberto());
    EXPECT_FALSE(painel->isVisible());
    // Closing also takes the model off the grid, so the grid no longer shows the rows of a split
    // that has ended.
    EXPECT_EQ(painel->Grade(QStringLiteral("Parcelas"))->model(), nullptr);
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR = '123'")), 1);
    // The panel's keys do nothing while it is closed.
    PressionarTecla(form, QKeySequence(Qt::Key_F9));
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER")), 1);

    // A settled receivable: F6 tells why and the panel stays closed.
    ExecutarOutroDesktop(QStringLiteral("update CONTARECEBER set STATUSCR = 3"));
    // The status was changed behind the module's back; without the refresh it would still hold the
    // row as it was read, with the old status.
    m_conta->Refresh();
    // The answer is queued before the key is pressed, because the dialog is answered while F6 is
    // still being handled.
    Dlg().Responder(0);
    PressionarTecla(form, QKeySequence(Qt::Key_F6));
    EXPECT_TRUE(Dlg().Perguntas.contains(
        QStringLiteral("É permitido dividir em várias parcelas somente as Contas a Receber em aberto!")));
    EXPECT_FALSE(m_conta->ParcelamentoAberto());
    EXPECT_FALSE(painel->isVisible());
}

// Adds the rows under which the module works out withheld taxes for each instalment: options,
// office, contract, service, and an invoice with one item. The receivable comes last and names
// that invoice, A/5.
class TelaDivisaoRetidosTeste : public TelaDivisaoTeste {
protected:
    void SetUp() override
    {
        TelaDivisaoTeste::SetUp();
        InserirLinha(QStringLiteral("OPCAOSISTEMA"), {{"CODIGOOPCAOSISTEMA", 1}, {"VENCIMENTOPISCOFINSCSLL", 2}});
        InserirLinha(QStringLiteral("CFGESCRITORIO"),
                     {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                      {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"LIMITEPISCONFINSCSLL", "10.00"},
                      {"CODIGOIMPOSTOPISCOFINSCSLL", 5952}, {"VARIACAOIMPOSTOPISCOFINSCSLL", 1},
                      {"CODIGOIMPOSTOPIS", 5979}, {"VARIACAOIMPOSTOPIS", 1}, {"CODIGOIMPOSTOCOFINS", 5960},
                      {"VARIACAOIMPOSTOCOFINS", 1}, {"CODIGOIMPOSTOCSLL", 5987}, {"VARIACAOIMPOSTOCSLL", 1}});
        // PIS, COFINS and CSLL are on both here and in the service below, while IRRF and INSS are
        // off, so the withheld total in the test is made of those three taxes alone.
        InserirLinha(QStringLiteral("SERVICOCONTRATO"),
                     {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"IRRF", "0"}, {"PIS", "1"}, {"COFINS", "1"},
                      {"CSLL", "1"}, {"INSS", "0"}, {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", 3},
                      {"VENCIMENTOFIXOVAR", 1}, {"VCTOSABDOMFER", 0}});
        InserirLinha(QStringLiteral("SERVICOESCRIT"),
                     {{"CODIGOSERVICOESCRIT", 1}, {"DESCRSERVICOESCRIT", "HONORÁRIOS"}, {"VALORSERVICOESCRIT", "0"},
                      {"TIPOSERVICO", 1}, {"PIS", "1"}, {"COFINS", "1"}, {"CSLL", "1"}, {"HONORARIOSALARIO", "0"},
                      {"FORMAQTDADE", 1}});
        // The three rates add up to 4,65%, which on an instalment of 4.000,00 gives 186,00.
        InserirNota(1, QStringLiteral("A"), 5,
                    {{"VISTAPRAZO", 2}, {"VALORBRUTO", "10000.00"}, {"VALORSERVICO", "10000.00"},
                     {"VALORLIQUIDO", "10000.00"}, {"ALIQCSLL", "1.00"}, {"ALIQPIS", "0.65"}, {"ALIQCOFINS", "3.00"}});
        // One unit at 10.000,00, so the single item equals the gross value of the invoice.
        InserirLinha(QStringLiteral("SERVICONOTAITEM"),
                     {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 5}, {"SEQSERVNOTAITEM", 1},
                      {"CODIGOSERVICOESCRIT", 1}, {"QTDADESERVNOTAITEM", "1"}, {"VALORUNITSERVNOTAITEM", "10000.00"},
                      {"VALORTOTALSERVNOTAITEM", "10000.00"}});
        ContaUi("10000.00");
    }
};

TEST_F(TelaDivisaoRetidosTeste, TotaisDoPainelSeguemAsParcelas)
{
    TnFrmRegistroBase* form = AbrirTela();
    TnPainelDocadoForm* painel = form->PainelDocado(QStringLiteral("pnlParcelas"));
    PressionarTecla(form, QKeySequence(Qt::Key_F6));
    // Everything below rests on this mode, so the test stops here if the inserted rows do not
    // switch it on.
    ASSERT_TRUE(m_conta->CalculoRetidosPorVcto());
    EXPECT_FALSE(painel->Grade(QStringLiteral("PrimeiraParcela"))->isVisible());
    // One row for each total: the name of its edit, its text with no instalment, and its text
    // after one of 4.000,00. The opening text is used again after the delete.
    struct Caso { const char* total; const char* abertura; const char* depois; };
    // 4.000,00 withholds 40,00 + 26,00 + 120,00 = 186,00: 10.000 - 186 - 4.000 left.
    const Caso casos[] = {{"SaldoParcelar", "10.000,00", "5.814,00"}, {"TotalRetido", "0,00", "186,00"},
                          {"TotalImposto", "0,00", "0,00"}, {"ValorBrutoNS", "10.000,00", "10.000,00"}};
    for (const Caso& c : casos) EXPECT_EQ(Total(painel, c.total), QString::fromLatin1(c.abertura)) << c.total;

    TnClientDataSet* ds = m_conta->Parcelas();
    ds->Append();
    ds->FieldByName(QStringLiteral("VALORCR"))->SetAsDecimal(D("4000.00"));
    ds->Post();
    for (const Caso& c : casos) {
        EXPECT_EQ(Total(painel, c.total), QString::fromLatin1(c.depois)) << c.total;
        // The same text in the registration's state, without widgets.
        EXPECT_EQ(m_conta->Painel(TTarvoDMContaReceber::PainelParcelas()).Texto(QString::fromLatin1(c.total)),
                  QString::fromLatin1(c.depois)) << c.total;
    }
    // Removing the only instalment must bring every total back to its opening text; a total that
    // only ever added would stay at 186,00 withheld.
    ds->Delete();
    for (const Caso& c : casos) EXPECT_EQ(Total(painel, c.total), QString::fromLatin1(c.abertura)) << c.total;
}

// Headless: the registration says the same things to a form that only
// records them.
TEST_F(TelaDivisaoTeste, SemJanelaOBotaoF6EOPainelSaoEstadoDoCadastro)
{
    ContaUi("1000.00");
    // A local guard is enough, as no window is made; the fixture's members stay empty.
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDMContaReceber")));
    auto* dm = dynamic_cast<TTarvoDMContaReceber*>(g.get());
    ASSERT_NE(dm, nullptr);
    dm->Abrir();
    TnFormRegistroTeste form;
    // The form is attached first and DepoisConfigurar then sets up the button on it, so the search
    // by shortcut has to come after both.
    dm->nSetForm(&form);
    dm->DepoisConfigurar(&form);
    const TnFormRegistroTeste::Botao* f6 = form.BotaoPorAtalho(QStringLiteral("F6"));
    ASSERT_NE(f6, nullptr);
    EXPECT_EQ(f6->caption, QStringLiteral("Dividir Contas a Receber"));
    EXPECT_EQ(f6->hint, QStringLiteral("Dividir Contas a Receber"));
    EXPECT_EQ(f6->imagem, 224);
    TnPainelDocado& painel = dm->Painel(TTarvoDMContaReceber::PainelParcelas());
    EXPECT_FALSE(painel.Visivel());
    // Calling the stored handler stands for pressing F6.
    f6->handler();
    EXPECT_TRUE(painel.Visivel());
    EXPECT_TRUE(form.PaineisAtualizados.contains(QStringLiteral("pnlParcelas")));
    // The panel's item points to the dataset only while the split is open; the cancel action below
    // sets it back to null, which matches the grid losing its model on F10.
    EXPECT_EQ(painel.ItemPorNome(QStringLiteral("Parcelas")).DataSet, dm->Parcelas());
    painel.ExecutarAcao(QStringLiteral("actCancelarParcelas"));
    EXPECT_FALSE(dm->ParcelamentoAberto());
    EXPECT_FALSE(painel.Visivel());
    EXPECT_EQ(painel.ItemPorNome(QStringLiteral("Parcelas")).DataSet, nullptr);
    // The form is declared after the guard, so it is destroyed first; detaching it keeps the
    // module from holding a pointer to a form that is gone.
    dm->nSetForm(nullptr);
}

// Two desktops on the receivable of 1.500,00: this one changes its value
// while the other saves it at 1.400,00. The save here is refused, and no
// panel of the status bar says it saved ("Gravado por ADMIN" at the moment of
// the attempt): the bar says it was refused and the stamp is the one stored;
// "Sim" brings in the receivable as the other desktop saved it.
TEST_F(TelaDivisaoTeste, GravacaoRecusadaTrazAContaComoOutroDesktopGravou)
{
    // A fixed clock makes the time of the attempt, 14:40:11, different from the other desktop's
    // 14:38:02, so a stamp on the bar shows which save it came from.
    SetRelogio([] { return QDateTime(QDate(2026, 12, 17), QTime(14, 40, 11)); });
    nDMConexao().SetUsuario(1, QStringLiteral("ADMIN"));
    // User 2 needs a row here because the bar is expected to show the name BEATRIZ, not the
    // number.
    InserirLinha(QStringLiteral("USUARIO"), {{"CODIGOUSUARIO", 2}, {"NOMEUSUARIO", "BEATRIZ"}});
    ContaUi("1500.00", false);
    auto* form = qobject_cast<TnFrmCadastro*>(AbrirTela());
    ASSERT_NE(form, nullptr);
    auto* valor = qobject_cast<QLineEdit*>(form->ControleDoCampo(QStringLiteral("VALORCR")));
    ASSERT_NE(valor, nullptr);
    EXPECT_EQ(valor->text(), QStringLiteral("1.500,00"));
    valor->setText(QStringLiteral("1.450,00"));
    // setText does not emit textEdited in Qt, so both signals are sent by hand, in the order
    // typing and leaving the edit would give.
    emit valor->textEdited(valor->text());
    emit valor->editingFinished();
    // This must run after the form has read the row and before Gravar: the conflict exists only
    // because the stored row changed in between.
    ExecutarOutroDesktop(QStringLiteral("update CONTARECEBER set VALORCR = 1400, CODIGOUSUARIO = 2, DATAHORALCTO = ? "
                                        "where NUMERODCTOCR = '123'"),
                         {QDateTime(QDate(2026, 12, 17), QTime(14, 38, 2))});
    // Reads the panels afresh at each call, since their texts change between the two attempts.
    const auto paineis = [form] {
        QStringList r;
        for (int i = 0; i < form->StatusBar()->PanelCount(); ++i) r << form->StatusBar()->PanelText(i);
        return r;
    };
    Dlg().Responder(1);   // "Não": what was typed stays
    EXPECT_FALSE(form->Gravar());
    // Only the first line of the latest question is compared.
    EXPECT_EQ(Dlg().Perguntas.value(Dlg().Perguntas.size() - 1).section(u'\n', 0, 0),
              QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente."));
    EXPECT_EQ(Decimal::fromVariant(Valor(QStringLiteral("select VALORCR from CONTARECEBER")), 2), D("1400.00"));
    EXPECT_EQ(valor->text(), QStringLiteral("1.450,00"));
    EXPECT_TRUE(paineis().contains(QStringLiteral("Gravação recusada: registro alterado por outro usuário.")))
        << paineis().join(u'|').toStdString();
    // After "Não" the row is not read again, so the bar keeps the stamp it had before the other
    // desktop's update, that of user 5.
    EXPECT_TRUE(paineis().contains(QStringLiteral("Gravado por 5 em 05/03/2024 08:00:00"))) << paineis().join(u'|').toStdString();
    Dlg().Responder(0);   // "Sim" this time
    // Still false after "Sim": the answer reloads the row in place of writing it, so the typed
    // 1.450,00 is given up for the stored 1.400,00.
    EXPECT_FALSE(form->Gravar());
    EXPECT_EQ(valor->text(), QStringLiteral("1.400,00"));
    EXPECT_TRUE(paineis().contains(QStringLiteral("Gravado por BEATRIZ em 17/12/2026 14:38:02"))) << paineis().join(u'|').toStdString();
    for (const QString& p : paineis()) EXPECT_FALSE(p.startsWith(QStringLiteral("Gravado por ADMIN"))) << p.toStdString();
    // Both queued answers were used, so each attempt did ask its question.
    EXPECT_EQ(Dlg().Pendentes(), 0);
    // Undoes the fixed clock set at the start of the test.
    SetRelogio(nullptr);
}

} // namespace
