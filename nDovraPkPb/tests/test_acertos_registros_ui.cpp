// The settlement-record and cash registrations of the transactions module:
// keys, selection checks, captions, menu paths, module 51 only, and the
// receipts grid that only shows rows.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteAcertosRegistros.h"
#include "ui/nFormularios.h"
#include "ui/nFrmRegistroBase.h"
#include <QAction>
#include <QDialog>

namespace {

TEST_F(RegistrosAcertoTeste, GradeDeRecebimentosSoMostraLinhas)
{
    Inserir("DOVRACONTARECEBERBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 4}, {"CODIGORECEBER", 1}, {"CODIGORECBAIXA", 1},
                                       {"DATALANCAMENTOBAIXA", QDate(2024, 3, 5)}, {"VALORBAIXA", 100}});
    TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDMDOVRAContaReceberBaixa")));
    auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
    ASSERT_NE(dm, nullptr);
    std::unique_ptr<QDialog> dialogo(CriarForm(dm));
    auto* form = dynamic_cast<TnFrmRegistroBase*>(dialogo.get());
    ASSERT_NE(form, nullptr);
    for (TnActionForm a : {nActFInserir, nActFExcluir, nActFConsultar}) {
        ASSERT_NE(form->Acao(a), nullptr) << a;
        EXPECT_FALSE(form->Acao(a)->isEnabled()) << a;
    }
    dm->nClientDataSet->Open();
    ASSERT_EQ(dm->nClientDataSet->RecordCount(), 1);
    for (const char* campo : {"VALORBAIXA", "DATALANCAMENTOBAIXA", "HISTORICOBAIXA"})
        EXPECT_TRUE(dm->Campo(QString::fromLatin1(campo))->ReadOnly) << campo;
}

} // namespace
