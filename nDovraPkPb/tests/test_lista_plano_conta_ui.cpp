// The chart list, headless: the description and classification filters,
// the unique analytic match pre-filling pResult, collapsing and expanding
// with the keypad and Alt+arrows, the search, the filter switch, the
// confirmation by type and the reports of the named instance.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteListaPlanoConta.h"


namespace {

TEST_F(TesteListaPlanoConta, RelatoriosDaInstancia)
{
    Abrir({});
    EXPECT_EQ(m_dp->PegarRelatorios(), QStringList{"nDovraRRPlanoEspecSSaldo"});
    TnDMGuard contaPag(CriarDM(QStringLiteral("TnDovraDPListaPlanoConta"), nullptr, QStringLiteral("ContaPag")));
    auto* instancia = dynamic_cast<TnDovraDPListaPlanoConta*>(contaPag.get());
    ASSERT_NE(instancia, nullptr);
    EXPECT_TRUE(instancia->PegarRelatorios().isEmpty());
    instancia->AntesConfigurar(nullptr);
    instancia->DepoisConfigurar(nullptr);
    QTemporaryDir dir;
    EXPECT_GT(instancia->GerarRelatorio(dir.filePath("plano.pdf")), 0) << "its report still prints";
}

} // namespace
