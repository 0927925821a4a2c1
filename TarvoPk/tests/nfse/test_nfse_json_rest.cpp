// The JSON body builders of the integration APIs: the path walk, blank and
// length rules, duplicates, sub-arrays, the two renderings and money values.
// Expected bodies are written by hand, member order included.
#include "nfse/modelo/TarvoNfseRestCliente_U.h"
#include <gtest/gtest.h>

namespace json_rest_teste {

// A path is split at "/", and each segment before the last names an object. An existing object is
// reused, while the last name is appended without looking for an equal one, so a repeated leaf
// yields two members instead of overwriting the first.
TEST(JsonRest, CaminhosCriamObjetosEmOrdemEDuplicamNomes)
{
    auto j = TnJsonVHSys::New();
    j->SetString(QStringLiteral("a/b"), QStringLiteral("x"))->SetString(QStringLiteral("a/c"), QStringLiteral("y"));
    EXPECT_EQ(j->GetJsonStr(), QStringLiteral(R"({"a":{"b":"x","c":"y"}})"));

    auto d = TnJsonVHSys::New();
    d->SetString(QStringLiteral("a"), QStringLiteral("x"))->SetString(QStringLiteral("a"), QStringLiteral("z"));
    EXPECT_EQ(d->GetJsonStr(), QStringLiteral(R"({"a":"x","a":"z"})"));

    // Case counts: "A" is another member.
    auto c = TnJsonTecnoSpeed::New();
    c->SetString(QStringLiteral("p/q"), QStringLiteral("1"))->SetString(QStringLiteral("P/q"), QStringLiteral("2"));
    EXPECT_EQ(c->GetJsonStr().ParaJson(), QStringLiteral(R"({"p":{"q":"1"},"P":{"q":"2"}})"));
}

// A value made up wholly of blanks, tabs or line ends adds nothing, not even the parent object
// "a". A length of zero or below means no limit. Leading and trailing blanks of other values are
// kept and count towards the limit: "  abc" cut to 3 leaves "  a".
TEST(JsonRest, ValoresEmBrancoETamanhoMaximo)
{
    struct Caso {
        const char* valor;
        int tamMax;
        const char* esperado;
    };
    const Caso casos[] = {
        {"   ", 0, R"({})"},
        {" \t\r\n", 5, R"({})"},
        {"", 0, R"({})"},
        {"  abc", 3, R"({"a":{"b":"  a"}})"},
        {"  abc ", 0, R"({"a":{"b":"  abc "}})"},
        {"abcdef", -1, R"({"a":{"b":"abcdef"}})"},
        {"abc", 3, R"({"a":{"b":"abc"}})"},
    };
    for (const Caso& c : casos) {
        auto v = TnJsonVHSys::New();
        v->SetString(QStringLiteral("a/b"), QString::fromUtf8(c.valor), c.tamMax);
        EXPECT_EQ(v->GetJsonStr(), QString::fromUtf8(c.esperado)) << c.valor << " / " << c.tamMax;
        auto t = TnJsonTecnoSpeed::New();
        t->SetString(QStringLiteral("a/b"), QString::fromUtf8(c.valor), c.tamMax);
        EXPECT_EQ(t->GetJsonStr().ParaJson(), QString::fromUtf8(c.esperado)) << c.valor << " / " << c.tamMax;
    }
    // The cut counts characters: an emoji (two UTF-16 units) once, never split.
    for (const auto& [tam, esperado] : {std::pair{2, "{\"n\":\"a\xF0\x9F\x98\x80\"}"}, std::pair{3, "{\"n\":\"a\xF0\x9F\x98\x80" "b\"}"},
                                        std::pair{1, "{\"n\":\"a\"}"}}) {
        auto u = TnJsonTecnoSpeed::New();
        // The literal is broken before "b" because that letter is also a hexadecimal digit and
        // would be read as part of the \x80 escape. The text has three characters in four UTF-16
        // units, so a limit of 2 keeps "a" and the emoji.
        u->SetString(QStringLiteral("n"), QString::fromUtf8("a\xF0\x9F\x98\x80" "b"), tam);
        EXPECT_EQ(u->GetJsonStr().ParaJson(), QString::fromUtf8(esperado)) << tam;
    }
}

TEST(JsonRest, CaminhoPorTextoFalhaSemMudarOCorpo)
{
    auto j = TnJsonVHSys::New();
    j->SetString(QStringLiteral("a"), QStringLiteral("x"));
    // "a" already holds a text and cannot also be an object. The comparison after the throw shows
    // that the first value survives.
    EXPECT_THROW(j->SetString(QStringLiteral("a/b"), QStringLiteral("y")), EnConversaoInvalida);
    EXPECT_EQ(j->GetJsonStr(), QStringLiteral(R"({"a":"x"})"));

    auto k = TnJsonTecnoSpeed::New();
    k->SetString(QStringLiteral("m/s"), QStringLiteral("1"));
    // The walk stops at "s", which is a text, with two segments still to go. No "t" may be left
    // behind, and SetSubjson follows the same path rule.
    EXPECT_THROW(k->SetString(QStringLiteral("m/s/t/u"), QStringLiteral("2")), EnConversaoInvalida);
    EXPECT_THROW(k->SetSubjson(QStringLiteral("m/s/l"), TnJsonValor::Lista()), EnConversaoInvalida);
    EXPECT_EQ(k->GetJsonStr().ParaJson(), QStringLiteral(R"({"m":{"s":"1"}})"));
}

TEST(JsonRest, SubjsonCopiaListasERecusaOutrosTipos)
{
    TnJsonValor itens = TnJsonValor::Lista();
    TnJsonValor item = TnJsonValor::Objeto();
    item.Add(QStringLiteral("v"), TnJsonValor::Numero(QStringLiteral("1.5")));
    item.Add(QStringLiteral("ok"), TnJsonValor::Booleano(true));
    itens.Append(item);
    auto j = TnJsonVHSys::New();
    // An empty list is written as [], unlike a blank text, which is dropped.
    j->SetSubjson(QStringLiteral("nota/itens"), itens)->SetSubjson(QStringLiteral("vazia"), TnJsonValor::Lista());
    itens.Append(TnJsonValor::Texto(QStringLiteral("depois")));  // the builder holds a copy
    EXPECT_EQ(j->GetJsonStr(), QStringLiteral(R"({"nota":{"itens":[{"v":1.5,"ok":true}]},"vazia":[]})"));

    auto t = TnJsonTecnoSpeed::New();
    // The type is refused before the path is built: the body is still {} afterwards, without an
    // empty "x".
    EXPECT_THROW(t->SetSubjson(QStringLiteral("x/y"), TnJsonValor::Objeto()), EnConversaoInvalida);
    // The value's type decides, not its content, so a text reading "[]" does not pass for a list.
    EXPECT_THROW(t->SetSubjson(QStringLiteral("x"), TnJsonValor::Texto(QStringLiteral("[]"))), EnConversaoInvalida);
    EXPECT_EQ(t->GetJsonStr().ParaJson(), QStringLiteral("{}"));
}

TEST(JsonRest, ParesDoTecnoSpeed)
{
    auto t = TnJsonTecnoSpeed::New();
    // With a pair, the path supplies the parent objects and the pair's own name replaces the last
    // segment: "iss/outro" writes "retido". A null value becomes null and a blank one is kept,
    // both unlike the plain text overload. An absent pair creates nothing, so "nada" does not
    // appear.
    t->SetString(QStringLiteral("iss/aliquota"), CriarParJson(QStringLiteral("aliquota"), QStringLiteral("2")))
        ->SetString(QStringLiteral("iss/outro"), CriarParJson(QStringLiteral("retido"), QString()))
        ->SetString(QStringLiteral("iss/b"), CriarParJson(QStringLiteral("branco"), QStringLiteral(" ")))
        ->SetString(QStringLiteral("nada/x"), std::optional<TnJsonPar>());
    EXPECT_EQ(t->GetJsonStr().ParaJson(), QStringLiteral(R"({"iss":{"aliquota":"2","retido":null,"branco":" "}})"));
}

TEST(JsonRest, VHSysEmAsciiETecnoSpeedEmUtf8)
{
    const QString texto = QString::fromUtf8("São \"x\"\\\x01 é€");
    auto v = TnJsonVHSys::New();
    v->SetString(QStringLiteral("d"), texto);
    const QString corpo = v->GetJsonStr().toLower();
    EXPECT_EQ(corpo, QStringLiteral(R"({"d":"s\u00e3o \"x\"\\\u0001 \u00e9\u20ac"})"));

    auto t = TnJsonTecnoSpeed::New();
    t->SetString(QStringLiteral("d"), QString::fromUtf8("São"));
    EXPECT_EQ(t->GetJsonStr().ParaJson().toUtf8(), QByteArray("{\"d\":\"S\xC3\xA3o\"}"));
}

TEST(JsonRest, FormatarMoeda)
{
    // Two decimals at most, halves rounded away from zero on both sides (0.125 to 0.13, -0.125 to
    // -0.13), then trailing decimal zeros and a bare point dropped. The zero of "10" stays, and
    // 0.001 ends as "0".
    const QPair<const char*, const char*> casos[] = {
        {"1234.5", "1234.5"}, {"10", "10"},       {"0.129", "0.13"}, {"0.125", "0.13"},
        {"-0.125", "-0.13"},  {"0.001", "0"},     {"1234567.80", "1234567.8"}, {"0.1", "0.1"},
    };
    for (const auto& [valor, esperado] : casos) {
        const Decimal d = Decimal::fromString(QString::fromLatin1(valor));
        EXPECT_EQ(TnJsonVHSysUtils::FormatarMoeda(d), QString::fromLatin1(esperado)) << valor;
        EXPECT_EQ(TnJsonTecnoSpeedUtils::FormatarMoeda(d), QString::fromLatin1(esperado)) << valor;
    }
}

} // namespace json_rest_teste
