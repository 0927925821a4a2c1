// CNPJ and CPF: check digits, masks, and the suite's person registration
// that takes them.
#include "nTestes.h"
#include "cadastros/KestuDMPESSOA_U.h"
#include "cadastros/nDocumentoFederal.h"
#include "core/nRegistro.h"

namespace {

TEST(DocumentoFederal, DigitosVerificadoresEMascaras)
{
    // Numbers whose check digits were worked out by hand (modulus 11).
    for (const char* cnpj : {"11.222.333/0001-81", "11222333000181", "45.997.418/0001-53"})
        EXPECT_TRUE(CNPJValido(QString::fromLatin1(cnpj))) << cnpj;
    for (const char* cnpj : {"11.222.333/0001-82", "11.222.333/0001-71", "1122233300018", "00.000.000/0000-00",
                             "11.111.111/1111-11", ""})
        EXPECT_FALSE(CNPJValido(QString::fromLatin1(cnpj))) << cnpj;
    for (const char* cpf : {"529.982.247-25", "52998224725", "111.444.777-35"})
        EXPECT_TRUE(CPFValido(QString::fromLatin1(cpf))) << cpf;
    for (const char* cpf : {"529.982.247-24", "529.982.247-15", "5299822472", "111.111.111-11", ""})
        EXPECT_FALSE(CPFValido(QString::fromLatin1(cpf))) << cpf;

    EXPECT_EQ(FormatarCNPJ(QStringLiteral("11222333000181")), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(FormatarCPF(QStringLiteral("52998224725")), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(FormatarCPF(QStringLiteral("123")), QStringLiteral("123")); // not a CPF: left as typed
}

class PessoaDocumento : public TnTesteBanco {};

TEST_F(PessoaDocumento, CadastroDePessoaConfereEFormataAInscricao)
{
    struct Caso { int tipo; const char* digitado; const char* gravado; const char* erro; };
    const Caso casos[] = {
        {1, "11222333000181", "11.222.333/0001-81", nullptr},
        {1, "11.222.333/0001-82", nullptr, "CNPJ 11.222.333/0001-82 inválido: confira os dígitos verificadores."},
        {2, "52998224725", "529.982.247-25", nullptr},
        {2, "52998224724", nullptr, "CPF 52998224724 inválido: confira os dígitos verificadores."},
        {3, "123.45678.90-1", "123.45678.90-1", nullptr}, // CEI: kept as typed
    };
    TnDMGuard g(CriarDMNovo(QStringLiteral("TKestuDMPESSOA")));
    auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
    ASSERT_NE(dm, nullptr);
    dm->Abrir();
    int codigo = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        dm->nClientDataSet->Append();
        dm->Campo(QStringLiteral("CODIGOPESSOAFIN"))->SetValue(++codigo);
        dm->Campo(QStringLiteral("NOME"))->SetAsString(QStringLiteral("PESSOA %1").arg(codigo));
        dm->Campo(QStringLiteral("TIPOINSCFEDERAL"))->SetValue(c.tipo);
        dm->Campo(QStringLiteral("INSCFEDERAL"))->SetAsString(QString::fromLatin1(c.digitado));
        if (c.erro) {
            EXPECT_EQ(MensagemDe([&] { dm->Gravar(); }), QString::fromUtf8(c.erro));
            dm->Cancelar();
            EXPECT_EQ(Contar(QStringLiteral("PESSOAFINANCEIRO"), QStringLiteral("CODIGOPESSOAFIN = ?"), {codigo}), 0);
            continue;
        }
        dm->Gravar();
        EXPECT_EQ(Valor(QStringLiteral("select INSCFEDERAL from PESSOAFINANCEIRO where CODIGOPESSOAFIN = ?"), {codigo})
                      .toString(),
                  QString::fromLatin1(c.gravado));
    }
}

} // namespace
