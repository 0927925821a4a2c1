// The receivable header: its instalments stored with it from the plan (an
// unconfirmed plan stores nothing), the plan's checks in order, the header
// checks, the enabling rules, the instalments following the account, and the
// deletion refused while a receipt exists.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteCabecalhoContaReceber.h"
#include "ui/nFormularios.h"
#include "ui/nFrmCadastro.h"
#include <QDialog>

namespace {

// The form hosts the instalments, the receipts (rows only) and the guarantors.
TEST_F(TesteCabecalhoContaReceber, FormComParcelasRecebimentosEFiadores)
{
    std::unique_ptr<QDialog> dialogo(CriarForm(m_cabRec));
    auto* form = qobject_cast<TnFrmCadastro*>(dialogo.get());
    ASSERT_NE(form, nullptr);
    const QList<TnDMClientDataSet*> detalhes = form->Detalhes();
    ASSERT_EQ(detalhes.size(), 3);
    EXPECT_NE(dynamic_cast<TnDovraDMDovraContaReceber*>(detalhes[0]), nullptr);
    EXPECT_EQ(detalhes[1]->nClientDataSet->MasterSource(), m_cabRec->nClientDataSet);
    EXPECT_NE(dynamic_cast<TnDovraDMDOVRACONTARECEBERFIADOR*>(detalhes[2]), nullptr);
}

} // namespace
