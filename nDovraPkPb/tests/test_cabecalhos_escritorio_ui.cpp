// A new payable or receivable header typed on its form starts in the office
// the user works in (the working selection's), its code proposed within it.
#include "nTestes.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "registration/nDMClientDataSet.h"
#include "ui/nFormularios.h"
#include "ui/nFrmCadastro.h"
#include <QAction>
#include <QDialog>

// Opens the payable and receivable header forms, triggers their insert action and checks the
// office and code of the new record. The fixture loads both packages, fills two offices and puts
// office 2 in the connection's selection, from which the form takes its default. That selection
// and the product are shared state, so they are reset after each test.
extern "C" const char* nPacote_nDovraPkPb();
extern "C" const char* nPacote_nDovraPk();

namespace {

class TesteCabecalhoNoEscritorio : public TnTesteBanco {
protected:
    void SetUp() override
    {
        // The base prepares the database first, since the inserts below need it.
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        nPacote_nDovraPk();
        SetProduto(0);
        // Office 1 exists as well, so taking the first office instead of the selected one would be
        // noticed.
        for (int e : {1, 2})
            Inserir("ESCRITORIO", {{"CODIGOESCRIT", e}, {"NOMEESCRIT", QStringLiteral("Escritório %1").arg(e)}});
        // office 2 holds a header already: the next code there is 6
        Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 2}, {"CODIGOPAGARCAB", 5}, {"CODIGOPESSOAFIN", 7},
                                       {"DATALANCAMENTOPAGCAB", QDate(2025, 1, 10)}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0},
                                       {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", QDate(2025, 2, 10)}, {"VALORPAGCAB", "100.00"},
                                       {"SITUACAOPAG", 1}});
        // The receivable side is seeded with the same code, 5, so both cases expect 5 + 1 = 6.
        Inserir("DOVRACONTARECEBERCAB", {{"CODIGOESCRIT", 2}, {"CODIGORECEBERCAB", 5}, {"CODIGOPESSOAFIN", 7},
                                         {"DATALANCAMENTORECCAB", QDate(2025, 1, 10)}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0},
                                         {"PARCELASCAB", 1}, {"DATAVENCTORECCAB", QDate(2025, 2, 10)}, {"VALORRECCAB", "100.00"}});
        nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 2);
    }
    void TearDown() override
    {
        // The selection is emptied while the base fixture is still up, so office 2 does not leak
        // into later tests.
        nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), QVariant());
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
};

TEST_F(TesteCabecalhoNoEscritorio, InserirComecaNoEscritorioDaSelecao)
{
    const struct {
        const char* classe;
        const char* chave;
    } casos[] = {{"TnDovraDMDOVRAContaPagarCab", "CODIGOPAGARCAB"}, {"TnDovraDMDovraContaReceberCab", "CODIGORECEBERCAB"}};
    for (const auto& c : casos) {
        // Adds the class name to failure messages, since both cases run the same lines.
        SCOPED_TRACE(c.classe);
        auto* dm = dynamic_cast<TnDMClientDataSet*>(CriarDMNovo(QString::fromLatin1(c.classe)));
        ASSERT_NE(dm, nullptr);
        // The guard takes charge of the module after the null check, so an assertion that leaves
        // the test early still releases it.
        TnDMGuard guarda(dm);
        dm->Abrir();
        std::unique_ptr<QDialog> dialogo(CriarForm(dm));
        auto* form = qobject_cast<TnFrmCadastro*>(dialogo.get());
        ASSERT_NE(form, nullptr);
        QAction* inserir = form->AcaoPorNome(QStringLiteral("nActFInserir"));
        ASSERT_NE(inserir, nullptr);
        // Goes through the form's action and not the dataset's Append, because the office is
        // proposed on the form's path. A disabled action would do nothing, and the state check
        // below would catch it.
        inserir->trigger();
        ASSERT_EQ(dm->nClientDataSet->State(), TnDataSetState::Insert);
        EXPECT_EQ(dm->Campo(QStringLiteral("CODIGOESCRIT"))->AsInteger(), 2);
        EXPECT_EQ(dm->Campo(QString::fromLatin1(c.chave))->AsInteger(), 6);
        // The unfinished record is dropped first, then the form, and last the module that the form
        // works on.
        dm->nClientDataSet->Cancel();
        dialogo.reset();
    }
}

} // namespace
