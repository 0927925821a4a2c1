// Bradesco CNAB 400: the remittance records of layouts 15, 16 and 35 and
// the return. Expected records are written by hand from the layout's
// positions.
#include "ApoioTesteRemessa400.h"
#include "remittance/TarvoRemDestBRADESCO_U.h"
#include "remittance/TarvoRemDestBANCOOB400_U.h"
#include "remittance/TarvoRemDestBANRISUL400_U.h"
#include "remittance/TarvoRemDestCEF400_U.h"
#include "remittance/TarvoRemDestITAU400_U.h"
#include "remittance/TarvoValoresLeiautes400_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include <functional>

using namespace apoio_remessa400;

namespace {

// Every test of this file's fixtures starts with cash account 7 at bank 237, agency 1234, account
// 98765. The remittance tests expect those numbers zero-filled in the detail (01234 at 25-29,
// 0098765 at 30-36), and the return lines carry them at the same positions so that the reader
// finds the account.
class Bradesco400Teste : public TnTesteRemessa400 {
protected:
    void SetUp() override
    {
        TnTesteRemessa400::SetUp();
        Conta(7, 237, 1234, 98765);
    }
    // Only the part after the slash reaches the our-number field: 71-81 get 00000000002 and 82
    // gets the digit 8. The wallet at 22-24 agrees with the arguments' Carteira, so a test that
    // changes one changes the other too.
    static TnRegistroRemessa LinhaBradesco()
    {
        TnRegistroRemessa r = Linha400(237);
        // The boleto's form of the our-number: wallet/number-digit.
        r.NossoNumero = "19/00000000002-8";
        return r;
    }
    // Each option can be traced to the detail: Carteira 19 becomes 019 at 22-24, Emissao 2 is at
    // 93, Especie 12 at 148-149, and ProtestoDias 5 gives 0605 at 157-160. The accented message
    // checks two rules at once, since it comes out in plain capitals and cut to the twelve
    // positions 315-326.
    static TArgsRemessa400 ArgsBradesco()
    {
        TArgsRemessa400 a;
        a.Carteira = "19";
        a.Emissao = "2";
        a.Juro = "1";
        a.Multa = "2";
        a.Protesto = "1";
        a.ProtestoDias = "5";
        a.Especie = "12";
        a.Mensagem = "Mensagem do título";
        return a;
    }
};

} // namespace

// Two titles make four records, numbered 1 to 4 at 395-400 with header and trailer counted. The
// header and the first detail are compared over all 400 positions.
TEST_F(Bradesco400Teste, DoisTitulosNoLeiaute15)
{
    TTarvoRemDestBRADESCO d;
    d.SetLeiaute(15);
    TnRegistroRemessa r2 = LinhaBradesco();
    r2.NumeroDctoCR = "102";
    const QStringList reg = Remeter(d, {LinhaBradesco(), r2}, ArgsBradesco());
    // The size is asserted, not just expected, because the indexing below would run past a shorter
    // list.
    ASSERT_EQ(reg.size(), 4);
    // Each entry gives the first and last position, counted from 1 and both included, and the text
    // between them. The entries follow each other without a gap, so a stray character anywhere in
    // the record is caught.
    Conferir(reg[0],
             {{1, 11, "01REMESSA01"}, {12, 26, "COBRANCA       "}, {27, 46, "00000000000001234567"},
              {47, 76, "ESCRITORIO ACAO" + Brancos(15)}, {77, 79, "237"}, {80, 94, "BRADESCO       "},
              {95, 100, "050324"}, {101, 108, Brancos(8)}, {109, 110, "MX"}, {111, 117, "0000040"},
              {118, 394, Brancos(277)}, {395, 400, "000001"}},
             "header");
    // Amounts are in cents without a separator: 100.00 is 0000000010000 at 127-139. Positions
    // 335-394 stay blank in layout 15, while layouts 16 and 35 put a guarantor there, as the table
    // of cases below checks.
    Conferir(reg[1],
             {{1, 1, "1"}, {2, 20, Brancos(19)}, {21, 21, "0"}, {22, 24, "019"}, {25, 29, "01234"}, {30, 36, "0098765"},
              {37, 37, "4"}, {38, 62, Zeros(25)}, {63, 65, "000"}, {66, 66, "2"}, {67, 70, "0200"},
              {71, 81, "00000000002"}, {82, 82, "8"}, {83, 92, Zeros(10)}, {93, 93, "2"}, {94, 108, Brancos(15)},
              {109, 110, "01"}, {111, 120, "       101"}, {121, 126, "100324"}, {127, 139, "0000000010000"},
              {140, 147, "00000000"}, {148, 149, "12"}, {150, 150, "N"}, {151, 156, "010224"}, {157, 160, "0605"},
              // 100.00 at 3 % a month: 0.10 a day
              {161, 173, "0000000000010"}, {174, 218, Zeros(45)}, {219, 220, "02"}, {221, 234, "98765432000110"},
              {235, 274, "CLIENTE ACAO LTDA" + Brancos(23)}, {275, 314, "RUA DAS FLORES 12 SALA 3" + Brancos(16)},
              {315, 326, "MENSAGEM DO "}, {327, 334, "88000100"}, {335, 394, Brancos(60)}, {395, 400, "000002"}},
             "detalhe");
    // The second detail is checked only where it must differ from the first: its sequence number
    // and its document number, which is aligned to the right in ten positions.
    EXPECT_EQ(reg[2].right(6), "000003");
    EXPECT_EQ(reg[2].mid(110, 10), "       102");
    Conferir(reg[3], {{1, 1, "9"}, {2, 394, Brancos(393)}, {395, 400, "000004"}}, "trailer");
    // The header carried 40, the number held before the run, and the account now holds 41 for the
    // next file. It rises once for the file, not once for each title.
    EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 7").toInt(), 41);
}

