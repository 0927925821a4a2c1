// Itaú CNAB 400: the remittance records with the fine record and the
// return. Expected records are written by hand from the layout's positions.
#include "ApoioTesteRemessa400.h"
#include "remittance/TarvoRemDestITAU400_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "remittance/TarvoDPGerarRetorno_U.h"
#include "core/nRegistro.h"

using namespace apoio_remessa400;

namespace {

// Fixture with one cash account of bank 341 and default row and arguments. Tests change a copy of
// these defaults, so each difference in the written file can be traced to the field changed.
class Itau400Teste : public TnTesteRemessa400 {
protected:
    void SetUp() override
    {
        TnTesteRemessa400::SetUp();
        Conta(7, 341, 1234, 98765);
    }
    static TnRegistroRemessa LinhaItau()
    {
        TnRegistroRemessa r = Linha400(341);
        // The detail record shows the first eight characters, 00001234, at 63-70; the ninth is
        // left out.
        r.NossoNumero = "000012345";
        return r;
    }
    static TArgsRemessa400 ArgsItau()
    {
        TArgsRemessa400 a;
        a.Carteira = "109";
        a.Juro = "1";
        // With "2" a fine record follows the detail; with "0" there is none, which changes the
        // record count and the sequence numbers after it.
        a.Multa = "2";
        a.BxaDevolucaoDias = "030";
        return a;
    }
};

} // namespace

TEST_F(Itau400Teste, DetalheComRegistroDeMultaContado)
{
    TTarvoRemDestITAU400 d;
    // One day after the due date of 10/03/2024 puts 11032024 in the fine record.
    d.SetDiaCobrancaMulta(1);
    const QStringList reg = Remeter(d, {LinhaItau()}, ArgsItau());
    // Header, detail, fine and trailer. The fine record takes a sequence number of its own, so the
    // trailer is 000004.
    ASSERT_EQ(reg.size(), 4);
    // Positions count from 1 and include both ends. Accents and lower case are kept here, as in
    // "ESCRITÓRIO AÇÃO".
    Conferir(reg[0],
             {{1, 11, "01REMESSA01"}, {12, 26, "COBRANCA       "}, {27, 30, "1234"}, {31, 32, "00"}, {33, 37, "98765"},
              {38, 38, "4"}, {39, 46, Brancos(8)}, {47, 76, "ESCRITÓRIO AÇÃO" + Brancos(15)}, {77, 79, "341"},
              {80, 94, "BANCO ITAU SA  "}, {95, 100, "050324"}, {101, 394, Brancos(294)}, {395, 400, "000001"}},
             "header");
    // Amounts are cents in 13 digits: the title of 100.00 is 10000 and the interest 0.10 is 10.
    // The return period "030" is cut to its last two digits at 392-393.
    Conferir(reg[1],
             {{1, 3, "102"}, {4, 17, "12345678000195"}, {18, 21, "1234"}, {22, 23, "00"}, {24, 28, "98765"},
              {29, 29, "4"}, {30, 33, Brancos(4)}, {34, 37, "0000"}, {38, 62, Brancos(25)}, {63, 70, "00001234"},
              {71, 83, Zeros(13)}, {84, 86, "109"}, {87, 107, Brancos(21)}, {108, 108, "I"}, {109, 110, "01"},
              {111, 120, "101       "}, {121, 126, "100324"}, {127, 139, "0000000010000"}, {140, 142, "341"},
              {143, 147, "00000"}, {148, 149, "01"}, {150, 150, "N"}, {151, 156, "010224"}, {157, 160, "9394"},
              {161, 173, "0000000000010"}, {174, 179, "000000"}, {180, 218, Zeros(39)}, {219, 220, "02"},
              {221, 234, "98765432000110"}, {235, 264, "Cliente Ação Ltda" + Brancos(13)}, {265, 274, Brancos(10)},
              {275, 314, "Ruadas Flores12Sala 3" + Brancos(19)}, {315, 326, "Centro      "}, {327, 334, "88000100"},
              {335, 349, "Florianópolis  "}, {350, 351, "SC"}, {352, 385, Brancos(34)}, {386, 391, "100324"},
              {392, 393, "30"}, {394, 394, " "}, {395, 400, "000002"}},
             "detalhe");
    // Due 10/03/2024, charged one day later, 2 %.
    Conferir(reg[2],
             {{1, 10, "2211032024"}, {11, 23, "0000000000200"}, {24, 394, Brancos(371)}, {395, 400, "000003"}}, "multa");
    Conferir(reg[3], {{1, 1, "9"}, {2, 394, Brancos(393)}, {395, 400, "000004"}}, "trailer");
    // The header has no field for the file number, so its advance is checked in the cash account.
    EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 7").toInt(), 41);
}

