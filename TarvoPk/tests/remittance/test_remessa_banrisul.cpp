// Banrisul CNAB 400: the remittance records with the trailer's total and
// the return. Expected records are written by hand from the layout's
// positions.
#include "ApoioTesteRemessa400.h"
#include "remittance/TarvoRemDestBANRISUL400_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include <functional>

using namespace apoio_remessa400;

namespace {

// Fixture for the Banrisul tests. It sets up cash account 7 and supplies a valid title row and a
// full set of options, so a test states only what differs from them. The remittance tests pass
// these through Remeter and check the records by their 1-based positions; the return fixture below
// derives from it to reuse the same account.
class Banrisul400Teste : public TnTesteRemessa400 {
protected:
    void SetUp() override
    {
        TnTesteRemessa400::SetUp();
        // Cash account 7 is of bank 41, agency 1234. The return tests tie their receivables to
        // this 7, and the file number is read from the same row, so the code must stay the same in
        // all of them.
        Conta(7, 41, 1234, 98765);
    }
    static TnRegistroRemessa LinhaBanrisul()
    {
        TnRegistroRemessa r = Linha400(41);
        // Ten digits, as many as positions 63-72 hold, so the number appears in the detail record
        // unchanged.
        r.NossoNumero = "0000123438";
        return r;
    }
    static TArgsRemessa400 ArgsBanrisul()
    {
        TArgsRemessa400 a;
        a.Emissao = "08";
        a.Juro = "1";
        a.Multa = "2";
        a.Protesto = "3";
        a.Carteira = "1";
        // The accent is deliberate input: the detail record must carry "Pagavel". The text has 25
        // characters, so 7 blanks complete the 32 positions 73-104.
        a.Mensagem = "Pagável em qualquer banco";
        return a;
    }
};

} // namespace

// Two titles give four records. The second title changes only the document and the amount, which
// makes the trailer's sum differ from any single title's.
TEST_F(Banrisul400Teste, HeaderDetalheETrailerComTotal)
{
    TTarvoRemDestBANRISUL400 d;
    // Acceptance is set on the layout object and not through the arguments; 1 gives the "A"
    // expected at position 150.
    d.SetAceite(1);
    TnRegistroRemessa r2 = LinhaBanrisul();
    r2.NumeroDctoCR = "102";
    r2.ValorCR = Decimal::fromString("50.50");
    const QStringList reg = Remeter(d, {LinhaBanrisul(), r2}, ArgsBanrisul());
    // Header, two details and trailer. It has to be an ASSERT, since the checks below index up to
    // reg[3].
    ASSERT_EQ(reg.size(), 4);
    Conferir(reg[0],
             {{1, 9, "01REMESSA"}, {10, 26, Brancos(17)}, {27, 30, "1234"}, {31, 39, "001234567"}, {40, 46, Brancos(7)},
              {47, 76, "ESCRITORIO ACAO" + Brancos(15)}, {77, 87, "041BANRISUL"}, {88, 94, Brancos(7)},
              {95, 100, "050324"}, {101, 394, Brancos(294)}, {395, 400, "000001"}},
             "header");
    // The ranges run from 1 to 400 without a gap, blanks included, so a field written one place
    // off fails even where nothing else is printed. Amounts are in cents without a separator:
    // 100.00 is 0000000010000 at 127-139.
    Conferir(reg[1],
             {{1, 1, "1"}, {2, 17, Brancos(16)}, {18, 21, "1234"}, {22, 30, "001234567"}, {31, 37, Brancos(7)},
              {38, 62, "101" + Brancos(22)}, {63, 72, "0000123438"}, {73, 104, "Pagavel em qualquer banco" + Brancos(7)},
              {105, 107, Brancos(3)}, {108, 108, "1"}, {109, 110, "01"}, {111, 120, "101       "}, {121, 126, "100324"},
              {127, 139, "0000000010000"}, {140, 142, "041"}, {143, 147, Brancos(5)}, {148, 149, "08"}, {150, 150, "A"},
              {151, 156, "010224"}, {157, 160, "2318"}, {161, 161, "0"}, {162, 173, "000000000300"},
              {174, 218, Brancos(45)}, {219, 220, "02"}, {221, 234, "98765432000110"},
              {235, 269, "CLIENTE ACAO LTDA" + Brancos(18)}, {270, 274, Brancos(5)},
              {275, 314, "RUA DAS FLORES 12 SALA 3" + Brancos(16)}, {315, 321, Brancos(7)}, {322, 326, "02001"},
              {327, 334, "88000100"}, {335, 349, "FLORIANOPOLIS  "}, {350, 351, "SC"}, {352, 369, Brancos(18)},
              {370, 371, "00"}, {372, 394, Brancos(23)}, {395, 400, "000002"}},
             "detalhe");
    // mid counts from 0, so 126 is position 127; the 13 digits are 50.50 in cents.
    EXPECT_EQ(reg[2].mid(126, 13), "0000000005050");
    // The total is 100.00 + 50.50 = 150.50, written 0000000015050, and the last six digits number
    // the trailer as the fourth record.
    Conferir(reg[3],
             {{1, 1, "9"}, {2, 27, Brancos(26)}, {28, 40, "0000000015050"}, {41, 394, Brancos(354)}, {395, 400, "000004"}},
             "trailer");
    EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 7").toInt(), 41);
}

