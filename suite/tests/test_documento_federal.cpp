// CNPJ and CPF: check digits, masks, and the suite's person registration
// that takes them.
#include "nTestes.h"
#include "cadastros/KestuDMPESSOA_U.h"
#include "cadastros/nDocumentoFederal.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include <QSqlQuery>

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

// A person is found by the digits of its registration whatever the mask it
// was stored or is typed with, and whatever else was typed among them (a
// comma, underscores, a letter, a tab); a null text is no match.
TEST_F(PessoaDocumento, InscricaoComparadaPelosDigitos)
{
    const struct Gravada { int codigo; const char* inscricao; } gravadas[] = {
        {1, "33.333.333/0001-33"}, {2, "44444444000144"}, {3, "529.982.247-25"}, {4, "111 444 777 35"},
        {5, "55.555.555/0001-5X"}, {6, "66.666.666/0001-66 "}, {8, "529.982.247,26"}, {9, "77_777_777_0001_77"},
        {10, "88888888000188\t"},
    };
    for (const Gravada& g : gravadas)
        Inserir(QStringLiteral("PESSOA"), {{"CODIGOPESSOA", g.codigo}, {"NOMEPESSOA", "P"}, {"INSCRFEDERAL", g.inscricao},
                                           {"SIGLAESTADO", "SC"}});
    Inserir(QStringLiteral("PESSOA"), {{"CODIGOPESSOA", 7}, {"NOMEPESSOA", "Sem inscrição"}, {"SIGLAESTADO", "SC"}});
    const struct Caso { const char* digitada; QList<int> codigos; } casos[] = {
        {"33333333000133", {1}},       {"33.333.333/0001-33", {1}}, {"33.333.333-0001/33", {1}},
        {"44.444.444/0001-44", {2}},   {"52998224725", {3}},        {"529.982.247-25", {3}},
        {"111.444.777-35", {4}},       {"5555555500015", {5}},      {"66666666000166", {6}},
        {"33333333000134", {}},        {"3333333300013", {}},       {"52998224726", {8}},
        {"529.982.247,26", {8}},       {"77777777000177", {9}},     {"88888888000188", {10}},
        {"88.888.888/0001-88\t", {10}}, {"33.333.333/0001-33_", {1}},
    };
    for (const Caso& c : casos) {
        const TnCondicao cond = CondicaoMesmaInscricao(QStringLiteral("P.INSCRFEDERAL"), QString::fromLatin1(c.digitada));
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select P.CODIGOPESSOA from PESSOA P where ") + cond.Sql + QStringLiteral(" order by 1"), cond.Valores);
        QList<int> achados;
        while (q.next()) achados << q.value(0).toInt();
        EXPECT_EQ(achados, c.codigos) << c.digitada;
    }
    EXPECT_EQ(Contar(QStringLiteral("PESSOA"), CondicaoMesmaInscricao(QStringLiteral("INSCRFEDERAL"), QString()).Sql,
                     {QVariant()}),
              0);
    EXPECT_THROW(SqlInscricaoSemMascara(QStringLiteral("INSCRFEDERAL) or (1 = 1")), EnException);
}

// The digits of a text in SQL as SoDigitos gives them in the program, on
// both engines, with their own substr() alone: every character that is not
// 0 to 9 out, null for null.
TEST_F(PessoaDocumento, DigitosNoSQLComoNoPrograma)
{
    const struct Caso { const char* texto; const char* digitos; } casos[] = {
        {"529.982.247,25", "52998224725"}, {"52998224725_", "52998224725"}, {"33.333.333/0001-33\t", "33333333000133"},
        {" 1a2-b3 ", "123"}, {"", ""}, {"abc", ""},
        {"(11) 222'333\"/0001\\81;|~", "11222333000181"}, {"\xc2\xa0" "1 2", "12"}, {"1\xd9\xa2" "3", "13"},
    };
    for (const Caso& c : casos) {
        const QString texto = QString::fromUtf8(c.texto);
        const QString digitos = QString::fromLatin1(c.digitos);
        EXPECT_EQ(Valor(QStringLiteral("select ") + SqlInscricaoSemMascara(QStringLiteral("T.X"))
                            + QStringLiteral(" from (select cast(? as varchar(40)) X) T"),
                        {texto})
                      .toString(),
                  digitos)
            << c.texto;
        EXPECT_EQ(SoDigitos(texto), digitos) << c.texto;
    }
    EXPECT_TRUE(Valor(QStringLiteral("select ") + SqlInscricaoSemMascara(QStringLiteral("T.X"))
                          + QStringLiteral(" from (select cast(? as varchar(10)) X) T"),
                      {QVariant(QMetaType::fromType<QString>())})
                    .isNull());
}

