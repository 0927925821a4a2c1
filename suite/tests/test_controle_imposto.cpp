// The tax-code group checker over the suite's tax registry (IMPOSTO).
#include "nTestes.h"
#include "nFormTeste.h"
#include "impostos/nControleImposto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"

namespace {

// The registry is built so that code 1708 belongs to two groups depending on the variation, which
// makes the code alone insufficient to decide.
class ControleImpostoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        Imposto(1708, 0, "3.01");   // ISS
        Imposto(1708, 6, "1.02");   // IRRF, same code, another variation
        Imposto(5952, 0, "1.11");   // PIS/COFINS/CSLL
        Imposto(2631, 1, "4.02");   // INSS
        // A tax with a null group: it exists in the registry but belongs to no group.
        Imposto(9999, 0, QVariant());
    }
    static void Imposto(int codigo, int variacao, const QVariant& grupo)
    {
        Inserir("IMPOSTO", {{"CODIGOIMPOSTO", codigo}, {"VARIACAOIMPOSTO", variacao},
                            {"DESCRIMPOSTO", QStringLiteral("Imposto %1").arg(codigo)}, {"CODIGOGRUPOIMPOSTO", grupo}});
    }
};

// Checks the group list itself, then a table of code and variation pairs against three
// controllers.
TEST_F(ControleImpostoTeste, CodigoEVariacaoDoGrupo)
{
    TnControleImposto iss(QStringLiteral("3.01"));
    TnControleImposto irrf(QStringLiteral("1.02"));
    TnControleImposto federais;
    federais.AddImpostoGrupo(QStringLiteral("1.11"));
    // The blanks must be trimmed: " 4.02 " is kept as "4.02".
    federais.AddImpostoGrupo(QStringLiteral(" 4.02 "));
    // Repeated on purpose; Grupos() must list "1.11" once, in the position of its first addition.
    federais.AddImpostoGrupo(QStringLiteral("1.11"));
    EXPECT_EQ(federais.Grupos(), (QStringList{"1.11", "4.02"}));

    // The cases hold pointers to the controllers above, which must outlive the table.
    struct Caso { const TnControleImposto* ctrl; QVariant codigo, variacao; bool aceito; const char* nome; };
    // For 1708, variation 0 is in group 3.01 and variation 6 in 1.02, so each controller accepts
    // one and refuses the other. Empty or non-numeric values are answered with false, not with an
    // exception.
    const Caso casos[] = {
        {&iss, 1708, 0, true, "ISS no grupo 3.01"},
        {&iss, 1708, 6, false, "mesmo código, variação de IRRF"},
        {&irrf, 1708, 6, true, "IRRF no grupo 1.02"},
        {&irrf, 1708, 0, false, "variação de ISS no IRRF"},
        {&iss, 1708, 3, false, "variação inexistente"},
        {&iss, 4444, 0, false, "código inexistente"},
        {&federais, 5952, 0, true, "primeiro de dois grupos"},
        {&federais, 2631, 1, true, "segundo de dois grupos"},
        {&iss, 9999, 0, false, "imposto sem grupo"},
        {&iss, QVariant(), 0, false, "código vazio"},
        {&iss, 1708, QVariant(), false, "variação vazia"},
        {&iss, QStringLiteral("17x8"), 0, false, "código que não é número"},
    };
    for (const Caso& c : casos) EXPECT_EQ(c.ctrl->ValidarImpostoGrupo(c.codigo, c.variacao), c.aceito) << c.nome;

    // Without groups even a registered tax is refused; an empty list does not mean that any group
    // will do.
    TnControleImposto semGrupo;
    EXPECT_FALSE(semGrupo.ValidarImpostoGrupo(1708, 0));
}

TEST_F(ControleImpostoTeste, CamposLigadosEFiltroDoFormulario)
{
    // A dataset in memory supplies the two fields, so the values can change without a record in a
    // table.
    TnClientDataSet ds;
    TnField* codigo = ds.AddField(QStringLiteral("CODIGOIMPOSTOISS"), TnFieldType::Integer);
    TnField* variacao = ds.AddField(QStringLiteral("VARIACAOIMPOSTOISS"), TnFieldType::Smallint);
    ds.CreateDataSet();

    TnControleImposto iss(QStringLiteral("3.01"));
    // With no fields bound the answer is false rather than a failure.
    EXPECT_FALSE(iss.ValidarImpostoGrupo());   // nothing bound yet
    iss.SetCodigoImposto(codigo);
    iss.SetVariacaoImposto(variacao);
    ds.Append();
    codigo->SetValue(1708);
    variacao->SetValue(0);
    EXPECT_TRUE(iss.ValidarImpostoGrupo());
    // The fields were bound once; the controller reads their values at each call, so the new
    // variation counts at once.
    variacao->SetValue(6);
    EXPECT_FALSE(iss.ValidarImpostoGrupo());
    ds.Cancel();

    // On a form, both link editors list only the taxes of the groups.
    TnFormRegistroTeste form;
    iss.CriarControleImposto(&form);
    // A null form must be accepted and leave the filters set above as they are.
    iss.CriarControleImposto(nullptr);
    for (const char* campo : {"CODIGOIMPOSTOISS", "VARIACAOIMPOSTOISS"}) {
        const TnCondicao filtro = form.FiltroLookup(QString::fromLatin1(campo));
        // The group travels as a bound value, with one placeholder for the single group.
        EXPECT_EQ(filtro.Sql, QStringLiteral("CODIGOGRUPOIMPOSTO in (?)")) << campo;
        EXPECT_EQ(filtro.Valores, QVariantList{QStringLiteral("3.01")}) << campo;
        // Runs the filter on the registry: of the five taxes, just 1708 variation 0 is in group
        // 3.01.
        EXPECT_EQ(PegarQtdRegistro(QStringLiteral("IMPOSTO"), filtro), 1) << campo;
    }
}

} // namespace
