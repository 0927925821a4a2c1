// The billing registrations load the office and period of the selection, and
// a receipt saved brings the open receivables registration up to date under
// its own selection.
#include "ApoioTesteFaturamento.h"
#include "registration/nProjeto.h"
#include "records/receivables/TarvoDMContaRecebida_U.h"
#include "records/receivables/TarvoDMContaReceber_U.h"
#include "records/receivables/TarvoDCContaReceber_U.h"
#include "nFormTeste.h"
#include "core/nTexto.h"
#include <QDir>
#include <algorithm>

using namespace apoio_faturamento;

namespace {

// Sets up two offices with receivables and receipts placed around March 2024. The tests put a
// choice on the connection with Selecionar, open registrations by class name with Abrir and reduce
// the loaded rows to sorted texts with Linhas. The selection has to be in place before a
// registration opens, since it decides which rows are loaded.
class SelecaoCargaFaturamento : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // A fixed moment keeps the tests independent of the day they run on; it falls inside the
        // March period they select.
        SetRelogio([] { return QDateTime(QDate(2024, 3, 20), QTime(10, 0)); });
        // The receipts library switched off.
        SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), false);
        for (int e : {1, 2}) {
            Inserir(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", e}, {"NOMEESCRIT", QStringLiteral("Escritório %1").arg(e)},
                                                  {"DATAINICIALFATUSU", QDate(2024, 1, 1)}, {"DATAFINALFATUSU", QDate(2024, 12, 31)}});
            Inserir(QStringLiteral("CFGESCRITORIO"), {{"CODIGOESCRIT", e}, {"USALEITRANSPARENCIA", "0"},
                                                     {"USAALIQUOTAPADRAOTRANSP", "0"}, {"CODIGOHISTCRED", 1},
                                                     {"CODIGOHISTCONTCRED", 1}, {"INTEGRARRCTOCAIXA", "0"}});
        }
        Inserir(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Cliente"}});
        // Office 1 due at the month's ends and beside them; office 2 inside March.
        const struct { int escrit; const char* dcto; QDate vcto; } contas[] = {
            {1, "10", QDate(2024, 2, 29)}, {1, "11", QDate(2024, 3, 1)}, {1, "12", QDate(2024, 3, 31)},
            {1, "13", QDate(2024, 4, 1)}, {2, "20", QDate(2024, 3, 15)},
        };
        // For a period of 1 to 31 March, documents 11 and 12 sit exactly on the bounds and must
        // load, while 10 and 13 miss them by one day and must not. Document 20 is in the period
        // but belongs to the other office.
        for (const auto& c : contas)
            InserirContaReceber(c.escrit, QString::fromLatin1(c.dcto),
                                {{"DATAEMISSAOCR", QDate(2024, 2, 1)}, {"DATAVCTOCR", c.vcto}});
        // Document 12 has no receipt, which leaves it free for the receipt entered in the last
        // test.
        const struct { int escrit; const char* dcto; QDate rcto; } recebimentos[] = {
            {1, "10", QDate(2024, 2, 29)}, {1, "11", QDate(2024, 3, 5)}, {1, "13", QDate(2024, 4, 2)}, {2, "20", QDate(2024, 3, 16)},
        };
        for (const auto& r : recebimentos)
            Inserir(QStringLiteral("CONTARECEBIDA"), {{"CODIGOESCRIT", r.escrit}, {"NUMERODCTOCR", QString::fromLatin1(r.dcto)},
                                                     {"SEQCR", 1}, {"DATARCTOCR", r.rcto}, {"VALORRCTOCR", "10.00"},
                                                     {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(r.rcto, QTime(8, 0))},
                                                     {"ORIGEMDADO", 2}});
    }
    void TearDown() override
    {
        // The base is torn down while the fixed clock still holds. The clock and the library
        // setting are not members of the fixture, so they must be undone here or they would reach
        // the next test.
        TnTesteBanco::TearDown();
        SetRelogio(nullptr);
        SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), std::nullopt);
    }
    // The module's selection: the office and one period for every range.
    static void Selecionar(const QVariant& escrit, const QDate& inicio, const QDate& fim)
    {
        TnSelecao& s = nDMConexao().Selecao();
        // Clearing first keeps bounds of an earlier case from staying behind when this one leaves
        // an end blank.
        s.Limpar();
        // An invalid value means "not chosen": the parameter is left out altogether.
        if (escrit.isValid()) s.SetParam(QStringLiteral("CodigoEscrit"), escrit);
        // Each registration filters by a range of its own, such as the due date for receivables
        // and the receipt date for receipts, so the same period is written to all four.
        for (const char* r : {"DataMovFin", "DataVctoCR", "DataRctoCR", "DataEmissaoNS"}) {
            if (inicio.isValid()) s.SetParam(QLatin1String(r) + QStringLiteral("_MAIORIGUAL"), inicio);
            if (fim.isValid()) s.SetParam(QLatin1String(r) + QStringLiteral("_MENORIGUAL"), fim);
        }
    }
    static TnDMClientDataSet* Abrir(const char* classe)
    {
        // Nothing here guards the instance. A test that opens the same class again under another
        // selection first calls DestruirDM with its name.
        auto* dm = CriarDMComo<TnDMClientDataSet>(QString::fromLatin1(classe));
        EXPECT_NE(dm, nullptr) << classe;
        dm->Abrir();
        return dm;
    }
    // "office/document" (and "/sequence" for receipts) of the loaded rows.
    static QStringList Linhas(TnDMClientDataSet* dm)
    {
        QStringList r;
        auto* ds = dm->nClientDataSet;
        // Null for the receivables, whose rows read "1/11"; the receipts have the field and read
        // "1/11/1".
        TnField* seq = ds->FindField(QStringLiteral("SEQCR"));
        // The walk leaves the cursor past the last row, so a caller that needs a certain row must
        // locate it afterwards.
        for (ds->First(); !ds->Eof(); ds->Next()) {
            QString l = ds->FieldByName(QStringLiteral("CODIGOESCRIT"))->AsString() + u'/'
                        + ds->FieldByName(QStringLiteral("NUMERODCTOCR"))->AsString();
            if (seq) l += u'/' + seq->AsString();
            r << l;
        }
        // Sorted so that the expected lists do not depend on the order of loading.
        r.sort();
        return r;
    }
};

} // namespace

