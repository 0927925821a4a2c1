// The ordered JSON tree: what it reads keeps member order, repeated names,
// the text of numbers and null; what it writes is compact and escaped; path
// reads and the tests of what is JSON.
#include "nTestes.h"
#include "core/nExceptions.h"
#include "core/nJson.h"

TEST(JsonArvore, LeituraEReescritaGuardamOrdemRepetidosNumerosENulo)
{
    // Written as a service would: blanks, keys out of alphabetical order, a
    // repeated name, numbers a double would change, escapes.
    const QString entrada = QStringLiteral(
        " { \"z\" : 1.10 , \"a\":[true,false,null,-0.5e+3],\"z\":\"dois\",\"n\":null,"
        "\"t\":\"aspas \\\" barra \\\\ \\/ linha\\n \\u00e7\",\"o\":{},\"l\":[],\"g\":12345678901234567890 } ");
    const TnJsonValor v = TnUtilJson::Parse(entrada);
    ASSERT_TRUE(v.EhObjeto());
    ASSERT_EQ(v.QtdeMembros(), 8);
    EXPECT_EQ(v.NomeMembro(0), QStringLiteral("z"));
    EXPECT_EQ(v.NomeMembro(2), QStringLiteral("z"));
    EXPECT_EQ(v.Membro(QStringLiteral("z"))->Valor(), QStringLiteral("1.10"));  // the first of the name
    EXPECT_EQ(v.ValorMembro(2).Valor(), QStringLiteral("dois"));
    EXPECT_TRUE(v.Membro(QStringLiteral("n"))->EhNulo());
    EXPECT_EQ(v.Membro(QStringLiteral("t"))->Valor(), QStringLiteral("aspas \" barra \\ / linha\n ç"));
    EXPECT_EQ(v.ParaJson(),
              QStringLiteral("{\"z\":1.10,\"a\":[true,false,null,-0.5e+3],\"z\":\"dois\",\"n\":null,"
                             "\"t\":\"aspas \\\" barra \\\\ / linha\\n ç\",\"o\":{},\"l\":[],\"g\":12345678901234567890}"));
}

TEST(JsonArvore, MontagemEmOrdemComControlesEscapados)
{
    TnJsonValor nota = TnJsonValor::Objeto();
    nota.Add(QStringLiteral("numero"), TnJsonValor::Texto(QStringLiteral(" 12 ")))
        .Add(QStringLiteral("valor"), TnJsonValor::Numero(QStringLiteral("1234.56")))
        .Add(QStringLiteral("aliquota"), TnJsonValor::Numero(QStringLiteral("2,5")))  // written unchanged
        .Add(QStringLiteral("ativo"), TnJsonValor::Booleano(true))
        .Add(QStringLiteral("obs"), TnJsonValor::Nulo())
        .Add(QStringLiteral("ctl"), TnJsonValor::Texto(QStringLiteral("a\tb\x01")));
    TnJsonValor lista = TnJsonValor::Lista();
    lista.Append(nota).Append(TnJsonValor::Inteiro(-7));
    TnJsonValor raiz = TnJsonValor::Objeto();
    raiz.Add(QStringLiteral("notas"), lista);
    EXPECT_EQ(raiz.ParaJson(), QStringLiteral("{\"notas\":[{\"numero\":\" 12 \",\"valor\":1234.56,\"aliquota\":2,5,"
                                              "\"ativo\":true,\"obs\":null,\"ctl\":\"a\\tb\\u0001\"},-7]}"));
    EXPECT_THROW(TnJsonValor::Lista().Add(QStringLiteral("x"), TnJsonValor()), EnException);
    EXPECT_THROW(TnJsonValor::Objeto().Append(TnJsonValor()), EnException);
}

TEST(JsonArvore, LeiturasPorCaminho)
{
    const QString r = QStringLiteral(
        "{\"success\":true,\"data\":{\"rps\":[{\"protocolo\":\"P1\",\"n\":7}],\"nulo\":null,\"msg\":\"ok\"}}");
    const TnJsonValor v = TnUtilJson::Parse(r);
    struct Caso {
        const char* caminho;
        const char* valor;  // GetValorJson
        const char* json;   // GetValueJSON
    };
    const Caso casos[] = {
        {"success", "true", "true"},
        {"data/msg", "ok", "\"ok\""},
        {"data/nulo", "", "null"},
        {"data/rps", "[{\"protocolo\":\"P1\",\"n\":7}]", "[{\"protocolo\":\"P1\",\"n\":7}]"},
        {"data/falta", "", ""},
        {"success/x", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminho);
        EXPECT_EQ(TnUtilJson::GetValorJson(v, QString::fromLatin1(c.caminho)), QString::fromLatin1(c.valor));
        EXPECT_EQ(TnUtilJson::GetValorJson(r, QString::fromLatin1(c.caminho)), QString::fromLatin1(c.valor));
        EXPECT_EQ(TnJSONUtil::GetValueJSON(v, QString::fromLatin1(c.caminho)), QString::fromLatin1(c.json));
    }
    EXPECT_EQ(TnUtilJson::GetValorJson(QStringLiteral("<html/>"), QStringLiteral("a")), QString());
}

TEST(JsonArvore, OQueEJsonEOQueNaoE)
{
    const struct {
        const char* texto;
        bool json;
    } casos[] = {
        {"{}", true}, {" [1, \"a\"] ", true}, {"{\"a\":{\"b\":[null]}}", true},
        {"", false}, {"123", false}, {"\"texto\"", false}, {"null", false},
        {"{\"a\":1,}", false}, {"{\"a\":01}", false}, {"{\"a\":1}x", false}, {"{'a':1}", false},
        {"{\"a\":\"sem fim}", false}, {"{\"a\":1.}", false}, {"[1 2]", false}, {"<html>erro</html>", false},
        {"{\"a\":tru}", false}, {"{\"a\":\"\\x\"}", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(TnJSONUtil::EhJSON(QString::fromUtf8(c.texto)), c.json);
    }
    try {
        TnUtilJson::Parse(QStringLiteral("{\"a\":1,}"));
        ADD_FAILURE() << "sem exceção";
    } catch (const EnException& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Texto JSON inválido na posição 7"))) << e.Message().toStdString();
    }
}
