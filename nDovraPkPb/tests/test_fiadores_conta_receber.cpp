// Guarantors of a receivable: only a promissory note takes them (other
// headers drop the change silently), at most two per header, also when the
// rows are saved together.
#include "nTestes.h"
#include "receber/nDovraDMDOVRACONTARECEBERFIADOR_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"

// Posts and saves guarantor rows through their data module and compares the outcome with what a
// direct query finds in the table. The fixture stores three receivable headers with different
// document types, then creates and opens the module, which the tests share as m_fia. Posting
// changes the client dataset and Gravar writes it to the database, so the rules are tried at both
// points. A refused post leaves the row being edited, and the tests cancel it before going on.
extern "C" const char* nPacote_nDovraPk();

namespace {

const char* const kMaisDeDoisFiadores = "Não é permitido informar mais do que dois fiadores.";

class TesteFiadoresContaReceber : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPk();
        // Header 10 is a promissory note, 11 an invoice, 12 has no type.
        for (const auto& [cab, tipo] : {std::pair{10, QVariant(3)}, std::pair{11, QVariant(1)}, std::pair{12, QVariant()}})
            Inserir("DOVRACONTARECEBERCAB", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", cab}, {"CODIGOPESSOAFIN", 7},
                                             {"DATALANCAMENTORECCAB", QDate(2025, 1, 10)}, {"CODIGOCONTA", 20}, {"TIPODOCCAB", tipo},
                                             {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 1}, {"DATAVENCTORECCAB", QDate(2025, 2, 10)},
                                             {"VALORRECCAB", "10.00"}});
        // m_fia is a plain pointer for the tests' use; the guard on the next line decides how long
        // the module lives.
        m_fia = CriarDMNovoComo<TnDovraDMDOVRACONTARECEBERFIADOR>(QStringLiteral("TnDovraDMDOVRACONTARECEBERFIADOR"));
        m_guardaFia = std::make_unique<TnDMGuard>(m_fia);
        m_fia->Abrir();
    }
    void TearDown() override
    {
        // The module is released while the database of the base fixture still exists; m_fia must
        // not be used after this.
        m_guardaFia.reset();
        TnTesteBanco::TearDown();
    }
    // Ends with Post, so the row stays in the client dataset until a test calls Gravar.
    void Acrescentar(int cab, int pessoa)
    {
        m_fia->nClientDataSet->Append();
        m_fia->Campo("CODIGOESCRIT")->SetAsInteger(1);
        m_fia->Campo("CODIGORECEBERCAB")->SetAsInteger(cab);
        m_fia->Campo("CODIGOPESSOAFIN")->SetAsInteger(pessoa);
        m_fia->nClientDataSet->Post();
    }
    // Reads the table and not the module's dataset, so rows merely posted do not show. Sorted by
    // person to make the lists comparable.
    static QList<int> Fiadores(int cab)
    {
        QList<int> r;
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select CODIGOPESSOAFIN from DOVRACONTARECEBERFIADOR where CODIGORECEBERCAB = ? order by CODIGOPESSOAFIN"),
            {cab});
        while (q.next()) r << q.value(0).toInt();
        return r;
    }
    TnDovraDMDOVRACONTARECEBERFIADOR* m_fia = nullptr;
    std::unique_ptr<TnDMGuard> m_guardaFia;
};

TEST_F(TesteFiadoresContaReceber, PromissoriaTemAteDoisFiadores)
{
    for (const int pessoa : {21, 22}) {
        Acrescentar(10, pessoa);
        // Saved one at a time, so that the third guarantor below meets two stored rows.
        m_fia->Gravar();
    }
    EXPECT_EQ(Fiadores(10), (QList<int>{21, 22}));

    // Written out instead of calling Acrescentar, so that Post alone is inside the check and no
    // earlier step can be the one that raises the message.
    m_fia->nClientDataSet->Append();
    m_fia->Campo("CODIGOESCRIT")->SetAsInteger(1);
    m_fia->Campo("CODIGORECEBERCAB")->SetAsInteger(10);
    m_fia->Campo("CODIGOPESSOAFIN")->SetAsInteger(23);
    EXPECT_EQ(MensagemDe([&] { m_fia->nClientDataSet->Post(); }), QString::fromUtf8(kMaisDeDoisFiadores));
    // The refused row is still in insertion; without the Cancelar below, it would still be pending
    // when the dataset moves to another row.
    EXPECT_EQ(m_fia->nClientDataSet->State(), TnDataSetState::Insert);
    m_fia->Cancelar();

    // One of the two exchanged for another person.
    ASSERT_TRUE(m_fia->nClientDataSet->Locate(QStringLiteral("CODIGORECEBERCAB;CODIGOPESSOAFIN"), {10, 22}));
    m_fia->nClientDataSet->Edit();
    m_fia->Campo("CODIGOPESSOAFIN")->SetAsInteger(24);
    // Changing one of the two keeps the count at two, so the row being edited must not be counted
    // as a third: 21 and 22 become 21 and 24.
    m_fia->nClientDataSet->Post();
    m_fia->Gravar();
    EXPECT_EQ(Fiadores(10), (QList<int>{21, 24}));
}

