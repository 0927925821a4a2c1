// Collective receipt: the open balances listed, the marked ones received in
// one transaction.
#include "nTestes.h"
#include "billing/TarvoDPRecebimentoColet_U.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "registration/nAction.h"
#include "registration/nProjeto.h"
#include <QSqlQuery>

namespace {

// Tests the collective receipt against a test database. Apart from one test of the menu entry, the
// tests insert receivables and earlier receipts, let the process build its list of open balances,
// change marks, save or cancel, and compare the list, the receipt table and the message tree. One
// data module, built by the fixture, holds the list for the whole test, while rows written as
// another desktop arrive between listing and saving. Listing has to come before marking,
// cancelling or saving. A save stores the receipts of the marked rows together or stores none.
class RecebimentoColetivoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Time stands still at 20 March 2024, 10:00, so the DATAHORALCTO of a stored receipt can
        // be compared exactly.
        SetRelogio([] { return QDateTime(QDate(2024, 3, 20), QTime(10, 0)); });
        Inserir(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"},
                                              {"DATAINICIALFATUSU", QDate(2024, 1, 1)}, {"DATAFINALFATUSU", QDate(2024, 12, 31)}});
        Inserir(QStringLiteral("CFGESCRITORIO"), {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"},
                                                 {"USAALIQUOTAPADRAOTRANSP", "0"}, {"CODIGOHISTCRED", 1},
                                                 {"CODIGOHISTCONTCRED", 1}, {"INTEGRARRCTOCAIXA", "0"}});
        // The cash plan of the receipts: an analytic account.
        Inserir(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", 30}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "3.1.1"},
                                              {"DESCRCONTA", "Receitas"}, {"NATURSALDO", 2}});
        Inserir(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Alfa"}});
        Inserir(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", 20}, {"RAZAOSOCIALCLIENTE", "Beta"}});
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPRecebimentoColet")));
        p = dynamic_cast<TTarvoDPRecebimentoColet*>(m_dm->get());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null p.
        ASSERT_NE(p, nullptr);
    }
    void TearDown() override
    {
        // Released before the remaining modules are destroyed and before the base fixture closes
        // down; p must not be used from here on.
        m_dm.reset();
        DestruirTodosDM();
        TnTesteBanco::TearDown();
        // The clock and the library resource live outside the fixture object and would carry over
        // into later tests, so what SetUp and the menu test put there is taken back.
        SetRelogio(nullptr);
        SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), std::nullopt);
    }
    // Inserts a receivable of office 1. The amount travels as text, so no binary rounding gets
    // into the balances. The default issue date precedes the due dates used here; a test passes
    // its own to have the receipt date fall before the issue.
    static void Receber(const char* dcto, int cliente, const QDate& vcto, const char* valor,
                        const QDate& emissao = QDate(2024, 3, 1))
    {
        Inserir(QStringLiteral("CONTARECEBER"),
                {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", QString::fromLatin1(dcto)}, {"CODIGOCLIENTE", cliente},
                 {"DATAEMISSAOCR", emissao}, {"DATAVCTOCR", vcto}, {"VALORCR", QString::fromLatin1(valor)},
                 {"STATUSCR", 1}, {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))},
                 {"ORIGEMDADO", 2}});
    }
    // Adds an earlier receipt as another desktop, always dated 5 March and without note or cash
    // accounts. Called before Listar it lowers the balance listed; called after, it makes the
    // listed balance stale.
    static void Recebido(const char* dcto, int seq, const char* valor, const char* desconto = "0")
    {
        InserirOutroDesktop(QStringLiteral("CONTARECEBIDA"),
                            {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", QString::fromLatin1(dcto)}, {"SEQCR", seq},
                             {"DATARCTOCR", QDate(2024, 3, 5)}, {"VALORRCTOCR", QString::fromLatin1(valor)},
                             {"DESCONTORCTOCR", QString::fromLatin1(desconto)}, {"CODIGOUSUARIO", 1},
                             {"DATAHORALCTO", QDateTime(QDate(2024, 3, 5), QTime(8, 0))}, {"ORIGEMDADO", 4}});
    }
    // Runs the process for due dates in March 2024. The spaces around the note are deliberate: the
    // stored receipt is expected to hold "Coletivo" alone. With no receipt date given, each
    // receipt takes the due date of its row; a date given replaces it in the rows too. The ASSERT
    // leaves only this helper, not the calling test.
    void Listar(const char* ordem = "1", const QString& recebimento = QString())
    {
        p->Param(QStringLiteral("pDataInicialVcto")).SetAsString(QStringLiteral("01/03/2024"));
        p->Param(QStringLiteral("pDataFinalVcto")).SetAsString(QStringLiteral("31/03/2024"));
        p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pCodigoContaCaixa")).SetAsString(QStringLiteral("3"));
        p->Param(QStringLiteral("pCodigoCaixaPlano")).SetAsString(QStringLiteral("30"));
        p->Param(QStringLiteral("pObservacao")).SetAsString(QStringLiteral("  Coletivo  "));
        p->Param(QStringLiteral("pOrdenar")).SetAsString(QString::fromLatin1(ordem));
        p->Param(QStringLiteral("pRecebimento")).SetAsString(recebimento);
        ASSERT_TRUE(p->ExecutarProcesso());
    }
    // "documento cliente valor dd/MM baixar" per row, in the list's order.
    QStringList Lista() const
    {
        QStringList l;
        TnClientDataSet* ds = p->nClientDataSet();
        // Walks the module's own dataset, so the cursor ends up past the last row; a test that
        // acts on the current row has to position it again.
        for (ds->First(); !ds->Eof(); ds->Next())
            l << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(ds->FieldByName(QStringLiteral("NumeroDcto"))->AsString(),
                          ds->FieldByName(QStringLiteral("RazaoSocial"))->AsString(),
                          ds->FieldByName(QStringLiteral("Valor"))->AsDecimal().toString(2),
                          ds->FieldByName(QStringLiteral("DataVcto"))->AsDate().toString(QStringLiteral("dd/MM")),
                          ds->FieldByName(QStringLiteral("BaixarTxt"))->AsString());
        return l;
    }
    // Reads the stored receipts from the table, independently of the module's list. A null note
    // becomes empty text and null accounts become 0, which is why receipts made by Recebido read
    // "A/1 40.00 05/03  0/0", with two spaces.
    static QStringList Recebimentos()
    {
        QStringList l;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select NUMERODCTOCR, SEQCR, VALORRCTOCR, DATARCTOCR, OBSERVRCTO, CODIGOCAIXACONTA, CODIGOCAIXAPLANOCR "
            "from CONTARECEBIDA order by NUMERODCTOCR, SEQCR"));
        while (q.next())
            l << QStringLiteral("%1/%2 %3 %4 %5 %6/%7")
                     .arg(q.value(0).toString())
                     .arg(q.value(1).toInt())
                     .arg(Decimal::fromVariant(q.value(2), 2).toString(2), q.value(3).toDate().toString(QStringLiteral("dd/MM")),
                          q.value(4).toString())
                     .arg(q.value(5).toInt())
                     .arg(q.value(6).toInt());
        return l;
    }
    // Borrowed from the module held by m_dm: valid from SetUp until the guard is reset.
    TTarvoDPRecebimentoColet* p = nullptr;
    std::unique_ptr<TnDMGuard> m_dm;
};

