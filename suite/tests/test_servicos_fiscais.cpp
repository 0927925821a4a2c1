// The fiscal module's services the financial module relies on.
#include "nTestes.h"
#include "fiscal/nServicosFiscais.h"
#include "core/nExceptions.h"

namespace {

class ServicosFiscaisTeste : public TnTesteBanco {};

TEST_F(ServicosFiscaisTeste, EstabelecimentoConfiguradoNoFiscal)
{
    Inserir(QStringLiteral("CFGEMPRESAFIS"), {{"CODIGOEMPRESA", 5}, {"CODIGOESTAB", 2}});
    struct Caso { int empresa, estab; bool configurado; };
    const Caso casos[] = {{5, 2, true}, {5, 1, false}, {2, 5, false}, {0, 0, false}};
    for (const Caso& c : casos)
        EXPECT_EQ(nServicosFiscais::ChecarConfiguracaoEstabFis(c.empresa, c.estab), c.configurado)
            << c.empresa << "/" << c.estab;
}

TEST(FormatarNumeroNFSE, NumeroDaNotaNosUltimosNoveDigitos)
{
    struct Caso { const char* texto; int numero; };
    const Caso casos[] = {
        {"202400000000123", 123},
        {"202400123456789", 123456789},
        {"77", 77},
        {" 000000042 ", 42},
        {"", 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(nServicosFiscais::FormatarNumeroNFSE(QString::fromLatin1(c.texto)), c.numero) << c.texto;
    EXPECT_THROW(nServicosFiscais::FormatarNumeroNFSE(QStringLiteral("12A4")), EnException);
}

} // namespace
