// Bancoob/Sicoob CNAB 400: the remittance records and the return in its two
// line forms. Expected records are written by hand from the layout's
// positions.
#include "ApoioTesteRemessa400.h"
#include "remittance/TarvoRemDestBANCOOB400_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include <functional>

using namespace apoio_remessa400;

namespace {

// Checks the 400-position Bancoob records in both directions against one cash account and one
// agency row. Going out, a title row and its options pass through the destination, and the records
// it writes are compared by 1-based positions. Coming in, hand-built lines pass through the same
// destination class, and the tests look at the rows it lists, its messages and what reached
// CONTARECEBIDA. The return fixture derives from this one, so both directions share account 7.
// Titles must be stored before a return is read, since its lines are matched to them by
// our-number.
class Bancoob400Teste : public TnTesteRemessa400 {
protected:
    void SetUp() override
    {
        TnTesteRemessa400::SetUp();
        // Account 7 is bank 756, agency 1234, number 98765. The return lines repeat this agency
        // and number, so changing them here makes the reader pass over those lines.
        Conta(7, 756, 1234, 98765);
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 756}, {"NOMEBANCO", "BANCOOB"}});
        // Lines of return form A carry no agency digit, so the 5 that the form A test finds in its
        // row comes from here.
        Inserir("AGENCIA", {{"CODIGOAGENCIABANC", 1}, {"CODIGOBANCO", 756}, {"NUMEROAGENCIA", 1234}, {"DIGITOAGENCIA", "5"}});
    }
    TArgsRemessa400 Args() const
    {
        // These values give the detail 030000 for interest, 020000 for the fine and 10 days of
        // protest. The option cases start from them and change one thing each.
        TArgsRemessa400 a;
        a.Emissao = "2";
        a.Juro = "2";
        a.Multa = "2";
        a.Protesto = "1";
        a.ProtestoDias = "10";
        return a;
    }
};

} // namespace

TEST_F(Bancoob400Teste, HeaderDetalheETrailer)
{
    TTarvoRemDestBANCOOB400 d;
    TnRegistroRemessa r = Linha400(756);
    // The dash is dropped and the number padded to 12 digits, so 63-74 hold 000000012345.
    r.NossoNumero = "1234-5";
    QByteArray bytes;
    const QStringList reg = Remeter(d, {r}, Args(), &bytes);
    ASSERT_EQ(reg.size(), 3);
    // "COBRANÇA": the Ç is one byte of Windows-1252.
    EXPECT_EQ(quint8(bytes.at(17)), 0xC7);
    // The literal is cut after \xC7 because a hexadecimal escape takes in every hex digit that
    // follows, and the A would become part of it.
    EXPECT_EQ(bytes.left(19), QByteArray("01REMESSA01COBRAN\xC7" "A"));
    // Latin-1 turns each byte into one character, so positions still match despite the Ç.
    Conferir(QString::fromLatin1(bytes.left(400)),
             {{20, 26, Brancos(7)}, {27, 30, "1234"}, {31, 31, "5"}, {32, 39, "00123456"}, {40, 40, "7"},
              {41, 46, Brancos(6)}, {47, 76, "ESCRITORIO ACAO" + Brancos(15)}, {77, 94, "756BANCOOBCED" + Brancos(5)},
              {95, 100, "050324"}, {101, 107, "0000001"}, {108, 394, Brancos(287)}, {395, 400, "000001"}},
             "header");
    // Amounts are in cents, so 100.00 fills 127-139 as 0000000010000. The rates at 161-172 have
    // four decimals, so 020000 is 2 %. The record number at 395-400 counts the header too, which
    // makes the first detail 000002.
    Conferir(reg[1],
             {{1, 1, "1"}, {2, 3, "01"}, {4, 17, "12345678000195"}, {18, 21, "1234"}, {22, 22, "5"},
              {23, 30, "00098765"}, {31, 31, "4"}, {32, 37, "000000"}, {38, 62, Brancos(25)},
              {63, 74, "000000012345"}, {75, 76, "01"}, {77, 78, "00"}, {79, 85, Brancos(7)}, {86, 101, Zeros(16)},
              {102, 105, Brancos(4)}, {106, 106, "2"}, {107, 107, "0"}, {108, 108, "1"}, {109, 110, "01"},
              {111, 120, "101       "}, {121, 126, "100324"}, {127, 139, "0000000010000"}, {140, 142, "756"},
              {143, 146, "1234"}, {147, 147, "5"}, {148, 149, "01"}, {150, 150, "0"}, {151, 156, "010224"},
              {157, 160, "0000"}, {161, 166, "030000"}, {167, 172, "020000"}, {173, 173, "2"}, {174, 192, Zeros(19)},
              {193, 193, "9"}, {194, 218, Zeros(25)}, {219, 220, "02"}, {221, 234, "98765432000110"},
              {235, 274, "CLIENTE ACAO LTDA" + Brancos(23)}, {275, 311, "RUA DAS FLORES 12" + Brancos(20)},
              {312, 326, "CENTRO" + Brancos(9)}, {327, 334, "88000100"}, {335, 349, "FLORIANOPOLIS  "},
              {350, 351, "SC"}, {352, 391, Brancos(40)}, {392, 393, "10"}, {394, 394, " "}, {395, 400, "000002"}},
             "detalhe");
    Conferir(reg[2], {{1, 1, "9"}, {2, 394, Brancos(393)}, {395, 400, "000003"}}, "trailer");
    // The header carries "0000001"; the account's file number still rises.
    EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 7").toInt(), 41);
}