// Each case changes one option of the base arguments and checks the one field that must follow it.
// An option that drives two fields, such as the fine with 157-160 and 322-326, has a case for
// each.
TEST_F(Banrisul400Teste, CamposPorOpcao)
{
    struct TCaso {
        const char* nome;
        std::function<void(TTarvoRemDestBANRISUL400&, TArgsRemessa400&)> preparar;
        // First and last position of the field, counted from 1 and both included.
        int a, b;
        QString esperado;
    };
    using D = TTarvoRemDestBANRISUL400;
    using A = TArgsRemessa400;
    // With the base arguments, 157-160 hold 2318 and 161-173 hold 0 and 300. Without a fine the 18
    // disappears, and protest option 1 turns the 23 into 09. Interest by rate gives the same
    // digits 300 as the base, so only the 1 at position 161 tells the two apart.
    const TCaso casos[] = {
        {"sem multa: instrução", [](D&, A& a) { a.Multa = "0"; }, 157, 160, "23  "},
        {"sem multa: campo da multa", [](D&, A& a) { a.Multa = "0"; }, 322, 326, Brancos(5)},
        {"protesto em 10 dias: instrução", [](D&, A& a) { a.Protesto = "1"; a.ProtestoDias = "10"; }, 157, 160, "0918"},
        {"protesto em 10 dias: os dias", [](D&, A& a) { a.Protesto = "1"; a.ProtestoDias = "10"; }, 370, 371, "10"},
        {"protesto em 0 dias", [](D&, A& a) { a.Protesto = "1"; a.ProtestoDias = "0"; }, 370, 371, "  "},
        {"juro isento", [](D&, A& a) { a.Juro = "3"; }, 161, 173, Brancos(13)},
        {"juro por taxa", [](D&, A& a) { a.Juro = "2"; }, 161, 173, "1000000000300"},
        {"carteira R: sem mensagem", [](D&, A& a) { a.Carteira = "R"; }, 73, 104, Brancos(32)},
        {"carteira R", [](D&, A& a) { a.Carteira = "R"; }, 108, 108, "R"},
        {"cobrança direta: sem nosso número", [](D&, A& a) { a.Emissao = "04"; }, 63, 72, Brancos(10)},
        {"cobrança direta", [](D&, A& a) { a.Emissao = "04"; }, 148, 149, "04"},
        {"sem aceite", [](D& d, A&) { d.SetAceite(0); }, 150, 150, "N"},
    };
    for (const TCaso& c : casos) {
        // A new layout and new arguments for each case keep one case's option from reaching the
        // next.
        TTarvoRemDestBANRISUL400 d;
        d.SetAceite(1);
        TArgsRemessa400 a = ArgsBanrisul();
        c.preparar(d, a);
        const QStringList reg = Remeter(d, {LinhaBanrisul()}, a);
        ASSERT_EQ(reg.size(), 3) << c.nome;
        // From 1-based inclusive bounds to start and length: 157 to 160 becomes mid(156, 4), in
        // the only detail record, reg[1].
        EXPECT_EQ(reg[1].mid(c.a - 1, c.b - c.a + 1), c.esperado) << c.nome;
    }
    // Protest days that are not a number: refused before the header; no
    // file, the file number unchanged.
    const int antes = Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 7").toInt();
    TTarvoRemDestBANRISUL400 d;
    TArgsRemessa400 a = ArgsBanrisul();
    a.Protesto = "2";
    a.ProtestoDias = "dez";
    EXPECT_EQ(MensagemDe([&] { Remeter(d, {LinhaBanrisul()}, a); }), "Dias de protesto 'dez' não é um número.");
    EXPECT_FALSE(QFileInfo::exists(Caminho("remessa.txt")));
    EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 7").toInt(), antes);
}

namespace {

// Builds return lines by position for the reading tests. Receivables are matched through the
// our-number of the detail line, so each test first creates them with Receber on cash account 7.
class RetornoBanrisul400Teste : public Banrisul400Teste {
protected:
    static QString Header() { return LinhaRetorno({{1, "02RETORNO"}, {77, "041"}}); }
    // The paid amount is 13 digits in cents at position 254 and the date at 111 is fixed at
    // 15/03/2024. Further fields go in as pairs of 1-based position and text.
    static QString Detalhe(const QString& nosso, const QString& ocorrencia, const QString& pago,
                           std::initializer_list<std::pair<int, QString>> outros = {})
    {
        QString l = LinhaRetorno({{1, "1"}, {63, nosso}, {109, ocorrencia}, {111, "150324"}, {254, pago}});
        // Replaces as many characters as the text has, so the fields behind it stay in place as
        // long as the text ends within the line.
        for (const auto& [p, t] : outros) l.replace(p - 1, t.size(), t);
        return l;
    }
    static QString Trailer() { return LinhaRetorno({{1, "9"}}); }
};

} // namespace

