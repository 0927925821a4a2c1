// CEF CNAB 400: the remittance records (the trailer without line end, each
// title under its own stored our-number) and the return with its SIGCB
// variant. Expected records are written by hand from the layout's
// positions.
#include "ApoioTesteRemessa400.h"
#include "remittance/TarvoRemDestCEF400_U.h"
#include "remittance/TarvoRemDestCEFSIGCB400_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include <functional>

using namespace apoio_remessa400;

namespace {

// The beneficiary code 987654 is what ties a return file to account 7: it matches positions 31-36
// of the return header. The remittance records expect another code, 123456, so the two sources
// cannot be confused.
class Cef400Teste : public TnTesteRemessa400 {
protected:
    void SetUp() override
    {
        TnTesteRemessa400::SetUp();
        Conta(7, 104, 1234, 98765, {{"CODIGOCEDENTE", "987654"}});
    }
    // Only the digits before the dash are sent. The stored digit 4 is not: the record carries the
    // digit worked out over 9000000123, which is 1.
    static TnRegistroRemessa LinhaCef()
    {
        TnRegistroRemessa r = Linha400(104);
        r.NossoNumero = "0000000123-4";
        return r;
    }
    // NossoNumero 500 is a decoy: no record may show it, since each title goes out under its own
    // stored number. ProtestoDias 15 shows up at 390-394 as 01509.
    static TArgsRemessa400 ArgsCef()
    {
        TArgsRemessa400 a;
        a.Juro = "1";
        a.Protesto = "1";
        a.ProtestoDias = "15";
        a.Carteira = "1";
        a.Mensagem = "Mensagem";
        a.NossoNumero = "500";
        return a;
    }
};

} // namespace

// Compares all 400 positions of each record, then the raw bytes, because the line ends cannot be
// seen in the list of records.
TEST_F(Cef400Teste, HeaderDetalheETrailerSemFimDeLinha)
{
    TTarvoRemDestCEF400 d;
    QByteArray bytes;
    const QStringList reg = Remeter(d, {LinhaCef()}, ArgsCef(), &bytes);
    ASSERT_EQ(reg.size(), 3);
    // The file number is in the five positions 390-394 here: the account's 40, before the run
    // raises it.
    Conferir(reg[0],
             {{1, 11, "01REMESSA01"}, {12, 26, "COBRANCA       "}, {27, 42, "123456" + Brancos(10)}, {43, 46, Brancos(4)},
              {47, 76, "ESCRITORIO ACAO" + Brancos(15)}, {77, 79, "104"}, {80, 94, "C ECON FEDERAL "},
              {95, 100, "050324"}, {101, 389, Brancos(289)}, {390, 394, "00040"}, {395, 400, "000001"}},
             "header");
    // "9", the stored number 123 in nine digits, and the modulo-11 digit of
    // 9000000123 (sum 43, remainder 10, digit 1).
    Conferir(reg[1],
             {{1, 1, "1"}, {2, 3, "01"}, {4, 17, "12345678000195"}, {18, 33, "123456" + Brancos(10)}, {34, 35, "  "},
              {36, 37, "00"}, {38, 62, "101" + Brancos(22)}, {63, 73, "90000001231"}, {74, 76, "   "},
              {77, 106, "Mensagem" + Brancos(22)}, {107, 108, "01"}, {109, 110, "01"}, {111, 120, "101       "},
              {121, 126, "100324"}, {127, 139, "0000000010000"}, {140, 142, "104"}, {143, 147, "00000"},
              {148, 149, "01"}, {150, 150, "N"}, {151, 156, "010224"}, {157, 160, "0100"}, {161, 173, "0000000000010"},
              {174, 218, Zeros(45)}, {219, 220, "02"}, {221, 234, "98765432000110"},
              {235, 274, "CLIENTE ACAO LTDA" + Brancos(23)}, {275, 314, "RUA DAS FLORES 12 SALA 3" + Brancos(16)},
              {315, 326, "CENTRO" + Brancos(6)}, {327, 334, "88000100"}, {335, 349, "FLORIANOPOLIS  "},
              {350, 351, "SC"}, {352, 357, "000000"}, {358, 367, "0000000200"}, {368, 389, Brancos(22)},
              {390, 394, "01509"}, {395, 400, "000002"}},
             "detalhe");
    Conferir(reg[2], {{1, 1, "9"}, {2, 394, Brancos(393)}, {395, 400, "000003"}}, "trailer");
    // Header and detail end with CR LF; the file ends with the trailer's
    // last digit.
    EXPECT_EQ(bytes.size(), 3 * 400 + 2 * 2);
    // Offset 400 is the first byte after the header's 400 characters.
    EXPECT_EQ(bytes.mid(400, 2), QByteArray("\r\n"));
    // The last byte is the 3 of sequence 000003, so nothing follows the trailer.
    EXPECT_EQ(bytes.back(), '3');
    EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 7").toInt(), 41);
}