TEST_F(Bancoob400Teste, CamposPorOpcao)
{
    struct TCaso {
        const char* nome;
        // Destination, row and options come by reference, so a case can change whichever of them
        // its field depends on before the file is written.
        std::function<void(TTarvoRemDestBANCOOB400&, TnRegistroRemessa&, TArgsRemessa400&)> preparar;
        int registro; // 0 header, 1 detail
        // First and last position, 1-based and both included.
        int a, b;
        QString esperado;
    };
    // A rate of 2.50 becomes 025000. A beneficiary code without its digit, 98765, is padded to
    // eight digits and gets 0 at position 40, giving 000987650.
    const TCaso casos[] = {
        {"juro 2 a 2,5 %",
         [](TTarvoRemDestBANCOOB400&, TnRegistroRemessa& r, TArgsRemessa400&) { r.TaxaJuroConta = Decimal::fromString("2.50"); },
         1, 161, 166, "025000"},
        {"juro isento", [](TTarvoRemDestBANCOOB400&, TnRegistroRemessa&, TArgsRemessa400& a) { a.Juro = "3"; }, 1, 161, 166,
         "000000"},
        {"sem multa", [](TTarvoRemDestBANCOOB400&, TnRegistroRemessa&, TArgsRemessa400& a) { a.Multa = "0"; }, 1, 167, 172,
         "000000"},
        {"sem protesto", [](TTarvoRemDestBANCOOB400&, TnRegistroRemessa&, TArgsRemessa400& a) { a.Protesto = "3"; }, 1, 392,
         393, "00"},
        {"cedente sem dígito",
         [](TTarvoRemDestBANCOOB400&, TnRegistroRemessa& r, TArgsRemessa400&) { r.CodigoCedente = "98765"; }, 0, 32, 40,
         "000987650"},
        {"ocorrência 02",
         [](TTarvoRemDestBANCOOB400& d, TnRegistroRemessa&, TArgsRemessa400&) { d.SetIdentificacaoOcorrencia("02"); }, 1,
         109, 110, "02"},
    };
    for (const TCaso& c : casos) {
        // A new destination for each case keeps what one case sets on it, such as occurrence 02,
        // out of the next.
        TTarvoRemDestBANCOOB400 d;
        TnRegistroRemessa r = Linha400(756);
        TArgsRemessa400 a = Args();
        c.preparar(d, r, a);
        const QStringList reg = Remeter(d, {r}, a);
        ASSERT_EQ(reg.size(), 3) << c.nome;
        // Positions 161 to 166, for example, become mid(160, 6).
        EXPECT_EQ(reg[c.registro].mid(c.a - 1, c.b - c.a + 1), c.esperado) << c.nome;
    }
}