// Each case changes one thing in an otherwise standard run and compares one slice of one record,
// so a failure points at a single rule.
TEST_F(Bradesco400Teste, CamposPorLeiauteEOpcao)
{
    // Account 8 differs from account 7 in description and file number, so the cases can tell which
    // account a header field was taken from.
    Conta(8, 237, 1234, 98765, {{"DESCRCAIXACONTA", "Conta Cobrança SC"}, {"NUMEROARQREM", 70}});
    // One row of the table. The function preparar receives the destination, the title and the
    // arguments just before the run; a and b are the first and last position of the slice, counted
    // from 1.
    struct TCaso {
        const char* nome;
        std::function<void(TTarvoRemDestBRADESCO&, TnRegistroRemessa&, TArgsRemessa400&)> preparar;
        int registro; // 0 header, 1 detail
        int a, b;
        QString esperado;
    };
    using D = TTarvoRemDestBRADESCO;
    using R = TnRegistroRemessa;
    using A = TArgsRemessa400;
    // Cases that set no layout run on the class's default. A protest option that cannot be read
    // counts as no protest and gives 0000. A fixed fine puts 1 at 66 and zeros at 67-70, where the
    // percentage gives 20200. Interest by rate writes the 3 % itself as 300, where the daily form
    // writes 10 cents.
    const TCaso casos[] = {
        {"leiaute 35: nosso número no controle", [](D& d, R&, A&) { d.SetLeiaute(35); }, 1, 38, 62,
         Brancos(14) + "00000000002"},
        {"leiaute 35: o escritório como avalista", [](D& d, R&, A&) { d.SetLeiaute(35); }, 1, 335, 394,
         "011222333000181" + Brancos(2) + "ESCRITORIO ACAO" + Brancos(28)},
        {"leiaute 35: o nome da conta no header",
         [](D& d, R& r, A&) {
             // Here the title, not the arguments, names account 8, and only the header name
             // follows it. The run still belongs to the arguments' account, so account 8 keeps
             // file number 70 for the last case. The 17 letters of the plain, capital description
             // are filled to 30 positions.
             d.SetLeiaute(35);
             r.CodigoCaixaConta = 8;
         },
         0, 47, 76, "CONTA COBRANCA SC" + Brancos(13)},
        {"leiaute 16: o pagador como avalista", [](D& d, R&, A&) { d.SetLeiaute(16); }, 1, 335, 394,
         "098765432000110" + Brancos(2) + "CLIENTE ACAO LTDA" + Brancos(26)},
        {"leiaute 16: ocorrência do parâmetro",
         [](D& d, R&, A&) {
             // Layout 16 writes the occurrence it was given, where the layout 15 detail above has
             // 01.
             d.SetLeiaute(16);
             d.SetIdentificacaoOcorrencia("02");
         },
         1, 109, 110, "02"},
        {"sem protesto", [](D&, R&, A& a) { a.Protesto = "3"; }, 1, 157, 160, "0000"},
        {"protesto ilegível", [](D&, R&, A& a) { a.Protesto = "x"; }, 1, 157, 160, "0000"},
        {"multa de valor fixo", [](D&, R&, A& a) { a.Multa = "1"; }, 1, 66, 70, "10000"},
        {"juro por taxa", [](D&, R&, A& a) { a.Juro = "2"; }, 1, 161, 173, "0000000000300"},
        {"sem número no endereço", [](D&, R& r, A&) { r.NumEnderCliente = 0; }, 1, 275, 314,
         "RUA DAS FLORES SN SALA 3" + Brancos(16)},
        {"sem complemento, o bairro", [](D&, R& r, A&) { r.ComplEnderCliente = ""; }, 1, 275, 314,
         "RUA DAS FLORES 12 CENTRO" + Brancos(16)},
        {"dígito P do nosso número", [](D&, R& r, A& a) { a.Carteira = "09"; r.NossoNumero = "09/00000000002-P"; }, 1,
         71, 82, "00000000002P"},
        {"número do arquivo da conta do processo", [](D&, R&, A& a) { a.CaixaConta = 8; }, 0, 111, 117, "0000070"},
    };
    // Destination, title and arguments are built anew for each case, so no change carries over to
    // the next. Only the accounts' file numbers go on rising between cases.
    for (const TCaso& c : casos) {
        TTarvoRemDestBRADESCO d;
        TnRegistroRemessa r = LinhaBradesco();
        TArgsRemessa400 a = ArgsBradesco();
        c.preparar(d, r, a);
        const QStringList reg = Remeter(d, {r}, a);
        ASSERT_EQ(reg.size(), 3) << c.nome;
        // Turns positions counted from 1 into an offset and a length: 71 to 82 becomes offset 70,
        // length 12, the eleven digits and the P.
        EXPECT_EQ(reg[c.registro].mid(c.a - 1, c.b - c.a + 1), c.esperado) << c.nome;
    }
    // The file number is the run's cash account's: only the last run
    // raised account 8.
    EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 8").toInt(), 71);
}

