// The receipts of received duplicates: documents, dates, order, progress.
#include "ApoioTesteReciboDuplicata.h"

namespace {

TEST_F(ReciboDuplicataTeste, DocumentosEscolhidosPorClienteEDocumento)
{
    // quotes typed around a number are dropped; the limits are included
    EXPECT_EQ(Executar(QStringLiteral("001;'002'")), (QStringList{"10 Alfa 002 31/03", "20 Beta 001 01/03"}));
    // a second run selects by its own list
    EXPECT_EQ(Executar(QStringLiteral("003")), QStringList{"10 Alfa 003 15/03"});
    QStringList todos = Executar(QString());
    todos.sort();
    EXPECT_EQ(todos, (QStringList{"10 Alfa 002 31/03", "10 Alfa 003 15/03", "20 Beta 001 01/03"}));
    // a quote inside the list never reaches the statement
    EXPECT_TRUE(Executar(QStringLiteral("001' or '1'='1")).isEmpty());
    // several offices read as none
    EXPECT_TRUE(Executar(QString(), QStringLiteral("1;2")).isEmpty());
}

TEST_F(ReciboDuplicataTeste, ProgressoAoRelatorioEParada)
{
    TnrwReport relatorio;
    QList<QPair<int, int>> passos;
    bool parar = false;
    relatorio.OnProgresso = [&](int atual, int total) {
        passos.append({atual, total});
        return parar;
    };
    p->Param(QStringLiteral("pReferReport")).SetAsString(relatorio.Handle());
    Executar(QStringLiteral("001"));
    EXPECT_EQ(passos, (QList<QPair<int, int>>{{1, 4}, {2, 4}}));
    // the report's stop ends the run at its first step
    passos.clear();
    parar = true;
    p->Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("01/03/2024"));
    EXPECT_FALSE(p->ExecutarProcesso());
    EXPECT_EQ(passos, (QList<QPair<int, int>>{{1, 4}}));
}

TEST_F(ReciboDuplicataTeste, DataInvalidaRecusada)
{
    p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    p->Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("31/02/2024"));
    p->Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("31/03/2024"));
    EXPECT_THROW(p->ExecutarProcesso(), EnParam);
}

} // namespace
