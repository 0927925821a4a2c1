// Accounting postings of a receivable through the accounting-postings data
// module, created by name as the billing modules do.
#include "nTestes.h"
#include "transacoes/nDMContabilizacaoDovra.h"
#include "contabil/nDovraDMDOVRALCTOCTB_U.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include <QSqlQuery>

// Marks the library as loaded, so its classes are registered.
extern "C" const char* nPacote_nDovraPkPb();

namespace {

// Every test starts from office 1 with CONTABILIZA "1", receivable 15 of 250.00 on plan account
// 20, and the accounting table which that account leads to. The static helpers add further offices
// and receivables where a test needs them.
class TesteContabilizacao : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        Escritorio(1, "1");
        Receber(1, "15", 20, "250.00");
        // Plan account 20 reaches its ledger account in two steps: this link row names table 3,
        // and the table row below gives account 31101, history 7 and the complement. An account
        // without a link row, such as 21 in the failure test, cannot be posted.
        Inserir("TABELACTBFINCAIXAPLANO", {{"CODIGOESCRIT", 1}, {"CODIGOTABCTBFIN", 3}, {"CODIGOCAIXAPLANO", 20}});
        // The mark [NUMNOT] in the complement is filled with the document number, so document 15
        // is posted with "Receita doc 15".
        Inserir("TABELACTBFIN", {{"CODIGOESCRIT", 1}, {"CODIGOTABCTBFIN", 3}, {"DESCRTABCTBFIN", "Receitas"},
                                 {"CODIGOHISTCTB", 7}, {"COMPLHISTCTB", "Receita doc [NUMNOT]"}, {"CONTACTB", 31101}});
    }

    static void Escritorio(int codigo, const char* contabiliza)
    {
        Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", codigo}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                  {"CONTABILIZA", contabiliza}, {"CODIGOHISTCRED", 0}, {"CODIGOHISTCONTCRED", 0}});
    }
    static void Receber(int escrit, const char* documento, const QVariant& plano, const char* valor, const QVariant& serie = {})
    {
        // The invoice number follows the series: with a null series both stay null and the row is
        // an ordinary receivable, while series "A" also gets number 12 and makes it an invoice
        // receivable.
        Inserir("CONTARECEBER", {{"CODIGOESCRIT", escrit}, {"NUMERODCTOCR", documento}, {"CODIGOCLIENTE", 9},
                                 {"SERIENS", serie}, {"NUMERONS", serie.isNull() ? QVariant() : QVariant(12)},
                                 {"DATAEMISSAOCR", QDate(2024, 4, 1)}, {"DATAVCTOCR", QDate(2024, 4, 30)},
                                 {"VALORCR", valor}, {"CODIGOCAIXAPLANO", plano}, {"CODIGOUSUARIO", 1},
                                 {"DATAHORALCTO", QDateTime(QDate(2024, 4, 1), QTime(9, 0))}, {"ORIGEMDADO", 2}});
    }

    // As the receivables registration prepares it.
    TnDMContabilizacaoDovra* Modulo()
    {
        nPacote_nDovraPkPb();
        // The suffix becomes part of the module's name. Asking again for the same class and suffix
        // gives back the same module, so its parameters and flags are shared by whoever asks for
        // it.
        auto* dm = CriarDMComo<TnDMContabilizacaoDovra>(QStringLiteral("TnDovraDMDOVRALCTOCTB"), nullptr,
                                                        QStringLiteral("TribContaReceber"));
        if (!dm) return nullptr;
        dm->FGeraContabilizacao = gcContaReceber;
        // The caller adds this parameter itself. Documento sets it by name, so Modulo has to come
        // first.
        dm->npqPowerParam.AddParam(QStringLiteral("pNumeroDcto"), TnTipoParam::String, QStringLiteral("Documento"));
        return dm;
    }
    static void Documento(TnDMContabilizacaoDovra* dm, const char* documento, const QVariant& valor = {})
    {
        // Office, client and issue date repeat what Receber stores, so the number alone picks the
        // document. The value may stay null: document 16 is posted with the 80.00 of its stored
        // row.
        dm->Param("pCodigoEscrit").SetAsInteger(1);
        dm->Param("pNumeroDcto").SetAsString(QString::fromLatin1(documento));
        dm->Param("pCodigoCliente").SetAsInteger(9);
        dm->Param("pDataEmissao").SetAsDate(QDate(2024, 4, 1));
        dm->Param("pValor").SetValue(valor);
    }
};