TEST_F(SelecaoCargaFaturamento, ReceivablesAndReceiptsLoadTheSelectedOfficeAndPeriod)
{
    // The receipts follow their own date, not the due date of the receivable. With March alone,
    // 1/11/1 of 5 March and 2/20/1 of 16 March load, while document 12 is due in March but appears
    // only among the receivables.
    const struct {
        const char* nome;
        QVariant escrit;
        QDate inicio, fim;
        QStringList receber, recebidas;
    } casos[] = {
        {"nothing selected", QVariant(), QDate(), QDate(), {"1/10", "1/11", "1/12", "1/13", "2/20"},
         {"1/10/1", "1/11/1", "1/13/1", "2/20/1"}},
        {"office only", 1, QDate(), QDate(), {"1/10", "1/11", "1/12", "1/13"}, {"1/10/1", "1/11/1", "1/13/1"}},
        {"period only", QVariant(), QDate(2024, 3, 1), QDate(2024, 3, 31), {"1/11", "1/12", "2/20"}, {"1/11/1", "2/20/1"}},
        {"office and period", 1, QDate(2024, 3, 1), QDate(2024, 3, 31), {"1/11", "1/12"}, {"1/11/1"}},
    };
    for (const auto& c : casos) {
        Selecionar(c.escrit, c.inicio, c.fim);
        // The registration and the consult of receivables must load the same rows.
        for (const char* classe : {"TTarvoDMContaReceber", "TTarvoDCContaReceber"}) {
            EXPECT_EQ(Linhas(Abrir(classe)), c.receber) << c.nome << " / " << classe;
            // Destroyed so that the next case opens a new instance, loaded under its own
            // selection.
            DestruirDM(QString::fromLatin1(classe));
        }
        EXPECT_EQ(Linhas(Abrir("TTarvoDMContaRecebida")), c.recebidas) << c.nome;
        DestruirDM(QStringLiteral("TTarvoDMContaRecebida"));
    }
}