// A null file number counts as zero: the header shows seven zeros and the account then holds 0 + 1
// = 1.
TEST_F(Bradesco400Teste, NumeroDoArquivoNuloEscreveZerosEGuardaUm)
{
    ExecutarOutroDesktop("update CAIXACONTA set NUMEROARQREM = NULL where CODIGOCAIXACONTA = 7");
    TTarvoRemDestBRADESCO d;
    const QStringList reg = Remeter(d, {LinhaBradesco()}, ArgsBradesco());
    ASSERT_FALSE(reg.isEmpty());
    EXPECT_EQ(reg[0].mid(110, 7), "0000000");
    EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 7").toInt(), 1);
}

namespace {

// Adds builders for return lines to the account 7 set up by the base fixture. Positions are given
// as in the layout, counted from 1.
class RetornoBradesco400Teste : public Bradesco400Teste {
protected:
    static QString Header() { return LinhaRetorno({{1, "02RETORNO01COBRANCA"}, {77, "237"}}); }
    // Agency 25-29, account 30-36, our-number 71-81, credit date 296-301.
    static QString Detalhe(const QString& nosso, const QString& ocorrencia, const QString& pago,
                           std::initializer_list<std::pair<int, QString>> outros = {})
    {
        // The occurrence date (15 March, at 111) and the credit date (18 March, at 296) differ on
        // purpose: the tests below can then show that the receipt is dated by the credit.
        QString l = LinhaRetorno({{1, "1"}, {25, "01234"}, {30, "0098765"}, {37, "4"}, {71, nosso}, {109, ocorrencia},
                                  {111, "150324"}, {254, pago}, {296, "180324"}});
        // The extra fields are laid over the finished line, so they can also replace a default, as
        // six blanks at 296 remove the credit date. Each text replaces as many characters as it
        // has, which keeps the line's length.
        for (const auto& [p, t] : outros) l.replace(p - 1, t.size(), t);
        return l;
    }
    static QString Trailer() { return LinhaRetorno({{1, "9"}}); }
};

} // namespace

