// Tax-code checker: a code and variation belong to a group of the tax
// registry or to one of its subgroups.
#include "nTestes.h"
#include "impostos/nControleImposto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "nFormTeste.h"

namespace {

class ControleImpostoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        struct Imp { int codigo, variacao; const char* grupo; };
        for (const Imp& i : {Imp{1708, 1, "1.02"}, Imp{1708, 2, "1.02.05"}, Imp{3208, 1, "1.021"}, Imp{5952, 1, "1.11"},
                             Imp{1000, 1, "3.01"}})
            Inserir("IMPOSTO", {{"CODIGOIMPOSTO", i.codigo}, {"VARIACAOIMPOSTO", i.variacao}, {"DESCRIMPOSTO", "Imposto"},
                                {"CODIGOGRUPOIMPOSTO", i.grupo}});
        m_ds.AddField(QStringLiteral("CODIGO"), TnFieldType::Integer);
        m_ds.AddField(QStringLiteral("VARIACAO"), TnFieldType::Smallint);
        m_ds.CreateDataSet();
        m_controle.SetCodigoImposto(m_ds.FieldByName(QStringLiteral("CODIGO")));
        m_controle.SetVariacaoImposto(m_ds.FieldByName(QStringLiteral("VARIACAO")));
    }
    TnClientDataSet m_ds;
    TnControleImposto m_controle;
};

} // namespace

TEST_F(ControleImpostoTeste, CodigoEVariacaoDoGrupoOuDeSubgrupo)
{
    m_controle.AddImpostoGrupo(QStringLiteral("1.02"));
    m_controle.AddImpostoGrupo(QStringLiteral("3.01"));
    struct Caso { QVariant codigo, variacao; bool aceito; };
    const Caso casos[] = {
        {1708, 1, true},             // the group itself
        {1708, 2, true},             // a subgroup
        {1000, 1, true},             // the second group
        {3208, 1, false},            // 1.021 only begins like 1.02
        {5952, 1, false},            // another group
        {4444, 1, false},            // not in the registry
        {1708, QVariant(), false},   // no variation
        {QVariant(), 1, false},
    };
    m_ds.Append();
    for (const Caso& c : casos) {
        m_ds.FieldByName(QStringLiteral("CODIGO"))->SetValue(c.codigo);
        m_ds.FieldByName(QStringLiteral("VARIACAO"))->SetValue(c.variacao);
        EXPECT_EQ(m_controle.ValidarImpostoGrupo(), c.aceito)
            << c.codigo.toString().toStdString() << "/" << c.variacao.toString().toStdString();
    }
}

TEST_F(ControleImpostoTeste, FormListaSomenteOsImpostosDosGrupos)
{
    m_controle.AddImpostoGrupo(QStringLiteral("1.02"));
    TnFormRegistroTeste form;
    m_controle.CriarControleImposto(&form);
    const TnCondicao filtro = form.FiltroLookup(QStringLiteral("CODIGO"));
    ASSERT_FALSE(filtro.IsEmpty());
    const int aceitos = Contar(QStringLiteral("IMPOSTO"), filtro.Sql, filtro.Valores);
    EXPECT_EQ(aceitos, 2) << "1708/1 (1.02) and 1708/2 (1.02.05)";
    EXPECT_EQ(form.FiltroLookup(QStringLiteral("VARIACAO")).Sql, filtro.Sql);
}
