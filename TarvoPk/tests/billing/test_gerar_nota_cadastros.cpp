// The registrations an invoice run writes to, open while it runs, show its
// invoice, items, receivable and billed variable service afterwards: the
// notices of the tables the run wrote make them read their rows again.
#include "nTestes.h"
#include "billing/TarvoDPGerarNotaFiscal_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "registration/nDMClientDataSet.h"
#include <QDate>
#include <QDateTime>

namespace {

// Fixture that keeps several data modules open side by side during one test. Each module opened
// goes into a shared list of guards, so the raw pointers handed to the test stay usable until
// teardown. The test must open the registrations before it runs the invoice process, because what
// it checks is that rows already loaded change with no further call to them.
class GerarNotaCadastrosTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // A fixed clock, set once the base fixture is up, keeps the result independent of the day
        // the tests run.
        SetRelogio([] { return QDateTime(QDate(2024, 3, 10), QTime(9, 0)); });
    }
    void TearDown() override
    {
        // The guards go first, while the fixed clock and the base fixture's database are still
        // there for the modules they hold.
        m_guardas.clear();
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
    }
    // A new instance of the registration, open.
    TnDMClientDataSet* Abrir(const char* classe)
    {
        // Gives null when the created module is not a TnDMClientDataSet. EXPECT_NE records that
        // without leaving the method, so the caller must check the pointer before using it.
        auto* dm = dynamic_cast<TnDMClientDataSet*>(CriarDMNovo(QString::fromLatin1(classe)));
        EXPECT_NE(dm, nullptr) << classe;
        m_guardas.push_back(std::make_unique<TnDMGuard>(dm));
        if (dm) dm->Abrir();
        return dm;
    }
    std::vector<std::unique_ptr<TnDMGuard>> m_guardas;
};

} // namespace

