// Bank remittance, CNAB 240 of Caixa: the older form (layout 3) and SIGCB
// (layout 27), their records written by hand from the layout's positions,
// and Caixa's return read and posted.
#include "ApoioTesteRemessa240.h"
#include "remittance/TarvoRemDestBB240_U.h"
#include "remittance/TarvoRemDestCEF240_U.h"
#include "remittance/TarvoValoresLeiautes400_U.h"
#include "boleto/nBoleto.h"

namespace {

using namespace apoio_remessa240;

// Fixes three cash accounts of bank 104 in the database and lets the tests go both ways. Going
// out, Linha builds a title, Parametros the form's answers, and Remeter runs the destination and
// gives back the written records, which are checked by position. Coming back, a return file is
// read through the layout 3 destination, and the posted receipts, listed lines and messages are
// checked. Account numbers 50, 51 and 52 tie SetUp, Linha and the expected texts together, so a
// changed code or account must change in all of them.
class Cnab240CefTeste : public TnTesteRemessa240 {
protected:
    void SetUp() override
    {
        // The base fixture goes first: the banks and accounts below are written into the database
        // it prepares.
        TnTesteRemessa240::SetUp();
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 104}, {"NOMEBANCO", "Caixa Econômica"}});
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 1}, {"NOMEBANCO", "Banco do Brasil"}});
        // SIGCB, a seven-digit code; the older form; SIGCB, six digits.
        Conta(50, 104, 1234, 555, 3, "1234567");
        // The dots are kept in the stored code because the tests need them taken out:
        // 870.00000488.0 must reach the file as 870000004880, and its middle part alone as
        // 000000000488. The argument before the code is the account's next file number, 3 for
        // account 50 and 0 for the other two.
        Conta(51, 104, 1234, 777, 0, "870.00000488.0");
        Conta(52, 104, 1234, 999, 0, "043210");
    }

    // Agency, account and code repeat what SetUp stored for the same cash account. A number other
    // than 50 or 51 falls through to the data of account 52.
    static TnRegistroRemessa Linha(int conta, const QString& dcto, const QString& nosso)
    {
        TnRegistroRemessa r = LinhaBase(104, conta, 1234, conta == 50 ? 555 : conta == 51 ? 777 : 999, dcto, nosso);
        r.NomeBanco = "Caixa";
        r.CodigoCedente = conta == 50 ? "1234567" : conta == 51 ? "870.00000488.0" : "043210";
        // With no agency digit, the file header and segment P are expected to carry 0 in its place
        // (012340), while the batch header carries a blank ("01234 ").
        r.DigitoAgencia = "";
        return r;
    }

    // The defaults describe a registered title with interest 1, fine 2, protest after 5 days and
    // write-off after 60. A test passes in extra just what it changes, so a new default here
    // shifts the expected records of the tests that do not override it.
    QVariantMap Parametros(const QString& arquivo, const QVariantMap& extra = {}) const
    {
        QVariantMap p{{"pCodigoEscrit", "1"}, {"pCaminhoArquivo", Caminho(arquivo)}, {"pEmissaoBoleto", "2"},
                      {"pJuro", "1"}, {"pMulta", "2"}, {"pProtesto", "1"}, {"pProtestoDias", "5"},
                      {"pEspecieTitulo", "02"}, {"pCarteira", "14"}, {"pData", "05/03/2024"},
                      {"pTipoCobranca", "1"}, {"pPostagemTitulo", "0"}, {"pBxaDevolucao", "1"},
                      {"pBxaDevolucaoDias", "60"}, {"pProducaoTeste", "1"}, {"pMensagem", "Mensagem curta"}};
        // QVariantMap::insert replaces the value of a key already there, so extra wins over the
        // defaults.
        for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
        return p;
    }

    QStringList Remeter(bool sigcb, const QList<TnRegistroRemessa>& linhas, const QVariantMap& p,
                        QList<TnMensagemRemessa>* mensagens = nullptr)
    {
        TTarvoRemDestCEF240 destino;
        // The flag picks the form and has to be set before the run, since one class writes both
        // layouts.
        destino.SIGCB = sigcb;
        return RemeterPor(destino, linhas, p, mensagens, true);
    }
};

} // namespace