TEST_F(Itau400Teste, SemMultaDoisTitulosEPrazos)
{
    TTarvoRemDestITAU400 d;
    TArgsRemessa400 a = ArgsItau();
    a.Multa = "0";
    a.Juro = "3";
    TnRegistroRemessa r2 = LinhaItau();
    r2.NumeroDctoCR = "102";
    const QStringList reg = Remeter(d, {LinhaItau(), r2}, a);
    // Again four records, but now a header, two details and a trailer. The sequence must run on
    // without a gap where the fine record would have been.
    ASSERT_EQ(reg.size(), 4);
    EXPECT_EQ(reg[1].right(6), "000002");
    EXPECT_EQ(reg[2].right(6), "000003");
    EXPECT_EQ(reg[3].right(6), "000004");
    // mid counts from 0, so 160 is position 161, the interest field. Juro "3" leaves it zero.
    EXPECT_EQ(reg[1].mid(160, 13), Zeros(13));

    // The period always fills two digits: a longer text keeps its last two, a shorter one is
    // padded, and a blank or non-numeric one becomes 00.
    const struct {
        const char* dias;
        const char* esperado;
    } prazos[] = {{"030", "30"}, {"5", "05"}, {"", "00"}, {"x", "00"}};
    for (const auto& p : prazos) {
        TTarvoRemDestITAU400 d2;
        TArgsRemessa400 b = ArgsItau();
        b.BxaDevolucaoDias = p.dias;
        const QStringList reg2 = Remeter(d2, {LinhaItau()}, b);
        // The detail at index 1 must exist before it is read.
        ASSERT_GE(reg2.size(), 2);
        EXPECT_EQ(reg2[1].mid(391, 2), QString::fromLatin1(p.esperado)) << p.dias;
    }
}

namespace {

// Adds the return side: builders for header, detail and trailer lines, which the tests join into a
// file with Arquivo and read with Ler.
class RetornoItau400Teste : public Itau400Teste {
protected:
    static QString Header() { return LinhaRetorno({{1, "02RETORNO01COBRANCA"}, {77, "341"}}); }
    // Each detail carries a fee of 1.50 at 176 and the date 15/03/24 at 111. Further fields come
    // through outros as a position and its text.
    static QString Detalhe(const QString& nosso, const QString& ocorrencia, const QString& pago,
                           std::initializer_list<std::pair<int, QString>> outros = {})
    {
        QString l = LinhaRetorno({{1, "1"}, {63, nosso}, {109, ocorrencia}, {111, "150324"}, {176, "0000000000150"},
                                  {254, pago}});
        // Positions count from 1 and the string from 0, hence p - 1. Replacing as many characters
        // as the text has keeps the line length, provided the text ends inside the line.
        for (const auto& [p, t] : outros) l.replace(p - 1, t.size(), t);
        return l;
    }
    static QString Trailer() { return LinhaRetorno({{1, "9"}}); }
};

} // namespace

TEST_F(RetornoItau400Teste, ArquivoDeExemploDoItauComTarifa)
{
    Receber("B1", "395.41", {{"NOSSONUMERO", 211842}, {"CODIGOCAIXACONTA", 7}});
    Receber("B2", "565.00", {{"NOSSONUMERO", 123442}, {"CODIGOCAIXACONTA", 7}});
    EmitidasEm(QDate(2013, 6, 3));
    auto& d = Ler(std::make_unique<TTarvoRemDestITAU400>(), Exemplo("itau.ret"), {{"pImportarTarifa", "1"}});
    // 231327 and 237636 have no receivable; 123442 (occurrence 25) is not a
    // liquidation.
    EXPECT_EQ(Status(d), (QList<int>{3, 3, 0, 3}));
    // Paid 392.09 plus the fee 3.33 on a title of 395.41.
    const QVariantMap r = Recebido("B1", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "395.41");
    // 392.09 + 3.33 is 395.42. The posting takes 395.41 as the title's value, and the 0.01 left
    // over becomes interest.
    EXPECT_EQ(r.value("JURO").toString(), "0.01");
    EXPECT_EQ(r.value("TARIFA").toString(), "3.33");
    EXPECT_EQ(r.value("DATA").toDate(), QDate(2013, 6, 20));
    EXPECT_TRUE(Recebido("B2", 1).isEmpty());
    EXPECT_EQ(Contar("CONTARECEBIDA"), 1);
    EXPECT_TRUE(m_mensagens.contains("itau.ret, linha 3: ocorrência 25 do documento B2 não é liquidação; não baixado."))
        << m_mensagens.join("\n").toStdString();
}