TEST_F(GerarNotaCadastrosTeste, CadastrosAbertosMostramONotaGeradaSemSeremChamados)
{
    // Office 1 (IRRF 1.5%), client 10 on credit, service 1: fixed 1000.00
    // and a variable 200.00 of March, one invoice line of 1200.00.
    InserirLinha(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"SISTEMANFSE", 0}});
    InserirLinha(QStringLiteral("CFGESCRITORIO"),
                 {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"}, {"CODIGOHISTCRED", 1},
                  {"CODIGOHISTCONTCRED", 1}, {"ALIQIRRF", "1.50"}, {"CODIGOIMPOSTOIRRF", 1708}, {"VARIACAOIMPOSTOIRRF", 6},
                  {"VALORMINIMOINSS", "0"}, {"DETALHASERVICOSNF", 1}});
    InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Alfa Ltda"}});
    // Only IRRF is switched on, so it is the one deduction between the invoice's gross value and
    // the receivable.
    InserirLinha(QStringLiteral("SERVICOCONTRATO"),
                 {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"IRRF", "1"}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"},
                  {"INSS", "0"}, {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", 1}, {"DIAVCTO", 10},
                  {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
    InserirLinha(QStringLiteral("SERVICOESCRIT"),
                 {{"CODIGOSERVICOESCRIT", 1}, {"DESCRSERVICOESCRIT", "Honorários"}, {"VALORSERVICOESCRIT", "0"}, {"PIS", "0"},
                  {"COFINS", "0"}, {"CSLL", "0"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    // The validity from January and the 3 in the list of months both take in the base date of 15
    // March.
    InserirLinha(QStringLiteral("SERVICOFIXO"),
                 {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", 1}, {"COMPETINICIALVALID", QDate(2024, 1, 1)},
                  {"VALORSERVICOFIXO", "1000.00"}, {"TEMPOREAJUSTE", 12}, {"PERIODOSERVICOFIXO", "1;2;3;4;5;6;7;8;9;10;11;12"},
                  {"ORIGEMDADO", 1}});
    // Dated 5 March, inside the run's 1 to 31 March range. NUMERONS is left out, so the row starts
    // with no invoice.
    InserirLinha(QStringLiteral("SERVICOVARIAVEL"),
                 {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", 1}, {"DATASERVVAR", QDate(2024, 3, 5)},
                  {"SEQSERVVAR", 1}, {"QTDADESERVVAR", "1"}, {"VALORUNITSERVVAR", "200.00"}, {"VALORTOTALSERVVAR", "200.00"},
                  {"SITANTECIPACAO", 1}, {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))},
                  {"ORIGEMDADO", 1}});

    // The registrations open before the run, each as a user would have it.
    TnDMClientDataSet* nota = Abrir("TTarvoDMServicoNota");
    TnDMClientDataSet* item = Abrir("TTarvoDMServicoNotaItem");
    TnDMClientDataSet* variavel = Abrir("TTarvoDMServicoVariavel");
    TnDMClientDataSet* receber = Abrir("TTarvoDMContaReceber");
    TnDMClientDataSet* consulta = Abrir("TTarvoDCContaReceber");
    // Stops here if a registration could not be created, since the lines below dereference all
    // five.
    ASSERT_TRUE(nota && item && variavel && receber && consulta);
    // Starting from zero rows, one found later can only have come from the run.
    for (TnDMClientDataSet* dm : {nota, item, receber, consulta}) EXPECT_EQ(dm->nClientDataSet->RecordCount(), 0) << dm->ClassName().toStdString();
    // This registration already shows its row, so the run must show up as a changed field, not as
    // a new record.
    ASSERT_EQ(variavel->nClientDataSet->RecordCount(), 1);
    EXPECT_TRUE(variavel->Campo(QStringLiteral("NUMERONS"))->IsNull());

    auto* dp = dynamic_cast<TTarvoDPGerarNotaFiscal*>(CriarDMNovo(QStringLiteral("TTarvoDPGerarNotaFiscal")));
    ASSERT_NE(dp, nullptr);
    m_guardas.push_back(std::make_unique<TnDMGuard>(dp));
    dp->ModoTeste = true;
    const std::pair<const char*, QVariant> params[] = {
        {"pGerarValorServicoFixo", "1"}, {"pGerarValoresServicoVariavel", "1"}, {"pHonorarioBalanco", "0"},
        {"pDataBase", QDate(2024, 3, 15)}, {"pDataEmissao", QDate(2024, 3, 15)}, {"pDataInicial", QDate(2024, 3, 1)},
        {"pDataFinal", QDate(2024, 3, 31)}, {"pCodigoEscrit", "1"}, {"pSerie", "A"}, {"pNumeroInicialNota", "1"},
        {"pDesconsidDataVcto", "0"}, {"pFormaPgto", "2"}};
    for (const auto& [nome, valor] : params) dp->Param(QString::fromLatin1(nome)).SetValue(valor);
    ASSERT_TRUE(dp->ExecutarProcesso());
    // Both services must land on a single invoice, because the checks below expect one row in each
    // registration.
    ASSERT_EQ(dp->FQtdNotasInseridas, 1);

    // Nothing reopens or refreshes the modules after the run. The count is asserted first so that
    // Campo reads the only row.
    ASSERT_EQ(nota->nClientDataSet->RecordCount(), 1);
    EXPECT_EQ(nota->Campo(QStringLiteral("NUMERONS"))->AsInteger(), 1);
    EXPECT_EQ(nota->Campo(QStringLiteral("VALORBRUTO"))->AsDecimal(), D("1200.00"));
    // The fixed and the variable value share service 1 and come out as one item: 1000.00 + 200.00
    // = 1200.00.
    ASSERT_EQ(item->nClientDataSet->RecordCount(), 1);
    EXPECT_EQ(item->Campo(QStringLiteral("VALORTOTALSERVNOTAITEM"))->AsDecimal(), D("1200.00"));
    ASSERT_EQ(variavel->nClientDataSet->RecordCount(), 1);
    // The same row as before the run, null then and now carrying invoice 1.
    EXPECT_EQ(variavel->Campo(QStringLiteral("NUMERONS"))->AsInteger(), 1);
    for (TnDMClientDataSet* dm : {receber, consulta}) {
        ASSERT_EQ(dm->nClientDataSet->RecordCount(), 1) << dm->ClassName().toStdString();
        // The document number is the series followed by the invoice number: A and 1.
        EXPECT_EQ(dm->Campo(QStringLiteral("NUMERODCTOCR"))->AsString(), QStringLiteral("A1"));
        EXPECT_EQ(dm->Campo(QStringLiteral("VALORCR"))->AsDecimal(), D("1182.00")); // 1200.00 less IRRF 18.00
    }
}