// Layouts 3 and 27 must both give the Caixa destination for remittance. For returns the tests
// create layout 3 alone, also when the file read is SIGCB.
TEST_F(Cnab240CefTeste, LeiautesCriadosPelaTabela)
{
    for (int leiaute : {3, 27})
        EXPECT_NE(dynamic_cast<TTarvoRemDestCEF240*>(TarvoLeiautesRemessa::CriarDestinoRemessa(leiaute, 104).get()),
                  nullptr)
            << leiaute;
    EXPECT_NE(dynamic_cast<TTarvoRemDestCEF240*>(TarvoLeiautesRemessa::CriarDestinoRetorno(3).get()), nullptr);
    auto d = TarvoLeiautesRemessa::CriarDestinoRetorno(3);
    const QVariantMap ret{{"pImportarTarifa", "1"}};
    // The lambda answers any name missing from the map with an empty string, as an unfilled form
    // field would; the "1" given for pImportarTarifa has to arrive as true.
    TarvoValoresLeiautes400::EntregarRetorno(*d, [&](const char* n) { return ret.value(n).toString(); });
    EXPECT_TRUE(dynamic_cast<TTarvoRemDestCEF240&>(*d).ImportarTarifa);
}

// One title makes seven records: file header, batch header, segments P, Q and R, batch trailer and
// file trailer, at indexes 0 to 6. Billing type 2 makes the title unregistered, which changes the
// modality in P and fills the totals in the batch trailer.
TEST_F(Cnab240CefTeste, Sigcb7DigitosUmTituloSeteRegistros)
{
    const QString mensagem = QString("Pague em qualquer agência até o vencimento; após, só na").left(55);
    // The length matters to the expected batch header: 55 characters split into 40 and 15, and the
    // 25 blanks added there complete the second field of 40. Another length would make that
    // padding wrong.
    ASSERT_EQ(mensagem.size(), 55);
    const QStringList r = Remeter(true, {Linha(50, "101", "14000000000000123")},
                                  Parametros("sigcb.rem", {{"pTipoCobranca", "2"}, {"pMulta", "1"}, {"pMensagem", mensagem}}));
    ASSERT_EQ(r.size(), 7);
    for (const QString& l : r) EXPECT_EQ(l.size(), 240);
    // Positions count from 1 and include both ends. The seven-digit code takes 59-65 and zeros
    // fill up to 72. Positions 143-163 hold 1, the date 05032024, the time 101112 and file number
    // 000003, the number the account was created with.
    Conferir(r[0], {{1, 17, "10400000" + B(9)}, {18, 18, "2"}, {19, 32, "12345678000195"}, {33, 52, Z(20)},
                    {53, 58, "012340"}, {59, 72, "12345670000000"}, {73, 102, QString("ESCRITORIO UM").leftJustified(30)},
                    {103, 132, QString("CAIXA").leftJustified(30)}, {143, 163, "105032024101112000003"},
                    {164, 171, "10700000"}, {192, 211, QString("REMESSA-PRODUCAO").leftJustified(20)}, {212, 240, B(29)}},
             "header do arquivo");
    // Accents are dropped and letters raised to capitals one for one, so the text keeps its 55
    // characters and the cut at 40 falls in the same place.
    const QString semAcento = "PAGUE EM QUALQUER AGENCIA ATE O VENCIMENTO; APOS, SO NA";
    // The company number has 15 digits here, with a leading zero, against 14 in the file header. A
    // seven-digit code leaves 60-73 at zero, where the six-digit case further down expects the
    // code again. The file number returns as 00000003 and must agree with the file header.
    Conferir(r[1], {{1, 17, "10400011R0100067 "}, {18, 33, "2012345678000195"},
                    {34, 53, QString("1234567").leftJustified(20, u'0')}, {54, 59, "01234 "}, {60, 73, Z(14)},
                    {104, 143, semAcento.left(40)}, {144, 183, semAcento.mid(40) + B(25)}, {184, 207, "0000000305032024" + Z(8)}},
             "header do lote");
    // P: the code zero-filled on the right to 16, "0", modality 24, the
    // our-number's first 15 digits.
    const QString p = "104" "0001" "3" "00001" "P" " " "01" "01234" "0" "1234567000000000" "0" "24" "140000000000001"
                      "1" "2" "2" "2" "0" + QString("101").leftJustified(11) + B(4) + "01032024" "000000000030000"
                      "00000" "0" "02" "N" "01022024" "1" "02032024" "000000000000300" "0" + Z(53) +
                      QString("101").leftJustified(25) + "1" "05" "1" "060" "09" + Z(10) + " ";
    // The whole record is compared, so a field one character too wide fails here even if its own
    // value is right. Amounts are in cents: 30000 is 300.00. Interest 1 starts the day after the
    // due date, 02032024 for a title due on 01032024.
    EXPECT_EQ(r[2], p);
    const QString q = "104" "0001" "3" "00002" "Q" " " "01" "2" "098765432000110" +
                      QString("CLIENTE ACAO LTDA").leftJustified(40) + QString("RUA DAS FLORES 12 SALA 3").leftJustified(40) +
                      QString("CENTRO").leftJustified(15) + "88000100" + QString("FLORIANOPOLIS").leftJustified(15) + "SC" "0" +
                      Z(15) + B(71);
    // The tax number and postal code lose their punctuation, and street, number and complement are
    // joined into one field of 40. Position 154 is 0 here and 1 in the layout 3 case below.
    EXPECT_EQ(r[3], q);
    // R: fine "1", the due date and TaxaMultaConta ÷ 100.
    EXPECT_EQ(r[4], "104" "0001" "3" "00003" "R" " " "01" + Z(48) + "1" "01032024" "000000000000002" + B(151));
    // Not registered: the lot trailer carries the title count and total.
    EXPECT_EQ(r[5], "104" "0001" "5" + B(9) + "000005" "000001" "00000000000030000" + Z(46) + B(23) + B(125));
    // One batch and seven records, this trailer included.
    EXPECT_EQ(r[6], "104" "9999" "9" + B(9) + "000001" "000007" + B(211));
    // The file went out as number 3, and the account is left holding the next one.
    EXPECT_EQ(NumeroArquivo(50), 4);
}