TEST_F(RetornoBradesco400Teste, ArquivoDeExemploDoBradesco)
{
    // The agency and account named inside the sample file; without this account the whole file is
    // refused, as the next test shows.
    Conta(9, 237, 1420, 16910);
    Receber("A09", "5.00", {{"NOSSONUMERO", 9}, {"CODIGOCAIXACONTA", 9}});
    for (int n = 18; n <= 22; ++n)
        Receber(QStringLiteral("A%1").arg(n), "0.02", {{"NOSSONUMERO", n}, {"CODIGOCAIXACONTA", 9}});
    // The date lies before the sample's credit date of 13 April 2012.
    EmitidasEm(QDate(2012, 1, 2));
    const QString exemplo = Exemplo("bradesco.ret");
    // Stops here with the full path if the sample is absent, before the reader is tried.
    ASSERT_TRUE(QFileInfo::exists(exemplo)) << exemplo.toStdString();
    auto& d = Ler(std::make_unique<TTarvoRemDestBRADESCO>(), exemplo);
    // Line 2 (occurrence 02, nothing paid) is not posted; line 3 (06) and
    // lines 4 to 8 (17) are.
    EXPECT_EQ(Status(d), (QList<int>{3, 0, 0, 0, 0, 0, 0}));
    const QVariantMap r = Recebido("A09", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "5.00");
    EXPECT_EQ(r.value("DATA").toDate(), QDate(2012, 4, 13));
    EXPECT_EQ(r.value("CONTA").toInt(), 9);
    EXPECT_TRUE(Recebido("A09", 2).isEmpty());
    for (int n = 18; n <= 22; ++n) EXPECT_EQ(Recebido(QStringLiteral("A%1").arg(n), 1).value("VALOR").toString(), "0.02") << n;
    // One receipt for A09 and one for each of A18 to A22.
    EXPECT_EQ(Contar("CONTARECEBIDA"), 6);
}

// The title itself exists, but on account 7, which is not the account the file names. The refusal
// covers the whole file, so no line may leave a receipt behind.
TEST_F(RetornoBradesco400Teste, SemContaDoBancoNadaEBaixado)
{
    // The sample names agency 1420, account 16910: no such cash account.
    Receber("A09", "5.00", {{"NOSSONUMERO", 9}, {"CODIGOCAIXACONTA", 7}});
    EXPECT_EQ(MensagemDe([&] { Ler(std::make_unique<TTarvoRemDestBRADESCO>(), Exemplo("bradesco.ret")); }),
              "bradesco.ret, linha 2: nenhuma conta caixa do banco 237, agência 1420, conta 16910. "
              "Nenhum recebimento do arquivo foi gerado.");
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
}

// Follows the money of a payment above the title and of one below it, then the refusal of a
// liquidation that lacks its credit date. Document 104 is kept for that second part.
TEST_F(RetornoBradesco400Teste, ValoresPagosEOcorrencias)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 1}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 2}, {"CODIGOCAIXACONTA", 7}});
    Receber("103", "100.00", {{"NOSSONUMERO", 3}, {"CODIGOCAIXACONTA", 7}});
    Receber("104", "100.00", {{"NOSSONUMERO", 4}, {"CODIGOCAIXACONTA", 7}});
    auto& d = Ler(std::make_unique<TTarvoRemDestBRADESCO>(),
                  Arquivo("valores.ret",
                          {Header(),
                           // above the title: the excess is interest
                           Detalhe("00000000001", "06", "0000000010350", {{267, "0000000000100"}}),
                           // short, with abatement 10.00 and discount 5.00
                           Detalhe("00000000002", "15", "0000000008000",
                                   {{228, "0000000001000"}, {241, "0000000000500"}}),
                           // not a liquidation
                           Detalhe("00000000003", "02", "0000000010000"), Trailer()}));
    // One status for each detail in file order: 0 for a posted line, 3 for one left unposted.
    EXPECT_EQ(Status(d), (QList<int>{0, 0, 3}));
    QVariantMap r = Recebido("101", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "100.00");
    // 103.50 paid less the title's 100.00 gives 3.50; the 1.00 at position 267 is not added to it.
    EXPECT_EQ(r.value("JURO").toString(), "3.50");
    EXPECT_EQ(r.value("DATA").toDate(), QDate(2024, 3, 18));
    r = Recebido("102", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "80.00");
    // Abatement and discount are stored as one sum, 10.00 + 5.00. With the 80.00 paid they settle
    // 95.00 of the title's 100.00.
    EXPECT_EQ(r.value("DESCONTO").toString(), "15.00");
    // 5.00 stays open.
    EXPECT_EQ(Valor("select STATUSCR from CONTARECEBER where NUMERODCTOCR = '102'").toInt(), 2);
    EXPECT_TRUE(m_mensagens.contains("valores.ret, linha 4: ocorrência 02 do documento 103 não é liquidação; não baixado."))
        << m_mensagens.join("\n").toStdString();
    EXPECT_EQ(Contar("CONTARECEBIDA"), 2);
    // A liquidation without its credit date refuses the file, naming the
    // field; with the run's date it is read, and left unposted as the layout
    // matches only a line that carries its credit date.
    const QString semData = Arquivo("semdata.ret", {Header(), Detalhe("00000000004", "06", "0000000010000", {{296, "      "}}),
                                                    Trailer()});
    EXPECT_EQ(MensagemDe([&] { Ler(std::make_unique<TTarvoRemDestBRADESCO>(), semData); }),
              "semdata.ret, linha 2: campo data de crédito (posições 296-301) sem data na liquidação (ocorrência 06): "
              "'      '");
    auto& comData = Ler(std::make_unique<TTarvoRemDestBRADESCO>(), semData, {{"pDataBaixa", QDate(2024, 3, 20)}});
    EXPECT_EQ(Status(comData), QList<int>{3});
    EXPECT_EQ(Contar("CONTARECEBIDA"), 2);
    // A dynamic_cast to another class gives null, so these lines check which class the factory
    // builds for each layout number.
    EXPECT_NE(dynamic_cast<TTarvoRemDestBRADESCO*>(TarvoLeiautesRemessa::CriarDestinoRetorno(15).get()), nullptr);
    for (int leiaute : {15, 16, 35})
        EXPECT_NE(dynamic_cast<TTarvoRemDestBRADESCO*>(TarvoLeiautesRemessa::CriarDestinoRemessa(leiaute, 237).get()), nullptr);
}