TEST_F(RetornoBanrisul400Teste, ArquivoDeExemploDoBanrisul)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 1}, {"CODIGOCAIXACONTA", 7}});
    auto& d = Ler(std::make_unique<TTarvoRemDestBANRISUL400>(), Exemplo("banrisul.ret"));
    // Our-number 1 at 63-72, occurrence 02: found, not posted.
    EXPECT_EQ(Status(d), QList<int>{3});
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    EXPECT_TRUE(m_mensagens.contains("banrisul.ret, linha 2: ocorrência 02 do documento 101 não é liquidação; não baixado."))
        << m_mensagens.join("\n").toStdString();
}

// Four detail lines for three receivables. Amounts above and below the title, a line that posts
// nothing and two ways of padding the our-number are read from a single file.
TEST_F(RetornoBanrisul400Teste, LiquidacoesEDevolucao)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 1234}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 1235}, {"CODIGOCAIXACONTA", 7}});
    Receber("103", "100.00", {{"NOSSONUMERO", 1236}, {"CODIGOCAIXACONTA", 7}});
    // The our-number comes padded with blanks for 1234 and with zeros for the later 1235; both
    // must find their receivable. The line of occurrence 09 must not stop the later payment of the
    // same title with 08.
    auto& d = Ler(std::make_unique<TTarvoRemDestBANRISUL400>(),
                  Arquivo("banrisul_mao.ret",
                          {Header(),
                           // paid above: interest
                           Detalhe("      1234", "06", "0000000010200", {{176, "0000000000180"}}),
                           // devolution: no row
                           Detalhe("      1235", "09", "0000000010000"),
                           // paid short with a discount
                           Detalhe("0000001235", "08", "0000000009000", {{241, "0000000000300"}}),
                           Detalhe("0000001236", "25", "0000000010000"), Trailer()}));
    // Three rows for four details: occurrence 09 leaves no row at all, unlike occurrence 02 in the
    // sample file, which leaves one with status 3.
    EXPECT_EQ(Status(d), (QList<int>{0, 0, 0}));
    QVariantMap r = Recebido("101", 1);
    // 102.00 was paid on a title of 100.00: the title's amount stays in VALOR and the 2.00 above
    // it goes to JURO. The fee of 1.80 comes from position 176.
    EXPECT_EQ(r.value("VALOR").toString(), "100.00");
    EXPECT_EQ(r.value("JURO").toString(), "2.00");
    EXPECT_EQ(r.value("TARIFA").toString(), "1.80");
    EXPECT_EQ(r.value("DATA").toDate(), QDate(2024, 3, 15));
    r = Recebido("102", 1);
    // A short payment keeps the paid 90.00 in VALOR. DESCONTO takes the 3.00 of the line, not the
    // whole difference of 10.00.
    EXPECT_EQ(r.value("VALOR").toString(), "90.00");
    EXPECT_EQ(r.value("DESCONTO").toString(), "3.00");
    EXPECT_EQ(Recebido("103", 1).value("VALOR").toString(), "100.00");
    // The layout tables must give this class for 23, on the return side and, together with bank
    // 41, on the remittance side. The created object lives only until the end of the statement, so
    // its pointer is compared and not kept.
    EXPECT_NE(dynamic_cast<TTarvoRemDestBANRISUL400*>(TarvoLeiautesRemessa::CriarDestinoRetorno(23).get()), nullptr);
    EXPECT_NE(dynamic_cast<TTarvoRemDestBANRISUL400*>(TarvoLeiautesRemessa::CriarDestinoRemessa(23, 41).get()), nullptr);
}

TEST_F(RetornoBanrisul400Teste, PagoAbaixoDoTituloSomaAbatimentoAoDesconto)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 1234}, {"CODIGOCAIXACONTA", 7}});
    Ler(std::make_unique<TTarvoRemDestBANRISUL400>(),
        Arquivo("banrisul_abat.ret",
                {Header(),
                 // 90.00 paid on 100.00, discount 3.00 and abatement 2.00
                 Detalhe("0000001234", "06", "0000000009000", {{228, "0000000000200"}, {241, "0000000000300"}}),
                 Trailer()}));
    const QVariantMap r = Recebido("101", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "90.00");
    // 3.00 of discount plus 2.00 of abatement. Together with the 90.00 paid that makes 95.00; the
    // missing 5.00 goes to no other field checked here, and interest stays zero.
    EXPECT_EQ(r.value("DESCONTO").toString(), "5.00");
    EXPECT_EQ(r.value("JURO").toString(), "0.00");
}
