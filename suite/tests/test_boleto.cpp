// Boleto routines and the free fields of the banks. Expected values come
// from the banks' published rules and FEBRABAN's layout (worked by hand),
// never from the routines under test.
#include <gtest/gtest.h>
#include "boleto/nBoleto.h"
#include "core/nExceptions.h"
#include "nTestes.h"

namespace {

TnEntradaBoleto EntradaBoletoTeste(const QString& banco)
{
    TnEntradaBoleto e;
    e.B = banco;
    e.F = QStringLiteral("1016");
    e.V = QStringLiteral("0000123456");
    e.AgenciaBruta = QStringLiteral("57");
    e.A = QStringLiteral("0057");
    e.C = QStringLiteral("12345");
    e.D = QStringLiteral("7");
    e.P = QStringLiteral("3");
    e.G = QStringLiteral("3");
    e.K = QStringLiteral("1234567");
    e.Q = QStringLiteral("1234567");
    e.Carteira = 11;
    e.N = 42;
    e.E = QDate(2024, 5, 2);
    e.R = QDate(2025, 3, 10);
    e.Hoje = QDate(2025, 1, 15);
    return e;
}

// Modulo 11 of the barcode by FEBRABAN, written apart from the routines.
QString DVBarraFebraban(const QString& cb43)
{
    int soma = 0, peso = 2;
    for (int i = cb43.size() - 1; i >= 0; --i) {
        soma += cb43[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int dv = 11 - soma % 11;
    return QString::number(dv == 0 || dv == 10 || dv == 11 ? 1 : dv);
}

TEST(BoletoFator, AmbasAsRegrasEOReinicioDe2025)
{
    struct Caso { const char* banco; QDate data; const char* fator; };
    const Caso casos[] = {
        {"341", QDate(2000, 7, 3), "1000"}, {"341", QDate(2025, 2, 21), "9999"}, {"341", QDate(2025, 2, 22), "1000"},
        {"341", QDate(2025, 3, 15), "1021"}, {"001", QDate(1997, 10, 7), "0000"}, {"001", QDate(1990, 1, 1), "0000"},
    };
    for (const char* banco : {"237", "748", "756", "341", "104"}) {
        EXPECT_EQ(CalcularFatorVencimento(QString::fromLatin1(banco), QDate(2000, 7, 3)), "1000") << banco;
        EXPECT_EQ(CalcularFatorVencimento(QString::fromLatin1(banco), QDate(2025, 2, 21)), "9999") << banco;
        EXPECT_EQ(CalcularFatorVencimento(QString::fromLatin1(banco), QDate(2025, 2, 22)), "1000") << banco;
        EXPECT_EQ(CalcularFatorVencimento(QString::fromLatin1(banco), QDate(2025, 3, 15)), "1021") << banco;
    }
    for (const Caso& c : casos)
        EXPECT_EQ(CalcularFatorVencimento(QString::fromLatin1(c.banco), c.data), QString::fromLatin1(c.fator))
            << c.banco << " " << c.data.toString().toStdString();
}

TEST(BoletoValor, CentavosEmDezDigitos)
{
    // The amount rounded to cents (half away from zero), ten digits; a value
    // of eleven digits in cents, or below zero, has no field.
    struct Caso { const char* valor; bool ok; const char* campo; };
    const Caso casos[] = {
        {"250.00", true, "0000025000"},
        {"0", true, "0000000000"},
        {"99999999.99", true, "9999999999"},
        {"0.005", true, "0000000001"},
        {"12.344", true, "0000001234"},
        {"-0.004", true, "0000000000"},
        {"100000000.00", false, ""},
        {"99999999.995", false, ""},
        {"1844674407.38", false, ""},
        {"-1.00", false, ""},
    };
    for (const Caso& c : casos) {
        QString v = QStringLiteral("x");
        EXPECT_EQ(ValorCodigoBarra(Decimal::fromString(QString::fromLatin1(c.valor)), v), c.ok) << c.valor;
        if (c.ok) {
            EXPECT_EQ(v, QString::fromLatin1(c.campo)) << c.valor;
        }
    }
}

TEST(BoletoDigitos, RotinasPelasRegrasPublicadas)
{
    // Bradesco's manual: wallet 19, number 00000000002, digit 8.
    EXPECT_EQ(GerarNossoNumero(237, QStringLiteral("19"), QStringLiteral("2"), false, 0, QDate(), 0, 0),
              "19/00000000002-8");
    // Bradesco: remainder 1 gives "P", remainder 0 gives "0".
    EXPECT_EQ(CalcularDVNossoNumeroUNIPRIME(QStringLiteral("0900000000002")), "P");
    EXPECT_EQ(CalcularDVNossoNumeroUNIPRIME(QStringLiteral("0900000000007")), "0");
    // Banrisul's manual: number 00009194, control digits 38.
    QString d1, d2;
    EXPECT_EQ(M11NossoNumeroBANRISUL(QStringLiteral("00009194"), d1, d2), "38");
    EXPECT_EQ(d1, "3");
    EXPECT_EQ(d2, "8");
    // Modulo 10 of the digitable line (Itaú's worked example) and of its
    // agency/account digit.
    EXPECT_EQ(M10LinhaDigitavel(QStringLiteral("341910912")), "3");
    EXPECT_EQ(M10LinhaDigitavel(QStringLiteral("005712345")), "7");
    // CEF: 77 mod 11 = 0, 11 above 9 gives 0.
    EXPECT_EQ(M11NossoNumeroCEF(QStringLiteral("123456")), "0");
    EXPECT_EQ(CompletarCodigoCedenteCEF(QStringLiteral("123456")), "123456-0");
    EXPECT_EQ(CompletarCodigoCedenteCEF(QStringLiteral("12345678901234")), "12345678901234");
    EXPECT_TRUE(EhCodigoBeneficiario7DigitosCEF(QStringLiteral("1234567-8")));
    EXPECT_FALSE(EhCodigoBeneficiario7DigitosCEF(QStringLiteral("123456-0")));
    // Barcode digit: sum remainder 0, 1 or 10 gives 1; with the raw flag
    // the remainder itself.
    EXPECT_EQ(M11CodigoBarra(QStringLiteral("0"), false), "1");
    EXPECT_EQ(M11CodigoBarra(QStringLiteral("5"), true), "10");
    EXPECT_EQ(M11CodigoBarra(QStringLiteral("5"), false), "1");
    EXPECT_EQ(M11CodigoBarra(QStringLiteral("4"), false), "3");
    EXPECT_NE(MensagemDe([] { M11CodigoBarra(QStringLiteral("12a"), false); }), QStringLiteral("<nada foi lançado>"));
}

TEST(BoletoItau, CasoTrabalhado)
{
    TnEntradaBoleto e = EntradaBoletoTeste(QStringLiteral("341"));
    e.Carteira = 109;
    e.N = 12345678;
    TnRegrasBoleto regras;
    const TnBoletoMontado m = regras.Montar(e);
    ASSERT_TRUE(m.Construido);
    EXPECT_EQ(m.CampoLivre, "1091234567800057123457000");
    EXPECT_EQ(m.CodigoBarra, "34191101600001234561091234567800057123457000");
    EXPECT_EQ(m.LinhaDigitavel, "34191.09123 34567.800056 71234.570001 1 10160000123456");
    EXPECT_EQ(m.LinhaDigitavel.size(), 54);
    EXPECT_EQ(m.NossoNumero, "12345678-0");
    EXPECT_EQ(m.Carteira, "109");
}

TEST(BoletoItau, CarteirasSeguidasNaMesmaExecucao)
{
    // One run's rules asked for several wallets and collection codes in a
    // row: each boleto has its own. Wallet 126 takes the digit of the
    // wallet and number alone (126 12345678: sum 45, digit 5); 109 that of
    // agency, account, wallet and number.
    struct Caso { const char* banco; int carteira; int cobranca; const char* nosso; const char* carteiraTexto; };
    const Caso casos[] = {
        {"341", 109, 7, "12345678-0", "109"}, {"341", 126, 7, "12345678-5", "126"}, {"341", 109, 7, "12345678-0", "109"},
        {"756", 1, 1, "", "001-001"},         {"756", 1, 2, "", "001-002"},         {"756", 3, 2, "", "003-002"},
    };
    TnRegrasBoleto regras;
    for (const Caso& c : casos) {
        TnEntradaBoleto e = EntradaBoletoTeste(QString::fromLatin1(c.banco));
        e.Carteira = c.carteira;
        e.Cobranca = c.cobranca;
        e.N = 12345678;
        const TnBoletoMontado m = regras.Montar(e);
        ASSERT_TRUE(m.Construido) << c.banco << "/" << c.carteira;
        if (*c.nosso) {
            EXPECT_EQ(m.NossoNumero, QString::fromLatin1(c.nosso)) << c.carteira;
        }
        EXPECT_EQ(m.Carteira, QString::fromLatin1(c.carteiraTexto)) << c.banco << "/" << c.carteira << "/" << c.cobranca;
    }
}

TEST(BoletoBancos, TodosOsCodigosDao25E44)
{
    struct Caso { const char* banco; int tipo; };
    const Caso casos[] = {{"001", 1}, {"004", 1}, {"008", 1}, {"033", 1}, {"351", 1}, {"353", 1}, {"027", 1},
                          {"027", 336}, {"041", 1}, {"084", 1}, {"085", 1}, {"091", 1}, {"136", 1}, {"104", 1},
                          {"237", 1}, {"275", 1}, {"356", 1}, {"341", 1}, {"389", 1}, {"399", 1}, {"399", 2},
                          {"409", 1}, {"409", 2}, {"422", 1}, {"748", 1}, {"748", 336}, {"756", 1}};
    for (const Caso& c : casos) {
        TnEntradaBoleto e = EntradaBoletoTeste(QString::fromLatin1(c.banco));
        e.TipoCobranca = c.tipo;
        if (e.B == QStringLiteral("104")) e.K = CompletarCodigoCedenteCEF(e.K);
        TnRegrasBoleto regras;
        const TnBoletoMontado m = regras.Montar(e);
        ASSERT_TRUE(m.Construido) << c.banco << "/" << c.tipo;
        EXPECT_EQ(m.CampoLivre.size(), 25) << c.banco;
        EXPECT_EQ(m.CodigoBarra.size(), 44) << c.banco;
        EXPECT_EQ(m.CodigoBarra.left(3), e.B) << c.banco;
        EXPECT_EQ(m.CodigoBarra.mid(3, 1), "9") << c.banco;
        EXPECT_EQ(m.CodigoBarra.mid(5, 4), e.F) << c.banco;
        EXPECT_EQ(m.CodigoBarra.mid(9, 10), e.V) << c.banco;
        EXPECT_EQ(m.CodigoBarra.mid(19), m.CampoLivre) << c.banco;
        if (e.B != QStringLiteral("409") && e.B != QStringLiteral("084")) {
            EXPECT_EQ(m.CodigoBarra.mid(4, 1), DVBarraFebraban(m.CodigoBarra.left(4) + m.CodigoBarra.mid(5))) << c.banco;
        }
        EXPECT_EQ(m.LinhaDigitavel.size(), 54) << c.banco;
        EXPECT_FALSE(m.NossoNumero.isEmpty()) << c.banco;
    }
    // Unlisted banks and collection types build nothing.
    for (const Caso& c : {Caso{"999", 1}, Caso{"409", 336}, Caso{"027", 2}, Caso{"399", 336}, Caso{"000", 1}}) {
        TnEntradaBoleto e = EntradaBoletoTeste(QString::fromLatin1(c.banco));
        e.TipoCobranca = c.tipo;
        TnRegrasBoleto regras;
        const TnBoletoMontado m = regras.Montar(e);
        EXPECT_FALSE(m.Construido) << c.banco << "/" << c.tipo;
        EXPECT_TRUE(m.CodigoBarra.isEmpty() && m.LinhaDigitavel.isEmpty() && m.NossoNumero.isEmpty()) << c.banco;
    }
}

TEST(BoletoBancos, UnibancoCodigoELinha)
{
    // Our-number 0000000042: 4x3 + 2x2 = 16, 160 mod 11 = 6; its second
    // digit over "1" + 00000000426: 39, 390 mod 11 = 5. Barcode: the 43
    // digits weigh 526, 5260 mod 11 = 2. Fields of the line (modulo 10):
    // 409904250 sums 39, 3100057300 sums 19, 0000004265 sums 15.
    TnEntradaBoleto e = EntradaBoletoTeste(QStringLiteral("409"));
    const TnBoletoMontado m = TnRegrasBoleto().Montar(e);
    ASSERT_TRUE(m.Construido);
    EXPECT_EQ(m.CampoLivre, "04" "250310" "0057" "3" "00000000426" "5");
    EXPECT_EQ(m.CodigoBarra, "4099" "2" "1016" "0000123456" "0425031000573000000004265");
    EXPECT_EQ(m.LinhaDigitavel, "40990.42501 31000.573001 00000.042655 2 10160000123456");
}

TEST(BoletoBancos, TextosForaDeFormaSaoRecusados)
{
    // A factor, value, agency or account that cannot make the 44 digits is
    // refused, never printed.
    struct Caso { const char* banco; const char* campo; const char* valor; };
    const Caso casos[] = {{"341", "F", "101"},     {"341", "V", "00001234a6"}, {"001", "F", "10a6"},
                          {"409", "V", "000012345"}, {"341", "A", "057"},       {"341", "C", "12a45"},
                          {"341", "A", "0a57"}};
    for (const Caso& c : casos) {
        TnEntradaBoleto e = EntradaBoletoTeste(QString::fromLatin1(c.banco));
        const QString v = QString::fromLatin1(c.valor);
        switch (c.campo[0]) {
        case 'F': e.F = v; break;
        case 'V': e.V = v; break;
        case 'A': e.A = v; break;
        default: e.C = v; break;
        }
        EXPECT_NE(MensagemDe([&e] { TnRegrasBoleto().Montar(e); }), QStringLiteral("<nada foi lançado>"))
            << c.banco << " " << c.campo << "=" << c.valor;
    }
}

TEST(BoletoBancos, CasosDeBorda)
{
    TnRegrasBoleto regras;
    // 001, agreement of seven digits: "000000", the 17-digit our-number, wallet.
    TnEntradaBoleto bb = EntradaBoletoTeste(QStringLiteral("001"));
    bb.Carteira = 17;
    bb.K = QStringLiteral("00012345");
    EXPECT_EQ(regras.Montar(bb).CampoLivre, "000000" "1234567" "0000000042" "17");
    // Six digits: the first 11 of the our-number, agency, beneficiary code's first 8, wallet.
    bb.Q = QStringLiteral("123456");
    const TnBoletoMontado bb6 = regras.Montar(bb);
    EXPECT_EQ(bb6.CampoLivre, "123456" "00042" "0057" "00012345" "17");
    EXPECT_EQ(bb6.NossoNumero.left(11), "12345600042");
    EXPECT_TRUE(regras.Mensagens.isEmpty());
    // An agreement out of range warns once per run, at level 2.
    bb.Q = QStringLiteral("12345");
    regras.Montar(bb);
    regras.Montar(bb);
    ASSERT_EQ(regras.Mensagens.size(), 1);
    EXPECT_EQ(regras.Mensagens[0].first, 2);
    EXPECT_EQ(regras.Mensagens[0].second, TnRegrasBoleto::MsgConvenioBB());

    // 033: wallet 101 by name, wallet 5 as "05".
    TnEntradaBoleto st = EntradaBoletoTeste(QStringLiteral("033"));
    st.Carteira = 101;
    EXPECT_EQ(TnRegrasBoleto().Montar(st).Carteira, "Cobrança Simples ECR");
    st.Carteira = 5;
    const TnBoletoMontado st5 = TnRegrasBoleto().Montar(st);
    EXPECT_EQ(st5.Carteira, "05");
    EXPECT_EQ(st5.CampoLivre, "9" "1234567" "0000000000426" "0" "005");

    // 104: six-digit code completed by "-" and its digit.
    TnEntradaBoleto cef = EntradaBoletoTeste(QStringLiteral("104"));
    cef.K = CompletarCodigoCedenteCEF(QStringLiteral("123456"));
    cef.Carteira = 12;
    TnRegrasBoleto rc;
    const TnBoletoMontado c12 = rc.Montar(cef);
    EXPECT_EQ(c12.Carteira, "RG");
    EXPECT_TRUE(c12.NossoNumero.startsWith(QStringLiteral("14"))) << c12.NossoNumero.toStdString();
    // Beneficiary 1234560, "000", type 1, "000", "4", "000000042", digit.
    EXPECT_EQ(c12.CampoLivre.left(24), "1234560" "000" "1" "000" "4" "000000042");
    cef.Carteira = 14;
    const TnBoletoMontado c14 = rc.Montar(cef);
    EXPECT_EQ(c14.Carteira, "SR");
    EXPECT_TRUE(c14.NossoNumero.startsWith(QStringLiteral("24")));
    EXPECT_EQ(c14.CampoLivre.left(24), "1234560" "000" "2" "000" "4" "000000042");
    EXPECT_TRUE(rc.Mensagens.isEmpty());
    // Warnings on the first receivable only: no agreement (2), wallet (1).
    cef.Q.clear();
    cef.Carteira = 13;
    TnRegrasBoleto rc2;
    rc2.Montar(cef);
    rc2.Montar(cef);
    ASSERT_EQ(rc2.Mensagens.size(), 2);
    EXPECT_EQ(rc2.Mensagens[0], qMakePair(2, TnRegrasBoleto::MsgSemConvenio()));
    EXPECT_EQ(rc2.Mensagens[1], qMakePair(1, TnRegrasBoleto::MsgCarteiraCEF()));

    // 237 with correspondent 237, issue in 2024, prefix 7.
    TnEntradaBoleto br = EntradaBoletoTeste(QStringLiteral("237"));
    br.Carteira = 9;
    br.CodigoBancoCorrespondente = 237;
    br.PrefixoNossoNumero = QStringLiteral("7");
    EXPECT_EQ(TnRegrasBoleto().Montar(br).CampoLivre, "0057" "09" "24" "007" "000042" "0012345" "0");

    // 748: type 1 begins "31", 336 "11"; a raw remainder of 1 gives 0.
    TnEntradaBoleto sc = EntradaBoletoTeste(QStringLiteral("748"));
    sc.AgenciaBruta = QStringLiteral("123");
    sc.P = QStringLiteral("45");
    sc.K = QStringLiteral("67890");
    sc.N = 1;
    const TnBoletoMontado s1 = TnRegrasBoleto().Montar(sc);
    EXPECT_EQ(s1.CampoLivre, "312520000130123456789010" "0");
    EXPECT_EQ(s1.NossoNumero, "25/200001-3");
    sc.TipoCobranca = 336;
    EXPECT_TRUE(TnRegrasBoleto().Montar(sc).CampoLivre.startsWith(QStringLiteral("11")));

    // 422: "7", agency of four and its digit, account of eight and its digit.
    TnEntradaBoleto sf = EntradaBoletoTeste(QStringLiteral("422"));
    EXPECT_EQ(TnRegrasBoleto().Montar(sf).CampoLivre.left(15), "7" "0057" "3" "00012345" "7");

    // 084: each receivable's digit from its own barcode.
    TnEntradaBoleto up = EntradaBoletoTeste(QStringLiteral("084"));
    TnRegrasBoleto ru;
    const TnBoletoMontado u1 = ru.Montar(up);
    up.V = QStringLiteral("0000000100");
    up.N = 43;
    const TnBoletoMontado u2 = ru.Montar(up);
    EXPECT_EQ(u1.CodigoBarra.mid(4, 1), DVBarraFebraban(u1.CodigoBarra.left(4) + u1.CodigoBarra.mid(5)));
    EXPECT_EQ(u2.CodigoBarra.mid(4, 1), DVBarraFebraban(u2.CodigoBarra.left(4) + u2.CodigoBarra.mid(5)));
    EXPECT_NE(u1.CodigoBarra, u2.CodigoBarra);

    // 027 direct collection without agreement warns once per run.
    TnEntradaBoleto be = EntradaBoletoTeste(QStringLiteral("027"));
    be.TipoCobranca = 336;
    be.Q.clear();
    TnRegrasBoleto rb;
    rb.Montar(be);
    rb.Montar(be);
    ASSERT_EQ(rb.Mensagens.size(), 1);
    EXPECT_EQ(rb.Mensagens[0].first, 2);

    // 756: wallet text, and the our-number's digit after its separator.
    TnEntradaBoleto sb = EntradaBoletoTeste(QStringLiteral("756"));
    sb.Carteira = 1;
    sb.Cobranca = 1;
    const TnBoletoMontado s756 = TnRegrasBoleto().Montar(sb);
    EXPECT_EQ(s756.Carteira, "001-001");
    EXPECT_EQ(s756.CampoLivre.left(14), "1" "0057" "01" "1234567");
    EXPECT_EQ(s756.CampoLivre.right(3), "001");
}

} // namespace

TEST(BoletoDigitos, NossoNumeroBradescoPorCarteiraENumero)
{
    // Modulo 11 with weights 2 to 7 from the right over wallet + our-number:
    // 1900000000002 sums 2x1 + 7x9 + 2x2 = 69, remainder 3, digit 8;
    // 0900000000002 sums 67, remainder 1, "P"; 0900000000007 sums 77,
    // remainder 0, "0"; 0600000000010 sums 6x7 + 1x3 = 45, remainder 1, "P";
    // 0900000000001 sums 65, remainder 10, digit 1.
    const struct {
        const char* texto;
        const char* digito;
    } casos[] = {{"1900000000002", "8"}, {"0900000000002", "P"}, {"0900000000007", "0"}, {"0600000000010", "P"},
                 {"0900000000001", "1"}};
    for (const auto& c : casos)
        EXPECT_EQ(M11NossoNumeroBRA(QString::fromLatin1(c.texto)), QString::fromLatin1(c.digito)) << c.texto;
    EXPECT_TRUE(MensagemDe([] { M11NossoNumeroBRA(QStringLiteral("19/0000000002")); }).contains("M11NossoNumeroBRA"));
}

TEST(BoletoDigitos, FormasDoNossoNumeroQueOsLeiautesLeem)
{
    // Bancoob/Sicoob: seven digits, "-", one digit (the remittance takes the
    // digits before "-" and the first character after it).
    const QString sicoob = GerarNossoNumero(756, QStringLiteral("30690000012345"), QStringLiteral("12"), false, 0, QDate(), 0, 0);
    ASSERT_EQ(sicoob.size(), 9);
    EXPECT_EQ(sicoob.left(8), "0000012-");
    EXPECT_TRUE(sicoob.at(8).isDigit());
    // CEF: ten digits, "-", the modulo-11 digit of those ten.
    const QString cef = GerarNossoNumero(104, QStringLiteral("1"), QStringLiteral("123"), false, 0, QDate(), 0, 0);
    EXPECT_EQ(cef, "0000000123-" + M11NossoNumeroCEF(QStringLiteral("0000000123")));
    // CEF's remittance number "9" + nine digits (weights 2 to 9 from the
    // right): 9000000123 sums 3x2 + 2x3 + 1x4 + 9x3 = 43, remainder 10,
    // digit 1.
    EXPECT_EQ(M11NossoNumeroCEF(QStringLiteral("9000000123")), "1");
}
