// Conference of stored transactions, headless: the blocks of lines (header,
// origins, computed, destinations, total), the filters of the selection
// (every value bound), the checks, the opening of a header line's
// transaction and the report.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteConferenciaTransacoes.h"


namespace {

TEST_F(TesteConferenciaTransacoes, RelatorioDaListagem)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("conferencia.pdf");
    EXPECT_FALSE(m_dp->GerarRelatorio(arquivo)) << "empty grid";
    EXPECT_FALSE(QFileInfo::exists(arquivo));
    Listar({{"pCodigoAcerto", "57"}, {"pOrdenar", "2"}});
    EXPECT_TRUE(m_dp->ParametrosRelatorio().contains("Período: 01/03/2024 a 31/03/2024"));
    EXPECT_TRUE(m_dp->ParametrosRelatorio().contains("Transação: 57"));
    EXPECT_TRUE(m_dp->ParametrosRelatorio().contains("Ordenar: Data"));
    EXPECT_TRUE(m_dp->GerarRelatorio(arquivo));
    EXPECT_GT(QFileInfo(arquivo).size(), 0);
}

} // namespace