TEST_F(TesteContabilizacao, CreatedByNameOncePerSuffix)
{
    TnDMContabilizacaoDovra* dm = Modulo();
    ASSERT_NE(dm, nullptr);
    // The name is the class name without its leading T, followed by the suffix.
    EXPECT_EQ(dm->Name(), QStringLiteral("nDovraDMDOVRALCTOCTBTribContaReceber"));
    EXPECT_EQ(CriarDM(QStringLiteral("TnDovraDMDOVRALCTOCTB"), nullptr, QStringLiteral("TribContaReceber")), dm);
    EXPECT_NE(CriarDM(QStringLiteral("TnDovraDMDOVRALCTOCTB"), nullptr, QStringLiteral("ServicoNota")), dm);
    // The tests work through the base type; this confirms that the registered name builds the
    // derived class.
    EXPECT_NE(dynamic_cast<TnDovraDMDOVRALCTOCTB*>(dm), nullptr);
}

TEST_F(TesteContabilizacao, GeneratesWithinTheCallersTransaction)
{
    TnDMContabilizacaoDovra* dm = Modulo();
    ASSERT_NE(dm, nullptr);
    Documento(dm, "15", 250.0);

    auto& con = nDMConexao();
    // The generation has to join this transaction instead of ending it. It must still be open
    // afterwards, and the rollback must take both the posting and its link away.
    con.StartTransaction();
    dm->GerarContabilizacao();
    EXPECT_TRUE(con.InTransaction());
    // The posting carries no document number in this query; CONTARECEBERCTB ties it to the
    // receivable by office and posting key. One joined row therefore proves that both tables were
    // written.
    QSqlQuery q = con.Executar(
        "select L.CONTACTBDEB, L.CONTACTBCRED, L.VALORLCTOCTB, L.CODIGOHISTCTB, L.COMPLHIST, L.DATALCTOCTB "
        "from DOVRALCTOCTB L join CONTARECEBERCTB C on C.CODIGOESCRIT = L.CODIGOESCRIT "
        "and C.DOVRACHAVELCTOCTB = L.DOVRACHAVELCTOCTB where C.CODIGOESCRIT = 1 and C.NUMERODCTOCR = '15'");
    ASSERT_TRUE(q.next());
    // The table gives just a credit account, so the debit side stays null.
    EXPECT_TRUE(q.value(0).isNull());
    EXPECT_EQ(q.value(1).toLongLong(), 31101);
    EXPECT_EQ(Decimal::fromVariant(q.value(2), 2).toString(2), "250.00");
    EXPECT_EQ(q.value(3).toInt(), 7);
    EXPECT_EQ(q.value(4).toString(), "Receita doc 15");
    EXPECT_EQ(q.value(5).toDate(), QDate(2024, 4, 1));
    EXPECT_FALSE(q.next());
    // Releases the select before the rollback, since an open cursor can hinder the end of a
    // transaction.
    q.finish();
    con.RollBack();
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 0);
    EXPECT_EQ(Contar("CONTARECEBERCTB"), 0);

    // Outside a transaction it stands alone; a second generation replaces
    // the first.
    dm->GerarContabilizacao();
    dm->GerarContabilizacao();
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 1);
    EXPECT_EQ(Contar("CONTARECEBERCTB", "NUMERODCTOCR = '15'"), 1);
}

