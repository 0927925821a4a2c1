// The payables query: the period taken inclusively, the first instalment
// only or all of them, and the office and supplier lists.
#include "nTestes.h"
#include "pagar/nDovraDPConsultaContaPagar_U.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"

// Runs the payables query for a period, normally February 2025, and compares the instalments it
// lists. SetUp stores payables whose due dates lie on the edges of that month, inside it and
// outside it, each written by Pagar as a header with its instalments. Consultar creates a new data
// module, sets the parameters, runs the process and returns the rows as short text, so no
// parameter carries over between cases. The column test runs the query itself because it needs the
// fields of a row.
extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteConsultaContaPagar : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        // Classification and description come back joined with nothing between them, as
        // "4.1.01Aluguel".
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 20}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "4.1.01"}, {"DESCRCONTA", "Aluguel"},
                               {"NATURSALDO", 1}});
        // Offices and suppliers share this table: 1 and 2 are offices, 7 and 8 suppliers. Office 3
        // is left out on purpose.
        for (const auto& [codigo, nome] : {std::pair{1, "Escritório Um"}, std::pair{2, "Escritório Dois"},
                                           std::pair{7, "Fornecedor Sete"}, std::pair{8, "Fornecedor Oito"}})
            Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", codigo}, {"NOME", nome}});
        // Payable 10: three instalments due 10/01, 10/02 and 10/03.
        Pagar(1, 10, 7, {QDate(2025, 1, 10), QDate(2025, 2, 10), QDate(2025, 3, 10)});
        // Payable 11: one instalment due 28/02 (the period's last day).
        Pagar(1, 11, 8, {QDate(2025, 2, 28)});
        // Payable 12 of office 2: one instalment due 01/02 (its first day).
        Pagar(2, 12, 7, {QDate(2025, 2, 1)});
        // Payable 13 of office 3, which has no financial person: never listed.
        Pagar(3, 13, 7, {QDate(2025, 2, 15)});
    }
    // Needs at least one due date, since the header takes the first. Its total is 30 times the
    // number of dates, so three instalments give "90.00".
    static void Pagar(int escrit, int cab, int fornecedor, const QList<QDate>& vencimentos)
    {
        Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", escrit}, {"CODIGOPAGARCAB", cab}, {"CODIGOPESSOAFIN", fornecedor},
                                       {"DATALANCAMENTOPAGCAB", QDate(2025, 1, 2)}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0},
                                       {"PARCELASCAB", int(vencimentos.size())}, {"DATAVENCTOPAGCAB", vencimentos.first()},
                                       {"VALORPAGCAB", QStringLiteral("%1.00").arg(30 * vencimentos.size())},
                                       {"DESCRTIPODOCCAB", "Boleto"}});
        int p = 0;
        for (const QDate& v : vencimentos) {
            ++p;
            // The code is built from payable and instalment: the second of payable 10 is 102.
            // Codes stay distinct for up to ten instalments; an eleventh of payable 10 would be
            // 111, the first of payable 11.
            Inserir("DOVRACONTAPAGAR", {{"CODIGOESCRIT", escrit}, {"CODIGOPAGARCAB", cab}, {"CODIGOPAGAR", cab * 10 + p},
                                        {"PARCELAPAG", p}, {"DATALANCAMENTOPAG", QDate(2025, 1, 2)}, {"DATAVENCIMENTOPAG", v},
                                        {"VALORPAG", "30.00"}, {"SALDOPAG", "30.00"}, {"SITUACAOPAG", 1}, {"CODIGOCONTA", 20},
                                        {"CODIGOPESSOAFIN", fornecedor}});
        }
    }
    // "office/payable instalment" per row, in the grid's order.
    static QStringList Consultar(int demonstrar, const char* escritorios, const char* fornecedores = "")
    {
        auto* dp = CriarDMNovoComo<TnDovraDPConsultaContaPagar>(QStringLiteral("TnDovraDPConsultaContaPagar"));
        TnDMGuard guarda(dp);
        // Both ends matter: payable 12 is due on the first day and payable 11 on the last, and
        // both must be listed.
        dp->Param("pDataInicial").SetAsDate(QDate(2025, 2, 1));
        dp->Param("pDataFinal").SetAsDate(QDate(2025, 2, 28));
        dp->Param("pCodigoEscrit").SetAsString(QString::fromLatin1(escritorios));
        dp->Param("pFornecedor").SetAsString(QString::fromLatin1(fornecedores));
        dp->Param("pDemonstrar").SetAsInteger(demonstrar);
        dp->ExecutarProcesso();
        QStringList r;
        // Read while the guard is in scope; the returned list holds only text and does not depend
        // on the dataset.
        TnClientDataSet* ds = dp->FindDataSet("nClientDataSet");
        for (ds->First(); !ds->Eof(); ds->Next())
            r << QStringLiteral("%1/%2 %3").arg(ds->FieldByName("CodigoEscrit")->AsInteger())
                     .arg(ds->FieldByName("CodigoPagarCab")->AsInteger())
                     .arg(ds->FieldByName("DescrParc")->AsString());
        return r;
    }
};