// The receivables consult names the due-date period that filters it, and its
// button widens the list to every due date of the selected office.
TEST_F(SelecaoCargaFaturamento, ReceivablesConsultShowsItsPeriodAndWidensIt)
{
    const struct {
        QDate inicio, fim;
        const char* texto;
    } textos[] = {
        {QDate(2024, 3, 1), QDate(2024, 3, 31), "Vencimento de 01/03/2024 a 31/03/2024"},
        {QDate(2024, 3, 1), QDate(), "Vencimento a partir de 01/03/2024"},
        {QDate(), QDate(2024, 3, 31), "Vencimento até 31/03/2024"},
        {QDate(), QDate(), "Todos os vencimentos"},
    };
    for (const auto& t : textos) {
        Selecionar(1, t.inicio, t.fim);
        // The text comes from the current selection alone; no consult is open yet.
        EXPECT_EQ(TTarvoDCContaReceber::TextoPeriodo(), QString::fromUtf8(t.texto));
    }

    Selecionar(1, QDate(2024, 3, 1), QDate(2024, 3, 31));
    auto* dm = dynamic_cast<TTarvoDCContaReceber*>(Abrir("TTarvoDCContaReceber"));
    ASSERT_NE(dm, nullptr);
    TnFormRegistroTeste form;
    // The form is attached first, because DepoisConfigurar adds to it the period control and the
    // button examined below.
    dm->nSetForm(&form);
    dm->DepoisConfigurar(&form);
    const QString ctl = TTarvoDCContaReceber::kCtlPeriodo;
    EXPECT_EQ(form.CaptionsControles.value(ctl), QStringLiteral("Período de vencimento"));
    EXPECT_EQ(form.TextoControle(ctl), QStringLiteral("Vencimento de 01/03/2024 a 31/03/2024"));
    EXPECT_EQ(Linhas(dm), (QStringList{"1/11", "1/12"}));
    // The test form keeps each button with its handler, so the button is found by its caption and
    // then run as a click would run it.
    const auto botao = std::find_if(form.Botoes.begin(), form.Botoes.end(), [](const TnFormRegistroTeste::Botao& b) {
        return b.caption == QStringLiteral("Todos os Vencimentos");
    });
    // Must stop the test here, since the next step dereferences the iterator.
    ASSERT_NE(botao, form.Botoes.end());
    botao->handler();
    // Documents 10 and 13 join the list, but 2/20 stays out: the button lifts the period and keeps
    // the office.
    EXPECT_EQ(Linhas(dm), (QStringList{"1/10", "1/11", "1/12", "1/13"}));
    EXPECT_EQ(form.TextoControle(ctl), QStringLiteral("Todos os vencimentos"));
    // The form is a local of this test, so the module must let go of it before it disappears.
    dm->nSetForm(nullptr);
    DestruirDM(QStringLiteral("TTarvoDCContaReceber"));
}

