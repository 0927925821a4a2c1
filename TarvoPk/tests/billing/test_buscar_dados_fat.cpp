// Billing data fetched from the time sheets.
#include "ApoioTesteBuscarDadosFat.h"

namespace {

// The key is the two dates written ddMMyyyy back to back, start first: 01032024 and 31032024 join
// into 0103202431032024. The fetched rows below carry it after their total.
TEST_F(BuscarDadosFatTeste, ChaveDoPeriodo)
{
    EXPECT_EQ(TTarvoDPBuscarDadosFat::ChaveOrigem(QDate(2024, 3, 1), QDate(2024, 3, 31)), QStringLiteral("0103202431032024"));
}

TEST_F(BuscarDadosFatTeste, QuantidadeMenosADesconsiderarEPrecoDoCliente)
{
    // From 5 booked, disregarding 4 leaves 1 x 100.00, and disregarding all 5 leaves no row
    // instead of a row of zero.
    const struct {
        int desconsiderar;
        QStringList esperado;
    } casos[] = {{5, {}}, {4, {"10/1/1 1.00 x 100.00 = 100.00 0103202431032024"}}, {0, {"10/1/1 5.00 x 100.00 = 500.00 0103202431032024"}}};
    // The 3 and the 2 are added, which gives the quantity of 5 used by the cases.
    Apontar(5, 1, 1, 3, 2, 0);
    for (const auto& c : casos) {
        // Without this the last case, which inserts no row, would still run with the quantity of
        // the case before it.
        nDMConexao().ExecuteDirect(QStringLiteral("delete from CLISERVDESCONS"));
        if (c.desconsiderar)
            InserirLinha(QStringLiteral("CLISERVDESCONS"),
                         {{"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", 1}, {"QUANTIDADEDESCONSIDERAR", c.desconsiderar}});
        EXPECT_EQ(Buscar(), QString());
        EXPECT_EQ(Gravados(), c.esperado) << c.desconsiderar;
    }
    // Three searches have run by now, yet one confirmation is held: messages do not pile up
    // between runs.
    EXPECT_EQ(m_p->MsgTree().Textos(ntMsgConfirmacao), QStringList{QStringLiteral("Processo concluído.")});
    // a differentiated price of the client wins over the service's
    Diferenciado(10, 1, "150.00");
    EXPECT_EQ(Buscar(), QString());
    EXPECT_EQ(Gravados(), QStringList{"10/1/1 5.00 x 150.00 = 750.00 0103202431032024"});
}

TEST_F(BuscarDadosFatTeste, ClienteDaEmpresaBloqueiosESemCliente)
{
    Apontar(6, 2, 1, 1, 0, 0);   // client 11, its own establishment
    Apontar(6, 9, 1, 2, 0, 0);   // no client of establishment 9: the company's first (11)
    Apontar(6, 3, 2, 1, 0, 0);   // client 12, blocked for service 2
    Apontar(6, 3, 0, 7, 0, 0);   // service 0: nothing
    Apontar(7, 1, 2, 4, 1, 0);   // company without a client: listed
    InserirLinha(QStringLiteral("CLIENTESERVICOESCRIT"), {{"CODIGOCLIENTE", 12}, {"CODIGOSERVICOESCRIT", 2}});
    EXPECT_EQ(Buscar(), QString());
    // one client, service and date from two establishments: numbered apart
    EXPECT_EQ(Gravados(), (QStringList{"11/1/1 1.00 x 100.00 = 100.00 0103202431032024",
                                       "11/1/2 2.00 x 100.00 = 200.00 0103202431032024"}));
    TnClientDataSet* n = m_p->cdsServVarNaoGerado();
    // Blocked client 12 and service 0 are in neither result; only a company without a client is
    // reported here.
    ASSERT_EQ(n->RecordCount(), 1);
    n->First();
    EXPECT_EQ(n->FieldByName(QStringLiteral("CodigoEmpresa"))->AsInteger(), 7);
    EXPECT_EQ(n->FieldByName(QStringLiteral("QtdadeServVar"))->AsDecimal(), D("5"));
    // Quantity 4 + 1 = 5 at the 20.00 of service 2.
    EXPECT_EQ(n->FieldByName(QStringLiteral("ValorTotalServVar"))->AsDecimal(), D("100"));
    EXPECT_EQ(n->FieldByName(QStringLiteral("DescrServicoEscrit"))->AsString(), QStringLiteral("Folha"));
}

TEST_F(BuscarDadosFatTeste, SegundaBuscaSubstituiOQueNaoFoiFaturado)
{
    Apontar(5, 1, 1, 2, 0, 0);
    Apontar(5, 1, 2, 1, 0, 0);
    ASSERT_EQ(Buscar(), QString());
    // A first search has nothing to replace, so it gives no such message.
    EXPECT_TRUE(m_p->MsgTree().Textos(ntMsgInformacao).isEmpty());
    // service 2 invoiced meanwhile
    nDMConexao().ExecuteDirect(QStringLiteral("update SERVICOVARIAVEL set SERIENS = 'A', NUMERONS = 3 where CODIGOSERVICOESCRIT = 2"));
    Apontar(5, 1, 1, 1, 0, 0);
    Apontar(5, 1, 2, 1, 0, 0);
    ASSERT_EQ(Buscar(), QString());
    // The row of service 1 replaced; the invoiced one of service 2 stays.
    EXPECT_EQ(m_p->MsgTree().Textos(ntMsgInformacao),
              QStringList{QStringLiteral("1 serviço(s) variável(is) da busca anterior substituído(s).")});
    // Service 1 is counted afresh, 2 + 1 = 3, under its old number 1. Service 2 counts both
    // bookings, 1 + 1 = 2, and takes number 2 because the invoiced row keeps number 1.
    EXPECT_EQ(Gravados(), (QStringList{"10/1/1 3.00 x 100.00 = 300.00 0103202431032024",
                                       "10/2/1 1.00 x 20.00 = 20.00 0103202431032024 NF",
                                       "10/2/2 2.00 x 20.00 = 40.00 0103202431032024"}));
}

} // namespace
