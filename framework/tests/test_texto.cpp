/*
 * Runs the text, phone, number and date helpers over tables of inputs and expected results,
 * streaming the input into most failure messages so that the failing row can be found. Most checks
 * are plain calls that do not depend on each other. Two kinds do depend on order:
 * PegarProximoToken shortens the variable it is given, so each call continues from what the
 * previous one left, and SetRelogio replaces the clock behind Now and Date for the whole process,
 * so the test that uses it has to put the system clock back.
 */
#include "nTestes.h"

#include "core/nTexto.h"
#include "core/nTelefone.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <limits>
#include <utility>

namespace {

QString U(const char* texto) { return QString::fromUtf8(texto); }

} // namespace

TEST(Texto, PreencherECortar)
{
    // In each row both results have exactly tamanho characters, whether the text was filled or
    // cut; a size of 0 gives an empty string.
    struct Caso { const char* texto; int tamanho; char c; const char* esquerda; const char* direita; };
    const Caso casos[] = {
        {"12", 5, '0', "00012", "12000"},
        {"abc", 5, ' ', "  abc", "abc  "},
        {"2024", 2, '0', "24", "20"},       // longer: the left fill keeps the end
        {"abcdef", 3, ' ', "def", "abc"},   // the right fill keeps the start
        {"1234", 4, '0', "1234", "1234"},
        {"", 3, '0', "000", "000"},
        {"abc", 0, ' ', "", ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(PreencherEsquerda(U(c.texto), c.tamanho, QLatin1Char(c.c)), U(c.esquerda)) << c.texto;
        EXPECT_EQ(PreencherDireita(U(c.texto), c.tamanho, QLatin1Char(c.c)), U(c.direita)) << c.texto;
    }
}

TEST(Texto, Limpeza)
{
    EXPECT_EQ(LimparAcentuacao(U("áàâãä éèêë íìîï óòôõö úùûü ç ÁÀÂÃÄ ÉÈÊË ÍÌÎÏ ÓÒÔÕÖ ÚÙÛÜ Ç ñÑ")),
              U("aaaaa eeee iiii ooooo uuuu c AAAAA EEEE IIII OOOOO UUUU C nN"));
    EXPECT_EQ(LimparAcentuacao(U("Ação à vista - São Paulo/SP, nº 12")), U("Acao a vista - Sao Paulo/SP, nº 12"));
    // An accent after a run of plain letters, wherever it falls among them.
    for (const auto& [texto, esperado] : {std::pair{"abcdé", "abcde"}, std::pair{"abcdefgç", "abcdefgc"},
                                          std::pair{"abcdefghí", "abcdefghi"}, std::pair{"abcdefghijkl", "abcdefghijkl"}})
        EXPECT_EQ(LimparAcentuacao(U(texto)), U(esperado)) << texto;
    // Only letters with a canonical decomposition lose their accents: the
    // other Latin-1 signs stay, and so does what only a compatibility
    // decomposition would change (ª, º, ¨, ´). Beyond Latin-1 the same rule
    // holds, for precomposed letters and for combining accents alike.
    const std::pair<const char*, const char*> acentos[] = {
        {"ýÿÝ Åå", "yyY Aa"},
        {"ª º ° § ß Æ æ Ø ø Ð ð Þ þ × ÷ ¨ ´ ¸ ¿ ¡ µ", "ª º ° § ß Æ æ Ø ø Ð ð Þ þ × ÷ ¨ ´ ¸ ¿ ¡ µ"},
        {"Ǎ ő Ŝ ŷ", "A o S y"},
        {"cafe\u0301 n\u0303", "cafe n"},
        {"Ação € 5", "Acao € 5"},
        {"ç\u0327", "c"},
        {"", ""},
        {"abc", "abc"},
    };
    for (const auto& [texto, esperado] : acentos) EXPECT_EQ(LimparAcentuacao(U(texto)), U(esperado)) << texto;
    EXPECT_EQ(LimparAcentuacao(U("Ação € Ŵ")), U("Acao € W"));   // beyond ISO-8859-1
    // Every character of ISO-8859-1: its canonical decomposition without
    // the combining marks.
    for (char16_t u = 1; u < 0x100; ++u) {
        // The expected value is computed rather than listed: é decomposes into e plus U+0301, and
        // dropping the mark leaves e. Form D applies canonical decompositions only, so º passes
        // through whole.
        QString esperado;
        for (const QChar c : QString(QChar(u)).normalized(QString::NormalizationForm_D))
            if (c.category() != QChar::Mark_NonSpacing) esperado += c;
        EXPECT_EQ(LimparAcentuacao(QString(QChar(u))), esperado) << int(u);
    }

    // The default is used only when no digit is left: "abc" with "0" gives "0", but "0012" with
    // "9" stays "0012". Digits are gathered as text and not read as a number, so " 1.05 " becomes
    // "105".
    struct Caso { const char* texto; const char* padrao; const char* digitos; };
    const Caso inteiros[] = {
        {"123.456.789-09", "", "12345678909"}, {" 1.05 ", "", "105"},
        {"abc", "0", "0"},                     {"abc", "", ""},
        {"", "0", "0"},                        {"٣4", "", "4"}, // ASCII digits only
        {"0012", "9", "0012"},                 // digits alone: the text itself, zeros kept
    };
    for (const auto& c : inteiros)
        EXPECT_EQ(LimparStrToInteger(U(c.texto), U(c.padrao)), U(c.digitos)) << c.texto;
    EXPECT_EQ(LimparStrToInteger(U("x")), QString());

    // An accented letter counts as its plain letter, so ç is kept as c and not thrown out as a
    // sign. Characters in permitidos survive as well: with "-" allowed, "12-34/5 x" gives
    // "12-345x". With apenasLetras digits go too, which leaves nothing of "123" and returns the
    // default.
    struct CasoAlfa { const char* texto; const char* padrao; bool apenasLetras; const char* permitidos; const char* esperado; };
    const CasoAlfa alfa[] = {
        {"12.345.678/0001-90", "0", false, "", "12345678000190"},
        {"Inscr. 12-ç/Á", "0", false, "", "Inscr12cA"},
        {"./-", "0", false, "", "0"},
        {"A1-123", "", true, "", "A"},   // series of a document number
        {"123", "", true, "", ""},
        {"12-34/5 x", "", false, "-", "12-345x"},
        {"Ab12", "0", false, "", "Ab12"},   // nothing taken out
        {"Ab", "", true, "", "Ab"},
        {"é1", "", false, "", "e1"},        // nothing but the accent
        {"", "0", false, "", "0"},
        {"AB12", "", true, "", "AB"},
        {"Ab1", "", false, "-", "Ab1"},
    };
    for (const auto& c : alfa)
        EXPECT_EQ(LimparStrToAlphaNumeric(U(c.texto), U(c.padrao), c.apenasLetras, U(c.permitidos)), U(c.esperado))
            << c.texto;

    EXPECT_EQ(TirarMascaraCEP(U("01.310-100")), U("01310100"));
    EXPECT_EQ(TirarMascaraCEP(U(" 89010-025 ")), U("89010025"));
}

TEST(Texto, FormatarTelefone)
{
    // The hyphen goes before the last four digits of a number with eight or nine; seven digits are
    // left as they are. Without an area code there are no parentheses, and without a number no
    // space follows them.
    struct Caso { const char *ddd, *numero, *esperado; };
    const Caso casos[] = {
        {"48", "32345678", "(48) 3234-5678"},
        {"11", "933334444", "(11) 93333-4444"},
        {"", "32345678", "3234-5678"},
        {"11", "", "(11)"},
        {"11", "1234567", "(11) 1234567"},
        {"", "", ""},
    };
    for (const auto& c : casos) EXPECT_EQ(FormatarTelefone(U(c.ddd), U(c.numero)), U(c.esperado)) << c.numero;
}

TEST(Texto, SetMascaraTelefone)
{
    // Part 0 is the area code and part 1 the number. Eleven bare digits are split after the second
    // one, while eight digits have no area code, so part 0 is empty.
    struct Caso { const char* fone; const char *area, *numero; };
    const Caso casos[] = {
        {"(48) 3234-5678", "(48)", "3234-5678"},
        {"11933334444", "(11)", "93333-4444"},
        {"3234-5678", "", "3234-5678"},
        {"", "", ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(SetMascaraTelefone(U(c.fone), 0), U(c.area)) << c.fone;
        EXPECT_EQ(SetMascaraTelefone(U(c.fone), 1), U(c.numero)) << c.fone;
    }
}

TEST(Texto, TextoDeInteiroComoQStringNumber)
{
    // The smallest qint64 is the delicate value: its magnitude does not fit in a qint64, so code
    // that simply negates it overflows. Zero must still give one digit.
    for (const qint64 n : {qint64(0), qint64(7), qint64(-1), qint64(10), qint64(-10), qint64(4204202), qint64(-2147483648LL),
                           std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()})
        EXPECT_EQ(TextoDeInteiro(n), QString::number(n)) << n;
}

TEST(Texto, VarToIntDef)
{
    // The default comes back unless the whole value is an integer that fits in an int: 3.0 and
    // 10.000 convert, while 3.5, "12a" and 1000000000000 do not. In those failing rows the default
    // is -1, which cannot be confused with a partial read such as 12 or a cut value such as 3.
    struct Caso { QVariant valor; int padrao; int esperado; };
    const Caso casos[] = {
        {QVariant(), 7, 7},
        {QVariant(42), 0, 42},
        {QVariant(QStringLiteral("  12 ")), 0, 12},
        {QVariant(QStringLiteral("-3")), 0, -3},
        {QVariant(QStringLiteral("12a")), -1, -1},
        {QVariant(QStringLiteral("1.5")), -1, -1},
        {QVariant(QString()), 9, 9},
        {QVariant(3.0), 0, 3},
        {QVariant(3.5), -1, -1},
        {QVariant::fromValue(D("10.000")), 0, 10},
        {QVariant::fromValue(D("10.5")), -1, -1},
        {QVariant(qlonglong(1000000000000LL)), -1, -1},
        {QVariant(true), 0, 1},
        {QVariant(-5), 0, -5},
        {QVariant(qlonglong(-7)), 0, -7},
    };
    for (const auto& c : casos) EXPECT_EQ(VarToIntDef(c.valor, c.padrao), c.esperado) << c.valor.toString().toStdString();
}

TEST(Texto, TokensESeparacao)
{
    EXPECT_EQ(StrToStrArray(U("A|123"), U("|")), (QStringList{U("A"), U("123")}));
    // The empty field between two separators keeps its place, so later fields do not change index.
    // An empty text, by contrast, gives an empty list and not a list with one empty field.
    EXPECT_EQ(StrToStrArray(U("a||b"), U("|")), (QStringList{U("a"), U(""), U("b")}));
    EXPECT_EQ(StrToStrArray(U("abc"), U(";")), QStringList{U("abc")});
    EXPECT_TRUE(StrToStrArray(QString(), U(";")).isEmpty());

    QString emails = U("a@x.com.br;b@y.com");
    EXPECT_EQ(PegarProximoToken(emails, U(";")), U("a@x.com.br"));
    EXPECT_EQ(emails, U("b@y.com"));
    // With no separator left, the whole remainder is the token and the variable ends up empty,
    // which lets a caller loop until nothing remains.
    EXPECT_EQ(PegarProximoToken(emails, U(";")), U("b@y.com"));
    EXPECT_EQ(emails, QString());

    QString doc = U("123-2-1");
    EXPECT_EQ(PegarProximoToken(doc, U("-")), U("123"));
    EXPECT_EQ(doc, U("2-1"));

    // A separator of several characters is matched as a whole, so the "</b>" before it stays in
    // the token even though it starts with the same two characters.
    QString linha = U("<b>Valor</b></span> resto");
    EXPECT_EQ(PegarProximoToken(linha, U("</span>")), U("<b>Valor</b>"));
    EXPECT_EQ(linha, U(" resto"));
}

TEST(Texto, FormatarValorComMascara)
{
    // A 0 in the mask forces a digit and a # shows one only if needed, but integer digits beyond
    // the mask are not cut: "0000" with 123456 gives 123456. A comma in the mask turns on grouping
    // by thousands, and the output uses a point for thousands and a comma for decimals. Halves
    // round away from zero, so 0.005 gives 0,01, and -0.004 loses its sign once it rounds to zero.
    struct Caso { const char* mascara; const char* valor; const char* esperado; };
    const Caso casos[] = {
        {"#,##0.00", "1234.5", "1.234,50"},
        {"#,##0.00", "0", "0,00"},
        {"#,##0.00", "-1234567.891", "-1.234.567,89"},
        {"#,##0.00", "0.005", "0,01"},
        {"#,##0.00", "-0.004", "0,00"},
        {"#,##0.00", "999.995", "1.000,00"},
        {"#,##0.00", "123", "123,00"},
        {"##,###,##0.00", "12345678.9", "12.345.678,90"},
        {"##,###,##0.00", "1234567890.12", "1.234.567.890,12"},
        {"#,##0.00", "-12345678901234567890.125", "-12.345.678.901.234.567.890,13"},
        {"#,0.00", "1234567.5", "1.234.567,50"},
        {"###,##0.00", "0.5", "0,50"},
        {"#,##0.0000", "2.5", "2,5000"},
        {"#,##0.0000", "1234.56785", "1.234,5679"},
        {"#,##0", "1234567", "1.234.567"},
        {"0000", "12", "0012"},
        {"0000", "12.5", "0013"},
        {"0000", "123456", "123456"},
        {"0000000000000", "123456", "0000000123456"},
        {"00", "2", "02"},
        {"0.00", "1234.5", "1234,50"},
        {"0.", "2.5", "3"},
        {"0.0000", "-3", "-3,0000"},
        {"00000.00", "0.05", "00000,05"},
        {"00.0000", "5.25", "05,2500"},
        {"##0.00", "5", "5,00"},
        {"#0.00", "0.5", "0,50"},
        {"#.00", "0.5", ",50"},
        {"0.##", "1.5", "1,5"},
        {"0.##", "1", "1"},
        {"0#", "5", "05"},
        {"#,##0.00;(#,##0.00)", "-1234.5", "(1.234,50)"},
        {"#,##0.00;(#,##0.00);Zero", "0", "Zero"},
        {"'R$ '#,##0.00", "10", "R$ 10,00"},
        {"R$ #,##0.00", "-5", "-R$ 5,00"},
    };
    // Sections split by ";" serve positive, negative and zero values in that order. A negative
    // section supplies its own sign, as in (1.234,50); without one the minus goes before the whole
    // text, as in -R$ 5,00.
    for (const auto& c : casos)
        EXPECT_EQ(FormatarValor(D(c.valor), U(c.mascara)), U(c.esperado)) << c.mascara << " " << c.valor;
    EXPECT_EQ(FormatarValor(D("98765.4")), U("98.765,40"));
}

TEST(Texto, Datas)
{
    // The year is filled to four digits, so 987 gives 0987, and an invalid date gives an empty
    // text.
    struct CasoData { QDate data; const char* texto; };
    const CasoData datas[] = {
        {QDate(2024, 3, 5), "05/03/2024"},   {QDate(1999, 12, 31), "31/12/1999"}, {QDate(2000, 1, 1), "01/01/2000"},
        {QDate(2024, 2, 29), "29/02/2024"},  {QDate(987, 10, 20), "20/10/0987"},  {QDate(9999, 11, 9), "09/11/9999"},
        {QDate(), ""},
    };
    for (const auto& c : datas) EXPECT_EQ(FormatarData(c.data), U(c.texto)) << c.texto;

    EXPECT_EQ(StrToDateBR(U("05/03/2024")), QDate(2024, 3, 5));
    EXPECT_EQ(StrToDateBR(U(" 5/3/2024 ")), QDate(2024, 3, 5));
    EXPECT_EQ(StrToDateBR(U("29/02/2024")), QDate(2024, 2, 29));
    // A day that does not exist is refused and not carried into the next month: 31/02/2024 does
    // not become a date in March. An ISO date or a missing year is refused too.
    for (const char* invalida : {"31/02/2024", "29/02/2023", "2024-03-05", "", "aa/bb/cccc", "05/13/2024", "05/03"})
        EXPECT_FALSE(StrToDateBR(U(invalida)).isValid()) << invalida;

    // Only year and month count, not the day: January 31 to February 1 is 1, and the first and
    // last day of one month give 0. November 2023 to February 2024 is 12 + 2 - 11 = 3, and a final
    // date in an earlier month gives a negative count.
    struct Caso { QDate ini, fim; int meses; };
    const Caso casos[] = {
        {QDate(2024, 1, 31), QDate(2024, 1, 1), 0},
        {QDate(2024, 1, 31), QDate(2024, 2, 1), 1},
        {QDate(2023, 11, 15), QDate(2024, 2, 10), 3},
        {QDate(2024, 3, 1), QDate(2024, 1, 31), -2},
        {QDate(2020, 1, 1), QDate(2024, 12, 31), 59},
    };
    for (const auto& c : casos)
        EXPECT_EQ(MesesEntreDataInicialEFinal(c.ini, c.fim), c.meses) << c.ini.toString().toStdString();
}

TEST(Texto, RelogioInjetavel)
{
    // The destructor runs however the test is left, so the fixed clock cannot reach the tests that
    // run after it.
    struct Restaurar { ~Restaurar() { SetRelogio(nullptr); } } restaurar;
    const QDateTime fixo(QDate(2024, 3, 5), QTime(14, 7, 9));
    // The lambda holds its own copy of the moment, so the installed clock does not refer to a
    // local variable of this test.
    SetRelogio([fixo] { return fixo; });
    EXPECT_EQ(Now(), fixo);
    EXPECT_EQ(Date(), QDate(2024, 3, 5));

    SetRelogio(nullptr);
    // The two readings happen at different moments, so a gap of up to five seconds is accepted.
    EXPECT_LE(qAbs(Now().secsTo(QDateTime::currentDateTime())), 5);
}