TEST_F(RetornoItau400Teste, OcorrenciasPuladasTarifaEContasDoBanco)
{
    // Agency and account number equal those of account 7, so the bank is what tells the two apart.
    Conta(8, 237, 1234, 98765);
    Receber("101", "100.00", {{"NOSSONUMERO", 1}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 2}, {"CODIGOCAIXACONTA", 7}});
    // Our-number 3 belongs to a cash account of another bank.
    Receber("103", "100.00", {{"NOSSONUMERO", 3}, {"CODIGOCAIXACONTA", 8}});
    auto& d = Ler(std::make_unique<TTarvoRemDestITAU400>(),
                  Arquivo("itau_mao.ret",
                          {Header(), Detalhe("00000001", "02", "0000000010000"),
                           Detalhe("00000001", "03", "0000000010000"), Detalhe("00000001", "09", "0000000010000"),
                           // fee import off: the fee is left out
                           Detalhe("00000001", "06", "0000000010000"),
                           // nothing paid, interest 2.50: a fee of 2.50
                           Detalhe("00000002", "06", "0000000000000", {{267, "0000000000250"}}),
                           Detalhe("00000003", "06", "0000000010000"), Trailer()}));
    // Six details give three rows: occurrences 02, 03 and 09 leave none. Of the three with 06, the
    // last finds its receivable in an account of bank 237 and is not posted.
    EXPECT_EQ(Status(d), (QList<int>{0, 0, 3}));
    QVariantMap r = Recebido("101", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "100.00");
    // The detail carries 1.50, but without pImportarTarifa the fee is not taken.
    EXPECT_EQ(r.value("TARIFA").toString(), "0.00");
    // Rows count from 1 here, so 2 is the line with nothing paid. Its interest moves to the fee,
    // which leaves interest and value at zero.
    EXPECT_EQ(DecimalLinha(d, 2, "TarifaBancaria"), Decimal::fromString("2.50"));
    EXPECT_EQ(DecimalLinha(d, 2, "TaxaJuroConta"), Decimal(0));
    EXPECT_EQ(DecimalLinha(d, 2, "ValorCR"), Decimal(0));
    EXPECT_TRUE(Recebido("103", 1).isEmpty());
    EXPECT_NE(dynamic_cast<TTarvoRemDestITAU400*>(TarvoLeiautesRemessa::CriarDestinoRetorno(19).get()), nullptr);
    EXPECT_NE(dynamic_cast<TTarvoRemDestITAU400*>(TarvoLeiautesRemessa::CriarDestinoRemessa(19, 341).get()), nullptr);
}

// Runs the sample file through the whole process instead of the layout class alone, and expects
// the same value and fee for B1.
TEST_F(RetornoItau400Teste, LeituraPeloProcessoDeRetorno)
{
    Receber("B1", "395.41", {{"NOSSONUMERO", 211842}, {"CODIGOCAIXACONTA", 7}});
    EmitidasEm(QDate(2013, 6, 3));
    auto* dp = CriarDMNovoComo<TTarvoDPGerarRetorno>("TTarvoDPGerarRetorno");
    ASSERT_NE(dp, nullptr);
    // The guard takes charge of the data module from here, so that an early return from the test
    // does not leave it behind.
    TnDMGuard guarda(dp);
    dp->Param("pCaminhoArquivo").SetValue(Exemplo("itau.ret"));
    dp->Param("pLayout").SetValue("19");
    dp->Param("pImportarTarifa").SetValue("1");
    // The answer has to be set before the process runs, as the question comes up during
    // ExecutarProcesso.
    Dlg().Responder(1); // no listing
    EXPECT_TRUE(dp->ExecutarProcesso());
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgConfirmacao).contains("Concluído!"));
    const QVariantMap r = Recebido("B1", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "395.41");
    EXPECT_EQ(r.value("TARIFA").toString(), "3.33");
}

TEST_F(RetornoItau400Teste, PagoAbaixoDoTituloSomaAbatimentoSoComValorPago)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 1}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 2}, {"CODIGOCAIXACONTA", 7}});
    // Discount 3.00 and abatement 2.00 on both lines: 90.00 paid on the
    // first, nothing on the second (whose interest makes it a fee line: a
    // liquidation with nothing paid and nothing charged refuses the file).
    auto& d = Ler(std::make_unique<TTarvoRemDestITAU400>(),
                  Arquivo("itau_abat.ret",
                          {Header(),
                           Detalhe("00000001", "06", "0000000009000",
                                   {{228, "0000000000200"}, {241, "0000000000300"}}),
                           Detalhe("00000002", "06", "0000000000000",
                                   {{228, "0000000000200"}, {241, "0000000000300"}, {267, "0000000000250"}}),
                           Trailer()}));
    const QVariantMap r = Recebido("101", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "90.00");
    // Discount 3.00 plus abatement 2.00. The value stays at the 90.00 paid, although the two add
    // up to 95.00 on a title of 100.00.
    EXPECT_EQ(r.value("DESCONTO").toString(), "5.00");
    EXPECT_EQ(DecimalLinha(d, 2, "ValorCR"), Decimal(0));
    // With nothing paid, the row keeps the discount alone: the abatement of 2.00 is not added.
    EXPECT_EQ(DecimalLinha(d, 2, "DescontoConta"), Decimal::fromString("3.00"));
}