TEST_F(TesteFiadoresContaReceber, TerceiroFiadorGravadoJuntoNaoEntra)
{
    // None of the three is stored yet, and the posts pass. The limit has to be found again when
    // saving, and then not even the first two are written.
    for (const int pessoa : {21, 22, 23}) Acrescentar(10, pessoa);
    EXPECT_EQ(MensagemDe([&] { m_fia->Gravar(); }), QString::fromUtf8(kMaisDeDoisFiadores));
    EXPECT_TRUE(Fiadores(10).isEmpty());
}

TEST_F(TesteFiadoresContaReceber, OutroDocumentoIgnoraFiadores)
{
    for (const int cab : {11, 12}) {
        m_fia->nClientDataSet->Append();
        m_fia->Campo("CODIGOESCRIT")->SetAsInteger(1);
        m_fia->Campo("CODIGORECEBERCAB")->SetAsInteger(cab);
        m_fia->Campo("CODIGOPESSOAFIN")->SetAsInteger(21);
        // EAbort is the silent exception: the change is dropped without a message. Header 12 shows
        // that a null type counts as not being a promissory note.
        EXPECT_THROW(m_fia->nClientDataSet->Post(), EAbort) << cab;
        m_fia->Cancelar();
        // Saving after the cancel proves that nothing of the refused row was left pending.
        m_fia->Gravar();
        EXPECT_TRUE(Fiadores(cab).isEmpty()) << cab;
    }
    // A guarantor already stored under an invoice is neither changed nor deleted.
    Inserir("DOVRACONTARECEBERFIADOR", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 11}, {"CODIGOPESSOAFIN", 21}});
    // The row was inserted straight into the table, behind the open dataset, which has to read
    // again before Locate can find it.
    m_fia->nClientDataSet->Refresh();
    ASSERT_TRUE(m_fia->nClientDataSet->Locate(QStringLiteral("CODIGORECEBERCAB;CODIGOPESSOAFIN"), {11, 21}));
    m_fia->nClientDataSet->Edit();
    m_fia->Campo("CODIGOPESSOAFIN")->SetAsInteger(22);
    EXPECT_THROW(m_fia->nClientDataSet->Post(), EAbort);
    m_fia->Cancelar();
    // Positions on the stored row again after the cancelled edit, so that the deletion is tried on
    // that very row.
    ASSERT_TRUE(m_fia->nClientDataSet->Locate(QStringLiteral("CODIGORECEBERCAB;CODIGOPESSOAFIN"), {11, 21}));
    EXPECT_THROW(m_fia->Excluir(), EAbort);
    EXPECT_EQ(Fiadores(11), (QList<int>{21}));
}

TEST_F(TesteFiadoresContaReceber, SobOCabecalhoValeOTipoDoCabecalho)
{
    TnClientDataSet* cab = nDMSQLDataSet().ExecutarSQL(
        "select CODIGOESCRIT, CODIGORECEBERCAB, TIPODOCCAB from DOVRACONTARECEBERCAB where CODIGORECEBERCAB = 10");
    // Linked by office and header code to a query that also brings TIPODOCCAB: header 10 has type
    // 3 and counts as a promissory note, header 11 has type 1 and does not.
    m_fia->nClientDataSet->SetMasterSource(cab, "CODIGOESCRIT;CODIGORECEBERCAB", "CODIGOESCRIT;CODIGORECEBERCAB");
    EXPECT_TRUE(m_fia->EhPromissoria());
    nDMSQLDataSet().DestruirSQL(cab);
    cab = nDMSQLDataSet().ExecutarSQL(
        "select CODIGOESCRIT, CODIGORECEBERCAB, TIPODOCCAB from DOVRACONTARECEBERCAB where CODIGORECEBERCAB = 11");
    m_fia->nClientDataSet->SetMasterSource(cab, "CODIGOESCRIT;CODIGORECEBERCAB", "CODIGOESCRIT;CODIGORECEBERCAB");
    EXPECT_FALSE(m_fia->EhPromissoria());
    // Unlinked because the module lives on until TearDown, after the query has been destroyed.
    m_fia->nClientDataSet->SetMasterSource(nullptr, QString(), QString());
    nDMSQLDataSet().DestruirSQL(cab);
}

} // namespace