TEST_F(Bancoob400Teste, NossoNumeroDaOrigemNaFormaDigitosTracoDigito)
{
    // Through the origin with the client issuing the boleto: the stored
    // number 1234 gives "0001234-d", written as 0000001234 and its digit.
    Receber("101", "100.00", {{"NOSSONUMERO", 1234}, {"CODIGOCAIXACONTA", 7}});
    TnOrigemRemessa origem;
    TTarvoRemDestBANCOOB400 destino;
    // Declared after the origin and the destination, whose addresses it is given, so it is
    // destroyed before them.
    TnGerenteRemessa g;
    const QString caminho = Caminho("origem.txt");
    g.SetParametros({{"pCodigoEscrit", "1"}, {"pContaCaixa", "7"}, {"pCaminhoArquivo", caminho}, {"pEmissaoBoleto", "2"},
                     {"pJuro", "3"}, {"pMulta", "0"}, {"pProtesto", "3"}, {"pTipoCobranca", "1"}});
    g.SetOrigem(&origem);
    g.SetDestino(&destino);
    g.Executar();
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = f.readAll().split('\n');
    // A final line break leaves an empty piece after the split, so the count is a minimum.
    ASSERT_GE(linhas.size(), 3);
    const QString detalhe = QString::fromLatin1(linhas[1]);
    // Index 62 is position 63: eleven digits of the number, then its check digit at position 74.
    // That digit is tested only for being one, not for its value.
    EXPECT_EQ(detalhe.mid(62, 11), "00000001234");
    EXPECT_TRUE(detalhe.at(73).isDigit());
}

namespace {

// Builds return files for account 7. The two headers differ only from position 32 on, where form B
// has the beneficiary code and form A zeros. A detail must go under the header of its own form,
// because the same fields sit at different positions in each.
class RetornoBancoob400Teste : public Bancoob400Teste {
protected:
    static QString HeaderB() { return LinhaRetorno({{1, "02RETORNO01COBRANCA"}, {32, "00123456"}, {77, "756"}}); }
    static QString HeaderA() { return LinhaRetorno({{1, "02RETORNO01COBRANCA"}, {32, "0000000"}, {77, "756"}}); }
    // Form B: agency 18-21 and digit 22, account 23-30 and digit 31,
    // our-number 63-73.
    static QString DetalheB(const QString& nosso, const QString& ocorrencia, const QString& pago,
                            std::initializer_list<std::pair<int, QString>> outros = {})
    {
        QString l = LinhaRetorno({{1, "1"}, {18, "1234"}, {22, "5"}, {23, "00098765"}, {31, "4"}, {63, nosso},
                                  {109, ocorrencia}, {111, "150324"}, {254, pago}});
        // Applied last, so a test can overwrite a default, as 9999 at 18 does to the agency. Each
        // text replaces as many characters as it has, which keeps the later positions in place.
        for (const auto& [p, t] : outros) l.replace(p - 1, t.size(), t);
        return l;
    }
    static QString Trailer() { return LinhaRetorno({{1, "9"}}); }
};

} // namespace

TEST_F(RetornoBancoob400Teste, FormaBComTarifaMultaEJuros)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 1234}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 1235}, {"CODIGOCAIXACONTA", 7}});
    Receber("103", "100.00", {{"NOSSONUMERO", 1236}, {"CODIGOCAIXACONTA", 7}});
    auto& d = Ler(std::make_unique<TTarvoRemDestBANCOOB400>(),
                  Arquivo("formab.ret",
                          {HeaderB(),
                           // paid 105.00 with fee 1.50, fine 2.00, interest 3.00
                           DetalheB("00000001234", "06", "0000000010500",
                                    {{182, "0000150"}, {189, "0000000000200"}, {267, "0000000000300"}}),
                           DetalheB("00000001235", "09", "0000000010000"), DetalheB("00000001235", "10", "0000000010000"),
                           DetalheB("00000001235", "14", "0000000000000"), DetalheB("00000001235", "02", "0000000010000"),
                           DetalheB("00000009999", "06", "0000000010000"),
                           // an agency no cash account has: the line is passed over
                           DetalheB("00000001236", "06", "0000000010000", {{18, "9999"}}), Trailer()}));
    // 09, 10 and a paid amount of 0 add no row; 02 and an unknown number are
    // rows not posted.
    EXPECT_EQ(Status(d), (QList<int>{0, 3, 3}));
    // 105.00 paid less 3.00 interest and 2.00 fine leaves the title's 100.00. The fee of 1.50 is
    // recorded apart and does not lower the value.
    const QVariantMap r = Recebido("101", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "100.00");
    EXPECT_EQ(r.value("JURO").toString(), "3.00");
    EXPECT_EQ(r.value("MULTA").toString(), "2.00");
    EXPECT_EQ(r.value("TARIFA").toString(), "1.50");
    EXPECT_EQ(r.value("DATA").toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(r.value("CONTA").toInt(), 7);
    EXPECT_EQ(Contar("CONTARECEBIDA"), 1);
    EXPECT_TRUE(m_mensagens.contains("formab.ret, linha 6: ocorrência 02 do documento 102 não é liquidação; não baixado."))
        << m_mensagens.join("\n").toStdString();
    EXPECT_EQ(CampoLinha(d, 3, "NossoNumero").toString(), "00000009999");
}

