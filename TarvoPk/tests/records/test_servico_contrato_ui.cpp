// Service contracts: due-day rule, office from the report variable, the
// client's defaults, the municipal service code of Florianópolis offices,
// the client's place of service, detail grids, and the fixed services ended
// by the client's write-off.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteServicoContrato.h"
#include "ui/nFormularios.h"
#include <QDialog>

TEST_F(ServicoContratoTeste, FormularioAbreSemOsDetalhesNaoRegistrados)
{
    // The Qt form opens whatever grids this installation holds.
    std::unique_ptr<QDialog> janela(CriarForm(m_dm));
    ASSERT_NE(janela, nullptr);
    auto* form = dynamic_cast<TnFormRegistro*>(janela.get());
    ASSERT_NE(form, nullptr);
    m_dm->nClientDataSet->Append();
    m_dm->Campo("CODIGOESCRIT")->SetValue(1);
    EXPECT_TRUE(m_dm->Campo("CFPS")->Enabled());
    m_dm->Campo("CODIGOESCRIT")->SetValue(2);
    EXPECT_FALSE(m_dm->Campo("CFPS")->Enabled());
    m_dm->nClientDataSet->Cancel();
}