TEST_F(TesteConsultaContaPagar, PrimeiraParcelaOuTodas)
{
    // With 1 just first instalments count, so the second one of payable 10, due 10/02, does not
    // take the place of the first. With 2 it appears as "2/3", instalment over total. Rows follow
    // office and payable, not due date: 12 is due first but comes last. Offices may be a range or
    // a list, and "1-3" takes in office 3 without listing its payable 13.
    const struct { int demonstrar; const char* escritorios; const char* fornecedores; QStringList esperado; } casos[] = {
        // Payable 10's first instalment is outside February: left out.
        {1, "1-3", "", {"1/11 1/1", "2/12 1/1"}},
        {2, "1-3", "", {"1/10 2/3", "1/11 1/1", "2/12 1/1"}},
        {2, "1", "", {"1/10 2/3", "1/11 1/1"}},
        {2, "1;2", "7", {"1/10 2/3", "2/12 1/1"}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Consultar(c.demonstrar, c.escritorios, c.fornecedores), c.esperado) << c.demonstrar << " " << c.escritorios;
}

TEST_F(TesteConsultaContaPagar, ColunasDaLinha)
{
    auto* dp = CriarDMNovoComo<TnDovraDPConsultaContaPagar>(QStringLiteral("TnDovraDPConsultaContaPagar"));
    TnDMGuard guarda(dp);
    // A period of a single day leaves only payable 11, due 28/02, so every column is checked on a
    // known row.
    dp->Param("pDataInicial").SetAsDate(QDate(2025, 2, 28));
    dp->Param("pDataFinal").SetAsDate(QDate(2025, 2, 28));
    dp->Param("pCodigoEscrit").SetAsString("1");
    dp->Param("pDemonstrar").SetAsInteger(2);
    dp->ExecutarProcesso();
    TnClientDataSet* ds = dp->FindDataSet("nClientDataSet");
    ASSERT_EQ(ds->RecordCount(), 1);
    ds->First();
    EXPECT_EQ(ds->FieldByName("NomeEscrit")->AsString(), QStringLiteral("Escritório Um"));
    EXPECT_EQ(ds->FieldByName("NomeFornec")->AsString(), QStringLiteral("Fornecedor Oito"));
    EXPECT_EQ(ds->FieldByName("DescriConta")->AsString(), QStringLiteral("4.1.01Aluguel"));
    EXPECT_EQ(ds->FieldByName("DescrTipoDocCab")->AsString(), QStringLiteral("Boleto"));
    // The issue date is the entry date written by Pagar, 02/01, not the due date.
    EXPECT_EQ(ds->FieldByName("DataEmissao")->AsDate(), QDate(2025, 1, 2));
    EXPECT_EQ(ds->FieldByName("DataVctoParc")->AsDate(), QDate(2025, 2, 28));
    // Header total and instalment agree only because this payable has one instalment: 30 x 1.
    EXPECT_EQ(ds->FieldByName("ValorTotal")->AsDecimal().toString(2), "30.00");
    EXPECT_EQ(ds->FieldByName("ValorParc")->AsDecimal().toString(2), "30.00");
}

} // namespace