TEST_F(RecebimentoColetivoTeste, SaldoAbertoListadoERecebido)
{
    Receber("A", 10, QDate(2024, 3, 10), "100.00");
    Recebido("A", 1, "40.00");
    Receber("B", 10, QDate(2024, 3, 11), "50.00");
    Recebido("B", 1, "30.00", "20.00");            // settled by its discount
    Receber("C", 20, QDate(2024, 3, 12), "80.00");
    Receber("D", 20, QDate(2024, 4, 2), "70.00");  // due after the period
    Listar();
    // A is open by 100 - 40 = 60. B is left out, as 50 - 30 - 20 = 0, and so is D, due on 2 April.
    // Order "1" puts the latest due date first, hence C before A.
    EXPECT_EQ(Lista(), (QStringList{"C Beta 80.00 12/03 Sim", "A Alfa 60.00 10/03 Sim"}));
    // C unmarked with the keys: N, Enter (back to Sim), Enter again
    TnClientDataSet* ds = p->nClientDataSet();
    // The keys act on the current row, and Lista left the cursor at the end; without this the mark
    // would not change on C.
    ds->First();
    EXPECT_TRUE(p->TeclaGrade(u'N'));
    EXPECT_TRUE(p->TeclaGrade(u'\r'));
    EXPECT_TRUE(p->TeclaGrade(u'\r'));
    // A key the grid has no use for is reported as not handled and leaves the mark as it was.
    EXPECT_FALSE(p->TeclaGrade(u'x'));
    EXPECT_EQ(Lista(), (QStringList{"C Beta 80.00 12/03 Não", "A Alfa 60.00 10/03 Sim"}));

    // The result counts the receipts stored: only A is still marked.
    EXPECT_EQ(p->GravarRecebimentos(), 1);
    // The new receipt of A follows sequence 1 with 2, takes the open 60.00 rather than the full
    // 100.00, is dated by the due date, and carries the cash account 3 and plan 30 given in
    // Listar.
    EXPECT_EQ(Recebimentos(), (QStringList{"A/1 40.00 05/03  0/0", "A/2 60.00 10/03 Coletivo 3/30",
                                           "B/1 30.00 05/03  0/0"}));
    EXPECT_EQ(p->MsgTree().Textos(ntMsgConfirmacao), QStringList{QStringLiteral("Concluído!")});
    // the receipt is stored as automatic (origin 1), by the connected user, at the save's time
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select ORIGEMDADO, CODIGOUSUARIO, DATAHORALCTO from CONTARECEBIDA where NUMERODCTOCR = 'A' and SEQCR = 2"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), nDMConexao().CodigoUsuario());
    EXPECT_EQ(q.value(2).toDateTime(), QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
    // the list is built again: A is received in full
    EXPECT_EQ(Lista(), QStringList{"C Beta 80.00 12/03 Sim"});
}

TEST_F(RecebimentoColetivoTeste, CancelarDesfazMarcasEListaDeNovo)
{
    Receber("A", 10, QDate(2024, 3, 10), "100.00");
    Receber("C", 20, QDate(2024, 3, 12), "80.00");
    Listar();
    // another desktop receives part of A: an untouched list is not read again
    Recebido("A", 1, "40.00");
    // No mark was changed, so there is nothing to undo and the list keeps the 100.00 read before
    // the other receipt.
    p->actCancelarExecute();
    EXPECT_EQ(Lista(), (QStringList{"C Beta 80.00 12/03 Sim", "A Alfa 100.00 10/03 Sim"}));
    // with a mark changed, cancelling drops it and lists what is open now
    p->actMarcarTodasNaoExecuteClick();
    EXPECT_EQ(Lista(), (QStringList{"C Beta 80.00 12/03 Não", "A Alfa 100.00 10/03 Não"}));
    // Now the list is read again: A drops to 100 - 40 = 60 and both rows are marked as in a new
    // list.
    p->actCancelarExecute();
    EXPECT_EQ(Lista(), (QStringList{"C Beta 80.00 12/03 Sim", "A Alfa 60.00 10/03 Sim"}));
    EXPECT_EQ(Recebimentos(), QStringList{"A/1 40.00 05/03  0/0"});
}

// Another desktop received part of a listed receivable before the save: the
// balance listed is no longer the open one, the save stores nothing and
// names the document, and the list shows what is open now.
TEST_F(RecebimentoColetivoTeste, RecebidaPorOutroDesktopDepoisDeListadaRecusaOSave)
{
    Receber("A", 10, QDate(2024, 3, 10), "100.00");
    Receber("C", 20, QDate(2024, 3, 12), "80.00");
    Listar();
    Recebido("A", 1, "40.00");
    // C is unchanged and still marked, yet it is not stored either: one stale balance refuses the
    // whole save.
    EXPECT_EQ(p->GravarRecebimentos(), 0);
    EXPECT_EQ(Recebimentos(), QStringList{"A/1 40.00 05/03  0/0"});
    EXPECT_EQ(p->MsgTree().Textos(ntMsgErro),
              QStringList{"O saldo em aberto do documento A do escritório 1 mudou depois de listado (outro usuário o recebeu). "
                          "Atualize a lista e tente novamente."});
    // The refused save also refreshed the list, so A shows 60.00 without a new call to Listar.
    EXPECT_EQ(Lista(), (QStringList{"C Beta 80.00 12/03 Sim", "A Alfa 60.00 10/03 Sim"}));
}

TEST_F(RecebimentoColetivoTeste, OrdemPorRazaoSocialVencimentoDocumento)
{
    Receber("1", 20, QDate(2024, 3, 10), "10.00");
    Receber("2", 10, QDate(2024, 3, 10), "10.00");
    Receber("3", 10, QDate(2024, 3, 15), "10.00");
    Receber("4", 10, QDate(2024, 3, 15), "10.00");
    Listar("2", QStringLiteral("18/03/2024"));
    // Order "2" runs downwards in all three keys: Beta before Alfa, then within Alfa the due date
    // 15 before 10, then document 4 before 3. The date shown is the receipt date given, though the
    // sorting still follows the original due dates.
    EXPECT_EQ(Lista(), (QStringList{"1 Beta 10.00 18/03 Sim", "4 Alfa 10.00 18/03 Sim", "3 Alfa 10.00 18/03 Sim",
                                    "2 Alfa 10.00 18/03 Sim"}));
    p->actMarcarTodasNaoExecuteClick();
    // With no row marked the save returns 0 as well, the same result as a refusal; the message
    // tree is what tells the two apart.
    EXPECT_EQ(p->GravarRecebimentos(), 0);
    EXPECT_TRUE(Recebimentos().isEmpty());
    p->actMarcarTodasSimExecuteClick();
    EXPECT_EQ(Lista().filter(QStringLiteral(" Sim")).size(), 4);
}

TEST_F(RecebimentoColetivoTeste, UmRecebimentoRecusadoNaoDeixaNenhum)
{
    // listed first (latest due date), received without trouble
    Receber("A", 10, QDate(2024, 3, 12), "100.00");
    // issued after the receipt date given: its receipt is refused
    Receber("B", 10, QDate(2024, 3, 10), "50.00", QDate(2024, 3, 19));
    // The receipt date of 18 March suits A, issued on the 1st, but lies before B's issue on the
    // 19th. A is listed first, so an empty table afterwards shows that its receipt did not survive
    // the refusal of B.
    Listar("1", QStringLiteral("18/03/2024"));
    EXPECT_EQ(p->GravarRecebimentos(), 0);
    EXPECT_TRUE(Recebimentos().isEmpty());
    const QStringList erros = p->MsgTree().Textos(ntMsgErro);
    ASSERT_EQ(erros.size(), 1);
    // The refusal has to be a single line of text, without further lines appended.
    EXPECT_FALSE(erros[0].contains(u'\n'));
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgConfirmacao).isEmpty());
    EXPECT_EQ(Lista().size(), 2);
}

