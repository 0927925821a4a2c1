// What the client registry tells the modules: a client's write-off and the
// state of its address.
#include "nTestes.h"
#include "cadastros/nClienteSuite.h"

namespace {

class ClienteSuiteTeste : public TnTesteBanco {};

TEST_F(ClienteSuiteTeste, BaixaDoCliente)
{
    Inserir("CLIENTE", {{"CODIGOCLIENTE", 1}, {"RAZAOSOCIALCLIENTE", "Baixado"},
                        {"DATABAIXACLIENTE", QDate(2024, 2, 29)}, {"OBSERVBAIXACLIENTE", "Mudou de escritório"}});
    Inserir("CLIENTE", {{"CODIGOCLIENTE", 2}, {"RAZAOSOCIALCLIENTE", "Ativo"}});
    const TnBaixaCliente baixado(1);
    EXPECT_TRUE(baixado.Baixado());
    EXPECT_EQ(baixado.DataBaixa(), QDate(2024, 2, 29));
    EXPECT_EQ(baixado.ObservBaixa(), QStringLiteral("Mudou de escritório"));
    for (int codigo : {2, 99}) {
        const TnBaixaCliente b(codigo);
        EXPECT_FALSE(b.Baixado()) << codigo;
        EXPECT_TRUE(b.ObservBaixa().isEmpty()) << codigo;
    }
}

TEST_F(ClienteSuiteTeste, EstadoDoEnderecoPadraoAntesDoProprio)
{
    Inserir("CLIENTE", {{"CODIGOCLIENTE", 1}, {"RAZAOSOCIALCLIENTE", "A"}, {"SIGLAESTADO", "sp"}});
    Inserir("CLIENTE", {{"CODIGOCLIENTE", 2}, {"RAZAOSOCIALCLIENTE", "B"}, {"SIGLAESTADO", "SP"}});
    Inserir("CLIENTE", {{"CODIGOCLIENTE", 3}, {"RAZAOSOCIALCLIENTE", "C"}});
    Inserir("ENDERECO", {{"CODIGOENDERECO", 10}, {"SIGLAESTADO", "RS"}});
    Inserir("ENDERECO", {{"CODIGOENDERECO", 11}, {"SIGLAESTADO", "BA"}});
    Inserir("PESSOAENDERECO", {{"CODIGOPESSOAFIN", 2}, {"CODIGOENDERECO", 10}, {"PADRAO", "1"}});
    // An address that is not the default one does not count.
    Inserir("PESSOAENDERECO", {{"CODIGOPESSOAFIN", 1}, {"CODIGOENDERECO", 11}, {"PADRAO", "0"}});
    EXPECT_EQ(SiglaEstadoCliente(1), QStringLiteral("SP"));
    EXPECT_EQ(SiglaEstadoCliente(2), QStringLiteral("RS"));
    EXPECT_EQ(SiglaEstadoCliente(3), QString());
}

} // namespace