TEST_F(Cnab240CefTeste, CamposQueMudamComOsParametros)
{
    // registro is the record's index in the file, counted from 0, while the positions inside it
    // count from 1.
    struct TCaso {
        const char* nome;
        bool sigcb;
        int conta;
        QVariantMap extra;
        int registro;
        std::vector<TPosicao240> posicoes;
    };
    // Each case changes little from the defaults, so a failure points at one rule. Interest 2 is
    // dated on the due date, not the day after as with 1. Fine 2 writes the rate, 2.00 as 200,
    // where fine 1 wrote 0.02. In layout 3 the second check digit is taken over agency and
    // eight-digit account in the header, but over agency and twelve-digit account in segment P.
    // Its batch trailer stays at zero even for billing type 2, unlike SIGCB.
    const std::vector<TCaso> casos = {
        {"SIGCB de seis dígitos", true, 52, {}, 0, {{164, 166, "101"}, {59, 72, "04321000000000"}}},
        {"SIGCB de seis dígitos, lote", true, 52, {}, 1, {{14, 16, "060"}, {60, 73, "04321000000000"}}},
        {"SIGCB em teste", true, 52, {{"pProducaoTeste", "2"}}, 0, {{192, 211, QString("REMESSA-TESTE").leftJustified(20)}}},
        {"SIGCB registrada: modalidade 14", true, 52, {}, 2, {{41, 42, "14"}, {59, 59, "1"}}},
        {"SIGCB registrada: trailer sem totais", true, 52, {}, 5, {{18, 46, "000005" + Z(23)}}},
        {"juro 2: data do vencimento", true, 52, {{"pJuro", "2"}}, 2, {{118, 141, "201032024000000000000300"}}},
        {"juro 3: sem data nem valor", true, 52, {{"pJuro", "3"}}, 2, {{118, 141, "3" + Z(23)}}},
        {"multa 0", true, 52, {{"pMulta", "0"}}, 4, {{66, 89, "0" + Z(23)}}},
        {"multa 2: a taxa", true, 52, {{"pMulta", "2"}}, 4, {{66, 89, "201032024000000000000200"}}},
        {"carteira 17", true, 52, {{"pCarteira", "17"}}, 2, {{58, 58, "3"}}},
        {"sem protesto nem devolução", true, 52, {{"pProtesto", "3"}, {"pBxaDevolucao", "2"}}, 2, {{221, 227, "3002000"}}},
        {"leiaute 3: header", false, 51, {}, 0,
         {{33, 52, "1234" "870000004880" + B(4)}, {59, 72, "000000000488" + M11NossoNumeroCEF("00000488") +
                                                               M11NossoNumeroCEF("1234" "00000488")},
          {164, 166, "030"}, {192, 211, B(20)}}},
        {"leiaute 3: lote", false, 51, {}, 1, {{14, 16, "020"}, {34, 53, "1234870000004880" + B(4)}}},
        {"leiaute 3: segmento P", false, 51, {{"pPostagemTitulo", "s"}}, 2,
         {{24, 37, "000000000488" + M11NossoNumeroCEF("00000488") + M11NossoNumeroCEF("1234000000000488")},
          {38, 57, B(9) + "00000012345"}, {62, 62, "1"}, {230, 239, B(10)}}},
        {"leiaute 3: Q e R", false, 51, {}, 3, {{154, 154, "1"}}},
        {"leiaute 3: R sem data de multa", false, 51, {}, 4, {{18, 89, B(48) + "2" + Z(8) + "000000000000200"}}},
        {"leiaute 3: trailer do lote", false, 51, {{"pTipoCobranca", "2"}}, 5, {{18, 115, "000005" + Z(92)}}},
    };
    int n = 0;
    for (const TCaso& c : casos) {
        // The our-number follows the form: 17 digits for SIGCB, a short one for layout 3, which
        // takes at most 11. The counter gives each case a file of its own.
        const QStringList r = Remeter(c.sigcb, {Linha(c.conta, "101", c.sigcb ? "14000000000000123" : "12345")},
                                      Parametros(QStringLiteral("caso%1.rem").arg(++n), c.extra));
        // Stops the test on a wrong count, because the next line indexes the list with the case's
        // record number.
        ASSERT_EQ(r.size(), 7) << c.nome;
        Conferir(r[c.registro], c.posicoes, c.nome);
    }
}