TEST_F(RetornoBancoob400Teste, FormaAComDigitoDaAgenciaDaTabela)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 1234}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 1235}, {"CODIGOCAIXACONTA", 7}});
    // Form A: agency 21-24, account 25-33 and digit 34, our-number 71-77.
    auto detalheA = [](const QString& nosso, const QString& pago) {
        // Nines stand where form B has its our-number, and 7.00 where it has its interest. Reading
        // this line by form B's positions would miss the title or report the wrong interest.
        return LinhaRetorno({{1, "1"}, {21, "1234"}, {25, "000098765"}, {34, "4"}, {63, "99999999999"}, {71, nosso},
                             {109, "05"}, {111, "150324"}, {254, pago}, {267, "0000000000700"}});
    };
    auto& d = Ler(std::make_unique<TTarvoRemDestBANCOOB400>(),
                  Arquivo("formaa.ret", {HeaderA(), detalheA("0001234", "0000000010500"),
                                         detalheA("0001235", "0000000008000"), Trailer()}));
    EXPECT_EQ(Status(d), (QList<int>{0, 0}));
    EXPECT_EQ(CampoLinha(d, 1, "DigitoAgencia").toString(), "5");
    // Form A carries no interest: what is paid above the title is interest.
    QVariantMap r = Recebido("101", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "100.00");
    // 105.00 less the title's 100.00, not the 7.00 placed at 267.
    EXPECT_EQ(r.value("JURO").toString(), "5.00");
    // Paid short: the amount paid is received, the rest stays open.
    r = Recebido("102", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "80.00");
    // The missing 20.00 is not turned into a discount, which is why the title ends with status 2.
    EXPECT_EQ(r.value("DESCONTO").toString(), "0.00");
    EXPECT_EQ(Valor("select STATUSCR from CONTARECEBER where NUMERODCTOCR = '102'").toInt(), 2);
}

TEST_F(RetornoBancoob400Teste, ArquivoDeOutroBancoECampoInvalido)
{
    QString h = HeaderB();
    // Index 76 is position 77, so bank 756 becomes 237 and the header alone gets the file refused.
    h.replace(76, 3, "237");
    EXPECT_EQ(MensagemDe([&] { Ler(std::make_unique<TTarvoRemDestBANCOOB400>(), Arquivo("outro.ret", {h, Trailer()})); }),
              "Arquivo Inválido!");
    Receber("101", "100.00", {{"NOSSONUMERO", 1234}, {"CODIGOCAIXACONTA", 7}});
    const QString c = Arquivo("invalido.ret", {HeaderB(), DetalheB("00000001234", "06", "0000000010000"),
                                               DetalheB("0000000A235", "06", "0000000010000"), Trailer()});
    EXPECT_EQ(MensagemDe([&] { Ler(std::make_unique<TTarvoRemDestBANCOOB400>(), c); }),
              "invalido.ret, linha 3: campo nosso número (posições 63-73) inválido: '0000000A235'");
    // The good line before the bad one leaves no receipt either: one unreadable field keeps the
    // whole file from being posted.
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    EXPECT_TRUE(TarvoLeiautesRemessa::DestinoDisponivel("TTarvoRemDestBANCOOB400"));
    // The temporary owner lives until the end of the statement, so the pointer can be compared
    // with null here but not kept.
    EXPECT_NE(dynamic_cast<TTarvoRemDestBANCOOB400*>(TarvoLeiautesRemessa::CriarDestinoRetorno(13).get()), nullptr);
    EXPECT_NE(dynamic_cast<TTarvoRemDestBANCOOB400*>(TarvoLeiautesRemessa::CriarDestinoRemessa(30, 756).get()), nullptr);
}