// Guards against numbering the titles by counting on from the first: that would send 124 for the
// second title, not its own 50.
TEST_F(Cef400Teste, CadaTituloComSeuNossoNumeroGuardado)
{
    TTarvoRemDestCEF400 d;
    // The second receivable kept an earlier number (50): it is sent under
    // it, not under the next of a count from the first.
    TnRegistroRemessa r2 = LinhaCef();
    r2.NumeroDctoCR = "102";
    // The stored digit 0 differs from the calculated digit 2, so the check below also shows that
    // the stored one is not copied.
    r2.NossoNumero = "0000000050-0";
    QByteArray bytes;
    const QStringList reg = Remeter(d, {LinhaCef(), r2}, ArgsCef(), &bytes);
    ASSERT_EQ(reg.size(), 4);
    // The sequence starts at the header and runs through the trailer without a break, also with
    // more than one title.
    EXPECT_EQ(reg[0].right(6), "000001");
    EXPECT_EQ(reg[1].right(6), "000002");
    EXPECT_EQ(reg[2].right(6), "000003");
    EXPECT_EQ(reg[3].right(6), "000004");
    EXPECT_EQ(bytes.back(), '4');
    EXPECT_EQ(reg[1].mid(62, 11), "90000001231");
    // 9000000050: sum 5x3 + 9x3 = 42, remainder 9, digit 2.
    EXPECT_EQ(reg[2].mid(62, 11), "90000000502");
}

// The first part covers which number of days goes to 390-394. The second covers refusals, which
// must leave neither a file nor a raised file number.
TEST_F(Cef400Teste, DiasDeProtestoOuBaixaERecusas)
{
    struct TCaso {
        const char* nome;
        std::function<void(TArgsRemessa400&)> preparar;
        const char* esperado; // 390-394
    };
    // Protest days are used when protest is on. With it off, the days of BxaDevolucao count only
    // if that option is 1; with 2 its 30 days are ignored and zeros are written.
    const TCaso casos[] = {
        {"protesto em 15 dias", [](TArgsRemessa400&) {}, "01509"},
        {"sem protesto, baixa em 30 dias",
         [](TArgsRemessa400& a) {
             a.Protesto = "3";
             a.BxaDevolucao = "1";
             a.BxaDevolucaoDias = "30";
         },
         "03009"},
        {"sem protesto nem baixa",
         [](TArgsRemessa400& a) {
             a.Protesto = "3";
             a.BxaDevolucao = "2";
             a.BxaDevolucaoDias = "30";
         },
         "00009"},
    };
    // A new destination and new arguments for each case keep one case's options out of the next.
    for (const TCaso& c : casos) {
        TTarvoRemDestCEF400 d;
        TArgsRemessa400 a = ArgsCef();
        c.preparar(a);
        const QStringList reg = Remeter(d, {LinhaCef()}, a);
        ASSERT_EQ(reg.size(), 3) << c.nome;
        EXPECT_EQ(reg[1].mid(389, 5), QString::fromLatin1(c.esperado)) << c.nome;
    }
    // Read after the runs above, each of which raised the number, so the final comparison concerns
    // the refused runs alone.
    const int antes = Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 7").toInt();
    {
        TTarvoRemDestCEF400 d;
        TArgsRemessa400 a = ArgsCef();
        // Day and month are in range, but February has no 31st, so the date must be checked as a
        // calendar date.
        a.Data = "31/02/2024";
        EXPECT_EQ(MensagemDe([&] { Remeter(d, {LinhaCef()}, a); }), "Data do arquivo de remessa inválida: '31/02/2024'.");
    }
    {
        TTarvoRemDestCEF400 d;
        TnRegistroRemessa r = LinhaCef();
        // Ten digits are one too many: the number field starts with a fixed 9 at 63 and leaves
        // 64-72 for the number. It must be refused, as cutting it would send another title's
        // number.
        r.NossoNumero = "1234567890-1";
        EXPECT_EQ(MensagemDe([&] { Remeter(d, {r}, ArgsCef()); }),
                  "Documento 101: o Nosso Número 1234567890 não cabe nas 9 posições do arquivo.");
    }
    EXPECT_FALSE(QFileInfo::exists(Caminho("remessa.txt")));
    // Both refusals happen without using up a file number.
    EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 7").toInt(), antes);
}