// The our-number is reduced to its digits and zero-filled to 11: 12345 becomes 00000012345, and
// 8200000012-3 has exactly 11 once the dash is gone. Twelve digits do not fit and are refused, not
// cut, with the document named in the message.
TEST_F(Cnab240CefTeste, NossoNumeroDoLeiaute3)
{
    EXPECT_EQ(TTarvoRemDestCEF240::NossoNumeroLeiaute3("12345", "D1"), "00000012345");
    EXPECT_EQ(TTarvoRemDestCEF240::NossoNumeroLeiaute3("8200000012-3", "D1"), "82000000123");
    try {
        Remeter(false, {Linha(51, "D9", "123456789012")}, Parametros("longo.rem"));
        // Reached if nothing was thrown; without it a number accepted in silence would pass the
        // test.
        FAIL();
    } catch (const EnException& e) {
        EXPECT_TRUE(e.Message().startsWith("Documento D9: o Nosso Número 123456789012")) << e.Message().toStdString();
    }
    // A refused title must leave no trace: no file on disk, and the account's file number still at
    // the 0 it was created with.
    EXPECT_FALSE(QFileInfo::exists(Caminho("longo.rem")));
    EXPECT_EQ(NumeroArquivo(51), 0);
}

// An our-number of 0 counts as none. That title is left out with a message naming its document,
// and the other is still sent. The numbering must not show a gap: R is segment 00003 and the batch
// counts 5 records, as with a single title.
TEST_F(Cnab240CefTeste, DoisTitulosUmSemNossoNumero)
{
    QList<TnMensagemRemessa> mensagens;
    const QStringList r =
        Remeter(true, {Linha(52, "101", "1"), Linha(52, "102", "0")}, Parametros("dois.rem"), &mensagens);
    ASSERT_EQ(r.size(), 7);
    EXPECT_EQ(r[4].mid(8, 6), "00003R");
    EXPECT_EQ(r[5].mid(17, 6), "000005");
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].Texto.contains("102"));
}

// ------------------------------------------------------------------ return