// Names compared in SQL by their capitals alike on both engines: upper and
// lower change accented letters too (SQLite's own change only A-Z).
TEST_F(PessoaDocumento, MaiusculasNoSQLComoNoPostgres)
{
    const struct Caso { const char* texto; const char* maiusculas; const char* minusculas; } casos[] = {
        {"José da Conceição", "JOSÉ DA CONCEIÇÃO", "josé da conceição"},
        {"ÁGUA Ém ÇA", "ÁGUA ÉM ÇA", "água ém ça"},
        {"abc 123", "ABC 123", "abc 123"},
        {"", "", ""},
    };
    for (const Caso& c : casos) {
        const QString texto = QString::fromUtf8(c.texto);
        EXPECT_EQ(Valor(QStringLiteral("select upper(cast(? as varchar(40)))"), {texto}).toString(), QString::fromUtf8(c.maiusculas))
            << c.texto;
        EXPECT_EQ(Valor(QStringLiteral("select lower(cast(? as varchar(40)))"), {texto}).toString(), QString::fromUtf8(c.minusculas))
            << c.texto;
    }
    EXPECT_TRUE(Valor(QStringLiteral("select upper(cast(? as varchar(10)))"), {QVariant(QMetaType::fromType<QString>())}).isNull());
}

// Registrations that stand for someone: a digit other than zero once the
// mask is out; blank, blanks and zeros under any mask stand for none.
TEST_F(PessoaDocumento, InscricaoQueNaoRepresentaNinguem)
{
    const struct Caso { const char* inscricao; bool deAlguem; } casos[] = {
        {"33.333.333/0001-33", true}, {"00000000000191", true}, {"", false},         {"   ", false},
        {"00.000.000/0000-00", false}, {"00000000000000", false}, {"000.000.000-00", false}, {"0", false},
    };
    int codigo = 0;
    for (const Caso& c : casos)
        Inserir(QStringLiteral("PESSOA"), {{"CODIGOPESSOA", ++codigo}, {"NOMEPESSOA", "P"}, {"INSCRFEDERAL", c.inscricao}});
    Inserir(QStringLiteral("PESSOA"), {{"CODIGOPESSOA", ++codigo}, {"NOMEPESSOA", "Nula"}});
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOPESSOA from PESSOA where ")
                                        + SqlInscricaoDeAlguem(QStringLiteral("INSCRFEDERAL")) + QStringLiteral(" order by 1"));
    QList<int> achados;
    while (q.next()) achados << q.value(0).toInt();
    EXPECT_EQ(achados, (QList<int>{1, 2}));
}

// The lookup of a person by registration and state is served by the index
// built on the same text. (The plan is asked with the test's own constants
// in the text: PostgreSQL explains no prepared statement.)
TEST_F(PessoaDocumento, BuscaPorInscricaoUsaOIndice)
{
    const QString sql = QStringLiteral("select CODIGOPESSOA from PESSOA where ")
                        + SqlInscricaoSemMascara(QStringLiteral("INSCRFEDERAL"))
                        + QStringLiteral(" = '33333333000133' and SIGLAESTADO = 'SC'");
    QString plano;
    auto& con = nDMConexao();
    con.StartTransaction();
    if (EhPostgres()) con.Executar(QStringLiteral("set local enable_seqscan = off"));
    QSqlQuery q(con.Database());
    ASSERT_TRUE(q.exec(QStringLiteral("explain ") + (EhPostgres() ? QString() : QStringLiteral("query plan ")) + sql));
    while (q.next()) plano += q.value(EhPostgres() ? 0 : 3).toString() + u'\n';
    q.finish();
    con.RollBack();
    EXPECT_TRUE(plano.contains(QStringLiteral("IXPESSOAINSCRDIGITOS"), Qt::CaseInsensitive)) << plano.toStdString();
}

} // namespace