// Needs no database, hence no fixture. All parameters are offered to every layout, and the
// expectations show which ones each layout takes.
TEST(ValoresLeiautes400, OQueOsProcessosEntregamACadaLeiaute)
{
    const QVariantMap p{{"pIdentificacaoOcorrencia", "09"}, {"pDiaCobrancaMulta", "3"}, {"pAceite", "1"},
                        {"pImportarTarifa", "1"}};
    // A name that is not in the map yields an empty string, not an error.
    const auto parametro = [&p](const char* nome) { return p.value(QString::fromLatin1(nome)).toString(); };
    TTarvoRemDestBANCOOB400 bancoob;
    TarvoValoresLeiautes400::EntregarRemessa(bancoob, 13, parametro);
    EXPECT_EQ(bancoob.IdentificacaoOcorrencia(), "09");
    // Only layout 16 takes the occurrence 09; 15 and 35 stay at 01 although the same parameter is
    // offered.
    for (const auto& [leiaute, ocorrencia] : {std::pair{15, "01"}, std::pair{16, "09"}, std::pair{35, "01"}}) {
        TTarvoRemDestBRADESCO bradesco;
        TarvoValoresLeiautes400::EntregarRemessa(bradesco, leiaute, parametro);
        EXPECT_EQ(bradesco.Leiaute(), leiaute);
        EXPECT_EQ(bradesco.IdentificacaoOcorrencia(), QString::fromLatin1(ocorrencia)) << leiaute;
    }
    TTarvoRemDestITAU400 itau;
    TarvoValoresLeiautes400::EntregarRemessa(itau, 19, parametro);
    EXPECT_EQ(itau.DiaCobrancaMulta(), 3);
    // The fee option belongs to the return: handing over the remittance values leaves it false,
    // and only EntregarRetorno turns it on.
    EXPECT_FALSE(itau.ImportarTarifa());
    TarvoValoresLeiautes400::EntregarRetorno(itau, parametro);
    EXPECT_TRUE(itau.ImportarTarifa());
    TTarvoRemDestBANRISUL400 banrisul;
    TarvoValoresLeiautes400::EntregarRemessa(banrisul, 23, parametro);
    EXPECT_EQ(banrisul.Aceite(), 1);
    // A layout with nothing to take is left as it is.
    TTarvoRemDestCEF400 cef;
    TarvoValoresLeiautes400::EntregarRemessa(cef, 4, parametro);
    TarvoValoresLeiautes400::EntregarRetorno(cef, parametro);
}
