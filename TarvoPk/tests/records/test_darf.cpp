// DARF debts of the invoices' withheld taxes and the DARF slips in PDF.
#include "ApoioTesteDarf.h"

namespace {

// Runs the classes that gather the taxes withheld on invoices into DARF debts and checks the
// records they produce. Filters and order go into the shared m_params, which SetParametros hands
// to the origin. Carregar then fills the dataset behind Dados(), so a parameter has to be set
// before Carregar to count. The tests compare the whole result through Conferir or walk the
// records themselves. The due date comes from the static Vencimento, which needs no data.
TEST(DarfVencimento, Dia20DoMesSeguinteOuSextaAnterior)
{
    const struct { QDate periodo, vencimento; } casos[] = {
        {QDate(2024, 4, 30), QDate(2024, 5, 20)},    // Monday
        {QDate(2024, 3, 31), QDate(2024, 4, 19)},    // the 20th is a Saturday
        {QDate(2024, 9, 30), QDate(2024, 10, 18)},   // the 20th is a Sunday
        {QDate(2024, 12, 31), QDate(2025, 1, 20)},   // into the next year
        {QDate(2024, 8, 31), QDate(2024, 9, 20)},    // Friday
    };
    for (const auto& c : casos)
        EXPECT_EQ(TnOrigemDARF::Vencimento(c.periodo), c.vencimento) << c.periodo.toString(Qt::ISODate).toStdString();
}

// Invoices of one client, tax code and issue month share a debt: A-1 and A-2 of March give a
// single 22.50 with both numbers in its text, while A-3 of April starts another. The same client
// or invoice number in another office stays apart.
TEST_F(DarfTeste, IRRFRetidoPorClienteCodigoEMesDeEmissao)
{
    TnOrigemDarfIRRF origem;
    origem.SetConfiguracao(0);
    origem.SetParametros(&m_params);
    origem.Carregar();
    Conferir(origem, {
        {1, 10, "ALFA LTDA", "(48) 3222-1000", QDate(2024, 3, 31), "11.222.333/0001-81", 1708, QDate(2024, 4, 19),
         "22.50", QDate(2024, 3, 5), "NF A-1, A-2"},
        {1, 10, "ALFA LTDA", "(48) 3222-1000", QDate(2024, 4, 30), "11.222.333/0001-81", 1708, QDate(2024, 5, 20),
         "3.00", QDate(2024, 4, 2), "NF A-3"},
        {2, 20, "BETA SA", "", QDate(2024, 3, 31), "22.333.444/0001-90", 1708, QDate(2024, 4, 19),
         "22.50", QDate(2024, 3, 15), "NF A-1"},
    });
}

// Client 10 owes the three taxes as one debt under 5952; client 20 owes them under separate codes,
// so its single invoice A-5 gives three records.
TEST_F(DarfTeste, PISCOFINSCSLLConjuntoEIsolados)
{
    TnOrigemDarfPISCOFINSCSLL origem;
    origem.SetParametros(&m_params);
    origem.Carregar();
    Conferir(origem, {
        {1, 10, "ALFA LTDA", "(48) 3222-1000", QDate(2024, 3, 31), "11.222.333/0001-81", 5952, QDate(2024, 4, 19),
         "46.50", QDate(2024, 3, 5), "NF A-1"},
        {1, 20, "BETA SA", "", QDate(2024, 3, 31), "22.333.444/0001-90", 5960, QDate(2024, 4, 19),
         "15.00", QDate(2024, 3, 12), "NF A-5"},
        {1, 20, "BETA SA", "", QDate(2024, 3, 31), "22.333.444/0001-90", 5979, QDate(2024, 4, 19),
         "3.25", QDate(2024, 3, 12), "NF A-5"},
        {1, 20, "BETA SA", "", QDate(2024, 3, 31), "22.333.444/0001-90", 5987, QDate(2024, 4, 19),
         "10.00", QDate(2024, 3, 12), "NF A-5"},
    });
}

TEST_F(DarfTeste, SelecaoDeEscritorioClienteEOrdemPorNome)
{
    m_params.Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    m_params.Param(QStringLiteral("pCodigoCliente")).SetAsString(QStringLiteral("20"));
    TnOrigemDarfIRRF irrf;
    irrf.SetParametros(&m_params);
    irrf.Carregar();
    EXPECT_EQ(irrf.Dados()->RecordCount(), 0); // the only IRRF of client 20 in office 1 is zero

    // By name: a client 10 renamed "ZETA LTDA" goes after "BETA SA".
    ExecutarSQLDireto(QStringLiteral("update CLIENTE set RAZAOSOCIALCLIENTE = ? where CODIGOCLIENTE = ?"),
                      {QStringLiteral("ZETA LTDA"), 10});
    // An empty client lifts that filter, while office 1 stays selected.
    m_params.Param(QStringLiteral("pCodigoCliente")).SetAsString(QString());
    m_params.Param(QStringLiteral("pOrdem")).SetAsInteger(2);
    TnOrigemDarfPISCOFINSCSLL pcc;
    pcc.SetParametros(&m_params);
    pcc.Carregar();
    QList<int> codigos;
    for (pcc.Dados()->First(); !pcc.Dados()->Eof(); pcc.Dados()->Next())
        codigos << pcc.Dados()->FieldByName(od::VALOR4)->AsInteger();
    // Client 10's 5952 comes last; ordered by client code it would come first.
    EXPECT_EQ(codigos, (QList<int>{5960, 5979, 5987, 5952}));
}

} // namespace
