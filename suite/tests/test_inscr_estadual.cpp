// State registrations: the numbers the states publish as examples of their
// SINTEGRA rules are accepted, the same numbers with a wrong check digit,
// prefix or length are refused; masks lay a number out.
#include <gtest/gtest.h>
#include "cadastros/RavlaInscrEstadual.h"

namespace {

// Table-driven tests of the validation and the masks of state registrations. Both tables of
// examples use this pair of state and number, and their loops make the same validation call, one
// expecting acceptance and the other refusal. The remaining tests cover empty and exempt content,
// the list of states with their masks, and the formatting of content by a mask.
struct Caso { const char* uf; const char* inscricao; };

// Examples published with each state's rules.
const Caso kValidas[] = {
    {"AC", "01.004.823/001-12"}, {"AL", "240000048"},          {"AP", "030123459"},
    {"BA", "123456-63"},         {"BA", "1000003-06"},         {"BA", "1234567-48"},
    {"BA", "1623456-51"},        {"CE", "06000001-5"},
    {"DF", "07.300001.001-09"},  {"GO", "10.987.654-7"},       {"MA", "12.000.038-5"},
    {"MG", "062.307.904/0081"},  {"MS", "28.312.471-7"},       {"MT", "0013000001-9"},
    {"PA", "15-999999-5"},       {"PB", "06000001-5"},         {"PE", "0321418-40"},
    {"PE", "18.1.001.0000004-9"}, {"PI", "19.301.656-7"},      {"PR", "123.45678-50"},
    {"RJ", "99.999.99-3"},       {"RN", "20.040.040-1"},       {"RN", "20.0.040.040-0"},
    {"RO", "0000000062521-3"},   {"RO", "101.62521-3"},        {"RR", "24006628-1"},
    {"RS", "224/3658792"},       {"SC", "251.040.852"},        {"SE", "27123456-3"},
    {"SP", "110.042.490.114"},   {"SP", "P-01100424.3/002"},   {"TO", "29.01.022783-6"},
};

// The examples above with one check digit changed, or a prefix or length
// the state does not give.
const Caso kInvalidas[] = {
    {"AC", "01.004.823/001-13"}, {"AC", "02.004.823/001-12"}, {"AL", "240000047"},
    {"AL", "241000048"},         {"AP", "030123458"},         {"BA", "123456-73"},
    {"BA", "1000003-07"},        {"BA", "1623456-41"},        {"CE", "06000001-6"},        {"DF", "07.300001.001-08"},
    {"GO", "10.987.654-8"},      {"GO", "12.987.654-7"},      {"MA", "13.000.038-5"},
    {"MG", "062.307.904/0091"},  {"MG", "062.307.904/0082"},  {"MS", "28.312.471-8"},
    {"MT", "0013000001-8"},      {"PA", "15-999999-4"},       {"PE", "0321418-41"},
    {"PE", "18.1.001.0000004-8"}, {"PI", "19.301.656-8"},     {"PR", "123.45678-51"},
    {"PR", "123.45678-40"},      {"RJ", "99.999.99-4"},       {"RN", "20.040.040-2"},
    {"RO", "0000000062521-4"},   {"RR", "24006628-2"},        {"RS", "224/3658793"},
    {"RS", "224/365879"},        {"SC", "251.040.853"},       {"SE", "27123456-4"},
    {"SP", "110.042.491.114"},   {"SP", "110.042.490.115"},   {"SP", "P-01100424.4/002"},
    {"TO", "29.01.022783-7"},    {"TO", "29.05.022783-6"},    {"MG", "P-01100424.3/002"},
    {"SP", "110.042.490.11A"},
};

TEST(InscrEstadual, ExemplosPublicadosSaoAceitos)
{
    for (const Caso& c : kValidas) {
        // One assertion serves the whole table, so the trace is what identifies the state and
        // number that failed.
        SCOPED_TRACE(std::string(c.uf) + " " + c.inscricao);
        const QString uf = QString::fromLatin1(c.uf);
        // The mask is looked up by state, yet a state may have numbers of different shapes: SP has
        // twelve digits in groups of three and also a form starting with P, and BA has eight or
        // nine digits. Validation must accept them all with the single mask of the state.
        EXPECT_TRUE(ValidarInscrEstSINTEGRA(QString::fromLatin1(c.inscricao), MascaraInscrEstadual(uf), uf, true));
    }
}

TEST(InscrEstadual, DigitoPrefixoOuTamanhoErradosSaoRecusados)
{
    for (const Caso& c : kInvalidas) {
        SCOPED_TRACE(std::string(c.uf) + " " + c.inscricao);
        const QString uf = QString::fromLatin1(c.uf);
        EXPECT_FALSE(ValidarInscrEstSINTEGRA(QString::fromLatin1(c.inscricao), MascaraInscrEstadual(uf), uf, true));
    }
}

// The last argument decides whether a registration may be missing: with true, empty content and
// the exempt word pass, and with false both are refused.
TEST(InscrEstadual, IsentoVazioEEstadoSemRegra)
{
    EXPECT_TRUE(ValidarInscrEstSINTEGRA(QString(), QString(), QStringLiteral("SP"), true));
    // The exempt word is recognised in lower case and with spaces around it.
    EXPECT_TRUE(ValidarInscrEstSINTEGRA(QStringLiteral(" isento "), QString(), QStringLiteral("SP"), true));
    EXPECT_FALSE(ValidarInscrEstSINTEGRA(QString(), QString(), QStringLiteral("SP"), false));
    EXPECT_FALSE(ValidarInscrEstSINTEGRA(QStringLiteral("ISENTO"), QString(), QStringLiteral("SP"), false));
    // A foreign address has no state rules.
    EXPECT_TRUE(ValidarInscrEstSINTEGRA(QStringLiteral("ABC-123"), QString(), QStringLiteral("EX"), true));
}

TEST(InscrEstadual, TodosOsEstadosTemMascara)
{
    const QStringList ufs = EstadosInscrEstadual();
    // The count also protects the loop below, which would pass without checking anything if the
    // list were empty.
    EXPECT_EQ(ufs.size(), 27);
    for (const QString& uf : ufs) EXPECT_FALSE(MascaraInscrEstadual(uf).isEmpty()) << uf.toStdString();
    // The state is accepted in lower case, and a code without rules gives an empty mask instead of
    // an error.
    EXPECT_EQ(MascaraInscrEstadual(QStringLiteral("sp")), QStringLiteral("000.000.000.000"));
    EXPECT_TRUE(MascaraInscrEstadual(QStringLiteral("EX")).isEmpty());
}

TEST(InscrEstadual, ConteudoFormatadoPelaMascara)
{
    // Preparing the mask drops everything from the first semicolon and turns each 9 into 0. The
    // result is the same text that MascaraInscrEstadual gives for SP, and the calls below use it.
    const QString sp = PrepararMascara(QStringLiteral("999.999.999.999;0;_"), true);
    EXPECT_EQ(sp, QStringLiteral("000.000.000.000"));
    EXPECT_EQ(FormatarConteudoMascara(QStringLiteral("110042490114"), sp, 25), QStringLiteral("110.042.490.114"));
    // Separators typed in the wrong places do not matter: the twelve digits are laid out again
    // with those of the mask.
    EXPECT_EQ(FormatarConteudoMascara(QStringLiteral("110.042-490/114"), sp, 25), QStringLiteral("110.042.490.114"));
    // Digits that do not fill the mask are kept as they are, never cut.
    EXPECT_EQ(FormatarConteudoMascara(QStringLiteral("11004249011"), sp, 25), QStringLiteral("11004249011"));
    // With no mask there is nothing to lay out, so just the separators go and the ten digits
    // remain.
    EXPECT_EQ(FormatarConteudoMascara(QStringLiteral("123.45678-50"), QString(), 25), QStringLiteral("1234567850"));
}

} // namespace