// A receivable another desktop deleted after the list was made: the receipts
// are refused naming its document, and none is stored.
TEST_F(RecebimentoColetivoTeste, ContaExcluidaDepoisDaListaNaoDeixaNenhum)
{
    Receber("A", 10, QDate(2024, 3, 12), "100.00");
    Receber("B", 10, QDate(2024, 3, 10), "50.00");
    Listar();
    // Both must be listed before the deletion; otherwise the refusal would not come from the save
    // meeting a missing row.
    ASSERT_EQ(Lista().size(), 2);
    ExecutarOutroDesktop("delete from CONTARECEBER where CODIGOESCRIT = 1 and NUMERODCTOCR = 'B'");
    EXPECT_EQ(p->GravarRecebimentos(), 0);
    EXPECT_TRUE(Recebimentos().isEmpty());
    const QStringList erros = p->MsgTree().Textos(ntMsgErro);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains(
        QStringLiteral("Conta a receber B do escritório 1 não localizada: foi excluída por outro usuário.")))
        << erros[0].toStdString();
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgConfirmacao).isEmpty());
}

TEST_F(RecebimentoColetivoTeste, MenuSobControleDeDireitosPelaConfiguracao)
{
    // Both settings of the resource are tried, each with a fresh action list. Category, caption
    // and index stay the same; only the control of rights follows the resource.
    for (bool recurso : {false, true}) {
        SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), recurso);
        TnActionList lista;
        p->GerarPrincAction(lista, {}, {nmTarvo});
        TnAction* a = lista.FindAction(QStringLiteral("actTTarvoDPRecebimentoColet"));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Category, QStringLiteral("02 Movimentos\\03 Financeiro"));
        EXPECT_EQ(a->Caption, QStringLiteral("Recebimento Coletivo"));
        EXPECT_EQ(a->Index, 21);
        EXPECT_EQ(a->ControlaDireito(), recurso);
    }
}

} // namespace