TEST_F(Cnab240CefTeste, ArquivoDeExemploSigcb)
{
    const QString exemplo = QStringLiteral(TARVO_DADOS_TESTE_TARVOPK) + "/cnab240/caixa.ret";
    ASSERT_TRUE(QFileInfo::exists(exemplo));
    // Paid as in the file: the title's value, or less a discount of 10.00
    // (31999: 480.00 less 60.00).
    const std::tuple<qint64, const char*, const char*, const char*> titulos[] = {
        {11136997, "80.00", "80.00", "0.00"}, {11138197, "80.00", "80.00", "0.00"}, {11137889, "80.00", "70.00", "10.00"},
        {11137125, "80.00", "70.00", "10.00"}, {22247, "80.00", "70.00", "10.00"},  {11136916, "80.00", "70.00", "10.00"},
        {11136898, "80.00", "80.00", "0.00"}, {31999, "480.00", "420.00", "60.00"}, {30572, "80.00", "70.00", "10.00"},
    };
    // The document number is the our-number itself, so the receipts can be looked up by it below.
    for (const auto& [nosso, valor, pago, desconto] : titulos) Receber(QString::number(nosso), valor, nosso, 52);
    EmitidasEm(QDate(2013, 12, 2));
    auto d = TarvoLeiautesRemessa::CriarDestinoRetorno(3);
    LerRetornoPor(std::move(d), exemplo);
    // A receipt reads as value, interest, discount, fee, date and cash account. The fee is 0.00
    // because this destination was not told to import fees.
    for (const auto& [nosso, valor, pago, desconto] : titulos)
        EXPECT_EQ(Recebidos(QString::number(nosso)),
                  QStringList{QStringLiteral("%1 0.00 %2 0.00 06/01/2014 52").arg(pago, desconto)})
            << nosso << m_mensagens.join("\n").toStdString();
    EXPECT_EQ(Contar("CONTARECEBIDA"), 9);
    ASSERT_EQ(m_linhas.size(), 9);
    // The listed line keeps the 15 digits of the file, zeros included, though the title was stored
    // as the number 11136997.
    EXPECT_EQ(m_linhas[0].NossoNumero, "000000011136997");
}

// The sample's first title (our-number 11136997, 80,00, beneficiary 43210)
// held by a title of another cash account of the bank: one beneficiary code
// typed two ways is one bank account; two codes on one agency and account
// are two.
TEST_F(Cnab240CefTeste, ContaDaLinhaPeloCodigoDoBeneficiario)
{
    const QString exemplo = QStringLiteral(TARVO_DADOS_TESTE_TARVOPK) + "/cnab240/caixa.ret";
    struct TCaso {
        const char* nome;
        int agencia;
        qint64 conta;
        const char* cedente;
        // Whether the file's payment must reach the title held by account 60. The code alone
        // decides: zeros in agency and account neither prevent a match nor stand for a match with
        // anything.
        bool pago;
    } casos[] = {
        {"mesmo beneficiário, sem zero à esquerda e sem conta", 1234, 0, "43210", true},
        {"mesmo beneficiário, outra conta digitada", 1234, 5555, "0043210", true},
        {"outro beneficiário na mesma agência e conta", 1234, 999, "099999", false},
        {"outro beneficiário, agência e conta zeradas", 0, 0, "099999", false},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Account 52, with code 043210, exists beside this one, so in the matching cases two cash
        // accounts share the beneficiary and the title has to be found in the second.
        Conta(60, 104, c.agencia, c.conta, 0, QString::fromUtf8(c.cedente));
        Receber("B", "80.00", 11136997, 60);
        EmitidasEm(QDate(2013, 12, 2));
        LerRetornoPor(TarvoLeiautesRemessa::CriarDestinoRetorno(3), exemplo);
        EXPECT_EQ(Recebidos("B"), c.pago ? QStringList{"80.00 0.00 0.00 0.00 06/01/2014 60"} : QStringList{})
            << m_mensagens.join("\n").toStdString();
        if (c.pago) {
            // A later title given the same our-number (an instalment of B)
            // in the beneficiary's first account: the file read again pays
            // it nothing.
            Receber("C", "80.00", 11136997, 52);
            EmitidasEm(QDate(2013, 12, 2));
            LerRetornoPor(TarvoLeiautesRemessa::CriarDestinoRetorno(3), exemplo);
            EXPECT_EQ(Recebidos("C"), QStringList{}) << m_mensagens.join("\n").toStdString();
            EXPECT_EQ(Recebidos("B"), QStringList{"80.00 0.00 0.00 0.00 06/01/2014 60"});
        }
        // The next case reuses document B, the same our-number and account 60, so receipts, titles
        // and listed lines are cleared first, and the account after the titles that name it.
        for (const char* t : {"LINHARETORNO", "CONTARECEBIDA", "CONTARECEBER"})
            nDMConexao().Executar(QStringLiteral("delete from %1").arg(QString::fromLatin1(t)));
        nDMConexao().Executar(QStringLiteral("delete from CAIXACONTA where CODIGOCAIXACONTA = 60"));
    }
}