TEST_F(SelecaoCargaFaturamento, ReceiptSaveReReadsOnlyTheRegistrationsOfTheTablesItWroteUnderTheirSelection)
{
    // Outside the period when the registrations open: a receivable, an
    // invoice and a receipt that another desktop then moves into March.
    InserirContaReceber(1, QStringLiteral("14"), {{"DATAEMISSAOCR", QDate(2024, 2, 1)}, {"DATAVCTOCR", QDate(2024, 5, 20)}});
    InserirNota(1, QStringLiteral("A"), 1);
    // This invoice is dated in May, so only the first one loads in March.
    InserirNota(1, QStringLiteral("A"), 2, {{"DATAEMISSAONS", QDate(2024, 5, 6)}});
    // A second receipt of document 11, dated in April and so left out when the receipts open.
    Inserir(QStringLiteral("CONTARECEBIDA"), {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "11"}, {"SEQCR", 2},
                                             {"DATARCTOCR", QDate(2024, 4, 10)}, {"VALORRCTOCR", "10.00"},
                                             {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 4, 10), QTime(8, 0))},
                                             {"ORIGEMDADO", 2}});
    // Set before the three registrations open, and valid for all of them.
    Selecionar(1, QDate(2024, 3, 1), QDate(2024, 3, 31));
    TnDMClientDataSet* contas = Abrir("TTarvoDMContaReceber");
    TnDMClientDataSet* notas = Abrir("TTarvoDMServicoNota");
    auto* recebimentos = dynamic_cast<TTarvoDMContaRecebida*>(Abrir("TTarvoDMContaRecebida"));
    ASSERT_NE(recebimentos, nullptr);
    ASSERT_EQ(Linhas(contas), (QStringList{"1/11", "1/12"}));
    ASSERT_EQ(notas->nClientDataSet->RecordCount(), 1);
    ASSERT_EQ(Linhas(recebimentos), (QStringList{"1/11/1"}));
    // The three rows now lie in March in the database, but the open registrations have not seen
    // that. They act as markers: whichever registration is read again in full will show its extra
    // row.
    ExecutarOutroDesktop(QStringLiteral("update CONTARECEBER set DATAVCTOCR = ? where NUMERODCTOCR = '14'"), {QDate(2024, 3, 20)});
    ExecutarOutroDesktop(QStringLiteral("update SERVICONOTA set DATAEMISSAONS = ? where NUMERONS = 2"), {QDate(2024, 3, 6)});
    ExecutarOutroDesktop(QStringLiteral("update CONTARECEBIDA set DATARCTOCR = ? where SEQCR = 2"), {QDate(2024, 3, 6)});

    // A receipt for document 12, the open receivable due on 31 March.
    recebimentos->nClientDataSet->Append();
    recebimentos->Campo(QStringLiteral("CODIGOESCRIT"))->SetValue(1);
    recebimentos->Campo(QStringLiteral("NUMERODCTOCR"))->SetValue(QStringLiteral("12"));
    recebimentos->Campo(QStringLiteral("SEQCR"))->SetValue(1);
    // Called by hand because no user leaves the field here. It comes after the office, document
    // and sequence are filled, as it needs them to find the receivable.
    recebimentos->nClientDataSetNUMERODCTOCRExit(); // proposes the whole value at the due date
    recebimentos->Gravar();

    // The receivable whose status the save wrote is read again, under the
    // registration's own selection; the one another desktop moved into the
    // period waits for its refresh.
    EXPECT_EQ(Linhas(contas), (QStringList{"1/11", "1/12"}));
    // Linhas left the cursor at the end, so the row must be located before its status is read.
    ASSERT_TRUE(contas->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;NUMERODCTOCR"), {1, QStringLiteral("12")}));
    EXPECT_EQ(contas->Campo(QStringLiteral("STATUSCR"))->AsInteger(), 3);
    // Now 14 appears, which proves that it was within the selection all along and was missing only
    // because nothing had read it.
    contas->Refresh();
    EXPECT_EQ(Linhas(contas), (QStringList{"1/11", "1/12", "1/14"}));
    // The invoices were not written: not read again. The receipts hold what
    // they wrote.
    EXPECT_EQ(notas->nClientDataSet->RecordCount(), 1);
    // The new receipt is there, while 1/11/2, moved into March by the other desktop, is not.
    EXPECT_EQ(Linhas(recebimentos), (QStringList{"1/11/1", "1/12/1"}));

    // An explicit refresh brings in both remaining markers, the second invoice and receipt 1/11/2,
    // so their absence above was no effect of the filter.
    notas->Refresh();
    recebimentos->Refresh();
    EXPECT_EQ(notas->nClientDataSet->RecordCount(), 2);
    EXPECT_EQ(Linhas(recebimentos), (QStringList{"1/11/1", "1/11/2", "1/12/1"}));
}
