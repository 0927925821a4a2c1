// The printout of a consult view: every row once, the column titles on each
// page, the money columns summed, and a report too wide for a portrait page
// turned to landscape.
#include "ApoioTesteRelatorioConsulta.h"

TEST(RelatorioConsulta, ColunaDeDinheiroEADecimalComMilhares)
{
    TnClientDataSet ds;
    Preencher(ds, 1);
    EXPECT_TRUE(TnrwRelatorioConsulta::ColunaMonetaria(*ds.FieldByName(QStringLiteral("VALOR"))));
    EXPECT_FALSE(TnrwRelatorioConsulta::ColunaMonetaria(*ds.FieldByName(QStringLiteral("TAXA"))));
    EXPECT_FALSE(TnrwRelatorioConsulta::ColunaMonetaria(*ds.FieldByName(QStringLiteral("CODIGO"))));
}