// A header of bank 001 is enough for the Caixa reader to refuse the file with an exception, before
// any title is looked at.
TEST_F(Cnab240CefTeste, RetornoDeOutroBancoRecusado)
{
    QFile f(Caminho("bb.ret"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((Registro240({{1, "00100000"}}) + "\r\n").toLatin1());
    f.close();
    try {
        LerRetornoPor(TarvoLeiautesRemessa::CriarDestinoRetorno(3), Caminho("bb.ret"));
        FAIL();
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(), "Arquivo Inválido!");
    }
}

// Four titles in one file: 701 paid above its value, 702 with nothing paid, and 703 twice under a
// code no cash account has.
TEST_F(Cnab240CefTeste, RetornoSigcbPagoZeroEContaDesconhecida)
{
    Receber("701", "100.00", 701, 52);
    Receber("702", "100.00", 702, 52);
    Receber("703", "100.00", 703, 52);
    // Makes the T and U records of one title. U takes seq + 1, so callers step by two. T carries
    // the code at 24, modality and our-number at 40, the value of 100.00 at 82 and the fee of 1.50
    // at 199; U carries the paid amount and the date.
    auto titulo = [](int seq, const char* codigo, const char* nosso, const QString& pago) {
        return QStringList{
            Registro240({{1, "10400013"}, {9, QString::number(seq).rightJustified(5, u'0')}, {14, "T"}, {16, "06"},
                         {18, "00000"}, {23, "0"}, {24, QString(codigo) + "000000"}, {36, "0"},
                         {40, QString("24") + QString(nosso).rightJustified(15, u'0')}, {82, "000000000010000"},
                         {199, "000000000000150"}}),
            Registro240({{1, "10400013"}, {9, QString::number(seq + 1).rightJustified(5, u'0')}, {14, "U"}, {16, "06"},
                         {18, Z(60)}, {78, pago}, {93, pago}, {108, Z(30)}, {138, "15032024"}})};
    };
    // Positions 65-72 are zero, where the layout 3 test has account digits; the reader tells the
    // two forms apart by the header, not by the layout number.
    QStringList linhas{Registro240({{1, "10400000"}, {53, "01234"}, {65, "00000000"}}), Registro240({{1, "10400011T01"}})};
    linhas << titulo(1, "043210", "701", "000000000010500") << titulo(3, "043210", "702", Z(15))
           << titulo(5, "999999", "703", "000000000010000") << titulo(7, "999999", "703", "000000000010000")
           << Registro240({{1, "10400015"}}) << Registro240({{1, "10499999"}});
    QFile f(Caminho("sigcb.ret"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(linhas.join("\n").toLatin1());
    f.close();
    auto d = TarvoLeiautesRemessa::CriarDestinoRetorno(3);
    // Set before the reader is moved away on the next line; after that d no longer holds it.
    dynamic_cast<TTarvoRemDestCEF240&>(*d).ImportarTarifa = true;
    LerRetornoPor(std::move(d), Caminho("sigcb.ret"));
    // Paid above: the title and the rest as interest; the fee taken.
    EXPECT_EQ(Recebidos("701"), QStringList{"100.00 5.00 0.00 1.50 15/03/2024 52"});
    // Nothing paid: listed, not posted, with its reason.
    EXPECT_TRUE(Recebidos("702").isEmpty());
    EXPECT_TRUE(m_mensagens.contains("sigcb.ret, linha 6: o documento 702 veio sem valor pago; não baixado."))
        << m_mensagens.join("\n").toStdString();
    // A beneficiary code no cash account has: not posted, told once, by the
    // code as the file carries it.
    EXPECT_TRUE(Recebidos("703").isEmpty());
    EXPECT_EQ(m_mensagens.filter("nenhuma conta caixa do banco 104").size(), 1) << m_mensagens.join("\n").toStdString();
    EXPECT_TRUE(m_mensagens.contains("sigcb.ret, linha 7: nenhuma conta caixa do banco 104 com o código do beneficiário "
                                     "999999 (posições 24-29 do segmento T); os títulos desse código não foram baixados."))
        << m_mensagens.join("\n").toStdString();
    // Titles 701 and 702 are listed; the two lines of the unknown beneficiary are not.
    EXPECT_EQ(m_linhas.size(), 2);
}

TEST_F(Cnab240CefTeste, RetornoDoLeiaute3PeloCodigoDoBeneficiario)
{
    // Stored as 123 because the file's 8200000123 sits at 47-56 and its last eight digits,
    // 00000123, are the key. The leading 82 is no part of it.
    Receber("801", "100.00", 123, 51);
    // The header's account (59-70) is not zero: the older form. T 24-35
    // carries the beneficiary's digits; the key is T 49-56.
    const QStringList linhas{
        Registro240({{1, "10400000"}, {53, "01234"}, {58, "0"}, {59, "000000000488"}, {71, "45"}}),
        Registro240({{1, "10400011T01"}}),
        Registro240({{1, "10400013"}, {9, "00001"}, {14, "T"}, {16, "06"}, {18, "01234"}, {23, "0"},
                     {24, "870000004880"}, {36, "0"}, {47, "8200000123"}, {57, "4"}, {82, "000000000010000"},
                     {199, "000000000000150"}}),
        Registro240({{1, "10400013"}, {9, "00002"}, {14, "U"}, {16, "06"}, {18, Z(15)}, {33, "000000000002000"},
                     {48, Z(30)}, {78, "000000000008000"}, {93, "000000000008000"}, {108, Z(30)}, {138, "04032024"}}),
        Registro240({{1, "10400015"}}), Registro240({{1, "10499999"}})};
    QFile f(Caminho("cef3.ret"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((linhas.join("\r\n") + "\r\n").toLatin1());
    f.close();
    // The 80.00 paid and the 20.00 discount of segment U add up to the title's 100.00. The file
    // does carry a fee of 1.50, but importing fees was not asked for, so 0.00 is posted.
    LerRetornoPor(TarvoLeiautesRemessa::CriarDestinoRetorno(3), Caminho("cef3.ret"));
    // Paid below the title: the paid value with its discount; no fee.
    EXPECT_EQ(Recebidos("801"), QStringList{"80.00 0.00 20.00 0.00 04/03/2024 51"}) << m_mensagens.join("\n").toStdString();
    ASSERT_EQ(m_linhas.size(), 1);
    // The listing shows the number as the bank wrote it, with the digit from position 57 after a
    // dash, not the key used to find the title.
    EXPECT_EQ(m_linhas[0].NossoNumero, "8200000123-4");
}

// Punctuation and leading zeros do not count, so 43210 equals 043210. A dotted code also matches
// by its middle part, as 488 does for 870.00000488.0. A digit after a dash may be present or
// absent in the file, but not when the code has a dot too: 12.3456-7 does not match 123456. An
// empty code matches nothing, not even zeros, or an account without a code would take such lines.
TEST_F(Cnab240CefTeste, BeneficiarioPelosDigitos)
{
    struct TCaso {
        const char *cedente, *chave;
        bool mesmo;
    };
    const TCaso casos[] = {
        {"043210", "043210", true},          {"43210", "043210", true},   {"043210", "043211", false},
        {"870.00000488.0", "870000004880", true}, {"870.00000488.0", "000000000488", true},
        {"870.00000488.0", "000000000489", false}, {"", "000000", false},
        // The code typed with its check digit.
        {"123456-7", "123456", true},        {"123456-7", "1234567", true}, {"123456-7", "123457", false},
        {"12.3456-7", "123456", false},
    };
    for (const TCaso& c : casos)
        EXPECT_EQ(TTarvoRemDestCEF240::MesmoBeneficiario(c.cedente, c.chave), c.mesmo) << c.cedente << " " << c.chave;
}
