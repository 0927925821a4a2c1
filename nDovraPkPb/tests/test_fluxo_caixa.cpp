// Forecast cash flow: current accounts with their limits, the balance
// before the period, the day rows with their running balances, the detail
// of a row by its kind and key, and the period check.
#include "ApoioTesteFluxoCaixa.h"

namespace {

TEST_F(TesteFluxoCaixa, ContasSaldoAnteriorEDiasComSaldosCorridos)
{
    Rodar(QDate(2024, 3, 1), QDate(2024, 3, 31));
    EXPECT_EQ(Linhas(*m_dp->FClientDataSet),
              QStringList({"C/C0007 Banco||0.00|0.00|0.00|0.00|-300.00|700.00",
                           "C/C0008 Caixa||0.00|0.00|0.00|0.00|100.00|600.00",
                           "Saldo Anterior||0.00|0.00|0.00|0.00|-200.00|1300.00",
                           "|05/03|400.00|150.00|0.00|0.00|350.00|1850.00",
                           "|10/03|0.00|0.00|250.00|0.00|100.00|1600.00",
                           "|15/03|0.00|0.00|0.00|50.00|50.00|1550.00"}));
    // Leaving the zeroing's origin out: the cash of origin 8 is not counted.
    Rodar(QDate(2024, 3, 1), QDate(2024, 3, 31), "0;2;9");
    EXPECT_EQ(Linhas(*m_dp->FClientDataSet).mid(3),
              QStringList({"|05/03|400.00|150.00|0.00|0.00|350.00|1850.00", "|10/03|0.00|0.00|250.00|0.00|100.00|1600.00"}));
}

TEST_F(TesteFluxoCaixa, DetalheDaLinhaPeloTipoEChave)
{
    Rodar(QDate(2024, 3, 1), QDate(2024, 3, 31));
    TnClientDataSet& m = *m_dp->FClientDataSet;
    TnClientDataSet& d = *m_dp->FClientDataSetDet;
    m.First();
    EXPECT_EQ(m_dp->nDBGridEhRowDetailPanelShow(), QStringList{"Limite"});
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.FieldByName("Limite")->AsDecimal(), D("1000.00"));
    m.Next();
    m.Next();
    EXPECT_EQ(m_dp->nDBGridEhRowDetailPanelShow(), (QStringList{"SaldoSemLimite", "SaldoComLimite"}));
    EXPECT_EQ(Linhas(d), QStringList{"Saldo Anterior||0.00|0.00|0.00|0.00|-200.00|1300.00"});
    // A day of two items, one of them named with a quote.
    m.Next();
    EXPECT_EQ(m_dp->nDBGridEhRowDetailPanelShow(),
              (QStringList{"ValorReceber", "ValorRecebido", "ValorPagar", "ValorPago"}));
    EXPECT_EQ(Linhas(d), QStringList({"A receber: D'Ávila Ltda - DOC1 parc. 1|05/03|400.00|0.00|0.00|0.00|0.00|0.00",
                                      "Recebido: Banco|05/03|0.00|150.00|0.00|0.00|0.00|0.00"}));
}

TEST_F(TesteFluxoCaixa, DataFinalAntesDaInicialERecusada)
{
    EXPECT_EQ(MensagemDe([&] { Rodar(QDate(2024, 3, 10), QDate(2024, 3, 9)); }),
              "Data inicial não pode ser maior que a data final. Verifique!");
    Rodar(QDate(2024, 3, 10), QDate(2024, 3, 10));   // one day is a period
}

} // namespace