namespace {

// Builds return lines for account 7. The header, not the detail, carries the beneficiary code by
// which the cash account is found.
class RetornoCef400Teste : public Cef400Teste {
protected:
    // Agency 27-30, account 31-35 and digit 36 (31-36 the beneficiary code).
    static QString Header(const QString& cedente = "987654")
    {
        // The default code is that of account 7; a test passes another one to get a file of no
        // known account.
        return LinhaRetorno({{1, "02RETORNO01COBRANCA"}, {27, "1234"}, {31, cedente}, {77, "104"}});
    }
    static QString Detalhe(const QString& nosso, const QString& ocorrencia, const QString& pago,
                           std::initializer_list<std::pair<int, QString>> outros = {})
    {
        // The our-number starts at 63 with its leading 9, so its last eight digits fall on 65-72,
        // where the CEF reader looks. Its check digit at 73 is left to the caller. The only date
        // is the one at 111, and receipts are dated by it.
        QString l = LinhaRetorno({{1, "1"}, {63, nosso}, {109, ocorrencia}, {111, "150324"}, {254, pago}});
        for (const auto& [p, t] : outros) l.replace(p - 1, t.size(), t);
        return l;
    }
    static QString Trailer() { return LinhaRetorno({{1, "9"}}); }
};

} // namespace

TEST_F(RetornoCef400Teste, ArquivoDeExemploDaCef)
{
    // An account with the beneficiary code 999999 and an open title are in place, so the empty
    // result comes from the detail line itself.
    Conta(9, 104, 1111, 99999, {{"CODIGOCEDENTE", "999999"}});
    Receber("101", "100.00", {{"NOSSONUMERO", 1}, {"CODIGOCAIXACONTA", 9}});
    auto& d = Ler(std::make_unique<TTarvoRemDestCEF400>(), Exemplo("cef.ret"));
    // Its one detail (occurrence 02) has no our-number at 65-72: no row.
    EXPECT_TRUE(Status(d).isEmpty());
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
}

TEST_F(RetornoCef400Teste, LiquidacoesOcorrenciasECedente)
{
    // Another century: the return's two-digit years stay in 2000-2099.
    SetRelogio([] { return QDateTime(QDate(2101, 1, 10), QTime(10, 0)); });
    // The stored numbers 123 to 126 match the lines' 9000000123 to 9000000126, because the leading
    // 9 is outside the digits compared.
    Receber("101", "100.00", {{"NOSSONUMERO", 123}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 124}, {"CODIGOCAIXACONTA", 7}});
    Receber("103", "100.00", {{"NOSSONUMERO", 125}, {"CODIGOCAIXACONTA", 7}});
    Receber("104", "100.00", {{"NOSSONUMERO", 126}, {"CODIGOCAIXACONTA", 7}});
    auto& d = Ler(std::make_unique<TTarvoRemDestCEF400>(),
                  Arquivo("cef_mao.ret",
                          {Header(),
                           // above the title, with a fee
                           Detalhe("9000000123", "21", "0000000010400", {{73, "1"}, {176, "0000000000200"}}),
                           // short with abatement and discount
                           Detalhe("9000000124", "22", "0000000009000",
                                   {{228, "0000000000500"}, {241, "0000000000100"}}),
                           Detalhe("9000000125", "02", "0000000010000"),
                           // no our-number at 65-72: passed over
                           Detalhe("90        ", "21", "0000000010000"),
                           // year 25 read as 2025
                           Detalhe("9000000126", "21", "0000000010000", {{111, "010125"}}), Trailer()}));
    // Five details give four statuses: the line without an our-number is left out of the list
    // altogether, while the one with occurrence 02 is listed as unposted.
    EXPECT_EQ(Status(d), (QList<int>{0, 0, 3, 0}));
    // The listed number is the ten digits of 63-72, a dash and the digit of position 73.
    EXPECT_EQ(CampoLinha(d, 1, "NossoNumero").toString(), "9000000123-1");
    QVariantMap r = Recebido("101", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "100.00");
    // 104.00 paid less the title's 100.00. The fee of 2.00 comes from position 176 and is stored
    // on its own, without lowering the value or the interest.
    EXPECT_EQ(r.value("JURO").toString(), "4.00");
    EXPECT_EQ(r.value("TARIFA").toString(), "2.00");
    EXPECT_EQ(r.value("DATA").toDate(), QDate(2024, 3, 15));
    r = Recebido("102", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "90.00");
    // 5.00 of abatement and 1.00 of discount are stored as one sum.
    EXPECT_EQ(r.value("DESCONTO").toString(), "6.00");
    EXPECT_EQ(Recebido("104", 1).value("DATA").toDate(), QDate(2025, 1, 1));
    EXPECT_TRUE(m_mensagens.contains("cef_mao.ret, linha 4: ocorrência 02 do documento 103 não é liquidação; não baixado."))
        << m_mensagens.join("\n").toStdString();

    // A beneficiary code of no cash account: the found titles are passed
    // over; an unknown our-number is still listed.
    auto& d2 = Ler(std::make_unique<TTarvoRemDestCEF400>(),
                   Arquivo("cef_outro.ret", {Header("111111"), Detalhe("9000000125", "21", "0000000010000"),
                                             Detalhe("9000009999", "21", "0000000010000"), Trailer()}));
    // The single row is 9000009999, which matches no title. 9000000125 belongs to document 103 of
    // account 7, but the header names 111111, so it gets no row and no receipt.
    EXPECT_EQ(Status(d2), QList<int>{3});
    EXPECT_TRUE(Recebido("103", 1).isEmpty());
}

