// Office services: kind and tax flags, grouping, NBS code, plan account,
// previous price, CNAE field by the office's NFS-e system, and the variable
// services view.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteServicoEscrit.h"
#include "ui/nFormularios.h"
#include <QDialog>

TEST_F(ServicoEscritTeste, FormularioComBotaoCST)
{
    std::unique_ptr<QDialog> janela(CriarForm(m_dm));
    ASSERT_NE(janela, nullptr);
    Novo(1);
    m_dm->Campo("TIPOSERVICO")->SetValue(-2);
    EXPECT_EQ(m_dm->Campo("ISS")->AsString(), "0");
    m_dm->nClientDataSet->Cancel();
}
