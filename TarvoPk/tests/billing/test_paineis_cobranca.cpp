// The panel rules of the billing processes: what a choice enables or makes
// required.
#include "nTestes.h"
#include "registration/nDMPowerParam.h"
#include "core/nRegistro.h"

namespace {

// Runs a table of choices against the billing processes and compares the Enabled and Required
// flags of the parameter each choice governs. Every row gets its own module from CriarDMNovo, so a
// choice made for one row cannot influence the next. The choice is written through SetAsString and
// the flags are read straight afterwards, which means the rule has to act during that write. A
// last block looks at a parameter's value instead of its flags.
TEST(PaineisCobranca, EscolhaLigaEDesligaOsParametros)
{
    // The two flags are independent, so one cannot be derived from the other. With pReajustarServ
    // at "2", pCodigoCliente is enabled but optional, while pOperacao at "2" leaves
    // pConsideraServVarFat disabled yet still required.
    const struct {
        const char* classe;
        const char* param;
        const char* valor;
        const char* alvo;
        bool habilitado, requerido;
    } casos[] = {
        {"TTarvoDPPreviaCliente", "pSepararServicos", "1", "pMostarOrigem", false, false},
        {"TTarvoDPPreviaCliente", "pSepararServicos", "0", "pMostarOrigem", true, true},
        {"TTarvoDPReajusteServDiferenciado", "pArredondar", "2", "pValorArred", true, true},
        {"TTarvoDPReajusteServDiferenciado", "pArredondar", "3", "pValorArred", true, true},
        {"TTarvoDPReajusteServDiferenciado", "pArredondar", "1", "pValorArred", false, false},
        {"TTarvoDPReajusteServDiferenciado", "pReajustarServ", "2", "pCodigoCliente", true, false},
        {"TTarvoDPReajusteServDiferenciado", "pReajustarServ", "2", "pConsideraClieBaixa", true, false},
        {"TTarvoDPReajusteServDiferenciado", "pReajustarServ", "1", "pCodigoCliente", false, false},
        {"TTarvoDPReajusteServDiferenciado", "pReajustarServicosVariaveis", "1", "pDataInicial", true, true},
        {"TTarvoDPReajusteServDiferenciado", "pReajustarServicosVariaveis", "0", "pDataInicial", false, false},
        {"TTarvoDPCancelaReajServDif", "pReajustarServ", "2", "pConsideraClieBaixa", true, false},
        {"TTarvoDPCancelaReajServDif", "pReajustarServ", "1", "pConsideraClieBaixa", false, false},
        {"TTarvoDPCancelaReajServDif", "pReajustarServicosVariaveis", "1", "pDataInicial", true, true},
        {"TTarvoDPGerarServVariavel", "pOperacao", "2", "pConsideraServVarFat", false, true},
        {"TTarvoDPGerarServVariavel", "pOperacao", "2", "pConsClienteBaixado", false, true},
        {"TTarvoDPGerarServVariavel", "pOperacao", "1", "pConsClienteBaixado", true, true},
    };
    for (const auto& c : casos) {
        TnDMGuard g(CriarDMNovo(QString::fromLatin1(c.classe)));
        auto* p = dynamic_cast<TnDMPowerParam*>(g.get());
        // A failed ASSERT leaves the whole test, so the rows after it are not run; the class name
        // in the message tells which row stopped it.
        ASSERT_NE(p, nullptr) << c.classe;
        // from the other choice, so that the value changes
        p->Param(QString::fromLatin1(c.param)).SetAsString(QStringLiteral("x"));
        p->Param(QString::fromLatin1(c.param)).SetAsString(QString::fromLatin1(c.valor));
        const TnParamItem& alvo = p->Param(QString::fromLatin1(c.alvo));
        // EXPECT lets the remaining rows run, and the message identifies the row, for example
        // "TTarvoDPPreviaCliente pSepararServicos=1 pMostarOrigem".
        EXPECT_EQ(alvo.Enabled, c.habilitado) << c.classe << " " << c.param << "=" << c.valor << " " << c.alvo;
        EXPECT_EQ(alvo.Required, c.requerido) << c.classe << " " << c.param << "=" << c.valor << " " << c.alvo;
    }
    // Separating the services sets the origin column off.
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPPreviaCliente")));
    auto* p = dynamic_cast<TnDMPowerParam*>(g.get());
    ASSERT_NE(p, nullptr);
    // Starts at "1" so that the "0" read at the end has to come from writing pSepararServicos, not
    // from an initial value.
    p->Param(QStringLiteral("pMostarOrigem")).SetAsString(QStringLiteral("1"));
    p->Param(QStringLiteral("pSepararServicos")).SetAsString(QStringLiteral("1"));
    EXPECT_EQ(p->Param(QStringLiteral("pMostarOrigem")).GetAsString(), QStringLiteral("0"));
}

} // namespace