// The two readers differ in length: CEF takes the eight characters 65-72, SIGCB the nine of 65-73.
TEST_F(RetornoCef400Teste, NossoNumeroDaLinhaNoCefENoSigcb)
{
    TTarvoRemDestCEF400 cef;
    TTarvoRemDestCEFSIGCB400 sigcb;
    const struct {
        const char* posicoes65a73;
        // Characters that are not digits are dropped and blanks give 0. From ABCDEFGH1 the CEF
        // reader gets no digit and returns 0, while SIGCB reaches the final 1.
        qint64 cef, sigcb;
    } casos[] = {{"123456789", 12345678, 123456789}, {"         ", 0, 0}, {"00000012X", 12, 12}, {"ABCDEFGH1", 0, 1}};
    for (const auto& c : casos) {
        const QString linha = LinhaRetorno({{1, "1"}, {65, QString::fromLatin1(c.posicoes65a73)}});
        EXPECT_EQ(cef.PegarNossoNumeroLinha(linha), c.cef) << c.posicoes65a73;
        EXPECT_EQ(sigcb.PegarNossoNumeroLinha(linha), c.sigcb) << c.posicoes65a73;
    }
    // The SIGCB return finds the title by nine digits.
    Receber("101", "100.00", {{"NOSSONUMERO", 1231}, {"CODIGOCAIXACONTA", 7}});
    auto& d = Ler(std::make_unique<TTarvoRemDestCEFSIGCB400>(),
                  Arquivo("sigcb.ret", {Header(), Detalhe("9000000123", "21", "0000000010000", {{73, "1"}}), Trailer()}));
    EXPECT_EQ(Status(d), QList<int>{0});
    EXPECT_EQ(Recebido("101", 1).value("VALOR").toString(), "100.00");
    EXPECT_NE(dynamic_cast<TTarvoRemDestCEFSIGCB400*>(TarvoLeiautesRemessa::CriarDestinoRetorno(24).get()), nullptr);
    auto cef25 = TarvoLeiautesRemessa::CriarDestinoRetorno(25);
    EXPECT_NE(dynamic_cast<TTarvoRemDestCEF400*>(cef25.get()), nullptr);
    // The cast above would also accept a class derived from TTarvoRemDestCEF400, so this line
    // makes sure that layout 25 does not get the SIGCB reader.
    EXPECT_EQ(dynamic_cast<TTarvoRemDestCEFSIGCB400*>(cef25.get()), nullptr);
    EXPECT_NE(dynamic_cast<TTarvoRemDestCEF400*>(TarvoLeiautesRemessa::CriarDestinoRemessa(4, 104).get()), nullptr);
}
