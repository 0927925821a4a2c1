// The billing receivables and the financial module's receivable headers:
// two screens, each titled after the titles it holds.
#include "nTestes.h"
#include "core/nRegistro.h"
#include "registration/nDMClientDataSet.h"

extern "C" const char* nPacote_nDovraPkPb();
extern "C" const char* nPacote_nDovraPk();

namespace {

// The billing receivables and the financial module's receivable headers are
// two screens: each window says which titles it holds.
class ContasAReceberDistintas : public TnTesteBanco {};

TEST_F(ContasAReceberDistintas, TituloDeCadaTelaDizDeQuemSao)
{
    nPacote_nDovraPkPb();
    nPacote_nDovraPk();
    const struct {
        const char* classe;
        const char* titulo;
    } casos[] = {
        {"TTarvoDMContaReceber", "Contas a Receber - Faturamento"},
        {"TTarvoDCContaReceber", "Contas a Receber - Faturamento"},
        {"TnDovraDMDovraContaReceberCab", "Contas a Receber - Financeiro"},
        {"TnDovraDCDovraContaReceberCab", "Contas a Receber - Financeiro"},
    };
    for (const auto& c : casos) {
        TnDMGuard g(CriarDMNovo(QString::fromLatin1(c.classe)));
        auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
        ASSERT_NE(dm, nullptr) << c.classe;
        EXPECT_EQ(dm->Recurso().Caption, QString::fromUtf8(c.titulo)) << c.classe;
    }
}

} // namespace
