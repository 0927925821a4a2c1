// The Qt forms of the tax exceptions and of the tax transparency tables: each
// opens, and a registration shows its declared detail grid following the row
// its master is on.
#include "nTestes.h"
#include "core/nRegistro.h"
#include "registration/nDMClientDataSet.h"
#include "ui/nFormularios.h"
#include "ui/nFrmRegistroBase.h"
#include <QDate>
#include <QDialog>
#include <memory>

namespace {

// Builds the Qt dialogs of a fixed list of record classes against the test database, then checks
// that a master form's detail dataset follows the row the master stands on. Both tests take the
// same path: create the data module by class name, open it, and hand it to CriarForm for the
// dialog. The guard is declared before the dialog in each loop, so the dialog is destroyed first,
// while its data module still exists.
class FormulariosExcecaoTeste : public TnTesteBanco {};

TEST_F(FormulariosExcecaoTeste, TodosAbrem)
{
    const char* classes[] = {
        "TTarvoDMExcecaoISS", "TTarvoDCExcecaoISS", "TTarvoDMExcecaoISSServicoEscrit", "TTarvoDCExcecaoISSServicoEscrit",
        "TTarvoDMExcecaoIRRF", "TTarvoDCExcecaoIRRF", "TTarvoDMExcecaoIRRFServicoEscrit", "TTarvoDCExcecaoIRRFServicoEscrit",
        "TTarvoDMExcecaoINSS", "TTarvoDCExcecaoINSS", "TTarvoDMExcecaoINSSServicoEscrit", "TTarvoDCExcecaoINSSServicoEscrit",
        "TTarvoDMServicoContratoExcecaoISS", "TTarvoDCServicoContratoExcecaoISS", "TTarvoDMServicoContratoExcecaoIRRF",
        "TTarvoDCServicoContratoExcecaoIRRF", "TTarvoDMServicoContratoExcecaoINSS", "TTarvoDCServicoContratoExcecaoINSS",
        "TTarvoDMEXCECAONBS", "TTarvoDCEXCECAONBS", "TTarvoDMEXCECAONBSSERVICOESCRIT", "TTarvoDCEXCECAONBSSERVICOESCRIT",
        "TTarvoDMSERVICOCONTRATOEXCECAONBS", "TTarvoDCSERVICOCONTRATOEXCECAONBS",
        "TTarvoDMLeiTransparencia", "TTarvoDCLeiTransparencia", "TTarvoDCLeiTransparenciaTipo", "TTarvoDMLEITRANSPSERVICO",
        "TTarvoDMLEITRANSPSERVICOALIQUOTA", "TTarvoDCLEITRANSPSERVICOALIQUOTA", "TTarvoDMESCRITORIOAPITERCEIROS",
        "TTarvoDCESCRITORIOAPITERCEIROS", "TTarvoDMCLIENTEAPITERCEIROS", "TTarvoDCCLIENTEAPITERCEIROS",
        "TTarvoDMLOTERPSAPITERCEIROS", "TTarvoDCLOTERPSAPITERCEIROS",
    };
    for (const char* c : classes) {
        // Adds the class name to a failure message, as the assertions below are the same for each
        // class.
        SCOPED_TRACE(c);
        TnDMGuard g(CriarDMNovo(QString::fromLatin1(c)));
        auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
        // ASSERT leaves the whole test, so the classes after a failed cast are not tried; the
        // EXPECT checks below let the loop go on.
        ASSERT_NE(dm, nullptr);
        dm->Abrir();
        std::unique_ptr<QDialog> janela;
        EXPECT_NO_THROW(janela.reset(CriarForm(dm)));
        EXPECT_NE(janela, nullptr);
    }
}

TEST_F(FormulariosExcecaoTeste, DetalheSegueAExcecaoEOServico)
{
    for (int e : {1, 2})
        InserirLinha("EXCECAOIRRF", {{"CODIGOEXCECAOIRRF", e}, {"CODIGOIMPOSTO", 1708}, {"VARIACAOIMPOSTO", 6},
                                     {"DESCREXCECAOIRRF", QStringLiteral("IRRF %1").arg(e)}, {"ALIQIRRF", "1.5"}});
    // Exception 1 gets services 3 and 7 and exception 2 gets service 5, which is where the
    // expected counts 2 and 1 come from.
    for (auto [e, s] : {std::pair{1, 3}, std::pair{1, 7}, std::pair{2, 5}})
        InserirLinha("EXCECAOIRRFSERVICOESCRIT", {{"CODIGOEXCECAOIRRF", e}, {"CODIGOSERVICOESCRIT", s}, {"BASEIRRF", 1}});
    InserirLinha("LEITRANSPSERVICO", {{"CODIGOSERVICOIBPT", 101}, {"DESCRSERVICOIBPT", "Contabilidade"}, {"TIPOSERVICOIBPT", 1}});
    InserirLinha("LEITRANSPSERVICOALIQUOTA",
                 {{"CODIGOSERVICOIBPT", 101}, {"SIGLAESTADO", "SC"}, {"SEQALIQUOTA", 1}, {"DATAINICIALALIQUOTA", QDate(2024, 1, 1)},
                  {"DATAFINALALIQUOTA", QDate(2024, 6, 30)}, {"PERCENTFEDERALALIQUOTA", "1"}, {"PERCENTEXPORTIMPORTALIQUOTA", "1"},
                  {"PERCENTESTADUALALIQUOTA", "0"}, {"PERCENTMUNICIPALALIQUOTA", "2"}, {"FONTEALIQUOTA", "IBPT"}});

    // linhas holds the expected number of detail rows for each master row, in the order the master
    // visits them.
    struct Caso { const char* classe; const char* detalhe; QList<int> linhas; };
    const Caso casos[] = {
        {"TTarvoDMExcecaoIRRF", "TTarvoDMExcecaoIRRFServicoEscrit", {2, 1}},
        {"TTarvoDMLEITRANSPSERVICO", "TTarvoDMLEITRANSPSERVICOALIQUOTA", {1}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.classe);
        TnDMGuard g(CriarDMNovo(QString::fromLatin1(c.classe)));
        auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
        ASSERT_NE(dm, nullptr);
        dm->Abrir();
        std::unique_ptr<QDialog> janela(CriarForm(dm));
        auto* form = dynamic_cast<TnFrmRegistroBase*>(janela.get());
        ASSERT_NE(form, nullptr);
        // Must stop here on a wrong count, since front() on an empty list is undefined.
        ASSERT_EQ(form->Detalhes().size(), 1);
        TnDMClientDataSet* det = form->Detalhes().front();
        EXPECT_EQ(det->ClassName().toUpper(), QString::fromLatin1(c.detalhe).toUpper());
        dm->nClientDataSet->First();
        // The count is read before each Next, with no refresh by the test: 2 on exception 1, then
        // 1 on exception 2. The detail must therefore follow both First and Next by itself.
        for (int n : c.linhas) {
            EXPECT_EQ(det->nClientDataSet->RecordCount(), n);
            dm->nClientDataSet->Next();
        }
    }
}

} // namespace