TEST_F(TesteContabilizacao, FailuresRaiseNothingWhileExceptionsAreOff)
{
    // Plan account 21 has no accounting table.
    Receber(1, "16", 21, "80.00");
    TnDMContabilizacaoDovra* dm = Modulo();
    ASSERT_NE(dm, nullptr);
    Documento(dm, "16");

    auto& con = nDMConexao();
    con.StartTransaction();
    Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 1}, {"DESCRHISTCTB", "antes"}});
    // With the flag off, a failure ends up as text in UltimoErro instead of an exception.
    dm->FExibirExcessao = false;
    EXPECT_NO_THROW(dm->GerarContabilizacao());
    EXPECT_TRUE(dm->UltimoErro().contains("Não possui vinculo da conta do plano com a tabela contábil"))
        << dm->UltimoErro().toStdString();
    dm->FExibirExcessao = true;
    // The caller's transaction is still usable.
    Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 2}, {"DESCRHISTCTB", "depois"}});
    con.Commit();
    // Both histories are there, so the failed generation undid neither the row written before it
    // nor the caller's transaction.
    EXPECT_EQ(Contar("DOVRAHISTORICO"), 2);
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 0);
    EXPECT_EQ(Contar("CONTARECEBERCTB"), 0);

    // The module still points at document 16, so the same failure now raises.
    EXPECT_THROW(dm->GerarContabilizacao(), EnException);
    Documento(dm, "nao-existe");
    EXPECT_THROW(dm->GerarContabilizacao(), EnException);
    dm->FExibirExcessao = false;
    EXPECT_NO_THROW(dm->GerarContabilizacao());
    EXPECT_FALSE(dm->UltimoErro().isEmpty());

    // A failed regeneration keeps the postings stored before.
    Documento(dm, "15", 250.0);
    dm->GerarContabilizacao();
    // The flag is still off and a failure here would pass unnoticed, hence the check. It also
    // shows that a success clears the earlier text.
    EXPECT_TRUE(dm->UltimoErro().isEmpty());
    // Moves the posted document to the account without a table, so that the next generation fails
    // after postings already exist.
    con.Executar("update CONTARECEBER set CODIGOCAIXAPLANO = 21 where CODIGOESCRIT = 1 and NUMERODCTOCR = '15'");
    dm->GerarContabilizacao();
    EXPECT_FALSE(dm->UltimoErro().isEmpty());
    EXPECT_EQ(Contar("DOVRALCTOCTB", "ROUND(VALORLCTOCTB, 2) = 250"), 1);
    EXPECT_EQ(Contar("CONTARECEBERCTB", "NUMERODCTOCR = '15'"), 1);
}

TEST_F(TesteContabilizacao, NothingForInvoiceReceivablesOrOfficesWithoutAccrualAccounting)
{
    Receber(1, "17", 20, "90.00", QStringLiteral("A"));
    Escritorio(2, "2");
    // Same number as office 1's receivable. Office 2 has CONTABILIZA "2", and the empty UltimoErro
    // at the end shows that it is passed over, not refused.
    Receber(2, "15", 20, "40.00");
    TnDMContabilizacaoDovra* dm = Modulo();
    ASSERT_NE(dm, nullptr);
    Documento(dm, "17");
    dm->GerarContabilizacao();
    // Client and issue date keep the values set by Documento above.
    dm->Param("pCodigoEscrit").SetAsInteger(2);
    dm->Param("pNumeroDcto").SetAsString("15");
    dm->GerarContabilizacao();
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 0);
    EXPECT_TRUE(dm->UltimoErro().isEmpty());
}

TEST_F(TesteContabilizacao, LoadsOnlyTheDocumentsPostings)
{
    Receber(1, "16", 20, "80.00");
    TnDMContabilizacaoDovra* dm = Modulo();
    ASSERT_NE(dm, nullptr);
    // Without a document named the dataset shows nothing.
    Documento(dm, "16");
    dm->GerarContabilizacao();
    Documento(dm, "15");
    dm->GerarContabilizacao();
    dm->Param("pNumeroDcto").SetAsString(QString());
    dm->CarregarContabilizacao();
    EXPECT_EQ(dm->nClientDataSet->RecordCount(), 0);

    Documento(dm, "16");
    dm->CarregarContabilizacao();
    // Two postings are stored by now, so a count of one shows that the load filters by document.
    ASSERT_EQ(dm->nClientDataSet->RecordCount(), 1);
    EXPECT_EQ(dm->nClientDataSet->FieldByName("VALORLCTOCTB")->AsDecimal().toString(2), "80.00");
    EXPECT_EQ(dm->nClientDataSet->FieldByName("CONTACTBCRED")->AsLargeInt(), 31101);
}

} // namespace
